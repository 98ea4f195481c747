/*
 * Builds live objects from a JSON description and afterwards binds what the description refers to.
 * BuildObject works depth first: it creates or instantiates an object, applies its pose and
 * components, then calls itself for the children. References, templates and calls wait as queues
 * in the LoadContext, and ResolvePending must run once the tree stands, because a path may name an
 * object described later. The first failure puts its message in the context and ends the work with
 * null or false; roots made so far stay listed in the context so that the load can be undone.
 */
#include "platform/serial/object_builder.h"

#include "platform/log.h"

#include "platform/serial/call.h"
#include "platform/serial/scene_assets.h"
#include "platform/serial/value_reader.h"

namespace {

constexpr int kMaxDepth = 64;     // deeper object trees are a broken file, not a school
constexpr size_t kMaxName = 256;  // names and tags; every descendant's path repeats a name
// Local position, rotation and scale components; their products stay far from float overflow.
constexpr float kMaxPose = 1e5f;
constexpr float kMaxWorld = 1e6f;  // the world position and scale an object ends up with

// Restores the reader's place when a description is done.
class PlaceScope {
public:
    // The constructor counts a level and the destructor takes it back, so depth, place and "#self"
    // are right again on early error returns too.
    explicit PlaceScope(LoadContext& cx) : cx_(cx), where_(cx.where), self_(cx.self) { ++cx.depth; }
    ~PlaceScope() {
        cx_.where = std::move(where_);
        cx_.self = self_;
        --cx_.depth;
    }
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;

private:
    LoadContext& cx_;
    Where where_;
    GameObject* self_;
};

bool CheckKeys(LoadContext& cx, const Json& spec, bool instance) {
    static const char* const kKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                        "rotation", "scale", "components", "children"};
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        // Refusing unknown keys makes a misspelt one, such as "postion", fail the load with that
        // key named in the message instead of being ignored.
        bool known = instance && it.key() == "template";
        for (const char* k : kKeys) known = known || it.key() == k;
        if (known) continue;
        cx.where.field = it.key();
        return cx.Fail(
            "unknown key (an object has name, tag, layer, active, position, rotation, scale, "
            "components, children" +
            std::string(instance ? ", template" : "") + ")");
    }
    return true;
}

// Both ends are accepted, while infinity and NaN fail the comparisons.
bool InPose(float x) { return x >= -kMaxPose && x <= kMaxPose; }
bool InWorld(float x) { return x >= -kMaxWorld && x <= kMaxWorld; }  // false for NaN too

// Looks among the parent's children, or among the world's roots when there is no parent. Objects
// that are no longer alive do not block a name, and `except` keeps an object already in the tree
// from clashing with itself.
bool NameTaken(World& world, Transform* parent, const std::string& name, const GameObject* except) {
    if (parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            const GameObject& o = parent->GetChild(i)->gameObject();
            if (&o != except && o.alive() && o.name == name) return true;
        }
        return false;
    }
    for (const GameObject* o : world.roots())
        if (o != except && o->alive() && o->name == name) return true;
    return false;
}

bool ReadName(LoadContext& cx, const Json& v, std::string& out) {
    cx.where.field = "name";
    if (!v.is_string()) return cx.Fail("expected a string, got " + ShowJson(v));
    // The length is checked before the name is copied, and the message gives only the size, not
    // the overlong text.
    if (v.get_ref<const std::string&>().size() > kMaxName)
        return cx.Fail("an object name has at most " + std::to_string(kMaxName) + " characters, got " +
                       std::to_string(v.get_ref<const std::string&>().size()));
    out = v.get<std::string>();
    if (out.empty()) return cx.Fail("an object name cannot be empty");
    // Paths split at '/' and a leading '#' marks "#self" and "#root", so names with either could
    // not be referred to unambiguously.
    if (out.find('/') != std::string::npos)
        return cx.Fail("an object name cannot contain '/': " + ShowJson(v));
    if (out[0] == '#') return cx.Fail("an object name cannot start with '#': " + ShowJson(v));
    cx.where.field.clear();
    return true;
}

