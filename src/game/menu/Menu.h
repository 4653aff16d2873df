#pragma once
#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace game {

class MoveManager;

// The menu over the game: opened from the top bar, it holds the game behind it (no delayed call,
// tween or routine moves, and its cover takes every tap) until it is closed. It switches sound
// effects, music (the music switch itself) and language, each at once and kept as the player's
// setting; goes back to the title after the game is committed, so that Continue returns to the same
// view; shows the credits with the font's licence; opens the privacy page; and saves the recording
// of this play, for the player to send with a report, saying where.
class Menu : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    void Open();
    void Close();
    void ToggleEffects();
    void ToggleMusic();
    void ToggleLanguage();
    void BackToTitle();
    void OpenCredits();
    void CloseCredits();
    void NextLicencePage();
    void PreviousLicencePage();
    void OpenPrivacy();
    void ExportRecording();
    void HideRecordingNote();

    // --- fields ---
    platform::SceneObject* Menu_Go = nullptr;     // the panel with its cover
    platform::SceneObject* Credits_Go = nullptr;  // the credits and licence panel, over the menu
    platform::SceneObject* Effects_Text = nullptr;
    platform::SceneObject* Music_Text = nullptr;
    platform::SceneObject* Language_Text = nullptr;
    platform::SceneObject* Licence_Text = nullptr;
    platform::SceneObject* LicencePage_Text = nullptr;
    platform::SceneObject* RecordingNote_Text = nullptr;  // where ExportRecording put the recording
    MoveManager* MOVE = nullptr;  // the game's music switch; none on the title
    std::int32_t licencePage_In = 0;

  private:
    void showLabels();
    void showLicencePage();
};

}  // namespace game
