#pragma once
#include "platform/SceneObject.h"

namespace game {

// A reference the scene left empty is the scene's fault; the checker reports it, play goes on.
inline void setShown(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

inline void setLocalPosition(platform::SceneObject* o, platform::Vec3 p) {
    if (o) o->position = p;
}

inline void setVolume(platform::SceneObject* source, float volume) {
    if (source && source->audio) source->audio->volume = volume;
}

}  // namespace game
