/*
 * Turns JSON scene files into a Scene of linked objects, behaviours and button handlers. A load
 * first walks the JSON, following includes, and creates the objects with their plain properties.
 * Behaviour fields and button handlers may name something further down, so they are set aside and
 * filled in by finish() once the walk is over. Problems are added as text to the caller's error
 * list and the walk goes on where it can, so one load can report many of them. A load that added
 * an error returns null instead of a half-filled scene.
 */
#include "platform/SceneLoader.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/Files.h"

namespace platform {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the size from the first 24 bytes alone: an 8-byte signature, a 4-byte length, the tag
// IHDR, then width and height. The reason in why is set before the checks are done, so it means
// something only when the result is false.
bool pngSize(const std::string& path, int& width, int& height, std::string* why) {
    std::string reason;
    const std::optional<std::string> start = readRegularFileStart(path, 24, reason);
    if (!start || start->size() < 24) {
        // A file that opened but holds fewer than 24 bytes is reported as no PNG; one that could
        // not be read gives the reader's own reason.
        if (why) *why = start ? "is not a PNG picture" : reason;
        return false;
    }
    const unsigned char* h = reinterpret_cast<const unsigned char*>(start->data());
    if (why) *why = "is not a PNG picture";
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, h) || start->compare(12, 4, "IHDR") != 0) return false;
    // Both numbers are stored with the highest byte first: 0, 0, 1, 44 is 1 * 256 + 44 = 300. A
    // value with the top bit set comes out negative and fails the test below, as zero does.
    width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
    height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    return width > 0 && height > 0;
}

// One load in progress: objects are made first, references resolved once every object exists.
namespace {
// Deeper trees are a fault of the file (and would exhaust the stack of the recursive walks).
constexpr int kMaxDepth = 64;
// Brackets nested deeper than this are refused before the text is parsed, wherever in the file
// they are: every walk over a parsed value recurses (a copy, a comparison), and a field nested tens
// of thousands deep would exhaust the stack. Objects nested kMaxDepth deep in one file take two
// brackets a level; the rest leaves room for the values inside the deepest one.
constexpr int kMaxBrackets = 2 * kMaxDepth + 32;

// The line at which the text first nests brackets deeper than `limit` (strings do not count); 0
// when it never does. Malformed text is left to the parser to report.
int lineNestedBeyond(std::string_view text, int limit) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Line breaks are counted before the string test, so that one inside a string still moves
        // the line number on.
        if (c == '\n') ++line;
        if (inString) {
            // The character after a backslash is passed over whatever it is: in \" the quote does
            // not end the string, while in \\" the second backslash is used up and the quote does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 160 the 161st open bracket is the first one refused, and the line
            // returned is the one it stands on.
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

// An integer of the file that fits a 32-bit field.
bool isInt32(const json& v) {
    // The unsigned case has to come first. The library also counts unsigned values as integers,
    // and reading 18446744073709551615 as a signed 64-bit number would give -1, which passes the
    // range test below. A number written as 3.0 is a floating-point value and is refused.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
}

// A number that fits a float.
bool isFloat(const json& v) {
    // The comparison is made in double, before any narrowing: 1e39 is a valid double but lies
    // beyond the largest float, about 3.4e38.
    return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
}  // namespace

// The state of a single load. The scene is owned here until the load succeeds, so an early return
// destroys whatever was built; the error list belongs to the caller and may already hold entries
// from before.
struct SceneLoader::Build {
    const SceneLoader& loader;
    std::vector<std::string>& errors;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::set<std::string> openFiles;  // include cycle guard

    // A field or handler waiting for the second pass. The value is a copy because the parsed JSON
    // of an included file is gone once readInclude returns, and the file name is kept so that a
    // late error still points at the file that held the entry.
    struct Deferred {
        std::string file;
        SceneObject* object;
        Behaviour* behaviour;  // null for a button binding
        const FieldInfo* field;
        json value;
    };
    std::vector<Deferred> fields;
    std::vector<Deferred> bindings;

    void fail(const std::string& file, const std::string& where, const std::string& what) {
        errors.push_back(file + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Fills only as many elements as the list has, so the caller sets defaults for the optional
    // ones first. On false, out may already be partly overwritten and must not be used.
    static bool readNumbers(const json& v, std::size_t minN, std::size_t maxN, float* out) {
        if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!isFloat(v[i])) return false;
            out[i] = v[i].get<float>();
        }
        return true;
    }

    // Takes three or four numbers, or a hex string with or without alpha. The result is written
    // only on success, and a missing alpha stays 1.
    bool readColor(const json& v, Color& c) {
        float n[4] = {1, 1, 1, 1};
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s.size() != 7 && s.size() != 9) return false;
            if (s[0] != '#') return false;
            // Two digits make one channel: for "#ff8000" i is 1, 3 and 5, which fills n[0] with
            // 255 / 255 = 1, n[1] with 128 / 255, about 0.5, and n[2] with 0.
            for (std::size_t i = 1; i < s.size(); i += 2) {
                unsigned x = 0;
                std::istringstream(s.substr(i, 2)) >> std::hex >> x;
                n[(i - 1) / 2] = static_cast<float>(x) / 255.f;
            }
        } else if (!readNumbers(v, 3, 4, n)) {
            return false;
        }
        c = {n[0], n[1], n[2], n[3]};
        return true;
    }

