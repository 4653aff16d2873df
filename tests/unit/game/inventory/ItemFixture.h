#pragma once
// A game scene holding the item controller with every object and picture list it refers to, the
// sound-effect player, and an exploration controller that is not in the scene: the tests set its
// flags (locks opened, the last door, the hint payment) directly.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"

namespace itemtest {

using namespace platform;
using game::ItemManager;
using nlohmann::json;

// Picture ids say where they come from, so that a wrong entry shows in a failure message.
inline std::string iconPicture(int slot, int entry) {
    return "bar" + std::to_string(slot) + "/" + std::to_string(entry);
}
inline std::string aboutPicture(int entry) {
    return "about/" + std::to_string(entry);
}
inline std::string coinPicture(int tray, int position, int value) {
    return "tray" + std::to_string(tray) + "/" + std::to_string(position) + "/" + std::to_string(value);
}

inline const char* kItemGet = "se/itemget";
inline const char* kPush1 = "se/push1";
inline const char* kWater = "se/water";
inline const char* kUnlock = "se/unlock";
inline const char* kKami = "se/kami";

inline json itemScene() {
    json objects = json::array();
    json fields = json::object();
    auto add = [&](const std::string& name, json extra = json::object()) {
        extra["name"] = name;
        objects.push_back(extra);
        return name;
    };
    auto names = [&](const std::string& prefix, int n, bool image = false) {
        json list = json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(
                add(prefix + std::to_string(i), image ? json{{"image", json::object()}} : json::object()));
        return list;
    };

    add("Sound", {{"audio", json::object()},
                  {"behaviours",
                   {{{"class", "SOUND"},
                     {"fields",
                      {{"unlock", kUnlock},
                       {"push1", kPush1},
                       {"Kami_Oto", kKami},
                       {"Water_Oto", kWater},
                       {"Itemget_Oto", kItemGet}}}}}}});

    // Use-flag group 1 has two objects, the others one each.
    fields["Tama1_Go"] = names("Tama1_", 2);
    for (int n = 2; n <= 30; ++n)
        fields["Tama" + std::to_string(n) + "_Go"] = names("Tama" + std::to_string(n) + "_", 1);
    for (int n = 1; n <= 40; ++n)
        fields["Item" + std::to_string(n) + "_Ari"] = add("Item" + std::to_string(n) + "_Ari");
    fields["Item7_Ari2"] = add("Item7_Ari2");

    struct Tray {
        const char* values;
        const char* images;
        const char* listPrefix;
        int positions, pictures;
    };
    const Tray trays[] = {{"Coin_In", "Coin_Go", "Coin_Sp", 3, 4},
                          {"Coin_In2", "Coin_Go2", "Coin2_Sp", 6, 3},
                          {"Coin_In3", "Coin_Go3", "Coin3_Sp", 3, 4},
                          {"Coin_In4", "Coin_Go4", "Coin4_Sp", 3, 4}};
    for (int t = 0; t < 4; ++t) {
        const Tray& tray = trays[t];
        fields[tray.images] = names("Coin" + std::to_string(t + 1) + "_", tray.positions, true);
        for (int p = 0; p < tray.positions; ++p) {
            json pictures = json::array();
            for (int v = 0; v < tray.pictures; ++v) pictures.push_back(coinPicture(t + 1, p, v));
            fields[tray.listPrefix + std::to_string(p + 1)] = pictures;
        }
    }
    const char* sets[] = {"Set_Go", "Set_Go2", "Set_Go3", "Set_Go4"};
    for (int s = 0; s < 4; ++s) fields[sets[s]] = names("Set" + std::to_string(s + 1) + "_", 6);

    fields["PanelA_Go"] = names("PanelA_", 3);
    fields["PanelAHiki_Go"] = names("PanelAHiki_", 3);
    fields["PanelAOpen_Go"] = add("PanelAOpen");
    fields["PanelB_Go"] = names("PanelB_", 3);
    fields["PanelBHiki_Go"] = names("PanelBHiki_", 3);
    fields["PanelBOpen_Go"] = add("PanelBOpen");
    fields["SOUND"] = "Sound";

    json icons = json::array();
    for (int slot = 1; slot <= 10; ++slot)
        icons.push_back(add("Icon" + std::to_string(slot), {{"image", {{"sprite", iconPicture(slot, 0)}}}}));
    fields["Item_Icon"] = icons;
    fields["Item_Kesi"] = names("Kesi", 10);
    fields["Item_Flame"] = add("Frame");
    fields["Item_Panel"] = add("Panel", {{"position", {-500, 0}}});
    fields["About_Item"] = add("About", {{"image", {{"sprite", aboutPicture(0)}}}});
    fields["About_Item_Modori"] = add("Modori", {{"active", false}});
    for (int slot = 1; slot <= 10; ++slot) {
        json pictures = json::array();
        for (int e = 0; e < 7; ++e) pictures.push_back(iconPicture(slot, e));
        fields["item" + std::to_string(slot)] = pictures;
    }
    json about = json::array();
    for (int e = 0; e < 60; ++e) about.push_back(aboutPicture(e));
    fields["about_Item"] = about;

    add("Items", {{"behaviours", {{{"class", "ItemManager"}, {"fields", fields}}}}});
    return {{"scene", "GameScene"}, {"objects", objects}};
}

class ItemWorld : public gametest::GameWorld {
  public:
    // The scene after its first frame: everything started, the store loaded, the bar drawn.
    ItemWorld() {
        start();
        frame();
    }
    // The scene loaded but not yet started, for tests that fill the store first.
    struct NotStarted {};
    explicit ItemWorld(NotStarted) { start(); }

    // The game scene anew, as at a restart, with the store as it is; it starts in the next frame.
    void start() {
        load(itemScene());
        items().MOVE = &move;
    }

    ItemManager& items() { return behaviour<ItemManager>(); }
    std::int32_t& flag(std::string_view name) { return gametest::field<std::int32_t>(items(), name); }
    std::vector<std::int32_t>& list(std::string_view name) {
        return gametest::field<std::vector<std::int32_t>>(items(), name);
    }
    void hold(std::initializer_list<int> itemNumbers) {
        for (int n : itemNumbers) flag("haveItem" + std::to_string(n)) = 1;
    }
    // Calls an operation by name, as a button bound to it does.
    void call(const std::string& op, int arg = 0) { ASSERT_TRUE(runtime->call(items(), op, arg)) << op; }
    // Selects a bar slot through its icon, after a frame has drawn the bar.
    void selectSlot(int slot) {
        frame();
        call("PushItem" + std::to_string(slot) + "sentaku");
    }

    const std::string& sprite(const std::string& objectName) { return object(objectName).image->sprite; }
    std::set<int> coveredSlots() {
        std::set<int> covered;
        for (int slot = 1; slot <= 10; ++slot)
            if (shown("Kesi" + std::to_string(slot - 1))) covered.insert(slot);
        return covered;
    }
    // One-shot clips played since the last call.
    std::vector<std::string> sounds() { return audio.oneShotsSince(soundCursor); }

    game::MoveManager move;

  private:
    std::size_t soundCursor = 0;
};

}  // namespace itemtest
