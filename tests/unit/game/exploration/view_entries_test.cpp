// The tap spots that step closer: which view each enters, its opened version, when it refuses, and
// the sound that goes with it; the garden exit, drawing water at the flower view, and the star chime.
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"

namespace gametest {
namespace {

using game::ItemManager;
using game::MoveManager;
using nlohmann::json;
using Sounds = std::vector<std::string>;

// The length of one step. Timed checks look at the moment minus kFrame and then at the moment
// itself, which pins an event to a single frame.
constexpr double kFrame = GameWorld::kFrame;

// The clip names given to the scene are also the names the recorded effects are compared with, so
// both sides of a check use these constants.
const char* const kOpen = "se/open";
const char* const kHusuma = "se/husuma";
const char* const kKisimi = "se/kisimi";
const char* const kZabuton = "se/zabuton";
const char* const kHosi = "se/hosi";
const char* const kWater = "se/water";

// The walls scene, with a clip for every effect an entry can play and the garden exit's spot on the
// back wall, bound by name as the game scene binds it.
json entriesScene() {
    json scene = wallsScene();
    for (json& o : scene["objects"]) {
        // The assignment replaces the whole fields object of the first behaviour and does not
        // merge into it, so any field that wallsScene had set there is gone.
        if (o["name"] == "Sound")
            o["behaviours"][0]["fields"] = {{"open", kOpen},         {"Husuma_Oto", kHusuma},
                                            {"Kisimi_Oto", kKisimi}, {"Zabuton_Oto", kZabuton},
                                            {"Hosi_Oto", kHosi},     {"Water_Oto", kWater}};
        // The spot belongs under WallBack, which is looked for among the children of ViewWindow's
        // first child; every other object is left as it is.
        if (o["name"] != "ViewWindow") continue;
        for (json& wall : o["children"][0]["children"])
            if (wall["name"] == "WallBack")
                wall["children"].push_back({{"name", "HyakuSpot"},
                                            {"position", {0, 100}},
                                            {"size", {100, 100}},
                                            {"image", {{"color", "#00000000"}}},
                                            {"button", {{"onClick", {"MoveManager.AAAHyakuPass"}}}}});
    }
    return scene;
}

// Loads the extended scene before each test and keeps one world for all the table rows a test
// walks through, so rows have to reset what they changed. The helpers fetch the components anew on
// each call and therefore still work after start has loaded another scene.
class ViewEntries : public ::testing::Test {
  protected:
    void SetUp() override { start(entriesScene()); }
    // May be called again with a different scene. The closing heard() moves the cursor past the
    // effects of the load, so the first check of a test sees only what the test itself caused.
    void start(const json& scene) {
        world.load(scene);
        world.frame();
        heard();  // the scene's start is not what is being listened to
    }
    MoveManager& mm() { return world.behaviour<MoveManager>(); }
    ItemManager& items() { return world.behaviour<ItemManager>(); }
    // Reaches flags of MoveManager, while itemFlag below reaches those of ItemManager; a name has
    // to be used with the component that owns it.
    std::int32_t& flag(const std::string& name) { return field<std::int32_t>(mm(), name); }
    std::int32_t& itemFlag(const std::string& name) { return field<std::int32_t>(items(), name); }
    float fadeSpeed() { return field<float>(mm(), "FadeSpeed"); }
    Vec3 board() { return world.object("Board").position; }
    // Display is called directly, so the board is in place at once and no frame has to run before
    // a tap or a position check.
    void showView(const char* view) {
        mm().wallNo = view;
        mm().Display();
    }
    // Taps a spot the way its button does: the handler by its name in the class's table.
    void tap(const std::string& handler) { ASSERT_TRUE(world.runtime->call(mm(), handler)) << handler; }
    // The effects played since the last time this was asked.
    Sounds heard() { return world.audio.oneShotsSince(soundCursor); }
    // Covers the flags that the table names in refusedBy, openFlag and needs. A row that depends
    // on some other flag needs it cleared here too, or it would inherit the value left by the row
    // before.
    void clearProgress() {
        for (int n = 1; n <= 25; ++n) flag("t" + std::to_string(n) + "open") = 0;
        flag("fifth_End_In") = 0;
        itemFlag("key_In") = 0;
        itemFlag("haveItem15") = 0;
    }

