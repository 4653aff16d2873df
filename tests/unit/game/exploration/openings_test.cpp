// Lock openings: what each opener waits for and what it does, lock 8's late view change and the board
// reveals to the frame, the hand-over to the ending after the sixth star, and the last door.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/second_half/Fifth.h"

namespace gametest {
namespace {

using game::MoveManager;
using nlohmann::json;
using Sounds = std::vector<std::string>;

// Checks come in pairs, at(t - kF) for "not yet" and at(t) for "now", so a step that is one frame
// early or late fails.
constexpr double kF = GameWorld::kFrame;
const char* const kUnlock = "se/unlock";
const char* const kHusuma = "se/husuma";
const char* const kHosi = "se/hosi";
const char* const kLast = "se/last";
const char* const kRattle = "se/gatagata";
// Away from the height of 512 the boards slide to, so that the slide can be told from boards that
// never moved.
constexpr float kPuzzleBoardY = -100;
const Vec3 kTitleClearHidden{0, -2000, 0};

// Returns a reference into the scene, so writing through it changes what will be loaded. It
// reaches the object's first behaviour only. Take it after the last addObject: the objects are a
// JSON array, and appending to one can move its elements.
json& fieldsOf(json& scene, const std::string& object) {
    for (json& o : scene["objects"])
        if (o["name"] == object) return o["behaviours"][0]["fields"];
    throw std::runtime_error("no object " + object);
}

// The walls scene with what the openers reach besides: the effects' clips, the stage's puzzle boards
// and their cover, the inventory's selection frame and the clear screens.
json openingsScene() {
    json scene = wallsScene();
    json boards = json::array();
    // The names go into the list in order, so entry 0 of the stage's Mondai is Mondai1 and entry 5
    // is Mondai6.
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "Mondai" + std::to_string(i);
        addObject(scene, {{"name", name}, {"position", {0, kPuzzleBoardY}}});
        boards.push_back(name);
    }
    addObject(scene, {{"name", "MondaiKabe"}});
    addObject(scene, {{"name", "ItemFrame"}});
    // These start inactive, so a test that finds one shown knows that the game switched it on.
    for (const char* name : {"ClearFadeout", "ClearFadein", "Congratulation", "OpenUrl"})
        addObject(scene, {{"name", name}, {"active", false}});
    addObject(scene, {{"name", "TitleClear"}, {"position", {kTitleClearHidden.x, kTitleClearHidden.y}}});

    json& sound = fieldsOf(scene, "Sound");
    sound["unlock"] = kUnlock;
    sound["Husuma_Oto"] = kHusuma;
    sound["Hosi_Oto"] = kHosi;
    sound["lastunlock"] = kLast;
    sound["Gatagata_Oto"] = kRattle;
    // Replaces the stage's fields as a whole, while the other objects here keep what wallsScene
    // gave them and get single keys added or overwritten.
    fieldsOf(scene, "Stage") = {{"Mondai_Kabe", "MondaiKabe"}, {"Mondai", boards}};
    fieldsOf(scene, "Items")["Item_Flame"] = "ItemFrame";
    json& mm = fieldsOf(scene, "MoveManager");
    mm["Clear_fadeout"] = "ClearFadeout";
    mm["Clear_fadein"] = "ClearFadein";
    mm["Title_Clear"] = "TitleClear";
    mm["Congratulation"] = "Congratulation";
    mm["OPENURL_Gamen"] = "OpenUrl";
    return scene;
}

// What an opener waits for besides its flag and buttonNo: a flag that must be exactly 1, or a list
// whose first entries must hold these values (kAny: not looked at).
constexpr std::int32_t kAny = -1;
// Names the behaviour that holds the extra condition; ownerOf turns it into the object in the
// current world.
enum class Owner { Move, Items, Stage };
// Three shapes in one type: no field means no extra condition, a field without entries is a single
// flag, and a field with entries is a list compared by position. An empty {} in the table below is
// therefore a lock that waits for buttonNo alone.
struct Need {
    Owner owner = Owner::Move;
    const char* field = nullptr;
    std::vector<std::int32_t> entries = {};
};

// Immediate sets the flag and names the view at the tap. The other two cover the screen first and
// open in timed steps, so the general test checks only their start and the timed tests follow them
// to the end.
enum class Kind { Immediate, DelayedView, BoardReveal };
// Marks a lock that is judged by other state. Such a lock gets no wrong-buttonNo cases, and it
// must open with 0 as well as with 3.
constexpr std::int32_t kAnySignal = -1;

// One row per lock, read by both the opening and the refusal test, so a new lock needs only a row
// here. The view stays null for the timed kinds, which never read it. resetsHint is false for lock
// 17 alone, whose opening leaves Kouryaku_Check_In as it was.
struct OpenerCase {
    const char* handler;
    const char* flag;
    std::int32_t signal;  // the buttonNo it waits for, or kAnySignal
    Need need;
    Kind kind;
    const char* view = nullptr;  // immediate openings
    Sounds sounds = {};          // at the tap
    bool resetsHint = true;
};

// GoogleTest finds this overload by the argument's type and uses it to name the parameter in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const OpenerCase& c, std::ostream* os) {
    *os << c.handler;
}

