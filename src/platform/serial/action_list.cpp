/*
 * Runs bound calls in list order, passing over those whose target or storage cannot be found, and
 * walks each record path inward before invoking the method.
 */
#include "platform/serial/action_list.h"

#include "platform/serial/registry.h"

void ActionList::Invoke() const {
    for (const BoundCall& call : calls) {
        Object* target = call.target.Get();
        if (!target || !call.method) continue;
        const TypeDesc* t = Registry::Get().TypeOf(*target);
        if (!t || !t->storage) continue;
        void* self = t->storage(target);
        for (const FieldDesc* f : call.recordPath) self = f->Storage(self);
        call.method->invoke(*call.method, self, call.arg);
    }
}
