/*
 * Turns a live world into JSON for people and tools to read. Objects form one flat list, parents
 * before children, each with its path, world pose, layer and components. Value switches on a
 * field's kind, calling itself for list elements and Fields for records, so nested data follows
 * the registration. DumpWorld then goes over the finished list and adds the accepted ranges of the
 * component types found in it.
 */
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"

using Json = nlohmann::json;

namespace {

// Floats as the shortest decimal that reads back as the same float, not as a 17-digit double.
Json Num(float f) {
    // Seven digits are tried first, nine are the fallback that restores any finite float. 0.1f
    // prints as 0.1, reads back equal and is kept so; 16777215 becomes 1.677722e+07 with seven
    // digits, which is another float, so the nine-digit value is used.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    const double d = std::strtod(buf, nullptr);
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
    const double shorter = std::strtod(buf, nullptr);
    return static_cast<float>(shorter) == f ? shorter : d;
}

Json Vec(Vec3 v) { return Json::array({Num(v.x), Num(v.y), Num(v.z)}); }

std::string Hex(Rgba32 c) {
    // Ten characters are exactly '#', eight hex digits and the terminator, which holds as long as
    // each channel is within 0..255.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

std::string Demangle(const char* name) {
    int status = 0;
    // The returned buffer comes from malloc, so it is copied and then freed by hand; freeing null
    // after a failure is harmless. A name that cannot be demangled is shown raw.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

const GameObject* OwnerOf(const Object* o) {
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g;
    if (auto* t = dynamic_cast<const Transform*>(o)) return &t->gameObject();
    if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
    return nullptr;
}

// An empty reference and an object that belongs to no GameObject both come out as null.
Json PathOf(const Object* o) {
    const GameObject* g = o ? OwnerOf(o) : nullptr;
    return g ? Json(g->transform().Path()) : Json(nullptr);
}

// Loaded prototypes sit in a holder named after their template, directly under the template store.
Json TemplateName(const Template& t) {
    const GameObject* proto = t.prototype.Get();
    if (!proto) return nullptr;
    const Transform* holder = proto->transform().parent();
    // The holder's parent must itself be a root for the holder's name to count. A prototype placed
    // at any other depth is shown under its own name.
    if (holder && holder->parent() && !holder->parent()->parent()) return holder->gameObject().name;
    return proto->name;
}

// Declared ahead because Value and Fields call each other for nested records.
Json Fields(const World& w, const TypeDesc& t, const void* storage);

Json CallJson(const BoundCall& c) {
    Json j = Json::object();
    const Object* target = c.target.Get();
    j["target"] = PathOf(target);
    if (auto* comp = dynamic_cast<const Component*>(target))
        if (const TypeDesc* t = Registry::Get().TypeOf(*comp)) j["component"] = t->name;
    // Joins the path in the form BindMethod accepts: fields a and b with method Run give
    // "a.b.Run". A call without a bound method ends in "?".
    std::string method;
    for (const FieldDesc* f : c.recordPath) method += f->name + ".";
    method += c.method ? c.method->name : "?";
    j["method"] = method;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            // A call without an argument gets no "arg" key at all, whereas an empty object
            // reference is written as null, so the two can be told apart.
            if constexpr (std::is_same_v<A, Ref<Object>>)
                j["arg"] = PathOf(a.Get());
            else if constexpr (std::is_same_v<A, float>)
                j["arg"] = Num(a);
            else if constexpr (!std::is_same_v<A, std::monostate>)
                j["arg"] = a;
        },
        c.arg);
    return j;
}

Json Value(const World& w, const FieldDesc& f, const void* p) {
    switch (f.kind) {
        case FieldKind::Int:
            return *static_cast<const int*>(p);
        case FieldKind::Float:
            return Num(*static_cast<const float*>(p));
        case FieldKind::Bool:
            return *static_cast<const bool*>(p);
        case FieldKind::Text:
            return *static_cast<const std::string*>(p);
        case FieldKind::Vector2: {
            const Vec2 v = *static_cast<const Vec2*>(p);
            return Json::array({Num(v.x), Num(v.y)});
        }
        case FieldKind::Vector3:
            return Vec(*static_cast<const Vec3*>(p));
        case FieldKind::Color: {
            const RgbaF c = *static_cast<const RgbaF*>(p);
            return Json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
        }
        case FieldKind::Color32:
            return Hex(*static_cast<const Rgba32*>(p));
        case FieldKind::Enum: {
            // The enum is read through an int, so registered enum fields must be stored as one. A
            // value that has no registered name is shown as its number.
            const int v = *static_cast<const int*>(p);
            const std::string* n = f.enumDesc ? f.enumDesc->NameOf(v) : nullptr;
            return n ? Json(*n) : Json(v);
        }
        case FieldKind::LayerMask: {
            const LayerMask m = *static_cast<const LayerMask*>(p);
            Json list = Json::array();
            // Goes through the 32 layer bits; a set bit beyond the named layers appears as its
            // index, so the list can mix names and numbers.
            for (int i = 0; i < 32; ++i) {
                if (!m.Contains(i)) continue;
                const auto& names = w.layerNames();
                if (i < static_cast<int>(names.size()))
                    list.push_back(names[static_cast<size_t>(i)]);
                else
                    list.push_back(i);
            }
            return list;
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // The three kinds are all read through Ref<Object>, which relies on Ref having the
            // same layout whatever its type parameter.
            return PathOf(static_cast<const Ref<Object>*>(p)->Get());
        case FieldKind::Template:
            return TemplateName(*static_cast<const Template*>(p));
        case FieldKind::Record:
            return f.record ? Fields(w, *f.record, p) : Json(nullptr);
        case FieldKind::List: {
            Json list = Json::array();
            // The list accessors take a mutable pointer, hence the cast; the elements are only
            // read here.
            void* l = const_cast<void*>(p);
            const size_t n = f.list->Size(l);
            for (size_t i = 0; i < n; ++i) list.push_back(Value(w, *f.element, f.list->At(l, i)));
            return list;
        }
        case FieldKind::Actions: {
            Json list = Json::array();
            for (const BoundCall& c : static_cast<const ActionList*>(p)->calls) list.push_back(CallJson(c));
            return list;
        }
    }
    return nullptr;
}

Json Fields(const World& w, const TypeDesc& t, const void* storage) {
    Json j = Json::object();
    t.ForEachField(
        [&](const FieldDesc& f) { j[f.name] = Value(w, f, f.Storage(const_cast<void*>(storage))); });
    return j;
}

// "> 0", "0..89 each" for a vector, "> nearClip" for a rule; empty when the field takes any value.
std::string LimitText(const TypeDesc& t, const FieldDesc& f) {
    // Limits belong to the innermost element, so lists of lists are unwrapped first. A list of
    // floats limited to 0..89 gives "0..89 each".
    const FieldDesc* value = &f;
    while (value->kind == FieldKind::List && value->element) value = value->element.get();
    std::string text;
    if (value->limit.bounded()) {
        text = value->limit.Text();
        if (value->kind == FieldKind::Vector2 || value->kind == FieldKind::Vector3 || value != &f)
            text += " each";
    }
    // Rules that name this field follow its range after a semicolon, as in "> 0; > nearClip".
    t.ForEachCheck([&](const TypeDesc::Check& c) {
        if (c.field == f.name) text += (text.empty() ? "" : "; ") + c.rule;
    });
    return text;
}

// The limits of a type and of the records its fields hold, by type name.
void AddLimits(const TypeDesc& t, Json& out) {
    // A type already entered is not visited again, which also ends the recursion when a record
    // holds a list of its own type.
    if (out.contains(t.name)) return;
    // The entry is made before going into nested records. JSON objects are kept in a std::map by
    // default, so this reference stays valid while the recursion adds more types to out.
    Json& fields = out[t.name] = Json::object();
    t.ForEachField([&](const FieldDesc& f) {
        const std::string text = LimitText(t, f);
        if (!text.empty()) fields[f.name] = text;
        const FieldDesc* value = &f;
        while (value->kind == FieldKind::List && value->element) value = value->element.get();
        if (value->kind == FieldKind::Record && value->record) AddLimits(*value->record, out);
    });
}

void DumpTree(const GameObject& o, Json& out) {
    out.push_back(DumpObject(o));
    const Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i)->gameObject();
        // A child that is no longer alive is left out together with everything below it.
        if (child.alive()) DumpTree(child, out);
    }
}

}  // namespace

