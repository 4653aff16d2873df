/*
 * Picks the image or the text once at start, then rewrites only that colour's alpha on each
 * update.
 */
#include "game/effects/Blink.h"

#include <cmath>

namespace game {

namespace {
// Radians of phase per second at speed 1: one pulse in 2π/5 s.
constexpr float kPace = 5;
}  // namespace

platform::ClassInfo Blink::describe() {
    return platform::ClassDef<Blink>("Blink").field("speed", &Blink::speed).build();
}

// An object with neither leaves both pointers null, and onUpdate then returns early.
void Blink::onStart() {
    if (object().image) {
        thisObjType = ObjType::IMAGE;
        image = &object();
    } else if (object().text) {
        thisObjType = ObjType::TEXT;
        text = &object();
    }
}

void Blink::onUpdate() {
    platform::Color* color = nullptr;
    if (thisObjType == ObjType::IMAGE && image) color = &image->image->color;
    if (thisObjType == ObjType::TEXT && text) color = &text->text->color;
    if (!color) return;
    time += deltaTime() * kPace * speed;
    // Keeps alpha within 0 to 1. It starts near 0.5 and, at speed 1, first peaks after about 0.31
    // s.
    color->a = 0.5f + 0.5f * std::sin(time);
}

}  // namespace game
