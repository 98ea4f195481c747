/*
 * Reads the project's scene and layer lists, gives a World callbacks that turn names into file
 * paths, and builds scenes and template prototypes from JSON. Scene loads end in LoadSceneText,
 * which opens one build on the world, lets BuildScene recurse through the chain of extended
 * scenes, and then either hands the collected objects to EndBuild or destroys them. Template loads
 * can start while a scene or another template is loading, so the two share the world's
 * SceneAssets: its load depth decides who reports an error, and its stack of loading templates
 * stops cycles. Failures travel as a false or null result plus one error string.
 */
#include "platform/serial/scene_loader.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/serial/json_text.h"
#include "platform/serial/load_context.h"
#include "platform/serial/object_builder.h"
#include "platform/serial/scene_assets.h"

namespace {

// Scene and template names become file names: keep them plain.
bool PlainName(const std::string& n) {
    // The leading-dot test refuses "..", which the character test below would let through; slashes
    // fail that test. So "level-1.b" passes, while "../x" and "a/b" do not, and a joined path
    // stays in its directory.
    if (n.empty() || n.size() > 128 || n[0] == '.') return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// An absent key counts as success and leaves `out` as the caller filled it, which is how a default
// list survives.
bool ReadNameList(const Json& doc, const char* key, const std::string& file, std::vector<std::string>& out,
                  std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        error = file + ": field \"" + key + "\": expected a list of names, got " + ShowJson(*it);
        return false;
    }
    // Once the key is present its list replaces the default entirely, so "layers": [] yields no
    // layers rather than "Default".
    out.clear();
    for (const Json& n : *it) {
        // The is_string test has to come first: get_ref throws on a value of another type.
        if (!n.is_string() || n.get_ref<const std::string&>().empty() ||
            n.get_ref<const std::string&>().size() > 128) {
            error = file + ": field \"" + key +
                    "\": expected non-empty names of at most 128 characters, got " + ShowJson(n);
            return false;
        }
        // `out` holds just the entries before this one, so the error is raised at the second
        // occurrence of a name.
        for (const std::string& seen : out)
            if (seen == n.get_ref<const std::string&>()) {
                error = file + ": field \"" + key + "\": " + ShowJson(n) + " is listed twice";
                return false;
            }
        out.push_back(n.get<std::string>());
    }
    return true;
}

}  // namespace

// Everything is gathered in a local and moved to `out` at the very end, so a failed call leaves
// the caller's settings as they were.
bool LoadProjectSettings(const std::string& assetsDir, ProjectSettings& out, std::string& error) {
    const std::string file = assetsDir + "/scenes/index.json";
    std::string text;
    if (!ReadTextFile(file, text)) {
        error = file + ": cannot read the file";
        return false;
    }
    Json doc;
    if (!ParseJsonText(text, file, doc, error)) return false;
    if (!doc.is_object()) {
        error = file + ": expected {\"scenes\": [...], \"layers\": [...]}, got " + ShowJson(doc);
        return false;
    }
    // Refusing unknown keys turns a misspelling such as "layer" into an error instead of a silent
    // fall back to the default layers.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes" && it.key() != "layers") {
            error =
                OneLine(file + ": field \"" + it.key() + "\": unknown key (index.json has scenes, layers)");
            return false;
        }
    ProjectSettings s;
    s.layers = {"Default"};
    if (!doc.contains("scenes")) {
        error = file + ": field \"scenes\": missing";
        return false;
    }
    if (!ReadNameList(doc, "scenes", file, s.scenes, error) ||
        !ReadNameList(doc, "layers", file, s.layers, error)) {
        error = OneLine(error);
        return false;
    }
    // Scene names are held to the file name rule because they become part of a path; layer names
    // do not, so they may contain spaces.
    for (const std::string& n : s.scenes)
        if (!PlainName(n)) {
            error = OneLine(file + ": field \"scenes\": \"" + n + "\" is not a plain file name");
            return false;
        }
    if (s.layers.size() > 32) {
        error = file + ": field \"layers\": at most 32 layers, got " + std::to_string(s.layers.size());
        return false;
    }
    out = std::move(s);
    return true;
}

