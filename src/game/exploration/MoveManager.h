#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // (end of view entries)

    // --- lock openings and reveals (Openings.cpp) ---
    // (end of lock openings)

    // --- second-half start, ending, music, developer tools (SecondHalf.cpp, Ending.cpp, Music.cpp,
    //     DeveloperTools.cpp) ---
    // (end of second half)

    // --- hints, answers and the store link (src/game/hints/Hints.cpp) ---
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
    // (end of private state of view entries)
    // --- private state of lock openings ---
    // (end of private state of lock openings)
    // --- private state of the second half ---
    // (end of private state of the second half)
    // --- private state of hints ---
    // (end of private state of hints)
};

}  // namespace game