bool CheckName(LoadContext& cx, Transform* parent, const std::string& name, const GameObject* except) {
    if (!NameTaken(cx.world, parent, name, except)) return true;
    cx.where.field = "name";
    return cx.Fail("duplicate name: a sibling is already called \"" + name + "\" (paths must be unique)");
}

// The parent must have its final pose already, since the bounds check at the end reads world
// values. BuildObject keeps this order by posing an object before it builds the children.
bool ApplyPose(LoadContext& cx, GameObject& o, const Json& spec) {
    if (auto it = spec.find("tag"); it != spec.end()) {
        cx.where.field = "tag";
        if (!it->is_string()) return cx.Fail("expected a string, got " + ShowJson(*it));
        if (it->get_ref<const std::string&>().size() > kMaxName)
            return cx.Fail("a tag has at most " + std::to_string(kMaxName) + " characters, got " +
                           std::to_string(it->get_ref<const std::string&>().size()));
        o.tag = it->get<std::string>();
    }
    if (auto it = spec.find("layer"); it != spec.end()) {
        cx.where.field = "layer";
        int layer = -1;
        if (it->is_string()) {
            layer = cx.world.LayerOf(it->get_ref<const std::string&>());
            // A layer has to fit one of the 32 bits of a LayerMask, so any result outside 0..31 is
            // treated as unknown, whichever way the layer was given.
            if (layer < 0 || layer > 31) return cx.Fail("unknown layer " + ShowJson(*it));
        } else if (!ReadInt(*it, layer) || layer < 0 || layer > 31) {
            return cx.Fail("expected a layer name or a number 0..31, got " + ShowJson(*it));
        }
        o.layer = layer;
    }
    if (auto it = spec.find("active"); it != spec.end()) {
        cx.where.field = "active";
        if (!it->is_boolean()) return cx.Fail("expected true or false, got " + ShowJson(*it));
        o.SetActive(it->get<bool>());
    }
    Transform& t = o.transform();
    for (const char* key : {"position", "rotation", "scale"}) {
        auto it = spec.find(key);
        if (it == spec.end()) continue;
        cx.where.field = key;
        float v[3];
        if (!ReadVec(*it, v, 3)) return cx.Fail("expected [x, y, z], got " + ShowJson(*it));
        if (!InPose(v[0]) || !InPose(v[1]) || !InPose(v[2]))
            return cx.Fail("expected [x, y, z] with each in " +
                           Format("%g..%g", -double{kMaxPose}, double{kMaxPose}) + ", got " + ShowJson(*it));
        const Vec3 value(v[0], v[1], v[2]);
        // The first letter is enough to tell the three keys apart.
        if (key[0] == 'p')
            t.SetLocalPosition(value);
        else if (key[0] == 'r')
            t.SetLocalEulerAngles(value);
        else
            t.SetLocalScale(value);
    }
    // Within bounds one by one, a deep tree of large offsets and scales can still multiply out of range.
    for (const char* key : {"position", "scale"}) {
        if (!spec.contains(key)) continue;
        // Takes the result after all ancestors are applied: a scale of 1000 under a parent of
        // scale 10000 gives 1e7, above the limit of 1e6, though each number alone is within 1e5.
        const Vec3 world = key[0] == 'p' ? t.position() : t.lossyScale();
        if (InWorld(world.x) && InWorld(world.y) && InWorld(world.z)) continue;
        cx.where.field = key;
        return cx.Fail(Format("the world %s it gives, [%g, %g, %g], is outside %g..%g", key,
                              static_cast<double>(world.x), static_cast<double>(world.y),
                              static_cast<double>(world.z), -double{kMaxWorld}, double{kMaxWorld}));
    }
    cx.where.field.clear();
    return true;
}

// On an instance, the n-th entry of a type overrides the n-th component of that type the template has;
// any further entry adds a component.
Component* Unmatched(GameObject& o, const TypeDesc& t, const std::vector<Component*>& matched) {
    // With two components of a type in the template and three entries of that type, the first two
    // entries get those components in order and the third gets null, which makes the caller add
    // one. Types are compared by descriptor address.
    for (auto& c : o.components()) {
        if (!c->alive() || Registry::Get().TypeOf(*c) != &t) continue;
        bool used = false;
        for (Component* m : matched) used = used || m == c.get();
        if (!used) return c.get();
    }
    return nullptr;
}

