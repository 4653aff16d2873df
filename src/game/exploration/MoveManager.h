#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/effects/Shake.h"
#include "platform/Behaviour.h"

namespace game {

class Fifth;
class ButtonPassManager;
class ItemManager;
class SOUND;

// The exploration controller of the game scene: the current view, the progress flags of the house
// and of the second half, the world board, fades, navigation, lock openings and the ending.
// Other controllers read and write its public integer flags directly.
class MoveManager : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

    // --- progress state, save store and frame loop ---
    void Load();
    void Load_etc();
    void Save();
    void Save_etc();
    void All();

    // --- views ---
    void Display();
    void tellUpcomingViews();

    // --- navigation ---
    void PushButtonBack();
    void PushButtonRight();
    void PushButtonLeft();
    void AAABack2();

    // --- fades and transitions ---
    void AAAFADEKURO_0();
    void FADEKURO_1();
    void AAAFADESIRO_0();
    void FADESIRO_1();
    void Fade_Display();
    void AAASoraFade0();
    void SoraFade1();
    void AAAAAModori();
    void ItemFade_0();
    void ItemFade_1();

    // --- view entries (ViewEntries.cpp) ---
    // Tap spots that step closer. Each is one row of the view-entry table: it enters its view, or the
    // opened version of a lock's view, unless the row refuses the tap while a flag is set.
    void AAAMaru() { enterView(&MoveManager::AAAMaru); }
    void AAATigai() { enterView(&MoveManager::AAATigai); }
    void AAADaruma() { enterView(&MoveManager::AAADaruma); }
    void AAAMaruTana() { enterView(&MoveManager::AAAMaruTana); }
    void AAADarumapass() { enterView(&MoveManager::AAADarumapass); }
    void AAADarumapassup() { enterView(&MoveManager::AAADarumapassup); }
    void AAATukue() { enterView(&MoveManager::AAATukue); }
    void AAAHasi() { enterView(&MoveManager::AAAHasi); }
    void AAAMoti() { enterView(&MoveManager::AAAMoti); }
    void AAAKagamipass() { enterView(&MoveManager::AAAKagamipass); }
    void AAAKagamipassup() { enterView(&MoveManager::AAAKagamipassup); }
    void AAAE() { enterView(&MoveManager::AAAE); }
    void AAAEnezi() { enterView(&MoveManager::AAAEnezi); }
    void AAAOtosi() { enterView(&MoveManager::AAAOtosi); }
    void AAAOtosiPass() { enterView(&MoveManager::AAAOtosiPass); }
    void AAAKoma() { enterView(&MoveManager::AAAKoma); }
    void AAAKomaPass() { enterView(&MoveManager::AAAKomaPass); }
    void AAAKomaPassup() { enterView(&MoveManager::AAAKomaPassup); }
    void AAASugorokuPass() { enterView(&MoveManager::AAASugorokuPass); }
    void AAAHyakuPass();
    void AAANiwa2() { enterView(&MoveManager::AAANiwa2); }
    void AAANiwa3() { enterView(&MoveManager::AAANiwa3); }
    void AAAWaisu() { enterView(&MoveManager::AAAWaisu); }
    void AAAHane() { enterView(&MoveManager::AAAHane); }
    void AAATouru1() { enterView(&MoveManager::AAATouru1); }
    void AAATouru2() { enterView(&MoveManager::AAATouru2); }
    void AAATouru3() { enterView(&MoveManager::AAATouru3); }
    void AAAMon() { enterView(&MoveManager::AAAMon); }
    void AAAHasiPass() { enterView(&MoveManager::AAAHasiPass); }
    void AAAKado1() { enterView(&MoveManager::AAAKado1); }
    void AAAKado2() { enterView(&MoveManager::AAAKado2); }
    void AAANidan() { enterView(&MoveManager::AAANidan); }
    void AAANidan1() { enterView(&MoveManager::AAANidan1); }
    void AAAAIsi() { enterView(&MoveManager::AAAAIsi); }
    void AAAAIsiup() { enterView(&MoveManager::AAAAIsiup); }
    void AAAATama() { enterView(&MoveManager::AAAATama); }
    void AAAAIkeFif() { enterView(&MoveManager::AAAAIkeFif); }
    void AAAATourouFif() { enterView(&MoveManager::AAAATourouFif); }
    void AAAAHusuma() { enterView(&MoveManager::AAAAHusuma); }
    void AAAAHusumaopen() { enterView(&MoveManager::AAAAHusumaopen); }
    void AAAAOtosi1() { enterView(&MoveManager::AAAAOtosi1); }
    void AAAAOtosi2() { enterView(&MoveManager::AAAAOtosi2); }
    void AAAAOtosi3() { enterView(&MoveManager::AAAAOtosi3); }
    void AAAAOtosi4() { enterView(&MoveManager::AAAAOtosi4); }
    void AAAANidan2() { enterView(&MoveManager::AAAANidan2); }
    void AAAANidan2ue() { enterView(&MoveManager::AAAANidan2ue); }
    void AAAANidan2sita() { enterView(&MoveManager::AAAANidan2sita); }
    void AAAAPazul() { enterView(&MoveManager::AAAAPazul); }
    void AAAANeko1() { enterView(&MoveManager::AAAANeko1); }
    void AAAANeko2() { enterView(&MoveManager::AAAANeko2); }
    void AAAANeko3() { enterView(&MoveManager::AAAANeko3); }
    void AAAANeko4() { enterView(&MoveManager::AAAANeko4); }
    void AAAAOkutukue() { enterView(&MoveManager::AAAAOkutukue); }
    void AAAAHanapass() { enterView(&MoveManager::AAAAHanapass); }
    void AAAAHanapassup() { enterView(&MoveManager::AAAAHanapassup); }
    void AAAAHana();
    void AAAATubo() { enterView(&MoveManager::AAAATubo); }
    void AAAATubo2() { enterView(&MoveManager::AAAATubo2); }
    void AAAAByobu() { enterView(&MoveManager::AAAAByobu); }
    void AAAAKamipass() { enterView(&MoveManager::AAAAKamipass); }
    void AAAAKamipassup() { enterView(&MoveManager::AAAAKamipassup); }
    void AAAALastpass() { enterView(&MoveManager::AAAALastpass); }
    void AAAAKagami() { enterView(&MoveManager::AAAAKagami); }
    void AAAANidanSita() { enterView(&MoveManager::AAAANidanSita); }
    void AAAAMae() { enterView(&MoveManager::AAAAMae); }
    void AAAAIrotourou() { enterView(&MoveManager::AAAAIrotourou); }
    void AAAATako() { enterView(&MoveManager::AAAATako); }
    void AAAAKake() { enterView(&MoveManager::AAAAKake); }
    void AAAAKake2() { enterView(&MoveManager::AAAAKake2); }
    void AAAASugo() { enterView(&MoveManager::AAAASugo); }
    void AAAASugo2() { enterView(&MoveManager::AAAASugo2); }
    void AAAAAKaruta() { enterView(&MoveManager::AAAAAKaruta); }
    void AAAAABoupass() { enterView(&MoveManager::AAAAABoupass); }
    void AAAAABoupassup() { enterView(&MoveManager::AAAAABoupassup); }
    void AAAAAOku() { enterView(&MoveManager::AAAAAOku); }
    void AAAAASuzi1() { enterView(&MoveManager::AAAAASuzi1); }
    void AAAAASuzi2() { enterView(&MoveManager::AAAAASuzi2); }
    // The star openings ring this by name a while after a star is earned.
    void HOSIOTO();
    // (end of view entries)

