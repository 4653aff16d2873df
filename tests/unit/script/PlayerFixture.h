/*
 * Lets a test drive a running game with single lines of script and then look at the state they
 * left. SetUp writes both scene texts to the temporary folder, open() starts a player on that
 * folder with ScriptProbe and Rooms registered, and line() parses a text, executes it and advances
 * one frame. Buttons reach the behaviours by operation name, so the strings in describe(), the
 * scene JSON and RoomsNavigation have to agree. open() has to come before lines that act on the
 * game and before behaviour(), because it creates the player they use.
 */
#pragma once
// A small world for the scripted player's tests: probe behaviours with a field of every kind, fixture
// scenes written to a temporary content folder, and a player that runs script text line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DemoClasses.h"
#include "app/script/Player.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"

namespace scripttest {

using namespace platform;

// Every field kind a class can declare, and operations that play, log and save.
class ScriptProbe : public Behaviour {
  public:
    static ClassInfo describe() {
        // Bump is registered under two names. No button of kProbeScene calls the second one,
        // "Unbound", so a test has an operation that exists but has no button.
        return ClassDef<ScriptProbe>("ScriptProbe")
            .field("count", &ScriptProbe::count)
            .field("speed", &ScriptProbe::speed)
            .field("flag", &ScriptProbe::flag)
            .field("word", &ScriptProbe::word)
            .field("numbers", &ScriptProbe::numbers, 3)
            .field("words", &ScriptProbe::words)
            .field("target", &ScriptProbe::target)
            .field("targets", &ScriptProbe::targets)
            .image("picture", &ScriptProbe::picture)
            .sprites("frames", &ScriptProbe::frames)
            .clip("ringClip", &ScriptProbe::ringClip)
            .clip("knockClip", &ScriptProbe::knockClip)
            .clipAlias("RING", "ringClip")
            .op("Bump", &ScriptProbe::Bump)
            .op("Bell", &ScriptProbe::Bell)
            .op("Say", &ScriptProbe::Say)
            .op("Save", &ScriptProbe::Save)
            .op("Leave", &ScriptProbe::Leave)
            .op("Advertise", &ScriptProbe::Advertise)
            .op("Unbound", &ScriptProbe::Bump)
            .build();
    }
    void Bump() { ++count; }
    void Bell() {
        audio().playOneShot(object(), ringClip, 1);
        audio().playOneShot(object(), knockClip, 1);
    }
    void Say(int n) { log().write("probe says " + std::to_string(n)); }
    void Save(int n) { store().set("probe.saved", n); }
    void Leave() {  // a last sound, then the scene goes at the end of this frame
        audio().playOneShot(object(), ringClip, 1);
        runtime().requestScene("DemoScene");
    }

    // An interstitial, shown as soon as it has loaded; every notification goes to the log.
    void Advertise() {
        const int ad = ads().create(AdKind::Interstitial, "house-interstitial-1");
        // Set before load() so that the first notification already finds a listener. The lambda
        // keeps a pointer to this probe, which therefore has to outlive the ad's notifications.
        ads().setListener(ad, [this, ad](const AdEvent& e) {
            // Indexed by the numeric value of the event type, so the order has to follow the enum,
            // and a type beyond these six needs a name here first.
            static const char* const names[] = {"loaded",         "failed to load", "opening",
                                                "failed to show", "closed",         "reward"};
            log().write(std::string("ad ") + names[static_cast<int>(e.type)]);
            // Runs after the log line, so "ad loaded" is written before anything that show()
            // reports.
            if (e.type == AdEventType::Loaded) ads().show(ad);
        });
        ads().load(ad);
    }

    std::int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string word;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> words;
    SceneObject* target = nullptr;
    std::vector<SceneObject*> targets;
    SceneObject* picture = nullptr;
    std::vector<std::string> frames;
    std::string ringClip, knockClip;
};

// Three views A, B and C, one shown at a time; a move between them takes ten frames to settle.
class Rooms : public Behaviour {
  public:
    static ClassInfo describe() {
        return ClassDef<Rooms>("Rooms")
            .field("view", &Rooms::view)
            .field("views", &Rooms::views, 3)
            .op("GoA", &Rooms::GoA)
            .op("GoB", &Rooms::GoB)
            .op("GoC", &Rooms::GoC)
            .op("Ring", &Rooms::Ring)
            .build();
    }
    void onUpdate() override {
        // show() sets 10 and each update takes one off, so the tenth update reaches 0. Stopping
        // there matters: settled() tests for exactly 0 and would stay false on a negative count.
        if (moving > 0) --moving;
    }
    void GoA() { show("A", 0); }
    void GoB() { show("B", 1); }
    void GoC() { show("C", 2); }
    void Ring() { ++rung; }

