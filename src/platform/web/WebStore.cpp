// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStore.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::web {

namespace {

// localStorage. Both calls catch what the browser throws (storage disabled, quota exceeded) and
// hand back its message instead.

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
// 1: *text holds the item; 0: no such item; -1: localStorage unusable, *text holds why. The caller
// frees *text.
EM_JS(int, web_storage_get, (const char* name, char** text), {
    var value, status = 1;
    try {
        value = window.localStorage.getItem(UTF8ToString(name));
        if (value === null) return 0;
    } catch (e) {
        value = String(e && e.name ? e.name + ": " + e.message : e);
        status = -1;
    }
    var size = lengthBytesUTF8(value) + 1;
    var p = _malloc(size);
    stringToUTF8(value, p, size);
    HEAP32[text >> 2] = p;
    return status;
});

// Null when written; else why not (the caller frees it).
EM_JS(char*, web_storage_set, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 0;
    } catch (e) {
        var why = String(e && e.name ? e.name + ": " + e.message : e);
        var size = lengthBytesUTF8(why) + 1;
        var p = _malloc(size);
        stringToUTF8(why, p, size);
        return p;
    }
});
// clang-format on

struct Item {
    int status = 0;
    std::string text;
};

Item readItem(const std::string& name) {
    char* text = nullptr;
    Item item;
    item.status = web_storage_get(name.c_str(), &text);
    if (text) {
        item.text = text;
        std::free(text);
    }
    return item;
}

// Empty when written, else why not.
std::string writeItem(const std::string& name, const std::string& text) {
    char* why = web_storage_set(name.c_str(), text.c_str());
    if (!why) return {};
    std::string result = why;
    std::free(why);
    return result;
}

void note(DeviceLog& log, const std::string& text) {
    log.write("save store: " + text);
}

// Skipped entries are logged one by one up to this many, then summed up.
constexpr std::size_t kSkippedLogged = 10;

}  // namespace

WebStore::WebStore(DeviceLog& log, std::string name) : log(log), name(std::move(name)) {
    open();
}

void WebStore::open() {
    const Item item = readItem(name);
    if (item.status < 0) {
        note(log, "cannot use localStorage (" + item.text + "); playing on without saving");
        return;
    }
    available = true;
    if (item.status == 0) return;  // a first start
    std::vector<std::string> skipped;
    const std::string why = parseSaveText(item.text, values, skipped);
    if (why.empty()) {
        for (std::size_t i = 0; i < skipped.size() && i < kSkippedLogged; ++i)
            note(log, "skipped an entry of " + name + " (" + skipped[i] + ")");
        if (skipped.size() > kSkippedLogged)
            note(log, "skipped " + std::to_string(skipped.size() - kSkippedLogged) +
                          " more unusable entries in " + name);
        return;
    }

    // Damaged: the text is kept under the first free name, then the game goes on from the copy.
    std::string keptAs;
    for (int n = 1;; ++n) {
        keptAs = name + ".damaged-" + std::to_string(n);
        if (readItem(keptAs).status == 0) break;
    }
    if (const std::string failed = writeItem(keptAs, item.text); !failed.empty()) {
        note(log, "cannot use " + name + " (" + why + ") nor move it aside (" + failed +
                      "); playing on without saving");
        available = false;
        return;
    }
    const std::string damageLine = "cannot use " + name + " (" + why + "); moved it aside to " + keptAs;
    const std::string backupName = name + ".bak";
    const Item backup = readItem(backupName);
    std::string backupWhy;
    if (backup.status <= 0) {
        backupWhy = "there is no backup copy";
    } else {
        SaveTable restored;
        std::vector<std::string> ignored;  // reported when the copy was written
        backupWhy = parseSaveText(backup.text, restored, ignored);
        if (backupWhy.empty()) {
            values = std::move(restored);
            note(log, damageLine);
            note(log, "continuing from the backup copy " + backupName);
            // The copy replaces the damaged item at once; should that fail, the next commit retries.
            changed = true;
            commitNow();
            backupCurrent = !changed;
            return;
        }
        backupWhy = "the backup copy is unusable too (" + backupWhy + ")";
    }
    note(log, damageLine + "; " + backupWhy + ", so the game starts with an empty save");
    changed = true;  // the damaged text must not be read again at the next start
    commitNow();
}

std::int32_t WebStore::get(std::string_view key, std::int32_t defaultValue) {
    const auto it = values.values.find(key);
    return it == values.values.end() ? defaultValue : it->second;
}

void WebStore::set(std::string_view key, std::int32_t value) {
    // The game writes some keys every frame: only a change is worth a commit.
    if (const auto it = values.values.find(key); it != values.values.end() && it->second == value) return;
    values.set(key, value);
    changed = true;
}

void WebStore::deleteAll() {
    values.clear();
    changed = true;
}

SaveStore::Entries WebStore::entries() const {
    Entries out(values.values.begin(), values.values.end());
    std::sort(out.begin(), out.end());
    return out;
}

void WebStore::afterFrame(double nowSeconds) {
    if (!available) return;
    if (changed) {
        // Changes are stamped with the end of the frame that made them, so none is committed early.
        if (!changeSeen) {
            changeSeen = true;
            changeSeenAt = nowSeconds;
        } else if (nowSeconds - changeSeenAt >= kCommitDelay) {
            commitNow();
        }
    }
    // The backup copy follows each commit a moment later (one small item, copied at once), at most
    // every kBackupInterval seconds: damage found at the next start then costs at most the last step.
    if (!changed && !backupCurrent && (!backupTried || nowSeconds - lastBackupAt >= kBackupInterval)) {
        backupTried = true;
        lastBackupAt = nowSeconds;
        checkpoint();
    }
}

void WebStore::commit() {
    commitNow();
}

bool WebStore::commitNow() {
    if (!changed) return true;
    if (!available) return false;
    changeSeen = false;
    if (const std::string why = writeItem(name, formatSaveText(values)); !why.empty()) {
        if (!failing)
            note(log, "could not save to " + name + " (" + why +
                          "); the changes are kept in memory and saving will be retried");
        failing = true;
        return false;
    }
    changed = false;
    backupCurrent = false;
    if (failing) note(log, "saving to " + name + " works again");
    failing = false;
    return true;
}

void WebStore::checkpoint() {
    if (!available || !commitNow() || backupCurrent) return;
    const Item current = readItem(name);
    if (current.status <= 0) return;  // nothing committed yet: the previous copy stays the last good one
    const std::string backupName = name + ".bak";
    if (const std::string why = writeItem(backupName, current.text); !why.empty())
        note(log,
             "could not refresh the backup copy " + backupName + " (" + why + "); the previous one is kept");
    else
        backupCurrent = true;
}

void WebStore::abandon() {
    // What a closed tab leaves behind: the last commit, nothing of what came after.
    changed = false;
    changeSeen = false;
    available = false;
}

SaveTable WebStore::committed() const {
    SaveTable table;
    std::vector<std::string> skipped;
    if (const Item item = readItem(name); item.status > 0) parseSaveText(item.text, table, skipped);
    return table;
}

}  // namespace platform::web
#endif
