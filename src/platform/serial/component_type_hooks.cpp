/*
 * Adapts the registry's type descriptions to the small functions that the scene calls through its
 * hooks. Each adapter looks the component's type up anew and, when the registry does not know it,
 * returns null or false or does nothing.
 */
#include "platform/serial/component_type_hooks.h"

#include "platform/scene/component_types.h"
#include "platform/serial/registry.h"

namespace {

std::unique_ptr<Component> Clone(const Component& c) {
    const TypeDesc* t = Registry::Get().TypeOf(c);
    return t && t->clone ? t->clone(c) : nullptr;
}

bool Assign(Component& copy, const Component& original) {
    const TypeDesc* t = Registry::Get().TypeOf(copy);
    // Both components must share the very same descriptor, because assign works on one concrete
    // type.
    if (!t || !t->assign || Registry::Get().TypeOf(original) != t) return false;
    t->assign(copy, original);
    return true;
}

void VisitComponentRefs(Component& c, void (*visit)(void*, Object::Handle&), void* context) {
    const TypeDesc* t = Registry::Get().TypeOf(c);
    if (!t) return;
    // Two pointers: small enough for std::function to hold without allocating.
    VisitRefs(*t, t->storage(&c), [visit, context](Object::Handle& h) { visit(context, h); });
}

bool Invoke(Component& c, std::string_view method) {
    const TypeDesc* t = Registry::Get().TypeOf(c);
    const MethodDesc* m = t ? t->FindMethod(method) : nullptr;
    // No argument can be passed through this hook, so a method that takes one is refused instead
    // of being called with nothing.
    if (!m || m->arg != MethodDesc::Arg::None) return false;
    m->invoke(*m, t->storage(&c), CallArg{});
    return true;
}

const char* TypeName(const Component& c) {
    const TypeDesc* t = Registry::Get().TypeOf(c);
    return t ? t->name.c_str() : nullptr;
}

}  // namespace

void InstallRegistryHooks() {
    ComponentTypeHooks hooks;
    hooks.clone = Clone;
    hooks.assign = Assign;
    hooks.visitRefs = VisitComponentRefs;
    hooks.invoke = Invoke;
    hooks.typeName = TypeName;
    InstallComponentTypeHooks(hooks);
}