    std::string view = "A";
    // The order has to be A, B, C, because GoA, GoB and GoC pass the positions 0, 1 and 2.
    std::vector<SceneObject*> views;
    int moving = 0;
    int rung = 0;

  private:
    void show(const char* name, std::size_t index) {
        // The name changes at once, while the move still counts down: right after GoB the view is
        // already "B", but settled() is false for ten updates. Showing the current view again also
        // restarts the count.
        view = name;
        for (std::size_t i = 0; i < views.size(); ++i) views[i]->setActive(i == index);
        moving = 10;
    }
};

// The game side of navigation, as a game would write it over its own tables.
class RoomsNavigation : public app::script::NavigationProvider {
  public:
    std::string currentView(const Runtime& rt) const override {
        const Rooms* r = rooms(rt);
        return r ? r->view : "";
    }
    std::vector<app::script::NavigationLink> links(const Runtime&, std::string_view view) const override {
        // A leads to C directly or by way of B. The direct button, AtoC, starts inactive in
        // kRoomScene, so a route through it is not open at first. B has no link to A; the way back
        // is B, C, A.
        if (view == "A") return {{"Rooms.GoC", "C"}, {"Rooms.GoB", "B"}};  // the direct way first
        if (view == "B") return {{"Rooms.GoC", "C"}};
        if (view == "C") return {{"Rooms.GoA", "A"}};
        return {};
    }
    std::string viewOf(const Runtime&, const SceneObject& object) const override {
        // Climbs from the object itself to its parents, and the nearest name starting with "View"
        // wins. RingButton does not match, its parent ViewC does, and cutting four characters
        // leaves "C". An object under no view gives "".
        for (const SceneObject* o = &object; o; o = o->parent())
            if (o->name.rfind("View", 0) == 0) return o->name.substr(4);
        return "";
    }
    bool settled(const Runtime& rt) const override {
        const Rooms* r = rooms(rt);
        // Without a Rooms behaviour nothing can be moving, so other scenes count as settled.
        return !r || r->moving == 0;
    }

  private:
    static const Rooms* rooms(const Runtime& rt) {
        // Null in any other scene, and callers have to allow for that.
        return rt.sceneName() == "RoomScene" ? rt.findBehaviour<Rooms>() : nullptr;
    }
};

// Each way a button can be out of reach has its own object: Hidden is inactive, OnShelf is active
// under an inactive parent, Dead is not interactable, and Under shares its position with the
// larger, touch-blocking Lid (140 by 100 over 100 by 60). SayTwo and SayThree call the same
// operation and differ only in the argument.
inline const char* const kProbeScene = R"({"scene": "ProbeScene", "objects": [
  {"name": "Back", "size": [400, 760], "image": {"color": "#ffffffff"}},
  {"name": "BellButton", "position": [0, 250], "size": [100, 60], "image": {"color": "#ff0000ff"},
   "button": {"onClick": ["ScriptProbe.Bell"]}},
  {"name": "Hidden", "active": false, "position": [0, 150], "size": [100, 60],
   "button": {"onClick": [{"call": "ScriptProbe.Say", "arg": 1}]}},
  {"name": "SayTwo", "position": [150, 150], "size": [60, 60], "button": {"onClick": [{"call": "ScriptProbe.Say", "arg": 2}]}},
  {"name": "SayThree", "position": [-150, 150], "size": [60, 60], "button": {"onClick": [{"call": "ScriptProbe.Say", "arg": 3}]}},
  {"name": "Shelf", "active": false, "children": [
    {"name": "OnShelf", "position": [-150, 0], "size": [60, 60], "button": {"onClick": ["ScriptProbe.Bump"]}}]},
  {"name": "Under", "position": [0, -100], "size": [100, 60], "button": {"onClick": ["ScriptProbe.Bump"]}},
  {"name": "Lid", "position": [0, -100], "size": [140, 100], "image": {"color": "#00000080", "blocksTouches": true}},
  {"name": "Dead", "position": [150, -300], "size": [60, 60], "button": {"interactable": false, "onClick": ["ScriptProbe.Bump"]}},
  {"name": "Exit", "position": [150, 250], "size": [60, 60], "button": {"onClick": ["ScriptProbe.Leave"]}},
  {"name": "AdButton", "position": [-150, 250], "size": [60, 60], "button": {"onClick": ["ScriptProbe.Advertise"]}},
  {"name": "SaveButton", "position": [-150, -300], "size": [60, 60], "button": {"onClick": [{"call": "ScriptProbe.Save", "arg": 5}]}},
  {"name": "Picture", "position": [99.4, -170], "size": [10, 10], "image": {"sprite": "items/key"}},
  {"name": "Probe", "behaviours": [{"class": "ScriptProbe", "fields": {
     "speed": 0.1, "flag": true, "word": "ことば", "numbers": [10, 20, 30], "words": ["ふた", "two"],
     "target": "BellButton", "targets": ["Under", "Picture"], "picture": "Picture",
     "frames": ["items/lock", "items/key"], "ringClip": "se/ring", "knockClip": "se/knock"}}]}
]})";