    // --- lock openings and reveals (Openings.cpp) ---
    // A tap on a lock: it opens when the lock was set right and the opener's other conditions hold.
    // Each opener is one row of the openers' table, by its lock number.
    void AButton_Pass_Open1() { openLock(1); }
    void AButton_Pass_Open2() { openLock(2); }
    void AButton_Pass_Open3() { openLock(3); }
    void AButton_Pass_Open4() { openLock(4); }
    void AButton_Pass_Open5() { openLock(5); }
    void AButton_Pass_Open6() { openLock(6); }
    void AButton_Pass_Open7() { openLock(7); }
    void AButton_Pass_Open8() { openLock(8); }
    void AButton_Pass_Open9() { openLock(9); }
    void AButton_Pass_Open10() { openLock(10); }
    void AButton_Pass_Open11() { openLock(11); }
    void AButton_Pass_Open12() { openLock(12); }
    void AButton_Pass_Open13() { openLock(13); }
    void AButton_Pass_Open14() { openLock(14); }
    void AButton_Pass_Open15() { openLock(15); }
    void AButton_Pass_Open16() { openLock(16); }
    void AButton_Pass_Open17() { openLock(17); }
    void AButton_Pass_Open18() { openLock(18); }
    void AButton_Pass_Open19() { openLock(19); }
    void AButton_Pass_Open20() { openLock(20); }
    void AButton_Pass_Open21() { openLock(21); }
    void AButton_Pass_Open22() { openLock(22); }
    void AButton_Pass_Open23() { openLock(23); }
    void AAAAButton_Pass_Open24() { openLock(24); }
    // Lock 8 changes the view a second after the tap and counts as open a second later.
    void T8OPEN();
    void T8OPEN2();
    // The board reveals, one chain of delayed calls each: unlock, then the flag, then the star.
    void T11OPEN_0() { revealUnlock(11); }
    void T11OPEN_1() { revealFlag(11); }
    void T11OPEN_2() { revealStar(11); }
    void T12OPEN_0() { revealUnlock(12); }
    void T12OPEN_1() { revealFlag(12); }
    void T12OPEN_2() { revealStar(12); }
    void T19OPEN_0() { revealUnlock(19); }
    void T19OPEN_1() { revealFlag(19); }
    void T19OPEN_2() { revealStar(19); }
    void T20OPEN_0() { revealUnlock(20); }
    void T20OPEN_1() { revealFlag(20); }
    void T20OPEN_2() { revealStar(20); }
    void T21OPEN_0() { revealUnlock(21); }
    void T21OPEN_1() { revealFlag(21); }
    void T21OPEN_2() { revealStar(21); }
    void T23OPEN_0() { revealUnlock(23); }
    void T23OPEN_1() { revealFlag(23); }
    void T23OPEN_2() { revealStar(23); }
    // The item fade that goes with a new star; its return ends the reveal, or starts the ending.
    void AAAFifthItemGet_1();
    void FifthItemGet_2();
    // The last door: the first tap with item 16 selected unlocks it, every later tap leaves the house.
    void AAAAApushButton_Door();
    // (end of lock openings)

