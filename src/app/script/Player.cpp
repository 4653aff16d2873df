/*
 * Plays a parsed script against a complete game that it builds, runs and takes down in this
 * process. validate checks the names a script uses against the registered classes and needs no
 * running game. run collects the leading store and ads commands, passes them through start to
 * boot, then works through the rest, with frame as the one place where game time advances. The log
 * and the audio record are made by start and outlive teardown, while the store, ads and runtime
 * are made by boot and go with it. frame dereferences the runtime and store without a test, so it
 * may only run between a boot and the next teardown.
 */
#include "app/script/Player.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/common/LoadNotice.h"
#include "app/common/TapReport.h"
#include "app/script/Fields.h"

namespace app::script {

namespace fs = std::filesystem;

namespace {

// The separator depends on whether anything has been written yet, so "a" and "b" give "a; b", and
// an empty first line leaves no leading separator.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "; ") + l;
    return s;
}

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "escape-script.XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so pattern is the real folder
    // once it succeeds. An empty result means failure, and the constructor tests for it.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

std::vector<std::string> fixtureSceneDirs() {
    const fs::path root =
        (fs::path(ESCAPE_CONTENT_DIR).parent_path() / "tests" / "fixtures").lexically_normal();
    std::vector<std::string> dirs;
    std::error_code ec;
    // With the error code, a root that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec))
        if (e.is_directory(ec) && e.path().filename() != "demo") dirs.push_back(e.path().string());
    std::sort(dirs.begin(), dirs.end());
    // demo was kept out of the loop, so it appears once and leads the sorted rest. It is added
    // whether or not the folder exists.
    dirs.insert(dirs.begin(), (root / "demo").string());
    return dirs;
}

Player::Player(PlayerOptions opts)
    : options(std::move(opts)),
      loader(classes, options.paths.contentDir + "/scenes", options.paths.assetDir) {
    registerAllClasses(classes);
    if (options.extraClasses) options.extraClasses(classes);
    loader.extraSceneDirs = options.extraSceneDirs;
    // A path given by the caller is used as it is and never removed; the destructor deletes only
    // the folder made here.
    storeFile = options.storePath;
    if (storeFile.empty()) {
        tempDir = makeTempDir();
        // Without a temporary folder the store cannot be durable; SqliteStore then says so in the log.
        storeFile = (tempDir.empty() ? fs::path("/nonexistent") : fs::path(tempDir)) / "store.db";
    }
}

Player::~Player() {
    // The store has to be closed before its folder is removed. This is teardown and not quit, so
    // no commit is requested here.
    teardown();
    if (!tempDir.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir, ec);
    }
}

