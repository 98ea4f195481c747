// Scene-file objects into world objects: plain objects and template instances with their overrides,
// then the binding of every queued reference, template and call once the tree exists.
// Cost: load time only; linear in the file, plus one copy per template instance.
#pragma once

#include "platform/serial/load_context.h"

/// Builds the object described by `spec` under `parent` (null: a scene root, remembered in cx.made).
/// `parentPath` is the parent's path as messages show it (empty at the top); `unnamed` names the
/// description in messages until its name is known ("objects[2]"). Null with cx.error on failure.
GameObject* BuildObject(LoadContext& cx, const Json& spec, Transform* parent, const std::string& parentPath,
                        const std::string& unnamed);

/// Binds the references, templates and calls queued while building. False with cx.error on failure.
bool ResolvePending(LoadContext& cx);
