// Any bytes as a scene file, through a registry holding every class of the game: the loader must
// answer with a scene or with messages, and never crash, leak or hang on the way.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/common/AppSetup.h"
#include "platform/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A scenes folder with one file to include, and an asset folder with one picture and one clip, so
// that includes, sprites and clips are found as well as missed.
struct World {
    platform::ClassRegistry registry;
    fs::path scenes = fuzz::scratchDir() / "scenes";
    fs::path assets = fuzz::scratchDir() / "assets";
    std::unique_ptr<platform::SceneLoader> loader;

    World() {
        app::registerAllClasses(registry);
        writeFile(
            scenes / "Part.json",
            R"({"objects": [{"name": "Included", "size": [10, 10], "image": {"color": "#ffffffff"}}]})");
        // pngSize reads the size from the IHDR chunk only: 64 x 32 pixels.
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                       'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 32};
        writeFile(assets / "art" / "fuzz" / "pic.png",
                  std::string(reinterpret_cast<const char*>(png), sizeof png));
        writeFile(assets / "sound" / "fuzz" / "beep.wav", "");
        loader = std::make_unique<platform::SceneLoader>(registry, scenes.string(), assets.string());
        loader->requirePictures = true;  // as the game loads its scenes
    }
};

void checkScene(const platform::Scene& scene) {
    std::set<const platform::SceneObject*> objects;
    for (const auto& o : scene.objects) objects.insert(o.get());
    for (const platform::SceneObject* root : scene.roots)
        if (!objects.count(root) || root->parent())
            fuzz::broken("a root is not a parentless object of the scene");
    for (const auto& o : scene.objects) {
        for (const platform::SceneObject* child : o->children())
            if (!objects.count(child) || child->parent() != o.get())
                fuzz::broken("a child does not point back to its parent", o->path());
        if (o->button)
            for (const platform::Binding& b : o->button->onClick)
                if (!b.target || !b.op) fuzz::broken("a loaded button handler is unbound", b.name);
    }
    for (const auto& b : scene.behaviours)
        if (!objects.count(&b->object())) fuzz::broken("a behaviour sits on an object outside the scene");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const std::unique_ptr<platform::Scene> scene =
        world.loader->loadText(text, (world.scenes / "Fuzz.json").string(), errors);
    // The contract: a scene exactly when nothing was wrong, and a refusal always says why.
    if (scene && !errors.empty()) fuzz::broken("a scene came back together with errors", errors.front());
    if (!scene && errors.empty()) fuzz::broken("the scene was refused without a message");
    for (const std::string& e : errors)
        if (e.empty()) fuzz::broken("an empty error message");
    if (scene) checkScene(*scene);
    return 0;
}
