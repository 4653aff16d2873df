/*
 * Reads the command line into a PlayerOptions and a list of scripts, then does the work asked for
 * in a fixed order: the content check, reading and validating the scripts, the contact sheet, the
 * playing. One Player serves all of these stages. A stage that fails ends the run with status 1,
 * so the later ones are not started. A bad command line is answered with status 2 before the
 * Player is made.
 */
#include "app/script/Cli.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/script/ContactSheet.h"
#include "app/script/GameChecks.h"
#include "app/script/GameNavigation.h"
#include "app/script/Player.h"
#include "app/script/SceneCheck.h"
#include "app/script/Script.h"
#include "app/script/StringCheck.h"
#include "platform/HouseAds.h"
#include "platform/SqliteStore.h"

namespace app::script {

namespace {

void usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: escape-script [--store FILE] [--seed N] [--language ja|en] [--check] [--contact-sheet PNG]\n"
        "                     [FILE...]\n"
        "  FILE          a script to play, from a fresh start of the game; several run in turn\n"
        "  --store FILE  the durable save store to use (created when missing); default: a\n"
        "                temporary one, removed at exit\n"
        "  --seed N      fixes the game's randomness\n"
        "  --language ja|en\n"
        "                the system's preferred language, which a first start follows\n"
        "                (default ja); a language already set in the store wins\n"
        "  --check       check every scene of the content and the strings tables first\n"
        "  --contact-sheet PNG\n"
        "                render every view of the game scene, named, into one PNG\n"
        "  --help        this text\n"
        "Exit status: 0 all good, 1 a check, a script or the sheet failed, 2 a bad command line.\n");
}

// Hands back the exit status, so that the option loop can report a mistake and leave in one
// statement.
int badUsage(const std::string& why) {
    std::fprintf(stderr, "escape-script: %s\n", why.c_str());
    usage(stderr);
    return 2;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    PlayerOptions options;
    bool check = false;
    std::string contactSheet;
    std::vector<std::string> files;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An argument without a leading dash is a script, and so is whatever follows "--": a
        // script named "-a.script" can be given as "-- -a.script".
        if (optionsDone || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--contact-sheet") {
            // The bound is tested before argv[++i] is read, as the option may be the last word. An
            // empty name is refused because an empty contactSheet means that no sheet was asked
            // for; storePath below works the same way.
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                return badUsage("--contact-sheet needs a file");
            contactSheet = argv[++i];
        } else if (arg == "--store") {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return badUsage("--store needs a file");
            options.storePath = argv[++i];
        } else if (arg == "--language") {
            if (i + 1 >= argc) return badUsage("--language needs ja or en");
            const std::string language = argv[++i];
            if (language != "ja" && language != "en")
                return badUsage("--language is ja or en, got " + language);
            options.language = language;
        } else if (arg == "--seed") {
            if (i + 1 >= argc) return badUsage("--seed needs a number");
            const std::string n = argv[++i];
            std::uint64_t seed = 0;
            // The whole text must be consumed: "12x" stops after two characters and is refused. So
            // are "-1", as an unsigned parse takes no sign, and a number too large for 64 bits,
            // which sets ec.
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size())
                return badUsage("--seed needs a whole number of 0 or more, got " + n);
            options.seed = seed;
        } else {
            return badUsage("unknown option " + arg);
        }
    }
    // Asked before the Player gets the path, so that a mistyped --store naming some other file
    // ends here with status 2.
    if (!options.storePath.empty())
        if (const std::string why = platform::SqliteStore::whyNotASave(options.storePath); !why.empty())
            return badUsage("--store " + options.storePath + " is not a save of this game (" + why +
                            "); it is left as it is");
    // Options such as --store or --seed alone give the player no work, which counts as a bad
    // command line.
    if (!check && files.empty() && contactSheet.empty())
        return badUsage("nothing to do: give a script, --check or --contact-sheet");

    Player player(options);
    // Without a provider the commands that walk between views, and expectations on the view, would
    // fail.
    player.setNavigation(std::make_unique<GameNavigation>());
    if (check) {
        const std::string scenesDir = options.paths.contentDir + "/scenes";
        std::set<std::string> sceneTextIds;
        std::vector<SceneCheck> sceneChecks = gameSceneChecks();
        // This check finds no faults of its own to act on here: it gathers the text ids while the
        // scenes are gone through, so checkGameStrings below has to come after checkScenes.
        sceneChecks.push_back(collectTextIds(sceneTextIds));
        std::vector<std::string> errors =
            checkScenes(player.registry(), scenesDir, options.paths.assetDir, sceneChecks);
        std::vector<std::string> adTextIds;
        std::string adError;
        // An advertisement file that does not load adds its error, and the strings are still
        // checked, with no ids from it. One run thus reports the faults of scenes, advertisements
        // and strings together.
        if (const auto ads = platform::loadHouseAdCreatives(scenesDir + "/ads/house.json", adError))
            adTextIds = platform::textIds(*ads);
        else
            errors.push_back(adError);
        const std::vector<std::string> stringFaults =
            checkGameStrings(sceneTextIds, adTextIds, options.paths.assetDir);
        errors.insert(errors.end(), stringFaults.begin(), stringFaults.end());
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) {
            std::fprintf(stderr, "scene check: %zu fault%s\n", errors.size(), errors.size() == 1 ? "" : "s");
            return 1;
        }
        std::printf("scene check: %zu scene files ok, strings ok\n", sceneFiles(scenesDir).size());
    }

    // Every file is read and checked before anything runs: a typo on the last line of the last
    // script must not cost a whole playthrough.
    std::vector<Script> scripts;
    std::vector<std::string> errors;
    for (const std::string& file : files)
        if (auto script = loadScript(file, errors)) {
            // Faults are gathered over all files before the run is given up, so several scripts
            // can be mended in one go.
            const std::vector<std::string> unknown = player.validate(*script);
            errors.insert(errors.end(), unknown.begin(), unknown.end());
            scripts.push_back(std::move(*script));
        }
    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }

    if (!contactSheet.empty()) {
        ContactSheetOptions sheet;
        sheet.paths = options.paths;
        std::vector<std::string> notes;
        const auto why = writeContactSheet(player, contactSheet, sheet, &notes);
        // Comes before the result is looked at, so the player quits the game whether or not the
        // sheet was written. The notes are printed in both cases too, and do not change the exit
        // status.
        player.quit();
        for (const std::string& n : notes) std::fprintf(stderr, "%s\n", n.c_str());
        if (why) {
            std::fprintf(stderr, "contact sheet: %s\n", why->c_str());
            return 1;
        }
        std::printf("contact sheet: %s\n", contactSheet.c_str());
    }

    for (const Script& script : scripts) {
        // The first script to fail ends the run; those after it are not played.
        if (auto failure = player.run(script)) {
            std::fprintf(stderr, "%s\n", failure->c_str());
            return 1;
        }
        std::printf("%s: ok, %zu commands\n", script.file.c_str(), script.commands.size());
    }
    return 0;
}

}  // namespace app::script