bool ApplyComponents(LoadContext& cx, GameObject& o, const Json& list, bool instance) {
    cx.where.field = "components";
    if (!list.is_array())
        return cx.Fail("expected a list of {\"type\": name, fields...}, got " + ShowJson(list));
    std::vector<Component*> matched;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Until the type is known, messages name the entry by position, such as
        // "components[2].type"; after that the component's type name takes over and the field
        // starts empty.
        const std::string at = Indexed("components", i);
        cx.where.component.clear();
        cx.where.field = at;
        if (!entry.is_object())
            return cx.Fail("expected {\"type\": name, fields...}, got " + ShowJson(entry));
        auto type = entry.find("type");
        cx.where.field = at + ".type";
        if (type == entry.end()) return cx.Fail("missing");
        if (!type->is_string()) return cx.Fail("expected a component type name, got " + ShowJson(*type));
        const TypeDesc* t = Registry::Get().Find(type->get_ref<const std::string&>());
        if (!t) return cx.Fail("unknown component type " + ShowJson(*type));
        if (!t->isComponent) return cx.Fail(t->name + " is not a component type");
        // Instantiate copies prototypes; it would silently leave out a component it cannot copy.
        if (cx.inTemplate && !t->clone)
            return cx.Fail(t->name +
                           " cannot be copied (no copy constructor), so it cannot be in a template");
        // Outside an instance each entry adds a component, even when its type occurred before.
        Component* c = instance ? Unmatched(o, *t, matched) : nullptr;
        if (!c) {
            if (!t->create)
                return cx.Fail(t->name + " cannot be created (abstract or no default constructor)");
            c = o.AddComponent(t->create());
        }
        // Added components are recorded as well as reused ones. Otherwise a later entry of the
        // same type on an instance would find the one just added and overwrite it instead of
        // adding another.
        matched.push_back(c);
        cx.where.component = t->name;
        cx.where.field.clear();
        if (auto en = entry.find("enabled"); en != entry.end()) {
            cx.where.field = "enabled";
            if (!en->is_boolean()) return cx.Fail("expected true or false, got " + ShowJson(*en));
            c->SetEnabled(en->get<bool>());
            cx.where.field.clear();
        }
        // Fields are read straight into the component's own storage, which must stay in place
        // afterwards, because ResolvePending writes references through stored pointers. "type" and
        // "enabled" are handled here, so the reader is told to let them pass.
        if (!ReadFields(cx, *t, t->storage(c), entry, {"type", "enabled"})) return false;
        // A rule can compare one field with another, such as "> nearClip", so it is checked only
        // when the whole entry has been read.
        if (!CheckRules(cx, *t, t->storage(c))) return false;
    }
    cx.where.component.clear();
    cx.where.field.clear();
    return true;
}

// Returns null with the error already recorded in the context, so the caller only has to stop.
GameObject* Instance(LoadContext& cx, const Json& name, Transform* parent) {
    cx.where.field = "template";
    if (!name.is_string()) {
        cx.Fail("expected a template name, got " + ShowJson(name));
        return nullptr;
    }
    const std::string& n = name.get_ref<const std::string&>();
    SceneAssets& assets = cx.world.GetOrCreate<SceneAssets>();
    // A template still loading has an unfinished tree that cannot be copied. Without this test, A
    // containing B containing A would load without end. BindTemplate is more lenient, because a
    // mere reference needs only the root.
    if (assets.FindLoading(n)) {
        cx.Fail("template \"" + n + "\" is still being loaded (templates that contain each other)");
        return nullptr;
    }
    // Both texts are cleared first, so whatever they hold after FindTemplate stems from this
    // lookup and not from an earlier one.
    assets.lastTemplateError.clear();
    assets.lastTemplateMissing.clear();
    const Template t = cx.world.FindTemplate(n);
    if (!t) {
        // An error left by the lookup explains more than "unknown template", so it is kept and the
        // object that uses the template is added at its end.
        if (!assets.lastTemplateError.empty())
            cx.error = OneLine(assets.lastTemplateError + " (used by " + cx.file + " object \"" +
                               cx.where.object + "\")");
        else
            cx.Fail(
                "unknown template \"" + n + "\"" +
                (assets.lastTemplateMissing.empty() ? "" : " (no file " + assets.lastTemplateMissing + ")"));
        return nullptr;
    }
    cx.where.field.clear();
    return cx.world.Instantiate(t, parent);
}

}  // namespace

