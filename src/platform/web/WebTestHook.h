#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ads.h"
#include "platform/Runtime.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebLoop.h"
#include "platform/web/WebPainter.h"
#include "platform/web/WebStore.h"

namespace platform::web {

// window.escapeTest, for the browser tests: reads the game's state and finds where to tap, and
// changes nothing in the game. For the benchmark only, it also lists the views and shows one
// directly (showView), and hands over the frames' work times. See docs/web.md for what the page
// sees.
class WebTestHook {
  public:
    struct Sources {
        Runtime& runtime;
        WebPainter& painter;
        WebStore& store;
        WebLog& log;
        const HouseAdNetwork* ads = nullptr;
        std::function<std::string()> view;  // the view the game shows now, "" when it shows none
        std::function<std::vector<std::string>()> views;   // every view of the game
        std::function<bool(const std::string&)> showView;  // false when the game shows none now
    };

    explicit WebTestHook(Sources sources) : in(std::move(sources)) {}
    // Defines window.escapeTest and follows the loop's taps and frames. Only one hook may be installed.
    void install(WebLoop& loop);

    // The name tapPoint answers with the close control of the full-screen ad, once it may be closed.
    static constexpr std::string_view kAdClose = "ad.close";

    // The answers, as JSON texts.
    std::string state() const;
    std::string tapPoint(std::string_view handler) const;
    std::string views() const;
    bool showView(const std::string& view) const { return in.showView && in.showView(view); }
    std::string frameTimes();

  private:
    struct Tap {
        Vec2 point, css;
        std::optional<std::string> hit;
    };
    void tapped(Vec2 point, Vec2 css);
    std::optional<Vec2> buttonPoint(std::string_view cls, std::string_view op) const;

    Sources in;
    WebLoop* loop = nullptr;
    std::optional<Tap> lastTap;
    bool ready = false;
};

}  // namespace platform::web