// Defined above the table because its rows copy these lists while the file's globals are set up,
// which happens in the order they are written.
const Sounds kUnlocks{kUnlock};
// The order counts, since the list is compared with the sounds in the order they were played:
// first the lock, then the sliding door.
const Sounds kSlides{kUnlock, kHusuma};

// clang-format off
const OpenerCase kOpeners[] = {
    {"AButton_Pass_Open1", "t1open", 1, {}, Kind::Immediate, "DARUMAPASSOPEN", kUnlocks},
    {"AButton_Pass_Open2", "t2open", 1, {}, Kind::Immediate, "KAGAMIPASSOPEN", kUnlocks},
    {"AButton_Pass_Open3", "t3open", 5, {}, Kind::Immediate, "EOPEN", kUnlocks},
    {"AButton_Pass_Open4", "t4open", 5, {Owner::Move, "t3open"}, Kind::Immediate, "OTOSIPASSOPEN", kUnlocks},
    {"AButton_Pass_Open5", "t5open", 1, {}, Kind::Immediate, "KOMAPASSOPEN", kUnlocks},
    {"AButton_Pass_Open6", "t6open", 6, {Owner::Items, "tama7_In"}, Kind::Immediate, "SUGOROKUPASSOPEN", kUnlocks},
    {"AButton_Pass_Open7", "t7open", 6, {Owner::Items, "tama7_In"}, Kind::Immediate, "SUGOROKUPASSOPEN", kUnlocks},
    {"AButton_Pass_Open8", "t8open", 1, {}, Kind::DelayedView, nullptr, kUnlocks},
    {"AButton_Pass_Open9", "t9open", 1, {Owner::Move, "t8open"}, Kind::Immediate, "NIDAN1OPEN", kSlides},
    {"AButton_Pass_Open10", "t10open", 4, {Owner::Items, "key_In"}, Kind::Immediate, "TAMAPASSOPEN", kUnlocks},
    {"AButton_Pass_Open11", "t11open", 1, {}, Kind::BoardReveal},
    {"AButton_Pass_Open12", "t12open", 5, {}, Kind::BoardReveal},
    {"AButton_Pass_Open13", "t13open", 1, {}, Kind::Immediate, "NIDAN2UEOPEN", kSlides},
    {"AButton_Pass_Open14", "t14open", 1, {}, Kind::Immediate, "NIDAN2SITAOPEN", kSlides},
    {"AButton_Pass_Open15", "t15open", 1, {}, Kind::Immediate, "HANAPASSOPEN", kSlides},
    {"AButton_Pass_Open16", "t16open", 1, {Owner::Items, "haveItem15"}, Kind::Immediate, "KAMIPASSOPEN", kUnlocks},
    {"AButton_Pass_Open17", "t17open", kAnySignal, {Owner::Items, "Coin_In2", {1, kAny, kAny, kAny, 2}},
        Kind::Immediate, "LASTPASSOPEN", kUnlocks, false},
    {"AButton_Pass_Open18", "t18open", 6, {Owner::Move, "fifth_End_In"}, Kind::Immediate, "NIDANSITAOPEN", kSlides},
    {"AButton_Pass_Open19", "t19open", kAnySignal, {Owner::Stage, "Dice_In", {0, 4, 2, 3, 5, 1}},
        Kind::BoardReveal},
    {"AButton_Pass_Open20", "t20open", 1, {}, Kind::BoardReveal},
    {"AButton_Pass_Open21", "t21open", 6, {}, Kind::BoardReveal},
    {"AButton_Pass_Open22", "t22open", 1, {}, Kind::Immediate, "BOUPASSOPEN", kSlides},
    {"AButton_Pass_Open23", "t23open", 6, {}, Kind::BoardReveal},
    {"AAAAButton_Pass_Open24", "t24open", kAnySignal, {Owner::Items, "Coin_In", {3, 1, 2}}, Kind::Immediate,
        "WALL_BACK", kUnlocks},
};
// clang-format on

// "t12open" is entry 11 of the opening flags.
std::size_t flagIndex(const std::string& flag) {
    // stoi stops at the first character that is not a digit, so "12open" gives 12, and taking away
    // one gives the entry that openingFlags uses for it.
    return static_cast<std::size_t>(std::stoi(flag.substr(1))) - 1;
}

