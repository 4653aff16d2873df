#pragma once
// What the scripted player needs to know to walk between the views of a scene (`goto`, `reach`,
// `expect view`). The engine has no views; a game that has them implements this over its own tables
// and hands it to Player::setNavigation. The player plans with it, but every step is still a real tap
// on a real button through hit-testing, so a hidden or covered navigation button fails the walk.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Runtime.h"

namespace app::script {

// A navigation button: the handler bound to it ("Class.Handler" or "Handler", as `press` takes it)
// and the view a tap on it leads to.
struct NavigationLink {
    std::string handler;
    std::string to;
};

class NavigationProvider {
  public:
    virtual ~NavigationProvider() = default;
    // The view shown now; empty when the current scene has no views (the player then says that
    // navigation needs the game scene).
    virtual std::string currentView(const platform::Runtime& runtime) const = 0;
    // The navigation buttons that lie on `view` (back, left, right, view spots...), as far as the
    // game's tables and state tell. A link that turns out not to work is avoided for the rest of the walk.
    virtual std::vector<NavigationLink> links(const platform::Runtime& runtime,
                                              std::string_view view) const = 0;
    // The view a scene object lies on; empty for objects on no view (screen furniture, shown on all).
    virtual std::string viewOf(const platform::Runtime& runtime,
                               const platform::SceneObject& object) const = 0;
    // False while a move is still under way (a fade, a cover that blocks taps): the player waits.
    virtual bool settled(const platform::Runtime& runtime) const = 0;
};

}  // namespace app::script
