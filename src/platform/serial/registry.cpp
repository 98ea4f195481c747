/*
 * Keeps the type descriptions that the rest of the program looks up by name or by C++ type, and
 * joins them to one another. A description is first added, then linked: references to types
 * already present are filled in, and the others wait in pending lists that are retried whenever a
 * type is linked or a new enumeration is added. Those lists hold raw pointers into the
 * descriptions, so a type's field and method vectors must not grow once it is linked. The linked
 * result drives a recursive walk that hands object handles to a callback and stores back what it
 * leaves.
 */
#include "platform/serial/registry.h"

#include <limits>

#include "platform/log.h"
#include "platform/serial/component_type_hooks.h"

// An infinite bound counts as absent. With lo 0 and no upper bound this gives ">= 0"; with 0 and 1
// both closed, "0..1"; with only the lower end open, "(0, 1]".
std::string FieldLimit::Text() const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto num = [](double v) { return Format("%g", v); };
    const bool low = lo > -kInf, high = hi < kInf;
    if (low && !high) return (loOpen ? "> " : ">= ") + num(lo);
    if (high && !low) return (hiOpen ? "< " : "<= ") + num(hi);
    // A missing lower bound here means the upper one is missing too, since the line above has
    // returned for an upper bound alone.
    if (!low) return "any";
    if (!loOpen && !hiOpen) return num(lo) + ".." + num(hi);
    return (loOpen ? "(" : "[") + num(lo) + ", " + num(hi) + (hiOpen ? ")" : "]");
}

const char* FieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Text:
            return "text";
        case FieldKind::Vector2:
            return "Vec2";
        case FieldKind::Vector3:
            return "Vec3";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Color32:
            return "colour32";
        case FieldKind::Enum:
            return "enumeration";
        case FieldKind::LayerMask:
            return "layer mask";
        case FieldKind::ObjectRef:
            return "object reference";
        case FieldKind::TransformRef:
            return "transform reference";
        case FieldKind::ComponentRef:
            return "component reference";
        case FieldKind::Template:
            return "template";
        case FieldKind::Record:
            return "record";
        case FieldKind::List:
            return "list";
        case FieldKind::Actions:
            return "action list";
    }
    // The switch covers each enumerator, so only a value cast from some other integer gets here.
    return "?";
}

const char* MethodArgName(MethodDesc::Arg a) {
    switch (a) {
        case MethodDesc::Arg::None:
            return "no";
        case MethodDesc::Arg::Int:
            return "an int";
        case MethodDesc::Arg::Float:
            return "a float";
        case MethodDesc::Arg::Bool:
            return "a bool";
        case MethodDesc::Arg::Text:
            return "a text";
        case MethodDesc::Arg::Object:
            return "an object";
    }
    return "?";
}

// When two names share a value, the one listed first wins. The pointer leads into `values` and
// lasts only while that vector is unchanged.
const std::string* EnumDesc::NameOf(int v) const {
    for (auto& [n, value] : values)
        if (value == v) return &n;
    return nullptr;
}

// `v` is left untouched when the name is unknown.
bool EnumDesc::ValueOf(std::string_view n, int& v) const {
    for (auto& [valueName, value] : values)
        if (valueName == n) {
            v = value;
            return true;
        }
    return false;
}

// The type's own fields are searched before the base's, so a derived field hides a base field of
// the same name. Base fields are found only once `base` has been linked.
const FieldDesc* TypeDesc::FindField(std::string_view n) const {
    for (const FieldDesc& f : fields)
        if (f.name == n) return &f;
    return base ? base->FindField(n) : nullptr;
}

