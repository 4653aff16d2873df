/*
 * Turns numbers into text, either in the shortest form that reads back as the same value or
 * rounded to one or two decimal places. Rounding counts whole units of the last place and falls
 * back to the shortest form where a double could not hold those units exactly. Negative zero comes
 * out as "0" on both paths.
 */
#include "app/script/Format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace app::script {

std::string formatNumber(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "?";
    std::string s(buffer, end);
    return s == "-0" ? "0" : s;
}

std::string formatNumber(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "?";
    std::string s(buffer, end);
    return s == "-0" ? "0" : s;
}

namespace {

// Rounded to Decimals places (halves away from zero), without trailing zeros.
template <int Decimals>
std::string rounded(double value) {
    double scale = 1;
    for (int i = 0; i < Decimals; ++i) scale *= 10;
    // Whole numbers of the last place, so the digits are exact and "-0.04" cannot come out as "-0".
    const double scaled = std::round(value * scale);
    // Up to 9e15, just under 2^53, a double holds whole numbers exactly and the cast below fits.
    // NaN and infinity leave here too.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e15) return formatNumber(value);
    const auto units = static_cast<std::int64_t>(scaled);
    if (units == 0) return "0";
    const std::uint64_t magnitude =
        units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
    const auto unit = static_cast<std::uint64_t>(scale);
    std::string s = units < 0 ? "-" : "";
    s += std::to_string(magnitude / unit);
    if (magnitude % unit != 0) {
        std::string fraction = std::to_string(magnitude % unit);
        // Restores leading zeros that to_string drops: 1.05 to two places is 105 units, whose
        // remainder 5 must become "05".
        fraction.insert(0, static_cast<std::size_t>(Decimals) - fraction.size(), '0');
        while (fraction.back() == '0') fraction.pop_back();
        s += '.';
        s += fraction;
    }
    return s;
}

}  // namespace

std::string formatTenths(double value) {
    return rounded<1>(value);
}
std::string formatHundredths(double value) {
    return rounded<2>(value);
}

std::string formatPosition(platform::Vec3 position) {
    return formatTenths(position.x) + "," + formatTenths(position.y);
}

}  // namespace app::script
