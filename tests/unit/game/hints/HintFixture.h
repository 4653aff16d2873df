#pragma once
// The walls scene with the hint screen furniture on top: a hint button opening the choice panel,
// the two confirm dialogs whose accept controls show the rewarded advertisement, the two page
// panels with their close controls, and the store-link button. The rewarded advertisement runs on
// the house network in auto-play, as in the scripted player.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/ads/AdmobReward.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"
#include "platform/UrlOpener.h"

namespace hinttest {

using namespace gametest;
using nlohmann::json;

inline constexpr int kPages = 29;
inline const std::string kLockCaption = "ここを〈ヒント〉に仕掛けを解きます";
inline const std::string kItemCaption = "ここに〈アイテム〉を使います";

inline std::string hintPicture(int page) {
    return "hint/" + std::to_string(page);
}
inline std::string answerPicture(int page) {
    return "answer/" + std::to_string(page);
}

inline json button(const std::string& name, float x, float y, const std::string& handler) {
    return {{"name", name},
            {"position", {x, y}},
            {"size", {120, 60}},
            {"image", {{"color", "#404040ff"}}},
            {"button", {{"onClick", {handler}}}}};
}

// A hidden full-screen panel that blocks what lies beneath it.
inline json panel(const std::string& name, json children) {
    return {{"name", name},
            {"active", false},
            {"size", {400, 760}},
            {"image", {{"color", "#f0f0f0ff"}, {"blocksTouches", true}}},
            {"children", std::move(children)}};
}

inline json hintScene() {
    json scene = wallsScene();
    json hintPictures = json::array(), answerPictures = json::array();
    for (int p = 0; p < kPages; ++p) {
        hintPictures.push_back(hintPicture(p));
        answerPictures.push_back(answerPicture(p));
    }
    for (json& o : scene["objects"]) {
        if (o["name"] == "AdmobReward") o["behaviours"] = json::array({{{"class", "AdmobReward"}}});
        if (o["name"] != "MoveManager") continue;
        json& f = o["behaviours"][0]["fields"];
        f["Hint_Go"] = "HintPage";
        f["Anser_Go"] = "AnserPage";
        f["Hint_Sp"] = hintPictures;
        f["Anser_Sp"] = answerPictures;
        f["Hint_text"] = "HintCaption";
        f["Hint_or_Anser_Go"] = "Choice";
        f["HintCheck_Go"] = "HintCheck";
        f["AnserCheck_Go"] = "AnserCheck";
        f["Hint_Wall_Go"] = "HintWall";
        f["Anser_Wall_Go"] = "AnserWall";
    }
    addObject(scene, button("HintButton", 130, 330, "MoveManager.Hint_or_Anser_Check"));
    addObject(scene, button("ReviewButton", -130, 330, "MoveManager.AAPush_Review"));
    // Drawn in this order: a dialog covers the choice panel, a page panel covers the dialogs.
    addObject(scene, panel("Choice", {button("HintChoice", -80, 0, "MoveManager.Hint_Check"),
                                      button("AnserChoice", 80, 0, "MoveManager.Anser_Check")}));
    addObject(scene, panel("HintCheck", {button("HintWatch", -80, 0, "AdmobReward.UserChoseToWatchAd"),
                                         button("HintDecline", 80, 0, "MoveManager.Minai")}));
    addObject(scene, panel("AnserCheck", {button("AnserWatch", -80, 0, "AdmobReward.UserChoseToWatchAd"),
                                          button("AnserDecline", 80, 0, "MoveManager.Minai")}));
    const json hintPage = {{"name", "HintPage"}, {"size", {360, 500}}, {"image", json::object()}};
    const json answerPage = {{"name", "AnserPage"}, {"size", {360, 500}}, {"image", json::object()}};
    const json caption = {
        {"name", "HintCaption"}, {"position", {0, 280}}, {"size", {360, 60}}, {"text", {{"text", ""}}}};
    const char* close = "MoveManager.Hint_or_Anser_Check_Close";
    addObject(scene, panel("HintWall", {hintPage, caption, button("HintWallClose", 0, -320, close)}));
    addObject(scene, panel("AnserWall", {answerPage, button("AnserWallClose", 0, -320, close)}));
    return scene;
}

// The panels and dialogs of the hint screen, in drawing order.
inline const char* kPanels[] = {"Choice", "HintCheck", "AnserCheck", "HintWall", "AnserWall"};

class HintWorld {
  public:
    HintWorld() { world.runtime->services().urls = &urls; }

    // Loads the scene on the network mode and runs its first frame (the advertisement is requested).
    void start(AdMode mode = AdMode::Fill) {
        world.ads.setMode(mode);
        world.ads.setAutoPlay(true);
        world.load(hintScene());
        world.frame();
    }
    // Long enough for a requested advertisement to load, or to play to its end.
    void waitForTheNetwork() { world.frames(40); }

    game::MoveManager& mm() { return world.behaviour<game::MoveManager>(); }
    game::ItemManager& items() { return world.behaviour<game::ItemManager>(); }
    game::AdmobReward& reward() { return world.behaviour<game::AdmobReward>(); }

    std::vector<std::string> shownPanels() {
        std::vector<std::string> shown;
        for (const char* p : kPanels)
            if (world.shown(p)) shown.emplace_back(p);
        return shown;
    }
    const std::string& sprite(const std::string& object) { return world.object(object).image->sprite; }
    const std::string& caption() { return world.object("HintCaption").text->text; }

    // Presses each named button in turn; fails the test when one cannot be tapped.
    void press(std::initializer_list<const char*> buttons) {
        for (const char* b : buttons) EXPECT_TRUE(world.press(b)) << b << " cannot be tapped";
    }

    GameWorld world;
    RecordingUrlOpener urls{{ESCAPE_PRIVACY_URL, ESCAPE_STORE_URL}};
};

using Panels = std::vector<std::string>;

}  // namespace hinttest
