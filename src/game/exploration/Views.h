#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace game {

// The views of the game and how back, left and right move between them. Names compare exactly and
// case-sensitively; a name that is not a view has no position and no neighbours.

// Local position of the world board that puts this view on screen.
std::optional<platform::Vec2> viewPosition(std::string_view view);
// Every view of the table, column by column.
std::vector<std::string_view> viewNames();

// The view back leads to. "NIWA" has none: back fades from there to the house instead.
std::optional<std::string_view> backTarget(std::string_view view);

// The four walls of the room and the turns between them.
bool isWall(std::string_view view);
std::optional<std::string_view> wallToRight(std::string_view view);
std::optional<std::string_view> wallToLeft(std::string_view view);

}  // namespace game
