/*
 * Makes the lock controller known to the platform and holds the small helpers its locks share. A
 * table pairs the name of each argumentless handler with its member function, and describe() hands
 * that table over together with the fields the scene fills in. When the scene starts, onStart
 * sizes the private value lists to match the object lists. During play, the lock operations ask
 * opened() whether a press is still allowed and send their sound through play().
 */
#include "game/puzzles/ButtonPassManager.h"

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"

namespace game {

// The scene and the delayed calls reach members by these names; writing each name once keeps the
// two from drifting apart.
#define NAMED(member) #member, &ButtonPassManager::member

namespace {

// The pointer type admits handlers that take no argument and return nothing. Operations with an
// index, such as Change1_Change(int), therefore cannot be listed; each control needs a handler of
// its own that supplies the index.
struct NamedOp {
    const char* name;
    void (ButtonPassManager::*fn)();
};

// Everything a scene button or a delayed call may name.
constexpr NamedOp kOps[] = {
    {NAMED(AABottunreset)},    {NAMED(ButtonNo_Reset)},

    {NAMED(APush_Change1_1)},  {NAMED(APush_Change1_2)},  {NAMED(APush_Change1_3)},
    {NAMED(APush_Change2_1)},  {NAMED(APush_Change2_2)},  {NAMED(APush_Change2_3)},
    {NAMED(APush_Change2_4)},  {NAMED(AAPush_Change3_1)}, {NAMED(AAPush_Change3_2)},
    {NAMED(AAPush_Change3_3)}, {NAMED(AAPush_Change3_4)}, {NAMED(AAPush_Change4_1)},
    {NAMED(AAPush_Change4_2)}, {NAMED(AAPush_Change4_3)}, {NAMED(AAPush_Change4_4)},
    {NAMED(AAPush_Change4_5)}, {NAMED(AAPush_Change4_6)}, {NAMED(AAPush_Change5_1)},
    {NAMED(AAPush_Change5_2)}, {NAMED(AAPush_Change5_3)}, {NAMED(Push_Change5_4)},

    {NAMED(APush_Tentou1_1)},  {NAMED(APush_Tentou1_2)},  {NAMED(APush_Tentou1_3)},
    {NAMED(APush_Tentou1_4)},  {NAMED(APush_Tentou1_5)},  {NAMED(APush_Tentou2_1)},
    {NAMED(APush_Tentou2_2)},  {NAMED(APush_Tentou2_3)},  {NAMED(APush_Tentou2_4)},
    {NAMED(APush_Tentou2_5)},  {NAMED(APush_Tentou2_6)},  {NAMED(APush_Tentou3_1)},
    {NAMED(APush_Tentou3_2)},  {NAMED(APush_Tentou3_3)},  {NAMED(APush_Tentou3_4)},
    {NAMED(APush_Tentou3_5)},  {NAMED(APush_Tentou3_6)},  {NAMED(APush_Tentou3_7)},
    {NAMED(APush_Tentou3_8)},  {NAMED(Push_Tentou4_1)},   {NAMED(Push_Tentou4_2)},
    {NAMED(Push_Tentou4_3)},   {NAMED(Push_Tentou4_4)},   {NAMED(Push_Tentou4_5)},
    {NAMED(Push_Tentou4_6)},

    {NAMED(ATakoPass_1)},      {NAMED(ATakoPass_2)},      {NAMED(ATakoPass_3)},
    {NAMED(ATakoPass_4)},      {NAMED(AEmaPass_1)},       {NAMED(AEmaPass_2)},
    {NAMED(AEmaPass_3)},       {NAMED(AAKanePass_1)},     {NAMED(AAKanePass_2)},

    {NAMED(APush_Tika1_1)},    {NAMED(APush_Tika1_2)},    {NAMED(APush_Tika1_3)},
    {NAMED(APush_Tika1_4)},    {NAMED(APush_Tika2_1)},    {NAMED(APush_Tika2_2)},
    {NAMED(APush_Tika2_3)},    {NAMED(APush_Tika2_4)},    {NAMED(APush_Tika2_5)},
    {NAMED(AAPush_Tika3_1)},   {NAMED(AAPush_Tika3_2)},   {NAMED(AAPush_Tika4_1)},
    {NAMED(AAPush_Tika4_2)},   {NAMED(TIKA1_MODORU)},     {NAMED(TIKA2_MODORU)},
    {NAMED(TIKA3_MODORU)},     {NAMED(TIKA4_MODORU)},

    {NAMED(AButton1_1)},       {NAMED(AButtonPass1_2)},   {NAMED(AButtonPass1_3)},
    {NAMED(AButtonPass1_4)},   {NAMED(ButtonPass2_1)},    {NAMED(ButtonPass2_2)},
    {NAMED(ButtonPass2_3)},    {NAMED(ButtonPass2_4)},    {NAMED(ButtonPass3_1)},
    {NAMED(ButtonPass3_2)},    {NAMED(ButtonPass3_3)},    {NAMED(ButtonPass3_4)},
    {NAMED(Button1_MODORU)},   {NAMED(Button2_MODORU)},   {NAMED(ButtonPass3_MODORU)},

    {NAMED(APush_Osikomi1_1)}, {NAMED(APush_Osikomi1_2)}, {NAMED(APush_Osikomi1_3)},
    {NAMED(APush_Osikomi1_4)}, {NAMED(APush_Osikomi1_5)}, {NAMED(APush_Osikomi1_6)},
    {NAMED(APush_Osikomi2_1)}, {NAMED(APush_Osikomi2_2)}, {NAMED(APush_Osikomi2_3)},
    {NAMED(APush_Osikomi2_4)}, {NAMED(APush_Osikomi2_5)}, {NAMED(APush_Osikomi2_6)},
    {NAMED(Osikomi1_Miss)},    {NAMED(Osikomi2_Miss)},

    {NAMED(Iroiro_CHECK1)},    {NAMED(Iroiro_CHECK2)},    {NAMED(Iroiro_CHECK3)},
    {NAMED(Iroiro_CHECK4)},    {NAMED(Iroiro_CHECK5)},    {NAMED(Iroiro_CHECK6)},
    {NAMED(Push_Iroiro1_1)},   {NAMED(Push_Iroiro1_2)},   {NAMED(Push_Iroiro1_3)},
    {NAMED(Push_Iroiro1_4)},   {NAMED(APush_Iroiro2_1)},  {NAMED(APush_Iroiro2_2)},
    {NAMED(APush_Iroiro2_3)},  {NAMED(AAPush_Iroiro3_1)}, {NAMED(AAPush_Iroiro3_2)},
    {NAMED(AAPush_Iroiro3_3)}, {NAMED(AAPush_Iroiro4_1)}, {NAMED(AAPush_Iroiro4_2)},
    {NAMED(AAPush_Iroiro4_3)}, {NAMED(Push_Iroiro5_1)},   {NAMED(Push_Iroiro5_2)},
    {NAMED(Push_Iroiro5_3)},   {NAMED(Push_Iroiro5_4)},   {NAMED(Push_Iroiro6_1)},
    {NAMED(Push_Iroiro6_2)},   {NAMED(Push_Iroiro6_3)},   {NAMED(Push_Iroiro6_4)},
};

}  // namespace

// Builds the description in two steps: first the public fields, then the handlers from kOps. The
// private value lists are left out, because they are game state that the class creates itself and
// not something the scene supplies.
platform::ClassInfo ButtonPassManager::describe() {
    // List lengths are the number of controls of each lock, so the scene checker catches a row
    // with a control too few or too many.
    platform::ClassDef<ButtonPassManager> def("ButtonPassManager");
    // NAMED expands to two arguments, the member's name as text and its pointer, so renaming a
    // member also changes the name the scene must use. A number after it is the expected list
    // length: Change4_Go has six dials, matching AAPush_Change4_1 to AAPush_Change4_6. The face
    // lists of the dials carry no number, while each pad's sprite list is declared with five
    // entries.
    def.field(NAMED(buttonNo))
        .images(NAMED(Change1_Go), 3)
        .images(NAMED(Change2_Go), 4)
        .images(NAMED(Change3_Go), 4)
        .images(NAMED(Change4_Go), 6)
        .images(NAMED(Change5_Go), 4)
        .sprites(NAMED(Change1_Sp))
        .sprites(NAMED(Change2_Sp))
        .sprites(NAMED(Change3_Sp))
        .sprites(NAMED(Change4_Sp))
        .sprites(NAMED(Change5_Sp))
        .field(NAMED(Tentou1_Go), 5)
        .field(NAMED(Tentou2_Go), 6)
        .field(NAMED(Tentou3_Go), 8)
        .field(NAMED(Tentou4_Go), 6)
        .field(NAMED(MOVE))
        .field(NAMED(SOUND))
        .field(NAMED(Osikomi1_Go), 6)
        .field(NAMED(Osikomi2_Go), 6)
        .images(NAMED(Iroiro1_Go), 4)
        .images(NAMED(Iroiro2_Go), 4)
        .images(NAMED(Iroiro3_Go), 4)
        .images(NAMED(Iroiro4_Go), 4)
        .images(NAMED(Iroiro5_Go), 4)
        .images(NAMED(Iroiro6_Go), 4)
        .sprites(NAMED(Iroiro1_1_Sp))
        .sprites(NAMED(Iroiro1_2_Sp))
        .sprites(NAMED(Iroiro1_3_Sp))
        .sprites(NAMED(Iroiro1_4_Sp))
        .sprites(NAMED(Iroiro2_1_Sp))
        .sprites(NAMED(Iroiro2_2_Sp))
        .sprites(NAMED(Iroiro2_3_Sp))
        .sprites(NAMED(Iroiro2_4_Sp))
        .sprites(NAMED(Iroiro3_1_Sp))
        .sprites(NAMED(Iroiro3_2_Sp))
        .sprites(NAMED(Iroiro3_3_Sp))
        .sprites(NAMED(Iroiro3_4_Sp))
        .sprites(NAMED(Iroiro4_1_Sp))
        .sprites(NAMED(Iroiro4_2_Sp))
        .sprites(NAMED(Iroiro4_3_Sp))
        .sprites(NAMED(Iroiro4_4_Sp))
        .sprites(NAMED(Iroiro5_1_Sp))
        .sprites(NAMED(Iroiro5_2_Sp))
        .sprites(NAMED(Iroiro5_3_Sp))
        .sprites(NAMED(Iroiro5_4_Sp))
        .sprites(NAMED(Iroiro6_1_Sp))
        .sprites(NAMED(Iroiro6_2_Sp))
        .sprites(NAMED(Iroiro6_3_Sp))
        .sprites(NAMED(Iroiro6_4_Sp))
        .field(NAMED(Tika1_Go), 4)
        .field(NAMED(Tika2_Go), 5)
        .field(NAMED(Tika3_Go), 2)
        .field(NAMED(Tika4_Go), 2)
        .image(NAMED(Button1_Go))
        .image(NAMED(Button2_Go))
        .image(NAMED(Button3_Go))
        .sprites(NAMED(Button1_Sp), 5)
        .sprites(NAMED(Button2_Sp), 5)
        .sprites(NAMED(Button3_Sp), 5);
    // A new handler becomes reachable by name through its row in kOps; declaring it in the class
    // is not enough.
    for (const NamedOp& op : kOps) def.op(op.name, op.fn);
    return def.build();
}

#undef NAMED

// The value lists take their length from the object lists, so this has to run after the scene has
// filled those in. The colour dials are not handled here, since their value lists already get four
// zeros from their initialisers.
void ButtonPassManager::onStart() {
    createDialAndSwitchValues();
    createPushInRecords();
}

// The flag is passed as a pointer to member, so one test serves all locks while each table row
// names its own flag.
bool ButtonPassManager::opened(std::int32_t MoveManager::*openFlag) const {
    // MOVE is tested first, so a null pointer gives false and the lock goes on taking presses. Any
    // value other than 0 counts as open, not just 1.
    return MOVE && MOVE->*openFlag != 0;
}

// The parameter says game::SOUND because inside this class plain SOUND is the field, which hides
// the class of the same name.
void ButtonPassManager::play(void (game::SOUND::*effect)()) {
    // Without a sound object the effect is skipped and the press carries on. The inner parentheses
    // are needed, as a call binds tighter than ->*.
    if (SOUND) (SOUND->*effect)();
}

}  // namespace game