Json DumpObject(const GameObject& o) {
    const World& w = o.world();
    const Transform& t = o.transform();
    Json j = Json::object();
    j["path"] = t.Path();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    // These are world values, while a scene file gives local ones: a child at local x 1 under an
    // unrotated, unscaled parent at x 10 shows 11.
    j["position"] = Vec(t.position());
    j["rotation"] = Vec(t.eulerAngles());
    j["scale"] = Vec(t.lossyScale());
    j["tag"] = o.tag;
    const auto& layers = w.layerNames();
    if (o.layer >= 0 && o.layer < static_cast<int>(layers.size()))
        j["layer"] = layers[static_cast<size_t>(o.layer)];
    else
        j["layer"] = o.layer;
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        if (!c->alive()) continue;
        Json cj = Json::object();
        const Component& comp = *c;
        const TypeDesc* type = Registry::Get().TypeOf(comp);
        // An unregistered component can only be named, so it has neither "enabled" nor "fields",
        // and DumpWorld passes over it when collecting limits.
        if (!type) {
            cj["type"] = Demangle(typeid(comp).name());
        } else {
            cj["type"] = type->name;
            cj["enabled"] = c->enabled();
            cj["fields"] = Fields(w, *type, type->storage(c.get()));
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

Json DumpWorld(const World& world) {
    Json objects = Json::array();
    for (const GameObject* r : world.roots())
        if (r->alive()) DumpTree(*r, objects);
    // What the loader accepts for each field shown, so a reader of the dump can tell a value's range.
    Json limits = Json::object();
    for (const Json& o : objects)
        for (const Json& c : o["components"])
            if (c.contains("fields"))
                if (const TypeDesc* t = Registry::Get().Find(c["type"].get<std::string>()))
                    AddLimits(*t, limits);
    // Types without any limit are dropped. erase returns the next position, so the loop header
    // must not advance by itself.
    for (auto it = limits.begin(); it != limits.end();) it = it->empty() ? limits.erase(it) : std::next(it);
    return Json{{"scene", world.sceneName()}, {"objects", std::move(objects)}, {"limits", std::move(limits)}};
}
