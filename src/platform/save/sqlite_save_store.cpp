#include "platform/save/sqlite_save_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/save/set_aside.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves the file and its companions to the first free save.sqlite3.corrupt-<time>[-<n>] name.
std::string SetAside(const std::string& path, int64_t now, std::string* error) {
    return SetFileAside(path, kCompanions, now, error);
}

int Len(std::string_view s) { return static_cast<int>(s.size()); }

// A null pointer would bind SQL NULL instead of an empty text.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", Len(text), SQLITE_STATIC);
}

// integrity_check reports many problems in one text; the log gets the start of it, on one line.
std::string OneLine(std::string text) {
    constexpr size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

int64_t SystemUnixTime() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::Open(const std::string& dir, std::string* error,
                                                       const SqliteSaveSettings& settings) {
    const std::string path = (fs::path(dir) / kFileName).string();
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(path, settings));
    Status status = store->Connect();
    if (status.verdict == Verdict::SetAside) {
        store->Close();  // before the file moves
        const int64_t now = settings.unixClock ? settings.unixClock() : SystemUnixTime();
        std::string moveError;
        const std::string aside = SetAside(path, now, &moveError);
        if (aside.empty()) {
            *error = Format("save file %s cannot be used (%s) and cannot be moved aside: %s", path.c_str(),
                            status.reason.c_str(), moveError.c_str());
            Log::Error(*error);
            return nullptr;
        }
        Log::Error(Format("save file %s cannot be used (%s); moved it to %s and starting from defaults",
                          path.c_str(), status.reason.c_str(), aside.c_str()));
        status = store->Connect();
    }
    if (status.verdict != Verdict::Ok) {
        *error = Format("cannot open save file %s: %s", path.c_str(), status.reason.c_str());
        return nullptr;
    }
    store->checkpointer_ = std::thread([s = store.get()] { s->RunCheckpoints(); });
    return store;
}

SqliteSaveStore::~SqliteSaveStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (inGroup_) RollbackGroup();
    Close();  // checkpoints the WAL into the file and removes it
}

void SqliteSaveStore::Close() {
    for (sqlite3_stmt** s : {&put_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_, &restartLog_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
}

SqliteSaveStore::Status SqliteSaveStore::Failure(int rc, const char* what) const {
    Status s;
    s.reason = Format("%s: %s", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if ((rc & 0xff) == SQLITE_BUSY) s.reason = "another running game holds it (" + s.reason + ")";
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // a prefs table of another shape
            s.verdict = Verdict::SetAside;
            break;
        default:  // busy (another game holds it), read-only, I/O, full disk: not the file's fault
            s.verdict = Verdict::Fail;
    }
    return s;
}

SqliteSaveStore::Status SqliteSaveStore::Prepare(const char* sql, sqlite3_stmt** out) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    return rc == SQLITE_OK ? Status{} : Failure(rc, sql);
}

SqliteSaveStore::Status SqliteSaveStore::FirstAnswer(const char* sql, std::string* answer) {
    sqlite3_stmt* stmt = nullptr;
    if (Status s = Prepare(sql, &stmt); s.verdict != Verdict::Ok) return s;
    const int rc = sqlite3_step(stmt);
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    *answer = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW ? Status{} : Failure(rc, sql);
}

// Nothing is written to the file until it has passed every check, so a damaged file is set aside
// exactly as it was found.
SqliteSaveStore::Status SqliteSaveStore::Connect() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Failure(rc, "open");
    if (sqlite3_db_readonly(db_, "main") == 1) return {Verdict::Fail, "the file is read-only"};
    // Closing a rejected file must not fold its WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Exclusive before the first WAL access, so the WAL index lives in our heap (see the header).
    rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(rc, "locking_mode");
    // A save is a few hundred short rows: 1 KB pages make each WAL frame and each checkpoint a
    // quarter of the default's, which halved the mean write here (10-13 µs vs 21-24 µs under load).
    // Only takes effect when the file is created.
    rc = sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(rc, "page_size");

    // quick_check does not compare indexes with their tables: a log left by another save passes it
    // and then fails every lookup by key.
    std::string answer;
    if (Status s = FirstAnswer("PRAGMA integrity_check", &answer); s.verdict != Verdict::Ok) return s;
    if (answer != "ok") return {Verdict::SetAside, "integrity_check: " + OneLine(answer)};
    if (Status s = FirstAnswer("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &answer);
        s.verdict != Verdict::Ok) {
        return s;
    }
    const bool hasTable = answer != "0";
    if (hasTable) {
        if (Status s = PrepareStatements(); s.verdict != Verdict::Ok) return s;  // a table of another shape
        if (Status s = LoadRows(); s.verdict != Verdict::Ok) return s;
    }

    if (Status s = FirstAnswer("PRAGMA journal_mode=WAL", &answer); s.verdict != Verdict::Ok) return s;
    if (answer != "wal") return {Verdict::Fail, "journal_mode=WAL gave " + answer};
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(rc, "synchronous");
    if (!hasTable) {
        rc = sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Failure(rc, "create table");
        if (Status s = PrepareStatements(); s.verdict != Verdict::Ok) return s;
    }
    // Writing the version it already has makes a write that restarts the log (see RunCheckpoints).
    if (Status s = FirstAnswer("PRAGMA user_version", &answer); s.verdict != Verdict::Ok) return s;
    const std::string restart = "PRAGMA user_version = " + answer;
    if (Status s = Prepare(restart.c_str(), &restartLog_); s.verdict != Verdict::Ok) return s;
    // Replaces SQLite's own checkpoint after every 1000 pages, which ran on the writing thread.
    sqlite3_wal_hook(db_, &SqliteSaveStore::OnWalCommit, this);
    std::error_code ec;
    walFrames_ = fs::file_size(path_ + "-wal", ec) > 32 && !ec ? settings_.checkpointFrames : 0;
    // The first write into a new log flushes the disk (twice when it creates the file): done here, at
    // start-up, and not in the game's first save.
    rc = sqlite3_step(restartLog_);
    sqlite3_reset(restartLog_);
    if (rc != SQLITE_DONE) return Failure(rc, "first write");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

SqliteSaveStore::Status SqliteSaveStore::PrepareStatements() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         &put_},
        {"DELETE FROM prefs WHERE key = ?1", &delete_},
        {"DELETE FROM prefs", &deleteAll_},
        {"BEGIN", &begin_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
    };
    for (const auto& [sql, out] : statements) {
        if (Status s = Prepare(sql, out); s.verdict != Verdict::Ok) return s;
    }
    return {};
}

