/*
 * Runs the in-game menu: its panel, the sound, music and language switches, the credits with the
 * paged font licence, the recording export and the way back to the title. Open holds the runtime
 * and Close releases it. The switches keep no copy of their state here; they change the settings
 * in the store, or go through MoveManager for music, and showLabels then reads the settings again.
 * Licence paging shares licencePage_In, which showLicencePage brings into range before it draws.
 */
#include "game/menu/Menu.h"

#include <algorithm>

#include "game/Texts.h"
#include "game/exploration/MoveManager.h"
#include "game/menu/FontLicence.h"
#include "game/menu/Settings.h"
#include "platform/PlayRecording.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/UrlOpener.h"

namespace game {

namespace {

constexpr const char* kTitleScene = "TitleScene";

// Lets a scene leave out a panel or note without the callers having to test for it.
void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

// The strings are independent of the C++ names: renaming a member leaves its registered name as it
// was, and a new field or operation needs a row of its own here.
platform::ClassInfo Menu::describe() {
    return platform::ClassDef<Menu>("Menu")
        .field("Menu_Go", &Menu::Menu_Go)
        .field("Credits_Go", &Menu::Credits_Go)
        .field("Effects_Text", &Menu::Effects_Text)
        .field("Music_Text", &Menu::Music_Text)
        .field("Language_Text", &Menu::Language_Text)
        .field("Licence_Text", &Menu::Licence_Text)
        .field("LicencePage_Text", &Menu::LicencePage_Text)
        .field("RecordingNote_Text", &Menu::RecordingNote_Text)
        .field("MOVE", &Menu::MOVE)
        .field("licencePage_In", &Menu::licencePage_In)
        .op("Open", &Menu::Open)
        .op("Close", &Menu::Close)
        .op("ToggleEffects", &Menu::ToggleEffects)
        .op("ToggleMusic", &Menu::ToggleMusic)
        .op("ToggleLanguage", &Menu::ToggleLanguage)
        .op("BackToTitle", &Menu::BackToTitle)
        .op("OpenCredits", &Menu::OpenCredits)
        .op("CloseCredits", &Menu::CloseCredits)
        .op("NextLicencePage", &Menu::NextLicencePage)
        .op("PreviousLicencePage", &Menu::PreviousLicencePage)
        .op("OpenPrivacy", &Menu::OpenPrivacy)
        .op("ExportRecording", &Menu::ExportRecording)
        .op("HideRecordingNote", &Menu::HideRecordingNote)
        .build();
}

void Menu::onStart() {
    setShown(Menu_Go, false);
    setShown(Credits_Go, false);
    setShown(RecordingNote_Text, false);
    showLabels();
}

void Menu::Open() {
    // Refreshed at each opening because the top bar can flip the music while the menu is closed.
    showLabels();
    setShown(Menu_Go, true);
    runtime().setHeld(true);
}

void Menu::Close() {
    // The credits and the note are hidden along with the menu, so the next Open shows the menu
    // without them.
    setShown(Credits_Go, false);
    setShown(RecordingNote_Text, false);
    setShown(Menu_Go, false);
    runtime().setHeld(false);
}

void Menu::ToggleEffects() {
    settings::setEffectsOn(store(), !settings::effectsOn(store()));
    showLabels();
}

// The menu's switch and the top bar's are one: both flip MoveManager's BGMOFF_In.
void Menu::ToggleMusic() {
    // With MOVE set, the switch is left to the controller, so that its own flag and the setting
    // are not flipped separately. Without it, the stored setting is flipped directly.
    if (MOVE) MOVE->AAAABGM_ONOFF();
    else settings::setMusicOn(store(), !settings::musicOn(store()));
    showLabels();
}

void Menu::ToggleLanguage() {
    const std::string now = settings::language(store());
    const auto* it = std::find_if(std::begin(settings::kLanguages), std::end(settings::kLanguages),
                                  [&now](const settings::Language& l) { return now == l.code; });
    // Steps to the next entry of kLanguages; the last entry, or a stored code the list does not
    // have, leads to the first.
    const auto* next = it == std::end(settings::kLanguages) || it + 1 == std::end(settings::kLanguages)
                           ? std::begin(settings::kLanguages)
                           : it + 1;
    settings::setLanguage(store(), next->code);
    // The runtime has to know the new language before the labels are set again below.
    runtime().setLanguage(next->code);
    showLabels();
    showLicencePage();
}

// Everything saved is made durable before the title loads; the view is kept for Continue.
void Menu::BackToTitle() {
    // Comes before the commit, so that whatever it puts in the store is covered by it.
    if (MOVE) MOVE->keepViewForContinue();
    store().commit();
    runtime().requestScene(kTitleScene);
}

void Menu::OpenCredits() {
    // The credits start at the first page each time, and the page is filled in before the panel
    // appears.
    licencePage_In = 0;
    showLicencePage();
    setShown(Credits_Go, true);
}

void Menu::CloseCredits() { setShown(Credits_Go, false); }

void Menu::NextLicencePage() {
    // The size is cast to a signed type before 1 is subtracted, so an empty list gives -1 instead
    // of wrapping round; showLicencePage returns before using such an index. On the last page the
    // index stays put.
    licencePage_In = std::min(licencePage_In + 1, static_cast<std::int32_t>(fontLicencePages().size()) - 1);
    showLicencePage();
}

void Menu::PreviousLicencePage() {
    licencePage_In = std::max(licencePage_In - 1, 0);
    showLicencePage();
}

void Menu::OpenPrivacy() {
    if (platform::UrlOpener* urls = runtime().services().urls) urls->open(ESCAPE_PRIVACY_URL);
}

// The note stays until it is tapped or the menu closes: the game, and every timer, is held behind it.
void Menu::ExportRecording() {
    platform::PlayRecording* recording = runtime().services().recording;
    // The recording is saved before the note is looked at, so the export also happens in a scene
    // without one. With no recording service the note's text is made from an empty location.
    const std::string where = recording ? recording->save() : std::string();
    if (!RecordingNote_Text || !RecordingNote_Text->text) return;
    RecordingNote_Text->text->text = texts::recordingNote(runtime().services().strings, where);
    setShown(RecordingNote_Text, true);
}

void Menu::HideRecordingNote() {
    setShown(RecordingNote_Text, false);
}

void Menu::showLabels() {
    if (Effects_Text)
        runtime().setTextId(*Effects_Text, settings::effectsOn(store()) ? texts::kMenuEffectsOn : texts::kMenuEffectsOff);
    if (Music_Text) runtime().setTextId(*Music_Text, settings::musicOn(store()) ? texts::kMenuMusicOn : texts::kMenuMusicOff);
    if (Language_Text) runtime().setTextId(*Language_Text, texts::kMenuLanguage);
}

void Menu::showLicencePage() {
    const std::vector<std::string>& pages = fontLicencePages();
    if (pages.empty()) return;
    // The index is also a registered field, so it may hold a value the paging did not set. With 3
    // pages, an index of 5 becomes 2 and the counter reads "3 / 3".
    licencePage_In = std::clamp(licencePage_In, 0, static_cast<std::int32_t>(pages.size()) - 1);
    if (Licence_Text && Licence_Text->text) Licence_Text->text->text = pages[static_cast<std::size_t>(licencePage_In)];
    if (LicencePage_Text && LicencePage_Text->text)
        LicencePage_Text->text->text =
            std::to_string(licencePage_In + 1) + " / " + std::to_string(pages.size());
}

}  // namespace game
