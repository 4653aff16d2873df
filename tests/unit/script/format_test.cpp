// How the scripted player prints the numbers that scripts compare as text.
#include "app/script/Format.h"

#include <gtest/gtest.h>

namespace app::script {
namespace {

TEST(ScriptFormat, PositionsAreRoundedToATenthAndPrintedShortest) {
    struct Case {
        float x, y;
        const char* text;
    };
    const Case cases[] = {
        {0, -170, "0,-170"},
        {99.4f, 0, "99.4,0"},  // 99.4f is 99.40000153: the float noise goes
        {-8400, 716, "-8400,716"},
        {-0.04f, 0.04f, "0,0"},  // rounds to zero: never "-0"
        {-0.f, 0, "0,0"},
        {-0.05f, 0.05f, "-0.1,0.1"},  // halves away from zero
        {12.96f, -12.94f, "13,-12.9"},
        {1234567.8f, -0.25f, "1234567.8,-0.3"},
        {0.1f + 0.2f, 2.999999f, "0.3,3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatPosition({c.x, c.y, 5}), c.text) << c.x << "," << c.y;
}

TEST(ScriptFormat, AlphasAreRoundedToAHundredth) {
    EXPECT_EQ(formatHundredths(0.5), "0.5");
    EXPECT_EQ(formatHundredths(128 / 255.0), "0.5");
    EXPECT_EQ(formatHundredths(0.996), "1");
    EXPECT_EQ(formatHundredths(0.07), "0.07");  // the zero after the point stays
    EXPECT_EQ(formatHundredths(-0.004), "0");
}

TEST(ScriptFormat, NumbersReadBackExactly) {
    EXPECT_EQ(formatNumber(0.1f), "0.1");  // a float field prints as written, not 0.10000000149
    EXPECT_EQ(formatNumber(0.1), "0.1");
    EXPECT_EQ(formatNumber(-170.0), "-170");
    EXPECT_EQ(formatNumber(-0.0), "0");
}

}  // namespace
}  // namespace app::script