    // An empty result means the error has already been recorded, here or in parseJson, so callers
    // just return.
    std::optional<json> readJson(const std::string& file) {
        std::string why;
        const std::optional<std::string> text = readRegularFile(file, why);
        if (!text) {
            fail(file, "", "cannot be read: it " + why);
            return std::nullopt;
        }
        return parseJson(*text, file);
    }

    std::optional<json> parseJson(const std::string& text, const std::string& file) {
        // This has to run before the parser, so that text nested too deeply never becomes a value
        // that later code would walk.
        if (const int line = lineNestedBeyond(text, kMaxBrackets)) {
            fail(file, "",
                 "line " + std::to_string(line) + ": brackets nested more than " +
                     std::to_string(kMaxBrackets) + " deep");
            return std::nullopt;
        }
        try {
            return json::parse(text);
        } catch (const json::exception& e) {  // also numbers out of range such as 1e400
            fail(file, "", std::string("malformed JSON: ") + e.what());
            return std::nullopt;
        }
    }

    // Reads "objects" entries (objects or includes) under parent (null: scene roots).
    void readList(const json& list, const std::string& file, SceneObject* parent, const std::string& where) {
        if (!list.is_array()) {
            fail(file, where, "expected a list of objects");
            return;
        }
        for (const json& entry : list) {
            // The presence of "include" decides, even with other properties beside it; readInclude
            // then refuses the mixture instead of dropping half of it. The objects of an include
            // join the same parent as their neighbours in the list.
            if (entry.is_object() && entry.contains("include")) {
                readInclude(entry, file, parent, where);
                continue;
            }
            readObject(entry, file, parent);
        }
    }

    void readInclude(const json& entry, const std::string& file, SceneObject* parent, const std::string& where) {
        if (!entry["include"].is_string() || entry.size() != 1) {
            fail(file, where, "an include is {\"include\": \"file.json\"} and nothing else");
            return;
        }
        // The path is relative to the including file: "../ui/bar.json" named in "scenes/main.json"
        // becomes "ui/bar.json". Normalising matters for the cycle test, which compares paths as
        // text and would take two spellings for two files.
        const std::string path =
            (fs::path(file).parent_path() / entry["include"].get<std::string>()).lexically_normal().string();
        if (openFiles.count(path)) {
            fail(file, where, "include cycle through " + path);
            return;
        }
        auto j = readJson(path);
        if (!j) return;
        // The set holds the files being read at this moment, not those read so far. The path is
        // taken out again below, so one file can be included several times side by side and only
        // an include of itself, direct or through others, is a cycle.
        openFiles.insert(path);
        // An included file has one of three shapes: an object with "objects" and nothing else, a
        // bare list, or a single scene object. With a second key beside "objects" it is read as a
        // single object.
        if (j->is_object() && j->contains("objects") && j->size() == 1)
            readList((*j)["objects"], path, parent, where);
        else if (j->is_array())
            readList(*j, path, parent, where);
        else
            readObject(*j, path, parent);
        openFiles.erase(path);
    }