    // --- second-half start, ending, music, developer tools (SecondHalf.cpp, Ending.cpp, Music.cpp,
    //     DeveloperTools.cpp) ---
    void AAAAFifth();
    void FIFTH_START1();
    void FIFTH_START2();
    void FIFTH_START3();
    void AAAALastStar_1();
    void LastStar_2();
    void LastStar_3();
    void LastStar_4();
    void LastStar_5();
    void CLEAR_Display();
    void congratulation();
    void OPENURL();
    void AAPush_Another();
    void SaveRecording();
    void HideRecordingNote();
    void FadeOutBGM1();
    void FadeOutBGM2();
    void FadeInBGM1();
    void AAAABGM_ONOFF();
    void showMusicSwitch();  // BGMOFF_Go and BGM as BGMOFF_In says
    // Back to the title from the menu: the view is kept for the next start of the game scene.
    void keepViewForContinue();
    void takeViewKeptForContinue();
    void Short1();
    void Push_ShortPass_1() { ShortPass(0); }
    void Push_ShortPass_2() { ShortPass(1); }
    void Push_ShortPass_3() { ShortPass(2); }
    void ShortPass(int dial);
    void ShortCut();
    void Kentiku();
    // 1 lets the keyboard's developer keys act. Defaults to the build's ESCAPE_DEVELOPER setting; the
    // scene or a tool may set it.
    static std::int32_t developerBuild();
    std::int32_t developerTools = developerBuild();
    // (end of second half)

