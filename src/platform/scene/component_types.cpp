/*
 * Holds one process-wide hook table, empty at first use; each install replaces it whole.
 */
#include "platform/scene/component_types.h"

namespace {
ComponentTypeHooks& Hooks() {
    static ComponentTypeHooks hooks;
    return hooks;
}
}  // namespace

const ComponentTypeHooks& GetComponentTypeHooks() { return Hooks(); }

void InstallComponentTypeHooks(const ComponentTypeHooks& hooks) { Hooks() = hooks; }
