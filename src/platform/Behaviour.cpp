/*
 * Connects a behaviour to the runtime that hosts it, and looks up class descriptions, their fields
 * and their operations by name. The Behaviour shortcuts go through rt, which is still null while a
 * behaviour is being constructed, so constructors must not use them. Lookups that find nothing
 * return null rather than failing.
 */
#include "platform/Behaviour.h"

#include "platform/Runtime.h"

namespace platform {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::Bool: return "bool";
        case FieldKind::String: return "string";
        case FieldKind::IntList: return "int list";
        case FieldKind::StringList: return "string list";
        case FieldKind::Object: return "object";
        case FieldKind::ObjectList: return "object list";
        case FieldKind::ImageObject: return "image";
        case FieldKind::ImageList: return "image list";
        case FieldKind::TextObject: return "text";
        case FieldKind::AudioObject: return "audio source";
        case FieldKind::Sprite: return "sprite";
        case FieldKind::SpriteList: return "sprite list";
        case FieldKind::Clip: return "clip";
        case FieldKind::Behaviour: return "behaviour";
    }
    // The switch has no default, so a build can warn when a new kind is left out above; only a
    // value outside the enumeration gets here.
    return "?";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    // The first match wins if a name was registered twice. The result points into the vector, so
    // it is valid only while the list stays unchanged.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

void Behaviour::invoke(std::string_view op, float seconds) { rt->invoke(*this, op, seconds); }
void Behaviour::startRoutine(std::unique_ptr<Routine> routine) { rt->startRoutine(*this, std::move(routine)); }
Tweens& Behaviour::tweens() const { return rt->tweens(); }
double Behaviour::time() const { return rt->clock().time; }
float Behaviour::deltaTime() const { return static_cast<float>(rt->clock().dt); }
// This and the three accessors below dereference the service pointer directly, so the service must
// be set before a behaviour asks for it.
SaveStore& Behaviour::store() const { return *rt->services().store; }
AudioBackend& Behaviour::audio() const { return *rt->services().audio; }
DeviceLog& Behaviour::log() const { return *rt->services().log; }
AdService& Behaviour::ads() const { return *rt->services().ads; }
SceneObject* Behaviour::find(std::string_view name) const { return rt->find(name); }
bool Behaviour::keyDown(char key) const { return rt->keyDown(key); }

void ClassRegistry::add(ClassInfo info) {
    // The key is copied first, because the move on the next line may leave info.name empty.
    const std::string key = info.name;
    // Adding a name again destroys the earlier ClassInfo, and pointers handed out for it with it.
    classes[key] = std::make_unique<ClassInfo>(std::move(info));
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (const auto& [k, v] : classes) out.push_back(v.get());
    return out;
}

}  // namespace platform
