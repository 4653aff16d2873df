/*
 * Gives script commands access to the fields of live behaviours by class name, field name and
 * optional list index. A path is resolved in a fixed order: firstInstance finds the behaviour,
 * fieldFor checks that the field's kind suits the intended use, and only then is the field's raw
 * address cast to the type that kind stands for. Nothing checks those casts, so the kind tests and
 * the switches must agree. Refusals leave as CommandFailed, except in stringFieldOf, which answers
 * nullopt.
 */
#include "app/script/Fields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/script/Format.h"

namespace app::script {

using platform::FieldKind;

namespace {

// These are the kinds whose address is cast to a vector, so fieldFor demands an index for them and
// refuses one for the rest.
bool isList(FieldKind k) {
    return k == FieldKind::IntList || k == FieldKind::StringList || k == FieldKind::ObjectList ||
           k == FieldKind::ImageList || k == FieldKind::SpriteList;
}

// Behaviour is left out although it names an object when read: it is reached through getBehaviour,
// not through a stored SceneObject pointer, which is what objectField casts to.
bool refersToObject(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::ImageObject || k == FieldKind::TextObject ||
           k == FieldKind::AudioObject || k == FieldKind::ObjectList || k == FieldKind::ImageList;
}

bool allowed(FieldKind k, FieldUse use) {
    switch (use) {
        case FieldUse::Read:
            return true;
        // Keep this in step with the switch in writeField: a kind allowed here without a case
        // there ends in "cannot set". Object references can be read but not set.
        case FieldUse::Write:
            return k == FieldKind::Int || k == FieldKind::Float || k == FieldKind::Bool ||
                   k == FieldKind::String || k == FieldKind::Sprite || k == FieldKind::Clip ||
                   k == FieldKind::IntList || k == FieldKind::StringList || k == FieldKind::SpriteList;
        case FieldUse::Object:
            return refersToObject(k);
        case FieldUse::Sprite:
            return k == FieldKind::Sprite || k == FieldKind::SpriteList || k == FieldKind::String ||
                   k == FieldKind::StringList;
        case FieldUse::Clip:
            return k == FieldKind::Clip;
    }
    return false;
}

// Each phrase completes the sentence "X cannot be ..." that fieldFor builds.
const char* useName(FieldUse use) {
    switch (use) {
        case FieldUse::Read:
            return "read";
        case FieldUse::Write:
            return "set";
        case FieldUse::Object:
            return "used as an object";
        case FieldUse::Sprite:
            return "used as a sprite";
        case FieldUse::Clip:
            return "used as a sound";
    }
    return "used";
}

[[noreturn]] void fail(const std::string& message) {
    throw CommandFailed(message);
}

// Returns a reference into the live list, so writeField can assign through it. The index must be
// present, which fieldFor has ensured for list kinds. A list of 3 entries takes 0 to 2; index 3
// fails with "has 3 entries, so no [3]".
template <class T>
T& at(std::vector<T>& list, const FieldPath& path) {
    if (*path.index >= list.size())
        fail(path.className + "." + path.field + " has " + std::to_string(list.size()) + " entries, so no [" +
             std::to_string(*path.index) + "]");
    return list[*path.index];
}

std::string nameOf(const platform::SceneObject* o) {
    return o ? o->name : "null";
}

}  // namespace

bool matches(const Observed& observed, const Literal& literal) {
    if (observed.number && literal.number) {
        // The script's number is narrowed to float as well. 0.1f widened to double is about 1.5e-9
        // away from 0.1, which would miss the tolerance below.
        if (observed.isFloat)
            return static_cast<float>(*literal.number) == static_cast<float>(*observed.number);
        const double a = *observed.number, b = *literal.number;
        // The tolerance is absolute up to a magnitude of 1 and grows with the observed value
        // beyond it: 2e-6 for 2000.
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    }
    // Without a number on both sides the texts must be equal, case included.
    return observed.text == literal.text;
}

const platform::FieldInfo& fieldFor(const platform::ClassInfo& info, const FieldPath& path, FieldUse use) {
    const platform::FieldInfo* f = info.field(path.field);
    if (!f) fail(info.name + " has no field " + path.field);
    const std::string name = info.name + "." + path.field;
    if (!allowed(f->kind, use)) {
        const std::string kind = platform::fieldKindName(f->kind);
        const bool vowel = std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
        fail(name + " cannot be " + useName(use) + ": it is " + (vowel ? "an " : "a ") + kind + " field");
    }
    // Both mismatches are refused: at() would read an empty index, and an index on a single value
    // would otherwise be ignored without a word.
    if (isList(f->kind) && !path.index) fail(name + " is a list: name an entry, " + name + "[i]");
    if (!isList(f->kind) && path.index) fail(name + " is not a list");
    return *f;
}

// With several instances of a class, the first in the runtime's order is the one that reads and
// writes reach.
platform::Behaviour& firstInstance(const platform::Runtime& runtime, std::string_view className) {
    for (platform::Behaviour* b : runtime.behaviours())
        if (b->classInfo().name == className) return *b;
    fail("no " + std::string(className) + " in the scene " + runtime.sceneName());
}

Observed readField(const platform::Runtime& runtime, const FieldPath& path) {
    platform::Behaviour& b = firstInstance(runtime, path.className);
    const platform::FieldInfo& f = fieldFor(b.classInfo(), path, FieldUse::Read);
    // A Behaviour field is read through getBehaviour and may have no address; the other cases
    // dereference p and need one.
    void* p = f.address ? f.address(b) : nullptr;
    auto number = [](double v) { return Observed{formatNumber(v), v}; };
    switch (f.kind) {
        case FieldKind::Int:
            return number(*static_cast<std::int32_t*>(p));
        case FieldKind::Float: {
            const float v = *static_cast<float*>(p);
            // The last member marks the value as a float, so matches compares it in float
            // precision.
            return Observed{formatNumber(v), v, true};
        }
        case FieldKind::Bool:
            return number(*static_cast<bool*>(p) ? 1 : 0);
        case FieldKind::String:
        case FieldKind::Sprite:
        case FieldKind::Clip:
            return Observed{*static_cast<std::string*>(p), std::nullopt};
        case FieldKind::IntList:
            return number(at(*static_cast<std::vector<std::int32_t>*>(p), path));
        case FieldKind::StringList:
        case FieldKind::SpriteList:
            return Observed{at(*static_cast<std::vector<std::string>*>(p), path), std::nullopt};
        case FieldKind::Object:
        case FieldKind::ImageObject:
        case FieldKind::TextObject:
        case FieldKind::AudioObject:
            return Observed{nameOf(*static_cast<platform::SceneObject**>(p)), std::nullopt};
        case FieldKind::ObjectList:
        case FieldKind::ImageList:
            return Observed{nameOf(at(*static_cast<std::vector<platform::SceneObject*>*>(p), path)),
                            std::nullopt};
        case FieldKind::Behaviour: {
            platform::Behaviour* other = f.getBehaviour ? f.getBehaviour(b) : nullptr;
            // Reports the name of the object the behaviour sits on, not its class.
            return Observed{other ? other->object().name : "null", std::nullopt};
        }
    }
    fail("cannot read " + path.text());
}

void writeField(const platform::Runtime& runtime, const FieldPath& path, const Literal& value) {
    platform::Behaviour& b = firstInstance(runtime, path.className);
    const platform::FieldInfo& f = fieldFor(b.classInfo(), path, FieldUse::Write);
    void* p = f.address(b);
    // Checks before casting, because converting a double outside the int32 range is undefined. 2.5
    // fails as its floor is 2, 2147483648 is one too large, and NaN fails since it never equals
    // its own floor.
    auto integer = [&]() -> std::int32_t {
        const auto& n = value.number;
        if (!n || *n != std::floor(*n) || *n < std::numeric_limits<std::int32_t>::min() ||
            *n > std::numeric_limits<std::int32_t>::max())
            fail(path.text() + " takes a whole number, got " + value.display());
        return static_cast<std::int32_t>(*n);
    };
    switch (f.kind) {
        case FieldKind::Int:
            *static_cast<std::int32_t*>(p) = integer();
            return;
        case FieldKind::IntList:
            // The right side of an assignment is evaluated first, so a bad number is reported
            // before a bad index; in both cases the list stays unchanged.
            at(*static_cast<std::vector<std::int32_t>*>(p), path) = integer();
            return;
        case FieldKind::Float:
            if (!value.number) fail(path.text() + " takes a number, got " + value.display());
            *static_cast<float*>(p) = static_cast<float>(*value.number);
            return;
        case FieldKind::Bool:
            // Compared as text, so just these four spellings are taken; "1.0" is refused.
            if (value.text == "true" || value.text == "1")
                *static_cast<bool*>(p) = true;
            else if (value.text == "false" || value.text == "0")
                *static_cast<bool*>(p) = false;
            else
                fail(path.text() + " takes 0, 1, true or false, got " + value.display());
            return;
        case FieldKind::String:
        case FieldKind::Sprite:
        case FieldKind::Clip:
            *static_cast<std::string*>(p) = value.text;
            return;
        case FieldKind::StringList:
        case FieldKind::SpriteList:
            at(*static_cast<std::vector<std::string>*>(p), path) = value.text;
            return;
        default:
            break;
    }
    fail("cannot set " + path.text());
}

// The result is null when the reference itself is empty, so callers must test it.
platform::SceneObject* objectField(const platform::Runtime& runtime, const FieldPath& path) {
    platform::Behaviour& b = firstInstance(runtime, path.className);
    const platform::FieldInfo& f = fieldFor(b.classInfo(), path, FieldUse::Object);
    void* p = f.address(b);
    if (f.kind == FieldKind::ObjectList || f.kind == FieldKind::ImageList)
        return at(*static_cast<std::vector<platform::SceneObject*>*>(p), path);
    return *static_cast<platform::SceneObject**>(p);
}

// Works on the given instance rather than the first of its class, and returns a copy of the text.
// A missing field, one without an address and any other kind, lists included, give nullopt instead
// of a failed command.
std::optional<std::string> stringFieldOf(platform::Behaviour& behaviour, std::string_view field) {
    const platform::FieldInfo* f = behaviour.classInfo().field(field);
    if (!f || !f->address) return std::nullopt;
    if (f->kind != FieldKind::String && f->kind != FieldKind::Sprite && f->kind != FieldKind::Clip)
        return std::nullopt;
    return *static_cast<std::string*>(f->address(behaviour));
}

}  // namespace app::script
