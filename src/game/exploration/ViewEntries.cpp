#include <string>
#include <string_view>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/NavigationQueries.h"
#include "game/inventory/ItemManager.h"

namespace game {

namespace {

using M = MoveManager;
using Flag = std::int32_t MoveManager::*;
using Effect = void (SOUND::*)();

// The opened version of a lock's view, entered while the lock's opening flag is exactly 1.
struct OpenedView {
    Flag flag = nullptr;  // null: the view has no opened version
    std::string_view view;
    Effect sound = nullptr;  // plays only on entering the opened version
};

struct ViewEntry {
    std::string_view handler;
    void (MoveManager::*tap)();
    std::string_view view;
    OpenedView opened = {};
    Flag refusedWhile = nullptr;                 // the tap does nothing while this is not 0
    Effect sound = nullptr;                      // plays on every entry of the view
    std::int32_t ItemManager::*needs = nullptr;  // the tap does nothing unless this item flag is 1
};

// Once the way out of the room is open, the close-ups the room no longer needs are shut; once the
// second half is over, so are the ones it leaves behind.
constexpr Flag kRoomLeft = &M::t24open;
constexpr Flag kStageDone = &M::fifth_End_In;

// Handler, view, opened version (flag, view, sound), refused while, sound, needs.
// clang-format off
constexpr ViewEntry kViewEntries[] = {
    {"AAAMaru", &M::AAAMaru, "MARU"},
    {"AAATigai", &M::AAATigai, "TIGAI"},
    {"AAADaruma", &M::AAADaruma, "DARUMA"},
    {"AAAMaruTana", &M::AAAMaruTana, "MARUTANA", {}, kStageDone},
    {"AAADarumapass", &M::AAADarumapass, "DARUMAPASS", {&M::t1open, "DARUMAPASSOPEN"}, kRoomLeft},
    {"AAADarumapassup", &M::AAADarumapassup, "DARUMAPASSUP"},
    {"AAATukue", &M::AAATukue, "TUKUE", {}, kStageDone},
    {"AAAHasi", &M::AAAHasi, "HASI"},
    {"AAAMoti", &M::AAAMoti, "MOTI", {}, kRoomLeft},
    {"AAAKagamipass", &M::AAAKagamipass, "KAGAMIPASS", {&M::t2open, "KAGAMIPASSOPEN"}, kRoomLeft},
    {"AAAKagamipassup", &M::AAAKagamipassup, "KAGAMIPASSUP"},
    {"AAAE", &M::AAAE, "E", {&M::t3open, "EOPEN", &SOUND::OPEN}, kRoomLeft},
    {"AAAEnezi", &M::AAAEnezi, "ENEZI"},
    {"AAAOtosi", &M::AAAOtosi, "OTOSI"},
    {"AAAOtosiPass", &M::AAAOtosiPass, "OTOSIPASS", {&M::t4open, "OTOSIPASSOPEN"}, kRoomLeft},
    {"AAAKoma", &M::AAAKoma, "KOMA", {}, kRoomLeft},
    {"AAAKomaPass", &M::AAAKomaPass, "KOMAPASS", {&M::t5open, "KOMAPASSOPEN"}},
    {"AAAKomaPassup", &M::AAAKomaPassup, "KOMAPASSUP"},
    {"AAASugorokuPass", &M::AAASugorokuPass, "SUGOROKUPASS", {&M::t6open, "SUGOROKUPASSOPEN"}, kRoomLeft},
    {"AAAHyakuPass", &M::AAAHyakuPass, "HYAKUPASS"},  // the way out once t24open is 1: see below
    {"AAANiwa2", &M::AAANiwa2, "NIWA2"},
    {"AAANiwa3", &M::AAANiwa3, "NIWA3"},
    {"AAAWaisu", &M::AAAWaisu, "WAISU"},
    {"AAAHane", &M::AAAHane, "HANE"},
    {"AAATouru1", &M::AAATouru1, "TOUROU1", {}, kStageDone},
    {"AAATouru2", &M::AAATouru2, "TOUROU2", {}, kStageDone},
    {"AAATouru3", &M::AAATouru3, "TOUROU3", {}, kStageDone},
    {"AAAMon", &M::AAAMon, "MON"},
    {"AAAHasiPass", &M::AAAHasiPass, "HASIPASS", {}, &M::t8open},
    {"AAAKado1", &M::AAAKado1, "KADO1", {}, kStageDone},
    {"AAAKado2", &M::AAAKado2, "KADO2", {}, kStageDone},
    {"AAANidan", &M::AAANidan, "NIDAN"},
    {"AAANidan1", &M::AAANidan1, "NIDAN1", {&M::t9open, "NIDAN1OPEN", &SOUND::HUSUMA}},
    {"AAAAIsi", &M::AAAAIsi, "ISI", {}, kStageDone},
    {"AAAAIsiup", &M::AAAAIsiup, "ISIUP"},
    {"AAAATama", &M::AAAATama, "TAMAPASS", {&M::t10open, "TAMAPASSOPEN"}},
    {"AAAAIkeFif", &M::AAAAIkeFif, "IKEFIF"},
    {"AAAATourouFif", &M::AAAATourouFif, "TOUROUFIF"},
    {"AAAAHusuma", &M::AAAAHusuma, "HUSUMA"},
    {"AAAAHusumaopen", &M::AAAAHusumaopen, "HUSUMAOPEN", {}, nullptr, &SOUND::KISIMI, &ItemManager::key_In},
    {"AAAAOtosi1", &M::AAAAOtosi1, "OTOSI1", {}, kStageDone},
    {"AAAAOtosi2", &M::AAAAOtosi2, "OTOSI2", {}, nullptr, &SOUND::ZABUTON},
    {"AAAAOtosi3", &M::AAAAOtosi3, "OTOSI3", {}, nullptr, &SOUND::ZABUTON},
    {"AAAAOtosi4", &M::AAAAOtosi4, "OTOSI4", {}, nullptr, &SOUND::ZABUTON},
    {"AAAANidan2", &M::AAAANidan2, "NIDAN2", {}, kStageDone},
    {"AAAANidan2ue", &M::AAAANidan2ue, "NIDAN2UEPASS", {&M::t13open, "NIDAN2UEOPEN", &SOUND::HUSUMA}},
    {"AAAANidan2sita", &M::AAAANidan2sita, "NIDAN2SITAPASS", {&M::t14open, "NIDAN2SITAOPEN", &SOUND::HUSUMA}},
    {"AAAAPazul", &M::AAAAPazul, "PAZUL", {}, kStageDone},
    {"AAAANeko1", &M::AAAANeko1, "NEKO1"},
    {"AAAANeko2", &M::AAAANeko2, "NEKO2"},
    {"AAAANeko3", &M::AAAANeko3, "NEKO3"},
    {"AAAANeko4", &M::AAAANeko4, "NEKO4"},
    {"AAAAOkutukue", &M::AAAAOkutukue, "OKUTUKUE"},
    {"AAAAHanapass", &M::AAAAHanapass, "HANAPASS", {&M::t15open, "HANAPASSOPEN", &SOUND::HUSUMA}},
    {"AAAAHanapassup", &M::AAAAHanapassup, "HANAPASSUP"},
    {"AAAAHana", &M::AAAAHana, "HANA"},  // draws water instead with the vessel selected: see below
    {"AAAATubo", &M::AAAATubo, "TUBO"},
    {"AAAATubo2", &M::AAAATubo2, "TUBO2"},
    {"AAAAByobu", &M::AAAAByobu, "BYOBU"},
    {"AAAAKamipass", &M::AAAAKamipass, "KAMIPASS", {&M::t16open, "KAMIPASSOPEN"}},
    {"AAAAKamipassup", &M::AAAAKamipassup, "KAMIPASSUP"},
    {"AAAALastpass", &M::AAAALastpass, "LASTPASS", {&M::t17open, "LASTPASSOPEN"}},
    {"AAAAKagami", &M::AAAAKagami, "KAGAMI", {}, kRoomLeft},
    {"AAAANidanSita", &M::AAAANidanSita, "NIDANSITA", {&M::t18open, "NIDANSITAOPEN", &SOUND::HUSUMA}},
    {"AAAAMae", &M::AAAAMae, "MAE"},
    {"AAAAIrotourou", &M::AAAAIrotourou, "IROTOUROU"},
    {"AAAATako", &M::AAAATako, "TAKO"},
    {"AAAAKake", &M::AAAAKake, "KAKE", {}, kRoomLeft},
    {"AAAAKake2", &M::AAAAKake2, "KAKE2"},
    {"AAAASugo", &M::AAAASugo, "SUGO", {}, nullptr, &SOUND::ZABUTON},
    {"AAAASugo2", &M::AAAASugo2, "SUGO2"},
    {"AAAAAKaruta", &M::AAAAAKaruta, "KARUTA", {}, kRoomLeft},
    {"AAAAABoupass", &M::AAAAABoupass, "BOUPASS", {&M::t22open, "BOUPASSOPEN", &SOUND::HUSUMA}},
    {"AAAAABoupassup", &M::AAAAABoupassup, "BOUPASSUP"},
    {"AAAAAOku", &M::AAAAAOku, "OKU"},
    {"AAAAASuzi1", &M::AAAAASuzi1, "SUZI1", {}, nullptr, nullptr, &ItemManager::haveItem15},
    {"AAAAASuzi2", &M::AAAAASuzi2, "SUZI2", {}, nullptr, nullptr, &ItemManager::haveItem15},
};
// clang-format on

// A row copied without renaming would register one name twice and leave a handler unreachable.
constexpr bool handlersUnique() {
    for (std::size_t i = 0; i < std::size(kViewEntries); ++i)
        for (std::size_t j = i + 1; j < std::size(kViewEntries); ++j)
            if (kViewEntries[i].handler == kViewEntries[j].handler) return false;
    return true;
}
static_assert(handlersUnique());

// The garden is entered through a black fade, as back leaves it.
constexpr float kGardenFadeSeconds = 0.5f;
// Bar slot 2 holds the vessel (item 12) that is filled at the flower view.
constexpr std::int32_t kVesselSlot = 2;

const ViewEntry* findEntry(void (MoveManager::*tap)()) {
    for (const ViewEntry& e : kViewEntries)
        if (e.tap == tap) return &e;
    return nullptr;
}

void play(SOUND* sound, Effect effect) {
    if (sound && effect) (sound->*effect)();
}

}  // namespace

void MoveManager::describeViewEntries(Def& def) {
    for (const ViewEntry& e : kViewEntries) def.op(std::string(e.handler), e.tap);
    def.op("HOSIOTO", &MoveManager::HOSIOTO);
}

void MoveManager::enterView(void (MoveManager::*handler)()) {
    const ViewEntry* entry = findEntry(handler);
    if (!entry) return;
    if (entry->refusedWhile && this->*entry->refusedWhile != 0) return;
    // Without the item controller the scene is broken; the item-bound spots then stay shut.
    if (entry->needs && !(ITEM && ITEM->*entry->needs == 1)) return;
    const bool opened = entry->opened.flag && this->*entry->opened.flag == 1;
    wallNo = std::string(opened ? entry->opened.view : entry->view);
    Display();
    play(SOUND, opened ? entry->opened.sound : entry->sound);
}

void MoveManager::AAAHyakuPass() {
    if (t24open == 1) {
        // The view changes at full black: Fade_Display leads from "WALL_BACK" into the garden.
        FadeSpeed = kGardenFadeSeconds;
        AAAFADEKURO_0();
        play(SOUND, &game::SOUND::HUSUMA);
        return;
    }
    enterView(&MoveManager::AAAHyakuPass);
}

void MoveManager::AAAAHana() {
    if (ITEM && ITEM->item_Flame_Set == kVesselSlot && ITEM->haveItem12 == 1 && ITEM->tama5_In == 0) {
        ITEM->AKumi();
        return;
    }
    enterView(&MoveManager::AAAAHana);
}

void MoveManager::HOSIOTO() {
    play(SOUND, &game::SOUND::HOSI);
}

}  // namespace game

namespace game {

// The routes of the table for tools that walk the house (the scripted player).
std::span<const EntryRoute> entryRoutes() {
    static const auto routes = [] {
        std::vector<EntryRoute> r;
        for (const ViewEntry& e : kViewEntries)
            r.push_back({e.handler, e.view, e.opened.flag, e.opened.view, e.refusedWhile, e.needs});
        return r;
    }();
    return routes;
}

const EntryRoute* entryRoute(std::string_view handler) {
    for (const EntryRoute& e : entryRoutes())
        if (e.handler == handler) return &e;
    return nullptr;
}

}  // namespace game
