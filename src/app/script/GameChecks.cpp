#include "app/script/GameChecks.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "game/exploration/Views.h"

namespace app::script {

namespace {

using platform::Rect;
using platform::SceneObject;

constexpr std::string_view kViewPrefix = "V_";
// The behaviours that fade an image over their `fadetime`, dividing by it.
constexpr std::string_view kFades[] = {"fadein", "fadeout"};

std::string_view viewOf(const SceneObject& o) {
    const std::string_view name = o.name;
    if (name.substr(0, kViewPrefix.size()) != kViewPrefix) return {};
    const std::string_view view = name.substr(kViewPrefix.size());
    return game::viewPosition(view) ? view : std::string_view{};
}

bool hasScene(const platform::Scene& scene, std::string_view className) {
    for (const auto& b : scene.behaviours)
        if (b->classInfo().name == className) return true;
    return false;
}

bool hasPicture(const SceneObject& o) {
    if (o.image && !o.image->sprite.empty()) return true;
    for (const SceneObject* child : o.children())
        if (hasPicture(*child)) return true;
    return false;
}

std::string text(float x) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", static_cast<double>(x));
    return s;
}

std::string describe(const Rect& r) {
    return "[" + text(r.cx - r.w / 2) + ", " + text(r.cx + r.w / 2) + "] x [" + text(r.cy - r.h / 2) + ", " +
           text(r.cy + r.h / 2) + "]";
}

// The views of the table, each with a picture.
void viewsHavePictures(const std::string& file, const platform::Scene& scene,
                       std::vector<std::string>& errors) {
    if (!hasScene(scene, "MoveManager")) return;  // the title scene has no views
    std::map<std::string_view, const SceneObject*> views;
    for (const auto& o : scene.objects)
        if (const std::string_view view = viewOf(*o); !view.empty()) views[view] = o.get();
    for (const std::string_view view : game::viewNames()) {
        const auto it = views.find(view);
        if (it == views.end())
            errors.push_back(file + ": view " + std::string(view) + " of the view table has no object " +
                             std::string(kViewPrefix) + std::string(view));
        else if (!hasPicture(*it->second))
            errors.push_back(file + ": " + it->second->path() + ": view " + std::string(view) +
                             " of the view table has no picture");
    }
}

// The view window as MoveManager shows a view: the clip of the window that holds the board, with
// the view's cell at its origin.
const Rect* windowOf(const SceneObject& view) {
    for (const SceneObject* p = view.parent(); p; p = p->parent())
        if (p->clip) return &*p->clip;
    return nullptr;
}

// A button's tap area in the coordinates of its view (positions and scales up to the view; tap spots
// are not turned).
Rect areaInView(const SceneObject& spot, const SceneObject& view) {
    Rect r{spot.position.x, spot.position.y, spot.size.x * spot.scale.x, spot.size.y * spot.scale.y};
    for (const SceneObject* p = spot.parent(); p && p != &view; p = p->parent()) {
        r = {p->position.x + p->scale.x * r.cx, p->position.y + p->scale.y * r.cy, p->scale.x * r.w,
             p->scale.y * r.h};
    }
    return r;
}

bool inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.01f;
    return inner.cx - inner.w / 2 >= outer.cx - outer.w / 2 - kSlack &&
           inner.cx + inner.w / 2 <= outer.cx + outer.w / 2 + kSlack &&
           inner.cy - inner.h / 2 >= outer.cy - outer.h / 2 - kSlack &&
           inner.cy + inner.h / 2 <= outer.cy + outer.h / 2 + kSlack;
}

// The objects a behaviour refers to through its fields: the ones the game's code can move.
std::set<const SceneObject*> referencedObjects(const platform::Scene& scene) {
    using platform::FieldKind;
    std::set<const SceneObject*> found;
    for (const auto& b : scene.behaviours)
        for (const platform::FieldInfo& f : b->classInfo().fields) {
            void* at = f.address(*b);
            if (f.kind == FieldKind::Object || f.kind == FieldKind::ImageObject ||
                f.kind == FieldKind::TextObject || f.kind == FieldKind::AudioObject)
                found.insert(*static_cast<SceneObject* const*>(at));
            else if (f.kind == FieldKind::ObjectList || f.kind == FieldKind::ImageList)
                for (const SceneObject* o : *static_cast<const std::vector<SceneObject*>*>(at))
                    found.insert(o);
        }
    return found;
}

// Every tap spot of a view inside its view window. A spot inside a group that the game's code refers
// to (a puzzle board that slides into its view) is where that code puts it, which no file says: the
// scripts that play the game tap those.
void spotsLieInTheirViews(const std::string& file, const platform::Scene& scene,
                          std::vector<std::string>& errors) {
    const std::set<const SceneObject*> movable = referencedObjects(scene);
    for (const auto& o : scene.objects) {
        if (!o->button) continue;
        const SceneObject* view = nullptr;
        bool moved = false;
        for (const SceneObject* p = o->parent(); p && !view; p = p->parent()) {
            if (!viewOf(*p).empty())
                view = p;
            else
                moved = moved || movable.count(p) > 0;
        }
        if (!view || moved) continue;
        const Rect* window = windowOf(*view);
        if (!window) continue;
        const Rect area = areaInView(*o, *view);
        if (!inside(area, *window))
            errors.push_back(file + ": " + o->path() + ": tap spot " + describe(area) +
                             " lies outside its view " + std::string(viewOf(*view)) + ", whose window is " +
                             describe(*window));
    }
}

// Every fade lasts longer than 0 seconds (its step divides by the duration).
void fadesTakeTime(const std::string& file, const platform::Scene& scene, std::vector<std::string>& errors) {
    for (const auto& b : scene.behaviours) {
        const platform::ClassInfo& info = b->classInfo();
        bool fade = false;
        for (std::string_view name : kFades) fade = fade || info.name == name;
        if (!fade) continue;
        const platform::FieldInfo* f = info.field("fadetime");
        if (!f || f->kind != platform::FieldKind::Float) continue;
        const float seconds = *static_cast<const float*>(f->address(*b));
        if (!(seconds > 0))
            errors.push_back(file + ": " + b->object().path() + ": " + info.name + ".fadetime is " +
                             text(seconds) + ", it must be more than 0");
    }
}

}  // namespace

std::vector<SceneCheck> gameSceneChecks() {
    return {viewsHavePictures, spotsLieInTheirViews, fadesTakeTime};
}

}  // namespace app::script