// Rows whose key is not text (another program's) are left in the file: no read could reach them.
SqliteSaveStore::Status SqliteSaveStore::LoadRows() {
    values_.clear();
    sqlite3_stmt* stmt = nullptr;
    if (Status s = Prepare("SELECT key, value FROM prefs", &stmt); s.verdict != Verdict::Ok) return s;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string k(key, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        Stored v;
        v.type = sqlite3_column_type(stmt, 1);
        if (v.type == SQLITE_INTEGER) v.i = sqlite3_column_int64(stmt, 1);
        if (v.type == SQLITE_FLOAT) v.f = sqlite3_column_double(stmt, 1);
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
            const void* bytes = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 1))
                                                      : sqlite3_column_blob(stmt, 1);
            const int n = sqlite3_column_bytes(stmt, 1);
            if (bytes) v.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(n));
        }
        values_.insert_or_assign(std::move(k), std::move(v));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? Status{} : Failure(rc, "reading every row");
}

// ---------------------------------------------------------------------------------------------
// Reads: from memory, which holds every row as it stands in the file.

namespace {
// Only another program writes integers outside our range.
bool FitsInt32(int64_t i) {
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
}

const char* KindName(int type, int64_t i) {
    switch (type) {
        case SQLITE_INTEGER:
            return FitsInt32(i) ? "an int" : "an integer beyond 32 bits";
        case SQLITE_FLOAT:
            return "a float";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}
}  // namespace

const SqliteSaveStore::Stored* SqliteSaveStore::Find(std::string_view key, int wanted) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const Stored& v = it->second;
    const bool fits = v.type == wanted && (wanted != SQLITE_INTEGER || FitsInt32(v.i));
    if (fits) return &v;
    WarnOtherKind(key, KindName(wanted, 0), KindName(v.type, v.i));
    return nullptr;
}

int32_t SqliteSaveStore::GetInt(std::string_view key, int32_t fallback) const {
    const Stored* v = Find(key, SQLITE_INTEGER);
    return v ? static_cast<int32_t>(v->i) : fallback;
}

float SqliteSaveStore::GetFloat(std::string_view key, float fallback) const {
    const Stored* v = Find(key, SQLITE_FLOAT);
    return v ? static_cast<float>(v->f) : fallback;
}

std::string SqliteSaveStore::GetString(std::string_view key, std::string_view fallback) const {
    const Stored* v = Find(key, SQLITE_TEXT);
    return v ? v->bytes : std::string(fallback);
}

SaveKind SqliteSaveStore::KindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return SaveKind::Missing;
    switch (it->second.type) {
        case SQLITE_INTEGER:
            return SaveKind::Int;
        case SQLITE_FLOAT:
            return SaveKind::Float;
        case SQLITE_TEXT:
            return SaveKind::Text;
        default:
            return SaveKind::Other;
    }
}

