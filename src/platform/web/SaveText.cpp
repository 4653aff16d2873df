/*
 * Turns the save's JSON text into a table and back. Parsing sorts the entries into 32-bit integers
 * and raw JSON text for everything else, and formatting merges the two again, so a read followed
 * by a write keeps entries the game cannot use. A write by the game moves its key from the second
 * group to the first.
 */
#include "platform/web/SaveText.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace platform::web {

namespace {

using nlohmann::json;

std::string kindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::null: return "null";
        default: return "a number";
    }
}

std::string describe(const json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return text;
}

// Why the value is not a 32-bit integer, or empty when it is one.
std::string refusal(const json& v) {
    // The test is on how the number was written: 5.0 and 1e3 are read as floating point and
    // refused though whole, and so is an integer too long for 64 bits. 2147483648 is an unsigned
    // integer, one above the limit, so it is refused as out of range.
    if (v.is_number_integer()) {
        // Non-negative numbers are read as unsigned; a huge one would wrap as signed.
        const bool inRange =
            v.is_number_unsigned()
                ? v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        return inRange ? std::string() : "value " + describe(v) + " is outside the 32-bit range";
    }
    return "value " + describe(v) + " is not an integer";
}

}  // namespace

void SaveTable::set(std::string_view key, std::int32_t value) {
    if (auto u = unusable.find(key); u != unusable.end()) unusable.erase(u);
    // Looking up by view first means a string is built only for a new key.
    if (auto it = values.find(key); it != values.end())
        it->second = value;
    else
        values.emplace(std::string(key), value);
}

void SaveTable::clear() {
    values.clear();
    unusable.clear();
}

std::string parseSaveText(std::string_view text, SaveTable& out, std::vector<std::string>& skipped) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!doc.is_object()) return "not a save of this game (" + kindOf(doc) + ", not an object)";
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer())
        return "not a save of this game (no version number)";
    // Non-negative numbers are read as unsigned; a huge one would wrap as signed.
    const bool newer = version->is_number_unsigned() ? version->get<std::uint64_t>() > static_cast<std::uint64_t>(kSaveTextVersion)
                                                     : version->get<std::int64_t>() > kSaveTextVersion;
    if (newer)
        return "written by a newer version of the game (version " + version->dump() + ", this one knows up to " +
               std::to_string(kSaveTextVersion) + ")";
    // The check above has already turned away large unsigned versions, so this signed read cannot
    // wrap; what remains to refuse is zero and negatives.
    if (version->get<std::int64_t>() < 1) return "not a save of this game (version " + version->dump() + ")";
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return "not a save of this game (no table of values)";

    SaveTable table;
    std::vector<std::string> why;
    for (const auto& [key, value] : values->items()) {
        if (std::string r = refusal(value); !r.empty()) {
            why.push_back("key \"" + key + "\": " + r);
            // The full value is kept here, while the message may hold only its first 40 bytes.
            table.unusable.emplace(key, value.dump());
        } else {
            table.values.emplace(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
        }
    }
    // Replaces whatever the caller's table held, and only now that no check can fail; the reasons
    // are appended to the caller's list, which is not cleared.
    out = std::move(table);
    skipped.insert(skipped.end(), why.begin(), why.end());
    return {};
}

std::string formatSaveText(const SaveTable& table) {
    json values = json::object();  // an ordered map: keys come out sorted
    // The raw text must be valid JSON, as parsing made it, or this throws.
    for (const auto& [key, raw] : table.unusable) values[key] = json::parse(raw);
    // Written second, so the game's integer wins if a key is in both maps.
    for (const auto& [key, value] : table.values) values[key] = value;
    return json{{"version", kSaveTextVersion}, {"values", std::move(values)}}.dump();
}

}  // namespace platform::web
