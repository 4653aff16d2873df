/*
 * Carries out script commands on the running game, one at a time. execute() picks the member
 * function for a command; that function throws CommandFailed when the command cannot be done or an
 * expectation does not hold, and execute() turns this into a returned message. Taps and keys go in
 * through frameHost and are followed by a frame, so the next command sees their effect. Presses
 * find buttons by the handler bound to them, and walks repeat such taps along the links of the
 * navigation provider. Expectations on sounds and on the log each keep a mark of how far they have
 * looked.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "app/script/Fields.h"
#include "app/script/Format.h"
#include "app/script/Player.h"
#include "platform/sdl/Screenshot.h"

namespace app::script {

namespace {

// Being noreturn, it can end a function that must return a value, as observe() does for an unknown
// subject.
[[noreturn]] void fail(const std::string& message) {
    throw CommandFailed(message);
}

std::string list(const std::vector<std::string>& items) {
    std::string s = "[";
    for (const std::string& i : items) s += (s.size() > 1 ? ", " : "") + i;
    return s + "]";
}

// Joins the lambdas given to std::visit into one callable with an overload for each command type.
// A command type added to Action without a lambda in execute() then stops the build instead of
// being skipped at run time.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets execute() write Overloaded{...} without naming the types of the lambdas, which have no
// names.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Returns nullopt when the command is done, else the reason it failed. Only CommandFailed is
// caught; other exceptions pass through to the caller.
std::optional<std::string> Player::execute(const Action& action) {
    if (!running()) return "the game is not running";
    try {
        std::visit(
            Overloaded{
                [this](const SceneCommand& c) { scene(c); },
                [this](const PressCommand& c) { press(c); },
                [this](const GotoCommand& c) { goTo(c); },
                [this](const TapCommand& c) { tap(c); },
                [this](const WaitCommand& c) { wait(c); },
                [this](const KeyCommand& c) { key(c); },
                [this](const SetCommand& c) { set(c); },
                [this](const ExpectCommand& c) { expect(c); },
                [this](const ExpectSoundsCommand& c) { expectSounds(c); },
                [this](const ExpectLogCommand& c) { expectLog(c); },
                [this](const RestartCommand&) { restart(); },
                [this](const AdsCommand& c) { setAds(c); },
                [](const StoreCommand&) {
                    fail("store lines belong at the head of a script, before any other");
                },
                [this](const ScreenshotCommand& c) { screenshot(c); },
                // Branches need the script around them: run() steers them.
                [](const IfCommand&) { fail("if, else and end steer a whole script, not one line"); },
                [](const ElseCommand&) { fail("if, else and end steer a whole script, not one line"); },
                [](const EndCommand&) { fail("if, else and end steer a whole script, not one line"); },
            },
            action);
    } catch (const CommandFailed& e) {
        return std::string(e.what());
    }
    // A command can itself bring the game to an end, and that counts as a failure even though
    // nothing was thrown.
    if (!running()) return "the game stopped";
    return std::nullopt;
}

void Player::scene(const SceneCommand& c) {
    labelNewSounds();  // whatever played between frames is named while its scene is still there
    if (!runtimePtr->loadScene(c.name)) {
        std::string why;
        for (const std::string& e : runtimePtr->errors()) why += (why.empty() ? "" : "; ") + e;
        fail("scene " + c.name + " does not load: " + why);
    }
}

void Player::tap(const TapCommand& c) {
    // Emptied first, so that the entry compared below belongs to this tap and not to an earlier
    // one. A tap without a recorded `reaches` is not compared at all.
    tapWatch.reached.clear();
    frameHost->tap(*runtimePtr, {c.x, c.y});
    frame();
    if (!c.reaches) return;
    const std::string found = tapWatch.reached.empty() ? "no tap" : tapWatch.reached.front();
    if (found != *c.reaches)
        fail("the play has gone another way: the recorded tap reached " + *c.reaches + ", this one reaches " +
             found);
}

// A count of frames is taken as it is, while seconds are rounded up: 0.51 s is 30.6 frames and
// runs 31, and 0 s still runs 1.
void Player::wait(const WaitCommand& c) {
    if (c.frames) return frames(*c.frames);
    // Whole frames, at least one; the epsilon keeps "wait 0.5" at exactly 30 frames.
    frames(std::max(1, static_cast<int>(std::ceil(c.seconds / kFrame - 1e-6))));
}

void Player::key(const KeyCommand& c) {
    frameHost->key(*runtimePtr, c.key);
    frame();
}

// Unlike a tap or a key, this runs no frame of its own: an expectation on the next line reads the
// state before the game's next frame.
void Player::set(const SetCommand& c) {
    writeField(*runtimePtr, c.field, c.value);
}

void Player::restart() {
    // The restarted game has only the store to remember the old one by, so a store that is not
    // durable is refused while the present game is still running.
    if (!storePtr->durable())
        fail("restart needs a durable store, and " + storeFile + " could not be opened (see the log)");
    kill();
    if (auto why = boot()) fail("restart: " + *why);
}

void Player::setAds(const AdsCommand& c) {
    adMode = c.mode;
    adsInteractive = c.interactive;
    adsPtr->setMode(c.mode);
    // Interactive advertisements are the ones that do not play by themselves, hence the negation.
    adsPtr->setAutoPlay(!c.interactive);
}

void Player::screenshot(const ScreenshotCommand& c) {
    const std::filesystem::path path(c.file);
    std::error_code ec;
    // The outcome in ec is not looked at: if the folder cannot be made, writing the picture fails
    // below and that is what gets reported. A bare file name has no parent path and needs no
    // folder.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    platform::sdl::RenderSettings settings;
    settings.canvasWidth = kCanvasWidth;
    settings.canvasHeight = kCanvasHeight;
    settings.assetDir = options.paths.assetDir;
    settings.fontFile = options.paths.fontFile;
    std::string error;
    if (!platform::sdl::renderToPng(*runtimePtr, adsPtr.get(), c.file, settings, error))
        fail("screenshot " + c.file + ": " + error);
}

// --- expectations ------------------------------------------------------------------------------

platform::SceneObject& Player::resolveObject(const ObjectRef& ref) const {
    // The text counts as a field only when its class part is a registered class. Otherwise it is
    // looked up as an object, so an object's name may have the form of a field path.
    if (ref.field && classes.find(ref.field->className)) {
        platform::SceneObject* o = objectField(*runtimePtr, *ref.field);
        if (!o) fail(ref.text + " refers to no object");
        return *o;
    }
    platform::SceneObject* o = runtimePtr->find(ref.text);
    if (!o) fail("no object " + ref.text + " in the scene " + runtimePtr->sceneName());
    return *o;
}

// Gives the subject's present value as text, with a number beside it where the value is numeric. A
// subject that cannot be read, such as the text of an object without one, fails here and is never
// taken for a mere mismatch.
Observed Player::observe(const Subject& subject) {
    auto number = [](double v, std::string text) { return Observed{std::move(text), v}; };
    switch (subject.kind) {
        case SubjectKind::Field:
            return readField(*runtimePtr, subject.field);
        case SubjectKind::View: {
            const std::string view = requireNavigation().currentView(*runtimePtr);
            if (view.empty()) fail("there is no view: navigation needs the game scene");
            return {view, std::nullopt};
        }
        case SubjectKind::Scene:
            return {runtimePtr->sceneName(), std::nullopt};
        case SubjectKind::Language:
            return {stringsPtr->language(), std::nullopt};
        case SubjectKind::Ad: {
            const auto overlay = adsPtr->overlay();
            if (!overlay) return {"none", std::nullopt};
            return {overlay->kind == platform::AdKind::Rewarded ? "rewarded" : "interstitial", std::nullopt};
        }
        case SubjectKind::Text: {
            const platform::SceneObject& o = resolveObject(subject.object);
            if (!o.text) fail(o.path() + " has no text");
            return {o.text->text, std::nullopt};
        }
        case SubjectKind::Visible: {
            const platform::SceneObject& o = resolveObject(subject.object);
            // Tells only whether the object and its parents are active: one that is covered,
            // clipped or fully transparent still gives 1. An object that cannot be found fails in
            // resolveObject() and does not give 0.
            const bool shown = !o.destroyed() && o.activeInHierarchy();
            return number(shown ? 1 : 0, shown ? "1" : "0");
        }
        case SubjectKind::Position:
            return {formatPosition(resolveObject(subject.object).position), std::nullopt};
        case SubjectKind::Sprite: {
            const platform::SceneObject& o = resolveObject(subject.object);
            if (!o.image) fail(o.path() + " has no image");
            return {o.image->sprite, std::nullopt};
        }
        case SubjectKind::Alpha: {
            const platform::SceneObject& o = resolveObject(subject.object);
            if (!o.image && !o.text) fail(o.path() + " has no image or text");
            // For an object with both an image and a text, the image's alpha is the one reported.
            const float alpha = o.image ? o.image->color.a : o.text->color.a;
            // Rounded to hundredths so that scripts can use short numbers: an alpha of 128/255,
            // about 0.502, is found as 0.5.
            const double a = std::round(static_cast<double>(alpha) * 100) / 100;
            return number(a, formatHundredths(a));
        }
        case SubjectKind::Store: {
            // A key that was never stored reads as 0, just like one stored with 0.
            const std::int32_t v = storePtr->get(subject.key, 0);
            return number(v, std::to_string(v));
        }
    }
    fail("unknown subject");
}

// Returns whether the expectation holds, and writes `mismatch` only when it does not. For "!="
// c.equal is false, so a value that matches gives true == false and the expectation fails.
bool Player::compare(const ExpectCommand& c, std::string& mismatch) {
    Literal wanted = c.value;
    std::string wantedText = wanted.display();
    // For sprite, a value naming an entry of a sprite list stands for the sprite it holds.
    if (c.subject.kind == SubjectKind::Sprite && !wanted.quoted)
        if (auto path = parseFieldPath(wanted.text); path && classes.find(path->className)) {
            // The entry is replaced by the sprite name it holds now, marked as quoted and without
            // a number so that it stands for plain text. The message then shows both the entry and
            // that name. A value quoted in the script skips this and is taken as the sprite's name
            // itself.
            wanted = Literal{readField(*runtimePtr, *path).text, true, std::nullopt};
            wantedText += " (" + wanted.text + ")";
        }
    const Observed found = observe(c.subject);
    if (matches(found, wanted) == c.equal) return true;
    mismatch = "expected " + c.subject.text() + (c.equal ? " == " : " != ") + wantedText + ", found " +
               (found.text.empty() ? "\"\"" : found.text);
    return false;
}

void Player::expect(const ExpectCommand& c) {
    if (std::string mismatch; !compare(c, mismatch)) fail(mismatch);
}

// Evaluates the condition of a branch. A condition that is false is no error and only sets
// `holds`. A returned message means that it could not be evaluated, and `holds` is then left as it
// was.
std::optional<std::string> Player::test(const ExpectCommand& condition, bool& holds) {
    if (!running()) return "the game is not running";
    try {
        std::string mismatch;
        holds = compare(condition, mismatch);
    } catch (const CommandFailed& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

void Player::expectSounds(const ExpectSoundsCommand& c) {
    // Takes all the sounds heard since the last such check, which must agree with the expected
    // names in number and order.
    const std::vector<Heard> since(heard.begin() + static_cast<std::ptrdiff_t>(soundsChecked), heard.end());
    // Moved on before comparing, so each sound is looked at by one check only, whatever its
    // result.
    soundsChecked = heard.size();
    bool same = since.size() == c.names.size();
    for (std::size_t i = 0; same && i < since.size(); ++i) {
        const Heard& h = since[i];
        // A sound answers to its clip's own name or to any of the names it was labelled with.
        same = c.names[i] == h.clip || std::find(h.names.begin(), h.names.end(), c.names[i]) != h.names.end();
    }
    if (same) return;
    std::vector<std::string> found;
    found.reserve(since.size());
    for (const Heard& h : since) found.push_back(labelOf(h));
    fail("expected sounds " + list(c.names) + ", found " + list(found));
}

// Looks for the first line equal to the text from the mark on, passing over the lines between.
// With lines A, B, C and the mark at 0, expecting B moves the mark to 2; expecting A after that
// fails and lists only C. A failed check leaves the mark where it was.
void Player::expectLog(const ExpectLogCommand& c) {
    const std::vector<std::string>& lines = logPtr->lines();
    for (std::size_t i = logChecked; i < lines.size(); ++i)
        if (lines[i] == c.text) {
            logChecked = i + 1;  // the next check looks after this line, so lines can be checked in order
            return;
        }
    std::vector<std::string> recent;
    for (std::size_t i = logChecked; i < lines.size(); ++i) recent.push_back("\"" + lines[i] + "\"");
    fail("expected a log line \"" + c.text + "\", found " +
         (recent.empty() ? std::string("no new lines") : list(recent)));
}

// --- buttons ----------------------------------------------------------------------------------

std::vector<platform::SceneObject*> Player::buttonsFor(const std::string& handler) const {
    // "MoveManager.Display" asks for that class only, while a bare "Display" accepts any class.
    // Hidden and disabled buttons are not sorted out here, so that cannotTap() can explain why
    // they take no tap.
    const std::size_t dot = handler.find('.');
    const std::string cls = dot == std::string::npos ? "" : handler.substr(0, dot);
    const std::string op = dot == std::string::npos ? handler : handler.substr(dot + 1);
    std::vector<platform::SceneObject*> found;
    std::vector<std::string> classesBound;
    runtimePtr->forEachObject([&](platform::SceneObject& o) {
        if (!o.button) return;
        bool bound = false;
        for (const platform::Binding& b : o.button->onClick) {
            if (!b.op || !b.target || b.op->name != op) continue;
            const std::string& bc = b.target->classInfo().name;
            if (!cls.empty() && bc != cls) continue;
            bound = true;
            if (std::find(classesBound.begin(), classesBound.end(), bc) == classesBound.end())
                classesBound.push_back(bc);
        }
        if (bound) found.push_back(&o);
    });
    // With a bare name bound on two classes, the tap would go to whichever button came first in
    // the scene, so the script has to say which one it means.
    if (classesBound.size() > 1) {
        std::string names;
        for (const std::string& c : classesBound) {
            if (!names.empty()) names += ", ";
            names.append(c).append(".").append(op);
        }
        fail(op + " is bound for several classes (" + names + "): name the class");
    }
    return found;
}

// Sets `point` only when it returns true.
bool Player::tappable(const platform::SceneObject& button, platform::Vec2& point) const {
    if (!button.button || !button.button->interactable) return false;
    const auto p = runtimePtr->tapPointFor(button);
    if (!p) return false;
    point = *p;
    return true;
}

// Words the first reason that applies, from the most basic on: hidden, not interactable, covered,
// and last the reasons that can only be guessed at. The object passed must have a button, as
// buttonsFor() ensures.
std::string Player::whyNotTappable(const platform::SceneObject& button) const {
    const std::string name = button.path();
    if (!button.activeInHierarchy()) {
        // Climbs to the nearest object that is itself switched off. For an active button in an
        // inactive panel it stops at the panel, which the message then names as the cause.
        const platform::SceneObject* hidden = &button;
        while (hidden->activeSelf() && hidden->parent()) hidden = hidden->parent();
        return hidden == &button ? name + " is hidden"
                                 : name + " is hidden (" + hidden->path() + " is inactive)";
    }
    if (!button.button->interactable) return name + " is not interactable";
    // The centre is probed for the message only; the point of a real tap comes from tapPointFor().
    const platform::Vec2 centre = button.worldTransform().apply({0, 0});
    const std::string at = " at " + formatTenths(centre.x) + "," + formatTenths(centre.y);
    if (const platform::SceneObject* hit = runtimePtr->hitTest(centre); hit && hit != &button)
        return name + " is covered by " + hit->path() + at;
    return name + " takes no tap" + at + " (clipped away, scaled to nothing or refusing touches)";
}

std::string Player::cannotTap(const std::string& handler,
                              const std::vector<platform::SceneObject*>& buttons) const {
    if (buttons.empty())
        return "no button in the scene " + runtimePtr->sceneName() + " is bound to " + handler;
    if (adsPtr->overlay())
        return handler + " cannot be tapped: a full-screen house advertisement covers the screen";
    std::string reasons;
    constexpr std::size_t kShown = 3;
    // Explains the first three buttons and counts the rest: with five of them, the text ends in ";
    // and 2 more".
    for (std::size_t i = 0; i < buttons.size() && i < kShown; ++i)
        reasons += (i ? "; " : "") + whyNotTappable(*buttons[i]);
    if (buttons.size() > kShown) reasons += "; and " + std::to_string(buttons.size() - kShown) + " more";
    return handler + " cannot be tapped now: " + reasons;
}

void Player::pressOnce(const std::string& handler) {
    // Looked up anew for each tap, since the tap before may have changed the scene or the
    // bindings.
    const std::vector<platform::SceneObject*> buttons = buttonsFor(handler);
    if (!adsPtr->overlay())
        for (platform::SceneObject* b : buttons) {
            platform::Vec2 point;
            if (!tappable(*b, point)) continue;
            // Only the first button that can take the tap gets it, even if several are bound to
            // the handler.
            frameHost->tap(*runtimePtr, point);
            frame();
            return;
        }
    fail(cannotTap(handler, buttons));
}

void Player::press(const PressCommand& c) {
    if (c.walk) {
        const std::vector<platform::SceneObject*> buttons = buttonsFor(c.handler);
        // A button that can be tapped from here needs no walk, even if the provider places it in
        // another view.
        bool now = !adsPtr->overlay() &&
                   std::any_of(buttons.begin(), buttons.end(), [this](platform::SceneObject* b) {
                       platform::Vec2 point;
                       return tappable(*b, point);
                   });
        // With no button bound at all a walk would be pointless; pressOnce() below then reports
        // the missing binding.
        if (!now && !buttons.empty()) {
            if (!navigation || navigation->currentView(*runtimePtr).empty())
                fail(cannotTap(c.handler, buttons) + "; walking to it needs the game scene (the scene is " +
                     runtimePtr->sceneName() + ")");
            // Any view holding one of the buttons will do, and walkTo() heads for the nearest. If
            // no button belongs to a view there is no walk, and pressOnce() says why the tap is
            // impossible.
            std::set<std::string> views;
            for (platform::SceneObject* b : buttons)
                if (std::string v = navigation->viewOf(*runtimePtr, *b); !v.empty()) views.insert(v);
            if (!views.empty()) walkTo(views, "a view with " + c.handler);
        }
    }
    for (int i = 0; i < c.times; ++i) {
        try {
            pressOnce(c.handler);
        } catch (const CommandFailed& e) {
            // A single tap keeps its message as it is. In a series the number of the tap is added,
            // as in "(tap 3 of 5)"; the taps before it have already had their effect.
            if (c.times == 1) throw;
            fail(std::string(e.what()) + " (tap " + std::to_string(i + 1) + " of " + std::to_string(c.times) +
                 ")");
        }
    }
}

// --- walking ----------------------------------------------------------------------------------

const NavigationProvider& Player::requireNavigation() const {
    // Asked at each use, as the scene can change between commands and a provider alone does not
    // mean that there is a view to start from.
    if (!navigation || navigation->currentView(*runtimePtr).empty())
        fail("navigation needs the game scene (the scene is " + runtimePtr->sceneName() + ")");
    return *navigation;
}

void Player::waitUntilSettled(const NavigationProvider& nav) {
    // 600 frames, which is 10 s of game time. A game that is already settled runs no frame here.
    constexpr int kPatience = 10 * 60;
    for (int i = 0; !nav.settled(*runtimePtr); ++i) {
        if (i == kPatience)
            fail("the game did not settle within 10 s (view " + nav.currentView(*runtimePtr) + ")");
        frame();
    }
}

void Player::goTo(const GotoCommand& c) {
    walkTo({c.view}, c.view);
}

// Walks until the current view is one of `views`. Each step plans the way afresh from where the
// game really is and taps only its first link, so a tap that leads somewhere unexpected is made
// good by the next plan.
void Player::walkTo(const std::set<std::string>& views, const std::string& what) {
    const NavigationProvider& nav = requireNavigation();
    // Links that did not work in this walk (button not tappable, or the view did not change).
    std::set<std::pair<std::string, std::string>> refused;
    // A tap that changes the view is not put among the refused even if it leads to the wrong one,
    // so a walk could go round in circles. This limit ends it.
    constexpr int kMostSteps = 200;
    for (int step = 0; step < kMostSteps; ++step) {
        waitUntilSettled(nav);
        const std::string here = nav.currentView(*runtimePtr);
        if (here.empty())
            fail("navigation needs the game scene (the scene is " + runtimePtr->sceneName() + ")");
        if (views.count(here)) return;

        // Breadth first over the provider's links: the first link of a shortest way from here.
        std::map<std::string, NavigationLink> firstLink;
        std::deque<std::string> queue{here};
        std::set<std::string> seen{here};
        std::optional<NavigationLink> next;
        while (!queue.empty() && !next) {
            const std::string view = queue.front();
            queue.pop_front();
            for (const NavigationLink& link : nav.links(*runtimePtr, view)) {
                // A link is refused for the view it starts from only: the same handler may still
                // be used from another view.
                if (refused.count({view, link.handler}) || seen.count(link.to)) continue;
                seen.insert(link.to);
                // Every view reached inherits the link that the way to it began with. With here A
                // and links A to B and B to C, C takes over B's entry, so a walk to C starts by
                // tapping the link from A to B.
                firstLink[link.to] = view == here ? link : firstLink[view];
                if (views.count(link.to)) {
                    next = firstLink[link.to];
                    break;
                }
                queue.push_back(link.to);
            }
        }
        // No way is left once the refused links are taken out. They are listed, as one of them is
        // often the way that was expected to work.
        if (!next) {
            std::string tried;
            for (const auto& [view, handler] : refused) {
                if (!tried.empty()) tried += ", ";
                tried.append(handler).append(" on ").append(view);
            }
            std::string why = "cannot get from ";
            why.append(here).append(" to ").append(what);
            if (!tried.empty()) why.append(" (did not work: ").append(tried).append(")");
            fail(why);
        }

        platform::SceneObject* button = nullptr;
        platform::Vec2 point;
        for (platform::SceneObject* b : buttonsFor(next->handler)) {
            // One handler can be bound in several views, so a button counts only if it belongs to
            // this view or to none in particular.
            const std::string on = nav.viewOf(*runtimePtr, *b);
            if ((on.empty() || on == here) && tappable(*b, point)) {
                button = b;
                break;
            }
        }
        // No tap was made, so the view is unchanged and the next step can look at once for a way
        // without this link. An advertisement over the screen is treated alike, since it would
        // take the tap.
        if (!button || adsPtr->overlay()) {
            refused.insert({here, next->handler});
            continue;
        }
        frameHost->tap(*runtimePtr, point);
        frame();
        // The view can be judged only when the game has come to rest; compared earlier, a change
        // still under way could pass for a link that does not work.
        waitUntilSettled(nav);
        if (nav.currentView(*runtimePtr) == here) refused.insert({here, next->handler});
    }
    fail("gave up walking to " + what + " after " + std::to_string(kMostSteps) + " steps");
}

}  // namespace app::script
