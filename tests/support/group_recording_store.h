// GroupRecordingStore: a memory save store that notes, for every write, whether a save group was open,
// and counts the groups committed. Tests use it to see that writes which belong together land together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"

// Reads, writes and deletes go straight through to an in-memory store, and each setter first logs
// its key with the current state of `open_`. The private group hooks only flip that flag and count
// commits; they buffer nothing. One set outside a group, then two inside one that commits, leaves
// `inGroup` as false, true, true and `commits` at 1.
class GroupRecordingStore : public SaveStore {
public:
    struct Write {
        std::string key;
        bool inGroup;
    };
    std::vector<Write> writes;
    int commits = 0;

    int32_t GetInt(std::string_view key, int32_t fallback) const override {
        return inner.GetInt(key, fallback);
    }
    float GetFloat(std::string_view key, float fallback) const override {
        return inner.GetFloat(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return inner.GetString(key, fallback);
    }
    SaveKind KindOf(std::string_view key) const override { return inner.KindOf(key); }
    void SetInt(std::string_view key, int32_t value) override { Note(key), inner.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { Note(key), inner.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        Note(key), inner.SetString(key, value);
    }
    // Deletes leave no entry in `writes`.
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }

private:
    GroupStart BeginGroup() override {
        // A begin inside an open group changes no state, so the flag stays a bool, not a depth.
        if (open_) return GroupStart::Joined;
        open_ = true;
        return GroupStart::Opened;
    }
    bool CommitGroup() override {
        open_ = false;
        // Values reached `inner` as they were set, so there is nothing to flush here.
        ++commits;
        return true;
    }
    void RollbackGroup() override { open_ = false; }
    // Copies the key, since the view may not outlive the call.
    void Note(std::string_view key) { writes.push_back({std::string(key), open_}); }

    MemorySaveStore inner;
    bool open_ = false;
};
