/*
 * Parses the text of a language table into id and text pairs and answers lookups from the stored
 * tables. addTable hands the text to parseStringTable, which trims, splits and unescapes line by
 * line, and then swaps the result in as that language's whole table. text and picture look up the
 * current language anew on each call, so a language may be set before its table is added. Both
 * fall back to what they were asked for.
 */
#include "platform/Strings.h"

#include <set>

namespace platform {

namespace {

// The carriage return is dropped only at the end, so files with CRLF line ends read like those
// with LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "\n" is a line break and "\\" a backslash; any other backslash is a mistake of the table.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // A backslash that ends the text has no partner, and reading on would pass the end of the
        // view.
        if (i + 1 >= in.size()) return false;
        const char next = in[++i];
        if (next == 'n')
            out += '\n';
        else if (next == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseStringTable(std::string_view text,
                                                                  const std::string& label,
                                                                  std::vector<std::string>& errors) {
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::string, std::less<>> seen;
    // A UTF-8 byte order mark would otherwise stick to the first id or hide a leading #.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto fault = [&](const std::string& what) {
            errors.push_back(label + ":" + std::to_string(lineNo) + ": " + what);
        };
        // The line is already trimmed, so "a =" with nothing after it has no " = " left and is
        // reported. In "a = b = c" the first match splits, giving the text "b = c".
        const std::size_t eq = line.find(" = ");
        if (eq == std::string_view::npos) {
            fault("expected \"id = text\"");
            continue;
        }
        const std::string id(trim(line.substr(0, eq)));
        std::string value;
        if (id.empty() || id.find(' ') != std::string::npos) {
            fault("an id is one word before \" = \"");
            continue;
        }
        if (!unescape(trim(line.substr(eq + 3)), value)) {
            fault("a backslash is only \\n or \\\\");
            continue;
        }
        // The id is recorded only once its line has passed the other checks, so a faulty line does
        // not block a later good one. Of two good lines the first wins.
        if (!seen.insert(id).second) {
            fault("\"" + id + "\" is given twice");
            continue;
        }
        out.emplace_back(id, std::move(value));
    }
    return out;
}

void Strings::addTable(const std::string& language, std::string_view text, const std::string& label,
                       std::vector<std::string>& errors) {
    Table table;
    for (auto& [id, value] : parseStringTable(text, label, errors)) {
        // This copies value and must come before the next line moves it away.
        if (id.rfind(kPicturePrefix, 0) == 0) table.pictures.emplace(id.substr(kPicturePrefix.size()), value);
        table.entries.emplace(id, std::move(value));
    }
    // References and pointers that text, picture or find gave into the old table end here.
    tables[language] = std::move(table);
}

std::vector<std::string> Strings::languages() const {
    std::vector<std::string> out;
    for (const auto& [language, table] : tables) out.push_back(language);
    return out;
}

const Strings::Table* Strings::currentTable() const {
    const auto it = tables.find(current);
    return it == tables.end() ? nullptr : &it->second;
}

const std::string& Strings::text(std::string_view id) const {
    if (const Table* t = currentTable()) {
        const auto it = t->entries.find(id);
        if (it != t->entries.end()) return it->second;
    }
    // A reference must outlive the call: the ids asked for without an entry are kept.
    static thread_local std::set<std::string, std::less<>> missing;
    // Set nodes stay put as the set grows, so the reference holds until the thread ends; a
    // repeated id reuses its node.
    return *missing.emplace(id).first;
}

const std::string& Strings::picture(const std::string& sprite) const {
    const Table* t = currentTable();
    // The result can be the argument itself, so it lives no longer than the caller's string.
    if (!t || t->pictures.empty() || sprite.empty()) return sprite;
    const auto it = t->pictures.find(sprite);
    return it == t->pictures.end() ? sprite : it->second;
}

// Null means either no such language or no such id; the current language plays no part.
const std::string* Strings::find(const std::string& language, std::string_view id) const {
    const auto it = tables.find(language);
    if (it == tables.end()) return nullptr;
    const auto e = it->second.entries.find(id);
    return e == it->second.entries.end() ? nullptr : &e->second;
}

std::vector<std::string> Strings::ids(const std::string& language) const {
    std::vector<std::string> out;
    const auto it = tables.find(language);
    if (it == tables.end()) return out;
    for (const auto& [id, value] : it->second.entries) out.push_back(id);
    return out;
}

}  // namespace platform
