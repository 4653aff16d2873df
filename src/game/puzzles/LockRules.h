#pragma once
// The two kinds of rule the lock tables are written in: the state a row of controls must reach, and
// what one control of an order lock does to buttonNo.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/SceneObject.h"

namespace game::locks {

// Every dial, switch and colour lock reports 1; its opener tells the locks apart by where it is.
constexpr std::int32_t kSolved = 1;

// The values the leading controls of a lock must show; controls past the end take no part (the
// free fourth dial of Change5, dials 3 and 4 of Iroiro1).
class Target {
  public:
    constexpr Target(std::initializer_list<std::int32_t> v) : count(v.size()) {
        std::copy(v.begin(), v.end(), values.begin());
    }
    // A row shorter than its target (a scene fault) never completes.
    bool reachedBy(const std::vector<std::int32_t>& state) const {
        if (state.size() < count) return false;
        return std::equal(values.begin(), values.begin() + count, state.begin());
    }
    constexpr std::size_t size() const { return count; }

  private:
    std::size_t count;
    std::array<std::int32_t, 8> values{};
};

struct Rule {
    std::int32_t from, to;
};

// One control of an order lock: the listed values of buttonNo move on, every other value
// (including one left by another lock) goes to `others`.
class Transition {
  public:
    constexpr Transition(std::int32_t others, std::initializer_list<Rule> r)
        : others(others), count(r.size()) {
        std::copy(r.begin(), r.end(), rules.begin());
    }
    constexpr std::int32_t next(std::int32_t current) const {
        for (std::size_t i = 0; i < count; ++i)
            if (rules[i].from == current) return rules[i].to;
        return others;
    }

  private:
    std::int32_t others;
    std::size_t count;
    std::array<Rule, 6> rules{};
};

// Bells 1, 1, 2, 2, 1, 2 end at 6. The fourth flash panel is wired the same way.
inline constexpr Transition kBellOrder[] = {
    {1, {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 5}}},
    {0, {{2, 3}, {3, 4}, {4, 0}, {5, 6}}},
};

// Null-safe picture helpers: a missing object or face is a fault of the scene, not a crash.
inline void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}
inline void showFace(platform::SceneObject* object, const std::vector<std::string>& faces,
                     std::int32_t value) {
    if (object && object->image && value >= 0 && static_cast<std::size_t>(value) < faces.size())
        object->image->sprite = faces[static_cast<std::size_t>(value)];
}

// The next value of a cycling dial: past the last face it wraps to 0.
constexpr std::int32_t turned(std::int32_t value, std::size_t faceCount) {
    return value >= static_cast<std::int32_t>(faceCount) - 1 ? 0 : value + 1;
}

}  // namespace game::locks
