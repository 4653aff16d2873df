/*
 * Searches an object's behaviours by registered class name and reads a behaviour's integer field
 * through its class information.
 */
#include "game/ads/SceneLinks.h"

namespace game {

platform::Behaviour* behaviourOfClass(platform::SceneObject* object, std::string_view className) {
    if (!object) return nullptr;
    for (platform::Behaviour* b : object->behaviours())
        if (b->classInfo().name == className) return b;
    return nullptr;
}

std::optional<std::int32_t> intField(platform::Behaviour& behaviour, std::string_view fieldName) {
    const platform::FieldInfo* f = behaviour.classInfo().field(fieldName);
    if (!f || f->kind != platform::FieldKind::Int) return std::nullopt;
    // The kind test above makes this cast valid, because the address itself carries no type.
    return *static_cast<std::int32_t*>(f->address(behaviour));
}

}  // namespace game