const MethodDesc* TypeDesc::FindMethod(std::string_view n) const {
    for (const MethodDesc& m : methods)
        if (m.name == n) return &m;
    return base ? base->FindMethod(n) : nullptr;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

Registry::Registry() {
    // Code run from this constructor must not call Get(): its static is still being initialised,
    // and re-entering that is undefined. This is why the type below goes in through Add directly.
    InstallRegistryHooks();
    // Scene objects themselves expose a few methods to action lists.
    auto desc = std::make_unique<TypeDesc>();
    desc->name = "GameObject";
    desc->type = typeid(GameObject);
    // The cast to GameObject* has to come before the conversion to void*, which loses the type and
    // with it any pointer adjustment.
    desc->storage = [](Object* o) -> void* { return static_cast<GameObject*>(o); };
    TypeDesc& d = Add(std::move(desc));
    TypeBuilder<GameObject> b{d};
    b.Method("SetActive", &GameObject::SetActive);
}

const TypeDesc* Registry::Find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeDesc* Registry::Find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

// Matches the object's exact dynamic type: a class that isn't registered itself gives null, even
// if its base is registered.
const TypeDesc* Registry::TypeOf(const Object& o) const { return Find(std::type_index(typeid(o))); }

const EnumDesc* Registry::FindEnum(std::type_index type) const {
    for (auto& [t, e] : enums_)
        if (t == type) return e.get();
    return nullptr;
}

// Each description is owned through a unique_ptr, so the returned reference stays valid when
// `types_` grows.
TypeDesc& Registry::Add(std::unique_ptr<TypeDesc> t) {
    types_.push_back(std::move(t));
    return *types_.back();
}

EnumDesc& Registry::AddEnum(std::type_index type, std::unique_ptr<EnumDesc> e) {
    // A repeated enumeration keeps the first description; the new one is destroyed with `e`.
    for (auto& [t, existing] : enums_)
        if (t == type) return *existing;
    enums_.emplace_back(type, std::move(e));
    LinkPending();
    return *enums_.back().second;
}

// True when what `f` refers to is known now.
bool Registry::LinkField(FieldDesc& f) const {
    switch (f.kind) {
        case FieldKind::Record:
            f.record = Find(f.nested);
            return f.record != nullptr;
        case FieldKind::Enum:
            f.enumDesc = FindEnum(f.nested);
            return f.enumDesc != nullptr;
        case FieldKind::ComponentRef:
            if (const TypeDesc* t = Find(f.nested)) {
                f.refTypeName = t->name;
                return true;
            }
            return false;
        // Other kinds refer to nothing by type. A list counts as linked here because its element
        // is queued on its own.
        default:
            return true;
    }
}

// Descends through nested lists, so for a list of records it is the element, not the list, that
// waits for the record type.
void Registry::LinkFieldTree(FieldDesc& f) {
    if (f.element) LinkFieldTree(*f.element);
    if (!LinkField(f)) pendingFields_.push_back(&f);
}

// Expects `t` to have been added already, so a field that refers to its own type resolves at once.
void Registry::Link(TypeDesc& t) {
    if (t.baseType != typeid(void)) {
        t.base = Find(t.baseType);
        if (!t.base) pendingBases_.push_back(&t);
    }
    for (FieldDesc& f : t.fields) LinkFieldTree(f);
    for (MethodDesc& m : t.methods) {
        // A void argument type marks a method with no component type to look up.
        if (m.argType == typeid(void)) continue;
        if (const TypeDesc* a = Find(m.argType))
            m.argTypeName = a->name;
        else
            pendingMethods_.push_back(&m);
    }
    // Completes earlier types that were waiting for this one.
    LinkPending();
}

void Registry::LinkPending() {
    // The predicate does the linking as a side effect: an entry that resolves is dropped, and the
    // rest stay for the next registration.
    std::erase_if(pendingFields_, [&](FieldDesc* f) { return LinkField(*f); });
    std::erase_if(pendingMethods_, [&](MethodDesc* m) {
        const TypeDesc* a = Find(m->argType);
        if (a) m->argTypeName = a->name;
        return a != nullptr;
    });
    std::erase_if(pendingBases_, [&](TypeDesc* t) {
        t->base = Find(t->baseType);
        return t->base != nullptr;
    });
}

namespace {
void VisitValue(const FieldDesc& f, void* value, const std::function<void(Object::Handle&)>& visit);

void VisitCall(BoundCall& call, const std::function<void(Object::Handle&)>& visit) {
    // The callback works on a copy of the handle, so a changed value takes effect only through the
    // write-back.
    Object::Handle h = call.target.handle();
    visit(h);
    call.target = Ref<Object>::FromHandle(h);
    // Arguments holding a number or other plain value carry no reference and are skipped.
    if (auto* r = std::get_if<Ref<Object>>(&call.arg)) {
        Object::Handle a = r->handle();
        visit(a);
        *r = Ref<Object>::FromHandle(a);
    }
}

void VisitValue(const FieldDesc& f, void* value, const std::function<void(Object::Handle&)>& visit) {
    switch (f.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            // Every Ref<T> has the same layout: one handle.
            auto* ref = static_cast<Ref<Object>*>(value);
            Object::Handle h = ref->handle();
            visit(h);
            *ref = Ref<Object>::FromHandle(h);
            break;
        }
        case FieldKind::Record:
            // A record whose type isn't registered yet is passed over, leaving its references as
            // they were.
            if (f.record) VisitRefs(*f.record, value, visit);
            break;
        case FieldKind::List: {
            const size_t n = f.list->Size(value);
            // An element has no accessor of its own, so the address from At is already its
            // storage. The size is read once, so `visit` must not resize the list.
            for (size_t i = 0; i < n; ++i) VisitValue(*f.element, f.list->At(value, i), visit);
            break;
        }
        case FieldKind::Actions:
            for (BoundCall& c : static_cast<ActionList*>(value)->calls) VisitCall(c, visit);
            break;
        default:
            break;  // templates stay shared: a copy instantiates the same prototype
    }
}
}  // namespace

// Base fields are visited before the type's own. Records nested in fields come back through here,
// so the walk reaches any depth.
void VisitRefs(const TypeDesc& desc, void* storage, const std::function<void(Object::Handle&)>& visit) {
    desc.ForEachField([&](const FieldDesc& f) { VisitValue(f, f.Storage(storage), visit); });
}