    void readObject(const json& j, const std::string& file, SceneObject* parent) {
        const std::string parentPath = parent ? parent->path() : "";
        int depth = 0;
        // Depth is counted along the parents and not in the text, because each included file
        // starts its bracket count afresh. A root has depth 0, so a chain may hold 64 objects and
        // the 65th is refused.
        for (SceneObject* p = parent; p; p = p->parent()) ++depth;
        if (depth >= kMaxDepth) {
            fail(file, parentPath, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
            return;
        }
        // Without a name there is no path to report or refer to, so the entry is dropped with its
        // children unread. Later mistakes in an object are only recorded, and reading goes on.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            fail(file, parentPath, "an object needs a non-empty \"name\"");
            return;
        }
        auto owned = std::make_unique<SceneObject>(j["name"].get<std::string>());
        SceneObject* o = owned.get();
        // The scene takes ownership before the properties are read. The plain pointer stays good
        // as the list grows, since only the owning pointers move and not the objects.
        scene->objects.push_back(std::move(owned));
        if (parent)
            parent->addChild(o);
        else
            scene->roots.push_back(o);
        // The path is asked for after the object has been linked to its parent, so that errors can
        // name its place in the tree.
        const std::string where = o->path();
        // resolve() takes a reference with a slash for a path, so a name containing one could not
        // be told from a parent and its child.
        if (o->name.find('/') != std::string::npos) fail(file, where, "a name cannot contain '/'");

        static const std::set<std::string> known = {"name",   "active", "position", "rotation", "scale",
                                                    "size",   "clip",   "keep",     "image",    "text",
                                                    "button", "audio",  "behaviours", "children", "comment"};
        // Reporting unknown keys catches a misspelt property that would otherwise have no effect.
        // "comment" is accepted and read nowhere, which leaves room for notes in the file.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) fail(file, where, "unknown property \"" + it.key() + "\"");

        float n[4];
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                o->setActiveQuietly(j["active"].get<bool>());
            else
                fail(file, where, "\"active\" must be true or false");
        }
        if (j.contains("position")) {
            // The third number is optional: z is 0 for a position and 1 for a scale, so [2, 3] as
            // a scale leaves depth unchanged.
            n[2] = 0;
            if (readNumbers(j["position"], 2, 3, n))
                o->position = {n[0], n[1], j["position"].size() == 3 ? n[2] : 0.f};
            else
                fail(file, where, "\"position\" must be [x, y] or [x, y, z]");
        }
        if (j.contains("rotation")) {
            if (j["rotation"].is_number())
                o->rotation = j["rotation"].get<double>();
            else
                fail(file, where, "\"rotation\" must be a number of degrees");
        }
        if (j.contains("scale")) {
            n[2] = 1;
            if (readNumbers(j["scale"], 2, 3, n))
                o->scale = {n[0], n[1], j["scale"].size() == 3 ? n[2] : 1.f};
            else
                fail(file, where, "\"scale\" must be [x, y] or [x, y, z]");
        }
        // Tells readImage whether the file gave a valid size. Without one the object takes its
        // size from the picture, which is why "size" must be read before "image".
        bool sized = false;
        if (j.contains("size")) {
            // The numbers are looked at only after readNumbers has succeeded; until then n may
            // still hold those of an earlier property.
            if (readNumbers(j["size"], 2, 2, n) && n[0] >= 0 && n[1] >= 0) {
                o->size = {n[0], n[1]};
                sized = true;
            } else {
                fail(file, where, "\"size\" must be [width, height], not negative");
            }
        }
        if (j.contains("clip")) {
            if (readNumbers(j["clip"], 4, 4, n))
                o->clip = Rect{n[0], n[1], n[2], n[3]};
            else
                fail(file, where, "\"clip\" must be [centre x, centre y, width, height]");
        }
        if (j.contains("keep")) {
            // On a child the property is refused whatever its value, even false. Objects that an
            // include adds at the top level have no parent and may use it.
            if (!j["keep"].is_boolean() || parent)
                fail(file, where, "\"keep\" is true or false, and only a root object can outlive its scene");
            else if (j["keep"].get<bool>())
                scene->keepOnLoad.push_back(o);
        }
        if (j.contains("image")) readImage(j["image"], file, *o, sized);
        if (j.contains("text")) readText(j["text"], file, *o);
        if (j.contains("audio")) readAudio(j["audio"], file, *o);
        if (j.contains("button")) readButton(j["button"], file, *o);
        if (j.contains("behaviours")) {
            if (!j["behaviours"].is_array())
                fail(file, where, "\"behaviours\" must be a list");
            else
                for (const json& b : j["behaviours"]) readBehaviour(b, file, *o);
        }
        // Children come last, so an object's own behaviours stand before those of its descendants
        // in scene->behaviours.
        if (j.contains("children")) readList(j["children"], file, o, where);
    }

    // Builds the image in a local and stores it even when some property was wrong. The object then
    // still counts as having an image, and the second pass does not add a misleading "has no
    // image" error for a field that refers to it.
    void readImage(const json& j, const std::string& file, SceneObject& o, bool sized) {
        const std::string where = o.path();
        if (!j.is_object()) {
            fail(file, where, "\"image\" must be an object");
            return;
        }
        Image img;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            // The type test is part of the condition, so a sprite given as a number falls through
            // to the last branch and is reported as malformed. Colours go to readColor instead,
            // which accepts two forms, and have a message of their own.
            if (k == "sprite" && it->is_string()) {
                img.sprite = it->get<std::string>();
            } else if (k == "color") {
                if (!readColor(*it, img.color)) fail(file, where, "image \"color\" must be [r, g, b, a] or \"#rrggbbaa\"");
            } else if (k == "blocksTouches" && it->is_boolean()) {
                img.blocksTouches = it->get<bool>();
            } else {
                fail(file, where, "image: unknown or malformed \"" + k + "\"");
            }
        }
        if (!img.sprite.empty()) {
            int w = 0, h = 0;
            std::string why;
            // The picture is opened even when pictures are not required, because its size may be
            // needed below; a missing one is an error only when they are.
            const bool found = pngSize(loader.picturePath(img.sprite), w, h, &why);
            if (!found && loader.requirePictures)
                fail(file, where,
                     "missing picture \"" + img.sprite + "\" (" + loader.picturePath(img.sprite) + ": it " +
                         why + ")");
            // Dividing by 2.f keeps the halves: a picture of 200 by 101 pixels gives an object of
            // 100 by 50.5. A size from the file wins over this.
            if (found && !sized) o.size = {w / 2.f, h / 2.f};  // pictures are drawn at twice the logical size
        }
        o.image = img;
    }

    void readText(const json& j, const std::string& file, SceneObject& o) {
        const std::string where = o.path();
        if (!j.is_object()) {
            fail(file, where, "\"text\" must be an object");
            return;
        }
        Text t;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "text" && it->is_string()) {
                t.text = it->get<std::string>();
            } else if (k == "id" && it->is_string() && !it->get<std::string>().empty()) {
                t.id = it->get<std::string>();
            } else if (k == "fontSize" && it->is_number() && it->get<float>() > 0) {
                t.fontSize = it->get<float>();
            } else if (k == "color") {
                if (!readColor(*it, t.color)) fail(file, where, "text \"color\" must be [r, g, b, a] or \"#rrggbbaa\"");
            } else if (k == "align" && it->is_string()) {
                const std::string a = it->get<std::string>();
                if (a == "left")
                    t.align = TextAlign::Left;
                else if (a == "center")
                    t.align = TextAlign::Center;
                else if (a == "right")
                    t.align = TextAlign::Right;
                else
                    fail(file, where, "text \"align\" is left, center or right");
            } else if (k == "fit" && it->is_string()) {
                const std::string fit = it->get<std::string>();
                // "wrap" is accepted but changes nothing, so a file can state it openly; another
                // word is an error.
                if (fit == "shrink")
                    t.shrinkToFit = true;
                else if (fit != "wrap")
                    fail(file, where, "text \"fit\" is wrap or shrink");
            } else {
                fail(file, where, "text: unknown or malformed \"" + k + "\"");
            }
        }
        // The two are rival sources for the same words. Neither of them is fine, for instance for
        // a text that is filled in while the game runs.
        if (!t.id.empty() && !t.text.empty())
            fail(file, where, "text: either \"text\" or the strings id \"id\", not both");
        o.text = t;
    }

    void readAudio(const json& j, const std::string& file, SceneObject& o) {
        const std::string where = o.path();
        if (!j.is_object()) {
            fail(file, where, "\"audio\" must be an object");
            return;
        }
        AudioSource a;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "clip" && it->is_string()) a.clip = it->get<std::string>();
            else if (k == "volume" && it->is_number()) a.volume = it->get<float>();
            else if (k == "loop" && it->is_boolean()) a.loop = it->get<bool>();
            else if (k == "playOnStart" && it->is_boolean()) a.playOnStart = it->get<bool>();
            else fail(file, where, "audio: unknown or malformed \"" + k + "\"");
        }
        // Checked once the whole object has been read, and skipped when no clip is named.
        if (!a.clip.empty()) checkClip(file, where, a.clip);
        o.audio = a;
    }

    // Sounds follow the requirePictures switch as well. Only the existence of the file is tested;
    // unlike a picture, its contents are not looked at.
    void checkClip(const std::string& file, const std::string& where, const std::string& clip) {
        if (loader.requirePictures && !fs::exists(loader.clipPath(clip)))
            fail(file, where, "missing clip \"" + clip + "\" (" + loader.clipPath(clip) + ")");
    }

    void readButton(const json& j, const std::string& file, SceneObject& o) {
        const std::string where = o.path();
        if (!j.is_object()) {
            fail(file, where, "\"button\" must be an object");
            return;
        }
        Button b;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "interactable" && it->is_boolean()) {
                b.interactable = it->get<bool>();
            } else if (k == "onClick" && it->is_array()) {
                // A handler names a class whose behaviour may sit on an object not read yet, so it
                // waits for bind(). The null behaviour and field mark it as a handler, and
                // handlers are bound in the order they are read.
                for (const json& h : *it) bindings.push_back({file, &o, nullptr, nullptr, h});
            } else {
                fail(file, where, "button: unknown or malformed \"" + k + "\"");
            }
        }
        // Must be stored in the first pass, even after an error, because bind() later adds
        // handlers to the button of this object.
        o.button = b;
    }

    // Creates the behaviour and ties it to its object at once, but only looks up its fields by
    // name; their values are written by setField in the second pass.
    void readBehaviour(const json& j, const std::string& file, SceneObject& o) {
        const std::string where = o.path();
        if (!j.is_object() || !j.contains("class") || !j["class"].is_string()) {
            fail(file, where, "a behaviour is {\"class\": \"Name\", \"fields\": {...}}");
            return;
        }
        const std::string cls = j["class"].get<std::string>();
        const ClassInfo* info = loader.registry.find(cls);
        // Without the class there is no list of fields to check against, so one error stands for
        // the whole entry.
        if (!info) {
            fail(file, where, "unknown class \"" + cls + "\"");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "class" && it.key() != "fields") fail(file, where, cls + ": unknown property \"" + it.key() + "\"");
        std::unique_ptr<Behaviour> b = info->create();
        b->owner = &o;
        b->info = info;
        // The object gets a plain pointer while ownership goes to scene->behaviours at the end.
        // Moving the owner does not move the behaviour, so this pointer and those kept in the
        // waiting fields stay valid.
        o.attach(b.get());
        if (j.contains("fields")) {
            if (!j["fields"].is_object()) {
                fail(file, where, cls + ": \"fields\" must be an object");
            } else {
                for (auto it = j["fields"].begin(); it != j["fields"].end(); ++it) {
                    const FieldInfo* f = info->field(it.key());
                    if (!f)
                        fail(file, where, cls + ": unknown field \"" + it.key() + "\"");
                    else
                        fields.push_back({file, &o, b.get(), f, *it});
                }
            }
        }
        scene->behaviours.push_back(std::move(b));
    }

    // --- second pass -------------------------------------------------------------------------

    std::map<std::string, std::vector<SceneObject*>> byName;

    // A reference with a slash is compared with the full path of each object until one matches; a
    // plain name is looked up in byName and must be unique. If two objects are called "Label", the
    // name alone is refused and the error suggests the path of the first.
    SceneObject* resolve(const std::string& file, const std::string& where, const std::string& ref) {
        if (ref.find('/') != std::string::npos) {
            for (const auto& o : scene->objects)
                if (o->path() == ref) return o.get();
            fail(file, where, "no object at path \"" + ref + "\"");
            return nullptr;
        }
        auto it = byName.find(ref);
        if (it == byName.end()) {
            fail(file, where, "no object named \"" + ref + "\"");
            return nullptr;
        }
        if (it->second.size() > 1) {
            fail(file, where, "\"" + ref + "\" names " + std::to_string(it->second.size()) +
                                  " objects; use a path such as \"" + it->second[0]->path() + "\"");
            return nullptr;
        }
        return it->second[0];
    }

    // Null in the file means no object and is no error. A failed lookup also returns null, but has
    // been reported by then, so callers need not tell the two apart.
    SceneObject* resolveRef(const Deferred& d, const json& v, const std::string& label) {
        if (v.is_null()) return nullptr;
        if (!v.is_string()) {
            fail(d.file, d.object->path(), label + ": expected an object name or path");
            return nullptr;
        }
        return resolve(d.file, d.object->path(), v.get<std::string>());
    }

    // Writes one value through the untyped address that the field description gives. The kind
    // alone decides which type is written there, so each case must match the type of the member it
    // is used for; the compiler cannot check this.
    void setField(const Deferred& d) {
        const FieldInfo& f = *d.field;
        void* p = f.address(*d.behaviour);
        const json& v = d.value;
        const std::string label = d.behaviour->classInfo().name + "." + f.name;
        const std::string where = d.object->path();
        auto wrong = [&] { fail(d.file, where, label + ": expected " + fieldKindName(f.kind)); };
        // Reports a target that lacks the part its field needs, such as a text field pointing at
        // an object without text. It does not stop the pointer being stored, which does no harm
        // because the recorded error makes the load return null. A null target passes.
        auto checkPart = [&](SceneObject* o, FieldKind k) {
            if (!o) return;
            const bool ok = (k == FieldKind::ImageObject || k == FieldKind::ImageList) ? o->image.has_value()
                            : k == FieldKind::TextObject                             ? o->text.has_value()
                            : k == FieldKind::AudioObject                            ? o->audio.has_value()
                                                                                     : true;
            if (!ok) fail(d.file, where, label + ": \"" + o->path() + "\" has no " + fieldKindName(k));
        };
        switch (f.kind) {
            case FieldKind::Int:
                if (isInt32(v))
                    *static_cast<std::int32_t*>(p) = v.get<std::int32_t>();
                else
                    wrong();
                break;
            case FieldKind::Float:
                if (isFloat(v)) *static_cast<float*>(p) = v.get<float>(); else wrong();
                break;
            case FieldKind::Bool:
                if (v.is_boolean()) *static_cast<bool*>(p) = v.get<bool>(); else wrong();
                break;
            case FieldKind::String:
            case FieldKind::Sprite:
            case FieldKind::Clip:
                if (v.is_string()) {
                    *static_cast<std::string*>(p) = v.get<std::string>();
                    if (f.kind == FieldKind::Clip) checkClip(d.file, where, v.get<std::string>());
                    if (f.kind == FieldKind::Sprite) checkSprite(d.file, where, v.get<std::string>());
                } else {
                    wrong();
                }
                break;
            case FieldKind::IntList: {
                auto& out = *static_cast<std::vector<std::int32_t>*>(p);
                if (!v.is_array()) { wrong(); break; }
                // The list from the file replaces whatever the behaviour's constructor put there;
                // it is not appended to it.
                out.clear();
                for (const json& e : v) {
                    // This break leaves only the loop over the elements, so a list with several
                    // bad ones is reported once.
                    if (!isInt32(e)) { wrong(); break; }
                    out.push_back(e.get<std::int32_t>());
                }
                break;
            }
            case FieldKind::StringList:
            case FieldKind::SpriteList: {
                auto& out = *static_cast<std::vector<std::string>*>(p);
                if (!v.is_array()) { wrong(); break; }
                out.clear();
                for (const json& e : v) {
                    if (!e.is_string()) { wrong(); break; }
                    out.push_back(e.get<std::string>());
                    if (f.kind == FieldKind::SpriteList) checkSprite(d.file, where, out.back());
                }
                break;
            }
            case FieldKind::Object:
            case FieldKind::ImageObject:
            case FieldKind::TextObject:
            case FieldKind::AudioObject: {
                SceneObject* o = resolveRef(d, v, label);
                checkPart(o, f.kind);
                *static_cast<SceneObject**>(p) = o;
                break;
            }
            case FieldKind::ObjectList:
            case FieldKind::ImageList: {
                auto& out = *static_cast<std::vector<SceneObject*>*>(p);
                if (!v.is_array()) { wrong(); break; }
                out.clear();
                for (const json& e : v) {
                    SceneObject* o = resolveRef(d, e, label);
                    checkPart(o, f.kind);
                    // A null entry is stored too, which keeps positions in step with the file:
                    // ["A", null, "B"] gives three entries with the middle one empty.
                    out.push_back(o);
                }
                break;
            }
            case FieldKind::Behaviour: {
                SceneObject* o = resolveRef(d, v, label);
                // Here null leaves the member as the constructor set it, while the object kinds
                // above store the null.
                if (!o) break;
                bool set = false;
                // The file names an object, not a behaviour. Each behaviour on it is offered in
                // turn to setBehaviour, which answers whether it fits, and the first one accepted
                // is used.
                for (Behaviour* cand : o->behaviours())
                    if (f.setBehaviour(*d.behaviour, cand)) { set = true; break; }
                if (!set) fail(d.file, where, label + ": \"" + o->path() + "\" carries no behaviour of the right class");
                break;
            }
        }
        // The length is taken from the JSON and not from the stored list, which may have been cut
        // short at a bad element. Zero means that no length is demanded; a value that is not a
        // list counts as 0 entries.
        if (f.expectedLength) {
            std::size_t len = v.is_array() ? v.size() : 0;
            if (len != f.expectedLength)
                fail(d.file, where, label + ": list of " + std::to_string(len) + " entries, expected " +
                                        std::to_string(f.expectedLength));
        }
    }

    void checkSprite(const std::string& file, const std::string& where, const std::string& sprite) {
        int w, h;
        // An empty name passes, so a field or a list entry can say that it has no picture. The
        // size is read only to prove that the file is a PNG.
        if (loader.requirePictures && !sprite.empty() && !pngSize(loader.picturePath(sprite), w, h))
            fail(file, where, "missing picture \"" + sprite + "\"");
    }

    // Turns one "onClick" entry into a call on one particular behaviour. The short form is just a
    // name; the object form can add an integer and a target object. Each early return has recorded
    // an error and leaves the button without this handler.
    void bind(const Deferred& d) {
        const std::string where = d.object->path();
        const json& v = d.value;
        std::string name;
        std::optional<int> arg;
        SceneObject* targetObject = nullptr;
        if (v.is_string()) {
            name = v.get<std::string>();
        } else if (v.is_object() && v.contains("call") && v["call"].is_string()) {
            name = v["call"].get<std::string>();
            if (v.contains("arg")) {
                if (isInt32(v["arg"])) arg = v["arg"].get<int>();
                else fail(d.file, where, "handler argument must be an integer");
            }
            // A null target counts as none given, and the whole scene is searched.
            if (v.contains("target")) targetObject = resolveRef(d, v["target"], name);
        } else {
            fail(d.file, where, "a handler is \"Class.Handler\" or {\"call\": \"Class.Handler\", \"arg\": n}");
            return;
        }
        // The name is split at its first dot: "Shop.buy" gives the class "Shop" and the handler
        // "buy".
        const auto dot = name.find('.');
        if (dot == std::string::npos) {
            fail(d.file, where, "handler \"" + name + "\" must be written Class.Handler");
            return;
        }
        const std::string cls = name.substr(0, dot), opName = name.substr(dot + 1);
        const ClassInfo* info = loader.registry.find(cls);
        if (!info) {
            fail(d.file, where, "handler \"" + name + "\": unknown class \"" + cls + "\"");
            return;
        }
        const OpInfo* op = info->op(opName);
        if (!op) {
            fail(d.file, where, "unknown handler \"" + name + "\"");
            return;
        }
        // An argument must be present exactly when the handler takes one, so a forgotten argument
        // and a superfluous one are both reported.
        if (op->takesInt != arg.has_value()) {
            fail(d.file, where, "handler \"" + name + (op->takesInt ? "\" needs an integer \"arg\"" : "\" takes no argument"));
            return;
        }
        std::vector<Behaviour*> candidates;
        // Classes are compared by address, so a behaviour counts only if its classInfo() is the
        // very object that the registry returned for the name.
        for (const auto& b : scene->behaviours)
            if (&b->classInfo() == info && (!targetObject || &b->object() == targetObject)) candidates.push_back(b.get());
        // The call must have one clear receiver. A target narrows the search to one object, but
        // two behaviours of the class on that object are still too many.
        if (candidates.size() != 1) {
            fail(d.file, where, "handler \"" + name + "\": " +
                                    (candidates.empty() ? "no " + cls + " in the scene"
                                                        : "several " + cls + " in the scene; give a \"target\""));
            return;
        }
        // The button is there because readButton stored it before it could be reached here. The 0
        // fills the place of the argument for handlers that take none.
        d.object->button->onClick.push_back({name, candidates[0], op, arg.value_or(0)});
    }

    // Runs once, after the last object has been read. The name index has to be complete before the
    // first lookup, or a name shared by two objects could pass as unique.
    void finish() {
        for (const auto& o : scene->objects) byName[o->name].push_back(o.get());
        for (const auto& d : fields) setField(d);
        for (const auto& d : bindings) bind(d);
    }
};