GameObject* BuildObject(LoadContext& cx, const Json& spec, Transform* parent, const std::string& parentPath,
                        const std::string& unnamed) {
    PlaceScope place(cx);
    // Until a name is read, the object is labelled by its position: the third child of "Yard" is
    // reported as "Yard/children[2]".
    cx.where = Where{parentPath.empty() ? unnamed : parentPath + "/" + unnamed, "", ""};
    // The top object is at depth 1 when the context starts at 0, so 64 levels pass and the 65th is
    // refused before anything is made for it.
    if (cx.depth > kMaxDepth) {
        cx.Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    if (!spec.is_object()) {
        cx.Fail("expected an object description, got " + ShowJson(spec));
        return nullptr;
    }
    auto templateKey = spec.find("template");
    const bool instance = templateKey != spec.end();
    std::string name;
    auto nameKey = spec.find("name");
    // The name is read before the keys are checked, so that an unknown key is reported under the
    // object's real path.
    if (nameKey != spec.end() && !ReadName(cx, *nameKey, name)) return nullptr;
    if (!name.empty()) cx.where.object = parentPath.empty() ? name : parentPath + "/" + name;
    if (!CheckKeys(cx, spec, instance)) return nullptr;
    GameObject* o = nullptr;
    if (instance) {
        o = Instance(cx, *templateKey, parent);
        if (!o) return nullptr;
        // Recorded before the checks below, any of which can still fail; a root missing from this
        // list would be left behind by a failed load. Children are not listed, as they hang under
        // a recorded root or a template's holder.
        if (!parent) cx.made.push_back(o);
        if (!name.empty()) o->name = name;
        // An instance may omit "name" and keep the one it came with, which is known only now. It
        // is already among its siblings, so it is passed as the exception.
        if (!CheckName(cx, parent, o->name, o)) return nullptr;
    } else {
        if (nameKey == spec.end()) {
            cx.where.field = "name";
            cx.Fail("missing (every object needs a name)");
            return nullptr;
        }
        // Here the name is known beforehand, so a duplicate is refused before an object is
        // created.
        if (!CheckName(cx, parent, name, nullptr)) return nullptr;
        o = cx.world.CreateObject(name, parent);
        if (!parent) cx.made.push_back(o);
    }
    // Built from the object's actual name, since an unnamed instance has left `name` empty.
    const std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
    cx.where = Where{path, "", ""};
    // "#self" in this object's fields means this object. Each child sets its own, and PlaceScope
    // brings this one back when the child is done.
    cx.self = o;
    if (!ApplyPose(cx, *o, spec)) return nullptr;
    if (auto it = spec.find("components"); it != spec.end() && !ApplyComponents(cx, *o, *it, instance))
        return nullptr;
    // On an instance these objects are added to the children the template brought; an entry with
    // the same name as one of those fails as a duplicate and does not override it.
    if (auto it = spec.find("children"); it != spec.end()) {
        cx.where.field = "children";
        if (!it->is_array()) {
            cx.Fail("expected a list of objects, got " + ShowJson(*it));
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i)
            if (!BuildObject(cx, (*it)[i], &o->transform(), path, Indexed("children", i))) return nullptr;
    }
    return o;
}

// --- binding ---------------------------------------------------------------------------------------

namespace {

// A string shorter than the prefix compares unequal, and `rest` is written only on a match:
// "#self/Door" with "#self" leaves "/Door".
bool StartsWith(const std::string& s, const char* prefix, std::string& rest) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    rest = s.substr(n);
    return true;
}

// An object by reference path; false with the reason.
bool ResolvePath(LoadContext& cx, const std::string& path, GameObject* self, GameObject*& out,
                 std::string& why) {
    // A path beginning with "#self" or "#root" is looked up below that object, any other from the
    // scene root. Inside a template only the first two forms are allowed, and outside one "#root"
    // is refused.
    out = nullptr;
    std::string rest;
    GameObject* base = nullptr;
    if (path.empty()) {
        why = "empty path (use null for no reference)";
        return false;
    }
    if (StartsWith(path, "#self", rest)) {
        base = self;
    } else if (StartsWith(path, "#root", rest)) {
        if (!cx.inTemplate) {
            why = "\"#root\" paths belong in template files; a scene refers by path from the scene root";
            return false;
        }
        base = cx.templateRoot;
    } else if (path[0] == '#') {
        why = "unknown reference \"" + path + "\" (use a path, \"#self\" or, in templates, \"#root/...\")";
        return false;
    } else if (cx.inTemplate) {
        why = "a template refers only to its own objects: \"#root/" + path + "\" or \"#self\", got \"" +
              path + "\"";
        return false;
    } else {
        out = cx.world.Find(path);
        if (!out) why = "no object at \"" + path + "\"";
        return out != nullptr;
    }
    // The prefix test alone would let "#selfish" through as "#self" with "ish" left over, so what
    // remains must be empty or begin with '/'.
    if (!base || (!rest.empty() && rest[0] != '/')) {
        why = "unknown reference \"" + path + "\"";
        return false;
    }
    // "#self" and "#self/" both mean the base object itself. For "#self/Door/Knob" the slash is
    // dropped and "Door/Knob" is searched below the base.
    if (rest.size() > 1) {
        Transform* t = base->transform().Find(std::string_view(rest).substr(1));
        base = t ? &t->gameObject() : nullptr;
    }
    if (!base) why = "no object at \"" + path + "\"";
    out = base;
    return out != nullptr;
}

bool BindRef(LoadContext& cx, const LoadContext::PendingRef& r) {
    GameObject* target = nullptr;
    std::string why;
    // The place saved with the reference is reported, because the context's current place no
    // longer belongs to the field by the time binding runs.
    if (!ResolvePath(cx, r.path, r.self, target, why)) return cx.FailAt(r.where, why);
    switch (r.field->kind) {
        case FieldKind::ObjectRef:
            *static_cast<Ref<GameObject>*>(r.storage) = target;
            break;
        case FieldKind::TransformRef:
            *static_cast<Ref<Transform>*>(r.storage) = &target->transform();
            break;
        // A component field needs the component, not the object at the path. refFromObject finds
        // it there, and an object without one is an error, so the field is not left silently
        // empty.
        default: {
            Object* c = r.field->refFromObject ? r.field->refFromObject(*target) : nullptr;
            if (!c)
                return cx.FailAt(r.where, "\"" + r.path + "\" has no " + r.field->refTypeName + " component");
            *static_cast<Ref<Object>*>(r.storage) = Ref<Object>(c);
            break;
        }
    }
    return true;
}

bool BindTemplate(LoadContext& cx, const LoadContext::PendingTemplate& p) {
    SceneAssets& assets = cx.world.GetOrCreate<SceneAssets>();
    // A template being loaded (one that refers to another that refers back) is already built.
    if (SceneAssets::Loading* l = assets.FindLoading(p.name); l && l->root) {
        *p.storage = Template{l->root};
        return true;
    }
    assets.lastTemplateError.clear();
    assets.lastTemplateMissing.clear();
    *p.storage = cx.world.FindTemplate(p.name);
    if (*p.storage) return true;
    // As in Instance, an error from the lookup is passed on, here with the object and field saved
    // when the reference was queued.
    if (!assets.lastTemplateError.empty()) {
        cx.error = OneLine(assets.lastTemplateError + " (used by " + cx.file + " object \"" + p.where.object +
                           "\" field \"" + p.where.field + "\")");
        return false;
    }
    return cx.FailAt(
        p.where,
        "unknown template \"" + p.name + "\"" +
            (assets.lastTemplateMissing.empty() ? "" : " (no file " + assets.lastTemplateMissing + ")"));
}

// `call.method` must be bound already, since its parameter kind decides how the JSON value is
// read. `at` is the caller's copy of the place and is moved on to the argument.
bool BindArg(LoadContext& cx, const LoadContext::PendingCall& p, Where& at) {
    BoundCall& call = *p.call;
    const MethodDesc& m = *call.method;
    const std::string method = p.spec->at("method").get<std::string>();
    auto it = p.spec->find("arg");
    at.field = p.where.field + ".arg";
    // For a method without a parameter, null counts as no argument.
    const bool given = it != p.spec->end() && !it->is_null();
    if (m.arg == MethodDesc::Arg::None) {
        if (given) return cx.FailAt(at, "method \"" + method + "\" takes no argument");
        return true;
    }
    // Only an absent key is "missing". An explicit null goes on to the switch, where an object
    // parameter takes it as an empty reference and the other kinds report a mismatch.
    if (it == p.spec->end())
        return cx.FailAt(at,
                         "missing: method \"" + method + "\" takes " + MethodArgName(m.arg) + " argument");
    const Json& v = *it;
    auto mismatch = [&] {
        return cx.FailAt(
            at, "method \"" + method + "\" takes " + MethodArgName(m.arg) + " argument, got " + ShowJson(v));
    };
    switch (m.arg) {
        case MethodDesc::Arg::Int: {
            int x;
            if (!ReadInt(v, x)) return mismatch();
            call.arg = x;
            return true;
        }
        case MethodDesc::Arg::Float: {
            float x;
            if (!ReadFloat(v, x)) return mismatch();
            call.arg = x;
            return true;
        }
        case MethodDesc::Arg::Bool:
            if (!v.is_boolean()) return mismatch();
            call.arg = v.get<bool>();
            return true;
        case MethodDesc::Arg::Text:
            if (!v.is_string()) return mismatch();
            call.arg = v.get<std::string>();
            return true;
        case MethodDesc::Arg::Object: {
            if (v.is_null()) {
                call.arg = Ref<Object>();
                return true;
            }
            if (!v.is_string()) return mismatch();
            GameObject* target = nullptr;
            std::string why;
            if (!ResolvePath(cx, v.get<std::string>(), p.self, target, why)) return cx.FailAt(at, why);
            // argFromObject serves only as a test that the object has the needed component; the
            // argument stored is the object itself.
            if (m.argFromObject && !m.argFromObject(*target))
                return cx.FailAt(at, ShowJson(v) + " has no " + m.argTypeName + " component");
            call.arg = Ref<Object>(target);
            return true;
        }
        case MethodDesc::Arg::None:
            break;
    }
    return true;
}

bool BindCall(LoadContext& cx, const LoadContext::PendingCall& p) {
    // `p.spec` points into the parsed document and `p.call` to the call to be filled, so the
    // document must outlive this step and the list holding the call must not be resized before it.
    // "target" and "method" must have been checked as strings earlier, because at and get throw
    // otherwise.
    const Json& spec = *p.spec;
    Where at = p.where;
    at.field = p.where.field + ".target";
    GameObject* target = nullptr;
    std::string why;
    if (!ResolvePath(cx, spec.at("target").get<std::string>(), p.self, target, why))
        return cx.FailAt(at, why);
    // Left empty when the file names no component, which lets BindMethod take the first component
    // that has the method.
    std::string component;
    if (auto it = spec.find("component"); it != spec.end()) component = it->get<std::string>();
    at.field = p.where.field + ".method";
    if (!BindMethod(*target, component, spec.at("method").get<std::string>(), *p.call, why))
        return cx.FailAt(at, "\"" + spec.at("target").get<std::string>() + "\": " + why);
    return BindArg(cx, p, at);
}

}  // namespace

bool ResolvePending(LoadContext& cx) {
    for (const auto& r : cx.refs)
        if (!BindRef(cx, r)) return false;
    // Binding a template may load its file, which queues nothing here (it has a context of its own).
    for (const auto& t : cx.templates)
        if (!BindTemplate(cx, t)) return false;
    for (const auto& c : cx.calls)
        if (!BindCall(cx, c)) return false;
    // The queues are emptied only after everything was bound. After a failure they still hold
    // pointers into the objects of the failed load, so they must not be used once those are
    // destroyed.
    cx.refs.clear();
    cx.templates.clear();
    cx.calls.clear();
    return true;
}
