#pragma once
// The stage's step tables. Each row is one named step of a chain; after the last row the chain
// starts again at the first. The names are operations of Fifth, so the tools and the delayed calls
// reach every step by its name.
#include <cstddef>

#include "game/Texts.h"
#include "platform/Tween.h"

namespace game::stage {

using Kind = platform::TweenDesc::Kind;
using platform::Vec3;

// Kite paths: one linear tween per step, the next step starting when it completes. Steps 1 to 5
// carry each kite up, right, up, right and down; step 7 carries it back while step 6 has squashed it
// to zero width, so every cycle starts where the one before did.
struct KiteStep {
    const char* op[2];  // kite 1, kite 2
    Kind kind;
    Vec3 value[2];  // scale, or the amount moved
    float seconds;
    float delay;
};
inline constexpr KiteStep kKitePath[] = {
    {{"Tako_0", "Tako2_0"}, Kind::ScaleTo, {{1, 1, 1}, {1, 1, 1}}, 0.5f, 0},
    {{"Tako_1", "Tako2_1"}, Kind::MoveYBy, {{0, 20}, {0, 50}}, 1, 0.8f},
    {{"Tako_2", "Tako2_2"}, Kind::MoveXBy, {{20, 0}, {60, 0}}, 1, 0},
    {{"Tako_3", "Tako2_3"}, Kind::MoveYBy, {{0, 20}, {0, 50}}, 1, 0},
    {{"Tako_4", "Tako2_4"}, Kind::MoveXBy, {{20, 0}, {60, 0}}, 1, 0},
    {{"Tako_5", "Tako2_5"}, Kind::MoveYBy, {{0, -20}, {0, -50}}, 1, 0},
    {{"Tako_6", "Tako2_6"}, Kind::ScaleTo, {{0, 1, 1}, {0, 1, 1}}, 0.5f, 0.8f},
    {{"Tako_7", "Tako2_7"}, Kind::MoveBy, {{-40, -20}, {-120, -50}}, 0.5f, 0},
};
// Entered at step 1, so that a kite keeps the scale the scene gives it until its first step 0.
inline constexpr int kKiteFirstStep = 1;

// Circles: the season word is set as a step begins, then one linear 0.5 s move after the delay.
// The large circle rests at (0, 0), the small one at (57, 17).
struct CircleStep {
    const char* op[2];  // large circle, small circle
    Kind kind;
    Vec3 to[2];
    const char* word;  // a strings id; nullptr keeps the word shown
    float delay;
};
inline constexpr float kCircleStepSeconds = 0.5f;
inline constexpr CircleStep kCircles[] = {
    {{"Maru_1", "MaruM_1"}, Kind::MoveYTo, {{0, 280}, {0, 67}}, texts::kSeasonSpring, 0.6f},
    {{"Maru_2", "MaruM_2"}, Kind::MoveYTo, {{0, 0}, {0, 17}}, nullptr, 1.5f},
    {{"Maru_3", "MaruM_3"}, Kind::MoveXTo, {{-280, 0}, {10, 0}}, texts::kSeasonSummer, 0.6f},
    {{"Maru_4", "MaruM_4"}, Kind::MoveXTo, {{0, 0}, {57, 0}}, nullptr, 1.5f},
    {{"Maru_5", "MaruM_5"}, Kind::MoveYTo, {{0, -280}, {0, 58}}, texts::kSeasonAutumn, 0.6f},
    {{"Maru_6", "MaruM_6"}, Kind::MoveYTo, {{0, 0}, {0, 17}}, nullptr, 1.5f},
    {{"Maru_7", "MaruM_7"}, Kind::MoveXTo, {{280, 0}, {108, 0}}, texts::kSeasonWinter, 0.6f},
    {{"Maru_8", "MaruM_8"}, Kind::MoveXTo, {{0, 0}, {57, 0}}, nullptr, 1.5f},
};

// Snow: six falls of three steps each. Place the piece at the top at once, let it fall, fade it out;
// the fade's completion restores the alpha and places the piece for the next fall.
struct SnowFall {
    const char* op[3];  // place, fall, fade
    float x, y;         // where it lands
    float fallSeconds;
    float delay;  // before falling
};
inline constexpr float kSnowTop = 300;
inline constexpr float kSnowFadeSeconds = 1, kSnowFadeDelay = 0.2f;
inline constexpr SnowFall kSnow[] = {
    {{"Yuki_1", "Yuki_2", "Yuki_3"}, -110, 90, 0.3f, 1.5f},
    {{"Yuki_4", "Yuki_5", "Yuki_6"}, 100, 20, 0.4f, 0},
    {{"Yuki_7", "Yuki_8", "Yuki_9"}, 87, 92, 0.3f, 0},
    {{"Yuki_10", "Yuki_11", "Yuki_12"}, -130, 18, 0.4f, 0},
    {{"Yuki_13", "Yuki_14", "Yuki_15"}, -4, 94, 0.3f, 0},
    {{"Yuki_16", "Yuki_17", "Yuki_18"}, -9, 24, 0.4f, 0},
};

// Lantern: a ring of delayed calls, each step swinging and scheduling the next. The swings spell the
// press order of the bell lock: left, left, right, right, left, right.
enum class Swing { Left, Right };
struct LanternStep {
    const char* op;
    Swing swing;
    float next;  // seconds to the next step
};
inline constexpr LanternStep kLantern[] = {
    {"Tourou_1", Swing::Left, 2.2f},  {"Tourou_2", Swing::Left, 2.2f}, {"Tourou_3", Swing::Right, 2.2f},
    {"Tourou_4", Swing::Right, 2.2f}, {"Tourou_5", Swing::Left, 2.2f}, {"Tourou_6", Swing::Right, 3.5f},
};

// Colour lamps: every lamp shows the same entry of the sprite list. Colours 1, 2, 3, 2, 1, 3 are the
// press order of the plaque lock; entry 0 marks the pause between rounds.
struct ColourStep {
    const char* op;
    int entry;
    float next;  // seconds to the next step
};
inline constexpr ColourStep kColours[] = {
    {"Iro1", 1, 1.5f}, {"Iro2", 2, 1.5f}, {"Iro3", 3, 1.5f}, {"Iro4", 2, 1.5f},
    {"Iro5", 1, 1.5f}, {"Iro6", 3, 1.5f}, {"Iro7", 0, 3},
};

template <class Step, std::size_t N>
constexpr int nextStep(const Step (&)[N], int step) {
    return (step + 1) % static_cast<int>(N);
}

}  // namespace game::stage
