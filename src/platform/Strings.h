#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The texts a player reads, one table per language, looked up by id. A table is plain text, one entry
// a line:
//
//     # a comment
//     title.new_game = はじめから
//     hint.confirm = Watch a video ad\nto see the hint.
//
// The id runs to the first " = "; the text is the rest of the line with "\n" for a line break and
// "\\" for a backslash. Blank lines and lines starting with # are skipped. An id that starts with
// "picture:" names a picture instead: "picture:ui/btn_hint = ui/btn_hint.en" shows that picture in
// place of the first one while the language is current.
//
// A missing id reads as the id itself, so a forgotten entry shows on screen instead of a blank (and
// the string check reports it before that can ship).
class Strings {
  public:
    // Adds (or replaces) the table of one language; every line that cannot be read is appended to
    // errors as "label:line: what", and the rest of the table is kept.
    void addTable(const std::string& language, std::string_view text, const std::string& label,
                  std::vector<std::string>& errors);

    // The language texts are read in; one without a table reads every id as itself.
    void setLanguage(const std::string& language) { current = language; }
    const std::string& language() const { return current; }
    std::vector<std::string> languages() const;

    // The text of id in the current language (the id itself when the table has no such entry).
    const std::string& text(std::string_view id) const;
    // The picture shown for sprite in the current language: its substitute, or sprite itself.
    const std::string& picture(const std::string& sprite) const;

    bool has(const std::string& language, std::string_view id) const { return find(language, id) != nullptr; }
    const std::string* find(const std::string& language, std::string_view id) const;
    // Every id of one language's table, in order (pictures with their "picture:" prefix).
    std::vector<std::string> ids(const std::string& language) const;

    static constexpr std::string_view kPicturePrefix = "picture:";

  private:
    struct Table {
        std::map<std::string, std::string, std::less<>> entries;
        std::map<std::string, std::string, std::less<>> pictures;  // by the sprite they replace
    };
    const Table* currentTable() const;

    std::map<std::string, Table> tables;
    std::string current;
};

// Splits a table's text into (id, text) pairs as addTable reads them; errors as addTable.
std::vector<std::pair<std::string, std::string>> parseStringTable(std::string_view text,
                                                                  const std::string& label,
                                                                  std::vector<std::string>& errors);

}  // namespace platform
