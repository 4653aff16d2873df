/*
 * Links scene objects into a tree and answers what depends on an object's ancestors by following
 * parent pointers to the root.
 */
#include "platform/SceneObject.h"

#include "platform/Behaviour.h"

namespace platform {

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parentObject)
        if (!o->active || o->isDestroyed) return false;
    return true;
}

void SceneObject::setActive(bool value) {
    if (active == value) return;
    // Stored before the listener is told, because activeInHierarchy() reads it. Showing an object
    // under a hidden parent notifies nobody, but hiding one there still does.
    active = value;
    if (!listener) return;
    if (!value)
        listener->objectDeactivated(*this);
    else if (activeInHierarchy())
        listener->objectActivated(*this);
}

std::string SceneObject::path() const {
    return parentObject ? parentObject->path() + "/" + name : name;
}

Affine SceneObject::worldTransform() const {
    const Affine local = Affine::trs(position, rotation, scale);
    return parentObject ? parentObject->worldTransform() * local : local;
}

void SceneObject::addChild(SceneObject* child) {
    child->parentObject = this;
    childObjects.push_back(child);
}

void SceneObject::attach(Behaviour* behaviour) {
    attached.push_back(behaviour);
    if (auto* f = dynamic_cast<HitFilter*>(behaviour)) filters.push_back(f);
}

// Flags the whole subtree without unlinking or freeing anything, so parents still list destroyed
// children.
void SceneObject::markDestroyed() {
    isDestroyed = true;
    for (SceneObject* c : childObjects) c->markDestroyed();
}

}  // namespace platform
