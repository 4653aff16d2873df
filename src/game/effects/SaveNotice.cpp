/*
 * Asks the save store on each update and makes the notice follow the answer.
 */
#include "game/effects/SaveNotice.h"

#include "platform/SaveStore.h"

namespace game {

platform::ClassInfo SaveNotice::describe() {
    return platform::ClassDef<SaveNotice>("SaveNotice").field("Notice_Go", &SaveNotice::Notice_Go).build();
}

void SaveNotice::onUpdate() {
    if (!Notice_Go) return;
    const bool shown = store().cannotSave();
    // Calls setActive only when the state changes, not every frame.
    if (Notice_Go->activeSelf() != shown) Notice_Go->setActive(shown);
}

}  // namespace game
