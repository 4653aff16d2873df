#pragma once
// The second-half stage on its own: one Fifth with every reference filled, a SOUND for the correct
// marks, the pick-up, the marks and a speech bubble, run in fixed 1/60 s frames. Times in the tests
// are seconds from mark(), the frame in which the event under test happens.
#include <cmath>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/second_half/Fifth.h"

namespace stagetest {

using namespace gametest;
using nlohmann::json;

constexpr double kF = GameWorld::kFrame;

// Where the scene puts things that move, so the tests can measure from there.
constexpr float kKiteX = 30, kKiteY = 40, kKiteScale = 0.8f;
constexpr float kKite2X = -50, kKite2Y = 10;
constexpr float kCloudX = 100;
constexpr float kItemFrameY = 300;
constexpr float kPickUpX = 120, kPickUpY = -80;
constexpr float kSkyNearY = 100;
constexpr float kBubbleScale = 0.7f;

inline json at(float x, float y) {
    return json::array({x, y});
}

inline json plain(const std::string& name, json position = at(0, 0)) {
    return {{"name", name}, {"position", std::move(position)}};
}

// An inactive full-width cover that takes touches.
inline json cover(const std::string& name, float y, float h) {
    return {{"name", name},
            {"active", false},
            {"position", at(0, y)},
            {"size", {400, h}},
            {"image", {{"color", "#00000040"}, {"blocksTouches", true}}}};
}

inline json stageScene() {
    json objects = json::array();
    auto add = [&](json o) { objects.push_back(std::move(o)); };
    auto names = [](const std::string& prefix, int n) {
        json list = json::array();
        for (int i = 1; i <= n; ++i) list.push_back(prefix + std::to_string(i));
        return list;
    };

    add({{"name", "Sound"},
         {"audio", json::object()},
         {"behaviours", {{{"class", "SOUND"}, {"fields", {{"Pon_Oto", "se/pon"}}}}}}});
    add(plain("ItemFrame", at(0, kItemFrameY)));
    for (int i = 1; i <= 6; ++i) add(plain("Board" + std::to_string(i), at(0, 512)));
    add(plain("SkyNear", at(0, kSkyNearY)));
    add(plain("SkyFar", at(0, -5400)));
    add({{"name", "Kite1"}, {"position", at(kKiteX, kKiteY)}, {"scale", {kKiteScale, kKiteScale, 1}}});
    add({{"name", "Kite2"}, {"position", at(kKite2X, kKite2Y)}, {"rotation", 5}});
    add(plain("Cloud", at(kCloudX, 200)));
    add(plain("Circle"));
    add(plain("CircleMini", at(57, 17)));
    add({{"name", "Word"}, {"size", {80, 80}}, {"text", {{"text", ""}}}});
    add({{"name", "WordMini"}, {"size", {20, 20}}, {"text", {{"text", ""}}}});
    add({{"name", "Snow"}, {"size", {10, 10}}, {"image", {{"color", "#ffffffff"}}}});
    add(plain("Lantern"));
    add(plain("LanternCopy"));
    for (int i = 1; i <= 6; ++i) {
        add(plain("Die" + std::to_string(i), at(135, -200 - 20 * i)));
        add({{"name", "DieButton" + std::to_string(i)},
             {"position", at(-175 + 50 * i, -330)},
             {"size", {40, 40}},
             {"button", {{"onClick", {"Fifth.Dice" + std::to_string(i)}}}}});
    }
    add(plain("Swipe"));
    for (int i = 1; i <= 3; ++i) add(plain("Plaque" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i)
        add({{"name", "Lamp" + std::to_string(i)},
             {"size", {20, 20}},
             {"image", {{"sprite", "lamps/none"}}}});
    add(plain("StrikerLeft"));
    add(plain("StrikerRight"));
    add(plain("Bell"));
    add(cover("BoardCover", 0, 760));
    add(cover("DiceCover", -330, 60));
    add(cover("PlaqueCover", 0, 200));
    add(cover("BellCover", 200, 200));

    add({{"name", "Stage"},
         {"audio", json::object()},
         {"behaviours",
          {{{"class", "Fifth"},
            {"fields",
             {{"Ki_Oto", "se/ki"},
              {"Kane_Oto", "se/kane"},
              {"ItemFlame_Go", "ItemFrame"},
              {"Mondai_Kabe", "BoardCover"},
              {"Mondai", names("Board", 6)},
              {"Sora_Go", "SkyNear"},
              {"Sora_Go2", "SkyFar"},
              {"Tako_Go", "Kite1"},
              {"Tako_Go2", "Kite2"},
              {"Kumo_Go", "Cloud"},
              {"Maru_Go", "Circle"},
              {"MaruMini_Go", "CircleMini"},
              {"Maru_Te", "Word"},
              {"Maru_TeMini", "WordMini"},
              {"Yuki_Go", "Snow"},
              {"Tourou_Go", "Lantern"},
              {"TourouHiki_Go", "LanternCopy"},
              {"Dice_Go", names("Die", 6)},
              {"DiceKabe_Go", "DiceCover"},
              {"Swipe_Go", "Swipe"},
              {"Ema_Go", names("Plaque", 3)},
              {"EmaKabe_Go", "PlaqueCover"},
              {"Iro_Go", names("Lamp", 3)},
              {"Iro_Sp", {"lamps/pause", "lamps/red", "lamps/green", "lamps/blue"}},
              {"Kane1_Go", "StrikerLeft"},
              {"Kane2_Go", "StrikerRight"},
              {"Kane3_Go", "Bell"},
              {"KaneKabe_Go", "BellCover"}}}}}}});

    // Shown later by the tests, as the game shows them; one mark is there from the start.
    add({{"name", "PickUp"},
         {"active", false},
         {"position", at(kPickUpX, kPickUpY)},
         {"rotation", 30},
         {"behaviours", {{{"class", "FifthItem"}, {"fields", {{"Get", "se/get"}}}}}}});
    for (const char* mark : {"MarkA", "MarkB", "MarkC"})
        add({{"name", mark},
             {"active", false},
             {"scale", {0.2, 0.2, 1}},
             {"behaviours", {{{"class", "Hanamaru"}, {"fields", {{"SOUND", "Sound"}}}}}}});
    add({{"name", "MarkAtStart"},
         {"scale", {0.2, 0.2, 1}},
         {"behaviours", {{{"class", "Hanamaru"}, {"fields", {{"SOUND", "Sound"}}}}}}});
    add({{"name", "Bubble"},
         {"scale", {kBubbleScale, kBubbleScale, kBubbleScale}},
         {"behaviours", {{{"class", "Hukidasi"}}}}});
    return {{"scene", "Stage"}, {"objects", std::move(objects)}};
}

class StageWorld : public GameWorld {
  public:
    StageWorld() {
        load(stageScene());
        frame();
        mark();
    }

    game::Fifth& fifth() { return behaviour<game::Fifth>(); }

    // Times from here on are measured from the current frame.
    void mark() { origin = now(); }
    void at(double t) { until(origin + t); }
    double since() const { return now() - origin; }

    // Shows an object from inside the next frame, as the game's controllers do, so that its start-up
    // runs in that frame; times are then measured from it.
    void showInNextFrame(const std::string& name) {
        SceneObject& o = object(name);
        runtime->tweens().start(TweenDesc::moveBy(o, {0, 0}, 0, {.onComplete = [&o] { o.setActive(true); }}));
        frame();
    }

    Vec3 position(const std::string& name) { return object(name).position; }
    double rotation(const std::string& name) { return object(name).rotation; }
    Vec3 scale(const std::string& name) { return object(name).scale; }
    std::string sprite(const std::string& name) { return object(name).image->sprite; }
    std::string text(const std::string& name) { return object(name).text->text; }

    // Times (from mark, to the microsecond) at which the clip was played as a one-shot.
    std::vector<double> playTimes(const std::string& clip) {
        std::vector<double> times;
        for (const AudioEvent& e : audio.events())
            if (e.kind == AudioEvent::Kind::OneShot && e.clip == clip)
                times.push_back(std::round((e.time - origin) * 1e6) / 1e6);
        return times;
    }

    double origin = 0;
};

// A time given as seconds plus whole frames, as the timelines state them ("1.5 + 1f").
constexpr double seconds(double s, int framesAfter = 0) {
    return s + framesAfter * kF;
}

}  // namespace stagetest
