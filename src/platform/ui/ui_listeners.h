// UiListeners: game-code callbacks of one button event, in a fixed number of inline slots.
// Cost: never allocates; Invoke is one indirect call per listener.
#pragma once

#include "platform/inline_function.h"

class UiListeners {
public:
    using Fn = InlineFunction<void(), 32>;
    static constexpr int kCapacity = 4;

    UiListeners() = default;
    /// A copy starts empty: listeners belong to the code that added them, not to a copied button.
    UiListeners(const UiListeners&) {}
    UiListeners& operator=(const UiListeners&) { return *this; }

    /// An id for Remove (> 0), or 0 when all slots are taken (the listener is dropped with a warning).
    int Add(Fn fn);
    /// Safe inside a listener, also for the running one (it is released after it returns).
    void Remove(int id);
    void Clear();
    bool empty() const;
    /// Calls each listener in slot order (the order added, unless some were removed). One removed
    /// meanwhile is skipped; one added meanwhile may run already.
    void Invoke();

private:
    Fn slots_[kCapacity];
    int ids_[kCapacity] = {};  // 0: free (its callable may still wait to be released after Invoke)
    int nextId_ = 0;
    bool invoking_ = false;
};
