#pragma once
// The strings-table ids the game's code shows (scene files name theirs in their text parts). The
// string check holds these against both tables, so none can be missing in a language.
#include <string>
#include <vector>

namespace platform {
class Strings;
}

namespace game::texts {

// The caption under a hint page: a step solved at a lock, or with an item.
inline constexpr const char* kHintCaptionLock = "hint.caption.lock";
inline constexpr const char* kHintCaptionItem = "hint.caption.item";

// The season words carried by the stage's circles.
inline constexpr const char* kSeasonSpring = "stage.season.spring";
inline constexpr const char* kSeasonSummer = "stage.season.summer";
inline constexpr const char* kSeasonAutumn = "stage.season.autumn";
inline constexpr const char* kSeasonWinter = "stage.season.winter";

// The dialog of a second window started while the game already runs on the same save.
inline constexpr const char* kAlreadyRunningTitle = "app.already_running.title";
inline constexpr const char* kAlreadyRunningText = "app.already_running.text";

// The dialog of a game that ends at start because its first scene cannot be loaded.
inline constexpr const char* kCannotStartTitle = "app.cannot_start.title";
inline constexpr const char* kCannotStartText = "app.cannot_start.text";

// The menu's switches, each naming its state.
inline constexpr const char* kMenuEffectsOn = "menu.effects.on";
inline constexpr const char* kMenuEffectsOff = "menu.effects.off";
inline constexpr const char* kMenuMusicOn = "menu.music.on";
inline constexpr const char* kMenuMusicOff = "menu.music.off";
inline constexpr const char* kMenuLanguage = "menu.language";

// The note that says where the recording of a play was saved (its path follows), or that it was not.
inline constexpr const char* kRecordingSaved = "recording.saved";
inline constexpr const char* kRecordingNotSaved = "recording.not_saved";
// That note in the current language: where is the file's path or the download's name, empty when
// the recording could not be saved (no tables: the ids themselves).
std::string recordingNote(const platform::Strings* strings, const std::string& where);

// The hint and answer pages: one page of each for every step of the game. The tab's label has
// "{n}" for the step's number, written in the digits of kPageDigits.
inline constexpr int kHintPages = 29;
inline constexpr const char* kPageDigits = "hint.page.digits";
std::string pageLabel(const std::string& kind);  // kind: "hint" or "answer"
std::string pageTitle(int page);                 // the step's title, on both of its pages
std::string pageText(const std::string& kind, int page);

// Every id above, and those the code puts together (one per hint and answer page).
std::vector<std::string> usedByCode();

}  // namespace game::texts