// Returns one message per faulty command, in script order. A check fails by throwing, which leaves
// the try block, so a command with two bad names reports only the first.
std::vector<std::string> Player::validate(const Script& script) const {
    std::vector<std::string> errors;
    auto checkField = [&](const FieldPath& path, FieldUse use) {
        const platform::ClassInfo* info = classes.find(path.className);
        if (!info) throw CommandFailed("unknown class " + path.className);
        // The returned field is dropped; the call is made for the CommandFailed it can throw.
        fieldFor(*info, path, use);
    };
    // OBJ and sprite values are fields only when their class exists; otherwise they are names.
    auto checkMaybeField = [&](const std::optional<FieldPath>& path, FieldUse use) {
        if (path && classes.find(path->className)) checkField(*path, use);
    };
    // "Door.open" needs the class Door with a handler open, while plain "open" passes as soon as
    // one registered class has it.
    auto checkHandler = [&](const std::string& handler) {
        const std::size_t dot = handler.find('.');
        if (dot != std::string::npos) {
            const std::string cls = handler.substr(0, dot), op = handler.substr(dot + 1);
            const platform::ClassInfo* info = classes.find(cls);
            if (!info) throw CommandFailed("unknown class " + cls);
            if (!info->op(op)) throw CommandFailed(cls + " has no handler " + op);
            return;
        }
        for (const platform::ClassInfo* info : classes.all())
            if (info->op(handler)) return;
        throw CommandFailed("no class has a handler " + handler);
    };
    // Names that cannot be tied to a known class pass unchecked. For a known class, the part after
    // the dot may be one of its clip aliases, and otherwise must be usable as a clip field.
    auto checkSound = [&](const std::string& name) {
        const auto path = parseFieldPath(name);
        if (!path || path->index) return;  // a clip id or an alias
        const platform::ClassInfo* info = classes.find(path->className);
        if (!info) return;
        for (const auto& [alias, field] : info->clipAliases)
            if (alias == path->field) return;
        checkField(*path, FieldUse::Clip);
    };
    for (const Command& command : script.commands) {
        try {
            if (const auto* p = std::get_if<PressCommand>(&command.action)) checkHandler(p->handler);
            if (const auto* s = std::get_if<SetCommand>(&command.action))
                checkField(s->field, FieldUse::Write);
            // The condition of an if has the same form as an expect, so both go through the checks
            // below.
            const ExpectCommand* e = std::get_if<ExpectCommand>(&command.action);
            if (const auto* guard = std::get_if<IfCommand>(&command.action)) e = &guard->condition;
            if (e) {
                const Subject& subject = e->subject;
                if (subject.kind == SubjectKind::Field) checkField(subject.field, FieldUse::Read);
                if (subject.kind == SubjectKind::Visible || subject.kind == SubjectKind::Position ||
                    subject.kind == SubjectKind::Sprite || subject.kind == SubjectKind::Alpha ||
                    subject.kind == SubjectKind::Text)
                    checkMaybeField(subject.object.field, FieldUse::Object);
                // A quoted value is literal text, so it is not looked up as a field.
                if (subject.kind == SubjectKind::Sprite && !e->value.quoted)
                    checkMaybeField(parseFieldPath(e->value.text), FieldUse::Sprite);
            }
            if (const auto* s = std::get_if<ExpectSoundsCommand>(&command.action))
                for (const std::string& name : s->names) checkSound(name);
        } catch (const CommandFailed& e) {
            errors.push_back(script.file + ":" + std::to_string(command.line) + ": " + e.what());
        }
    }
    return errors;
}

// Returns nothing on success, or "file:line: reason" for the first command that fails; later
// commands are then not run.
std::optional<std::string> Player::run(const Script& script) {
    const std::vector<Command>& commands = script.commands;
    std::vector<StoreCommand> storeHead;
    std::optional<AdsCommand> adsHead;
    std::size_t next = 0;
    // The leading store and ads commands must be known before the game boots, so they are taken
    // off first. Store commands add up, while a later ads command replaces an earlier one. With
    // store, store, ads, press, the loop stops with next at 3, and a store command after that goes
    // to execute.
    for (; next < commands.size(); ++next) {
        if (const auto* s = std::get_if<StoreCommand>(&commands[next].action))
            storeHead.push_back(*s);
        else if (const auto* a = std::get_if<AdsCommand>(&commands[next].action))
            adsHead = *a;
        else
            break;
    }
    if (auto why = start(storeHead, adsHead)) return script.file + ":1: cannot start the game: " + *why;
    while (next < commands.size()) {
        const Command& command = commands[next++];
        // With keepGame set, the game stays up after a failure as it does after success.
        const auto failed = [&](const std::string& why) {
            if (!keepGame) quit();
            return script.file + ":" + std::to_string(command.line) + ": " + why;
        };
        // The branches take no frame of their own: a guarded tap comes as soon as an unguarded one.
        // skipTo only ever leads forwards, whatever a hand-made script holds.
        if (const auto* guard = std::get_if<IfCommand>(&command.action)) {
            bool taken = false;
            if (auto why = test(guard->condition, taken)) return failed(*why);
            // next already points past the guard. For a guard at index 4, next is 5: skipTo 9
            // moves it to 9, while skipTo 2 leaves it at 5, so the script cannot loop.
            if (!taken) next = std::max(next, guard->skipTo);
            continue;
        }
        if (const auto* other = std::get_if<ElseCommand>(&command.action)) {
            next = std::max(next, other->skipTo);  // the end of the branch that ran
            continue;
        }
        if (std::holds_alternative<EndCommand>(command.action)) continue;
        // framesSinceStart would not do here: boot sets it to 0 and runs one frame, so a command
        // that boots again could leave it at the same value.
        const std::int64_t before = framesTotal;
        if (auto why = execute(command.action)) return failed(*why);
        // A command that ran no frame itself gets one, so the next command meets the game after it
        // has reacted.
        if (framesTotal == before) {
            try {
                frame();
            } catch (const CommandFailed& e) {
                return failed(e.what());
            }
        }
    }
    if (!keepGame) quit();
    return std::nullopt;
}

