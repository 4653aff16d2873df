#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"
#include "platform/web/SaveText.h"

namespace platform::web {

// The save store of the browser: answered from memory, committed as one localStorage item (the
// whole table, see SaveText.h) so a commit is all or nothing. A last-good copy "<name>.bak" is
// refreshed a moment after each commit (at most every kBackupInterval seconds) and at checkpoint(). A damaged
// item is kept aside as "<name>.damaged-<n>" and the game goes on from the copy, or from empty. Without
// localStorage, or when it refuses a write (full, private mode, storage blocked), one line is logged, the
// values stay in memory and cannotSave() holds at once, so the game tells the player; a refused commit is
// tried again a quarter of a second later, and once one succeeds cannotSave() is false again.
class WebStore : public SaveStore {
  public:
    explicit WebStore(DeviceLog& log, std::string name = "escape.save");

    std::int32_t get(std::string_view key, std::int32_t defaultValue) override;
    void set(std::string_view key, std::int32_t value) override;
    void deleteAll() override;
    Entries entries() const override;

    void afterFrame(double nowSeconds) override;
    void commit() override;
    void checkpoint() override;
    void abandon() override;
    bool cannotSave() const override { return !available || failing; }

    static constexpr double kCommitDelay = 0.25;
    static constexpr double kBackupInterval = 3.0;

    bool durable() const { return available; }
    bool pending() const { return changed; }
    const std::string& itemName() const { return name; }
    const SaveTable& table() const { return values; }
    // What localStorage holds now, as the next start would read it (empty when nothing usable).
    SaveTable committed() const;

  private:
    void open();
    bool commitNow();

    DeviceLog& log;
    std::string name;
    SaveTable values;
    bool available = false;
    bool changed = false;
    bool changeSeen = false;
    double changeSeenAt = 0;
    bool failing = false;  // one line per run of failed commits
    bool backupCurrent = false;
    bool backupTried = false;
    double lastBackupAt = 0;
};

}  // namespace platform::web