// ViewA alone starts active, which has to match the initial "A" in Rooms::view, as nothing calls
// show() at the start.
inline const char* const kRoomScene = R"({"scene": "RoomScene", "objects": [
  {"name": "ViewA", "children": [
    {"name": "AtoC", "active": false, "position": [100, 0], "size": [80, 80], "button": {"onClick": ["Rooms.GoC"]}},
    {"name": "AtoB", "position": [-100, 0], "size": [80, 80], "button": {"onClick": ["Rooms.GoB"]}}]},
  {"name": "ViewB", "active": false, "children": [
    {"name": "BtoC", "position": [0, -200], "size": [80, 80], "button": {"onClick": ["Rooms.GoC"]}}]},
  {"name": "ViewC", "active": false, "children": [
    {"name": "CtoA", "position": [0, -300], "size": [80, 80], "button": {"onClick": ["Rooms.GoA"]}},
    {"name": "RingButton", "position": [0, 100], "size": [80, 80], "button": {"onClick": ["Rooms.Ring"]}}]},
  {"name": "Rooms", "behaviours": [{"class": "Rooms", "fields": {"views": ["ViewA", "ViewB", "ViewC"]}}]}
]})";

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "script_test.XXXXXX").string();
        // mkdtemp overwrites the six X in place, hence the writable buffer. On failure path stays
        // empty, which SetUp and the destructor both check.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path) / relative;
        // An ofstream does not create missing folders, so "scenes" has to exist before the file is
        // opened.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file when
        // write() returns.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string path;
};

// A player over the fixture scenes; the first scene is the engine's demo (no title scene here).
class ScriptPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(content.path.empty());
        content.write("scenes/ProbeScene.json", kProbeScene);
        content.write("scenes/RoomScene.json", kRoomScene);
    }

    app::script::PlayerOptions options(std::string storePath = "") const {
        app::script::PlayerOptions o;
        o.paths.contentDir = content.path;
        o.paths.assetDir = content.path + "/assets";
        o.storePath = std::move(storePath);
        // Without these registrations the class names in the fixture scenes would refer to nothing
        // the player was given here.
        o.extraClasses = [](ClassRegistry& r) {
            r.add<ScriptProbe>();
            r.add<Rooms>();
        };
        return o;
    }

    void open(std::string storePath = "") {
        // On a second open() the new player is constructed while the old one still exists; the
        // assignment then destroys the old one before start() runs.
        player = std::make_unique<app::script::Player>(options(std::move(storePath)));
        const auto why = player->start();
        // Leaves only this helper: after a failed start the calling test goes on unless it checks
        // for a fatal failure.
        ASSERT_FALSE(why) << *why;
    }

    // Runs one line on the running game; the failure message, or "" when it held.
    std::string line(const std::string& text) {
        const app::script::LineResult r = app::script::parseLine(text);
        if (!r.ok()) return "malformed: " + r.error;
        // A line without an action holds, and no frame passes for it.
        if (!r.action) return "";
        const auto why = player->execute(*r.action);
        // Checked before frame(), since a stopped game is not advanced. "stopped" also takes the
        // place of any failure message from execute().
        if (!player->running()) return "stopped";
        player->frame();  // a frame between two commands, as in a script
        return why ? *why : "";
    }
    // Runs lines that must all hold.
    void lines(const std::vector<std::string>& texts) {
        // Ends at the first line that fails, so later lines do not run on a state they were not
        // written for.
        for (const std::string& t : texts) ASSERT_EQ(line(t), "") << t;
    }

    template <class T>
    T& behaviour() {
        T* b = player->runtime().findBehaviour<T>();
        // A reference cannot be null, so a missing behaviour throws, which GoogleTest reports as a
        // failure of the test.
        if (!b) throw std::runtime_error("no such behaviour in " + player->runtime().sceneName());
        return *b;
    }

    // Declared before the player and so destroyed after it: the content folder is still there
    // while the player shuts down.
    TempFolder content;
    std::unique_ptr<app::script::Player> player;
};

}  // namespace scripttest
