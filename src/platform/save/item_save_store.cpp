/*
 * Keeps typed values in memory and mirrors them as tagged text items. The constructor decodes the
 * stored items into `values_` and notes unreadable keys in `others_`; after that, getters use
 * memory alone. A change updates `values_` first and then calls Changed, because Write takes the
 * text from what `values_` holds at that moment. While a group is open, Changed only collects
 * keys, and CommitGroup writes them out.
 */
#include "platform/save/item_save_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/log.h"

std::string ItemSaveStore::Encode(const Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    // Nine significant digits bring any finite float back exactly: 0.1f becomes "f:0.100000001".
    if (const float* f = std::get_if<float>(&value)) return Format("f:%.9g", static_cast<double>(*f));
    if (const std::string* s = std::get_if<std::string>(&value)) return "s:" + *s;
    return "";
}

bool ItemSaveStore::Decode(std::string_view text, Value& value) {
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body(text.substr(2));
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    switch (text[0]) {
        case 'i': {
            const long long v = std::strtoll(body.c_str(), &end, 10);
            // The whole body must be a number within int32: "i:12x" stops at 'x' and
            // "i:3000000000" is out of range, so both fail.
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
        // Unreadable text stays in its item untouched until its key is set or deleted.
        if (!Decode(text, v)) v = std::monostate{};
        if (const int32_t* i = std::get_if<int32_t>(&v)) values_.SetInt(key, *i);
        if (const float* f = std::get_if<float>(&v)) values_.SetFloat(key, *f);
        if (const std::string* t = std::get_if<std::string>(&v)) values_.SetString(key, *t);
        if (std::holds_alternative<std::monostate>(v)) others_.insert(key);
    }
}

int32_t ItemSaveStore::GetInt(std::string_view key, int32_t fallback) const {
    return values_.GetInt(key, fallback);
}

float ItemSaveStore::GetFloat(std::string_view key, float fallback) const {
    return values_.GetFloat(key, fallback);
}

std::string ItemSaveStore::GetString(std::string_view key, std::string_view fallback) const {
    return values_.GetString(key, fallback);
}

SaveKind ItemSaveStore::KindOf(std::string_view key) const {
    return others_.find(key) != others_.end() ? SaveKind::Other : values_.KindOf(key);
}

void ItemSaveStore::SetInt(std::string_view key, int32_t value) {
    values_.SetInt(key, value);
    Changed(key);
}

void ItemSaveStore::SetFloat(std::string_view key, float value) {
    if (!CheckFloat(key, value)) return;
    values_.SetFloat(key, value);
    Changed(key);
}

void ItemSaveStore::SetString(std::string_view key, std::string_view value) {
    values_.SetString(key, value);
    Changed(key);
}

void ItemSaveStore::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    values_.DeleteKey(key);
    Changed(key);
}

void ItemSaveStore::DeleteAll() {
    // Copied, because Changed erases from `others_`. The group's keys are added below since they
    // may have no item yet.
    std::vector<std::string> keys(others_.begin(), others_.end());
    for (auto& [key, text] : items_->LoadAll()) keys.push_back(key);
    for (const std::string& key : groupWrites_) keys.push_back(key);
    values_.DeleteAll();
    for (const std::string& key : keys) Changed(key);
}

void ItemSaveStore::Changed(std::string_view key) {
    // The key now has a value of ours or none, so it no longer counts as Other.
    if (auto it = others_.find(key); it != others_.end()) others_.erase(it);
    if (group_) {
        groupWrites_.emplace(key);
        return;
    }
    Write(std::string(key));
}

bool ItemSaveStore::Write(const std::string& key) {
    Value v;
    switch (values_.KindOf(key)) {
        case SaveKind::Int:
            v = values_.GetInt(key, 0);
            break;
        case SaveKind::Float:
            v = values_.GetFloat(key, 0);
            break;
        case SaveKind::Text:
            v = values_.GetString(key, "");
            break;
        default:
            // A key without a value was deleted, so its item goes too.
            items_->Remove(key);
            return true;
    }
    // If Put fails, `values_` keeps the new value and reads still return it.
    if (items_->Put(key, Encode(v))) return true;
    Log::Error(Format("save store: could not write \"%s\" (browser storage full or off)", key.c_str()));
    return false;
}

SaveStore::GroupStart ItemSaveStore::BeginGroup() {
    // An inner group shares the outer one's snapshot and key set.
    if (group_) return GroupStart::Joined;
    group_.emplace(values_);
    othersBeforeGroup_ = others_;
    return GroupStart::Opened;
}

bool ItemSaveStore::CommitGroup() {
    group_->Commit();
    group_.reset();
    std::set<std::string> keys;
    keys.swap(groupWrites_);
    bool landed = true;
    // Write stands before `&&` so that one failure does not skip the remaining keys. A key set to
    // 1 and then 2 in the group is put once, as "i:2".
    for (const std::string& key : keys) landed = Write(key) && landed;
    return landed;
}

void ItemSaveStore::RollbackGroup() {
    if (!group_) return;
    // Items were not touched while the group was open, so restoring memory is enough.
    group_->Rollback();
    group_.reset();
    others_ = othersBeforeGroup_;
    groupWrites_.clear();
}