SceneLoader::SceneLoader(const ClassRegistry& registry, std::string scenesDir, std::string assetDir)
    : registry(registry), scenesDir(std::move(scenesDir)), assetDir(std::move(assetDir)) {}

// With "assets" as the asset folder, the sprite "ui/star" is looked for at
// "assets/art/ui/star.png"; names in scene files therefore carry no extension.
std::string SceneLoader::picturePath(std::string_view sprite) const {
    return assetDir + "/art/" + std::string(sprite) + ".png";
}

std::string SceneLoader::clipPath(std::string_view clip) const {
    return assetDir + "/sound/" + std::string(clip) + ".wav";
}

std::unique_ptr<Scene> SceneLoader::load(std::string_view sceneName, std::vector<std::string>& errors) const {
    // Letters, digits and underscores leave no way to write a slash or a dot, so a scene name
    // cannot lead out of the scene folders. The cast is needed because isalnum is undefined for
    // negative char values.
    for (char c : sceneName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            errors.push_back("scene name \"" + std::string(sceneName) + "\" is not a plain name");
            return nullptr;
        }
    const std::string file = std::string(sceneName) + ".json";
    // The main folder wins: an extra one is used only if the main folder lacks the file, and the
    // first that has it is taken. If none does, the call below reports the path in the main folder
    // as unreadable.
    for (const std::string& dir : extraSceneDirs)
        if (!fs::exists(scenesDir + "/" + file) && fs::exists(dir + "/" + file)) return loadFile(dir + "/" + file, errors);
    return loadFile(scenesDir + "/" + file, errors);
}

