/*
 * Turns a JSON file into the words, pictures and reward of the house ads, and picks the wording to
 * show for the current language. loadHouseAdCreatives() runs the small readers in the unnamed
 * namespace, which pass a `where` label down so that a message names the faulty part. They report
 * by throwing, and the loader alone turns that into `error` and an empty result. shownText(),
 * countdownText() and textIds() then work on the loaded creatives.
 */
#include "platform/HouseAds.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Strings.h"

namespace platform {

namespace {

using nlohmann::json;

// Thrown by the readers for a value of the wrong shape; as a runtime_error it ends in the loader's
// second catch.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The object check comes first, so a list or a number in place of an object gives the same message
// as a missing key.
const json& member(const json& o, const char* key, const std::string& where) {
    if (!o.is_object() || !o.contains(key)) throw Fault(where + ": needs \"" + key + "\"");
    return o.at(key);
}

float number(const json& v, const std::string& where) {
    if (!v.is_number()) throw Fault(where + " must be a number");
    return v.get<float>();
}

Rect readBox(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 4) throw Fault(where + " must be [cx, cy, w, h]");
    return {number(v[0], where), number(v[1], where), number(v[2], where), number(v[3], where)};
}

// "#ff8000" gives 1, 128 / 255 = 0.502 and 0, and alpha keeps its starting 1 because only nine
// characters carry a fourth pair. A value that is not a string becomes "" and fails the length
// check.
Color readColor(const json& v, const std::string& where) {
    const std::string s = v.is_string() ? v.get<std::string>() : "";
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw Fault(where + " must be \"#rrggbb\" or \"#rrggbbaa\"");
    float n[4] = {1, 1, 1, 1};
    for (std::size_t i = 1; i < s.size(); i += 2)
        n[(i - 1) / 2] = std::stoi(s.substr(i, 2), nullptr, 16) / 255.f;
    return {n[0], n[1], n[2], n[3]};
}

TextAlign readAlign(const json& o, const std::string& where) {
    // A missing "align" means center; a value that is not a string makes value() throw a json
    // exception, which the loader catches.
    const std::string a = o.value("align", "center");
    if (a == "left") return TextAlign::Left;
    if (a == "right") return TextAlign::Right;
    if (a == "center") return TextAlign::Center;
    throw Fault(where + ": \"align\" is left, center or right");
}

AdText readText(const json& o, const std::string& where) {
    const json& text = member(o, "text", where);
    if (!text.is_string()) throw Fault(where + ": \"text\" must be a string");
    AdText t;
    t.text = text.get<std::string>();
    t.box = readBox(member(o, "box", where), where + " box");
    if (o.contains("fontSize")) t.fontSize = number(o.at("fontSize"), where + " fontSize");
    if (o.contains("color")) t.color = readColor(o.at("color"), where + " color");
    t.align = readAlign(o, where);
    if (o.contains("id")) {
        if (!o.at("id").is_string()) throw Fault(where + ": \"id\" must be a string");
        t.id = o.at("id").get<std::string>();
    }
    return t;
}

AdCreative readCreative(const json& o, const std::string& where) {
    AdCreative c;
    if (o.contains("background")) c.background = readColor(o.at("background"), where + " background");
    if (o.contains("picture")) {
        // A picture needs its box: once "picture" is given, a missing "pictureBox" is a fault.
        c.picture = member(o, "picture", where).get<std::string>();
        c.pictureBox = readBox(member(o, "pictureBox", where), where + " pictureBox");
    }
    if (o.contains("texts")) {
        const json& texts = o.at("texts");
        if (!texts.is_array()) throw Fault(where + ": \"texts\" must be a list");
        // Messages count texts from 1, so the first faulty entry of a banner reads "banner text
        // 1".
        for (std::size_t i = 0; i < texts.size(); ++i)
            c.texts.push_back(readText(texts[i], where + " text " + std::to_string(i + 1)));
    }
    return c;
}

}  // namespace

// Returns a reference into either the tables or `text`, so the result must not outlive them.
const std::string& shownText(const AdText& text, const Strings* strings) {
    if (!strings || text.id.empty()) return text.text;
    const std::string* entry = strings->find(strings->language(), text.id);
    return entry ? *entry : text.text;
}

std::vector<std::string> textIds(const HouseAdCreatives& creatives) {
    std::vector<std::string> ids;
    for (const AdCreative* c : {&creatives.banner, &creatives.interstitial, &creatives.rewarded})
        for (const AdText& t : c->texts) ids.push_back(t.id);
    ids.push_back(creatives.countdown.id);
    ids.push_back(creatives.closeHint.id);
    // Texts without an id were collected too and go here in one pass; an id used twice stays
    // twice.
    std::erase(ids, std::string());
    return ids;
}

std::string countdownText(const AdText& countdown, int seconds, const Strings* strings) {
    std::string s = shownText(countdown, strings);
    const std::string mark = "{seconds}";
    // Only the first mark is replaced: "Wait {seconds} s" with 5 gives "Wait 5 s". Words without a
    // mark come back unchanged.
    if (const auto at = s.find(mark); at != std::string::npos)
        s.replace(at, mark.size(), std::to_string(seconds));
    return s;
}

std::optional<HouseAdCreatives> loadHouseAdCreatives(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    try {
        const json doc = json::parse(in);
        // Filled locally and returned only once every part has been read, so a caller never gets
        // half-read creatives. On success `error` is left as it was.
        HouseAdCreatives c;
        c.banner = readCreative(member(doc, "banner", file), "banner");
        c.interstitial = readCreative(member(doc, "interstitial", file), "interstitial");
        c.rewarded = readCreative(member(doc, "rewarded", file), "rewarded");
        c.countdown = readText(member(doc, "countdown", file), "countdown");
        c.closeHint = readText(member(doc, "closeHint", file), "closeHint");
        const json& reward = member(doc, "reward", file);
        c.rewardAmount = number(member(reward, "amount", "reward"), "reward amount");
        const json& type = member(reward, "type", "reward");
        if (!type.is_string()) throw Fault("reward type must be a string");
        c.rewardType = type.get<std::string>();
        return c;
    } catch (const json::exception& e) {
        error = file + ": " + e.what();
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace platform
