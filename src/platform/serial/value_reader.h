// Field values from scene JSON into registered storage; references, templates and calls are queued on
// the load context and bound once the whole tree exists.
// Cost: load time only; linear in the size of the value.
#pragma once

#include "platform/serial/load_context.h"

/// Reads `v` into `storage`, the field `f` of the value being read (cx.where.field names it).
bool ReadField(LoadContext& cx, const FieldDesc& f, void* storage, const Json& v);
/// Reads the fields given in the JSON object `v` onto a record or component of type `type`; keys in
/// `skip` (e.g. "type") are not fields. Unknown keys are errors.
bool ReadFields(LoadContext& cx, const TypeDesc& type, void* storage, const Json& v,
                std::initializer_list<const char*> skip = {});

/// Checks the rules between fields of `type` (TypeBuilder::Check) on `storage` as it stands now.
bool CheckRules(LoadContext& cx, const TypeDesc& type, void* storage);

bool ReadInt(const Json& v, int& out);
bool ReadFloat(const Json& v, float& out);
bool ReadVec(const Json& v, float* out, int n);