    GameWorld world;
    // The place in the recorded effects up to which heard() has already reported. Each call moves
    // it on, so asking twice without a tap in between gives an empty list the second time.
    std::size_t soundCursor = 0;
};

// Named because the table refers to them often and one test compares refusedBy with kStageDone;
// both are fields of MoveManager.
constexpr const char* kRoomLeft = "t24open";
constexpr const char* kStageDone = "fifth_End_In";

// One tap spot and its rules, where a null member means the rule does not apply. AAAE, for
// example, is refused while t24open is not 0, otherwise enters EOPEN with kOpen while t3open is 1,
// and in the remaining cases enters E silently. Refusing takes any value but 0, whereas opening
// and needing take exactly 1.
struct Entry {
    const char* handler;
    const char* view;
    const char* refusedBy = nullptr;  // refused while this flag is not 0
    const char* sound = nullptr;
    const char* openFlag = nullptr;  // the opened view is entered while this is exactly 1
    const char* openedView = nullptr;
    const char* openedSound = nullptr;
    const char* needs = nullptr;  // an item flag that must be exactly 1
};

// clang-format off
const Entry kEntries[] = {
    {"AAAMaru", "MARU"},
    {"AAATigai", "TIGAI"},
    {"AAADaruma", "DARUMA"},
    {"AAAMaruTana", "MARUTANA", kStageDone},
    {"AAADarumapass", "DARUMAPASS", kRoomLeft, nullptr, "t1open", "DARUMAPASSOPEN"},
    {"AAADarumapassup", "DARUMAPASSUP"},
    {"AAATukue", "TUKUE", kStageDone},
    {"AAAHasi", "HASI"},
    {"AAAMoti", "MOTI", kRoomLeft},
    {"AAAKagamipass", "KAGAMIPASS", kRoomLeft, nullptr, "t2open", "KAGAMIPASSOPEN"},
    {"AAAKagamipassup", "KAGAMIPASSUP"},
    {"AAAE", "E", kRoomLeft, nullptr, "t3open", "EOPEN", kOpen},
    {"AAAEnezi", "ENEZI"},
    {"AAAOtosi", "OTOSI"},
    {"AAAOtosiPass", "OTOSIPASS", kRoomLeft, nullptr, "t4open", "OTOSIPASSOPEN"},
    {"AAAKoma", "KOMA", kRoomLeft},
    {"AAAKomaPass", "KOMAPASS", nullptr, nullptr, "t5open", "KOMAPASSOPEN"},
    {"AAAKomaPassup", "KOMAPASSUP"},
    {"AAASugorokuPass", "SUGOROKUPASS", kRoomLeft, nullptr, "t6open", "SUGOROKUPASSOPEN"},
    {"AAANiwa2", "NIWA2"},
    {"AAANiwa3", "NIWA3"},
    {"AAAWaisu", "WAISU"},
    {"AAAHane", "HANE"},
    {"AAATouru1", "TOUROU1", kStageDone},
    {"AAATouru2", "TOUROU2", kStageDone},
    {"AAATouru3", "TOUROU3", kStageDone},
    {"AAAMon", "MON"},
    {"AAAHasiPass", "HASIPASS", "t8open"},
    {"AAAKado1", "KADO1", kStageDone},
    {"AAAKado2", "KADO2", kStageDone},
    {"AAANidan", "NIDAN"},
    {"AAANidan1", "NIDAN1", nullptr, nullptr, "t9open", "NIDAN1OPEN", kHusuma},
    {"AAAAIsi", "ISI", kStageDone},
    {"AAAAIsiup", "ISIUP"},
    {"AAAATama", "TAMAPASS", nullptr, nullptr, "t10open", "TAMAPASSOPEN"},
    {"AAAAIkeFif", "IKEFIF"},
    {"AAAATourouFif", "TOUROUFIF"},
    {"AAAAHusuma", "HUSUMA"},
    {"AAAAHusumaopen", "HUSUMAOPEN", nullptr, kKisimi, nullptr, nullptr, nullptr, "key_In"},
    {"AAAAOtosi1", "OTOSI1", kStageDone},
    {"AAAAOtosi2", "OTOSI2", nullptr, kZabuton},
    {"AAAAOtosi3", "OTOSI3", nullptr, kZabuton},
    {"AAAAOtosi4", "OTOSI4", nullptr, kZabuton},
    {"AAAANidan2", "NIDAN2", kStageDone},
    {"AAAANidan2ue", "NIDAN2UEPASS", nullptr, nullptr, "t13open", "NIDAN2UEOPEN", kHusuma},
    {"AAAANidan2sita", "NIDAN2SITAPASS", nullptr, nullptr, "t14open", "NIDAN2SITAOPEN", kHusuma},
    {"AAAAPazul", "PAZUL", kStageDone},
    {"AAAANeko1", "NEKO1"},
    {"AAAANeko2", "NEKO2"},
    {"AAAANeko3", "NEKO3"},
    {"AAAANeko4", "NEKO4"},
    {"AAAAOkutukue", "OKUTUKUE"},
    {"AAAAHanapass", "HANAPASS", nullptr, nullptr, "t15open", "HANAPASSOPEN", kHusuma},
    {"AAAAHanapassup", "HANAPASSUP"},
    {"AAAAHana", "HANA"},
    {"AAAATubo", "TUBO"},
    {"AAAATubo2", "TUBO2"},
    {"AAAAByobu", "BYOBU"},
    {"AAAAKamipass", "KAMIPASS", nullptr, nullptr, "t16open", "KAMIPASSOPEN"},
    {"AAAAKamipassup", "KAMIPASSUP"},
    {"AAAALastpass", "LASTPASS", nullptr, nullptr, "t17open", "LASTPASSOPEN"},
    {"AAAAKagami", "KAGAMI", kRoomLeft},
    {"AAAANidanSita", "NIDANSITA", nullptr, nullptr, "t18open", "NIDANSITAOPEN", kHusuma},
    {"AAAAMae", "MAE"},
    {"AAAAIrotourou", "IROTOUROU"},
    {"AAAATako", "TAKO"},
    {"AAAAKake", "KAKE", kRoomLeft},
    {"AAAAKake2", "KAKE2"},
    {"AAAASugo", "SUGO", nullptr, kZabuton},
    {"AAAASugo2", "SUGO2"},
    {"AAAAAKaruta", "KARUTA", kRoomLeft},
    {"AAAAABoupass", "BOUPASS", nullptr, nullptr, "t22open", "BOUPASSOPEN", kHusuma},
    {"AAAAABoupassup", "BOUPASSUP"},
    {"AAAAAOku", "OKU"},
    {"AAAAASuzi1", "SUZI1", nullptr, nullptr, nullptr, nullptr, nullptr, "haveItem15"},
    {"AAAAASuzi2", "SUZI2", nullptr, nullptr, nullptr, nullptr, nullptr, "haveItem15"},
};
// clang-format on

Sounds soundOf(const char* clip) {
    // A null clip becomes an empty list, so a row without a sound is checked for silence and not
    // skipped.
    return clip ? Sounds{clip} : Sounds{};
}

TEST_F(ViewEntries, EveryEntryEntersItsViewWithItsSound) {
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.handler);
        clearProgress();
        // Rows bound to an item would stay shut after clearProgress, so their flag is raised for
        // the plain entry.
        if (e.needs) itemFlag(e.needs) = 1;
        showView("WALL_FRONT");
        tap(e.handler);
        EXPECT_EQ(mm().wallNo, e.view);
        EXPECT_EQ(board(), boardFor(e.view, {1, 1, 1}));
        // Besides checking, this uses up the effects of the first tap, so the check after the
        // second tap counts that tap alone.
        EXPECT_EQ(heard(), soundOf(e.sound));
        // Again from the view itself: the sound comes with every entry.
        tap(e.handler);
        EXPECT_EQ(mm().wallNo, e.view);
        EXPECT_EQ(heard(), soundOf(e.sound));
    }
}

