/*
 * Gathers what a finished run left on disk and builds the table to check it against. A data
 * directory yields the rows of its save database, read from a temporary copy, and its analytics
 * events as JSON; the scene file, walked object by object, yields rooms, hallways, build sites and
 * upgrade prices. The upgrade levels found in the events are then combined with the scene into a
 * map of save keys, each with a kind and a required flag. A save or scene that cannot be read is
 * reported in a string of the result, so callers look at that string first.
 */
#include "school_records.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "run_school.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Text, blob and null values give nullopt just as a missing key does, although ReadSaveSnapshot
// fills `number` for them too.
std::optional<double> SaveSnapshot::Number(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end() || (it->second.kind != "integer" && it->second.kind != "real"))
        return std::nullopt;
    return it->second.number;
}

// Cuts the fraction, so 2.9 gives 2. A caller that must tell an absent key from a saved 0 passes a
// `missing` value the key cannot hold, such as -1.
int SaveSnapshot::Int(const std::string& key, int missing) const {
    const std::optional<double> n = Number(key);
    return n ? static_cast<int>(*n) : missing;
}

SaveSnapshot ReadSaveSnapshot(const std::string& dataDir) {
    SaveSnapshot snap;
    std::string pattern = fs::temp_directory_path().string() + "/save-copy-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so `pattern` is the folder's path
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        snap.integrity = "cannot make a folder for the copy";
        return snap;
    }
    const fs::path copy = pattern;
    std::error_code ec;
    // The write-ahead log or rollback journal can hold part of the database's state. It keeps its
    // file name in the copy because SQLite finds it by the name of the main file.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path from = fs::path(dataDir) / (std::string("save.sqlite3") + suffix);
        if (fs::exists(from)) fs::copy_file(from, copy / from.filename(), ec);
    }
    // The copy is opened for writing because SQLite may have to write to it while recovering from
    // the log or journal.
    sqlite3* db = nullptr;
    const std::string path = (copy / "save.sqlite3").string();
    if (!fs::exists(path)) {
        snap.integrity = "ok";  // a game stopped before it opened its save: an empty one
    } else if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        snap.integrity = std::string("open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* stmt = nullptr;
        // A sound database answers with the single row "ok"; a damaged one gives a row per
        // problem, of which the first is kept.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            snap.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            snap.integrity = std::string("integrity_check: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
        if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM prefs", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                SavedValue v;
                v.kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                // SQLite converts on request: null reads as 0 and text as its leading number, so
                // `number` means something only together with `kind`.
                v.number = sqlite3_column_double(stmt, 2);
                if (const unsigned char* t = sqlite3_column_text(stmt, 2))
                    v.text = reinterpret_cast<const char*>(t);
                snap.values[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = v;
            }
        } else if (std::string(sqlite3_errmsg(db)) != "no such table: prefs") {
            // No table yet is a game stopped before its first write: an empty save.
            snap.integrity += std::string("; ") + sqlite3_errmsg(db);
        }
        // Finalizing the null statement of a failed prepare does nothing, and neither does closing
        // the null handle left when there was no save file.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    fs::remove_all(copy, ec);
    return snap;
}

std::vector<Json> ReadAnalytics(const std::string& dataDir) {
    std::vector<Json> out;
    // A missing file reads as an empty string and gives no events. A line that does not parse
    // still takes its place in the list, as a value whose is_object() is false.
    std::istringstream in(ReadFile(dataDir + "/analytics.jsonl"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line, nullptr, false));
    return out;
}

