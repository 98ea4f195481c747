#include "platform/save/item_save_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/log.h"

namespace {
template <class T, class Map>
const T* Find(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

std::string ItemSaveStore::Encode(const Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return Format("f:%.9g", static_cast<double>(*f));
    if (const std::string* s = std::get_if<std::string>(&value)) return "s:" + *s;
    return "";
}

bool ItemSaveStore::Decode(std::string_view text, Value& value) {
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body(text.substr(2));
    char* end = nullptr;
    errno = 0;
    switch (text[0]) {
        case 'i': {
            const long long v = std::strtoll(body.c_str(), &end, 10);
            if (body.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) return false;
            value = static_cast<int32_t>(v);
            return true;
        }
        case 'f': {
            const float v = std::strtof(body.c_str(), &end);
            if (body.empty() || *end || std::isnan(v)) return false;
            value = v;
            return true;
        }
        case 's':
            value = body;
            return true;
        default:
            return false;
    }
}

ItemSaveStore::ItemSaveStore(std::unique_ptr<TextItems> items) : items_(std::move(items)) {
    for (auto& [key, text] : items_->LoadAll()) {
        Value v;
        if (!Decode(text, v)) v = std::monostate{};
        values_.emplace(key, std::move(v));
    }
}

int32_t ItemSaveStore::GetInt(std::string_view key, int32_t fallback) const {
    const int32_t* v = Find<int32_t>(values_, key);
    return v ? *v : fallback;
}

float ItemSaveStore::GetFloat(std::string_view key, float fallback) const {
    const float* v = Find<float>(values_, key);
    return v ? *v : fallback;
}

std::string ItemSaveStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* v = Find<std::string>(values_, key);
    return v ? *v : std::string(fallback);
}

SaveKind ItemSaveStore::KindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return SaveKind::Missing;
    constexpr SaveKind kKinds[] = {SaveKind::Other, SaveKind::Int, SaveKind::Float, SaveKind::Text};
    return kKinds[it->second.index()];
}

void ItemSaveStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void ItemSaveStore::SetFloat(std::string_view key, float value) {
    if (CheckFloat(key, value)) Put(key, value);
}

void ItemSaveStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void ItemSaveStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    const std::string name = it->first;
    values_.erase(it);
    Write(name);
}

void ItemSaveStore::DeleteAll() {
    if (beforeGroup_) {
        for (auto& [key, v] : values_) groupWrites_.insert(key);
        values_.clear();
        return;
    }
    for (auto& [key, v] : values_) items_->Remove(key);
    values_.clear();
}

void ItemSaveStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), std::move(value)).first;
    else
        it->second = std::move(value);
    Write(it->first);
}

bool ItemSaveStore::Write(const std::string& key) {
    if (beforeGroup_) {
        groupWrites_.insert(key);
        return true;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        items_->Remove(key);
        return true;
    }
    if (items_->Put(key, Encode(it->second))) return true;
    Log::Error(Format("save store: could not write \"%s\" (browser storage full or off)", key.c_str()));
    return false;
}

SaveStore::GroupStart ItemSaveStore::BeginGroup() {
    if (beforeGroup_) return GroupStart::Joined;
    beforeGroup_ = values_;
    return GroupStart::Opened;
}

bool ItemSaveStore::CommitGroup() {
    beforeGroup_.reset();
    std::set<std::string> keys;
    keys.swap(groupWrites_);
    bool landed = true;
    for (const std::string& key : keys) landed = Write(key) && landed;
    return landed;
}

void ItemSaveStore::RollbackGroup() {
    if (!beforeGroup_) return;
    values_ = std::move(*beforeGroup_);
    beforeGroup_.reset();
    groupWrites_.clear();
}
