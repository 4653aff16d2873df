// Flash panels (Tika1 to Tika4) and direction pads (Button1 to Button3): order locks whose progress
// is buttonNo, with a picture that lasts 0.2 s after a press.
#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/puzzles/LockRules.h"

namespace game {

using B = ButtonPassManager;
using locks::Transition;

namespace {

constexpr float kPictureSeconds = 0.2f;

// Controls 2, 4, 1, 2, 3 end at 5.
constexpr Transition kTika1Order[] = {
    {0, {{2, 3}}},
    {1, {{3, 4}}},
    {0, {{4, 5}}},
    {0, {{1, 2}}},
};
// Controls 4, 3, 1, 2, 5 end at 5.
constexpr Transition kTika2Order[] = {
    {0, {{2, 3}}}, {0, {{3, 4}}}, {0, {{1, 2}}}, {1, {}}, {0, {{4, 5}}},
};
// Controls 2, 1, 2, 1, 1, 2 end at 6.
constexpr Transition kTika3Order[] = {
    {0, {{1, 2}, {2, 0}, {3, 4}, {4, 5}}},
    {1, {{0, 1}, {1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 6}}},
};

// Directions 4, 2, 1, 3 end at 4.
constexpr Transition kButton1Order[] = {
    {0, {{2, 3}}},
    {0, {{1, 2}}},
    {0, {{3, 4}}},
    {1, {}},
};
// Every direction alike: the first press gives 1, and a press on 4 gives 5.
constexpr Transition kAnyDirection = {0, {{0, 1}, {4, 5}}};
constexpr Transition kButton23Order[] = {kAnyDirection, kAnyDirection, kAnyDirection, kAnyDirection};

}  // namespace

struct ButtonPassManager::FlashPanel {
    std::vector<platform::SceneObject*> B::*flashes;
    std::int32_t MoveManager::*openFlag;
    // Panels 2 and 3 fall silent once open; 1 and 4 keep sounding, only their flash stays dark.
    bool silentWhenOpen;
    const char* reset;
    const Transition* controls;

    static const FlashPanel all[4];
};

const B::FlashPanel B::FlashPanel::all[4] = {
    {&B::Tika1_Go, &MoveManager::t3open, false, "TIKA1_MODORU", kTika1Order},
    {&B::Tika2_Go, &MoveManager::t4open, true, "TIKA2_MODORU", kTika2Order},
    {&B::Tika3_Go, &MoveManager::t6open, true, "TIKA3_MODORU", kTika3Order},
    {&B::Tika4_Go, &MoveManager::t18open, false, "TIKA4_MODORU", locks::kBellOrder},
};

struct ButtonPassManager::Pad {
    platform::SceneObject* B::*picture;
    std::vector<std::string> B::*sprites;  // at rest, then pressed towards direction 1 to 4
    const char* reset;
    const Transition* directions;

    static const Pad all[3];
};

const B::Pad B::Pad::all[3] = {
    {&B::Button1_Go, &B::Button1_Sp, "Button1_MODORU", kButton1Order},
    {&B::Button2_Go, &B::Button2_Sp, "Button2_MODORU", kButton23Order},
    {&B::Button3_Go, &B::Button3_Sp, "ButtonPass3_MODORU", kButton23Order},
};

const B::FlashPanel& ButtonPassManager::flashPanel(int number) {
    return FlashPanel::all[number - 1];
}
const B::Pad& ButtonPassManager::pad(int number) {
    return Pad::all[number - 1];
}

void ButtonPassManager::flashControl(const FlashPanel& p, int control) {
    const bool open = opened(p.openFlag);
    if (!(open && p.silentWhenOpen)) {
        const std::vector<platform::SceneObject*>& flashes = this->*p.flashes;
        if (!open && static_cast<std::size_t>(control) < flashes.size())
            locks::setShown(flashes[control], true);
        invoke(p.reset, kPictureSeconds);
        play(&SOUND::PUSH1);
    }
    // Counted whatever the guard said: an opened panel still steps, and its opener refuses.
    buttonNo = p.controls[control].next(buttonNo);
}

// Hides every flash of the panel, also one lit by a later press less than 0.2 s ago.
void ButtonPassManager::darkenPanel(const FlashPanel& panel) {
    for (platform::SceneObject* flash : this->*panel.flashes) locks::setShown(flash, false);
}

void ButtonPassManager::pressPad(const Pad& p, int direction) {
    platform::SceneObject* picture = this->*p.picture;
    const std::vector<std::string>& sprites = this->*p.sprites;
    // The pressed picture doubles as the lock: while it shows, the pad takes no press.
    if (!picture || !picture->image || sprites.size() < 5 || picture->image->sprite != sprites[0]) return;
    picture->image->sprite = sprites[direction];
    play(&SOUND::PUSH1);
    invoke(p.reset, kPictureSeconds);
    buttonNo = p.directions[direction - 1].next(buttonNo);
}

void ButtonPassManager::releasePad(const Pad& p) {
    locks::showFace(this->*p.picture, this->*p.sprites, 0);
}

}  // namespace game
