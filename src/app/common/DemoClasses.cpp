/*
 * Keeps two counters and shows them in one text: a push raises the first at once and asks for a
 * delayed call that raises the second. Each change ends in refresh, which rebuilds the text from
 * the fields.
 */
#include "app/common/DemoClasses.h"

#include "platform/Audio.h"
#include "platform/Runtime.h"

namespace app {

platform::ClassInfo DemoCounter::describe() {
    return platform::ClassDef<DemoCounter>("DemoCounter")
        .field("count", &DemoCounter::count)
        .field("later", &DemoCounter::later)
        .field("label", &DemoCounter::label)
        .field("box", &DemoCounter::box)
        .text("counterText", &DemoCounter::counterText)
        .audio("speaker", &DemoCounter::speaker)
        .clip("clickClip", &DemoCounter::clickClip)
        .op("Push", &DemoCounter::Push)
        .op("Later", &DemoCounter::Later)
        .op("Add", &DemoCounter::Add)
        .build();
}

void DemoCounter::onStart() { refresh(); }

void DemoCounter::Push() {
    ++count;
    if (speaker) audio().playOneShot(*speaker, clickClip, 1.0f);
    // The count is already raised here, so from 0 the first push moves the box by +100 and the
    // second by -100, back to its start.
    if (box) tweens().moveXBy(*box, count % 2 ? 100.f : -100.f, 0.5f);
    invoke("Later", 1.0f);
    refresh();
}

void DemoCounter::Later() {
    ++later;
    refresh();
}

void DemoCounter::Add(int amount) {
    count += amount;
    refresh();
}

// With label "Taps", count 3 and later 1 the text reads "Taps 3 / 1".
void DemoCounter::refresh() {
    if (counterText && counterText->text)
        counterText->text->text = label + " " + std::to_string(count) + " / " + std::to_string(later);
}

void registerDemoClasses(platform::ClassRegistry& registry) { registry.add<DemoCounter>(); }

}  // namespace app
