// Scene start, loading, the saves of every frame and the objects the frame loop shows and places.
#include <algorithm>
#include <set>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"

namespace gametest {
namespace {

using game::MoveManager;

// Every test gets a fresh world and loads the scene itself, because saved values must be in the
// store before world.load for the start to see them. The helpers look objects up in the running
// scene, so they may be used only after a load.
class MoveManagerState : public ::testing::Test {
  protected:
    MoveManager& mm() { return world.behaviour<MoveManager>(); }
    // Returns a reference into the live component, so assigning to it changes what the next frame
    // reads. Looking fields up by name lets loops build names such as "t7open" from a number.
    std::int32_t& flag(std::string_view name) { return field<std::int32_t>(mm(), name); }
    float volume(const std::string& source) { return world.object(source).audio->volume; }
    Vec3 position(const std::string& name) { return world.object(name).position; }

    GameWorld world;
};

TEST_F(MoveManagerState, EmptyStoreStartsInTheHouse) {
    world.load(wallsScene());
    world.frame();
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
    EXPECT_EQ(position("Board"), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 1);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 0);
    EXPECT_TRUE(world.shown("LeftRightBack"));
    EXPECT_EQ(position("LeftRightBack"), (Vec3{0, -170, 0}));
    EXPECT_FALSE(world.shown("FifthItem"));
    EXPECT_FALSE(world.runtime->multiTouchEnabled());
    // These compare addresses, so each field must point at the scene's own object and not merely
    // at something equal to it.
    EXPECT_EQ(mm().conect4, &world.object("AdmobReward"));
    EXPECT_EQ(mm().conect5, &world.object("ReviewManager"));
    EXPECT_EQ(mm().conect6, &world.object("AdMobBanner"));
}

TEST_F(MoveManagerState, SavedSecondHalfStartsOnTheStage) {
    // Has to come before the load: the start chooses between the house and the stage from the
    // store, and setting the key afterwards would not move the view to MAE.
    world.store.set("KEY_FIFTH", 1);
    world.load(wallsScene());
    world.frame();
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(position("Board"), (Vec3{-700, 0, 0}));
    EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 0);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 1);
    EXPECT_FALSE(world.shown("LeftRightBack"));
    EXPECT_TRUE(world.shown("FifthItem"));
    EXPECT_EQ(position("PMove"), (Vec3{0, 0, 0}));
}

// Any stored value other than 1 loads as 0. KEY_STAR3 = 7, for example, gives star_In[2] = 0, and
// the first frame then replaces the stored 7 with 0, so an odd value does not survive a start.
TEST_F(MoveManagerState, LoadsAcceptOnlyTheValueOne) {
    struct Case {
        const char* key;
        std::int32_t stored;
        const char* field;
        int index;  // entry of a list field, or -1
        std::int32_t loaded;
    };
    const Case cases[] = {
        {"KEY_T1OPEN", 1, "t1open", -1, 1},         {"KEY_T5OPEN", 2, "t5open", -1, 0},
        {"KEY_T10OPEN", 1, "t10open", -1, 1},       {"KEY_T25OPEN", -1, "t25open", -1, 0},
        {"KEY_STAR1", 1, "star_In", 0, 1},          {"KEY_STAR6", 1, "star_In", 5, 1},
        {"KEY_STAR3", 7, "star_In", 2, 0},          {"KEY_FIFTHEND", 1, "fifth_End_In", -1, 1},
        {"KEY_FIFTHEND", 2, "fifth_End_In", -1, 0}, {"KEY_KAKURE", 1, "kakure_In", -1, 1},
        {"KEY_KAKURE", 3, "kakure_In", -1, 0},      {"KEY_FIFTH", 2, "fifth_In", -1, 0},
    };
    for (const Case& c : cases) {
        // A separate world for each case keeps the saves of one case out of the next; the
        // fixture's own world stays unused here.
        GameWorld w;
        w.store.set(c.key, c.stored);
        w.load(wallsScene());
        w.frame();
        MoveManager& m = w.behaviour<MoveManager>();
        // An index of -1 reads the field as a single integer, any other index reads that entry of
        // a list: KEY_STAR6 is checked at star_In[5].
        const std::int32_t value = c.index < 0 ? field<std::int32_t>(m, c.field)
                                               : field<std::vector<std::int32_t>>(m, c.field)[c.index];
        EXPECT_EQ(value, c.loaded) << c.key << " = " << c.stored;
        // The first frame writes back what was loaded.
        EXPECT_EQ(w.store.get(c.key, -99), c.loaded) << c.key << " = " << c.stored;
    }
}

