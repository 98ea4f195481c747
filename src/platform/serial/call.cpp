/*
 * Finds registered methods by name at run time and calls them. BindOn turns a name, which may
 * reach through record fields with dots, into a BoundCall holding the target, the fields to pass
 * through and the method. BindMethod chooses which component of an object, or the object itself,
 * takes the call. CallMethod instead binds on one given target, checks the argument with ArgFits
 * and invokes at once.
 */
#include "platform/serial/call.h"

namespace {

// Walks the record fields of "a.b.Name" from `type`; the method's type and name on success.
const MethodDesc* FindOnPath(const TypeDesc& type, std::string_view path,
                             std::vector<const FieldDesc*>& fields) {
    fields.clear();
    const TypeDesc* t = &type;
    while (true) {
        // For stats.hp.Reset this records the fields stats and hp, then looks up Reset in the type
        // of hp. A step that is not a record field ends the search with null.
        const size_t dot = path.find('.');
        if (dot == std::string_view::npos) return t->FindMethod(path);
        const FieldDesc* f = t->FindField(path.substr(0, dot));
        if (!f || f->kind != FieldKind::Record || !f->record) return nullptr;
        fields.push_back(f);
        t = f->record;
        path = path.substr(dot + 1);
    }
}

// Writes to out only on success, so BindMethod can try one component after another with the same
// out.
bool BindOn(Object& target, const TypeDesc& type, std::string_view method, BoundCall& out) {
    std::vector<const FieldDesc*> fields;
    const MethodDesc* m = FindOnPath(type, method, fields);
    if (!m) return false;
    out.target = Ref<Object>(&target);
    out.recordPath = std::move(fields);
    out.method = m;
    return true;
}

// A null type gives false, which BindMethod relies on to pass over dead and unregistered
// components.
bool IsOrDerives(const TypeDesc* t, const TypeDesc* wanted) {
    for (; t; t = t->base)
        if (t == wanted) return true;
    return false;
}

}  // namespace

bool BindMethod(GameObject& object, std::string_view componentType, std::string_view method, BoundCall& out,
                std::string& error) {
    const Registry& reg = Registry::Get();
    const TypeDesc* objectType = reg.Find(typeid(GameObject));
    if (!componentType.empty()) {
        const TypeDesc* wanted = reg.Find(componentType);
        if (!wanted) {
            error = "unknown component type \"" + std::string(componentType) + "\"";
            return false;
        }
        if (wanted == objectType) {
            if (BindOn(object, *objectType, method, out)) return true;
            error = "GameObject has no bound method \"" + std::string(method) + "\"";
            return false;
        }
        for (auto& c : object.components()) {
            const TypeDesc* t = c->alive() ? reg.TypeOf(*c) : nullptr;
            if (!IsOrDerives(t, wanted)) continue;
            // The first component of the wanted type, or of one derived from it, decides; if it
            // lacks the method, later ones are not tried. The lookup uses its actual type, not the
            // wanted one.
            if (BindOn(*c, *t, method, out)) return true;
            error = std::string(componentType) + " has no bound method \"" + std::string(method) + "\"";
            return false;
        }
        error = "the object has no " + std::string(componentType) + " component";
        return false;
    }
    std::string seen;
    for (auto& c : object.components()) {
        const TypeDesc* t = c->alive() ? reg.TypeOf(*c) : nullptr;
        if (!t) continue;
        if (BindOn(*c, *t, method, out)) return true;
        seen += (seen.empty() ? "" : ", ") + t->name;
    }
    // The object's own methods are tried last, so a component's method of the same name wins.
    if (objectType && BindOn(object, *objectType, method, out)) return true;
    error = "no component has a bound method \"" + std::string(method) +
            "\" (components: " + (seen.empty() ? "none registered" : seen) + ")";
    return false;
}

bool ArgFits(MethodDesc::Arg kind, const CallArg& arg) {
    switch (kind) {
        case MethodDesc::Arg::None:
            return std::holds_alternative<std::monostate>(arg);
        case MethodDesc::Arg::Int:
            return std::holds_alternative<int>(arg);
        case MethodDesc::Arg::Float:
            // An int is accepted for a float, but not the reverse. CallMethod passes the argument
            // on unconverted, so invoke must handle the int.
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case MethodDesc::Arg::Bool:
            return std::holds_alternative<bool>(arg);
        case MethodDesc::Arg::Text:
            return std::holds_alternative<std::string>(arg);
        case MethodDesc::Arg::Object:
            return std::holds_alternative<Ref<Object>>(arg) || std::holds_alternative<std::monostate>(arg);
    }
    return false;
}

bool CallMethod(Object& target, std::string_view method, const CallArg& arg, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const TypeDesc* t = Registry::Get().TypeOf(target);
    if (!t || !t->storage) return fail("the target's type is not registered");
    BoundCall call;
    if (!BindOn(target, *t, method, call))
        return fail(t->name + " has no bound method \"" + std::string(method) + "\"");
    if (!ArgFits(call.method->arg, arg))
        return fail(t->name + "." + std::string(method) + " takes " + MethodArgName(call.method->arg) +
                    " argument");
    void* self = t->storage(&target);
    // Steps from the target's storage into each record in turn, so self ends at the record that
    // has the method.
    for (const FieldDesc* f : call.recordPath) self = f->Storage(self);
    call.method->invoke(*call.method, self, arg);
    return true;
}
