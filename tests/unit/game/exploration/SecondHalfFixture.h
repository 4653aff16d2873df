#pragma once
// The walls scene with what the second-half start, the ending, the music and the developer tools
// reach besides: the ending's stars, the clear screens, the music-off mark, the debug view's dials
// and the stage's item frame. Times in the tests are seconds from mark().
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"

namespace gametest {

using game::MoveManager;
using nlohmann::json;

constexpr double kF = GameWorld::kFrame;
constexpr float kItemFrameY = 300;

inline json& behaviourFields(json& scene, const std::string& objectName) {
    for (json& o : scene["objects"])
        if (o["name"] == objectName) return o["behaviours"][0]["fields"];
    throw std::runtime_error("no object " + objectName);
}

inline json secondHalfScene() {
    json scene = wallsScene();
    json stars = json::array(), dials = json::array(), dialPictures = json::array();
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "LastStar" + std::to_string(i);
        addObject(scene, {{"name", name}, {"position", {-150 + 50 * i, -100}}});
        stars.push_back(name);
    }
    for (int i = 0; i < 10; ++i) dialPictures.push_back("dial/" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "Dial" + std::to_string(i);
        addObject(scene, {{"name", name}, {"size", {60, 60}}, {"image", {{"sprite", "dial/0"}}}});
        dials.push_back(name);
    }
    for (const char* name : {"ClearFadeout", "ClearFadein", "Congratulation", "OpenUrl", "BGMOFF"})
        addObject(scene, {{"name", name}, {"active", false}});
    addObject(scene, {{"name", "TitleClear"}, {"position", {0, -2000}}});
    addObject(scene, {{"name", "HintOrAnser"}});
    addObject(scene, {{"name", "ItemFrame"}, {"position", {0, kItemFrameY}}});

    json& mm = behaviourFields(scene, "MoveManager");
    mm["LastStar"] = stars;
    mm["ShortPass_Go"] = dials;
    mm["ShortPass_Sp"] = dialPictures;
    mm["Clear_fadeout"] = "ClearFadeout";
    mm["Clear_fadein"] = "ClearFadein";
    mm["Title_Clear"] = "TitleClear";
    mm["Congratulation"] = "Congratulation";
    mm["OPENURL_Gamen"] = "OpenUrl";
    mm["BGMOFF_Go"] = "BGMOFF";
    mm["Hint_or_Anser_Go"] = "HintOrAnser";
    for (json& o : scene["objects"])
        if (o["name"] == "Stage") o["behaviours"][0]["fields"] = {{"ItemFlame_Go", "ItemFrame"}};
    json& sound = behaviourFields(scene, "Sound");
    sound["Kaze_Oto"] = "se/kaze";
    sound["Hosi_Oto"] = "se/hosi";
    return scene;
}

class SecondHalfTest : public ::testing::Test {
  protected:
    // Loads the scene from what the store holds and runs its first frame.
    void start() {
        world.load(secondHalfScene());
        world.frame();
    }
    MoveManager& mm() { return world.behaviour<MoveManager>(); }
    game::ItemManager& items() { return world.behaviour<game::ItemManager>(); }
    std::int32_t& intField(std::string_view name) { return field<std::int32_t>(mm(), name); }
    float& fadeSpeed() { return field<float>(mm(), "FadeSpeed"); }
    float volume(const std::string& track) { return world.object(track).audio->volume; }
    bool playing(const std::string& track) { return world.object(track).audio->playing; }
    void showView(const char* view) {
        mm().wallNo = view;
        mm().Display();
    }

    // Times are measured from the frame that mark() is called in.
    void mark() { t0 = world.now(); }
    void at(double t) { world.until(t0 + t); }

    // The one-shot clips played since the last call.
    std::vector<std::string> sounds() { return world.audio.oneShotsSince(soundCursor); }
    // Starts and stops of a music track, as "play"/"stop", from the recording backend.
    std::vector<std::string> trackEvents(const std::string& track) {
        std::vector<std::string> out;
        for (const AudioEvent& e : world.audio.events())
            if (e.source.ends_with(track) && e.kind != AudioEvent::Kind::OneShot)
                out.push_back(e.kind == AudioEvent::Kind::Play ? "play" : "stop");
        return out;
    }

    GameWorld world;
    double t0 = 0;
    std::size_t soundCursor = 0;
};

}  // namespace gametest
