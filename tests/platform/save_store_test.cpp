/*
 * Puts the save stores through writes, reads, transactions and damage, and checks what is still
 * there when a store is opened again. The parameterised tests run on memory, SQLite and text
 * items; their Reopen replaces the last two with a new store over the same data, so later reads
 * cannot come from the old object. The SQLite tests look at the file from outside with RawDb,
 * usually after closing the store, which holds the file exclusively. Damage is prepared on disk
 * before opening, or reported by a substituted SQLite file layer during a write. The outcome is
 * read from the captured log and from the names of files set aside, which kFixedClock makes
 * predictable.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/save/item_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/open_save_store.h"
#include "platform/save/save_store.h"
#include "platform/save/save_transaction.h"
#include "platform/save/sqlite_save_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct ScratchDir : TempDir {
    ScratchDir() : TempDir("prefs") {}
};

// A plain connection for looking at the file the way another program would.
class RawDb {
public:
    // Opening reads nothing yet, so a locked or damaged file shows at the first statement. A
    // missing database is created, which tests use to build their starting files.
    explicit RawDb(const std::string& path) { rc_ = sqlite3_open(path.c_str(), &db_); }
    // Gives up the locks. In write-ahead mode the last connection to close also copies the log
    // into the file, so tests choose with care when this runs.
    ~RawDb() { sqlite3_close(db_); }
    int OpenCode() const { return rc_; }
    // Runs several statements from one string and stops at the first that fails; just the result
    // code is returned.
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of every row, as text ("NULL" for null); {error message} when it fails.
    std::vector<std::string> Column(const std::string& sql, std::string_view param = {}) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return {sqlite3_errmsg(db_)};
        // Binds only when the statement has a parameter, so callers with plain SQL can leave param
        // out.
        if (sqlite3_bind_parameter_count(stmt) > 0)
            sqlite3_bind_text(stmt, 1, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            // SQLite returns a null pointer for a null value. Text with a nul inside is cut there,
            // since it is read as a C string.
            out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        // A failure midway drops the rows read so far, so a partial result cannot pass for a whole
        // one.
        if (rc != SQLITE_DONE) out = {sqlite3_errmsg(db_)};
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string ReadFile(const std::string& path) {
    // A file that is missing or cannot be read gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Ends up in the names of files set aside, such as "save.sqlite3.corrupt-1700000000", so tests can
// name them in advance.
constexpr int64_t kNow = 1700000000;
const SqliteSaveSettings kFixedClock{[] { return kNow; }};

std::unique_ptr<SqliteSaveStore> OpenSqlite(const std::string& dir,
                                            const SqliteSaveSettings& s = kFixedClock) {
    std::string error;
    auto store = SqliteSaveStore::Open(dir, &error, s);
    // Does not stop the test: the caller gets null after a failed open, and tests that go on need
    // their own ASSERT.
    EXPECT_TRUE(store) << error;
    return store;
}

// Comparing with == would take -0.0 for 0.0; comparing the bytes tells them apart.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------------------------------------
// Behaviour both backends share: every test below runs against each.

// Text items in a map, as a browser's localStorage keeps them across reloads. `fail` makes writes fail.
struct MapItems final : TextItems {
    // The map and the flag belong to the test, so the items outlive the store that owns this
    // object, and the test can switch failure on at any moment.
    MapItems(std::map<std::string, std::string>& m, bool& f) : items(m), fail(f) {}
    std::vector<std::pair<std::string, std::string>> LoadAll() override {
        return {items.begin(), items.end()};
    }
    bool Put(const std::string& key, const std::string& text) override {
        // A failed write changes nothing and is not counted.
        if (fail) return false;
        items[key] = text;
        ++puts;
        return true;
    }
    void Remove(const std::string& key) override { items.erase(key); }
    std::map<std::string, std::string>& items;
    bool& fail;
    // Successful writes only, which lets a test see how many a commit made.
    int puts = 0;
};

enum class Backend { Memory, Sqlite, Items };
// Also used as the suffix of the test names, so the results may hold only characters allowed
// there.
const char* BackendName(Backend b) {
    return b == Backend::Memory ? "Memory" : b == Backend::Sqlite ? "Sqlite" : "Items";
}
// The test framework finds this overload by the argument's type and prints the name instead of a
// number.
void PrintTo(Backend b, std::ostream* os) { *os << BackendName(b); }

class SaveStoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override { Reopen(); }
    // The SQLite and item stores are closed and opened again, so what a test reads comes from the file
    // or the items.
    void Reopen() {
        if (GetParam() == Backend::Memory) {
            // The memory store is kept as it is: a new one would be empty and there is nothing to
            // load it from.
            if (!store) store = std::make_unique<MemorySaveStore>();
            return;
        }
        // The old store must be gone before the next line opens a new one, because an open SQLite
        // store holds the file and a second open would fail.
        store.reset();
        if (GetParam() == Backend::Items)
            store = std::make_unique<ItemSaveStore>(std::make_unique<MapItems>(items, failWrites));
        else
            store = OpenSqlite(dir.path());
        ASSERT_TRUE(store);
    }

    ScratchDir dir;
    std::map<std::string, std::string> items;
    bool failWrites = false;
    // Declared last, so destroyed first: it may still refer to items and failWrites, and it closes
    // its file while the folder exists.
    std::unique_ptr<SaveStore> store;
};

using Value = std::variant<int32_t, float, std::string>;

struct RoundTrip {
    const char* what;
    // A std::string and not a C string, so that a key can hold a nul.
    std::string key;
    Value value;
};

// The keys must all differ, since everything is written before anything is read. "nul" and
// "nul\0key" are a pair on purpose: a store that cut keys at the nul would give both the value 12.
const std::vector<RoundTrip>& RoundTrips() {
    static const std::vector<RoundTrip> cases = {
        {"zero", "i.zero", int32_t{0}},
        {"one", "i.one", int32_t{1}},
        {"negative", "i.neg", int32_t{-1}},
        {"int max", "i.max", std::numeric_limits<int32_t>::max()},
        {"int min", "i.min", std::numeric_limits<int32_t>::min()},
        {"half", "f.half", 0.5f},
        {"not exact in decimal", "f.tenth", 0.1f},
        {"negative zero", "f.negzero", -0.0f},
        {"smallest subnormal", "f.tiny", std::numeric_limits<float>::denorm_min()},
        {"float max", "f.max", std::numeric_limits<float>::max()},
        {"infinity", "f.inf", std::numeric_limits<float>::infinity()},
        {"minus infinity", "f.ninf", -std::numeric_limits<float>::infinity()},
        {"empty text", "t.empty", ""s},
        {"text", "t.word", "hello"s},
        {"utf-8", "t.utf8", "Klassenzimmer \xC3\xBC \xE2\x9C\x93"s},
        {"text with nul", "t.nul", "a\0b"s},
        {"text that looks like a number", "t.number", "12"s},
        {"long text", "t.long", std::string(100000, 'x')},
        {"key with quote", "it's", int32_t{7}},
        {"key with double quote", "say \"hi\"", 1.5f},
        {"key with statement", "k'); DROP TABLE prefs; --", "still here"s},
        {"key with always-true", "' OR '1'='1", int32_t{9}},
        {"key with percent", "%s%n%d", int32_t{3}},
        {"empty key", "", "empty key"s},
        {"key with nul", "nul\0key"s, int32_t{11}},
        {"prefix of key with nul", "nul", int32_t{12}},
    };
    return cases;
}

void ExpectStored(const SaveStore& s, const RoundTrip& c) {
    SCOPED_TRACE(c.what);
    if (auto* i = std::get_if<int32_t>(&c.value)) {
        EXPECT_EQ(s.KindOf(c.key), SaveKind::Int);
        // The fallback is the expected value with some bits flipped, so it can never equal it: for
        // 0 it is 23130. A store that merely returned its fallback would fail.
        EXPECT_EQ(s.GetInt(c.key, *i ^ 0x5a5a), *i);
    } else if (auto* f = std::get_if<float>(&c.value)) {
        EXPECT_EQ(s.KindOf(c.key), SaveKind::Float);
        // No case stores 42, so a returned fallback shows here too.
        const float got = s.GetFloat(c.key, 42.0f);
        EXPECT_TRUE(SameBits(got, *f)) << got << " vs " << *f;
    } else {
        const std::string& t = std::get<std::string>(c.value);
        EXPECT_EQ(s.KindOf(c.key), SaveKind::Text);
        EXPECT_EQ(s.GetString(c.key, "fallback"), t);
    }
}

TEST_P(SaveStoreTest, EveryKindRoundTripsAndSurvivesReopen) {
    LogCapture log;
    for (const RoundTrip& c : RoundTrips()) {
        // The variant holds one kind, so exactly one of these three lines writes.
        if (auto* i = std::get_if<int32_t>(&c.value)) store->SetInt(c.key, *i);
        if (auto* f = std::get_if<float>(&c.value)) store->SetFloat(c.key, *f);
        if (auto* t = std::get_if<std::string>(&c.value)) store->SetString(c.key, *t);
    }
    // All written first, then all read: keys that collide would show here.
    for (const RoundTrip& c : RoundTrips()) ExpectStored(*store, c);
    Reopen();
    for (const RoundTrip& c : RoundTrips()) ExpectStored(*store, c);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_P(SaveStoreTest, MissingKeyAndOtherKindGiveTheFallback) {
    store->SetInt("coins", 12);
    store->SetFloat("volume", 0.75f);
    store->SetString("name", "12");
    struct Case {
        const char* key;
        SaveKind kind;
        const char* found;  // how the warning names what the key holds
    };
    const Case cases[] = {{"coins", SaveKind::Int, "holds an int"},
                          {"volume", SaveKind::Float, "holds a float"},
                          {"name", SaveKind::Text, "holds a text"},
                          {"absent", SaveKind::Missing, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        EXPECT_EQ(store->KindOf(c.key), c.kind);
        EXPECT_EQ(store->HasKey(c.key), c.kind != SaveKind::Missing);
        // No conversions: "12" is not 12, 12 is not 12.0.
        if (c.kind != SaveKind::Int) {
            // The fallback differs from the stored 12, so a silent conversion of "12" or 0.75
            // would be noticed.
            EXPECT_EQ(store->GetInt(c.key, -5), -5);
        }
        if (c.kind != SaveKind::Float) {
            EXPECT_EQ(store->GetFloat(c.key, -5.5f), -5.5f);
        }
        if (c.kind != SaveKind::Text) {
            EXPECT_EQ(store->GetString(c.key, "dflt"), "dflt");
        }
        // One warning per read of another kind, naming the key and what it holds; none for a missing key.
        const int expected = c.found ? 2 : 0;
        // A key that exists is read as the two kinds it does not hold, which gives two warnings.
        // KindOf and HasKey above must add none.
        EXPECT_EQ(log.Count(LogLevel::Warning), expected);
        if (c.found) {
            // Looks for text such as "coins" holds an int, with the key in quotes.
            EXPECT_EQ(log.Count(LogLevel::Warning, "\"" + std::string(c.key) + "\" " + c.found), expected);
        }
    }
}

// A default string_view has no data pointer; it must still mean the empty text, not SQL NULL.
TEST_P(SaveStoreTest, EmptyViewIsTheEmptyText) {
    store->SetString(std::string_view(), std::string_view());
    Reopen();
    EXPECT_EQ(store->KindOf(""), SaveKind::Text);
    EXPECT_EQ(store->GetString("", "fallback"), "");
}

TEST_P(SaveStoreTest, SettingAnotherKindReplacesTheValue) {
    store->SetInt("k", 5);
    store->SetString("k", "five");
    EXPECT_EQ(store->KindOf("k"), SaveKind::Text);
    // The earlier 5 is gone, and "five" is not turned into a number.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetFloat("k", 5.0f);
    Reopen();
    EXPECT_EQ(store->KindOf("k"), SaveKind::Float);
    EXPECT_EQ(store->GetFloat("k", -1.0f), 5.0f);
    EXPECT_EQ(store->GetString("k", "none"), "none");
}

TEST_P(SaveStoreTest, BoolsAreIntegersOneAndZero) {
    store->SetBool("sound", true);
    store->SetBool("music", false);
    // Each fallback is the opposite of what was stored, so returning it would fail.
    EXPECT_TRUE(store->GetBool("sound", false));
    EXPECT_FALSE(store->GetBool("music", true));
    EXPECT_TRUE(store->GetBool("absent", true));
    EXPECT_EQ(store->GetInt("sound", -1), 1);
    EXPECT_EQ(store->GetInt("music", -1), 0);
    EXPECT_EQ(store->KindOf("music"), SaveKind::Int);
}

TEST_P(SaveStoreTest, NanIsRefusedAndTheOldValueStays) {
    LogCapture log;
    store->SetFloat("speed", 2.0f);
    store->SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    // A refused write must not create the key either. SQLite stores NaN as null, which could not
    // be read back as a float.
    store->SetFloat("fresh", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    EXPECT_EQ(store->GetFloat("speed", 0.0f), 2.0f);
    EXPECT_FALSE(store->HasKey("fresh"));
    // One error for each refused write; the reads after the reopen add none.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_P(SaveStoreTest, DeleteKeyAndDeleteAll) {
    LogCapture log;
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    store->DeleteKey("b");
    // Deleting a key that does not exist is allowed and logs no error.
    store->DeleteKey("never-set");
    Reopen();
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetFloat("b", -1.0f), -1.0f);
    EXPECT_TRUE(store->HasKey("c"));

    store->DeleteAll();
    Reopen();
    for (const char* k : {"a", "b", "c"}) EXPECT_FALSE(store->HasKey(k)) << k;
    store->SetInt("a", 4);  // still usable afterwards
    EXPECT_EQ(store->GetInt("a", 0), 4);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_P(SaveStoreTest, TransactionCommitLandsEverything) {
    store->SetInt("coins", 100);
    {
        SaveTransaction tx(*store);
        EXPECT_TRUE(tx.Active());
        store->SetInt("coins", 40);
        store->SetBool("desk.bought", true);
        // The key was not set before; a delete without effect must not spoil the group.
        store->DeleteKey("offer");
        EXPECT_TRUE(tx.Commit());
        EXPECT_FALSE(tx.Active());
        EXPECT_TRUE(tx.Commit());  // repeats its answer, does nothing
    }
    // The transaction object is gone by now, so this also shows that its destructor does not undo
    // a commit.
    Reopen();
    EXPECT_EQ(store->GetInt("coins", 0), 40);
    EXPECT_TRUE(store->GetBool("desk.bought", false));
}

TEST_P(SaveStoreTest, TransactionWithoutCommitRollsBack) {
    store->SetInt("coins", 100);
    store->SetString("offer", "desk");
    {
        SaveTransaction tx(*store);
        store->SetInt("coins", 40);
        store->SetBool("desk.bought", true);
        store->DeleteKey("offer");
        // The group's own writes are visible before they land.
        EXPECT_EQ(store->GetInt("coins", 0), 40);
        EXPECT_FALSE(store->HasKey("offer"));
    }
    // The scope ended without a commit, and the destructor alone brought the old values back.
    EXPECT_EQ(store->GetInt("coins", 0), 100);
    {
        SaveTransaction tx(*store);
        store->DeleteAll();
        tx.Rollback();
        // After a rollback the answer is false, so a caller cannot take the group for landed.
        EXPECT_FALSE(tx.Commit());
    }
    store->SetInt("after", 1);  // plain writes land again once the group is gone
    Reopen();
    EXPECT_EQ(store->GetInt("coins", 0), 100);
    EXPECT_EQ(store->GetString("offer", ""), "desk");
    EXPECT_FALSE(store->HasKey("desk.bought"));
    EXPECT_EQ(store->GetInt("after", 0), 1);
}

TEST_P(SaveStoreTest, NestedTransactionJoinsTheOuterOne) {
    struct Case {
        bool innerCommits, outerCommits, landed;
    };
    // The landed column equals outerCommits in each row: what the inner transaction does has no
    // say.
    const Case cases[] = {{true, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inner " << c.innerCommits << " outer " << c.outerCommits);
        LogCapture log;
        store->DeleteAll();
        {
            SaveTransaction outer(*store);
            store->SetInt("a", 1);
            {
                SaveTransaction inner(*store);
                // The inner object joined a group that was already open, so it does not count as
                // active itself.
                EXPECT_FALSE(inner.Active());
                store->SetInt("b", 2);
                if (c.innerCommits) {
                    // True here means just that the inner part raised no objection; in the first
                    // row the outer rollback still discards the write.
                    EXPECT_TRUE(inner.Commit());
                }
            }
            // The inner object has been destroyed, in one row without a commit, and that must not
            // close the outer group.
            EXPECT_TRUE(outer.Active());
            store->SetInt("c", 3);
            if (c.outerCommits) {
                EXPECT_TRUE(outer.Commit());
            }
        }
        Reopen();
        for (const char* k : {"a", "b", "c"}) EXPECT_EQ(store->HasKey(k), c.landed) << k;
        // One warning in all three rows, whoever commits, so it is the nesting that is reported
        // and not the outcome.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
    }
}

// Runs each TEST_P once per backend and puts the backend's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, SaveStoreTest,
                         testing::Values(Backend::Memory, Backend::Sqlite, Backend::Items),
                         [](const testing::TestParamInfo<Backend>& p) { return BackendName(p.param); });

// ---------------------------------------------------------------------------------------------
// The item store's own text (what a browser's localStorage holds).

TEST(ItemSaveStore, ItemsSayTheirKindAndForeignTextReadsAsOther) {
    std::map<std::string, std::string> items = {
        {"coins", "i:12"}, {"volume", "f:0.75"},     {"name", "s:Ada"}, {"empty", "s:"},
        {"bare", "12"},    {"big", "i:99999999999"}, {"half", "i:1.5"}, {"nan", "f:nan"},
        {"blank", "i:"},   {"unknown", "x:1"},
    };
    bool fail = false;
    ItemSaveStore store(std::make_unique<MapItems>(items, fail));
    struct Case {
        const char* key;
        SaveKind kind;
    };
    // Text counts as a value when its prefix is i:, f: or s: and the rest fits that kind. "s:" is
    // a valid empty text, whereas "i:" has no number, "i:99999999999" exceeds 32 bits and "i:1.5"
    // is not whole.
    const Case cases[] = {{"coins", SaveKind::Int},   {"volume", SaveKind::Float},
                          {"name", SaveKind::Text},   {"empty", SaveKind::Text},
                          {"bare", SaveKind::Other},  {"big", SaveKind::Other},
                          {"half", SaveKind::Other},  {"nan", SaveKind::Other},
                          {"blank", SaveKind::Other}, {"unknown", SaveKind::Other}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.KindOf(c.key), c.kind);
        if (c.kind == SaveKind::Other) {
            // Text that cannot be understood reads as the fallback, even "12" without a prefix.
            EXPECT_EQ(store.GetInt(c.key, -1), -1);
            EXPECT_EQ(store.GetString(c.key, "fallback"), "fallback");
        }
    }
    EXPECT_EQ(store.GetInt("coins", 0), 12);
    EXPECT_EQ(store.GetString("name", ""), "Ada");

    store.SetInt("coins", -3);
    store.SetFloat("volume", 0.1f);
    store.SetString("name", "Bo");
    EXPECT_EQ(items["coins"], "i:-3");
    // Nine significant digits are enough to bring any float back bit for bit; "0.1" would be
    // shorter but is not what is written.
    EXPECT_EQ(items["volume"], "f:0.100000001");
    EXPECT_EQ(items["name"], "s:Bo");
}

TEST(ItemSaveStore, AGroupWritesAtItsCommitAndAFailedWriteIsReported) {
    LogCapture log;
    std::map<std::string, std::string> items;
    bool fail = false;
    auto owned = std::make_unique<MapItems>(items, fail);
    // Taken before ownership moves into the store, and valid as long as the store lives.
    MapItems& backend = *owned;
    ItemSaveStore store(std::move(owned));
    store.SetInt("coins", 100);
    {
        SaveTransaction tx(store);
        store.SetInt("coins", 40);
        store.SetInt("coins", 30);
        store.SetBool("desk.bought", true);
        EXPECT_EQ(items["coins"], "i:100") << "nothing lands before the commit";
        EXPECT_TRUE(tx.Commit());
    }
    // One for the plain write of 100, then two at the commit: coins was set twice in the group but
    // lands once, as 30.
    EXPECT_EQ(backend.puts, 3) << "one write per changed key";
    EXPECT_EQ(items["coins"], "i:30");

    fail = true;  // the browser's storage is full
    // Logs the first of the two errors expected at the end; the failed commit below logs the
    // second.
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins", 0), 5) << "the game goes on with the value";
    {
        SaveTransaction tx(store);
        store.SetInt("gems", 1);
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The SQLite file itself.

TEST(SqliteSaveStore, ValuesKeepTheirSqliteType) {
    ScratchDir dir;
    {
        auto store = OpenSqlite(dir.path());
        store->SetBool("on", true);
        store->SetBool("off", false);
        store->SetInt("coins", -250);
        store->SetFloat("volume", 0.25f);
        store->SetString("name", "Room 1");
    }
    // Only after the store is closed: it holds the file exclusively.
    RawDb raw(dir.File("save.sqlite3"));
    struct Case {
        const char* key;
        const char* type;
        const char* value;
    };
    const Case cases[] = {{"on", "integer", "1"},
                          {"off", "integer", "0"},
                          {"coins", "integer", "-250"},
                          {"volume", "real", "0.25"},
                          {"name", "text", "Room 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // typeof shows how SQLite itself holds the value, which a text comparison alone would
        // hide: the integer 1 and the text "1" print alike.
        EXPECT_EQ(raw.Column("SELECT typeof(value) FROM prefs WHERE key = ?1", c.key),
                  std::vector<std::string>{c.type});
        EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = ?1", c.key),
                  std::vector<std::string>{c.value});
    }
    // Write-ahead mode is recorded in the file, so a new connection finds it without setting it.
    EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"5"});
}

TEST(SqliteSaveStore, HoldsTheFileWhileOpen) {
    ScratchDir dir;
    auto store = OpenSqlite(dir.path());
    store->SetInt("coins", 5);
    {
        RawDb raw(dir.File("save.sqlite3"));
        // Column returns the error text as its one element, so the refusal can be compared like a
        // result.
        EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"database is locked"});
    }
    // A second game on the same folder fails cleanly and must not take the live save for damaged.
    LogCapture log;
    OpenedSaveStore second = OpenSaveStore(dir.path());
    EXPECT_FALSE(second.store);
    EXPECT_NE(second.error.find("save.sqlite3"), std::string::npos) << second.error;
    EXPECT_NE(second.error.find("another running game"), std::string::npos) << second.error;
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // Being locked out must not be treated as damage: nothing in the folder may have been renamed.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    store->SetInt("coins", 6);
    EXPECT_EQ(store->GetInt("coins", 0), 6);
}

// Files that are usable databases: opened as they are, nothing moved, nothing logged.
TEST(SqliteSaveStore, UsableFilesAreKept) {
    struct Case {
        const char* what;
        const char* sql;  // run on the file before the store opens it (null: an empty file)
        const char* keptKey;
        SaveKind keptKind;
    };
    const Case cases[] = {
        {"empty file", nullptr, nullptr, SaveKind::Missing},
        {"database without the table", "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);", nullptr,
         SaveKind::Missing},
        {"table written by another program",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('coins', 7), "
         "('blob', x'00ff'), ('null', NULL), ('huge', 9000000000), ('moneyCount', '950'), "
         "('roomCount', 2.0);",
         "coins", SaveKind::Int},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string file = dir.File("save.sqlite3");
        if (c.sql) {
            // The block closes this connection before the store opens, since the two cannot share
            // the file.
            RawDb raw(file);
            ASSERT_EQ(raw.Exec(c.sql), SQLITE_OK);
        } else {
            // SQLite takes a file of zero bytes for an empty database, so this is a usable file
            // and not a damaged one.
            WriteFile(file, "");
        }
        LogCapture log;
        {
            auto store = OpenSqlite(dir.path());
            ASSERT_TRUE(store);
            if (c.keptKey) {
                EXPECT_EQ(store->KindOf(c.keptKey), c.keptKind);
            }
            EXPECT_EQ(store->GetInt("coins", -1), c.keptKey ? 7 : -1);
            // A blob is none of the three kinds. The key still exists, so it reads as Other and
            // not as Missing.
            EXPECT_EQ(store->KindOf("blob"), c.keptKey ? SaveKind::Other : SaveKind::Missing);
            EXPECT_EQ(store->GetString("blob", "d"), "d");
            EXPECT_EQ(store->KindOf("null"), c.keptKey ? SaveKind::Other : SaveKind::Missing);
            EXPECT_EQ(store->GetInt("huge", -1), -1);  // beyond a 32-bit int
            struct Odd {
                const char* key;
                const char* warning;  // empty: the key is missing, nothing is logged
            };
            const Odd odd[] = {{"moneyCount", "\"moneyCount\" holds a text, not an int"},
                               {"roomCount", "\"roomCount\" holds a float, not an int"},
                               {"null", "\"null\" holds null, not an int"},
                               {"blob", "\"blob\" holds a blob, not an int"},
                               {"huge", "\"huge\" holds an integer beyond 32 bits, not an int"}};
            for (const Odd& o : odd) {
                // The reads above have already logged warnings for some of these keys; clearing
                // makes the count cover one read.
                log.lines.clear();
                EXPECT_EQ(store->GetInt(o.key, -3), -3) << o.key;
                EXPECT_EQ(log.Count(LogLevel::Warning), c.keptKey ? 1 : 0) << o.key;
                if (c.keptKey) {
                    EXPECT_EQ(log.Count(LogLevel::Warning, o.warning), 1) << o.key;
                }
            }
            store->SetString("new", "value");
        }
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
        // Just the save itself is left: no set-aside copy, and no log once the store has closed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        RawDb raw(file);
        EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'new'"), std::vector<std::string>{"value"});
        if (c.sql && !c.keptKey) {
            // Tables the store does not know stay untouched.
            EXPECT_EQ(raw.Column("SELECT x FROM scores"), std::vector<std::string>{"1"});
        }
    }
}

// A save of a few pages, for damaging.
std::string MakeSaveBytes(const ScratchDir& scratch) {
    const std::string file = scratch.File("model.sqlite3");
    {
        RawDb raw(file);
        // One transaction around all inserts, so the 200 rows are written with a single commit.
        raw.Exec("BEGIN; CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
        for (int i = 0; i < 200; ++i)
            raw.Exec("INSERT INTO prefs VALUES('key" + std::to_string(i) + "', '" + std::string(100, 'v') +
                     "')");
        raw.Exec("COMMIT");
    }
    // Read after the connection has closed, so the file is complete on disk.
    return ReadFile(file);
}

// The write-ahead log a killed game leaves beside its save: keys first saved and closed, then some
// changed by a game killed before it checkpointed.
std::string LeftLog(const std::string& dir, char prefix) {
    {
        // Closed before the fork below, because a SQLite connection must not be carried into a
        // child process.
        auto store = OpenSqlite(dir);
        for (int i = 0; i < 60; ++i) store->SetInt(prefix + std::to_string(i), i);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::string error;
        auto store = SqliteSaveStore::Open(dir, &error);
        // Changes just the first ten keys, to 100 and up, so the log holds some pages of the save
        // and not all.
        for (int i = 0; i < 10; ++i) store->SetInt(prefix + std::to_string(i), 100 + i);
        ::_exit(0);  // no close: the log stays
    }
    // The log may be read only once the child has ended and writes no more.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ReadFile(dir + "/save.sqlite3-wal");
}

TEST(SqliteSaveStore, DamagedFileIsSetAsideAndStoreStartsFresh) {
    ScratchDir scratch;
    // A good save with the log of another save beside it: the other save's table pages over this
    // one's index. quick_check passes it; every lookup by key then fails.
    ScratchDir otherSave, thisSave;
    // Both saves hold 60 keys and differ in the prefix, so pages from one log fit the other file
    // by position but not by content.
    const std::string otherLog = LeftLog(otherSave.path(), 'a');
    ASSERT_GT(otherLog.size(), 32u);
    {
        auto store = OpenSqlite(thisSave.path());
        for (int i = 0; i < 60; ++i) store->SetInt("b" + std::to_string(i), i);
    }
    const std::string thisSaveBytes = ReadFile(thisSave.File("save.sqlite3"));
    const std::string good = MakeSaveBytes(scratch);
    // The scrambling below reaches into the fourth page and the cut keeps three, so the file has
    // to be longer than that.
    ASSERT_GT(good.size(), 4096u * 6);
    std::string scrambled = good;
    // Starts in the second page: the first, with the file header and the schema, stays whole, so
    // the file still passes for a database and the integrity check has to find the damage.
    for (size_t i = 4096 + 8; i < 4096 * 4; ++i) scrambled[i] = static_cast<char>(i * 131);
    std::string wrongShape;
    {
        RawDb raw(scratch.File("shape.sqlite3"));
        // A sound database whose table lacks the columns the store asks for, which no integrity
        // check would notice.
        raw.Exec("CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES('key0', 1);");
    }
    wrongShape = ReadFile(scratch.File("shape.sqlite3"));

    struct Case {
        const char* what;
        std::string bytes;   // what save.sqlite3 holds; empty: a folder stands in its place
        const char* reason;  // a piece of the error line
        std::string log;     // what save.sqlite3-wal holds; empty: no log
    };
    const Case cases[] = {
        {"log of another save", thisSaveBytes, "integrity_check", otherLog},
        {"garbage bytes", std::string(5000, '\x5a'), "not a database", ""},
        {"scrambled pages", scrambled, "integrity_check", ""},
        {"cut short", good.substr(0, 4096 * 3), "malformed", ""},
        {"prefs table of another shape", wrongShape, "key", ""},
        {"folder in its place", "", "open", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string file = dir.File("save.sqlite3");
        if (c.bytes.empty()) {
            fs::create_directory(file);
        } else {
            WriteFile(file, c.bytes);
        }
        // Has to lie beside the file before the store opens, because SQLite replays a log it finds
        // there.
        if (!c.log.empty()) WriteFile(file + "-wal", c.log);
        LogCapture log;
        auto store = OpenSqlite(dir.path());
        ASSERT_TRUE(store);
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        // One error for each damaged save, however many problems the check found.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        // The reason may come from SQLite in several lines; it must be joined into one.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];

        const std::string aside = file + ".corrupt-" + std::to_string(kNow);
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
        if (c.bytes.empty()) {
            EXPECT_TRUE(fs::is_directory(aside));
        } else {
            // EXPECT_TRUE keeps a failure from printing thousands of raw bytes.
            EXPECT_TRUE(ReadFile(aside) == c.bytes) << "changed before it was set aside";
        }
        if (!c.log.empty()) {
            EXPECT_TRUE(ReadFile(aside + "-wal") == c.log) << "the log was not set aside as it was";
        }

        // Nothing is carried over from a save that was damaged when opened: key0 and b0 are keys
        // the prepared files held.
        EXPECT_FALSE(store->HasKey("key0"));
        EXPECT_FALSE(store->HasKey("b0"));
        EXPECT_EQ(store->GetInt("coins", 3), 3);
        store->SetInt("coins", 4);
        // The file must be released before it is opened again; the second open then proves that
        // the fresh save is sound.
        store.reset();
        store = OpenSqlite(dir.path());
        EXPECT_EQ(store->GetInt("coins", 0), 4);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
}

TEST(SqliteSaveStore, SetAsideNamesNeverOverwrite) {
    ScratchDir dir;
    const std::string file = dir.File("save.sqlite3");
    const std::string base = file + ".corrupt-" + std::to_string(kNow);
    // Takes the plain name, and the next line takes "-1", so the first free name is "-2".
    WriteFile(base, "older");
    WriteFile(base + "-1-wal", "older wal");  // a companion alone also takes the name
    LogCapture log;
    for (const char* expected : {"-2", "-3"}) {
        // Replaces the fresh save from the round before with new garbage, so the second round
        // needs yet another name, "-3".
        WriteFile(file, "garbage " + std::string(expected) + std::string(600, '!'));
        auto store = OpenSqlite(dir.path());
        ASSERT_TRUE(store);
        // The first ten characters, "garbage -2" in the first round, tell which file ended up
        // under this name.
        EXPECT_EQ(ReadFile(base + expected).substr(0, 10), "garbage " + std::string(expected));
    }
    EXPECT_EQ(ReadFile(base), "older");
    EXPECT_EQ(ReadFile(base + "-1-wal"), "older wal");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST(SqliteSaveStore, CompanionsMoveAsideWithTheDamagedFile) {
    ScratchDir scratch;
    ScratchDir dir;
    const std::string file = dir.File("save.sqlite3");
    {
        // A checkpointed file plus a write-ahead log holding one more key, as a killed game leaves it.
        RawDb writer(scratch.File("w.sqlite3"));
        writer.Exec("PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value);");
        writer.Exec(
            "CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 200) INSERT INTO filler SELECT printf('%0100d', i) FROM n;");
        // The checkpoint moves everything so far into the file and empties the log. With automatic
        // checkpoints off, the next insert then stays in the log alone.
        writer.Exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA wal_autocheckpoint=0;");
        writer.Exec("INSERT INTO prefs VALUES('ghost', 1);");
        // The files are copied while the writer is still open, because closing it would move the
        // log into the file and delete it.
        std::string bytes = ReadFile(scratch.File("w.sqlite3"));
        ASSERT_GT(bytes.size(), 4096u * 8);
        // Overwrites pages 6 to 8. Damage to pages that are also in the log would be hidden, since
        // the log's version is read first.
        for (size_t i = 4096 * 5; i < 4096 * 8; ++i) bytes[i] = '\x33';  // filler pages, not in the log
        WriteFile(file, bytes);
        WriteFile(file + "-wal", ReadFile(scratch.File("w.sqlite3-wal")));
        WriteFile(file + "-shm", ReadFile(scratch.File("w.sqlite3-shm")));
    }
    // Read before the store opens, as the measure for whether the log was moved unchanged.
    const std::string wal = ReadFile(file + "-wal");
    ASSERT_FALSE(wal.empty());

    LogCapture log;
    auto store = OpenSqlite(dir.path());
    ASSERT_TRUE(store);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("integrity_check"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    const std::string aside = file + ".corrupt-" + std::to_string(kNow);
    EXPECT_TRUE(ReadFile(aside + "-wal") == wal) << "the log was not kept as it was";
    EXPECT_TRUE(fs::exists(aside + "-shm"));
    // A leftover index would describe a log that the fresh file does not have.
    EXPECT_FALSE(fs::exists(file + "-shm"));
    EXPECT_FALSE(store->HasKey("ghost"));
    // The set-aside pair still opens as it was: the key is in its log.
    store.reset();
    // SQLite looks for a log under the file's own name plus "-wal", so this works only because
    // file and log were given the same new name.
    RawDb raw(aside);
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'ghost'"), std::vector<std::string>{"1"});
}

// Write errors: a file size limit makes the disk "full" for large writes. Runs in a child process
// so the limit and its signal stay there; the child's exit code names the first failed check.
TEST(SqliteSaveStore, WriteErrorsLogOneLineChangeNothingAndAreTriedAgain) {
    ScratchDir dir;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        LogCapture log;
        std::string error;
        // Opened inside the child, since a connection made before the fork could not be used here.
        auto store = SqliteSaveStore::Open(dir.path(), &error);
        if (!store) ::_exit(10);
        store->SetInt("coins", 5);
        // Writing past the limit raises this signal, which by default ends the process. Ignored,
        // the write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        if (::getrlimit(RLIMIT_FSIZE, &before) != 0) ::_exit(11);
        // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it
        // again further down.
        const rlimit limit{256 * 1024, before.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(11);
        // Eight times the limit of 256 KiB, so it cannot fit in either the log or the file.
        const std::string huge(2 * 1024 * 1024, 'h');

        store->SetString("huge", huge);
        if (log.Texts(LogLevel::Error).size() != 1) ::_exit(12);
        // The failed write leaves no trace, and the value saved before it can still be read.
        if (store->HasKey("huge") || store->GetInt("coins", 0) != 5) ::_exit(13);
        store->SetString("huge", huge);  // the same write failing again is not logged again
        if (log.Texts(LogLevel::Error).size() != 1) ::_exit(19);
        store->SetInt("coins", 6);  // small writes still fit
        if (store->GetInt("coins", 0) != 6 || log.Texts(LogLevel::Error).size() != 1) ::_exit(14);
        {
            SaveTransaction tx(*store);
            store->SetInt("coins", 7);
            store->SetString("huge", huge);
            store->SetInt("after", 8);  // dropped: the group already failed
            // One failed write fails the whole group, including the small change to coins that
            // would have fitted.
            if (tx.Commit()) ::_exit(15);
        }
        if (store->GetInt("coins", 0) != 6 || store->HasKey("huge") || store->HasKey("after")) ::_exit(16);
        // The group's failure is logged once, as the second error in all.
        if (log.Texts(LogLevel::Error).size() != 2) ::_exit(17);
        store->SetInt("coins", 9);
        if (store->GetInt("coins", 0) != 9 || store->HasKey("huge")) ::_exit(18);
        // Room on the disk again: the next write that lands takes the failed one with it.
        if (::setrlimit(RLIMIT_FSIZE, &before) != 0) ::_exit(20);
        // Needs no second SetString: landing this value also lands the huge text that the store
        // has kept since its plain write failed.
        store->SetInt("coins", 10);
        if (store->GetString("huge", "") != huge || log.Texts(LogLevel::Error).size() != 2) ::_exit(21);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Checked before the exit code, which means something only for a process that ended by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the check with this number in the child";
    // The child left without closing its store, so this connection also picks up what is still in
    // the log.
    RawDb raw(dir.File("save.sqlite3"));
    EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"10"});
    EXPECT_EQ(raw.Column("SELECT length(value) FROM prefs WHERE key = 'huge'"),
              std::vector<std::string>{std::to_string(2 * 1024 * 1024)});
}

// A disk that reports damage on the next write to the log, as a failing one would; everything
// else passes to the system's file layer. Installed as the default for one test.
class DamagingDisk {
public:
    DamagingDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        // A copy of the system's layer, so everything except xOpen goes straight to the real
        // functions, and the space SQLite reserves per file stays right for them.
        vfs_ = *real_;
        vfs_.zName = "damaging";
        vfs_.xOpen = &Open;
        // The 1 makes it the default, so stores opened from now on use it without knowing. It must
        // stay registered until they are closed.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~DamagingDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Makes the real layer the default again for the tests that follow.
        sqlite3_vfs_register(real_, 1);
    }
    // Static because SQLite calls plain functions and gives them no pointer to this object.
    static inline bool damageNextLogWrite = false;

private:
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = real_->xOpen(real_, name, file, flags, outFlags);
        // Left alone are failed opens, files without methods and everything that is not a
        // write-ahead log.
        if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_WAL)) return rc;
        if (!realMethods_) {
            realMethods_ = file->pMethods;
            methods_ = *realMethods_;
            methods_.xWrite = &Write;
        }
        // Swaps the table only on files that use the one that was copied; on another, Write would
        // forward to the wrong function.
        if (file->pMethods == realMethods_) file->pMethods = &methods_;
        return rc;
    }
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        // The exchange clears the flag, so one write reports damage and writes nothing, and the
        // ones after it pass through.
        if (std::exchange(damageNextLogWrite, false)) return SQLITE_CORRUPT;
        return realMethods_->xWrite(file, data, amount, offset);
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline const sqlite3_io_methods* realMethods_ = nullptr;
    static inline sqlite3_io_methods methods_{};
};

TEST(SqliteSaveStore, FileDamagedDuringPlayIsSetAsideAndRewrittenFromWhatTheStoreHolds) {
    ScratchDir dir;
    const std::string file = dir.File("save.sqlite3");
    {
        auto store = OpenSqlite(dir.path());
        store->SetInt("room7.unlocked", 1);  // never read in the next run
        store->SetString("name", "Room 1");
    }
    // Installed after the first store has closed and before the second opens, and declared ahead
    // of it so that it is removed last.
    DamagingDisk disk;
    LogCapture log;
    auto store = OpenSqlite(dir.path());
    store->SetInt("coins", 5);
    store->SetFloat("speed", 4.5f);
    // Set after two writes have succeeded, so the damage meets an open store in the middle of
    // play.
    DamagingDisk::damageNextLogWrite = true;
    // The write that hits the damage must not be lost either: the rewritten file has to hold 6,
    // not 5.
    store->SetInt("coins", 6);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const std::string aside = file + ".corrupt-" + std::to_string(kNow);
    EXPECT_NE(errors[0].find("damaged during play"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
    EXPECT_TRUE(fs::exists(aside));
    store->SetInt("after", 7);  // the game goes on in the fresh file
    // Releases the file so that the plain connection below can read it.
    store.reset();

    RawDb raw(file);
    EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // All five keys must be there: two from the earlier run, two from before the damage and one
    // from after it.
    EXPECT_EQ(
        raw.Column("SELECT key || '=' || value FROM prefs ORDER BY key"),
        (std::vector<std::string>{"after=7", "coins=6", "name=Room 1", "room7.unlocked=1", "speed=4.5"}));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// The store's thread copies the log into the file once writes pause: the file alone then holds them.
TEST(SqliteSaveStore, AQuietMomentCopiesTheLogIntoTheFile) {
    ScratchDir dir, scratch;
    SqliteSaveSettings settings = kFixedClock;
    // Both settings are low, so that the single small write below is enough and the copy comes
    // soon.
    settings.quietSeconds = 0.02;
    settings.checkpointFrames = 1;
    auto store = OpenSqlite(dir.path(), settings);
    store->SetInt("coins", 5);
    std::vector<std::string> found;
    // Asks up to 200 times at 20 ms, about 4 s in all, and stops at the first success. Until then
    // the copied file may even lack the table, and Column returns the error text instead.
    for (int tries = 0; tries < 200 && found != std::vector<std::string>{"5"}; ++tries) {
        ::usleep(20000);
        // The store holds the original, so a copy is examined. Leaving out the log shows what the
        // file holds by itself.
        WriteFile(scratch.File("copy.sqlite3"), ReadFile(dir.File("save.sqlite3")));  // without its log
        RawDb copy(scratch.File("copy.sqlite3"));
        found = copy.Column("SELECT value FROM prefs WHERE key = 'coins'");
    }
    EXPECT_EQ(found, std::vector<std::string>{"5"});
    store->SetInt("coins", 6);  // writes go on into the restarted log
    store.reset();
    RawDb raw(dir.File("save.sqlite3"));
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"6"});
}

TEST(OpenSaveStore, CreatesTheFolderOrSaysWhyNot) {
    ScratchDir dir;
    // Three missing levels, so creating just the last folder would not be enough.
    const std::string nested = dir.File("a/b/c");
    OpenedSaveStore opened = OpenSaveStore(nested);
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.error.empty());
    opened.store->SetInt("coins", 1);
    EXPECT_TRUE(fs::exists(nested + "/save.sqlite3"));

    WriteFile(dir.File("plain-file"), "x");
    // Both ways a file can be in the way: standing where the folder should be, and standing where
    // its parent should be.
    for (const std::string& bad : {dir.File("plain-file"), dir.File("plain-file/sub")}) {
        SCOPED_TRACE(bad);
        OpenedSaveStore failed = OpenSaveStore(bad);
        EXPECT_FALSE(failed.store);
        // The message has to name the folder, so a player or a log reader can tell which path
        // failed.
        EXPECT_NE(failed.error.find(bad), std::string::npos) << failed.error;
    }
}

}  // namespace
