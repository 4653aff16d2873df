// Hit-testing: covers, pass-through filters, clipping, transforms and non-interactable buttons.
#include "RuntimeFixture.h"

namespace enginetest {
namespace {

// Refuses the touch at every point, so a button on the same object can't be reached and the tap
// goes on to what lies beneath.
class PassThrough : public Behaviour, public HitFilter {
public:
    static ClassInfo describe() { return ClassDef<PassThrough>("PassThrough").build(); }
    bool acceptsTouch(Vec2) override { return false; }
};

// Each button adds a different amount, so the final value tells which one ran: 10 is Low, 100 is
// Turned, and 1000 would mean that Glass had wrongly caught the tap. Later objects lie over
// earlier ones. The board's clip is a centre and a size, so it spans y from -100 to 300; Spot's
// centre at 340 falls outside it, while Low at 0 is inside.
const char* kScene = R"({"scene": "Test", "objects": [
  {"name": "Logic", "behaviours": [{"class": "Probe"}]},
  {"name": "Board", "clip": [0, 100, 400, 400], "children": [
    {"name": "Spot", "position": [0, 340], "size": [100, 100],
     "button": {"onClick": [{"call": "Probe.Count", "arg": 1}]}},
    {"name": "Low", "position": [0, 0], "size": [100, 100],
     "button": {"onClick": [{"call": "Probe.Count", "arg": 10}]}}]},
  {"name": "Turned", "position": [150, -200], "rotation": 45, "scale": [2, 1], "size": [40, 20],
   "button": {"onClick": [{"call": "Probe.Count", "arg": 100}]}},
  {"name": "Glass", "position": [0, 0], "size": [120, 120], "image": {"color": "#ffffff40"},
   "behaviours": [{"class": "PassThrough"}], "button": {"onClick": [{"call": "Probe.Count", "arg": 1000}]}},
  {"name": "Decoration", "position": [0, 0], "size": [120, 120], "image": {"color": "#ff0000ff"}},
  {"name": "Cover", "active": false, "size": [400, 760], "image": {"color": "#00000000", "blocksTouches": true}},
  {"name": "Dead", "active": false, "position": [-150, -300], "size": [80, 80],
   "button": {"interactable": false, "onClick": [{"call": "Probe.Count", "arg": 5}]}}
]})";

TEST(HitTest, TapsReachTheRightButton) {
    struct Case {
        const char* what;
        Vec2 point;
        bool coverShown;
        int expectedValue;
    };
    // Turned measures 80 by 20 after scaling, so it reaches 40 and 10 from its centre along its
    // own axes. The offset (20, 20) turned back by 45 degrees becomes about (28.3, 0), which is
    // inside. The offset (38, 9) becomes about (33.2, -20.5), which is outside, though it would
    // fit the unturned rectangle.
    const Case cases[] = {
        {"a button under a decoration and a pass-through element", {0, 0}, false, 10},
        {"a spot outside the board's clip takes no tap", {0, 340}, false, 0},
        {"the cover blocks everything beneath", {0, 0}, true, 0},
        {"a rotated, scaled button is hit inside its turned rectangle", {150 + 20, -200 + 20}, false, 100},
        {"... and missed at its unturned corner", {150 + 38, -200 + 9}, false, 0},
        {"empty space", {-180, 300}, false, 0},
    };
    for (const Case& c : cases) {
        World w;
        // Has to come before the load, because the scene text names this class.
        w.registry.add<PassThrough>();
        w.load(kScene);
        w.frame();
        w.object("Cover").setActive(c.coverShown);
        w.runtime->tap(c.point);
        // tap() leaves the press for the next frame to handle, so the value can be read only after
        // this step.
        w.frame();
        EXPECT_EQ(w.probe("Logic").value, c.expectedValue) << c.what;
    }
}

TEST(HitTest, NothingOffTheCanvasCanBeTapped) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Logic", "behaviours": [{"class": "Probe"}]},
      {"name": "Away", "position": [500, 0], "size": [80, 80], "button": {"onClick": ["Probe.Mark"]}}]})");
    // The canvas is centred on the origin, so x runs from -200 to 200. Away spans 460 to 540 at
    // first, and 110 to 190 once it is moved to 150.
    w.runtime->setCanvas(400, 760);
    EXPECT_EQ(w.runtime->hitTest({500, 0}), nullptr);
    EXPECT_FALSE(w.runtime->tapPointFor(w.object("Away")).has_value());
    w.object("Away").position.x = 150;
    w.runtime->objectsChanged();  // moved from outside the runtime's calls
    EXPECT_EQ(w.runtime->hitTest({150, 0}), &w.object("Away"));
}

