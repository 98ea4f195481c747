// What the scene needs to know about a component's concrete type, given to it from outside: the
// registry (serial/) installs these hooks when it starts, so the scene includes nothing above it.
// Without them no component can be copied and no method can be called by name.
// Cost: each hook is one indirect call plus the installer's type lookup.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/ref.h"

class Component;

struct ComponentTypeHooks {
    /// A copy of `c` with its fields and none of its engine state; null when its type cannot be copied.
    std::unique_ptr<Component> (*clone)(const Component& c) = nullptr;
    /// Sets the fields of `copy` to those of `original` (the same type) in place, keeping the copy's
    /// run-time buffers; false when its type cannot be assigned.
    bool (*assign)(Component& copy, const Component& original) = nullptr;
    /// Calls `visit(context, handle)` for every reference held in the fields of `c`; the visitor may
    /// change the handle.
    void (*visitRefs)(Component& c, void (*visit)(void* context, Object::Handle& h), void* context) = nullptr;
    /// Calls the method `method` of `c` that takes no argument; false when it has none.
    bool (*invoke)(Component& c, std::string_view method) = nullptr;
    /// The registered name of `c`'s type, or null when it has none (messages use it).
    const char* (*typeName)(const Component& c) = nullptr;
};

/// The hooks in force (empty ones until something installs them).
const ComponentTypeHooks& GetComponentTypeHooks();
void InstallComponentTypeHooks(const ComponentTypeHooks& hooks);
