// SaveSystemManager: the typed way into the save store (int, float, bool, text, Vec3, Vec2) with
// one switch that turns every load and save off, plus the game's save keys.
// Cost: one store read or write per value (a Vec3 is three); nothing is cached or batched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/save/current_save_store.h"
#include "platform/save/save_store.h"
#include "platform/save/save_transaction.h"
#include "platform/scene/component.h"

/// Every key the game stores. Keys built from object or row names are made by the functions.
namespace SaveKeys {
inline constexpr const char* kMoneyCount = "moneyCount";                          ///< int
inline constexpr const char* kRoomCount = "roomCount";                            ///< int
inline constexpr const char* kDalodebisDro = "DalodebisDro";                      ///< float [s]
inline constexpr const char* kPlayerMoveSpeed = "playerMoveSpeed";                ///< float [m/s]
inline constexpr const char* kActiveTutorialIndex = "activeTutorialIndex";        ///< int
inline constexpr const char* kMoneyCountExchange = "MoneyCountExchange";          ///< int
inline constexpr const char* kRamdeniStudentiShignit = "RamdeniStudentiShignit";  ///< int
inline constexpr const char* kUnlockLevelIndex = "unlockLevelIndex";              ///< int
// Also: each ResourceStat.resourceName (int), each UpgradeStats.name (row 0 and 2 float, row 1 int),
// each room and hallway object name (bool).
/// An upgrade row's level (int).
inline std::string UpgradeIndex(std::string_view rowName) { return std::string(rowName) + "upgradeIndex"; }
/// A build site's paid amount (int), by the name of the site's parent object.
inline std::string ConstructionHaveItems(std::string_view parentName) {
    return std::string(parentName) + "constructionHaveItems";
}
/// A build site's unlock flag (bool), by the name of the site's parent object.
inline std::string ConstructionUnlocked(std::string_view parentName) {
    return std::string(parentName) + "unlocked";
}
}  // namespace SaveKeys

class SaveSystemManager : public Component {
public:
    /// Off: every load returns its default and every save does nothing. On at start; no game code
    /// changes it.
    static inline bool saveSystemEnabled = true;

    /// The stored value under `key`, or `defaultValue` when it is missing (or saving is off).
    /// int and bool are stored as whole numbers (bool 1 / 0), float as a fraction, text as text.
    /// Any other kind logs "[LOAD] - Incorrect Data Type!" and returns the kind's zero value.
    template <class T>
    static T LoadField(std::string_view key, T defaultValue);
    static std::string LoadField(std::string_view key, const char* defaultValue) {
        return LoadField<std::string>(key, std::string(defaultValue));
    }
    /// Reads key + "_x", "_y", "_z", each with the matching part of the default.
    static Vec3 LoadField(std::string_view key, Vec3 defaultValue);
    static Vec2 LoadField(std::string_view key, Vec2 defaultValue);

    /// Stores `value` under `key` at once. Any other kind than int, float, bool or text logs
    /// "[SAVE] - Incorrect Data Type!" and stores nothing.
    template <class T>
    static void SaveField(std::string_view key, const T& value);
    static void SaveField(std::string_view key, const char* value) {
        SaveField<std::string>(key, std::string(value));
    }
    static void SaveField(std::string_view key, Vec3 value);
    static void SaveField(std::string_view key, Vec2 value);

    /// Deletes every key (also when saving is off) and logs "All Data Cleared!".
    static void ClearAllData();

    /// Saves made while one is alive land together at Commit(), or none of them (a kill in between).
    class SaveGroup {
    public:
        SaveGroup();
        bool Commit() { return !transaction_ || transaction_->Commit(); }

    private:
        std::optional<SaveTransaction> transaction_;
    };

private:
    /// The store to use, or null when saving is off or no store is open.
    static SaveStore* Store();
};

template <class T>
T SaveSystemManager::LoadField(std::string_view key, T defaultValue) {
    SaveStore* store = Store();
    if (!store) return defaultValue;
    if constexpr (std::is_same_v<T, int>) {
        return store->GetInt(key, defaultValue);
    } else if constexpr (std::is_same_v<T, float>) {
        return store->GetFloat(key, defaultValue);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return store->GetString(key, defaultValue);
    } else if constexpr (std::is_same_v<T, bool>) {
        return store->GetInt(key, defaultValue ? 1 : 0) != 0;
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
        return LoadField(key, static_cast<T>(defaultValue));
    } else {
        Log::Error("[LOAD] - Incorrect Data Type!");
        return T{};
    }
}

template <class T>
void SaveSystemManager::SaveField(std::string_view key, const T& value) {
    SaveStore* store = Store();
    if (!store) return;
    if constexpr (std::is_same_v<T, int>) {
        store->SetInt(key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        store->SetFloat(key, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        store->SetString(key, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        store->SetInt(key, value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
        SaveField(key, static_cast<T>(value));
    } else {
        Log::Error("[SAVE] - Incorrect Data Type!");
    }
}
