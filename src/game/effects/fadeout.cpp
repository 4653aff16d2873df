/*
 * Counts the elapsed seconds up and writes their share of fadetime as alpha.
 */
#include "game/effects/fadeout.h"

namespace game {

platform::ClassInfo fadeout::describe() {
    return platform::ClassDef<fadeout>("fadeout").field("fadetime", &fadeout::fadetime).build();
}

void fadeout::onStart() {
    time = 0;
    image = &object();
}

void fadeout::onUpdate() {
    time += deltaTime();
    // With fadetime 2, alpha is 0.25 after half a second.
    if (image->image) image->image->color.a = time / fadetime;
}

}  // namespace game