// Lets a test name a single lock and still use its row of the table. An unknown name throws, so a
// misspelt handler ends the test instead of testing nothing.
const OpenerCase& opener(const std::string& handler) {
    for (const OpenerCase& c : kOpeners)
        if (c.handler == handler) return c;
    throw std::runtime_error("no opener " + handler);
}

// What a refused tap must leave as it was.
struct Snapshot {
    std::vector<std::int32_t> flags;
    std::int32_t buttonNo, hint, noBack;
    std::string view;
    Vec3 board;
    std::vector<std::int32_t> stars;
    // Compares all members, so a field added to the struct is checked at once; snapshot must then
    // fill it in the same place of its list.
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "{view " << s.view << ", buttonNo " << s.buttonNo << ", hint " << s.hint << ", NoBack_In "
        << s.noBack << ", board " << s.board.x << "," << s.board.y << ", flags";
    for (std::int32_t f : s.flags) *os << " " << f;
    *os << ", stars";
    for (std::int32_t f : s.stars) *os << " " << f;
    *os << "}";
}

// Holds a world that can be replaced in the middle of a test. A test usually calls meet to fulfil
// a lock's conditions, then mark, then tap, and checks state with at at times counted from the
// mark. The accessors look their behaviour up in the current world on each call, which is why they
// still work after restart.
class OpeningsTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    // A fresh scene, started and run for one frame; what it played at its start is not listened to.
    void restart() {
        // Destroys the world before it, so references taken from that one, such as those from flag
        // or buttonNo, must not be used after this line.
        world = std::make_unique<GameWorld>();
        world->load(openingsScene());
        world->frame();
        // The new world has a log of its own, so the cursor goes back to its beginning before
        // heard() moves it past the sounds of the start.
        soundCursor = 0;
        heard();
    }
    MoveManager& mm() { return world->behaviour<MoveManager>(); }
    game::ItemManager& items() { return world->behaviour<game::ItemManager>(); }
    game::Fifth& stage() { return world->behaviour<game::Fifth>(); }
    std::int32_t& buttonNo() { return world->behaviour<game::ButtonPassManager>().buttonNo; }
    // Returns a reference, so tests set flags through it as well as read them.
    std::int32_t& flag(const std::string& name) { return field<std::int32_t>(mm(), name); }
    float fadeSpeed() { return field<float>(mm(), "FadeSpeed"); }
    Vec3 board() { return world->object("Board").position; }
    Behaviour& ownerOf(Owner o) {
        if (o == Owner::Items) return items();
        if (o == Owner::Stage) return stage();
        return mm();
    }
    void showView(const char* view) {
        mm().wallNo = view;
        mm().Display();
    }

    // Taps the lock the way its button does: the handler by its name in the class's table.
    void tap(const std::string& handler) { ASSERT_TRUE(world->runtime->call(mm(), handler)) << handler; }
    // Sets up everything the opener waits for; untested list entries get a value no lock uses.
    void meet(const OpenerCase& c, std::int32_t anySignal = 3) {
        // Locks judged by other state get the caller's value, 3 by default, to show that they do
        // not depend on it.
        buttonNo() = c.signal == kAnySignal ? anySignal : c.signal;
        if (!c.need.field) return;
        Behaviour& b = ownerOf(c.need.owner);
        // No entries means that the field is a single flag, and 1 is the one value that satisfies
        // it.
        if (c.need.entries.empty()) {
            field<std::int32_t>(b, c.need.field) = 1;
            return;
        }
        auto& list = field<std::vector<std::int32_t>>(b, c.need.field);
        // Writes by index and does not grow the list, so the game's list must already have at
        // least as many entries as the row names. For lock 17 this gives 1, 9, 9, 9, 2.
        for (std::size_t i = 0; i < c.need.entries.size(); ++i)
            list[i] = c.need.entries[i] == kAny ? 9 : c.need.entries[i];
    }
    std::vector<std::int32_t> openingFlags() {
        std::vector<std::int32_t> out;
        // Flag n lands at entry n - 1, the same place flagIndex computes. Flag 25 has no row in
        // the table but is watched too, so an opener that sets it by mistake is noticed.
        for (int n = 1; n <= 25; ++n) out.push_back(flag("t" + std::to_string(n) + "open"));
        return out;
    }
    Snapshot snapshot() {
        // The values are matched to Snapshot's members by position, so the two orders have to stay
        // the same.
        return {openingFlags(), buttonNo(),  mm().Kouryaku_Check_In, mm().NoBack_In, mm().wallNo,
                board(),        mm().star_In};
    }

    // Times are measured from the moment mark() is called, between two frames, as a tap lands.
    void mark() { t0 = world->now(); }
    // The time is counted from mark() and not from the last call, so a chain of checks does not
    // add up rounding and must be written in rising order.
    void at(double t) { world->until(t0 + t); }
    // Gives what was played since the last call and moves on, so a sound is reported once. A test
    // has to call it after the tap and before the next stretch it wants to check alone.
    Sounds heard() { return world->audio.oneShotsSince(soundCursor); }
    // Reads the full log and leaves the cursor of heard() alone, so the two can be mixed. The
    // times it returns count from mark().
    std::vector<double> playedAt(const std::string& clip) {
        std::vector<double> out;
        for (const AudioEvent& e : world->audio.events())
            if (e.kind == AudioEvent::Kind::OneShot && e.clip == clip && e.time > t0 - 1e-9)
                out.push_back(e.time - t0);
        return out;
    }

    std::unique_ptr<GameWorld> world;
    std::size_t soundCursor = 0;
    // Stays 0 until mark() is called, so at() would count from the world's time 0 before that.
    double t0 = 0;
};

