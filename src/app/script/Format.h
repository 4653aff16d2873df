#pragma once
#include <string>

#include "platform/Math.h"

namespace app::script {

// Shortest text that reads back as the same double ("0.5", "-170", "1e+21").
std::string formatNumber(double value);
// Shortest text that reads back as the same float (a float field's 0.1f prints "0.1").
std::string formatNumber(float value);
// Rounded to one or two places (halves away from zero), printed without trailing zeros; never "-0".
std::string formatTenths(double value);
std::string formatHundredths(double value);
// A local position as the scripts write it: "x,y", each rounded to 0.1 ("0,-170", "99.4,0").
std::string formatPosition(platform::Vec3 position);

}  // namespace app::script