// ---------------------------------------------------------------------------------------------
// Writes.

void SqliteSaveStore::SetInt(std::string_view key, int32_t value) {
    Stored v;
    v.type = SQLITE_INTEGER;
    v.i = value;
    Write(key, &v);
}

void SqliteSaveStore::SetFloat(std::string_view key, float value) {
    if (!CheckFloat(key, value)) return;
    Stored v;
    v.type = SQLITE_FLOAT;
    v.f = static_cast<double>(value);
    Write(key, &v);
}

// The text is copied once, into the map (a key's old text buffer is reused when it is long enough).
void SqliteSaveStore::SetString(std::string_view key, std::string_view value) {
    Stored v;
    v.type = SQLITE_TEXT;
    v.bytes.assign(value.data() ? value.data() : "", value.size());
    Write(key, &v);
}

void SqliteSaveStore::DeleteKey(std::string_view key) { Write(key, nullptr); }

void SqliteSaveStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    lastWrite_ = std::chrono::steady_clock::now();
    if (inGroup_ && groupFailed_) return;
    const int rc = db_ ? sqlite3_step(deleteAll_) : SQLITE_CANTOPEN;
    if (db_) sqlite3_reset(deleteAll_);
    if (rc != SQLITE_DONE) {
        // Rare enough to keep simple: nothing is retried, the caller sees the old values.
        Log::Error(
            Format("save store: deleting every key failed: %s", db_ ? sqlite3_errmsg(db_) : "no file"));
        if (inGroup_) {
            groupFailed_ = true;
            if (!sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
            UndoGroup();
        }
        return;
    }
    if (inGroup_) undo_.push_back(Undo{{}, std::nullopt, std::move(values_)});
    values_.clear();
    pending_.clear();
}

int SqliteSaveStore::Apply(std::string_view key, const Stored* value) {
    if (!db_) return SQLITE_CANTOPEN;
    sqlite3_stmt* stmt = value ? put_ : delete_;
    BindText(stmt, 1, key);
    if (value) {
        switch (value->type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(stmt, 2, value->i);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(stmt, 2, value->f);
                break;
            case SQLITE_TEXT:
                BindText(stmt, 2, value->bytes);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(stmt, 2, value->bytes.data(), Len(value->bytes), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(stmt, 2);
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

// Keeps the map equal to the file, and the open group able to undo the change.
void SqliteSaveStore::Remember(std::string_view key, const Stored* value) {
    auto it = values_.find(key);
    if (inGroup_) {
        Undo u;
        u.key.assign(key.data() ? key.data() : "", key.size());
        if (it != values_.end()) u.before = it->second;
        undo_.push_back(std::move(u));
    }
    if (!value) {
        if (it != values_.end()) values_.erase(it);
    } else if (it == values_.end()) {
        values_.emplace(std::string(key), *value);
    } else {
        Stored& s = it->second;
        s.type = value->type;
        s.i = value->i;
        s.f = value->f;
        s.bytes.assign(value->bytes);
    }
}

// Bound texts point at the caller's memory only until the statement runs; every parameter is bound
// again before the next run, so nothing reads them afterwards.
void SqliteSaveStore::Write(std::string_view key, const Stored* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastWrite_ = std::chrono::steady_clock::now();
    if (!checkpointError_.empty()) {
        Log::Error("save store: " + checkpointError_);
        checkpointError_.clear();
    }
    if (inGroup_ && groupFailed_) return;  // the group already rolled back: nothing of it may land
    int rc = Apply(key, value);
    const int code = rc & 0xff;
    if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB || !db_) && !inGroup_) {
        // The file broke during play (or could not be replaced last time): a fresh file, then this write.
        if (Recover(db_ ? sqlite3_errmsg(db_) : "no file")) rc = Apply(key, value);
    }
    if (rc == SQLITE_DONE) {
        Remember(key, value);
        if (!inGroup_) {
            auto p = pending_.find(key);
            if (p != pending_.end()) pending_.erase(p);
            RetryPending();
        }
        return;
    }
    const std::string why = db_ ? sqlite3_errmsg(db_) : "no file";
    if (inGroup_) {
        Log::Error(Format("save store: %s \"%.*s\" failed: %s", value ? "saving" : "deleting", Len(key),
                          key.data(), why.c_str()));
        groupFailed_ = true;
        if (db_ && !sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
        UndoGroup();
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) Recover(why);
        return;
    }
    // Logged once; it is tried again after each write that lands.
    auto [p, fresh] = pending_.try_emplace(std::string(key));
    p->second = value ? std::optional<Stored>(*value) : std::nullopt;
    if (fresh) {
        Log::Error(Format("save store: %s \"%.*s\" failed: %s; trying again after the next write",
                          value ? "saving" : "deleting", Len(key), key.data(), why.c_str()));
    }
}

void SqliteSaveStore::RetryPending() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        const Stored* v = it->second ? &*it->second : nullptr;
        if (Apply(it->first, v) != SQLITE_DONE) {
            ++it;
            continue;
        }
        Remember(it->first, v);
        it = pending_.erase(it);
    }
}