// Wants the same number of times in the same order, each within a millionth of a second, because
// times built by adding delays are rarely equal to the last bit. Comparing the sizes first keeps
// the loop inside both lists, and an extra sound fails as well as a missing one.
MATCHER_P(TimesAre, expected, "") {
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (std::abs(arg[i] - expected[i]) > 1e-6) return false;
    return true;
}

class EachOpener : public OpeningsTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(EachOpener, OpensWhenEverythingItWaitsForHolds) {
    const OpenerCase& c = GetParam();
    // A lock judged by other state opens whatever buttonNo holds, and still clears it.
    const std::vector<std::int32_t> signals =
        c.signal == kAnySignal ? std::vector<std::int32_t>{0, 3} : std::vector<std::int32_t>{c.signal};
    // Each signal gets its own world, since the first opening would leave the lock open for the
    // second.
    for (std::int32_t signal : signals) {
        SCOPED_TRACE("buttonNo " + std::to_string(signal));
        restart();
        meet(c, signal);
        // Starts away from 0 so that the reset can be seen, and so that lock 17 can be seen to
        // leave the 2 alone.
        mm().Kouryaku_Check_In = 2;
        // Copied after meet, because some locks need another lock's flag: for lock 4, t3open is
        // already 1 here and must not count as a change.
        std::vector<std::int32_t> flags = openingFlags();
        const Vec3 before = board();
        tap(c.handler);
        EXPECT_EQ(buttonNo(), 0);
        if (c.kind != Kind::Immediate) {
            // A sequence: covered at once, nothing opened yet.
            EXPECT_EQ(mm().NoBack_In, 1);
            EXPECT_EQ(mm().Kouryaku_Check_In, 0);
            EXPECT_EQ(openingFlags(), flags);
            EXPECT_EQ(mm().wallNo, "WALL_FRONT");
            // Lock 8 is heard at the tap, while the board reveals are still silent because their
            // unlock sound comes after their first delay.
            EXPECT_EQ(heard(), c.sounds);
            continue;
        }
        // For lock 4 this sets entry 3 and leaves the rest, including the t3open that meet set at
        // entry 2.
        flags[flagIndex(c.flag)] = 1;
        EXPECT_EQ(openingFlags(), flags) << "only the opener's own flag";
        EXPECT_EQ(mm().Kouryaku_Check_In, c.resetsHint ? 0 : 2);
        EXPECT_EQ(heard(), c.sounds);
        EXPECT_EQ(mm().NoBack_In, 0);
        // The opened view is named at once and shown 0.18 s later, in the eleventh frame.
        EXPECT_EQ(mm().wallNo, c.view);
        world->frames(10);
        // The name has changed but the picture has not, so for ten frames wallNo and the board
        // disagree. Code that reads wallNo in that time already gets the new view.
        EXPECT_EQ(board(), before);
        world->frame();
        EXPECT_EQ(board(), boardFor(c.view, {1, 1, 1}));
        // Asked a second time, this covers the eleven frames since the tap: showing the view makes
        // no sound of its own.
        EXPECT_EQ(heard(), Sounds{});
    }
}