    // --- hints, answers and the store link (src/game/hints/Hints.cpp) ---
    void Hint_or_Anser_Check();
    void Hint_Check();
    void Anser_Check();
    void Minai();
    void Hint_or_Anser_Check_Close();
    void Kouryaku_Miru();
    void Kouryaku_Display();
    void AAPush_Review();
    // (end of hints)

    // --- fields, in declaration order ---
    platform::SceneObject* FifthWaku_Go = nullptr;
    platform::SceneObject* FifthHanko_Go = nullptr;
    std::vector<platform::SceneObject*> T8OPEN_Go;
    platform::SceneObject* T11OPEN_Go = nullptr;
    platform::SceneObject* T12OPEN_Go = nullptr;
    platform::SceneObject* T19OPEN_Go = nullptr;
    platform::SceneObject* T20OPEN_Go = nullptr;
    platform::SceneObject* T21OPEN_Go = nullptr;
    platform::SceneObject* T23OPEN_Go = nullptr;
    // What an opening changes on screen where nothing else does: the glass door slid open (lock
    // 24), the gate's doors ajar (door), the key turned in the husuma's keyhole (key_In).
    platform::SceneObject* T24OPEN_Go = nullptr;
    platform::SceneObject* DoorOpen_Go = nullptr;
    platform::SceneObject* KeyOpen_Go = nullptr;
    platform::SceneObject* Hint_Go = nullptr;
    platform::SceneObject* Anser_Go = nullptr;
    std::vector<std::string> Hint_Sp;
    std::vector<std::string> Anser_Sp;
    platform::SceneObject* Hint_text = nullptr;
    std::int32_t Hint_text_In = 0;
    std::string wallNo;
    std::int32_t t1open = 0, t2open = 0, t3open = 0, t4open = 0, t5open = 0, t6open = 0, t7open = 0,
                 t8open = 0, t9open = 0, t10open = 0, t11open = 0, t12open = 0, t13open = 0, t14open = 0,
                 t15open = 0, t16open = 0, t17open = 0, t18open = 0, t19open = 0, t20open = 0, t21open = 0,
                 t22open = 0, t23open = 0, t24open = 0, t25open = 0;
    std::int32_t NoBack_In = 0;
    std::int32_t NoBack2_In = 0;
    std::int32_t kakure_In = 0;
    std::int32_t fifth_In = 0;
    std::int32_t fifth_End_In = 0;
    std::vector<std::int32_t> star_In = std::vector<std::int32_t>(6, 0);
    std::vector<platform::SceneObject*> star_Go = std::vector<platform::SceneObject*>(6, nullptr);
    platform::SceneObject* PMove_Go = nullptr;
    platform::SceneObject* FifthItem_Go = nullptr;
    Fifth* FIFTH = nullptr;
    ButtonPassManager* BOTAN = nullptr;
    ItemManager* ITEM = nullptr;
    game::SOUND* SOUND = nullptr;

  private:
    std::int32_t Back2_In = 0;

  public:
    platform::SceneObject* BGM_Zenhan = nullptr;
    platform::SceneObject* BGM_Kouhan = nullptr;

  private:
    std::int32_t ExFlag_In = 0;