void SqliteSaveStore::UndoGroup() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->all) {
            values_ = std::move(*it->all);
        } else if (it->before) {
            values_.insert_or_assign(it->key, std::move(*it->before));
        } else if (auto v = values_.find(it->key); v != values_.end()) {
            values_.erase(v);
        }
    }
    undo_.clear();
}

bool SqliteSaveStore::Recover(const std::string& reason) {
    Map keep = std::move(values_);
    for (auto& [key, value] : pending_) {
        if (value) {
            keep.insert_or_assign(key, *value);
        } else if (auto it = keep.find(key); it != keep.end()) {
            keep.erase(it);
        }
    }
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    std::string aside;
    std::string moveError = "no file to move";
    if (PathExists(path_)) {
        const int64_t now = settings_.unixClock ? settings_.unixClock() : SystemUnixTime();
        aside = SetAside(path_, now, &moveError);
    }
    Status status = aside.empty() && PathExists(path_) ? Status{Verdict::Fail, moveError} : Connect();
    bool ok = status.verdict == Verdict::Ok && sqlite3_step(begin_) == SQLITE_DONE;
    if (db_) sqlite3_reset(begin_);
    for (auto it = keep.begin(); ok && it != keep.end(); ++it)
        ok = Apply(it->first, &it->second) == SQLITE_DONE;
    ok = ok && Step(commit_, "committing the rewritten values");
    if (!ok) {
        if (status.reason.empty()) status.reason = db_ ? sqlite3_errmsg(db_) : "no file";
        Log::Error(
            Format("save file %s was damaged during play (%s) and no fresh file could take its %zu "
                   "values (%s); trying again at the next write",
                   path_.c_str(), reason.c_str(), keep.size(), status.reason.c_str()));
        Close();
        values_ = std::move(keep);  // what the game holds, so it is kept for the next try
        return false;
    }
    Log::Error(
        Format("save file %s was damaged during play (%s); moved it to %s and wrote the %zu values "
               "the game holds into a fresh file",
               path_.c_str(), reason.c_str(), aside.empty() ? "nowhere" : aside.c_str(), keep.size()));
    values_ = std::move(keep);
    pending_.clear();
    return true;
}

bool SqliteSaveStore::Step(sqlite3_stmt* stmt, const char* what) {
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) Log::Error(Format("save store: %s failed: %s", what, sqlite3_errmsg(db_)));
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

SaveStore::GroupStart SqliteSaveStore::BeginGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inGroup_) return GroupStart::Joined;
    if (!db_ && !Recover("no file")) return GroupStart::Failed;
    if (!Step(begin_, "beginning a transaction")) return GroupStart::Failed;
    inGroup_ = true;
    groupFailed_ = false;
    undo_.clear();
    return GroupStart::Opened;
}

bool SqliteSaveStore::CommitGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    inGroup_ = false;
    if (groupFailed_) return false;
    if (Step(commit_, "committing a transaction")) {
        undo_.clear();
        RetryPending();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
    UndoGroup();
    return false;
}

void SqliteSaveStore::RollbackGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    inGroup_ = false;
    if (groupFailed_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
    UndoGroup();
}

// ---------------------------------------------------------------------------------------------
// Checkpoints.

int SqliteSaveStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteSaveStore*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

// Copies the log into the file, then writes once so the log restarts here (the first write into a
// restarted log flushes the disk) and not in the game's next write.
void SqliteSaveStore::CheckpointLocked() {
    if (!db_ || inGroup_ || walFrames_ == 0) return;
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(restartLog_);
        sqlite3_reset(restartLog_);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) {
        checkpointError_ = Format("copying the log into the file failed: %s", sqlite3_errmsg(db_));
        walFrames_ = 0;  // not again before the next write
    }
}

void SqliteSaveStore::RunCheckpoints() {
    const auto quiet = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(settings_.quietSeconds));
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, quiet);
        if (stopping_) break;
        const bool isQuiet = std::chrono::steady_clock::now() - lastWrite_ >= quiet;
        if ((isQuiet && walFrames_ >= settings_.checkpointFrames) || walFrames_ >= settings_.forceFrames)
            CheckpointLocked();
    }
}
