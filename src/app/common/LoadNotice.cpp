/*
 * Turns a failed scene load into a small scene of its own. showLoadNotices hooks the runtime's
 * load failures; its handler has loadNoticeText build the notice as JSON text, loads that through
 * the ordinary scene loader and shows the result. The scene to return to travels inside the JSON
 * as the field "home", which the button's BackToTitle then requests.
 */
#include "app/common/LoadNotice.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

using nlohmann::json;

// The notice's texts, by their strings ids (content/strings/).
constexpr const char* kHeadingId = "notice.load.heading";
constexpr const char* kBackId = "notice.load.back";
// The messages shown; the rest are counted (all of them are in the log).
constexpr std::size_t kShownErrors = 3;

// Cuts every occurrence of the folder out of a message: with dir "/data/content",
// "/data/content/scenes/A.json" becomes "scenes/A.json". The closing slash belongs to the prefix,
// so a neighbour such as "/data/content2/" is left alone.
std::string relativeTo(const std::string& message, const std::string& dir) {
    if (dir.empty()) return message;
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    std::string out = message;
    for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at))
        out.erase(at, prefix.size());
    return out;
}

}  // namespace

// The class, field and op names here are repeated as strings in the JSON of loadNoticeText; rename
// them in both places.
platform::ClassInfo LoadNotice::describe() {
    return platform::ClassDef<LoadNotice>("LoadNotice")
        .field("home", &LoadNotice::home)
        .op("BackToTitle", &LoadNotice::BackToTitle)
        .build();
}

void LoadNotice::BackToTitle() {
    // With no home scene the button does nothing.
    if (!home.empty()) runtime().requestScene(home);
}

std::string loadNoticeText(const std::string& failedScene, const std::vector<std::string>& errors,
                           const std::string& contentDir, const std::string& home) {
    std::string body = failedScene;
    for (std::size_t i = 0; i < errors.size() && i < kShownErrors; ++i)
        body += "\n\n" + relativeTo(errors[i], contentDir);
    // Five errors give three messages and "(+2)"; exactly three give no count.
    if (errors.size() > kShownErrors) body += "\n\n(+" + std::to_string(errors.size() - kShownErrors) + ")";
    const json white = {1, 1, 1, 1};
    // The JSON library reads a brace list made up only of pairs that start with a string as an
    // object, and other lists as arrays, so the depth of the braces matters when this is edited.
    const json scene = {
        {"scene", kLoadNoticeScene},
        {"objects",
         {{{"name", "Notice"},
           {"size", {400, 760}},
           {"image", {{"color", "#1c1a22ff"}, {"blocksTouches", true}}},
           {"behaviours", {{{"class", "LoadNotice"}, {"fields", {{"home", home}}}}}},
           {"children",
            {{{"name", "Heading"},
              {"position", {0, 290}},
              {"size", {360, 60}},
              {"text", {{"id", kHeadingId}, {"fontSize", 24}, {"color", white}}}},
             {{"name", "Details"},
              {"position", {0, 20}},
              {"size", {360, 440}},
              {"text",
               {{"text", body}, {"fontSize", 15}, {"color", {0.85, 0.85, 0.9, 1}}, {"align", "left"}}}},
             {{"name", "Back"},
              {"position", {0, -290}},
              {"size", {260, 70}},
              {"image", {{"color", "#b8322aff"}}},
              {"button", {{"onClick", {"LoadNotice.BackToTitle"}}}},
              {"children",
               {{{"name", "BackLabel"},
                 {"size", {260, 70}},
                 {"text", {{"id", kBackId}, {"fontSize", 22}, {"color", white}}}}}}}}}}}}};
    return scene.dump();
}

// An id newly used in the notice must be added here too, or the string check will not cover it.
std::vector<std::string> loadNoticeTextIds() {
    return {kHeadingId, kBackId};
}

void showLoadNotices(platform::Runtime& runtime, const platform::SceneLoader& loader,
                     const std::string& contentDir, const std::string& home) {
    // The handler outlives this call, so the two strings are captured by copy, while the runtime
    // and the loader are held by reference.
    runtime.onLoadFailure([&runtime, &loader, contentDir, home](const std::string& name,
                                                                const std::vector<std::string>& errors) {
        std::vector<std::string> noticeErrors;
        std::unique_ptr<platform::Scene> notice =
            loader.loadText(loadNoticeText(name, errors, contentDir, home), kLoadNoticeScene, noticeErrors);
        // If the notice itself cannot be loaded, nothing is shown in its place and its own errors
        // are dropped.
        if (notice) runtime.showScene(std::move(notice));
    });
}

}  // namespace app
