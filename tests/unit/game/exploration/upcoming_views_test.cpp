// The views one tap away, which the frame loop prepares the pictures of while a view is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "game/exploration/MoveManager.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"

namespace {

using namespace platform;

TEST(UpcomingViews, AViewTellsTheViewsItsButtonsLeadToNow) {
    const app::AppPaths paths = app::defaultPaths();
    ClassRegistry registry;
    app::registerAllClasses(registry);
    SceneLoader loader(registry, paths.contentDir + "/scenes", paths.assetDir);
    MemoryStore store;
    MemoryLog log;
    RecordingAudio audio;
    HouseAdNetwork ads;
    Runtime runtime(loader.source(), Services{&store, &audio, &log, &ads, nullptr});
    runtime.setFixedStep(1.0 / 60);
    ASSERT_TRUE(runtime.loadScene("GameScene"));
    runtime.step(1.0 / 60);
    auto* move = runtime.findBehaviour<game::MoveManager>();
    ASSERT_NE(move, nullptr);
    auto upcoming = [&] {
        std::vector<std::string> names;
        for (const SceneObject* o : runtime.upcoming()) names.push_back(o->name);
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        const char* view;
        std::vector<std::string> includes, excludes;
    };
    const Case cases[] = {
        // A wall: its neighbours by left and right, and the close-ups of its spots.
        {"WALL_FRONT", {"V_WALL_LEFT", "V_WALL_RIGHT", "V_MARUTANA"}, {"V_WALL_FRONT", "V_DARUMAPASS"}},
        // A close-up: back to its wall, on to its lock.
        {"MARUTANA", {"V_WALL_FRONT", "V_DARUMAPASS"}, {"V_WALL_LEFT", "V_MARUTANA"}},
    };
    for (const Case& c : cases) {
        move->wallNo = c.view;
        runtime.call(*move, "Display");
        const auto names = upcoming();
        for (const std::string& v : c.includes)
            EXPECT_NE(std::find(names.begin(), names.end(), v), names.end())
                << c.view << " should tell " << v;
        for (const std::string& v : c.excludes)
            EXPECT_EQ(std::find(names.begin(), names.end(), v), names.end())
                << c.view << " should not tell " << v;
    }
    // A scene change forgets them.
    runtime.loadScene("TitleScene");
    EXPECT_TRUE(runtime.upcoming().empty());
}

}  // namespace
