/*
 * Stores vectors as one float per axis, rebuilds them on load, and holds the store lookup that
 * typed loads and saves share. When that lookup gives null, loads return their default and saves
 * do nothing. Clearing skips the lookup and takes the current store directly.
 */
#include "core/save_system_manager.h"

#include <string>

#include "core/logging.h"

namespace {
std::string Suffixed(std::string_view key, const char* suffix) {
    std::string k(key);
    k += suffix;
    return k;
}
}  // namespace

SaveStore* SaveSystemManager::Store() { return saveSystemEnabled ? CurrentSaveStore::Get() : nullptr; }

Vec3 SaveSystemManager::LoadField(std::string_view key, Vec3 defaultValue) {
    SaveStore* store = Store();
    if (!store) return defaultValue;
    // Each axis falls back on its own: if only "_y" is stored, x and z come from the default.
    return Vec3(store->GetFloat(Suffixed(key, "_x"), defaultValue.x),
                store->GetFloat(Suffixed(key, "_y"), defaultValue.y),
                store->GetFloat(Suffixed(key, "_z"), defaultValue.z));
}

Vec2 SaveSystemManager::LoadField(std::string_view key, Vec2 defaultValue) {
    SaveStore* store = Store();
    if (!store) return defaultValue;
    return Vec2(store->GetFloat(Suffixed(key, "_x"), defaultValue.x),
                store->GetFloat(Suffixed(key, "_y"), defaultValue.y));
}

void SaveSystemManager::SaveField(std::string_view key, Vec3 value) {
    SaveStore* store = Store();
    if (!store) return;
    store->SetFloat(Suffixed(key, "_x"), value.x);
    store->SetFloat(Suffixed(key, "_y"), value.y);
    store->SetFloat(Suffixed(key, "_z"), value.z);
}

void SaveSystemManager::SaveField(std::string_view key, Vec2 value) {
    SaveStore* store = Store();
    if (!store) return;
    store->SetFloat(Suffixed(key, "_x"), value.x);
    store->SetFloat(Suffixed(key, "_y"), value.y);
}

void SaveSystemManager::ClearAllData() {
    // A debugging command: it clears even while saving is switched off.
    if (SaveStore* store = CurrentSaveStore::Get()) store->DeleteAll();
    Logging::Log("All Data Cleared!");
}

SaveSystemManager::SaveGroup::SaveGroup() {
    // Without a store the transaction stays empty and Commit() returns true, so callers need no
    // special case for saving being off.
    if (SaveStore* store = Store()) transaction_.emplace(*store);
}
