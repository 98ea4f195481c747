#include "platform/serial/scene_loader.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/serial/load_context.h"
#include "platform/serial/object_builder.h"
#include "platform/serial/scene_assets.h"

namespace {

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

// Collects the parse error of a text the DOM parser refused (only run on that path).
struct ParseErrorSax : nlohmann::json_sax<Json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        message = e.what();
        // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." without the tag.
        if (size_t close = message.find("] "); message.rfind("[json.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        return false;
    }
};

bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
    out = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!out.is_discarded()) return true;
    ParseErrorSax sax;
    Json::sax_parse(text, &sax);
    error = OneLine(file + ": invalid JSON: " + (sax.message.empty() ? "parse error" : sax.message));
    return false;
}

// Scene and template names become file names: keep them plain.
bool PlainName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n[0] == '.') return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

bool ReadNameList(const Json& doc, const char* key, const std::string& file, std::vector<std::string>& out,
                  std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        error = file + ": field \"" + key + "\": expected a list of names, got " + ShowJson(*it);
        return false;
    }
    out.clear();
    for (const Json& n : *it) {
        if (!n.is_string() || n.get_ref<const std::string&>().empty() ||
            n.get_ref<const std::string&>().size() > 128) {
            error = file + ": field \"" + key +
                    "\": expected non-empty names of at most 128 characters, got " + ShowJson(n);
            return false;
        }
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

bool LoadProjectSettings(const std::string& assetsDir, ProjectSettings& out, std::string& error) {
    const std::string file = assetsDir + "/scenes/index.json";
    std::string text;
    if (!ReadTextFile(file, text)) {
        error = file + ": cannot read the file";
        return false;
    }
    Json doc;
    if (!ParseJson(text, file, doc, error)) return false;
    if (!doc.is_object()) {
        error = file + ": expected {\"scenes\": [...], \"layers\": [...]}, got " + ShowJson(doc);
        return false;
    }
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
    world.SetTemplateLoader([assetsDir](World& w, const std::string& name) -> GameObject* {
        SceneAssets& assets = w.GetOrCreate<SceneAssets>();
        std::string error;
        GameObject* root = nullptr;
        const std::string file = assetsDir + "/templates/" + name + ".json";
        std::string text;
        if (!PlainName(name)) {
            error = OneLine(assetsDir + "/templates: \"" + name + "\" is not a plain template name");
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
        if ((tpl == entry.end()) == (obj == entry.end()))
            return cx.Fail("give exactly one of \"template\" and \"object\"");
        const std::string base = cx.where.field;
        cx.where.field = base + ".count";
        if (count == entry.end()) return cx.Fail("missing");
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

bool LoadSceneText(World& world, const std::string& text, const std::string& fileName, std::string& error) {
    Json doc;
    if (!ParseJson(text, fileName, doc, error)) return false;
    LoadContext cx(world, fileName, /*templateFile=*/false);
    if (!doc.is_object()) {
        cx.Fail("expected {\"objects\": [...]}, got " + ShowJson(doc));
        error = cx.error;
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "pools") {
            cx.where.field = it.key();
            cx.Fail("unknown key (a scene file has \"objects\" and \"pools\")");
            error = cx.error;
            return false;
        }
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        cx.where.field = "objects";
        cx.Fail(objects == doc.end() ? "missing" : "expected a list of objects, got " + ShowJson(*objects));
        error = cx.error;
        return false;
    }
    SceneAssets& assets = world.GetOrCreate<SceneAssets>();
    ++assets.loadDepth;
    world.BeginBuild();
    bool ok = true;
    for (size_t i = 0; ok && i < objects->size(); ++i)
        ok = BuildObject(cx, (*objects)[i], nullptr, "", Indexed("objects", i)) != nullptr;
    ok = ok && ResolvePending(cx);
    if (auto pools = doc.find("pools"); ok && pools != doc.end()) ok = ReservePools(cx, *pools);
    --assets.loadDepth;
    if (!ok) {
        // Nothing of the failed load stays; no callback ever ran on it.
        for (GameObject* o : cx.made) world.DestroyImmediate(o);
        world.EndBuild({});
        error = cx.error;
        return false;
    }
    world.EndBuild(cx.made);
    return true;
}

GameObject* LoadTemplateText(World& world, const std::string& text, const std::string& fileName,
                             const std::string& name, std::string& error) {
    SceneAssets& assets = world.GetOrCreate<SceneAssets>();
    auto fail = [&](const std::string& e) -> GameObject* {
        error = e;
        assets.lastTemplateError = e;
        return nullptr;
    };
    Json doc;
    if (!ParseJson(text, fileName, doc, error)) return fail(error);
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
        assets.FindLoading(name)->root = root;
        ok = ResolvePending(cx);
    }
    assets.loading.pop_back();
    --assets.loadDepth;
    if (!ok) {
        world.DestroyImmediate(holder);
        world.EndBuild({});
        return fail(cx.error);
    }
    world.EndBuild({holder});
    return root;
}
