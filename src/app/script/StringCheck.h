#pragma once
// The strings check (part of `escape-script --check`): every strings id a scene or the code uses has
// an entry in every language's table, every entry is used by someone, and every picture a table
// puts in place of another exists, as does the one it replaces.
#include <set>
#include <string>
#include <vector>

#include "app/script/SceneCheck.h"
#include "platform/Strings.h"

namespace app::script {

// Collects the strings ids of a scene's text parts into ids (a SceneCheck that reports nothing).
SceneCheck collectTextIds(std::set<std::string>& ids);

// Faults, one line each: "content/strings/en.txt: no entry \"id\" (used by ...)" and the like.
// usedBy maps each id used to where (a scene file, or "the code").
std::vector<std::string> checkStrings(const platform::Strings& strings,
                                      const std::vector<std::string>& languages,
                                      const std::vector<std::pair<std::string, std::string>>& used,
                                      const std::string& assetDir);

// The game's own tables against the ids of its scenes (sceneIds), of its house advertisement
// (adIds) and of its code.
std::vector<std::string> checkGameStrings(const std::set<std::string>& sceneIds,
                                          const std::vector<std::string>& adIds, const std::string& assetDir);

}  // namespace app::script
