// A save store over flat text items, one item per key with its kind written in the text ("i:12",
// "f:0.5", "s:hello"): the browser's localStorage. Every change is written to the items at once; a
// transaction's writes at its commit. Reads come from a copy in memory, so they cost no item access.
// Cost: opening reads every item once; a read is a map lookup; a write one item write (localStorage:
// ~5-20 µs in a browser); a transaction copies the values when it begins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/save/save_transaction.h"

/// Where the items live. Keys given here are the store's own keys; the storage adds its namespace.
class TextItems {
public:
    virtual ~TextItems() = default;
    /// Every item as (key, text).
    virtual std::vector<std::pair<std::string, std::string>> LoadAll() = 0;
    /// False when the item could not be written (storage full or switched off).
    virtual bool Put(const std::string& key, const std::string& text) = 0;
    virtual void Remove(const std::string& key) = 0;
};

class ItemSaveStore final : public SaveStore {
public:
    /// Reads every item; items whose text is no kind of ours read as SaveKind::Other.
    explicit ItemSaveStore(std::unique_ptr<TextItems> items);

    int32_t GetInt(std::string_view key, int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    SaveKind KindOf(std::string_view key) const override;

    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    /// The item text of a value, and back (false for text that is no kind of ours).
    using Value = std::variant<std::monostate, int32_t, float, std::string>;  // monostate: Other
    static std::string Encode(const Value& value);
    static bool Decode(std::string_view text, Value& value);

private:
    GroupStart BeginGroup() override;
    bool CommitGroup() override;
    void RollbackGroup() override;
    void Changed(std::string_view key);  // writes the item of `key` now, or at the open group's commit
    bool Write(const std::string& key);  // the item of `key` as the values have it now; false when it failed

    std::unique_ptr<TextItems> items_;
    MemorySaveStore values_;                     // what reads see, the open group's writes included
    std::set<std::string, std::less<>> others_;  // keys whose item is no kind of ours
    std::optional<SaveTransaction> group_;       // the open group, on the values
    std::set<std::string, std::less<>> othersBeforeGroup_;
    std::set<std::string> groupWrites_;  // keys the open group changed
};
