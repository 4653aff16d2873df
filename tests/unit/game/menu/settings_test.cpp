// The player's settings: the language of a first start, and the sound-effects switch.
#include "game/menu/Settings.h"

#include <gtest/gtest.h>

#include "../title/TitleFixture.h"

namespace titletest {
namespace {

TEST(Settings, AFirstStartFollowsTheSystemsFirstLanguageAndKeepsIt) {
    const struct {
        std::vector<std::string> preferred;
        const char* language;
    } cases[] = {
        {{}, "ja"},        {{"ja"}, "ja"},       {{"ja-JP", "en-US"}, "ja"}, {{"ja_JP.UTF-8"}, "ja"},
        {{"en-US"}, "en"}, {{"fr", "ja"}, "en"}, {{"de-DE"}, "en"},          {{"jv"}, "en"},
        {{"java"}, "en"},  {{"zh-Hans"}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred.empty() ? std::string("none") : c.preferred.front());
        platform::MemoryStore store;
        EXPECT_EQ(game::settings::startLanguage(store, c.preferred), c.language);
        // From then on the setting holds, whatever the system says.
        EXPECT_EQ(game::settings::startLanguage(store, {"ja"}), c.language);
        EXPECT_EQ(game::settings::startLanguage(store, {"en"}), c.language);
    }
    platform::MemoryStore store;
    game::settings::setLanguage(store, "en");
    EXPECT_EQ(game::settings::startLanguage(store, {"ja-JP"}), "en");
    store.set("KEY_SETTING_LANGUAGE", 9);  // a value no language has counts as none chosen
    EXPECT_EQ(game::settings::startLanguage(store, {"ja-JP"}), "ja");
}

TEST(Settings, EffectsOffSilencesEveryEffectButTheGameStillStarts) {
    TitleWorld w;
    w.store.set("KEY_DATE2", 1);
    game::settings::setEffectsOn(w.store, false);
    w.titleReady();
    ASSERT_TRUE(w.press("NewGameButton"));  // the confirmation's sound
    ASSERT_TRUE(w.press("YesButton"));      // the start sound
    EXPECT_TRUE(w.sounds().empty());
    EXPECT_EQ(w.audio.events().size(), 0u) << "nothing at all reached the audio service";
    w.frames(300);  // 5 s
    EXPECT_EQ(w.scene(), "GameScene");
    game::settings::setEffectsOn(w.store, true);
    w.load("TitleScene");
    w.titleReady();
    ASSERT_TRUE(w.press("ContinueButton"));
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"se/game"});
}

}  // namespace
}  // namespace titletest
