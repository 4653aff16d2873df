// The show-tap-spots control frames the buttons of the current view only, for two seconds.
#include <gtest/gtest.h>

#include "../../platform/RuntimeFixture.h"
#include "game/effects/TapSpotHints.h"
#include "game/exploration/MoveManager.h"

namespace {

using enginetest::World;

const char* kScene = R"({"scene": "Test", "objects": [
  {"name": "Board", "children": [
    {"name": "V_TUKUE", "children": [
      {"name": "Spot_A", "size": [60, 60], "button": {"onClick": []}},
      {"name": "Lid", "children": [{"name": "Spot_B", "size": [60, 60], "button": {"onClick": []}}]},
      {"name": "Hidden", "active": false, "size": [60, 60], "button": {"onClick": []}},
      {"name": "Off", "size": [60, 60], "button": {"interactable": false}},
      {"name": "Secret", "size": [14, 40], "button": {"onClick": []}},
      {"name": "Picture", "size": [400, 500], "image": {"color": "#ffffffff"}}]},
    {"name": "V_HASI", "children": [{"name": "Spot_C", "size": [60, 60], "button": {"onClick": []}}]}]},
  {"name": "Spots", "size": [56, 56], "button": {"onClick": ["TapSpotHints.ShowTapSpots"]},
   "behaviours": [{"class": "TapSpotHints"}]}
]})";

TEST(TapSpotHints, FramesTheButtonsOfTheCurrentViewForTwoSeconds) {
    World w;
    w.registry.add<game::TapSpotHints>();
    w.load(kScene);
    game::MoveManager move;  // only its wallNo is read
    move.wallNo = "TUKUE";
    auto* hints = w.runtime->findBehaviour<game::TapSpotHints>();
    ASSERT_NE(hints, nullptr);
    hints->MOVE = &move;
    w.frame();
    w.runtime->tap({0, 0});  // the control itself
    w.frame();
    const auto framed = [&](const char* n) { return w.object(n).outlined; };
    EXPECT_TRUE(framed("Spot_A"));
    EXPECT_TRUE(framed("Spot_B"));
    EXPECT_FALSE(framed("Hidden"));   // nothing to find there now
    EXPECT_FALSE(framed("Off"));      // cannot be pressed now
    EXPECT_FALSE(framed("Picture"));  // not a button
    EXPECT_FALSE(framed("Secret"));   // the hidden developer spot stays hidden
    EXPECT_FALSE(framed("Spot_C"));   // another view
    w.until(w.runtime->clock().time + 1.0);
    hints->ShowTapSpots();  // a second press keeps them framed two seconds from now
    w.until(w.runtime->clock().time + 1.5);
    EXPECT_TRUE(framed("Spot_A"));
    w.until(w.runtime->clock().time + 0.5);
    EXPECT_FALSE(framed("Spot_A"));
    EXPECT_FALSE(framed("Spot_B"));
}

}  // namespace