// A refused tap rattles the lock and changes nothing but a wrong count of presses, which it clears
// so that the next try starts from its first press. A lock that is open already stays silent.
TEST_P(EachOpener, RefusesWhenAnythingIsMissing) {
    const OpenerCase& c = GetParam();
    // One way to spoil a lock that would otherwise open. breakIt runs later, after restart and
    // meet, so it must look its target up when it is called and not hold a reference to a world
    // that is gone by then.
    struct Break {
        std::string what;
        std::function<void()> breakIt;
        bool rattles = true;
        bool clearsCount = false;
    };
    std::vector<Break> breaks = {
        {"already open", [&] { flag(c.flag) = 1; }, false},
        {"music off and locked",
         [&] {
             flag("BGMOFF_In") = 1;
             mm().lock_In = 1;
         }},
    };
    if (c.signal != kAnySignal) {
        // With no presses counted there is nothing to clear, so this case rattles but expects
        // buttonNo to stay as it is.
        breaks.push_back({"buttonNo 0", [&] { buttonNo() = 0; }});
        // One above the right value, such as 6 for lock 3, which waits for 5. This is the case in
        // which the refusal also sets buttonNo back to 0.
        breaks.push_back({"buttonNo of another lock", [&] { buttonNo() = c.signal + 1; }, true, true});
    }
    if (c.need.field && c.need.entries.empty()) {
        // The 2 shows that the flag is compared with 1 and not just tested for being set. The
        // value is captured by copy because the loop variable is gone when the case runs.
        for (std::int32_t v : {0, 2})
            breaks.push_back({std::string(c.need.field) + " " + std::to_string(v),
                              [&, v] { field<std::int32_t>(ownerOf(c.need.owner), c.need.field) = v; }});
    }
    if (c.need.field && !c.need.entries.empty()) {
        // The return type is spelled out because a lambda would otherwise return a copy, and the
        // cases below would change that copy instead of the game's list.
        const auto list = [&]() -> std::vector<std::int32_t>& {
            return field<std::vector<std::int32_t>>(ownerOf(c.need.owner), c.need.field);
        };
        // Spoils one entry at a time, so an opener that skipped one of its comparisons would open
        // here and fail. The lambdas copy the helper and the index, since both go out of scope
        // before the cases run.
        for (std::size_t i = 0; i < c.need.entries.size(); ++i)
            if (c.need.entries[i] != kAny)
                breaks.push_back(
                    {std::string(c.need.field) + " entry " + std::to_string(i), [=] { ++list()[i]; }});
        // Lock 24 needs three entries and gets two. The opener must refuse by the length of the
        // list and not read past its end.
        breaks.push_back(
            {std::string(c.need.field) + " too short", [=] { list().resize(c.need.entries.size() - 1); }});
    }
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.what);
        restart();
        meet(c);
        mm().Kouryaku_Check_In = 2;
        b.breakIt();
        // Taken after the break, so it holds the spoiled state that the tap must leave alone.
        Snapshot expected = snapshot();
        // In the other cases buttonNo is expected to survive: a lock refused for the music or for
        // a missing item keeps its right signal, and the next tap can still open it.
        if (b.clearsCount) expected.buttonNo = 0;
        const std::size_t calls = world->runtime->pendingCalls();
        tap(c.handler);
        // Compared right after the tap, before time passes, so a call that was scheduled and would
        // later do nothing visible is caught too.
        EXPECT_EQ(world->runtime->pendingCalls(), calls) << "nothing scheduled";
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(heard(), b.rattles ? Sounds{kRattle} : Sounds{});
        // Long enough for any sequence's first steps.
        world->until(world->now() + 2.0);
        // The slowest sequence makes its first move after 1.4 s and lock 8 changes the view after
        // 1 s, so both would have shown by now.
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(heard(), Sounds{});
    }
}

// The handler's name becomes the end of the test's name, so handlers must be unique in the table
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Locks, EachOpener, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<OpenerCase>& info) { return info.param.handler; });

// Only the editor's lock together with the music switched off shuts the locks.
TEST_F(OpeningsTest, MusicOffRefusesOnlyWhileTheLockSettingIsOn) {
    struct Case {
        std::int32_t musicOff, lock;
        bool opens;
    };
    // The last row shows that any value other than 0 counts as set, in both fields. Either one
    // alone does not shut the lock.
    for (const Case& k : {Case{1, 1, false}, Case{1, 0, true}, Case{0, 1, true}, Case{2, 7, false}}) {
        SCOPED_TRACE(std::to_string(k.musicOff) + "/" + std::to_string(k.lock));
        restart();
        flag("BGMOFF_In") = k.musicOff;
        mm().lock_In = k.lock;
        meet(opener("AButton_Pass_Open2"));
        tap("AButton_Pass_Open2");
        EXPECT_EQ(mm().t2open, k.opens ? 1 : 0);
        // Lock 2 waits for 1. A refusal for the music leaves that 1 in place, and an opening uses
        // it up.
        EXPECT_EQ(buttonNo(), k.opens ? 0 : 1);
    }
}

