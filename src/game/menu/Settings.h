#pragma once
// The player's settings: sound effects, music and language. They live in the save store under keys
// of their own, which a new game keeps (eraseProgress), and take effect the moment they change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SaveStore;
}

namespace game::settings {

// Missing keys read as 0, the defaults: effects on, music on, language not chosen yet.
inline constexpr std::string_view kEffectsOffKey = "KEY_SETTING_SE_OFF";  // 1 = sound effects off
inline constexpr std::string_view kMusicOffKey = "KEY_SETTING_BGM_OFF";   // 1 = music off
inline constexpr std::string_view kLanguageKey = "KEY_SETTING_LANGUAGE";  // 1 = Japanese, 2 = English

struct Language {
    std::int32_t value;  // kept under kLanguageKey
    const char* code;    // strings table
    const char* name;    // how the menu offers it, in its own language
};
inline constexpr Language kLanguages[] = {{1, "ja", "日本語"}, {2, "en", "English"}};

bool effectsOn(platform::SaveStore& store);
void setEffectsOn(platform::SaveStore& store, bool on);
bool musicOn(platform::SaveStore& store);
void setMusicOn(platform::SaveStore& store, bool on);

// The language of the store's setting; on a first start (no setting yet) the first of the system's
// preferred languages decides, Japanese for "ja..." and English for anything else (Japanese when the
// system names none), and is kept as the setting from then on.
std::string startLanguage(platform::SaveStore& store, const std::vector<std::string>& preferred);
std::string language(platform::SaveStore& store);  // "ja" when none is set
void setLanguage(platform::SaveStore& store, std::string_view code);

// New Game: every saved value is deleted except the settings.
void eraseProgress(platform::SaveStore& store);

}  // namespace game::settings