TEST_F(ViewEntries, OnlyTheEntrysOwnFlagsChangeWhereItLeads) {
    // Every other opening flag set, and every refusing flag but the entry's own: still the plain view.
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.handler);
        clearProgress();
        if (e.needs) itemFlag(e.needs) = 1;
        for (int n = 1; n <= 25; ++n) {
            const std::string name = "t" + std::to_string(n) + "open";
            // Leaves out the row's own two flags and sets the rest. For AAADarumapass, t1open and
            // t24open stay 0 and the other 23 become 1, and the plain DARUMAPASS is still
            // expected.
            if ((!e.openFlag || name != e.openFlag) && (!e.refusedBy || name != e.refusedBy)) flag(name) = 1;
        }
        // The null test has to come first, because a std::string must not be built from a null
        // pointer. Converting to std::string also makes this a comparison of text and not of
        // addresses.
        if (!e.refusedBy || std::string(e.refusedBy) != kStageDone) flag(kStageDone) = 1;
        showView("WALL_FRONT");
        tap(e.handler);
        EXPECT_EQ(mm().wallNo, e.view);
        EXPECT_EQ(heard(), soundOf(e.sound));
    }
}

TEST_F(ViewEntries, AnOpenedLockLeadsToItsOpenedViewOnlyWhileItsFlagIsExactlyOne) {
    int choices = 0;
    for (const Entry& e : kEntries) {
        if (!e.openFlag) continue;
        SCOPED_TRACE(e.handler);
        ++choices;
        clearProgress();
        flag(e.openFlag) = 1;
        showView("WALL_FRONT");
        tap(e.handler);
        EXPECT_EQ(mm().wallNo, e.openedView);
        EXPECT_EQ(board(), boardFor(e.openedView, {1, 1, 1}));
        EXPECT_EQ(heard(), soundOf(e.openedSound));
        // Values on both sides of the accepted range lead to the plain view. Silence is expected
        // because no row with an openFlag has a plain sound; a row with both would need
        // soundOf(e.sound) here.
        for (std::int32_t notOpened : {2, -1}) {
            flag(e.openFlag) = notOpened;
            showView("WALL_FRONT");
            tap(e.handler);
            EXPECT_EQ(mm().wallNo, e.view) << e.openFlag << " = " << notOpened;
            EXPECT_EQ(heard(), Sounds{});
        }
    }
    // The count keeps the loop from passing with nothing tested. It must be raised or lowered with
    // the table: t1 to t6, t9, t10, t13 to t18 and t22 make 15.
    EXPECT_EQ(choices, 15);
}

