#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace game {

// Sets one hint or answer page on its card in the current language: the tab and its label, the
// step's title, the page's text broken into lines, and the drawing below them. The page panel
// carries it; the hint controller says which page to show. A language change lays the shown page
// out again.
class HintPage : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onUpdate() override;

    // Page 0 to 28, as the hint controller numbers them.
    void show(std::int32_t page);

    std::string kind = "hint";  // "hint" or "answer": which strings entries the page reads
    platform::SceneObject* card = nullptr;
    platform::SceneObject* tab = nullptr;
    std::vector<std::string> tabSprites;  // narrowest first, each as wide as tabWidths says
    std::vector<std::int32_t> tabWidths;
    platform::SceneObject* label = nullptr;
    platform::SceneObject* title = nullptr;
    std::vector<platform::SceneObject*> lines;  // one text part per line, from the top
    platform::SceneObject* drawing = nullptr;
    std::vector<std::int32_t> drawingHeights;  // of each page's drawing picture

  private:
    const std::string& currentLanguage() const;
    void placeHeader(std::int32_t page);
    void placeBody(std::int32_t page);
    // An object's local position for a centre given in page units.
    platform::Vec3 onCard(float x, float y) const;

    std::int32_t shownPage = -1;
    std::string shownLanguage;
};

}  // namespace game