std::unique_ptr<Scene> SceneLoader::loadFile(const std::string& path, std::vector<std::string>& errors) const {
    Build b{*this, errors};
    auto j = b.readJson(path);
    if (!j) return nullptr;
    // The scene file itself counts as open, so an include that leads back to it is caught as a
    // cycle.
    b.openFiles.insert(path);
    // The caller's list may hold errors from earlier loads; only those added from here on decide
    // whether this one failed.
    std::size_t before = errors.size();
    if (!j->is_object() || !j->contains("scene") || !(*j)["scene"].is_string() || !j->contains("objects")) {
        b.fail(path, "", "a scene file is {\"scene\": \"Name\", \"objects\": [...]}");
        return nullptr;
    }
    b.scene->name = (*j)["scene"].get<std::string>();
    b.readList((*j)["objects"], path, nullptr, "");
    b.finish();
    if (errors.size() != before) return nullptr;
    // The move has to be written out: the scene is a member of b and not a local variable, and a
    // unique_ptr cannot be copied.
    return std::move(b.scene);
}

// Does the same for text already in memory. The label takes the place of the file name in errors,
// and includes are looked up relative to it: with "tests/inline" they are sought in "tests".
std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& label,
                                             std::vector<std::string>& errors) const {
    Build b{*this, errors};
    auto j = b.parseJson(text, label);
    if (!j) return nullptr;
    std::size_t before = errors.size();
    if (!j->is_object() || !j->contains("scene") || !(*j)["scene"].is_string() || !j->contains("objects")) {
        b.fail(label, "", "a scene file is {\"scene\": \"Name\", \"objects\": [...]}");
        return nullptr;
    }
    b.scene->name = (*j)["scene"].get<std::string>();
    b.readList((*j)["objects"], label, nullptr, "");
    b.finish();
    if (errors.size() != before) return nullptr;
    return std::move(b.scene);
}

SceneSource SceneLoader::source() const {
    // The returned function holds a pointer to this loader, which must therefore outlive it and
    // stay at the same address.
    return [this](std::string_view name, Runtime&, std::vector<std::string>& errors) { return load(name, errors); };
}

}  // namespace platform