TEST_F(ViewEntries, ARefusedEntryChangesNothingAndStaysSilent) {
    int refusals = 0;
    for (const Entry& e : kEntries) {
        if (!e.refusedBy) continue;
        SCOPED_TRACE(e.handler);
        ++refusals;
        // All three values must refuse, unlike openFlag, where only 1 has an effect.
        for (std::int32_t set : {1, 2, -1}) {
            clearProgress();
            flag(e.refusedBy) = set;
            if (e.openFlag) flag(e.openFlag) = 1;  // an opened lock is refused all the same
            // No row with a refusedBy leads to KOMAPASSUP, so an entry that went through by
            // mistake would change the view and be noticed.
            showView("KOMAPASSUP");
            tap(e.handler);
            EXPECT_EQ(mm().wallNo, "KOMAPASSUP") << e.refusedBy << " = " << set;
            EXPECT_EQ(board(), boardFor("KOMAPASSUP"));
            EXPECT_EQ(heard(), Sounds{});
        }
    }
    // Ten close-ups shut when the room is left, eleven after the second half, one by the bridge lock.
    EXPECT_EQ(refusals, 22);
}

// Three rows have such a flag. The 2 shows that the check is for exactly 1, and a shut spot is
// silent even where the row has a sound, as AAAAHusumaopen does.
TEST_F(ViewEntries, ItemBoundSpotsOpenOnlyWhileTheirItemFlagIsExactlyOne) {
    for (const Entry& e : kEntries) {
        if (!e.needs) continue;
        SCOPED_TRACE(e.handler);
        for (std::int32_t notSet : {0, 2}) {
            clearProgress();
            itemFlag(e.needs) = notSet;
            showView("WALL_FRONT");
            tap(e.handler);
            EXPECT_EQ(mm().wallNo, "WALL_FRONT") << e.needs << " = " << notSet;
            EXPECT_EQ(board(), boardFor("WALL_FRONT"));
            EXPECT_EQ(heard(), Sounds{});
        }
    }
}