TEST_F(OpeningsTest, LockEightChangesTheViewAfterASecondAndOpensASecondLater) {
    meet(opener("AButton_Pass_Open8"));
    const Vec3 before = board();
    // Between the frames and before the tap, so that the delays below count from the tap itself.
    mark();
    tap("AButton_Pass_Open8");
    EXPECT_EQ(heard(), Sounds{kUnlock});
    EXPECT_EQ(mm().NoBack_In, 1);
    // The signal is spent: a second tap starts nothing.
    const std::size_t calls = world->runtime->pendingCalls();
    tap("AButton_Pass_Open8");
    EXPECT_EQ(world->runtime->pendingCalls(), calls);
    // NoBack_In is set at the tap, but the cover object follows in the next frame.
    at(kF);
    EXPECT_TRUE(world->shown("No_Back"));

    at(1 - kF);
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
    EXPECT_EQ(board(), before);
    at(1);
    // Unlike the immediate openings, the name and the board change together here, with no wait in
    // between.
    EXPECT_EQ(mm().wallNo, "KADO1");
    EXPECT_EQ(board(), boardFor("KADO1"));
    at(2 - kF);
    EXPECT_EQ(mm().t8open, 0);
    EXPECT_EQ(mm().NoBack_In, 1);
    at(2);
    EXPECT_EQ(mm().t8open, 1);
    EXPECT_EQ(mm().NoBack_In, 0);
    // The flag is set at 2 s, but the objects that depend on it are switched by the frame loop, so
    // they come one frame later. The cover goes in that same frame.
    EXPECT_FALSE(world->shown("T8OpenA"));
    at(2 + kF);
    EXPECT_TRUE(world->shown("T8OpenA"));
    EXPECT_TRUE(world->shown("T8OpenB"));
    EXPECT_FALSE(world->shown("No_Back"));
    EXPECT_EQ(heard(), Sounds{});
}

// firstDelay shifts the whole sequence, so one timetable serves all six locks. star is the index
// in star_In, counted from 0, and revealObject is what appears once the lock's flag is set.
struct RevealCase {
    const char* handler;
    double firstDelay;
    std::size_t star;
    const char* revealObject;
};

void PrintTo(const RevealCase& c, std::ostream* os) {
    *os << c.handler;
}

const RevealCase kReveals[] = {
    {"AButton_Pass_Open11", 0.2, 0, "T11Open"}, {"AButton_Pass_Open12", 0.2, 1, "T12Open"},
    {"AButton_Pass_Open19", 0.2, 2, "T19Open"}, {"AButton_Pass_Open20", 0.2, 3, "T20Open"},
    {"AButton_Pass_Open21", 0.4, 4, "T21Open"}, {"AButton_Pass_Open23", 1.4, 5, "T23Open"},
};

// Uses the table above for the timing and looks the lock's conditions up in kOpeners by handler,
// so a handler has to be in both.
class EachReveal : public OpeningsTest, public ::testing::WithParamInterface<RevealCase> {};

