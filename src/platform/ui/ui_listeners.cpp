/*
 * Keeps callbacks in fixed slots, where a nonzero id marks a live listener and a callable left
 * with id 0 is waiting to be released. Remove and Clear only zero the ids while Invoke runs, and
 * its closing sweep then frees those callables.
 */
#include "platform/ui/ui_listeners.h"

#include "platform/log.h"

int UiListeners::Add(Fn fn) {
    if (!fn) return 0;
    for (int i = 0; i < kCapacity; ++i) {
        if (ids_[i] || slots_[i]) continue;  // taken, or removed during Invoke and not yet released
        slots_[i] = std::move(fn);
        ids_[i] = ++nextId_;
        return ids_[i];
    }
    Log::Warning(Format("UiListeners: all %d slots taken; listener dropped", kCapacity));
    return 0;
}

void UiListeners::Remove(int id) {
    if (id <= 0) return;
    for (int i = 0; i < kCapacity; ++i)
        if (ids_[i] == id) {
            ids_[i] = 0;
            // Resetting the slot during Invoke could destroy the callable that is running right
            // now.
            if (!invoking_) slots_[i].reset();
        }
}

void UiListeners::Clear() {
    for (int i = 0; i < kCapacity; ++i) {
        ids_[i] = 0;
        if (!invoking_) slots_[i].reset();
    }
}

bool UiListeners::empty() const {
    for (int id : ids_)
        if (id) return false;
    return true;
}

void UiListeners::Invoke() {
    if (invoking_) return;  // a listener that clicks its own button again does not recurse
    invoking_ = true;
    for (int i = 0; i < kCapacity; ++i)
        if (ids_[i]) slots_[i]();
    invoking_ = false;
    for (int i = 0; i < kCapacity; ++i)
        if (!ids_[i]) slots_[i].reset();
}