// The callbacks stay with the world after this call returns, so each captures its own copy of
// `assetsDir`.
void InstallAssetLoaders(World& world, const std::string& assetsDir, const ProjectSettings& settings) {
    world.SetSceneList(settings.scenes);
    world.SetLayerNames(settings.layers);
    world.SetSceneLoader([assetsDir](World& w, const std::string& name, std::string& error) {
        if (!PlainName(name)) {
            error = OneLine(assetsDir + "/scenes: \"" + name + "\" is not a plain scene name");
            return false;
        }
        return LoadSceneFile(w, assetsDir + "/scenes/" + name + ".json", error);
    });
    world.GetOrCreate<SceneAssets>().readScene = [assetsDir](const std::string& name, std::string& text,
                                                             std::string& file) {
        // The path is filled in before anything can fail, because BuildScene prints it when this
        // returns false. The && keeps a name that is not plain from reaching the disk.
        file = assetsDir + "/scenes/" + name + ".json";
        return PlainName(name) && ReadTextFile(file, text);
    };
    world.SetTemplateLoader([assetsDir](World& w, const std::string& name) -> GameObject* {
        SceneAssets& assets = w.GetOrCreate<SceneAssets>();
        std::string error;
        GameObject* root = nullptr;
        const std::string file = assetsDir + "/templates/" + name + ".json";
        std::string text;
        if (!PlainName(name)) {
            error = OneLine(assetsDir + "/templates: \"" + name + "\" is not a plain template name");
            // A bad name is recorded here and LoadTemplateText records its own failures, but a
            // missing file sets only lastTemplateMissing.
            assets.lastTemplateError = error;
        } else if (!ReadTextFile(file, text)) {
            assets.lastTemplateMissing = file;
            error = "unknown template \"" + name + "\" (no file " + file + ")";
        } else {
            root = LoadTemplateText(w, text, file, name, error);
        }
        // Inside a load the loader reports it with its own context; at run time nobody else would.
        if (!root && assets.loadDepth == 0) Log::Error(error);
        return root;
    });
}

bool LoadSceneFile(World& world, const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot read the file";
        return false;
    }
    return LoadSceneText(world, text, path, error);
}

namespace {
// "pools": [{"template": "dust", "count": 8}, {"object": "Player/FootDust", "count": 4}]: idle copies
// the template pool makes at load, so spawning them later allocates nothing.
bool ReservePools(LoadContext& cx, const Json& pools) {
    // Drops the position left over from building objects, so that a pool error does not name an
    // unrelated object.
    cx.where = {};
    cx.where.field = "pools";
    if (!pools.is_array())
        return cx.Fail("expected a list of {\"template\" or \"object\", \"count\"}, got " + ShowJson(pools));
    for (size_t i = 0; i < pools.size(); ++i) {
        const Json& entry = pools[i];
        cx.where.field = Indexed("pools", i);
        if (!entry.is_object())
            return cx.Fail("expected {\"template\" or \"object\", \"count\"}, got " + ShowJson(entry));
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "template" && it.key() != "object" && it.key() != "count") {
                cx.where.field += "." + it.key();
                return cx.Fail("unknown key (a pool has \"template\" or \"object\", and \"count\")");
            }
        const auto tpl = entry.find("template"), obj = entry.find("object"), count = entry.find("count");
        // Both sides are "is absent" flags, so they are equal when the entry has neither key or
        // has both, and either case is refused.
        if ((tpl == entry.end()) == (obj == entry.end()))
            return cx.Fail("give exactly one of \"template\" and \"object\"");
        // Kept so that each later check can name its own key from the entry's label instead of
        // appending to the previous key.
        const std::string base = cx.where.field;
        cx.where.field = base + ".count";
        if (count == entry.end()) return cx.Fail("missing");
        // 2.0 is refused because JSON stores it as a float. The range is tested at 64 bits:
        // narrowed to int first, 4294967297 would typically become 1 and pass. After this test the
        // cast to int below cannot lose anything.
        if (!count->is_number_integer() || count->get<int64_t>() < 1 || count->get<int64_t>() > 4096)
            return cx.Fail("expected a whole number of copies in 1..4096, got " + ShowJson(*count));
        const GameObject* source = nullptr;
        if (tpl != entry.end()) {
            cx.where.field = base + ".template";
            if (!tpl->is_string()) return cx.Fail("expected a template name, got " + ShowJson(*tpl));
            const Template t = cx.world.FindTemplate(tpl->get<std::string>());
            if (!t) {
                const std::string& why = cx.world.GetOrCreate<SceneAssets>().lastTemplateError;
                return cx.Fail(why.empty() ? "unknown template " + ShowJson(*tpl) : why);
            }
            source = t.prototype.Get();
        } else {
            cx.where.field = base + ".object";
            if (!obj->is_string()) return cx.Fail("expected an object path, got " + ShowJson(*obj));
            source = cx.world.Find(obj->get<std::string>());
            if (!source) return cx.Fail("no object at " + ShowJson(*obj));
        }
        cx.world.pool().Reserve(*source, static_cast<int>(count->get<int64_t>()));
    }
    return true;
}
}  // namespace

