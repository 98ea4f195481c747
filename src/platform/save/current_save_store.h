// The save store of the running game: the preferences are one per install, so the game's save
// code reaches them without a reference. Set by the app at start-up (tests set a memory store).
#pragma once

class SaveStore;

namespace CurrentSaveStore {
/// Null before the app has opened the store.
SaveStore* Get();
void Set(SaveStore* store);

/// Sets a store for one scope and puts the previous one back.
class Scope {
public:
    explicit Scope(SaveStore* store) : previous_(Get()) { Set(store); }
    ~Scope() { Set(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    SaveStore* previous_;
};
}  // namespace CurrentSaveStore
