// An action list: calls bound in a scene file (a button's onClick, an upgrade row's actions), run in
// order. A holder needs only this header; binding them is the scene loader's business.
// Cost: Invoke is one registry type lookup and one indirect call per call; it allocates nothing.
#pragma once

#include <vector>

#include "platform/scene/ref.h"
#include "platform/serial/call_arg.h"

struct FieldDesc;
struct MethodDesc;

/// One call of an action list: a method on a component (or on a record inside it, or on a GameObject).
struct BoundCall {
    Ref<Object> target;                        ///< the component or object whose method runs
    std::vector<const FieldDesc*> recordPath;  ///< fields from the component to a record, if any
    const MethodDesc* method = nullptr;
    CallArg arg;
};

/// An ordered list of calls bound in the scene. Calls whose target is gone are skipped.
struct ActionList {
    std::vector<BoundCall> calls;
    void Invoke() const;
    bool empty() const { return calls.empty(); }
};