// Hit-testing works from a list of what is on screen that is kept between frames: anything that
// may change the screen has to be seen, or a tap would land where a button was.
TEST(HitTest, TheKeptListFollowsEveryChangeOfTheScreen) {
    const char* scene = R"({"scene": "Test", "objects": [
      {"name": "Logic", "behaviours": [{"class": "Probe"}]},
      {"name": "Spot", "position": [0, 0], "size": [80, 80], "button": {"onClick": ["Probe.Mark"]}}]})";
    struct Case {
        const char* what;
        std::function<void(World&)> change;  // made between two hit tests of the same point
        bool spotStillHit;
    };
    const Case cases[] = {
        {"hidden from outside", [](World& w) { w.object("Spot").setActive(false); }, false},
        {"moved by a per-frame step",
         [](World& w) {
             // The hook writes the position field directly and reports nothing, so the runtime
             // itself has to allow for changes made by per-frame steps.
             w.probe("Logic").updateHook = [](Probe& p) { p.runtime().find("Spot")->position.x = 300; };
             w.frame();
         },
         false},
        {"moved by a delayed call",
         [](World& w) {
             w.probe("Logic").markHook = [](Probe& p) { p.runtime().find("Spot")->position.y = -300; };
             w.probe("Logic").invoke("Mark", 0);
             w.frames(2);
         },
         false},
        {"moved by a named call",
         [](World& w) {
             // At a tenth of its size Spot reaches only 4 from its centre, so the point (20, 20)
             // misses it.
             w.probe("Logic").markHook = [](Probe& p) { p.runtime().find("Spot")->scale = {0.1, 0.1, 1}; };
             // No frame runs between this call and the next hit test, so the call alone must be
             // enough to renew the list.
             w.runtime->call(w.probe("Logic"), "Mark");
         },
         false},
        {"destroyed", [](World& w) { w.runtime->destroy(w.object("Spot")); }, false},
        {"a frame that changes nothing", [](World& w) { w.frame(); }, true},
    };
    for (const Case& c : cases) {
        World w;
        w.load(scene);
        w.frame();
        // After the "destroyed" case this pointer serves only for comparison and must not be
        // followed.
        SceneObject* spot = &w.object("Spot");
        // Besides checking the starting state, this hit test makes sure a list exists before the
        // change, so that an outdated one would be noticed.
        ASSERT_EQ(w.runtime->hitTest({20, 20}), spot) << c.what;
        c.change(w);
        EXPECT_EQ(w.runtime->hitTest({20, 20}) == spot, c.spotStillHit) << c.what;
    }
}

TEST(HitTest, NonInteractableButtonBlocksButDoesNothing) {
    World w;
    w.registry.add<PassThrough>();
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Logic", "behaviours": [{"class": "Probe"}]},
      {"name": "Under", "size": [100, 100], "button": {"onClick": [{"call": "Probe.Count", "arg": 1}]}},
      {"name": "Over", "size": [50, 50], "button": {"interactable": false, "onClick": [{"call": "Probe.Count", "arg": 7}]}}
    ]})");
    w.frame();
    // Over reaches 25 from the centre and Under 50, so the first tap lands on Over and the second
    // on Under. The expected 1 comes from the second tap alone: a tap falling through Over would
    // give 2, and Over running its own call would give 8.
    w.runtime->tap({0, 0});
    w.runtime->tap({40, 40});  // outside Over, inside Under
    w.frame();
    EXPECT_EQ(w.probe("Logic").value, 1);
}

TEST(HitTest, TapPointForFindsAnUncoveredPartOrNothing) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Logic", "behaviours": [{"class": "Probe"}]},
      {"name": "Wide", "size": [200, 100], "button": {"onClick": [{"call": "Probe.Count", "arg": 1}]}},
      {"name": "Patch", "size": [100, 100], "image": {"color": "#000000ff", "blocksTouches": true}},
      {"name": "Hidden", "active": false, "size": [10, 10], "button": {"onClick": ["Probe.Mark"]}}
    ]})");
    w.frame();
    // Wide spans x from -100 to 100 and Patch hides the middle from -50 to 50, which leaves a
    // strip on each side.
    auto p = w.runtime->tapPointFor(w.object("Wide"));
    ASSERT_TRUE(p.has_value());
    EXPECT_GT(std::fabs(p->x), 50);  // the centre is covered by the patch
    EXPECT_EQ(w.runtime->hitTest(*p), &w.object("Wide"));
    EXPECT_FALSE(w.runtime->tapPointFor(w.object("Hidden")).has_value());
    // At 400 by 400 the patch covers all of Wide, so no point is left to offer.
    w.object("Patch").size = {400, 400};
    EXPECT_FALSE(w.runtime->tapPointFor(w.object("Wide")).has_value());
}

}  // namespace
}  // namespace enginetest
