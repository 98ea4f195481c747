// What a whole run leaves behind, read back the way a maintainer would look at it: the save file
// row by row, the analytics file event by event, and what the scene says those should hold.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// One row of the save file as SQLite holds it.
struct SavedValue {
    std::string kind;  ///< SQLite's typeof(value): "integer", "real", "text", "blob" or "null"
    double number = 0;
    std::string text;
};

/// The save file of a data dir, read from a copy (the game's own file, with its log, stays as it is for
/// the next start). `integrity` is the answer of PRAGMA integrity_check ("ok" for a sound file), or
/// the error met on the way. A missing file or table reads as an empty save ("ok", no values).
struct SaveSnapshot {
    std::string integrity;
    std::map<std::string, SavedValue> values;

    std::optional<double> Number(const std::string& key) const;
    int Int(const std::string& key, int missing = 0) const;
};
SaveSnapshot ReadSaveSnapshot(const std::string& dataDir);

/// Every line of DIR/analytics.jsonl, in file order (an unreadable line becomes a null).
std::vector<nlohmann::json> ReadAnalytics(const std::string& dataDir);

/// The objects of the game scene whose names the save keys are made of.
struct SchoolScene {
    struct Room {
        std::string name;
        bool classroom = false;  ///< hasMagidas: its opening raises the school capacity
        int places = 0;          ///< ramdenStudentsItevs
    };
    struct Site {
        std::string parent;  ///< the name of the site's parent object: the stem of its keys
        std::string built;   ///< the name of the object it shows when paid (a room, a hallway, ...)
        int price = 0;
        bool needsUnlock = false;
        int unlockLevelIndex = 0;
    };
    struct UpgradeRow {
        std::string name;
        std::vector<int> prices;
    };
    std::vector<Room> rooms;
    std::vector<std::string> hallways;
    std::vector<Site> sites;
    std::vector<UpgradeRow> upgradeRows;  ///< row 0 player speed, 1 cleaners, 2 cleaner speed
    std::vector<std::string> resourceNames;
    int startCapacity = 0;  ///< RoomManager.maximumRamdeniStudentSheidzlebaShignit in the scene
    std::string error;      ///< empty when the scene was read

    /// Money that levels 0..level of a row cost in all.
    int UpgradeCost(size_t row, int level) const;
};
SchoolScene ReadSchoolScene();

/// The upgrade events of an analytics file: per row, the levels reported, in order.
std::vector<std::vector<int>> UpgradeLevels(const std::vector<nlohmann::json>& events);

/// A save key the game may write, with its kind ("int", "float", "bool") and whether a run that opened
/// the whole school must have written it.
struct ExpectedKey {
    const char* kind;
    bool required;
};
/// The save-key table for a run that finished the tutorial and opened every room, having bought
/// `levels` (per upgrade row, as UpgradeLevels gives them).
std::map<std::string, ExpectedKey> ExpectedSaveKeys(const SchoolScene& scene,
                                                    const std::vector<std::vector<int>>& levels);

/// "" when the saved value is of `kind` ("bool": a whole number 0 or 1), else what is wrong.
std::string KindProblem(const SavedValue& value, const char* kind);