namespace {
// "scenes/capture.json" -> "capture": the name a base scene is known by.
std::string SceneNameOf(const std::string& fileName) {
    // For "scenes/capture.json" the slash is at 6, the rest is "capture.json" (12 characters), and
    // dropping the last 5 leaves "capture". A name that is just ".json" is kept whole, and a path
    // without a slash is used from its start.
    const size_t slash = fileName.find_last_of('/');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

// Names {"a", "b"} with last "a" give "a -> b -> a", the loop as the error message shows it.
std::string Joined(const std::vector<std::string>& names, const std::string& last) {
    std::string out;
    for (const std::string& n : names) out += n + " -> ";
    return out + last;
}

// Builds one scene file's objects into the open build, after those of the scene it extends. `chain`
// holds the scenes on the way here (to refuse loops); everything made goes to `made`, also on failure.
bool BuildScene(World& world, const Json& doc, const std::string& fileName, std::vector<std::string>& chain,
                std::vector<GameObject*>& made, std::string& error) {
    // Each file in the chain gets its own context, so an error in a base scene names the base file
    // and not the one extending it.
    LoadContext cx(world, fileName, /*templateFile=*/false);
    const auto failed = [&] {  // cx has recorded the error
        error = cx.error;
        return false;
    };
    const auto fail = [&](const std::string& message) {
        cx.Fail(message);
        return failed();
    };
    if (!doc.is_object()) return fail("expected {\"objects\": [...]}, got " + ShowJson(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "pools" && it.key() != "extends") {
            cx.where.field = it.key();
            return fail("unknown key (a scene file has \"objects\", \"pools\" and \"extends\")");
        }
    const auto base = doc.find("extends");
    if (base != doc.end()) {
        cx.where.field = "extends";
        if (!base->is_string() || !PlainName(base->get<std::string>()))
            return fail("expected the name of a scene, got " + ShowJson(*base));
        const std::string name = base->get<std::string>();
        // The chain starts with the name of the file being loaded, so a scene that extends itself
        // is caught at the first step.
        for (const std::string& seen : chain)
            if (seen == name) return fail("scenes extend each other in a loop: " + Joined(chain, name));
        const SceneAssets& assets = world.GetOrCreate<SceneAssets>();
        std::string text, file;
        // Calling an empty std::function throws. It is empty when a scene is loaded from text into
        // a world that never went through InstallAssetLoaders.
        if (!assets.readScene) return fail("no scene files to extend (no asset loaders installed)");
        if (!assets.readScene(name, text, file))
            return fail("no base scene \"" + name + "\" (cannot read " + file + ")");
        Json baseDoc;
        // ParseJsonText has already written `error`; going through `fail` would overwrite it.
        if (!ParseJsonText(text, file, baseDoc, error)) return false;
        // Pushed before the recursion so the base scene sees its own name in the chain. The pop is
        // skipped on failure, since that abandons the whole load and the chain with it.
        chain.push_back(name);
        if (!BuildScene(world, baseDoc, file, chain, made, error)) return false;
        chain.pop_back();
    }
    auto objects = doc.find("objects");
    // A scene that extends another may add nothing of its own.
    if (objects == doc.end() && base != doc.end()) return true;
    if (objects == doc.end() || !objects->is_array()) {
        cx.where = {};
        cx.where.field = "objects";
        return fail(objects == doc.end() ? "missing"
                                         : "expected a list of objects, got " + ShowJson(*objects));
    }
    bool ok = true;
    // Stops at the first object that fails. References are resolved only after the loop, when the
    // file's objects all exist, and pools come last because they may name one of those objects by
    // path.
    for (size_t i = 0; ok && i < objects->size(); ++i)
        ok = BuildObject(cx, (*objects)[i], nullptr, "", Indexed("objects", i)) != nullptr;
    ok = ok && ResolvePending(cx);
    if (auto pools = doc.find("pools"); ok && pools != doc.end()) ok = ReservePools(cx, *pools);
    // The base scene's recursive call has already appended its objects, so `made` lists base
    // objects before those extending them.
    made.insert(made.end(), cx.made.begin(), cx.made.end());
    return ok || failed();
}
}  // namespace

bool LoadSceneText(World& world, const std::string& text, const std::string& fileName, std::string& error) {
    Json doc;
    // Parsing comes before BeginBuild, so a syntax error returns with no build to close and
    // nothing to destroy.
    if (!ParseJsonText(text, fileName, doc, error)) return false;
    SceneAssets& assets = world.GetOrCreate<SceneAssets>();
    std::vector<std::string> chain{SceneNameOf(fileName)};
    std::vector<GameObject*> made;
    // While this is above zero the template loader does not log its failures; they come back
    // through this load's error instead.
    ++assets.loadDepth;
    world.BeginBuild();
    const bool ok = BuildScene(world, doc, fileName, chain, made, error);
    --assets.loadDepth;
    if (!ok) {
        // Nothing of the failed load stays, a base scene's objects included; no callback ever ran on it.
        for (GameObject* o : made) world.DestroyImmediate(o);
        // The build must be closed on failure too, but with an empty list: the pointers in `made`
        // now refer to destroyed objects.
        world.EndBuild({});
        return false;
    }
    world.EndBuild(made);
    return true;
}

GameObject* LoadTemplateText(World& world, const std::string& text, const std::string& fileName,
                             const std::string& name, std::string& error) {
    SceneAssets& assets = world.GetOrCreate<SceneAssets>();
    // Stores the message twice: for the direct caller, and in SceneAssets for code that only sees
    // a null template. Passing `error` itself, as the parse failure does, is a harmless
    // self-assignment.
    auto fail = [&](const std::string& e) -> GameObject* {
        error = e;
        assets.lastTemplateError = e;
        return nullptr;
    };
    Json doc;
    if (!ParseJsonText(text, fileName, doc, error)) return fail(error);
    LoadContext cx(world, fileName, /*templateFile=*/true);
    if (!doc.is_object()) {
        cx.Fail("expected {\"object\": {...}}, got " + ShowJson(doc));
        return fail(cx.error);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "object") {
            cx.where.field = it.key();
            cx.Fail("unknown key (a template file has \"object\")");
            return fail(cx.error);
        }
    auto spec = doc.find("object");
    if (spec == doc.end()) {
        cx.where.field = "object";
        cx.Fail("missing");
        return fail(cx.error);
    }
    // If A contains B and B contains A, the second request for A finds the entry pushed by the
    // first and fails here instead of recursing without end. The test must precede the push below,
    // or a template would find itself.
    if (assets.FindLoading(name)) {
        cx.Fail("template \"" + name + "\" is already being loaded (templates that contain each other)");
        return fail(cx.error);
    }
    ++assets.loadDepth;
    assets.loading.push_back({name, {}});
    world.BeginBuild();
    // The prototype sits in a holder named after the template, so a dump can name a Template by it.
    GameObject* holder = world.CreateObject(name, &world.templateStore());
    GameObject* root = BuildObject(cx, *spec, &holder->transform(), "", "object");
    bool ok = root != nullptr;
    if (ok) {
        cx.templateRoot = root;
        // Looked up again rather than kept from the push: templates loaded during BuildObject push
        // onto the same vector, which may reallocate and leave an older pointer dangling.
        assets.FindLoading(name)->root = root;
        ok = ResolvePending(cx);
    }
    // Nested loads remove their own entries before returning, so the last entry is this
    // template's, on success and failure alike.
    assets.loading.pop_back();
    --assets.loadDepth;
    if (!ok) {
        // The holder is destroyed rather than `root`, which is null when BuildObject fails.
        world.DestroyImmediate(holder);
        world.EndBuild({});
        return fail(cx.error);
    }
    // The build receives the holder, the top of the new tree, while the caller gets the prototype
    // inside it.
    world.EndBuild({holder});
    return root;
}