TEST_F(MoveManagerState, EveryFrameWritesTheThirtyFourKeysInOrder) {
    std::vector<std::string> expected;
    for (int n = 1; n <= 25; ++n) expected.push_back("KEY_T" + std::to_string(n) + "OPEN");
    expected.insert(expected.end(), {"KEY_FIFTH", "KEY_FIFTHEND"});
    for (int n = 1; n <= 6; ++n) expected.push_back("KEY_STAR" + std::to_string(n));
    expected.push_back("KEY_KAKURE");
    // The set serves two purposes: its size shows that the 25 + 2 + 6 + 1 expected names are all
    // different, and it filters the recorded writes below.
    const std::set<std::string> ours(expected.begin(), expected.end());
    ASSERT_EQ(ours.size(), 34u);

    world.load(wallsScene());
    world.frames(2);
    for (int f = 0; f < 3; ++f) {
        // Cleared before each frame so that the list holds the writes of that single frame.
        world.store.writes.clear();
        world.frame();
        std::vector<std::string> written;
        // Keys outside the set are ignored, so other saves in the same frame do not matter. Order
        // and repeats are kept, so a key of ours written twice or out of turn fails the
        // comparison.
        for (const std::string& k : world.store.writes)
            if (ours.count(k)) written.push_back(k);
        EXPECT_EQ(written, expected) << "frame " << world.runtime->clock().frame;
    }

    // Values follow the fields from the next frame on.
    mm().t7open = 1;
    mm().star_In[2] = 1;
    mm().fifth_End_In = 1;
    mm().kakure_In = 1;
    world.frame();
    EXPECT_EQ(world.store.get("KEY_T7OPEN", 0), 1);
    EXPECT_EQ(world.store.get("KEY_STAR3", 0), 1);
    EXPECT_EQ(world.store.get("KEY_FIFTHEND", 0), 1);
    EXPECT_EQ(world.store.get("KEY_KAKURE", 0), 1);
    // The fallback of -1 tells a key that was written as 0 from one that was never written, and
    // the 0 shows that setting t7open did not spill over to its neighbour.
    EXPECT_EQ(world.store.get("KEY_T8OPEN", -1), 0);
}

// The button group sits at x = 0 for wall views and at -500 for other names, while PMove is at 0
// for MAE and at 2000 otherwise. Names match by exact case, so "wall_left" is placed like the
// unknown "NOWHERE".
TEST_F(MoveManagerState, FrameLoopPlacesTheButtonGroupAndTheStageObjectsByView) {
    world.load(wallsScene());
    world.frame();
    struct Case {
        const char* view;
        float buttonsX, stageX;
    };
    const Case cases[] = {
        {"WALL_LEFT", 0, 2000}, {"WALL_BACK", 0, 2000},    {"TUKUE", -500, 2000},   {"MAE", -500, 0},
        {"USIRO", -500, 2000},  {"wall_left", -500, 2000}, {"NOWHERE", -500, 2000},
    };
    for (const Case& c : cases) {
        // Only the name is set and Display is not called, so the positions checked below come from
        // the frame loop alone.
        mm().wallNo = c.view;
        world.frame();
        EXPECT_EQ(position("LeftRightBack"), (Vec3{c.buttonsX, -170, 0})) << c.view;
        EXPECT_EQ(position("PMove"), (Vec3{c.stageX, 0, 0})) << c.view;
    }
}

// Three flags in two components are combined, and one of them being exactly 1 is enough. The row
// of twos shows that a value that is merely not zero does not count.
TEST_F(MoveManagerState, NoBackIsShownWhileAnySequenceFlagIsOne) {
    struct Case {
        std::int32_t noBack, itemNoBack, noBack2;
        bool shown;
    };
    const Case cases[] = {
        {0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 0, true},
        {0, 0, 1, true},  {1, 1, 1, true}, {2, 2, 2, false},
    };
    world.load(wallsScene());
    world.frame();
    auto& items = *mm().ITEM;
    for (const Case& c : cases) {
        mm().NoBack_In = c.noBack;
        // The item controller has a flag of the same name as MoveManager's, so this must go to
        // items and not to mm().
        field<std::int32_t>(items, "NoBack_In") = c.itemNoBack;
        mm().NoBack2_In = c.noBack2;
        world.frame();
        EXPECT_EQ(world.shown("No_Back"), c.shown) << c.noBack << c.itemNoBack << c.noBack2;
    }
}

