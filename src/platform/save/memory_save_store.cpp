/*
 * Keeps the values in one sorted map of variants and serves typed reads and writes from it. The
 * getters go through Find, which treats a missing key as silent and another kind as worth a
 * warning; the setters go through Put, which replaces a value whatever its kind. An open group is
 * a full copy of the map in beforeGroup_: committing drops the copy, rolling back moves it into
 * place.
 */
#include "platform/save/memory_save_store.h"

#include <utility>

namespace {
// Looked up by the variant's index(), so the order must match the alternatives of Value.
constexpr const char* kKindNames[] = {"an int", "a float", "a text"};
}  // namespace

template <class T>
const T* MemorySaveStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const T* v = std::get_if<T>(&it->second);
    // T{} is built only for its index: GetInt on a key holding 2.5f logs index 0, "an int", as
    // wanted and index 1, "a float", as found.
    if (!v) WarnOtherKind(key, kKindNames[Value(T{}).index()], kKindNames[it->second.index()]);
    return v;
}

int32_t MemorySaveStore::GetInt(std::string_view key, int32_t fallback) const {
    const int32_t* v = Find<int32_t>(key);
    return v ? *v : fallback;
}

float MemorySaveStore::GetFloat(std::string_view key, float fallback) const {
    const float* v = Find<float>(key);
    return v ? *v : fallback;
}

std::string MemorySaveStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

SaveKind MemorySaveStore::KindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return SaveKind::Missing;
    constexpr SaveKind kKinds[] = {SaveKind::Int, SaveKind::Float, SaveKind::Text};
    return kKinds[it->second.index()];
}

void MemorySaveStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void MemorySaveStore::SetFloat(std::string_view key, float value) {
    if (CheckFloat(key, value)) Put(key, value);
}

void MemorySaveStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void MemorySaveStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemorySaveStore::DeleteAll() { values_.clear(); }

void MemorySaveStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

SaveStore::GroupStart MemorySaveStore::BeginGroup() {
    if (beforeGroup_) return GroupStart::Joined;
    beforeGroup_ = values_;
    return GroupStart::Opened;
}

bool MemorySaveStore::CommitGroup() {
    beforeGroup_.reset();
    return true;
}

void MemorySaveStore::RollbackGroup() {
    if (!beforeGroup_) return;
    values_ = std::move(*beforeGroup_);
    // Moving the map out leaves the optional engaged; without this reset the next BeginGroup would
    // answer Joined.
    beforeGroup_.reset();
}
