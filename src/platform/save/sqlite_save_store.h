// The native save store: one SQLite file, DIR/save.sqlite3, table prefs(key TEXT PRIMARY KEY, value).
// Cost: a write ≈ 8 µs median, p99.9 ≈ 40 µs, and never flushes the disk itself (bench_save); no
// allocation per write of an existing key; a read is a map lookup (every value is also held in memory);
// opening runs PRAGMA integrity_check, reads every row and makes the log's first write (≈ 1 ms of CPU
// for a save of a few KB, plus two disk flushes). One checkpoint thread, asleep but once per quietSeconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/save/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

struct SqliteSaveSettings {
    std::function<int64_t()> unixClock;  ///< Names a set-aside file. [s since 1970] Empty: the system clock.
    double quietSeconds = 1.0;   ///< A checkpoint waits until no write came for this long. [s] [Limit: > 0]
    int checkpointFrames = 256;  ///< Log pages that make a quiet moment worth a checkpoint. [Limit: >= 1]
    int forceFrames = 8192;  ///< Log pages at which a checkpoint runs without a quiet moment. [Limit: >= 1]
};

/// Each Set is one autocommit upsert and has landed when it returns: a killed process loses nothing
/// it was told was saved (a power cut may lose the last writes: synchronous=NORMAL). Values keep
/// their SQLite type: INTEGER for ints and bools, REAL for floats, TEXT for text.
///
/// A write that fails (disk full) logs one error line, leaves the stored value as it was, and is
/// tried again after each later write that lands, until it lands or the key is written anew.
/// A file found damaged during play is set aside like a damaged file at open, and a fresh file gets
/// every value the store holds; the game goes on.
class SqliteSaveStore final : public SaveStore {
public:
    static constexpr const char* kFileName = "save.sqlite3";

    /// Opens or creates DIR/save.sqlite3 in an existing folder. A file that does not open, is not
    /// a database or fails integrity_check is renamed to save.sqlite3.corrupt-<unix time>[-<n>] (with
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
    /// One stored value as SQLite holds it (type is SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL).
    struct Stored {
        int type = 0;
        int64_t i = 0;
        double f = 0;
        std::string bytes;  // text or blob
    };
    using Map = std::map<std::string, Stored, std::less<>>;
    /// A change to undo when a group rolls back: one key's earlier value (none: it was missing), or
    /// the whole map before a DeleteAll.
    struct Undo {
        std::string key;
        std::optional<Stored> before;
        std::optional<Map> all;
    };

    SqliteSaveStore(std::string path, SqliteSaveSettings settings)
        : path_(std::move(path)), settings_(std::move(settings)) {}
    Status Connect();
    Status LoadRows();
    void Close();
    Status Prepare(const char* sql, sqlite3_stmt** out);
    Status PrepareStatements();
    Status FirstAnswer(const char* sql, std::string* answer);
    Status Failure(int rc, const char* what) const;

    const Stored* Find(std::string_view key, int wanted) const;
    /// Runs one write (value null: a delete) and keeps the memory, the undo list and the retries right.
    void Write(std::string_view key, const Stored* value);
    int Apply(std::string_view key, const Stored* value);
    void Remember(std::string_view key, const Stored* value);
    void RetryPending();
    void UndoGroup();
    /// Sets the damaged file aside and writes what the store holds into a fresh one.
    bool Recover(const std::string& reason);
    bool Step(sqlite3_stmt* stmt, const char* what);
    void RunCheckpoints();
    void CheckpointLocked();
    static int OnWalCommit(void* self, sqlite3* db, const char* dbName, int frames);

    GroupStart BeginGroup() override;
    bool CommitGroup() override;
    void RollbackGroup() override;

    std::string path_;
    SqliteSaveSettings settings_;
    sqlite3* db_ = nullptr;  // null while a damaged file could not be replaced
    // Prepared once per file.
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* restartLog_ = nullptr;

    Map values_;  // every row of prefs, as it stands in the file
    std::map<std::string, std::optional<Stored>, std::less<>> pending_;  // failed writes (none: a delete)
    std::vector<Undo> undo_;  // the open group's changes to values_
    bool inGroup_ = false;
    bool groupFailed_ = false;  // a write inside the group failed: the group was rolled back

    // The checkpoint thread shares the connection; every use of it holds mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int walFrames_ = 0;  // pages in the log since the last checkpoint
    std::chrono::steady_clock::time_point lastWrite_;
    std::string checkpointError_;  // set by the thread, logged by the next write
    std::thread checkpointer_;
};

// Locking: the file is opened with locking_mode=EXCLUSIVE. That halves a durable write (≈ 7 µs
// instead of ≈ 14 µs median here: no shared-memory index, no lock calls per transaction) and keeps
// the WAL index in our heap, so there is no -shm file. The price: no other process can read the
// file while the game holds it (an inspection tool must wait until the game quits), and a second
// running game fails to open the store instead of sharing it.
//
// Checkpoints: a write only appends to the log (no flush to the disk, which costs ≈ 4 ms here and
// more on a phone). Copying the log back into the file flushes the disk twice, and the first write
// after it flushes once more; SQLite's own checkpoint every 1000 pages did that on the game's
// thread. Here a thread of the store does it, with a write that restarts the log, once the log
// holds checkpointFrames pages and no write came for quietSeconds (or at once at forceFrames). A
// write that comes while it runs waits for it, which only a write right after a quiet second or a
// log of forceFrames pages can meet. Closing the store checkpoints on the closing thread.
//
// Pages: files the store creates use 1 KB pages (see Connect); older files keep theirs.
//
// Transactions: SaveTransaction maps to BEGIN / COMMIT. A write that fails inside one rolls the
// whole group back at once; its remaining writes are dropped and Commit() returns false. A failed
// group is not tried again: its caller is told.
