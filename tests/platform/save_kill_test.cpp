// A game killed at any moment keeps every save write it was told had landed, and the file stays sound.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/log.h"
#include "platform/save/save_transaction.h"
#include "platform/save/sqlite_save_store.h"
#include "support/temp_dir.h"

namespace {

std::string NoteFor(int32_t n) {
    return "note " + std::to_string(n) + std::string(static_cast<size_t>(n % 700), '.');
}

// What a check of the file found.
struct Saved {
    std::string integrity;
    int32_t counter = -1, pair = -1;
    std::string note;
};

Saved ReadWithSqlite(const std::string& file) {
    Saved out;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    auto text = [&](const char* sql) {
        std::string v;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            v = t ? reinterpret_cast<const char*>(t) : "NULL";
        } else {
            v = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
        return v;
    };
    auto number = [&](const char* key) {
        int32_t v = 0;  // missing reads as 0, as the game's default
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) v = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return v;
    };
    out.integrity = text("PRAGMA integrity_check");
    out.counter = number("counter");
    out.pair = number("pair");
    out.note = text("SELECT value FROM prefs WHERE key = 'note'");
    sqlite3_close(db);
    return out;
}

Saved ReadWithStore(const std::string& dir) {
    Saved out;
    std::string error;
    auto store = SqliteSaveStore::Open(dir, &error);
    if (!store) {
        out.integrity = error;
        return out;
    }
    out.integrity = "ok";
    out.counter = store->GetInt("counter", 0);
    out.pair = store->GetInt("pair", 0);
    out.note = store->GetString("note", "");
    return out;
}

// Writes 1, 2, 3, ... under "counter" and tells the parent after each write returns. Every even
// value also lands, in one transaction with it, as "pair" and a note.
[[noreturn]] void RunWriter(const std::string& dir, int ackFd) {
    ::alarm(10);  // never outlive a parent that stopped early
    std::string error;
    auto store = SqliteSaveStore::Open(dir, &error);
    if (!store) ::_exit(2);
    int32_t n = store->GetInt("counter", 0);
    for (;;) {
        ++n;
        if (n % 2 == 0) {
            SaveTransaction tx(*store);
            store->SetInt("counter", n);
            store->SetInt("pair", n);
            store->SetString("note", NoteFor(n));
            if (!tx.Commit()) ::_exit(3);
        } else {
            store->SetInt("counter", n);
        }
        if (::write(ackFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

TEST(SqliteSaveStoreKill, AcknowledgedWritesSurviveSigkill) {
    const TempDir temp("save-kill");
    ASSERT_FALSE(temp.path().empty());
    const std::string& dir = temp.path();
    const std::string file = dir + "/" + SqliteSaveStore::kFileName;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(300, 6000);

    int32_t acknowledged = 0;  // the highest value a writer was told had landed
    int32_t stored = 0;        // what the last check found
    int64_t acks = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(dir, fds[1]);
        }
        ::close(fds[1]);
        // Every fourth writer may die while it still opens the file; the others are killed only once a
        // write has landed, since on a busy disk opening alone can outlast the longest delay.
        if (round % 4 != 0) {
            pollfd firstAck{fds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&firstAck, 1, 10000), 1) << "the writer wrote nothing in 10 s";
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int32_t v = 0;
        while (::read(fds[0], &v, sizeof v) == sizeof v) {
            acknowledged = std::max(acknowledged, v);
            ++acks;
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit code " << WEXITSTATUS(status);

        // Half the rounds recover the killed writer's log with a plain connection, half with the store.
        const int32_t floor = std::max(acknowledged, stored);
        Saved first = round % 2 ? ReadWithStore(dir) : ReadWithSqlite(file);
        Saved second = round % 2 ? ReadWithSqlite(file) : ReadWithStore(dir);
        for (const Saved& s : {first, second}) {
            EXPECT_EQ(s.integrity, "ok");
            // At most the one write in flight landed without its acknowledgement.
            EXPECT_GE(s.counter, floor);
            EXPECT_LE(s.counter, floor + 1);
            EXPECT_EQ(s.pair, s.counter - s.counter % 2);  // a transaction lands whole or not at all
            if (s.pair > 0) {
                EXPECT_EQ(s.note, NoteFor(s.pair));
            }
        }
        EXPECT_EQ(first.counter, second.counter);
        stored = second.counter;
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_GE(acks, 30) << "the writers barely wrote: the test checked little";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

}  // namespace
