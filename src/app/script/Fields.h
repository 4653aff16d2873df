#pragma once
// Generic reading and writing of behaviour fields by name, through the class table's FieldInfo, so
// every field a class declares is reachable from a script without code per class.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/script/Script.h"
#include "platform/Behaviour.h"
#include "platform/Runtime.h"

namespace app::script {

// A command that cannot be carried out; the player turns it into "FILE:LINE: message".
struct CommandFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value the game shows, as text and, for numbers, as a number too.
struct Observed {
    std::string text;
    std::optional<double> number;
    bool isFloat = false;  // compare at float precision (a float field holds 0.1f, not 0.1)
};

// Whether `literal` is what `observed` holds: numbers by value, everything else by text.
bool matches(const Observed& observed, const Literal& literal);

enum class FieldUse {
    Read,    // expect Class.field: a value, or the name of the object it refers to
    Write,   // set: ints, floats, bools, strings and their list entries
    Object,  // OBJ: a field that refers to a scene object
    Sprite,  // sprite VALUE: a sprite id or an entry of a sprite list
    Clip,    // a sound name: a clip field
};

// The field `path` names on `info`, checked for that use (an index exactly for the list kinds).
// Throws CommandFailed saying what is wrong.
const platform::FieldInfo& fieldFor(const platform::ClassInfo& info, const FieldPath& path, FieldUse use);

// The first live behaviour of the class (kept objects first, then scene order); throws when none.
platform::Behaviour& firstInstance(const platform::Runtime& runtime, std::string_view className);

// Everything below throws CommandFailed.
Observed readField(const platform::Runtime& runtime, const FieldPath& path);
void writeField(const platform::Runtime& runtime, const FieldPath& path, const Literal& value);
platform::SceneObject* objectField(const platform::Runtime& runtime, const FieldPath& path);
// The string a Clip/Sprite/String field holds, read from one behaviour (no throw: empty when absent).
std::optional<std::string> stringFieldOf(platform::Behaviour& behaviour, std::string_view field);

}  // namespace app::script
