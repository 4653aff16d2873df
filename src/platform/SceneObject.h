#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

class Behaviour;
struct OpInfo;
class SceneObject;

// A picture part: a sprite (empty = a plain rectangle of the colour) stretched over the object's size.
struct Image {
    std::string sprite;
    Color color;
    // Covers and panel backgrounds take touches (and so block what lies beneath); decorations don't.
    bool blocksTouches = false;
};

enum class TextAlign { Left, Center, Right };

// A text part, wrapped to the object's width (Japanese line-breaking rules).
struct Text {
    std::string text;  // UTF-8
    float fontSize = 24;
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Center;
    // The strings-table id the text is read from, in the current language (empty: the text as set).
    std::string id;
    // Drawn smaller where a word would not fit the width (a longer word of another language), instead
    // of being cut across two lines.
    bool shrinkToFit = false;
};

// One handler bound to a button: "Class.Handler", with an argument where the operation takes one.
struct Binding {
    std::string name;  // "Class.Handler" as written in the scene
    Behaviour* target = nullptr;
    const OpInfo* op = nullptr;
    int arg = 0;
};

struct Button {
    bool interactable = true;  // a non-interactable button still blocks taps, but does nothing
    std::vector<Binding> onClick;
};

// An audio source: a clip it plays (music), and the place one-shot clips are played over.
struct AudioSource {
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnStart = false;  // start playing when the scene starts
    bool playing = false;      // kept by the audio backend
};

// Asked by hit-testing whether a tap at a canvas point counts as a hit on the element.
class HitFilter {
  public:
    virtual ~HitFilter() = default;
    virtual bool acceptsTouch(Vec2 canvasPoint) = 0;
};

// Told when an object is shown, so that its behaviours get their start-up step, and when one is
// hidden, so that what is known to be on screen is worked out again.
class ActivationListener {
  public:
    virtual ~ActivationListener() = default;
    virtual void objectActivated(SceneObject& object) = 0;
    virtual void objectDeactivated(SceneObject& /*object*/) {}
};

class SceneObject {
  public:
    explicit SceneObject(std::string name) : name(std::move(name)) {}

    std::string name;
    Vec3 position;
    double rotation = 0;  // degrees, counter-clockwise on screen, never wrapped
    Vec3 scale{1, 1, 1};
    Vec2 size;  // extent of the image, text box and tap area, centred on the position

    std::optional<Image> image;
    std::optional<Text> text;
    std::optional<Button> button;
    std::optional<AudioSource> audio;
    // Clips this object and its descendants to a canvas rectangle, for drawing and for taps.
    std::optional<Rect> clip;
    // Drawn with a bright frame round its extent (the game's show-tap-spots control).
    bool outlined = false;

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    void setActive(bool value);
    bool destroyed() const { return isDestroyed; }

    SceneObject* parent() const { return parentObject; }
    const std::vector<SceneObject*>& children() const { return childObjects; }
    const std::vector<Behaviour*>& behaviours() const { return attached; }
    const std::vector<HitFilter*>& hitFilters() const { return filters; }
    std::string path() const;  // "Root/Child/Name"

    // Transform from this object's local space to the canvas.
    Affine worldTransform() const;

    // Set up by the scene and the runtime.
    void addChild(SceneObject* child);
    void attach(Behaviour* behaviour);
    void setListener(ActivationListener* l) { listener = l; }
    void markDestroyed();
    void setActiveQuietly(bool value) { active = value; }  // at load: no start-up bookkeeping

  private:
    bool active = true;
    bool isDestroyed = false;
    SceneObject* parentObject = nullptr;
    std::vector<SceneObject*> childObjects;
    std::vector<Behaviour*> attached;
    std::vector<HitFilter*> filters;
    ActivationListener* listener = nullptr;
};

}  // namespace platform
