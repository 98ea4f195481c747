// The game's key-value save store: whole numbers, fractions and text under string keys.
// Cost: depends on the backend (SqliteSaveStore: a durable write ≈ 6 µs median; MemorySaveStore: a map
// lookup).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What a key holds. `Other` is a value none of the setters writes (a file edited by another program).
enum class SaveKind { Missing, Int, Float, Text, Other };

const char* SaveKindName(SaveKind kind);

class SaveTransaction;

/// Every read takes a fallback that is returned when the key is missing or holds another kind; a key
/// of another kind also logs one warning naming the key and the kind it holds.
/// Each Set replaces whatever the key held, of any kind. Not thread-safe: use one thread.
class SaveStore {
public:
    virtual ~SaveStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t fallback) const = 0;
    virtual float GetFloat(std::string_view key, float fallback) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    virtual SaveKind KindOf(std::string_view key) const = 0;
    bool HasKey(std::string_view key) const { return KindOf(key) != SaveKind::Missing; }

    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// A NaN is refused with one error line and the key keeps its old value (SQLite would store NULL).
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    /// Flags are whole numbers 1 / 0, so every backend stores them as its integer kind.
    bool GetBool(std::string_view key, bool fallback) const { return GetInt(key, fallback ? 1 : 0) != 0; }
    void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

protected:
    /// Logs the refusal of a NaN; true when the value may be stored.
    static bool CheckFloat(std::string_view key, float value);
    /// Logs that a read of `wanted` found `found` (e.g. "text", "blob") under `key`.
    static void WarnOtherKind(std::string_view key, const char* wanted, const char* found);

    enum class GroupStart { Opened, Joined, Failed };

private:
    friend class SaveTransaction;
    /// Joined when a group is already open; Failed (logged) when one cannot start.
    virtual GroupStart BeginGroup() = 0;
    /// False when the group's writes did not land; the group is closed either way.
    virtual bool CommitGroup() = 0;
    virtual void RollbackGroup() = 0;
};

// Backends: SqliteSaveStore (native, sqlite_save_store.h) and MemorySaveStore (tests,
// memory_save_store.h). A web backend over localStorage implements the same class, one item per key;
// OpenSaveStore (open_save_store.h) picks the backend for a target.
