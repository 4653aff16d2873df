#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SceneObject.h"

namespace platform {

class Runtime;
class Tweens;
class SaveStore;
class AudioBackend;
class DeviceLog;
class AdService;
struct Routine;

// What a field of a behaviour holds, as the scene file and the tools see it.
enum class FieldKind {
    Int,            // std::int32_t
    Float,          // float
    Bool,           // bool
    String,         // std::string
    IntList,        // std::vector<std::int32_t>
    StringList,     // std::vector<std::string>
    Object,         // SceneObject*
    ObjectList,     // std::vector<SceneObject*>
    ImageObject,    // SceneObject* that must have an image
    ImageList,      // std::vector<SceneObject*>, each with an image
    TextObject,     // SceneObject* that must have a text
    AudioObject,    // SceneObject* that must have an audio source
    Sprite,         // std::string sprite id
    SpriteList,     // std::vector<std::string> of sprite ids
    Clip,           // std::string clip id
    Behaviour,      // pointer to another behaviour of a given class
};

const char* fieldKindName(FieldKind kind);

struct FieldInfo {
    std::string name;
    FieldKind kind;
    // Fixed list length the class expects (0: any). The scene checker reports other lengths.
    std::size_t expectedLength = 0;
    std::function<void*(Behaviour&)> address;
    // For FieldKind::Behaviour: stores the behaviour if it is of the right class, else returns false.
    std::function<bool(Behaviour&, Behaviour*)> setBehaviour;
    std::function<Behaviour*(Behaviour&)> getBehaviour;
};

struct OpInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Behaviour&, int)> call;
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Names under which the tools report a clip field's sound (an effect operation -> its clip field).
    std::vector<std::pair<std::string, std::string>> clipAliases;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// Base of every controller and small behaviour. The start-up step runs the first time the object is
// effectively active (once per scene load); the per-frame step runs every frame while it is.
class Behaviour {
public:
    virtual ~Behaviour() = default;
    virtual void onStart() {}
    virtual void onUpdate() {}
    // Whether the per-frame step also runs while the runtime is held (the menu that holds it).
    virtual bool runsWhileHeld() const { return false; }

    SceneObject& object() const { return *owner; }
    const ClassInfo& classInfo() const { return *info; }
    Runtime& runtime() const { return *rt; }
    bool started() const { return hasStarted; }

    // Conveniences over the runtime, for the controllers.
    void invoke(std::string_view op, float seconds);  // delayed call of one of this class's operations
    void startRoutine(std::unique_ptr<Routine> routine);
    Tweens& tweens() const;
    double time() const;       // scene time of this frame
    float deltaTime() const;   // this frame's time step
    SaveStore& store() const;
    AudioBackend& audio() const;
    DeviceLog& log() const;
    AdService& ads() const;
    SceneObject* find(std::string_view name) const;  // an object of the scene (or kept) by name
    bool keyDown(char key) const;

private:
    friend class Runtime;
    friend class SceneLoader;
    SceneObject* owner = nullptr;
    const ClassInfo* info = nullptr;
    Runtime* rt = nullptr;
    bool hasStarted = false;
    bool pending = false;
};

// Builds the ClassInfo of a behaviour class from member pointers:
//   return ClassDef<Door>("Door").field("count", &Door::count).op("Open", &Door::Open).build();
template <class T>
class ClassDef {
public:
    explicit ClassDef(std::string name) {
        info.name = std::move(name);
        info.create = [] { return std::unique_ptr<Behaviour>(new T()); };
    }

    ClassDef& op(std::string name, void (T::*fn)()) {
        info.ops.push_back({std::move(name), false, [fn](Behaviour& b, int) { (static_cast<T&>(b).*fn)(); }});
        return *this;
    }
    ClassDef& op(std::string name, void (T::*fn)(int)) {
        info.ops.push_back({std::move(name), true, [fn](Behaviour& b, int a) { (static_cast<T&>(b).*fn)(a); }});
        return *this;
    }

    ClassDef& field(std::string name, std::int32_t T::*m) { return add(std::move(name), FieldKind::Int, m); }
    ClassDef& field(std::string name, float T::*m) { return add(std::move(name), FieldKind::Float, m); }
    ClassDef& field(std::string name, bool T::*m) { return add(std::move(name), FieldKind::Bool, m); }
    ClassDef& field(std::string name, std::string T::*m) { return add(std::move(name), FieldKind::String, m); }
    ClassDef& field(std::string name, std::vector<std::int32_t> T::*m, std::size_t len = 0) {
        return add(std::move(name), FieldKind::IntList, m, len);
    }
    ClassDef& field(std::string name, std::vector<std::string> T::*m, std::size_t len = 0) {
        return add(std::move(name), FieldKind::StringList, m, len);
    }
    ClassDef& field(std::string name, SceneObject* T::*m) { return add(std::move(name), FieldKind::Object, m); }
    ClassDef& field(std::string name, std::vector<SceneObject*> T::*m, std::size_t len = 0) {
        return add(std::move(name), FieldKind::ObjectList, m, len);
    }
    ClassDef& image(std::string name, SceneObject* T::*m) { return add(std::move(name), FieldKind::ImageObject, m); }
    ClassDef& images(std::string name, std::vector<SceneObject*> T::*m, std::size_t len = 0) {
        return add(std::move(name), FieldKind::ImageList, m, len);
    }
    ClassDef& text(std::string name, SceneObject* T::*m) { return add(std::move(name), FieldKind::TextObject, m); }
    ClassDef& audio(std::string name, SceneObject* T::*m) { return add(std::move(name), FieldKind::AudioObject, m); }
    ClassDef& sprite(std::string name, std::string T::*m) { return add(std::move(name), FieldKind::Sprite, m); }
    ClassDef& sprites(std::string name, std::vector<std::string> T::*m, std::size_t len = 0) {
        return add(std::move(name), FieldKind::SpriteList, m, len);
    }
    ClassDef& clip(std::string name, std::string T::*m) { return add(std::move(name), FieldKind::Clip, m); }

    template <class U>
        requires std::derived_from<U, Behaviour>
    ClassDef& field(std::string name, U* T::*m) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::Behaviour;
        f.address = [m](Behaviour& b) -> void* { return &(static_cast<T&>(b).*m); };
        f.setBehaviour = [m](Behaviour& b, Behaviour* value) {
            U* u = dynamic_cast<U*>(value);
            if (value && !u) return false;
            static_cast<T&>(b).*m = u;
            return true;
        };
        f.getBehaviour = [m](Behaviour& b) -> Behaviour* { return static_cast<T&>(b).*m; };
        info.fields.push_back(std::move(f));
        return *this;
    }

    ClassDef& clipAlias(std::string alias, std::string clipField) {
        info.clipAliases.emplace_back(std::move(alias), std::move(clipField));
        return *this;
    }

    ClassInfo build() { return std::move(info); }

private:
    template <class M>
    ClassDef& add(std::string name, FieldKind kind, M T::*m, std::size_t len = 0) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = kind;
        f.expectedLength = len;
        f.address = [m](Behaviour& b) -> void* { return &(static_cast<T&>(b).*m); };
        info.fields.push_back(std::move(f));
        return *this;
    }

    ClassInfo info;
};

// Every behaviour class a scene file may name.
class ClassRegistry {
public:
    template <class T>
    void add() {
        auto info = std::make_unique<ClassInfo>(T::describe());
        const std::string key = info->name;
        classes[key] = std::move(info);
    }
    void add(ClassInfo info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<const ClassInfo*> all() const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
};

}  // namespace platform