// Unlock at d, flag at d + 1, star and item fade at d + 2, star sound at d + 5, end at d + 5.5.
TEST_P(EachReveal, RunsToTheFrame) {
    const RevealCase& r = GetParam();
    const OpenerCase& c = opener(r.handler);
    const double d = r.firstDelay;
    // These references stay good for the whole test because it never calls restart.
    auto& openFlag = flag(c.flag);
    auto& stars = mm().star_In;
    const Vec3 puzzleBoardAt{0, kPuzzleBoardY, 0};
    meet(c);
    mark();
    tap(r.handler);
    EXPECT_EQ(mm().NoBack_In, 1);

    at(d - kF);
    EXPECT_THAT(playedAt(kUnlock), TimesAre(std::vector<double>{}));
    EXPECT_TRUE(world->shown("MondaiKabe"));
    // Sound, wall and boards all start at the same moment: the wall in front is gone at once,
    // while the boards are still where the scene put them and only begin to slide.
    at(d);
    EXPECT_THAT(playedAt(kUnlock), TimesAre(std::vector<double>{d}));
    EXPECT_FALSE(world->shown("MondaiKabe"));
    EXPECT_EQ(world->object("Mondai1").position, puzzleBoardAt);
    at(d + 0.5);
    EXPECT_EQ(world->object("Mondai6").position, (Vec3{0, 512, 0})) << "the boards slid back";

    // For lock 21, with a first delay of 0.4 s, the flag is due at 1.4 s, the star at 2.4 s and
    // the end at 5.9 s.
    at(d + 1 - kF);
    EXPECT_EQ(openFlag, 0);
    at(d + 1);
    EXPECT_EQ(openFlag, 1);
    EXPECT_FALSE(world->shown(r.revealObject));
    // The object is switched by the frame loop from the flag, hence the extra frame.
    at(d + 1 + kF);
    EXPECT_TRUE(world->shown(r.revealObject));

    at(d + 2 - kF);
    EXPECT_EQ(stars[r.star], 0);
    // Still 0.3 one frame before the item fade, which changes it to 1 in the same step that gives
    // the star.
    EXPECT_FLOAT_EQ(fadeSpeed(), 0.3f);
    at(d + 2);
    // Compared as a whole list, so a star given to another lock's place fails as well.
    std::vector<std::int32_t> oneStar(6, 0);
    oneStar[r.star] = 1;
    EXPECT_EQ(stars, oneStar);
    EXPECT_FLOAT_EQ(fadeSpeed(), 1);
    // Half way through a fade of 1.5 s up to 0.7. The ease slows towards its end, so half the time
    // covers three quarters of the way: 0.75 * 0.7 = 0.525.
    at(d + 2.75);
    EXPECT_NEAR(world->alpha("ItemFade"), 0.525f, 1e-4) << "default ease, captured at its start";
    at(d + 3.5);
    EXPECT_NEAR(world->alpha("ItemFade"), 0.7f, 1e-4);

    at(d + 5 - kF);
    EXPECT_THAT(playedAt(kHosi), TimesAre(std::vector<double>{}));
    at(d + 5);
    EXPECT_THAT(playedAt(kHosi), TimesAre(std::vector<double>{d + 5}));

    at(d + 5.5 - kF);
    EXPECT_EQ(mm().NoBack_In, 1);
    at(d + 5.5);
    EXPECT_EQ(mm().NoBack_In, 0);
    EXPECT_EQ(mm().NoBack2_In, 0) << "one star of six does not start the ending";
    // Half way back, with the same ease: three quarters of 0.7 are gone and 0.175 is left. The
    // cover has been off since d + 5.5, so the player can already act while this fade runs out.
    at(d + 6.25);
    EXPECT_NEAR(world->alpha("ItemFade"), 0.175f, 1e-4);
    at(d + 7);
    EXPECT_NEAR(world->alpha("ItemFade"), 0, 1e-4);
    // Asked once more at the end, so a second unlock sound anywhere in the sequence would be
    // found.
    EXPECT_THAT(playedAt(kUnlock), TimesAre(std::vector<double>{d}));
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
}

INSTANTIATE_TEST_SUITE_P(Locks, EachReveal, ::testing::ValuesIn(kReveals),
                         [](const ::testing::TestParamInfo<RevealCase>& info) { return info.param.handler; });

TEST_F(OpeningsTest, TheSixthStarHandsOverToTheEndingAsTheItemFadeReturns) {
    // Fills places 0 to 4 and leaves place 5, which lock 23 gives, so this reveal is the one that
    // completes the set.
    for (std::size_t i = 0; i < 5; ++i) mm().star_In[i] = 1;
    showView("MONDAI");
    meet(opener("AButton_Pass_Open23"));
    mark();
    tap("AButton_Pass_Open23");
    // Lock 23's first delay of 1.4 s plus the 5.5 s that each reveal takes from there, which makes
    // 6.9 s.
    const double end = 1.4 + 5.5;
    at(end - kF);
    EXPECT_EQ(mm().NoBack2_In, 0);
    at(end);
    EXPECT_EQ(mm().star_In, std::vector<std::int32_t>(6, 1));
    // With fewer stars this is the moment the cover is let go. Here it stays on, so the player
    // cannot act between the reveal and the ending.
    EXPECT_EQ(mm().NoBack_In, 1);
    EXPECT_EQ(mm().NoBack2_In, 1) << "the ending's white fade has started";
    at(end + 1 - kF);
    EXPECT_EQ(mm().wallNo, "MONDAI");
    // The view changes one second into the ending, at 7.9 s, and the cover is still on after it.
    at(end + 1);
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(mm().NoBack_In, 1);
}

// Two reveals at once each set only their own flag and star; the first to end lets No_Back go.
TEST_F(OpeningsTest, OverlappingRevealsKeepToTheirOwnFlagsAndStars) {
    meet(opener("AButton_Pass_Open21"));
    mark();
    tap("AButton_Pass_Open21");
    // Met only now, because the first tap has cleared buttonNo, and lock 11 waits for 1 where lock
    // 21 waited for 6. Both taps land at the same time, so the two delays alone set them 0.2 s
    // apart.
    meet(opener("AButton_Pass_Open11"));
    tap("AButton_Pass_Open11");
    at(1.2);
    EXPECT_EQ(mm().t11open, 1);
    EXPECT_EQ(mm().t21open, 0);
    at(1.4);
    EXPECT_EQ(mm().t21open, 1);
    at(2.2);
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0}));
    at(2.4);
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>{1, 0, 0, 0, 1, 0}));
    // Lock 11 ends at 0.2 + 5.5 = 5.7 s. Lock 21 runs until 5.9 s, but the cover is a single flag
    // and not a count.
    at(5.7);
    EXPECT_EQ(mm().NoBack_In, 0);
    at(6);
    EXPECT_THAT(playedAt(kUnlock), TimesAre(std::vector<double>{0.2, 0.4}));
    EXPECT_THAT(playedAt(kHosi), TimesAre(std::vector<double>{5.2, 5.4}));
}