  public:
    std::int32_t door = 0;
    platform::SceneObject* move = nullptr;
    platform::SceneObject* LeftRightBack = nullptr;
    platform::SceneObject* conect4 = nullptr;
    platform::SceneObject* conect5 = nullptr;
    platform::SceneObject* conect6 = nullptr;
    platform::SceneObject* Clear_fadeout = nullptr;
    platform::SceneObject* Clear_fadein = nullptr;
    platform::SceneObject* BGM = nullptr;
    platform::SceneObject* Title_Clear = nullptr;
    platform::SceneObject* OPENURL_Gamen = nullptr;
    platform::SceneObject* Congratulation = nullptr;
    platform::SceneObject* RecordingNote = nullptr;  // says where SaveRecording put the recording
    platform::SceneObject* No_Back = nullptr;

  private:
    platform::SceneObject* Fade_Go = nullptr;
    platform::SceneObject* Fade2_Go = nullptr;
    platform::SceneObject* ItemFade_Go = nullptr;
    float FadeSpeed = 0.3f;

  public:
    std::vector<platform::SceneObject*> LastStar = std::vector<platform::SceneObject*>(6, nullptr);
    platform::SceneObject* Husuma_Go = nullptr;
    platform::SceneObject* EndSiroFade_Go = nullptr;
    platform::SceneObject* HintCheck_Go = nullptr;
    platform::SceneObject* AnserCheck_Go = nullptr;
    platform::SceneObject* Hint_or_Anser_Go = nullptr;
    platform::SceneObject* Hint_Wall_Go = nullptr;
    platform::SceneObject* Anser_Wall_Go = nullptr;
    platform::SceneObject* BGMOFF_Go = nullptr;
    std::vector<platform::SceneObject*> ShortPass_Go = std::vector<platform::SceneObject*>(3, nullptr);

  private:
    std::vector<std::int32_t> ShortPassSpNo = std::vector<std::int32_t>(3, 0);

  public:
    std::vector<std::string> ShortPass_Sp = std::vector<std::string>(10);
    std::int32_t Hint_or_Anser_In = 0;
    std::int32_t Kouryaku_Check_In = 0;
    std::int32_t Kouryaku_Page_In = 0;

  private:
    std::int32_t BGMOFF_In = 0;

  public:
    std::int32_t Short_In = 0;
    std::int32_t lock_In = 0;

  private:
    std::int32_t Kurai_In = 0;
    bool PulsMinus = true;

    // What the covered moment of a fade does besides changing the view.
    void returnToHouse();
    void arriveOnStage();
    void showStageFrame();
    // Calls one of this controller's named operations now, through the class's table (the ending's
    // steps are reached this way).
    void callNow(std::string_view op);

    // Each concern registers its own named operations (and private state it adds) in its own file.
    using Def = platform::ClassDef<MoveManager>;
    static void describeViewEntries(Def& def);
    static void describeOpenings(Def& def);
    static void describeSecondHalf(Def& def);
    static void describeHints(Def& def);

    // --- private state of view entries ---
    // The shared step of every view entry: the row of the table that belongs to this handler.
    void enterView(void (MoveManager::*handler)());
    // (end of private state of view entries)
    // --- private state of lock openings ---
    // The shared steps of the openers' table, by lock number.
    void openLock(int lock);
    void refuseLock(int lock);
    Shaker lockShaker;
    void revealUnlock(int lock);
    void revealFlag(int lock);
    void revealStar(int lock);
    // (end of private state of lock openings)
    // --- private state of the second half ---
    // A restart in the middle of a sequence must not leave the game unfinishable (called after Load).
    void repairInterruptedProgress();
    // Frame-loop step: the developer keys A, S, Z and D, when developerTools is 1.
    void developerKeys();
    void leaveSecondHalf();
    void showStage();
    void resetHouse();
    void clearStageStars();
    void grantGardenStart();
    bool dialsShow(const int (&entries)[3]) const;
    enum class MusicFade { Out, In };
    void fadeMusic(platform::SceneObject* track, MusicFade kind, float seconds);
    // (end of private state of the second half)
    // --- private state of hints ---
    // (end of private state of hints)
};

}  // namespace game
