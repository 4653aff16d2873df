/*
 * Builds the strings-table ids that follow a pattern, and words the recording note. usedByCode
 * lists the patterned ids through the same builders, so a changed pattern reaches both.
 */
#include "game/Texts.h"

#include <cstdio>

#include "platform/Strings.h"

namespace game::texts {

namespace {
const char* const kPageKinds[] = {"hint", "answer"};

std::string twoDigits(int page) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", page);
    return digits;
}
}  // namespace

std::string pageLabel(const std::string& kind) {
    return kind + ".page.label";
}

// Pages count from 0: the first gives "hint.page.00.title", the last "hint.page.28.title".
std::string pageTitle(int page) {
    return "hint.page." + twoDigits(page) + ".title";
}

std::string pageText(const std::string& kind, int page) {
    return kind + ".page." + twoDigits(page) + ".text";
}

std::vector<std::string> usedByCode() {
    // A new fixed id must be added here by hand, or the list lacks it.
    std::vector<std::string> ids = {
        kHintCaptionLock, kHintCaptionItem,     kSeasonSpring,       kSeasonSummer,     kSeasonAutumn,
        kSeasonWinter,    kAlreadyRunningTitle, kAlreadyRunningText, kCannotStartTitle, kCannotStartText,
        kMenuEffectsOn,   kMenuEffectsOff,      kMenuMusicOn,        kMenuMusicOff,     kMenuLanguage,
        kRecordingSaved,  kRecordingNotSaved,   kPageDigits};
    for (const char* kind : kPageKinds) {
        ids.push_back(pageLabel(kind));
        for (int page = 0; page < kHintPages; ++page) ids.push_back(pageText(kind, page));
    }
    // Both kinds share a title, so inside the loop above each would be listed twice. In all: 18
    // fixed + 2 * (1 + 29) + 29 = 107 ids.
    for (int page = 0; page < kHintPages; ++page) ids.push_back(pageTitle(page));
    return ids;
}

std::string recordingNote(const platform::Strings* strings, const std::string& where) {
    auto said = [strings](const char* id) { return strings ? strings->text(id) : std::string(id); };
    // The path or the download's name under the heading.
    return where.empty() ? said(kRecordingNotSaved) : said(kRecordingSaved) + "\n" + where;
}

}  // namespace game::texts