std::optional<std::string> Player::start(const std::vector<StoreCommand>& storeHead,
                                         const std::optional<AdsCommand>& adsHead) {
    // An earlier game is committed and closed before its log and audio are replaced below.
    quit();
    logPtr = std::make_unique<platform::MemoryLog>();
    audioPtr = std::make_unique<platform::RecordingAudio>();
    adMode = adsHead ? adsHead->mode : platform::AdMode::Fill;
    adsInteractive = adsHead && adsHead->interactive;
    // These are positions in the old records. Kept over a new, empty audio record, audioLabelled
    // would make labelNewSounds pass over the first sounds.
    audioLabelled = soundsChecked = logChecked = 0;
    heard.clear();
    return boot(storeHead);
}

void Player::TapWatch::tapReached(platform::Vec2, const platform::SceneObject* hit, bool takenByAd) {
    reached.push_back(tapReach(player->runtime(), hit, takenByAd));
}

// Builds the game on the log and audio that start made, and returns the reason if it cannot.
// Failures after the store is opened go through teardown, so no half-built game remains.
std::optional<std::string> Player::boot(const std::vector<StoreCommand>& storeHead) {
    // A script given as --store by mistake must not be set aside as a damaged save.
    if (const std::string why = platform::SqliteStore::whyNotASave(storeFile); !why.empty())
        return "the store " + storeFile + " is not a save of this game (" + why + "); it is left as it is";
    storePtr = std::make_unique<platform::SqliteStore>(storeFile, *logPtr);
    if (storePtr->inUseElsewhere()) {
        teardown();
        return "the store " + storeFile + " is in use by a game that is running; it is left as it is";
    }
    if (!storeHead.empty()) {
        // Order counts: a clear followed by a set leaves just that value, and a set followed by a
        // clear leaves nothing.
        for (const StoreCommand& s : storeHead) {
            if (s.clear)
                storePtr->deleteAll();
            else
                storePtr->set(s.key, s.value);
        }
        storePtr->commit();  // the save the game starts from, as a restart would find it
    }
    adsPtr = std::make_unique<platform::HouseAdNetwork>();
    adsPtr->setAutoPlay(!adsInteractive);
    app::setUpHouseAds(*adsPtr, options.paths, *logPtr);
    adsPtr->setMode(adMode);
    urlsPtr = std::make_unique<platform::RecordingUrlOpener>(allowedUrls());
    stringsPtr = loadStrings(*logPtr);
    // These are raw pointers into objects the Player owns, so each of them must outlive the
    // runtime.
    const platform::Services services{storePtr.get(), audioPtr.get(), logPtr.get(),     adsPtr.get(),
                                      urlsPtr.get(),  stringsPtr.get(), options.recording};
    runtimePtr = std::make_unique<platform::Runtime>(loader.source(), services);
    runtimePtr->setFixedStep(kFrame);
    // The player's --language stands for the system's: what a first start follows.
    startLanguage(*runtimePtr, *storePtr, {options.language});
    runtimePtr->setCanvas(kCanvasWidth, kCanvasHeight);
    audioPtr->attachClock(runtimePtr->clock());
    tapWatch.player = this;
    runtimePtr->addInputObserver(tapWatch);
    framesSinceStart = 0;
    const std::string first = firstScene(options.paths);
    showLoadNotices(*runtimePtr, loader, options.paths.contentDir, first);
    if (!runtimePtr->loadScene(first)) {
        // The errors belong to the runtime, so the message is put together before teardown
        // destroys it.
        std::string why = "the first scene " + first + " does not load: " + joinLines(runtimePtr->errors());
        teardown();
        return why;
    }
    frameHost->started(*runtimePtr, *storePtr, *adsPtr);
    try {
        frame();  // a player sees the first frame before the first tap
    } catch (const CommandFailed& e) {
        teardown();
        return std::string(e.what());
    }
    return std::nullopt;
}

