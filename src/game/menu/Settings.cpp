/*
 * Keeps the player's settings as integers in the save store, where 0 stands for a value not
 * chosen. The two sound switches are stored inverted, as off flags, so a missing key means on. The
 * language is stored as a number and translated to and from its code through kLanguages.
 * startLanguage settles it on a first start, and language() reads it afterwards.
 */
#include "game/menu/Settings.h"

#include <cstdint>
#include <utility>

#include "platform/SaveStore.h"

namespace game::settings {

namespace {

// A setting whose key is missing from this list is lost when eraseProgress runs.
constexpr std::string_view kSettingKeys[] = {kEffectsOffKey, kMusicOffKey, kLanguageKey};
constexpr std::int32_t kUnset = 0;

const Language* byValue(std::int32_t value) {
    for (const Language& l : kLanguages)
        if (l.value == value) return &l;
    return nullptr;
}

const Language* byCode(std::string_view code) {
    for (const Language& l : kLanguages)
        if (code == l.code) return &l;
    return nullptr;
}

}  // namespace

bool effectsOn(platform::SaveStore& store) {
    return store.get(kEffectsOffKey, 0) != 1;
}
void setEffectsOn(platform::SaveStore& store, bool on) {
    store.set(kEffectsOffKey, on ? 0 : 1);
}
bool musicOn(platform::SaveStore& store) {
    return store.get(kMusicOffKey, 0) != 1;
}
void setMusicOn(platform::SaveStore& store, bool on) {
    store.set(kMusicOffKey, on ? 0 : 1);
}

std::string language(platform::SaveStore& store) {
    const Language* l = byValue(store.get(kLanguageKey, kUnset));
    return l ? l->code : kLanguages[0].code;
}

void setLanguage(platform::SaveStore& store, std::string_view code) {
    // An unknown code leaves the stored language as it was.
    if (const Language* l = byCode(code)) store.set(kLanguageKey, l->value);
}

std::string startLanguage(platform::SaveStore& store, const std::vector<std::string>& preferred) {
    // A stored number that matches no language counts as unset, so the system's choice is written
    // over it.
    if (byValue(store.get(kLanguageKey, kUnset))) return language(store);
    // "ja", "ja-JP", "ja_JP.UTF-8" are Japanese; any other language a system prefers gets English.
    const std::string first = preferred.empty() ? "ja" : preferred.front();
    // rfind from position 0 is a prefix test; "jav" fails all three tests and gets English.
    const bool japanese = first == "ja" || first.rfind("ja-", 0) == 0 || first.rfind("ja_", 0) == 0;
    const char* code = japanese ? "ja" : "en";
    setLanguage(store, code);
    return code;
}

void eraseProgress(platform::SaveStore& store) {
    std::vector<std::pair<std::string_view, std::int32_t>> kept;
    // The values must be read before deleteAll; a 0 needs no copy, since a missing key reads as 0
    // too.
    for (std::string_view key : kSettingKeys)
        if (const std::int32_t v = store.get(key, kUnset); v != kUnset) kept.emplace_back(key, v);
    store.deleteAll();
    for (const auto& [key, value] : kept) store.set(key, value);
}

}  // namespace game::settings
