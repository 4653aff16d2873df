/*
 * Compares the ids in use with the entries of each language's table, in both directions.
 * checkGameStrings gathers the used ids from scenes, advertisement, code and load notice, each
 * with a note of its origin, and hands them to checkStrings. collectTextIds supplies the scene ids
 * beforehand, as an extra check that runs while the scenes load.
 */
#include "app/script/StringCheck.h"

#include <filesystem>
#include <map>

#include "app/common/LoadNotice.h"
#include "game/StringTables.h"
#include "game/Texts.h"

namespace app::script {

SceneCheck collectTextIds(std::set<std::string>& ids) {
    // The check holds a reference to ids, so the set must outlive it, and it adds to the set
    // across all scenes it is called with.
    return [&ids](const std::string&, const platform::Scene& scene, std::vector<std::string>&) {
        for (const auto& o : scene.objects)
            if (o->text && !o->text->id.empty()) ids.insert(o->text->id);
    };
}

std::vector<std::string> checkStrings(const platform::Strings& strings,
                                      const std::vector<std::string>& languages,
                                      const std::vector<std::pair<std::string, std::string>>& used,
                                      const std::string& assetDir) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> usedBy;
    // emplace keeps the first origin of an id, so one used by both a scene and the code is
    // reported as used by "a scene" when called from checkGameStrings.
    for (const auto& [id, where] : used) usedBy.emplace(id, where);
    const auto table = [](const std::string& language) { return "content/strings/" + language + ".txt"; };
    const auto picture = [&assetDir](const std::string& sprite) {
        return std::filesystem::exists(assetDir + "/art/" + sprite + ".png");
    };
    const std::string prefix(platform::Strings::kPicturePrefix);
    for (const std::string& language : languages) {
        // An id missing from two languages gives two faults, one for each table.
        for (const auto& [id, where] : usedBy)
            if (!strings.has(language, id))
                faults.push_back(table(language) + ": no entry \"" + id + "\" (used by " + where + ")");
        for (const std::string& id : strings.ids(language)) {
            // An id that starts with the prefix names a picture: prefix + "door" with the value
            // "door_en" needs both art/door.png and art/door_en.png under assetDir. Such entries
            // skip the unused check below, since no text part has to name them.
            if (id.rfind(prefix, 0) == 0) {
                const std::string replaced = id.substr(prefix.size());
                const std::string* shown = strings.find(language, id);
                if (!picture(replaced))
                    faults.push_back(table(language) + ": \"" + id +
                                     "\" replaces a picture the game does not have");
                if (shown && !picture(*shown))
                    faults.push_back(table(language) + ": \"" + id + "\" shows the missing picture \"" +
                                     *shown + "\"");
                continue;
            }
            if (!usedBy.count(id))
                faults.push_back(table(language) + ": \"" + id + "\" is used by no scene and no code");
        }
    }
    return faults;
}

std::vector<std::string> checkGameStrings(const std::set<std::string>& sceneIds,
                                          const std::vector<std::string>& adIds,
                                          const std::string& assetDir) {
    platform::Strings strings;
    // Faults from loading the tables come first in the result, ahead of those found by comparing
    // ids.
    std::vector<std::string> faults = game::loadStringTables(strings);
    std::vector<std::pair<std::string, std::string>> used;
    for (const std::string& id : sceneIds) used.emplace_back(id, "a scene");
    for (const std::string& id : adIds) used.emplace_back(id, "the house advertisement");
    for (const std::string& id : game::texts::usedByCode()) used.emplace_back(id, "the code");
    for (const std::string& id : loadNoticeTextIds()) used.emplace_back(id, "the load notice");
    std::vector<std::string> languages;
    for (const auto& t : game::stringTables()) languages.push_back(t.language);
    const std::vector<std::string> more = checkStrings(strings, languages, used, assetDir);
    faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}

}  // namespace app::script
