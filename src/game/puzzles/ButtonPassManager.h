/*
 * Declares the one object behind all the lock controls of the scene. A tap arrives at an
 * argumentless handler, which turns its own name into a lock number and a control index; the
 * number selects a table row, and the shared operation works on the lists that row points to. All
 * locks share the single register buttonNo, so a solved lock overwrites whatever another lock had
 * left there. The object and face lists come from the scene, the value lists are private state,
 * and onStart must have run before the dials, switch rows and push-in rows have values to work on.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace game {

// Forward declarations are enough here, because the header just uses pointers to these classes and
// to their members; code that reads a flag or plays an effect has to include the full definitions.
class MoveManager;
class SOUND;

// The lock controller of the game scene. Every tap on a lock's control lands here; a lock that
// reaches its target writes its completion value into buttonNo, which the lock's opener in
// MoveManager consumes. The order locks keep their progress in buttonNo itself.
//
// Each lock is a row of a table in the file of its kind (dials and switch rows, order locks,
// flash panels and direction pads, push-in rows, colour dials); the handlers below only say which
// lock and which control, and the shared operations walk the tables.
class ButtonPassManager : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    // --- completion register ---
    void AABottunreset() { buttonNo = 0; }
    // Does the same as AABottunreset, but both names are registered for the scene and delayed
    // calls, so both have to stay. Clearing the register also drops the progress of an order lock
    // that was under way.
    void ButtonNo_Reset() { buttonNo = 0; }

    // --- cycling dials ---
    void Change1_Change(int dial) { turnDial(dialLock(1), dial); }
    // The number in the name picks the row and the argument picks the dial, counted from 0.
    void Change2_Change(int dial) { turnDial(dialLock(2), dial); }
    void Change3_Change(int dial) { turnDial(dialLock(3), dial); }
    void Change4_Change(int dial) { turnDial(dialLock(4), dial); }
    void Change5_Change(int dial) { turnDial(dialLock(5), dial); }
    // Handler names count controls from 1 while the index counts from 0: APush_Change1_3 turns
    // dial 2 of row 1.
    void APush_Change1_1() { Change1_Change(0); }
    void APush_Change1_2() { Change1_Change(1); }
    void APush_Change1_3() { Change1_Change(2); }
    void APush_Change2_1() { Change2_Change(0); }
    void APush_Change2_2() { Change2_Change(1); }
    void APush_Change2_3() { Change2_Change(2); }
    void APush_Change2_4() { Change2_Change(3); }
    void AAPush_Change3_1() { Change3_Change(0); }
    void AAPush_Change3_2() { Change3_Change(1); }
    void AAPush_Change3_3() { Change3_Change(2); }
    void AAPush_Change3_4() { Change3_Change(3); }
    void AAPush_Change4_1() { Change4_Change(0); }
    void AAPush_Change4_2() { Change4_Change(1); }
    void AAPush_Change4_3() { Change4_Change(2); }
    void AAPush_Change4_4() { Change4_Change(3); }
    void AAPush_Change4_5() { Change4_Change(4); }
    void AAPush_Change4_6() { Change4_Change(5); }
    void AAPush_Change5_1() { Change5_Change(0); }
    void AAPush_Change5_2() { Change5_Change(1); }
    void AAPush_Change5_3() { Change5_Change(2); }
    void Push_Change5_4() { Change5_Change(3); }

    // --- switch rows ---
    void Tentou1_Change(int lamp) { flipSwitch(switchRow(1), lamp); }
    // Takes a lamp index from 0 to 5, as this row has six lamps.
    void Tentou2_Change(int lamp) { flipSwitch(switchRow(2), lamp); }
    void Tentou3_Change(int lamp) { flipSwitch(switchRow(3), lamp); }
    void Tentou4_Change(int lamp) { flipSwitch(switchRow(4), lamp); }
    void APush_Tentou1_1() { Tentou1_Change(0); }
    void APush_Tentou1_2() { Tentou1_Change(1); }
    void APush_Tentou1_3() { Tentou1_Change(2); }
    void APush_Tentou1_4() { Tentou1_Change(3); }
    void APush_Tentou1_5() { Tentou1_Change(4); }
    void APush_Tentou2_1() { Tentou2_Change(0); }
    void APush_Tentou2_2() { Tentou2_Change(1); }
    void APush_Tentou2_3() { Tentou2_Change(2); }
    void APush_Tentou2_4() { Tentou2_Change(3); }
    void APush_Tentou2_5() { Tentou2_Change(4); }
    void APush_Tentou2_6() { Tentou2_Change(5); }
    // The longest row: eight handlers pass 0 to 7, matching the eight objects that describe()
    // expects in Tentou3_Go.
    void APush_Tentou3_1() { Tentou3_Change(0); }
    void APush_Tentou3_2() { Tentou3_Change(1); }
    void APush_Tentou3_3() { Tentou3_Change(2); }
    void APush_Tentou3_4() { Tentou3_Change(3); }
    void APush_Tentou3_5() { Tentou3_Change(4); }
    void APush_Tentou3_6() { Tentou3_Change(5); }
    void APush_Tentou3_7() { Tentou3_Change(6); }
    void APush_Tentou3_8() { Tentou3_Change(7); }
    void Push_Tentou4_1() { Tentou4_Change(0); }
    void Push_Tentou4_2() { Tentou4_Change(1); }
    void Push_Tentou4_3() { Tentou4_Change(2); }
    void Push_Tentou4_4() { Tentou4_Change(3); }
    void Push_Tentou4_5() { Tentou4_Change(4); }
    void Push_Tentou4_6() { Tentou4_Change(5); }

    // --- order locks of the second-half stage ---
    void ATakoPass_1() { pressKite(0); }
    void ATakoPass_2() { pressKite(1); }
    void ATakoPass_3() { pressKite(2); }
    void ATakoPass_4() { pressKite(3); }
    // Kites, plaques and bells each have an operation of their own, so the handler passes no row,
    // just the index of the control.
    void AEmaPass_1() { pressPlaque(0); }
    void AEmaPass_2() { pressPlaque(1); }
    void AEmaPass_3() { pressPlaque(2); }
    void AAKanePass_1() { ringBell(0); }
    void AAKanePass_2() { ringBell(1); }

    // --- flash panels (a press also steps buttonNo, even on an opened panel) ---
    void Tika1_Change(int control) { flashControl(flashPanel(1), control); }
    // Five controls, 0 to 4; the panels differ in size, with four, five, two and two controls.
    void Tika2_Change(int control) { flashControl(flashPanel(2), control); }
    void Tika3_Change(int control) { flashControl(flashPanel(3), control); }
    void Tika4_Change(int control) { flashControl(flashPanel(4), control); }
    void APush_Tika1_1() { Tika1_Change(0); }
    void APush_Tika1_2() { Tika1_Change(1); }
    void APush_Tika1_3() { Tika1_Change(2); }
    void APush_Tika1_4() { Tika1_Change(3); }
    void APush_Tika2_1() { Tika2_Change(0); }
    void APush_Tika2_2() { Tika2_Change(1); }
    void APush_Tika2_3() { Tika2_Change(2); }
    void APush_Tika2_4() { Tika2_Change(3); }
    void APush_Tika2_5() { Tika2_Change(4); }
    void AAPush_Tika3_1() { Tika3_Change(0); }
    void AAPush_Tika3_2() { Tika3_Change(1); }
    void AAPush_Tika4_1() { Tika4_Change(0); }
    void AAPush_Tika4_2() { Tika4_Change(1); }
    // Darkens the whole panel, so it needs no control index. Having no argument, it can be
    // registered in kOps and named by a delayed call.
    void TIKA1_MODORU() { darkenPanel(flashPanel(1)); }
    void TIKA2_MODORU() { darkenPanel(flashPanel(2)); }
    void TIKA3_MODORU() { darkenPanel(flashPanel(3)); }
    void TIKA4_MODORU() { darkenPanel(flashPanel(4)); }

    // --- direction pads (direction 1 to 4) ---
    void AButton1_1() { pressPad(pad(1), 1); }
    // The number is passed on unchanged, unlike the control indices elsewhere: AButtonPass1_2
    // presses direction 2, not index 1.
    void AButtonPass1_2() { pressPad(pad(1), 2); }
    void AButtonPass1_3() { pressPad(pad(1), 3); }
    void AButtonPass1_4() { pressPad(pad(1), 4); }
    void ButtonPass2_1() { pressPad(pad(2), 1); }
    void ButtonPass2_2() { pressPad(pad(2), 2); }
    void ButtonPass2_3() { pressPad(pad(2), 3); }
    void ButtonPass2_4() { pressPad(pad(2), 4); }
    void ButtonPass3_1() { pressPad(pad(3), 1); }
    void ButtonPass3_2() { pressPad(pad(3), 2); }
    void ButtonPass3_3() { pressPad(pad(3), 3); }
    void ButtonPass3_4() { pressPad(pad(3), 4); }
    // Takes no direction: the release applies to the pad as a whole, whichever side was pressed.
    void Button1_MODORU() { releasePad(pad(1)); }
    void Button2_MODORU() { releasePad(pad(2)); }
    void ButtonPass3_MODORU() { releasePad(pad(3)); }

    // --- push-in rows (the whole press: record check, step of buttonNo, guard, picture) ---
    void Osikomi1_Change(int button) { pushIn(pushRow(1), button); }
    // Both rows have six buttons, so the index runs from 0 to 5.
    void Osikomi2_Change(int button) { pushIn(pushRow(2), button); }
    void APush_Osikomi1_1() { Osikomi1_Change(0); }
    void APush_Osikomi1_2() { Osikomi1_Change(1); }
    void APush_Osikomi1_3() { Osikomi1_Change(2); }
    void APush_Osikomi1_4() { Osikomi1_Change(3); }
    void APush_Osikomi1_5() { Osikomi1_Change(4); }
    void APush_Osikomi1_6() { Osikomi1_Change(5); }
    void APush_Osikomi2_1() { Osikomi2_Change(0); }
    void APush_Osikomi2_2() { Osikomi2_Change(1); }
    void APush_Osikomi2_3() { Osikomi2_Change(2); }
    void APush_Osikomi2_4() { Osikomi2_Change(3); }
    void APush_Osikomi2_5() { Osikomi2_Change(4); }
    void APush_Osikomi2_6() { Osikomi2_Change(5); }
    // Resets a row as a whole through springBack, again without an argument so that it can be
    // called by name.
    void Osikomi1_Miss() { springBack(pushRow(1)); }
    void Osikomi2_Miss() { springBack(pushRow(2)); }

    // --- colour dials (a press that is not refused redraws the dials) ---
    void Iroiro1_Change(int dial) { turnColourDial(colourLock(1), dial); }
    // Dial indices run from 0 to 2 for this lock, since its target covers three dials.
    void Iroiro2_Change(int dial) { turnColourDial(colourLock(2), dial); }
    void Iroiro3_Change(int dial) { turnColourDial(colourLock(3), dial); }
    void Iroiro4_Change(int dial) { turnColourDial(colourLock(4), dial); }
    void Iroiro5_Change(int dial) { turnColourDial(colourLock(5), dial); }
    void Iroiro6_Change(int dial) { turnColourDial(colourLock(6), dial); }
    // Redraws from the stored values without turning a dial, writing buttonNo or looking at the
    // opening flag, so it can be called on an opened lock as well.
    void Iroiro_CHECK1() { drawColourDials(colourLock(1)); }
    void Iroiro_CHECK2() { drawColourDials(colourLock(2)); }
    void Iroiro_CHECK3() { drawColourDials(colourLock(3)); }
    void Iroiro_CHECK4() { drawColourDials(colourLock(4)); }
    void Iroiro_CHECK5() { drawColourDials(colourLock(5)); }
    void Iroiro_CHECK6() { drawColourDials(colourLock(6)); }
    void Push_Iroiro1_1() { Iroiro1_Change(0); }
    void Push_Iroiro1_2() { Iroiro1_Change(1); }
    void Push_Iroiro1_3() { Iroiro1_Change(2); }
    void Push_Iroiro1_4() { Iroiro1_Change(3); }
    // There is no handler for a fourth dial here, although the object list has four places; the
    // target {1, 2, 4} leaves that dial out of drawing and testing.
    void APush_Iroiro2_1() { Iroiro2_Change(0); }
    void APush_Iroiro2_2() { Iroiro2_Change(1); }
    void APush_Iroiro2_3() { Iroiro2_Change(2); }
    void AAPush_Iroiro3_1() { Iroiro3_Change(0); }
    void AAPush_Iroiro3_2() { Iroiro3_Change(1); }
    void AAPush_Iroiro3_3() { Iroiro3_Change(2); }
    void AAPush_Iroiro4_1() { Iroiro4_Change(0); }
    void AAPush_Iroiro4_2() { Iroiro4_Change(1); }
    void AAPush_Iroiro4_3() { Iroiro4_Change(2); }
    // Four handlers, as the target of this lock covers all four dials.
    void Push_Iroiro5_1() { Iroiro5_Change(0); }
    void Push_Iroiro5_2() { Iroiro5_Change(1); }
    void Push_Iroiro5_3() { Iroiro5_Change(2); }
    void Push_Iroiro5_4() { Iroiro5_Change(3); }
    void Push_Iroiro6_1() { Iroiro6_Change(0); }
    void Push_Iroiro6_2() { Iroiro6_Change(1); }
    void Push_Iroiro6_3() { Iroiro6_Change(2); }
    void Push_Iroiro6_4() { Iroiro6_Change(3); }

    // --- fields, in declaration order ---
    std::int32_t buttonNo = 0;
    // Filled from the scene, one object per dial. The position in the list is the dial index that
    // the handlers pass.
    std::vector<platform::SceneObject*> Change1_Go, Change2_Go, Change3_Go, Change4_Go, Change5_Go;
    // One face list per lock, shared by its dials; the colour dials differ in having a list for
    // each dial.
    std::vector<std::string> Change1_Sp, Change2_Sp, Change3_Sp, Change4_Sp, Change5_Sp;
    std::vector<platform::SceneObject*> Tentou1_Go, Tentou2_Go, Tentou3_Go, Tentou4_Go;
    // Supplies the opening flags. It may be null, in which case opened() reports every lock as
    // closed.
    MoveManager* MOVE = nullptr;
    // The type is qualified because the field takes over the name SOUND inside the class. It may
    // be null, and play() then does nothing.
    game::SOUND* SOUND = nullptr;

  private:
    // Current value of each dial, parallel to the Change lists. Empty until onStart, so a dial has
    // no value to turn before that.
    std::vector<std::int32_t> Change1_In, Change2_In, Change3_In, Change4_In, Change5_In;
    // Current state of each lamp, parallel to the Tentou lists and likewise sized at scene start.
    std::vector<std::int32_t> Tentou1_In, Tentou2_In, Tentou3_In, Tentou4_In;

  public:
    // The buttons of the push-in rows; Osikomi1_In and Osikomi2_In hold the matching records.
    std::vector<platform::SceneObject*> Osikomi1_Go, Osikomi2_Go;
    // Starts as four null entries, so the length is right even before the scene supplies the
    // objects.
    std::vector<platform::SceneObject*> Iroiro1_Go = emptyObjects(4), Iroiro2_Go = emptyObjects(4),
                                        Iroiro3_Go = emptyObjects(4), Iroiro4_Go = emptyObjects(4),
                                        Iroiro5_Go = emptyObjects(4), Iroiro6_Go = emptyObjects(4);
    // The first number is the lock and the second the dial. The length of the first dial's list
    // decides where all dials of that lock wrap, so the other three lists need as many faces.
    std::vector<std::string> Iroiro1_1_Sp, Iroiro1_2_Sp, Iroiro1_3_Sp, Iroiro1_4_Sp;
    std::vector<std::string> Iroiro2_1_Sp, Iroiro2_2_Sp, Iroiro2_3_Sp, Iroiro2_4_Sp;
    std::vector<std::string> Iroiro3_1_Sp, Iroiro3_2_Sp, Iroiro3_3_Sp, Iroiro3_4_Sp;
    std::vector<std::string> Iroiro4_1_Sp, Iroiro4_2_Sp, Iroiro4_3_Sp, Iroiro4_4_Sp;
    std::vector<std::string> Iroiro5_1_Sp, Iroiro5_2_Sp, Iroiro5_3_Sp, Iroiro5_4_Sp;
    std::vector<std::string> Iroiro6_1_Sp, Iroiro6_2_Sp, Iroiro6_3_Sp, Iroiro6_4_Sp;

  private:
    // Given four zeros at construction and not by onStart. The length matters: turnColourDial
    // refuses an index beyond the list, so an empty list would block every press.
    std::vector<std::int32_t> Iroiro1_In = zeros(4), Iroiro2_In = zeros(4), Iroiro3_In = zeros(4),
                              Iroiro4_In = zeros(4), Iroiro5_In = zeros(4), Iroiro6_In = zeros(4);

  public:
    // Objects of the flash panels. No value list goes with them, unlike the dials and switch rows.
    std::vector<platform::SceneObject*> Tika1_Go, Tika2_Go, Tika3_Go, Tika4_Go;
    // Each pad is one image, not a list of objects.
    platform::SceneObject* Button1_Go = nullptr;
    platform::SceneObject* Button2_Go = nullptr;
    platform::SceneObject* Button3_Go = nullptr;
    // Five empty names at first, the length that describe() declares for each pad's pictures.
    std::vector<std::string> Button1_Sp = std::vector<std::string>(5),
                             Button2_Sp = std::vector<std::string>(5),
                             Button3_Sp = std::vector<std::string>(5);

  private:
    // Sized by createPushInRecords, one record per button.
    std::vector<std::int32_t> Osikomi1_In, Osikomi2_In;

    // The lock tables, each defined in the file of its kind. They are nested so that their rows
    // can name the private value lists.
    struct DialLock;
    // These types are incomplete here, so the header can pass them by reference but not read them.
    // Changing a row's layout therefore touches just the file that defines it.
    struct SwitchRow;
    struct FlashPanel;
    struct Pad;
    struct PushRow;
    struct ColourLock;

    // The table row of lock `number` (the number in its name).
    static const DialLock& dialLock(int number);
    // These lookups count from 1, like the member names, and return a reference to a shared
    // constant row. For colourLock the number is used unchecked as number - 1, so it must be 1 to
    // 6.
    static const SwitchRow& switchRow(int number);
    static const FlashPanel& flashPanel(int number);
    static const Pad& pad(int number);
    static const PushRow& pushRow(int number);
    static const ColourLock& colourLock(int number);

    // Shared operations; controls count from 0, pad directions from 1.
    void turnDial(const DialLock& lock, int dial);
    void flipSwitch(const SwitchRow& row, int lamp);
    void pressKite(int button);
    void pressPlaque(int plaque);
    void ringBell(int bell);
    void flashControl(const FlashPanel& panel, int control);
    void darkenPanel(const FlashPanel& panel);
    void pressPad(const Pad& pad, int direction);
    void releasePad(const Pad& pad);
    void pushIn(const PushRow& row, int button);
    void springBack(const PushRow& row);
    void turnColourDial(const ColourLock& lock, int dial);
    void drawColourDials(const ColourLock& lock);

    // Scene start: every value list of the dials, switch rows and push-in rows starts at 0, as long
    // as its object list.
    void createDialAndSwitchValues();
    // Must follow the scene's filling of Osikomi1_Go and Osikomi2_Go, whose lengths it copies.
    void createPushInRecords();

    // A lock whose opening flag is set refuses its presses (a missing MoveManager opens nothing).
    bool opened(std::int32_t MoveManager::*openFlag) const;
    // Takes the effect as a member pointer, so that a table row can name its sound without needing
    // a SOUND object.
    void play(void (game::SOUND::*effect)());

    // The parentheses choose the constructor for a count and a value: zeros(4) gives 0, 0, 0, 0,
    // whereas braces would list the elements themselves.
    static std::vector<std::int32_t> zeros(std::size_t n) { return std::vector<std::int32_t>(n, 0); }
    // Static, like zeros, so the field initialisers above can call it while the object is still
    // being built.
    static std::vector<platform::SceneObject*> emptyObjects(std::size_t n) {
        return std::vector<platform::SceneObject*>(n, nullptr);
    }
};

}  // namespace game
