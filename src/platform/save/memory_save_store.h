// A save store kept in memory, with the same kinds and rules as the file-backed one (tests, tools).
// Cost: a map lookup per read or write; a transaction copies the map when it begins.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/save/save_store.h"

class MemorySaveStore final : public SaveStore {
public:
    int32_t GetInt(std::string_view key, int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    SaveKind KindOf(std::string_view key) const override;

    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    GroupStart BeginGroup() override;
    bool CommitGroup() override;
    void RollbackGroup() override;
    void Put(std::string_view key, Value value);
    /// The value under `key` if it is a T; another kind logs a warning.
    template <class T>
    const T* Find(std::string_view key) const;

    Map values_;
    std::optional<Map> beforeGroup_;  // the state to return to when an open group rolls back
};
