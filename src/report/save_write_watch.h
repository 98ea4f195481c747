// SaveWriteWatch: a save store that passes everything on to the real one and tells the report about
// each whole number written, so every single change of the money count is seen (a change the game
// makes without saving it shows up as a gap between the sums and the count).
// Cost: one callback per int write on top of the real store's work.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/save/save_store.h"
#include "platform/save/save_transaction.h"

class SaveWriteWatch final : public SaveStore {
public:
    using IntWritten = std::function<void(std::string_view key, int32_t value)>;
    SaveWriteWatch(SaveStore& inner, IntWritten onInt) : inner_(inner), onInt_(std::move(onInt)) {}

    int32_t GetInt(std::string_view key, int32_t fallback) const override {
        return inner_.GetInt(key, fallback);
    }
    float GetFloat(std::string_view key, float fallback) const override {
        return inner_.GetFloat(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return inner_.GetString(key, fallback);
    }
    SaveKind KindOf(std::string_view key) const override { return inner_.KindOf(key); }

    void SetInt(std::string_view key, int32_t value) override {
        inner_.SetInt(key, value);
        if (onInt_) onInt_(key, value);
    }
    void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner_.SetString(key, value); }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }

private:
    // A group on this store is one transaction on the real one.
    GroupStart BeginGroup() override;
    bool CommitGroup() override;
    void RollbackGroup() override;

    SaveStore& inner_;
    IntWritten onInt_;
    std::optional<SaveTransaction> group_;
};