TEST_F(MoveManagerState, StarsHideAndTheDoorShowsOnceTheSecondHalfIsOver) {
    world.load(wallsScene());
    world.frame();
    mm().star_In = {1, 1, 0, 0, 0, 0};
    world.frame();
    const char* stars[] = {"Star1", "Star2", "Star3", "Star4", "Star5", "Star6"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(world.shown(stars[i]), i < 2) << stars[i];
    EXPECT_FALSE(world.shown("HusumaClosed"));

    // star_In still holds two ones here, so the stars vanish because of this flag and not because
    // they were taken away.
    mm().fifth_End_In = 1;
    world.frame();
    for (const char* s : stars) EXPECT_FALSE(world.shown(s)) << s;
    EXPECT_TRUE(world.shown("HusumaClosed"));
}

// Each flag shows its object at exactly 1. t8open is listed twice because it drives two objects,
// T8OpenA and T8OpenB.
TEST_F(MoveManagerState, RevealObjectsFollowTheirOpeningFlags) {
    world.load(wallsScene());
    world.frame();
    const std::pair<const char*, const char*> reveals[] = {
        {"t11open", "T11Open"}, {"t12open", "T12Open"}, {"t19open", "T19Open"}, {"t20open", "T20Open"},
        {"t21open", "T21Open"}, {"t23open", "T23Open"}, {"t8open", "T8OpenA"},  {"t8open", "T8OpenB"},
    };
    for (const auto& [flagName, object] : reveals) {
        EXPECT_FALSE(world.shown(object)) << object;
        flag(flagName) = 1;
        world.frame();
        EXPECT_TRUE(world.shown(object)) << object;
        flag(flagName) = 2;  // only exactly 1 shows it
        world.frame();
        EXPECT_FALSE(world.shown(object)) << object;
        flag(flagName) = 0;
    }
}

// A value of 1 hides the object, 0 shows it, and 2 keeps the last state, which is why the object
// is still hidden in the middle step.
TEST_F(MoveManagerState, MusicObjectFollowsTheMusicSwitch) {
    world.load(wallsScene());
    world.frame();
    std::int32_t& off = flag("BGMOFF_In");
    off = 1;
    world.frame();
    EXPECT_FALSE(world.shown("BGM"));
    off = 2;  // neither on nor off: left as it is
    world.frame();
    EXPECT_FALSE(world.shown("BGM"));
    off = 0;
    world.frame();
    EXPECT_TRUE(world.shown("BGM"));
}

TEST_F(MoveManagerState, AllResetsTheProgressButNotTheView) {
    world.load(wallsScene());
    world.frame();
    for (int n = 1; n <= 25; ++n) flag("t" + std::to_string(n) + "open") = 1;
    mm().star_In = {1, 1, 1, 1, 1, 1};
    mm().fifth_In = mm().fifth_End_In = mm().kakure_In = 1;
    mm().wallNo = "TUKUE";
    mm().door = 1;
    mm().NoBack_In = 1;
    mm().Kouryaku_Check_In = 2;
    // Called between frames, so the checks that follow see what All does by itself, before the
    // frame loop can touch the fields.
    mm().All();
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(flag("t" + std::to_string(n) + "open"), 0) << n;
    EXPECT_EQ(mm().star_In, std::vector<std::int32_t>(6, 0));
    EXPECT_EQ(mm().fifth_In, 0);
    EXPECT_EQ(mm().fifth_End_In, 0);
    EXPECT_EQ(mm().kakure_In, 0);
    EXPECT_EQ(mm().wallNo, "TUKUE");
    EXPECT_EQ(mm().door, 1);
    EXPECT_EQ(mm().NoBack_In, 1);
    EXPECT_EQ(mm().Kouryaku_Check_In, 2);
    // The reset reaches the store through the ordinary saves of the next frame.
    world.frame();
    EXPECT_EQ(world.store.get("KEY_T24OPEN", -1), 0);
}

}  // namespace
}  // namespace gametest