void Player::quit() {
    if (storePtr) storePtr->commit();
    teardown();
}

void Player::kill() {
    // Nothing a killed process would not have written: pending changes are dropped, not committed.
    if (storePtr) storePtr->abandon();
    teardown();
}

// The runtime goes first because it holds raw pointers to the services released after it. The log
// and audio stay, so they can still be read once the game is gone. A repeated call finds the
// pointers null and releases nothing more.
void Player::teardown() {
    if (audioPtr) audioPtr->stopAllExcept({});  // it must not keep pointers into the dying scene
    if (runtimePtr && runtimePtr->hasScene()) frameHost->ending(*runtimePtr);
    runtimePtr.reset();
    stringsPtr.reset();
    urlsPtr.reset();
    adsPtr.reset();
    storePtr.reset();
}

void Player::frame() {
    frameHost->beforeFrame(*runtimePtr);
    runtimePtr->runFrame(kFrame);
    // Before endFrame: a scene change there would take the clip fields that name the sounds with it.
    labelNewSounds();
    runtimePtr->endFrame();
    ++framesSinceStart;
    ++framesTotal;
    storePtr->afterFrame(gameSeconds());
    frameHost->afterFrame(*runtimePtr, *adsPtr, gameSeconds());
}

void Player::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// audioLabelled persists between frames, so each audio event is examined once, in the frame that
// produced it, while the behaviours that name it are still live.
void Player::labelNewSounds() {
    const std::vector<platform::AudioEvent>& events = audioPtr->events();
    for (; audioLabelled < events.size(); ++audioLabelled) {
        const platform::AudioEvent& e = events[audioLabelled];
        if (e.kind != platform::AudioEvent::Kind::OneShot) continue;
        Heard h{e.clip, {}};
        auto add = [&h](std::string name) {
            // Keeps the first occurrence of a name, because the order decides what labelOf shows.
            if (std::find(h.names.begin(), h.names.end(), name) == h.names.end())
                h.names.push_back(std::move(name));
        };
        const std::vector<platform::Behaviour*> live = runtimePtr->behaviours();
        // Aliases are collected over all behaviours before any field names, so a short alias comes
        // first when there is one.
        for (platform::Behaviour* b : live)
            for (const auto& [alias, field] : b->classInfo().clipAliases)
                if (stringFieldOf(*b, field) == e.clip) {
                    add(alias);
                    add(b->classInfo().name + "." + alias);
                }
        for (platform::Behaviour* b : live)
            for (const platform::FieldInfo& f : b->classInfo().fields)
                if (f.kind == platform::FieldKind::Clip && stringFieldOf(*b, f.name) == e.clip)
                    add(b->classInfo().name + "." + f.name);
        // A sound that matched nothing is still recorded, with an empty name list.
        heard.push_back(std::move(h));
    }
}

std::string Player::labelOf(const Heard& h) const {
    // A clip "c7" whose first name is "creak" reads "c7 (creak)"; without names it is just "c7".
    return h.names.empty() ? h.clip : h.clip + " (" + h.names.front() + ")";
}

}  // namespace app::script