// The door depends on the selected slot as well as on the item held, so these helpers select the
// way the inventory does, by setting the slot and redrawing the frame.
class LastDoor : public OpeningsTest {
  protected:
    // The selection frame where Flame_Display puts it for a slot.
    Vec3 frameAt(std::int32_t slot) {
        // The slot stays selected afterwards. Reading the place from the game's own drawing spares
        // the tests a copy of the slot positions.
        items().item_Flame_Set = slot;
        items().Flame_Display();
        return world->object("ItemFrame").position;
    }
    void select(std::int32_t slot) { frameAt(slot); }
    Vec3 titleClear() { return world->object("TitleClear").position; }
};

TEST_F(LastDoor, StaysShutWithoutItemSixteenSelected) {
    struct Case {
        std::int32_t held, slot;
    };
    // Slot 6 is the one that goes with item 16. The rows are: not held, held with another slot,
    // held with nothing selected, and held with a 2, which shows that the value must be exactly 1.
    for (const Case& k : {Case{0, 6}, Case{1, 5}, Case{1, 0}, Case{2, 6}}) {
        SCOPED_TRACE(std::to_string(k.held) + "/" + std::to_string(k.slot));
        restart();
        items().haveItem16 = k.held;
        select(k.slot);
        const std::size_t calls = world->runtime->pendingCalls();
        tap("AAAAApushButton_Door");
        EXPECT_EQ(mm().door, 0);
        // A refusal keeps the selection and, unlike the other locks, makes no sound.
        EXPECT_EQ(items().item_Flame_Set, k.slot);
        EXPECT_EQ(world->runtime->pendingCalls(), calls);
        EXPECT_EQ(heard(), Sounds{});
    }
}

TEST_F(LastDoor, FirstTapUnlocksAndEveryLaterTapLeadsToTheClearScreen) {
    // Read before slot 6 is selected, since frameAt changes the selection. It is what the frame
    // must return to after the door has opened.
    const Vec3 noSelection = frameAt(0);
    items().haveItem16 = 1;
    select(6);
    const std::size_t calls = world->runtime->pendingCalls();
    tap("AAAAApushButton_Door");
    EXPECT_EQ(mm().door, 1);
    EXPECT_EQ(heard(), Sounds{kLast});
    // Unlocking takes the selection away, so the player has to tap a second time, with nothing
    // selected, to go on.
    EXPECT_EQ(items().item_Flame_Set, 0);
    EXPECT_EQ(world->object("ItemFrame").position, noSelection) << "the bar redrawn at the tap";
    EXPECT_EQ(world->runtime->pendingCalls(), calls) << "the unlocking tap does nothing else";
    // Longer than the 4.5 s the clear screen takes, so a screen started by the unlocking tap would
    // have arrived by now.
    world->until(world->now() + 5);
    EXPECT_FALSE(world->shown("ClearFadeout"));
    EXPECT_EQ(titleClear(), kTitleClearHidden);

    // Item 16 selected once more changes nothing now: the door is open.
    select(6);
    mark();
    const std::size_t callsBefore = world->runtime->pendingCalls();
    tap("AAAAApushButton_Door");
    EXPECT_TRUE(world->shown("ClearFadeout"));
    // The unlocking sound belongs to the first tap only and is not played again, even with item 16
    // selected.
    EXPECT_EQ(heard(), Sounds{});
    at(1);
    tap("AAAAApushButton_Door");  // taps again while the screen fades: another clear screen is on its way
    // Each of the two taps has added one call. The door does not check whether a clear screen is
    // already on its way, and the second tap does not cancel the first.
    EXPECT_EQ(world->runtime->pendingCalls(), callsBefore + 2);
    at(4.5 - kF);
    EXPECT_EQ(titleClear(), kTitleClearHidden);
    EXPECT_FALSE(world->shown("ClearFadein"));
    // Counted from the first of the two taps, so the tap one second later has not put the screen
    // off.
    at(4.5);
    EXPECT_EQ(titleClear(), (Vec3{500, 0, 0}));
    EXPECT_TRUE(world->shown("ClearFadein"));
    EXPECT_EQ(mm().door, 1);
}

}  // namespace
}  // namespace gametest