namespace {

// Finds the first component of the given type, or null. The pointer leads into `object`, so it
// must not outlive it.
const Json* Component(const Json& object, const char* type) {
    const auto list = object.find("components");
    if (list == object.end() || !list->is_array()) return nullptr;
    for (const Json& c : *list)
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Walks the tree depth first, handing each object's name down as the parent name of its children;
// top-level objects get "". One object may carry several of the components, so the checks are
// independent of each other.
void ReadObjects(const Json& objects, const std::string& parentName, SchoolScene& scene) {
    for (const Json& o : objects) {
        const std::string name = o.value("name", "");
        if (const Json* room = Component(o, "RoomController"))
            scene.rooms.push_back(
                {name, room->value("hasMagidas", false), room->value("ramdenStudentsItevs", 0)});
        if (Component(o, "HallwayController")) scene.hallways.push_back(name);
        if (const Json* site = Component(o, "Construction")) {
            const auto ref = site->find("builtObject");
            const std::string built = ref != site->end() && ref->is_string() ? ref->get<std::string>() : "";
            // Keeps what follows the last slash: "A/B/Lab" gives "Lab". Without a slash rfind
            // returns npos, npos + 1 wraps to 0, and the whole string stays.
            scene.sites.push_back({parentName, built.substr(built.rfind('/') + 1),
                                   site->value("constructionPrice", 0), site->value("needsUnlock", false),
                                   site->value("unlockLevelIndex", 0)});
        }
        if (const Json* gm = Component(o, "GameManager")) {
            for (const Json& row : gm->value("upgradeStats", Json::array()))
                scene.upgradeRows.push_back({row.value("name", ""), row.value("prices", std::vector<int>{})});
            for (const Json& r :
                 gm->value("resourcesManager", Json::object()).value("resourcesList", Json::array()))
                scene.resourceNames.push_back(r.value("resourceName", ""));
        }
        // With several such components the last one visited decides.
        if (const Json* rm = Component(o, "RoomManager"))
            scene.startCapacity = rm->value("maximumRamdeniStudentSheidzlebaShignit", 0);
        ReadObjects(o.value("children", Json::array()), name, scene);
    }
}

}  // namespace

// With prices 10, 20, 30, level 1 costs 10 + 20 = 30. A level past the end of the row adds nothing
// more, and a negative level or an unknown row costs 0.
int SchoolScene::UpgradeCost(size_t row, int level) const {
    int cost = 0;
    for (int k = 0;
         k <= level && row < upgradeRows.size() && k < static_cast<int>(upgradeRows[row].prices.size()); ++k)
        cost += upgradeRows[row].prices[static_cast<size_t>(k)];
    return cost;
}

SchoolScene ReadSchoolScene() {
    SchoolScene scene;
    const std::string path = SCHOOL_SOURCE_DIR "/assets/scenes/game.json";
    const Json file = Json::parse(ReadFile(path), nullptr, false);
    if (!file.is_object()) {
        scene.error = "cannot read " + path;
        return scene;
    }
    ReadObjects(file.value("objects", Json::array()), "", scene);
    // Three rows are demanded because UpgradeLevels and ExpectedSaveKeys match rows by fixed
    // position.
    if (scene.rooms.empty() || scene.sites.empty() || scene.upgradeRows.size() != 3)
        scene.error = path + ": no rooms, no build sites or not three upgrade rows";
    return scene;
}

// Sorts purchases by the text their id begins with: "Player Speed Upgraded  Index: 2" adds 2 to
// row 0. The double space is part of the text. Only "stats" events count, so the publisher's event
// for the same purchase does not add a second entry.
std::vector<std::vector<int>> UpgradeLevels(const std::vector<Json>& events) {
    // The texts of the three purchases, row by row; the level follows them.
    static const char* const kTexts[] = {"Player Speed Upgraded  Index: ", "Cleaner Upgrade Bought  Index: ",
                                         "Cleaner Speed Upgraded  Index: "};
    std::vector<std::vector<int>> levels(3);
    for (const Json& e : events) {
        if (!e.is_object() || e.value("sdk", "") != "stats") continue;
        const std::string id = e.value("id", "");
        for (size_t row = 0; row < 3; ++row)
            if (id.rfind(kTexts[row], 0) == 0)
                levels[row].push_back(std::atoi(id.c_str() + strlen(kTexts[row])));
    }
    return levels;
}

// Needs at least three rows in `levels`, which UpgradeLevels always returns, empty ones included.
// An empty row means nothing was bought, which makes that row's keys optional.
std::map<std::string, ExpectedKey> ExpectedSaveKeys(const SchoolScene& scene,
                                                    const std::vector<std::vector<int>>& levels) {
    std::map<std::string, ExpectedKey> keys = {
        {"moneyCount", {"int", true}},
        {"roomCount", {"int", true}},
        {"activeTutorialIndex", {"int", true}},
        {"RamdeniStudentiShignit", {"int", true}},
        // Only selling at the exchange station writes it.
        {"MoneyCountExchange", {"int", false}},
        {"playerMoveSpeed", {"float", !levels[0].empty()}},
        {"DalodebisDro", {"float", !levels[2].empty()}},
    };
    // The tutorial has the player carry books and toilet paper.
    for (const std::string& r : scene.resourceNames) keys[r] = {"int", true};
    for (const SchoolScene::Room& room : scene.rooms) keys[room.name] = {"bool", true};
    for (const std::string& hallway : scene.hallways) keys[hallway] = {"bool", true};
    for (const SchoolScene::Site& site : scene.sites) {
        keys[site.parent + "constructionHaveItems"] = {"int", true};
        // Written when a locked site unlocks; a site that never was locked may leave it out.
        keys[site.parent + "unlocked"] = {"bool", site.needsUnlock && site.unlockLevelIndex <= 0};
    }
    static const char* const kValueKinds[] = {"float", "int", "float"};
    // Each row owns two keys, its name with "upgradeIndex" appended for the level and the bare
    // name for the value that the level gives.
    for (size_t row = 0; row < scene.upgradeRows.size() && row < 3; ++row) {
        const bool bought = !levels[row].empty();
        keys[scene.upgradeRows[row].name + "upgradeIndex"] = {"int", bought};
        keys[scene.upgradeRows[row].name] = {kValueKinds[row], bought};
    }
    // "unlockLevelIndex" is read but written by nobody: it is not in the list, so finding it is a fault.
    return keys;
}

// SQLite has no boolean type, so "bool" is an integer limited to 0 and 1: a saved 2 gives
// "expected bool, found integer 2". A whole number stored as an integer does not pass as "float".
std::string KindProblem(const SavedValue& value, const char* kind) {
    const std::string k = kind;
    if (k == "int" && value.kind == "integer") return "";
    if (k == "float" && value.kind == "real") return "";
    if (k == "text" && value.kind == "text") return "";
    if (k == "bool" && value.kind == "integer" && (value.number == 0 || value.number == 1)) return "";
    return "expected " + k + ", found " + value.kind + " " + value.text;
}
