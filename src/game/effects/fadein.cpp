/*
 * Counts the remaining seconds down and writes their share of fadetime as alpha.
 */
#include "game/effects/fadein.h"

namespace game {

platform::ClassInfo fadein::describe() {
    return platform::ClassDef<fadein>("fadein").field("fadetime", &fadein::fadetime).build();
}

void fadein::onStart() {
    time = fadetime;
    image = &object();
}

void fadein::onUpdate() {
    time -= deltaTime();
    // With fadetime 2, alpha is 0.75 after half a second.
    if (image->image) image->image->color.a = time / fadetime;
}

}  // namespace game
