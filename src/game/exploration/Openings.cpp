#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/inventory/ItemManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/second_half/Fifth.h"

namespace game {

namespace {

using M = MoveManager;
using Flag = std::int32_t MoveManager::*;
using ItemFlag = std::int32_t ItemManager::*;
using IntList = std::vector<std::int32_t>;

// The lists a few locks are judged by instead of buttonNo: coin trays and the stage's dice.
enum class Judged { Nothing, Coin_In, Coin_In2, Dice_In };

// A list entry the lock does not care about.
constexpr std::int32_t kAnyEntry = -1;
// buttonNo is not looked at by the locks that are judged by a list; they still clear it.
constexpr std::int32_t kSignalNotTested = -1;

// What must hold besides the opening flag being 0 and buttonNo carrying the lock's value.
struct Needs {
    Flag own = nullptr;       // a flag of this controller, exactly 1
    ItemFlag item = nullptr;  // an item state, exactly 1
    Judged list = Judged::Nothing;
    std::array<std::int32_t, 6> entries = {};  // the list's first `count` entries, kAnyEntry untested
    std::size_t count = 0;
};

constexpr Needs needsOwn(Flag f) {
    return {.own = f};
}
constexpr Needs needsItem(ItemFlag f) {
    return {.item = f};
}
template <std::size_t N>
constexpr Needs needsList(Judged list, const std::int32_t (&entries)[N]) {
    Needs n{.list = list, .count = N};
    for (std::size_t i = 0; i < N; ++i) n.entries[i] = entries[i];
    return n;
}

enum class Kind { Immediate, DelayedView, BoardReveal };

struct Effect {
    Kind kind = Kind::Immediate;
    std::string_view view = {};  // the opened view of an immediate opening
    bool slides = false;         // a sliding door: HUSUMA after UNLOCK
    bool keepsHint = false;      // the hint payment is not reset
};

constexpr Effect opens(std::string_view view) {
    return {.view = view};
}
constexpr Effect opensSliding(std::string_view view) {
    return {.view = view, .slides = true};
}
constexpr Effect opensKeepingHint(std::string_view view) {
    return {.view = view, .keepsHint = true};
}
constexpr Effect kChangesViewLater{.kind = Kind::DelayedView};
constexpr Effect kRevealsBoard{.kind = Kind::BoardReveal};

struct Opener {
    int lock;
    std::string_view name;
    void (MoveManager::*handler)();
    Flag flag;
    std::int32_t signal;  // the value buttonNo must hold, or kSignalNotTested
    Needs needs;
    Effect effect;
};

// Lock, handler, its flag, the buttonNo it waits for, further needs, what opening it does.
// clang-format off
constexpr Opener kOpeners[] = {
    {1, "AButton_Pass_Open1", &M::AButton_Pass_Open1, &M::t1open, 1, {}, opens("DARUMAPASSOPEN")},
    {2, "AButton_Pass_Open2", &M::AButton_Pass_Open2, &M::t2open, 1, {}, opens("KAGAMIPASSOPEN")},
    {3, "AButton_Pass_Open3", &M::AButton_Pass_Open3, &M::t3open, 5, {}, opens("EOPEN")},
    {4, "AButton_Pass_Open4", &M::AButton_Pass_Open4, &M::t4open, 5, needsOwn(&M::t3open), opens("OTOSIPASSOPEN")},
    {5, "AButton_Pass_Open5", &M::AButton_Pass_Open5, &M::t5open, 1, {}, opens("KOMAPASSOPEN")},
    // 6 and 7 are the same opener; the scene binds the sugoroku lock to 6, which its view entry tests.
    {6, "AButton_Pass_Open6", &M::AButton_Pass_Open6, &M::t6open, 6, needsItem(&ItemManager::tama7_In),
        opens("SUGOROKUPASSOPEN")},
    {7, "AButton_Pass_Open7", &M::AButton_Pass_Open7, &M::t7open, 6, needsItem(&ItemManager::tama7_In),
        opens("SUGOROKUPASSOPEN")},
    {8, "AButton_Pass_Open8", &M::AButton_Pass_Open8, &M::t8open, 1, {}, kChangesViewLater},
    {9, "AButton_Pass_Open9", &M::AButton_Pass_Open9, &M::t9open, 1, needsOwn(&M::t8open), opensSliding("NIDAN1OPEN")},
    {10, "AButton_Pass_Open10", &M::AButton_Pass_Open10, &M::t10open, 4, needsItem(&ItemManager::key_In),
        opens("TAMAPASSOPEN")},
    {11, "AButton_Pass_Open11", &M::AButton_Pass_Open11, &M::t11open, 1, {}, kRevealsBoard},
    {12, "AButton_Pass_Open12", &M::AButton_Pass_Open12, &M::t12open, 5, {}, kRevealsBoard},
    {13, "AButton_Pass_Open13", &M::AButton_Pass_Open13, &M::t13open, 1, {}, opensSliding("NIDAN2UEOPEN")},
    {14, "AButton_Pass_Open14", &M::AButton_Pass_Open14, &M::t14open, 1, {}, opensSliding("NIDAN2SITAOPEN")},
    {15, "AButton_Pass_Open15", &M::AButton_Pass_Open15, &M::t15open, 1, {}, opensSliding("HANAPASSOPEN")},
    {16, "AButton_Pass_Open16", &M::AButton_Pass_Open16, &M::t16open, 1, needsItem(&ItemManager::haveItem15),
        opens("KAMIPASSOPEN")},
    {17, "AButton_Pass_Open17", &M::AButton_Pass_Open17, &M::t17open, kSignalNotTested,
        needsList(Judged::Coin_In2, {1, kAnyEntry, kAnyEntry, kAnyEntry, 2}), opensKeepingHint("LASTPASSOPEN")},
    {18, "AButton_Pass_Open18", &M::AButton_Pass_Open18, &M::t18open, 6, needsOwn(&M::fifth_End_In),
        opensSliding("NIDANSITAOPEN")},
    {19, "AButton_Pass_Open19", &M::AButton_Pass_Open19, &M::t19open, kSignalNotTested,
        needsList(Judged::Dice_In, {0, 4, 2, 3, 5, 1}), kRevealsBoard},
    {20, "AButton_Pass_Open20", &M::AButton_Pass_Open20, &M::t20open, 1, {}, kRevealsBoard},
    {21, "AButton_Pass_Open21", &M::AButton_Pass_Open21, &M::t21open, 6, {}, kRevealsBoard},
    {22, "AButton_Pass_Open22", &M::AButton_Pass_Open22, &M::t22open, 1, {}, opensSliding("BOUPASSOPEN")},
    {23, "AButton_Pass_Open23", &M::AButton_Pass_Open23, &M::t23open, 6, {}, kRevealsBoard},
    {24, "AAAAButton_Pass_Open24", &M::AAAAButton_Pass_Open24, &M::t24open, kSignalNotTested,
        needsList(Judged::Coin_In, {3, 1, 2}), opens("WALL_BACK")},
};
// clang-format on

struct Step {
    std::string_view name;
    void (MoveManager::*step)();
};

// A board reveal: the pause before its unlock, the star it earns, its steps in order.
struct Reveal {
    int lock;
    float firstDelay;
    std::size_t star;
    Step steps[3];
};

// clang-format off
constexpr Reveal kReveals[] = {
    {11, 0.2f, 0, {{"T11OPEN_0", &M::T11OPEN_0}, {"T11OPEN_1", &M::T11OPEN_1}, {"T11OPEN_2", &M::T11OPEN_2}}},
    {12, 0.2f, 1, {{"T12OPEN_0", &M::T12OPEN_0}, {"T12OPEN_1", &M::T12OPEN_1}, {"T12OPEN_2", &M::T12OPEN_2}}},
    {19, 0.2f, 2, {{"T19OPEN_0", &M::T19OPEN_0}, {"T19OPEN_1", &M::T19OPEN_1}, {"T19OPEN_2", &M::T19OPEN_2}}},
    {20, 0.2f, 3, {{"T20OPEN_0", &M::T20OPEN_0}, {"T20OPEN_1", &M::T20OPEN_1}, {"T20OPEN_2", &M::T20OPEN_2}}},
    {21, 0.4f, 4, {{"T21OPEN_0", &M::T21OPEN_0}, {"T21OPEN_1", &M::T21OPEN_1}, {"T21OPEN_2", &M::T21OPEN_2}}},
    {23, 1.4f, 5, {{"T23OPEN_0", &M::T23OPEN_0}, {"T23OPEN_1", &M::T23OPEN_1}, {"T23OPEN_2", &M::T23OPEN_2}}},
};
// clang-format on

constexpr const Reveal* findReveal(int lock) {
    for (const Reveal& r : kReveals)
        if (r.lock == lock) return &r;
    return nullptr;
}

// The openers are looked up by position, and every board reveal has its chain of steps.
constexpr bool tablesAgree() {
    for (std::size_t i = 0; i < std::size(kOpeners); ++i) {
        const Opener& o = kOpeners[i];
        if (o.lock != static_cast<int>(i) + 1) return false;
        if ((o.effect.kind == Kind::BoardReveal) != (findReveal(o.lock) != nullptr)) return false;
    }
    return true;
}
static_assert(tablesAgree());

constexpr const Opener* findOpener(int lock) {
    if (lock < 1 || lock > static_cast<int>(std::size(kOpeners))) return nullptr;
    return &kOpeners[lock - 1];
}

// Lock 8's view changes after a pause.
constexpr std::string_view kDelayedView = "KADO1";
constexpr float kDelayedViewSeconds = 1;
constexpr float kDelayedFlagSeconds = 1;

constexpr float kOpenedViewAfterSeconds = 0.18f;
constexpr float kRevealStepSeconds = 1;
constexpr float kRevealFadeSpeed = 1;  // kept by the later black and white fades
constexpr float kStarSoundAfterSeconds = 3;
constexpr float kItemFadeBackAfterSeconds = 3.5f;

// The item 16 frame selected at the last door, and what its second tap leads to.
constexpr std::int32_t kDoorKeySlot = 6;
constexpr float kClearScreenAfterSeconds = 4.5f;

const IntList* judgedList(const MoveManager& m, Judged list) {
    switch (list) {
        case Judged::Coin_In:
            return m.ITEM ? &m.ITEM->Coin_In : nullptr;
        case Judged::Coin_In2:
            return m.ITEM ? &m.ITEM->Coin_In2 : nullptr;
        case Judged::Dice_In:
            return m.FIFTH ? &m.FIFTH->Dice_In : nullptr;
        case Judged::Nothing:
            break;
    }
    return nullptr;
}

bool listHolds(const MoveManager& m, const Needs& n) {
    const IntList* list = judgedList(m, n.list);
    if (!list || list->size() < n.count) return false;  // a short list is the scene's fault: stays shut
    for (std::size_t i = 0; i < n.count; ++i)
        if (n.entries[i] != kAnyEntry && (*list)[i] != n.entries[i]) return false;
    return true;
}

bool conditionsHold(const MoveManager& m, const Opener& o) {
    if (m.*o.flag != 0) return false;
    if (o.signal != kSignalNotTested && !(m.BOTAN && m.BOTAN->buttonNo == o.signal)) return false;
    const Needs& n = o.needs;
    if (n.own && m.*n.own != 1) return false;
    if (n.item && !(m.ITEM && m.ITEM->*n.item == 1)) return false;
    if (n.list != Judged::Nothing && !listHolds(m, n)) return false;
    return true;
}

void consumeSignal(MoveManager& m) {
    if (m.BOTAN) m.BOTAN->buttonNo = 0;
}

void unlockSound(MoveManager& m) {
    if (m.SOUND) m.SOUND->UNLOCK();
}

// An order lock counts its presses in buttonNo. A try that ends on the wrong count would otherwise
// carry that count into the next try, so that the right order, entered from its first press, is
// refused; the tried handle starts the count over. A right count held back by another need (an
// item, an earlier lock) is kept: those locks open once the need is met, without entering it again.
void forgetWrongCount(MoveManager& m, const Opener& o) {
    if (o.signal != kSignalNotTested && m.BOTAN && m.BOTAN->buttonNo != o.signal) m.BOTAN->buttonNo = 0;
}

}  // namespace

void MoveManager::describeOpenings(Def& def) {
    for (const Opener& o : kOpeners) def.op(std::string(o.name), o.handler);
    for (const Reveal& r : kReveals)
        for (const Step& s : r.steps) def.op(std::string(s.name), s.step);
    def.op("T8OPEN", &MoveManager::T8OPEN)
        .op("T8OPEN2", &MoveManager::T8OPEN2)
        .op("AAAFifthItemGet_1", &MoveManager::AAAFifthItemGet_1)
        .op("FifthItemGet_2", &MoveManager::FifthItemGet_2)
        .op("AAAAApushButton_Door", &MoveManager::AAAAApushButton_Door);
}

void MoveManager::openLock(int lock) {
    const Opener* o = findOpener(lock);
    if (!o) return;
    // With the music off, the editor's lock_In shuts every lock.
    if ((BGMOFF_In != 0 && lock_In != 0) || !conditionsHold(*this, *o)) {
        refuseLock(lock);
        return;
    }
    switch (o->effect.kind) {
        case Kind::Immediate:
            // The board follows a moment later, so the unlock is heard before the view changes.
            wallNo = std::string(o->effect.view);
            invoke("Display", kOpenedViewAfterSeconds);
            unlockSound(*this);
            if (o->effect.slides && SOUND) SOUND->HUSUMA();
            this->*o->flag = 1;
            consumeSignal(*this);
            if (!o->effect.keepsHint) Kouryaku_Check_In = 0;
            break;
        case Kind::DelayedView:
            invoke("T8OPEN", kDelayedViewSeconds);
            NoBack_In = 1;
            unlockSound(*this);
            consumeSignal(*this);
            Kouryaku_Check_In = 0;
            break;
        case Kind::BoardReveal:
            // The flag comes at the end of the chain; the consumed signal keeps a second tap out.
            NoBack_In = 1;
            consumeSignal(*this);
            if (const Reveal* r = findReveal(lock)) invoke(r->steps[0].name, r->firstDelay);
            Kouryaku_Check_In = 0;
            break;
    }
}

// A tried lock that holds: it rattles, and what carries its handle (the close-up, or the stage's
// board) shakes a little. Only the register of presses changes; no saved flag does. An open lock,
// and a tap while a sequence runs, stay silent.
void MoveManager::refuseLock(int lock) {
    const Opener* o = findOpener(lock);
    if (!o || this->*o->flag != 0 || NoBack_In != 0) return;
    forgetWrongCount(*this, *o);
    if (SOUND) SOUND->GATAGATA();
    const platform::SceneObject* handle = find("Btn_" + std::string(o->name));
    if (platform::SceneObject* face = handle ? handle->parent() : find("V_" + wallNo))
        lockShaker.shake(tweens(), *face);
}

void MoveManager::T8OPEN() {
    wallNo = std::string(kDelayedView);
    Display();
    invoke("T8OPEN2", kDelayedFlagSeconds);
}

void MoveManager::T8OPEN2() {
    t8open = 1;
    NoBack_In = 0;
}

void MoveManager::revealUnlock(int lock) {
    const Reveal* r = findReveal(lock);
    if (!r) return;
    unlockSound(*this);
    if (FIFTH) {
        setShown(FIFTH->Mondai_Kabe, false);
        FIFTH->Mondai_Modori();  // the boards slide back off the stage
    }
    invoke(r->steps[1].name, kRevealStepSeconds);
}

void MoveManager::revealFlag(int lock) {
    const Reveal* r = findReveal(lock);
    if (!r) return;
    this->*findOpener(lock)->flag = 1;  // the reveal object shows from the next frame on
    invoke(r->steps[2].name, kRevealStepSeconds);
}

void MoveManager::revealStar(int lock) {
    const Reveal* r = findReveal(lock);
    if (!r) return;
    FadeSpeed = kRevealFadeSpeed;
    AAAFifthItemGet_1();
    if (r->star < star_In.size()) star_In[r->star] = 1;
    invoke("HOSIOTO", kStarSoundAfterSeconds);
}

void MoveManager::AAAFifthItemGet_1() {
    ItemFade_0();
    invoke("FifthItemGet_2", kItemFadeBackAfterSeconds);
}

void MoveManager::FifthItemGet_2() {
    ItemFade_1();
    const bool allStars = star_In.size() == std::size(kReveals) &&
                          std::all_of(star_In.begin(), star_In.end(), [](std::int32_t s) { return s == 1; });
    if (allStars) {
        callNow("AAAALastStar_1");  // the ending keeps No_Back up
    } else {
        NoBack_In = 0;
    }
}

void MoveManager::AAAAApushButton_Door() {
    if (ITEM && ITEM->haveItem16 == 1 && ITEM->item_Flame_Set == kDoorKeySlot && door == 0) {
        door = 1;
        if (SOUND) SOUND->LAST();
        ITEM->item_Flame_Set = 0;
        ITEM->Flame_Display();
    } else if (door == 1) {
        setShown(Clear_fadeout, true);
        invoke("CLEAR_Display", kClearScreenAfterSeconds);
    }
}

}  // namespace game