TEST_F(ViewEntries, UntilTheRoomIsLeftTheBackWallSpotEntersItsLock) {
    // This spot tests t24open for exactly 1, so 2 still leads to the lock, although the same value
    // shuts the close-ups that have kRoomLeft as their refusedBy.
    for (std::int32_t notYet : {0, 2}) {
        flag(kRoomLeft) = notYet;
        showView("WALL_BACK");
        tap("AAAHyakuPass");
        EXPECT_EQ(mm().wallNo, "HYAKUPASS");
        EXPECT_EQ(board(), boardFor("HYAKUPASS"));
    }
    // Forty frames are enough for the garden fade to change the view, so a fade started by mistake
    // would show up in the checks below.
    world.frames(40);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_EQ(mm().NoBack2_In, 0);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
    // The garden exit sets the speed to 0.5, so an unchanged 0.3 shows that its path was not
    // taken.
    EXPECT_FLOAT_EQ(fadeSpeed(), 0.3f);
}

TEST_F(ViewEntries, OnceTheRoomIsLeftTheSpotFadesToBlackIntoTheGarden) {
    flag(kRoomLeft) = 1;
    showView("WALL_BACK");
    // Pressed through the button and not by handler name, because the cover that catches the
    // second press works on presses; tap would go straight to the handler.
    ASSERT_TRUE(world.press("HyakuSpot"));
    const double t0 = world.now();  // the frame that handled the tap
    EXPECT_EQ(heard(), Sounds{kHusuma});
    EXPECT_FLOAT_EQ(fadeSpeed(), 0.5f);
    EXPECT_EQ(mm().NoBack2_In, 1);
    // The tap itself only sets NoBack2_In. The cover object appears when the frame loop next reads
    // the flag, so one frame has to pass first.
    world.frame();
    EXPECT_TRUE(world.shown("No_Back"));
    // A second tap during the fade lands on the cover.
    world.press("HyakuSpot");
    // One frame before the change the old view must still be in place, since the picture is not
    // fully black yet.
    world.until(t0 + 0.5 - kFrame);
    EXPECT_EQ(mm().wallNo, "WALL_BACK");
    EXPECT_EQ(board(), boardFor("WALL_BACK"));
    // View and board change in the frame where the fade reaches an alpha of 1, so the jump is not
    // seen. The cover flag drops in that same frame, and the black takes the next half second to
    // clear.
    world.until(t0 + 0.5);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 1);
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_EQ(board(), boardFor("NIWA"));
    EXPECT_EQ(mm().NoBack2_In, 0);
    world.until(t0 + 1.0);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
    EXPECT_EQ(mm().wallNo, "NIWA");
    // A second tap that got through would have played kHusuma again, so silence shows that the
    // cover caught it.
    EXPECT_EQ(heard(), Sounds{});
}

