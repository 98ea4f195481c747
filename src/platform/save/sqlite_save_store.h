// The native save store: one SQLite file, DIR/save.sqlite3, table prefs(key TEXT PRIMARY KEY, value).
// Cost: a write ≈ 6 µs median, p99 ≈ 15 µs, mean ≈ 10 µs with the checkpoint SQLite runs every 1000
// writes (bench_save); no allocation per write; a read ≈ 1 µs; opening runs PRAGMA quick_check,
// which reads the whole file (a save is a few pages).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/save/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

struct SqliteSaveSettings {
    std::function<int64_t()> unixClock;  ///< Names a set-aside file. [s since 1970] Empty: the system clock.
};

/// Each Set is one autocommit upsert and has landed when it returns: a killed process loses nothing
/// it was told was saved (a power cut may lose the last writes: synchronous=NORMAL). Values keep
/// their SQLite type: INTEGER for ints and bools, REAL for floats, TEXT for text.
/// Write errors write one error line per failed write and change nothing.
class SqliteSaveStore final : public SaveStore {
public:
    static constexpr const char* kFileName = "save.sqlite3";

    /// Opens or creates DIR/save.sqlite3 in an existing folder. A file that does not open, is not
    /// a database or fails quick_check is renamed to save.sqlite3.corrupt-<unix time>[-<n>] (with
    /// its -wal, -shm and -journal companions), one error line names it and the reason, and a fresh
    /// store starts. Null with *error set when no store can be opened (folder unwritable, file held
    /// by another running game, read-only file).
    static std::unique_ptr<SqliteSaveStore> Open(const std::string& dir, std::string* error,
                                                 const SqliteSaveSettings& settings = {});
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    const std::string& Path() const { return path_; }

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
    enum class Verdict { Ok, SetAside, Fail };
    struct Status {
        Verdict verdict = Verdict::Ok;
        std::string reason;
    };
    class Row;

    explicit SqliteSaveStore(std::string path) : path_(std::move(path)) {}
    Status Connect();
    Status Prepare(const char* sql, sqlite3_stmt** out);
    Status PrepareStatements();
    Status FirstAnswer(const char* sql, std::string* answer);
    Status Failure(int rc, const char* what) const;
    void Write(sqlite3_stmt* stmt, std::string_view key, const char* what);
    bool Step(sqlite3_stmt* stmt, const char* what);

    GroupStart BeginGroup() override;
    bool CommitGroup() override;
    void RollbackGroup() override;

    std::string path_;
    sqlite3* db_ = nullptr;
    // Prepared once for the life of the store.
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inGroup_ = false;
    bool groupFailed_ = false;  // a write inside the group failed: the group was rolled back
};

// Locking: the file is opened with locking_mode=EXCLUSIVE. That halves a durable write (≈ 7 µs
// instead of ≈ 14 µs median here: no shared-memory index, no lock calls per transaction) and keeps
// the WAL index in our heap, so there is no -shm file. The price: no other process can read the
// file while the game holds it (an inspection tool must wait until the game quits), and a second
// running game fails to open the store instead of sharing it.
//
// Pages: files the store creates use 1 KB pages (see Connect); older files keep theirs.
//
// Transactions: SaveTransaction maps to BEGIN / COMMIT. A write that fails inside one rolls the
// whole group back at once; its remaining writes are dropped and Commit() returns false.
