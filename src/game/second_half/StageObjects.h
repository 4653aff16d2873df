#pragma once
#include <cstddef>
#include <vector>

#include "platform/SceneObject.h"

namespace game::stage {

// An entry of an editor-set list, or null past its end: a list the scene left short is the scene's
// fault, which the checker reports; the stage plays on without that piece.
inline platform::SceneObject* entry(const std::vector<platform::SceneObject*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[i] : nullptr;
}

}  // namespace game::stage
