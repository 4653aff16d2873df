#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Behaviour.h"

namespace game {

// The advertising behaviours reach MoveManager through the engine's tables, by name, so that they
// depend only on what MoveManager registers and not on how its class is laid out.

// The behaviour of the named class on object; null when object is null or carries none.
platform::Behaviour* behaviourOfClass(platform::SceneObject* object, std::string_view className);

// An integer field as the class registers it; nullopt when the class registers no such integer.
std::optional<std::int32_t> intField(platform::Behaviour& behaviour, std::string_view fieldName);

}  // namespace game