// Water is drawn only when selection 2, a held vessel of exactly 1 and undrawn water come
// together. Each later row breaks one of these conditions, and the tap then enters HANA as a plain
// entry.
TEST_F(ViewEntries, TheFlowerViewDrawsWaterWithTheEmptyVesselSelected) {
    struct Case {
        std::int32_t selection, haveVessel, waterDrawn;
        bool draws;
    };
    const Case cases[] = {
        {2, 1, 0, true},   // the empty vessel selected
        {3, 1, 0, false},  // another slot selected
        {0, 1, 0, false},  // nothing selected
        {2, 0, 0, false},  // slot 2 still holds item 2
        {2, 2, 0, false},  // only exactly 1 counts as held
        {2, 1, 1, false},  // the water was drawn already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << "/" << c.haveVessel << "/" << c.waterDrawn);
        ItemManager& it = items();
        // All three fields are set for each case, because an earlier tap may have changed them:
        // the first row leaves tama5_In at 1 and the selection at 0.
        it.item_Flame_Set = c.selection;
        it.haveItem12 = c.haveVessel;
        it.tama5_In = c.waterDrawn;
        showView("NIWA2");
        tap("AAAAHana");
        if (c.draws) {
            EXPECT_EQ(mm().wallNo, "NIWA2");
            EXPECT_EQ(board(), boardFor("NIWA2"));
            EXPECT_EQ(it.tama5_In, 1);
            // Drawing also drops the selection, so the next tap fails on two conditions and steps
            // closer.
            EXPECT_EQ(it.item_Flame_Set, 0);
            EXPECT_EQ(heard(), Sounds{kWater});
            // With the vessel full the same spot steps closer.
            tap("AAAAHana");
            EXPECT_EQ(mm().wallNo, "HANA");
        } else {
            EXPECT_EQ(mm().wallNo, "HANA");
            EXPECT_EQ(it.tama5_In, c.waterDrawn);
            // Stepping closer must not use up the selection or mark the water as drawn.
            EXPECT_EQ(it.item_Flame_Set, c.selection);
        }
        // Holds for both branches. In the drawing case the water sound was already taken by the
        // check above, so this covers the second tap.
        EXPECT_EQ(heard(), Sounds{});
    }
}

TEST_F(ViewEntries, TheStarChimeIsCalledByNameAndOnlyPlays) {
    showView("MONDAI");
    const double t0 = world.now();
    // Scheduled by name with a delay of 3 seconds, so the handler's name is part of what is
    // tested: nothing may sound one frame before the time, and the chime must sound in the next
    // frame.
    mm().invoke("HOSIOTO", 3.0f);
    world.until(t0 + 3.0 - kFrame);
    EXPECT_EQ(heard(), Sounds{});
    world.frame();
    EXPECT_EQ(heard(), Sounds{kHosi});
    EXPECT_EQ(mm().wallNo, "MONDAI");
    EXPECT_EQ(board(), boardFor("MONDAI"));
    EXPECT_EQ(mm().NoBack_In, 0);
    EXPECT_EQ(mm().NoBack2_In, 0);
}

TEST_F(ViewEntries, WithoutSoundOrItemControllerEntriesStillWork) {
    json scene = entriesScene();
    for (json& o : scene["objects"])
        if (o["name"] == "MoveManager") {
            // Without these entries the scene leaves both references unbound, and the handlers
            // have to cope with neither component being there.
            o["behaviours"][0]["fields"].erase("SOUND");
            o["behaviours"][0]["fields"].erase("ITEM");
        }
    // Replaces the scene that SetUp loaded; mm() then returns the component of this one.
    start(scene);
    flag("t3open") = 1;
    tap("AAAE");
    EXPECT_EQ(mm().wallNo, "EOPEN");
    // With no item controller the vessel cannot be checked, so the spot acts as a plain entry and
    // steps closer.
    tap("AAAAHana");
    EXPECT_EQ(mm().wallNo, "HANA");
    tap("AAAAHusumaopen");  // the key cannot be known: the door stays shut
    EXPECT_EQ(mm().wallNo, "HANA");
    showView("WALL_BACK");
    flag(kRoomLeft) = 1;
    tap("AAAHyakuPass");
    world.frames(40);
    EXPECT_EQ(mm().wallNo, "NIWA");
    tap("HOSIOTO");
    // One check for the whole test: AAAE with t3open at 1, the garden exit and the chime would
    // each have played a clip if SOUND were bound.
    EXPECT_EQ(heard(), Sounds{});
}

}  // namespace
}  // namespace gametest
