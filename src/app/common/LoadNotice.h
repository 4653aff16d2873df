#pragma once
// What the player sees when a scene cannot be loaded (a damaged or missing scene file): instead of a
// screen that stays dark, a notice that names the file and what is wrong with it, and a button back
// to the title. The runtime keeps the old scene when a load fails; this replaces it with the notice.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"

namespace app {

// The notice scene's one behaviour: its button leads back to the scene the game started with.
class LoadNotice : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void BackToTitle();

    std::string home;  // the scene the button loads
};

// The name of the notice scene.
inline constexpr const char* kLoadNoticeScene = "LoadNotice";

// The notice for `failedScene` as a scene file: the loader's messages, at most three of them and a
// count of the rest, with the files named relative to contentDir, and the button that loads `home`.
std::string loadNoticeText(const std::string& failedScene, const std::vector<std::string>& errors,
                           const std::string& contentDir, const std::string& home);

// The strings ids the notice shows (the string check holds them against every table).
std::vector<std::string> loadNoticeTextIds();

// From now on a requested scene that cannot be loaded shows the notice (its messages go to the
// device log as well). The loader must know LoadNotice, and outlive the runtime's use of it.
void showLoadNotices(platform::Runtime& runtime, const platform::SceneLoader& loader,
                     const std::string& contentDir, const std::string& home);

}  // namespace app
