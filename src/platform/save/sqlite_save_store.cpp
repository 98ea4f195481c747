#include "platform/save/sqlite_save_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

int Len(std::string_view s) { return static_cast<int>(s.size()); }

// A null pointer would bind SQL NULL instead of an empty text.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", Len(text), SQLITE_STATIC);
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the file and its companions to the first free save.sqlite3.corrupt-<time>[-<n>] name.
std::string SetAside(const std::string& path, int64_t now, std::string* error) {
    const std::string base = Format("%s.corrupt-%lld", path.c_str(), static_cast<long long>(now));
    std::string aside = base;
    for (int n = 1;; ++n) {
        bool taken = Exists(aside);
        for (const char* c : kCompanions) taken = taken || Exists(aside + c);
        if (!taken) break;
        aside = Format("%s-%d", base.c_str(), n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        *error = ec.message();
        return {};
    }
    for (const char* c : kCompanions) {
        if (Exists(path + c)) fs::rename(path + c, aside + c, ec);
    }
    return aside;
}

// quick_check reports many problems in one text; the log gets the start of it, on one line.
std::string OneLine(std::string text) {
    constexpr size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

int64_t SystemUnixTime() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

// One looked-up row of prefs; resetting the statement at the end ends the read at once, so the
// next write still autocommits.
class SqliteSaveStore::Row {
public:
    Row(const SqliteSaveStore& store, std::string_view key) : stmt_(store.get_) {
        BindText(stmt_, 1, key);
        const int rc = sqlite3_step(stmt_);
        found_ = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Log::Error(Format("save store: reading \"%.*s\" failed: %s", Len(key), key.data(),
                              sqlite3_errmsg(store.db_)));
        }
    }
    ~Row() { sqlite3_reset(stmt_); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    int Type() const { return found_ ? sqlite3_column_type(stmt_, 0) : SQLITE_NULL; }
    bool Found() const { return found_; }
    sqlite3_stmt* Stmt() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
    bool found_ = false;
};

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::Open(const std::string& dir, std::string* error,
                                                       const SqliteSaveSettings& settings) {
    const std::string path = (fs::path(dir) / kFileName).string();
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(path));
    Status status = store->Connect();
    if (status.verdict == Verdict::SetAside) {
        store.reset();  // closes the file before it moves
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
        store.reset(new SqliteSaveStore(path));
        status = store->Connect();
    }
    if (status.verdict != Verdict::Ok) {
        *error = Format("cannot open save file %s: %s", path.c_str(), status.reason.c_str());
        return nullptr;
    }
    return store;
}

SqliteSaveStore::~SqliteSaveStore() {
    if (inGroup_) RollbackGroup();
    for (sqlite3_stmt* s : {get_, put_, delete_, deleteAll_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close(db_);  // checkpoints the WAL into the file and removes it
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

    std::string answer;
    if (Status s = FirstAnswer("PRAGMA quick_check", &answer); s.verdict != Verdict::Ok) return s;
    if (answer != "ok") return {Verdict::SetAside, "quick_check: " + OneLine(answer)};
    if (Status s = FirstAnswer("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &answer);
        s.verdict != Verdict::Ok) {
        return s;
    }
    const bool hasTable = answer != "0";
    if (hasTable) {
        if (Status s = PrepareStatements(); s.verdict != Verdict::Ok) return s;  // a table of another shape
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
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

SqliteSaveStore::Status SqliteSaveStore::PrepareStatements() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"SELECT value FROM prefs WHERE key = ?1", &get_},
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

int32_t SqliteSaveStore::GetInt(std::string_view key, int32_t fallback) const {
    Row row(*this, key);
    if (row.Type() != SQLITE_INTEGER) return fallback;
    const sqlite3_int64 v = sqlite3_column_int64(row.Stmt(), 0);
    // Only another program writes integers outside our range.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return fallback;
    return static_cast<int32_t>(v);
}

float SqliteSaveStore::GetFloat(std::string_view key, float fallback) const {
    Row row(*this, key);
    if (row.Type() != SQLITE_FLOAT) return fallback;
    return static_cast<float>(sqlite3_column_double(row.Stmt(), 0));
}

std::string SqliteSaveStore::GetString(std::string_view key, std::string_view fallback) const {
    Row row(*this, key);
    if (row.Type() != SQLITE_TEXT) return std::string(fallback);
    const unsigned char* text = sqlite3_column_text(row.Stmt(), 0);
    const int bytes = sqlite3_column_bytes(row.Stmt(), 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

SaveKind SqliteSaveStore::KindOf(std::string_view key) const {
    Row row(*this, key);
    if (!row.Found()) return SaveKind::Missing;
    switch (row.Type()) {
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

void SqliteSaveStore::SetInt(std::string_view key, int32_t value) {
    sqlite3_bind_int(put_, 2, value);
    Write(put_, key, "saving");
}

void SqliteSaveStore::SetFloat(std::string_view key, float value) {
    if (!CheckFloat(key, value)) return;
    sqlite3_bind_double(put_, 2, static_cast<double>(value));
    Write(put_, key, "saving");
}

void SqliteSaveStore::SetString(std::string_view key, std::string_view value) {
    BindText(put_, 2, value);
    Write(put_, key, "saving");
}

void SqliteSaveStore::DeleteKey(std::string_view key) {
    BindText(delete_, 1, key);
    Write(delete_, key, "deleting");
}

void SqliteSaveStore::DeleteAll() { Write(deleteAll_, "*", "deleting"); }

// Bound texts point at the caller's memory only until the statement runs; every parameter is bound
// again before the next run, so nothing reads them afterwards.
void SqliteSaveStore::Write(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    if (inGroup_ && groupFailed_) {
        sqlite3_reset(stmt);
        return;  // the group already rolled back: nothing of it may land
    }
    if (stmt != deleteAll_) BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt);
        return;
    }
    Log::Error(Format("save store: %s \"%.*s\" failed: %s", what, Len(key), key.data(), sqlite3_errmsg(db_)));
    sqlite3_reset(stmt);
    if (inGroup_) {
        groupFailed_ = true;
        if (!sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
    }
}

bool SqliteSaveStore::Step(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) Log::Error(Format("save store: %s failed: %s", what, sqlite3_errmsg(db_)));
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

SaveStore::GroupStart SqliteSaveStore::BeginGroup() {
    if (inGroup_) return GroupStart::Joined;
    if (!Step(begin_, "beginning a transaction")) return GroupStart::Failed;
    inGroup_ = true;
    groupFailed_ = false;
    return GroupStart::Opened;
}

bool SqliteSaveStore::CommitGroup() {
    inGroup_ = false;
    if (groupFailed_) return false;
    if (Step(commit_, "committing a transaction")) return true;
    if (!sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
    return false;
}

void SqliteSaveStore::RollbackGroup() {
    inGroup_ = false;
    if (!groupFailed_ && !sqlite3_get_autocommit(db_)) Step(rollback_, "rolling back");
}
