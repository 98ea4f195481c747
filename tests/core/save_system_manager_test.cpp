/*
 * Checks how SaveSystemManager turns typed fields into entries of the current save store and back.
 * The fixture runs each parameterised test twice, over a memory store and over a SQLite file in a
 * temporary directory, and makes that store current through a scope. Tests write through the
 * manager and look into the store directly, or the other way round, so a mistake made alike in
 * saving and loading still shows. The on/off switch is static and shared by all tests, so the
 * fixture turns it on before and after each one.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/save_system_manager.h"
#include "platform/log.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/sqlite_save_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Each test runs against the memory store and the SQLite file the game uses.
class SaveSystemTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            dir_ = std::make_unique<TempDir>("save-system");
            ASSERT_FALSE(dir_->path().empty());
            std::string error;
            sqlite_ = SqliteSaveStore::Open(dir_->path(), &error);
            ASSERT_TRUE(sqlite_) << error;
            store_ = sqlite_.get();
        } else {
            store_ = &memory_;
        }
        scope_ = std::make_unique<CurrentSaveStore::Scope>(store_);
        SaveSystemManager::saveSystemEnabled = true;
    }
    // The order matters: the scope lets go of the store before the store is closed, and the file
    // is closed before its directory is removed. Left to the destructors, dir_ would go first, as
    // it is declared last.
    void TearDown() override {
        SaveSystemManager::saveSystemEnabled = true;
        scope_.reset();
        sqlite_.reset();
        dir_.reset();
    }
    // Counts the error lines whose whole text equals `text`; each match adds 1.
    int Errors(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : log_.lines) n += l.level == LogLevel::Error && l.text == text;
        return n;
    }

    // Not owned: points at memory_ or at the store held by sqlite_.
    SaveStore* store_ = nullptr;
    MemorySaveStore memory_;
    std::unique_ptr<SqliteSaveStore> sqlite_;
    std::unique_ptr<CurrentSaveStore::Scope> scope_;
    LogCapture log_;
    std::unique_ptr<TempDir> dir_;
};

TEST_P(SaveSystemTest, EachKindIsStoredAsItsStoreKind) {
    SaveSystemManager::SaveField("i", 42);
    SaveSystemManager::SaveField("f", 2.5f);
    SaveSystemManager::SaveField("t", std::string("hello"));
    SaveSystemManager::SaveField("yes", true);
    SaveSystemManager::SaveField("no", false);
    SaveSystemManager::SaveField("lit", "text");

    EXPECT_EQ(store_->KindOf("i"), SaveKind::Int);
    EXPECT_EQ(store_->KindOf("f"), SaveKind::Float);
    EXPECT_EQ(store_->KindOf("t"), SaveKind::Text);
    EXPECT_EQ(store_->KindOf("lit"), SaveKind::Text);
    // Flags are whole numbers 1 / 0.
    EXPECT_EQ(store_->KindOf("yes"), SaveKind::Int);
    // The default of -1 is neither flag value, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(store_->GetInt("yes", -1), 1);
    EXPECT_EQ(store_->GetInt("no", -1), 0);

    // Each default differs from the saved value, so a load that fell back to it would fail here.
    EXPECT_EQ(SaveSystemManager::LoadField("i", 0), 42);
    EXPECT_EQ(SaveSystemManager::LoadField("f", 0.0f), 2.5f);
    EXPECT_EQ(SaveSystemManager::LoadField("t", std::string("x")), "hello");
    EXPECT_EQ(SaveSystemManager::LoadField("lit", "x"), "text");
    EXPECT_TRUE(SaveSystemManager::LoadField("yes", false));
    EXPECT_FALSE(SaveSystemManager::LoadField("no", true));
    // Any non-zero whole number reads as true.
    store_->SetInt("seven", 7);
    EXPECT_TRUE(SaveSystemManager::LoadField("seven", false));
    EXPECT_EQ(Errors("[LOAD] - Incorrect Data Type!") + Errors("[SAVE] - Incorrect Data Type!"), 0);
}

TEST_P(SaveSystemTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(SaveSystemManager::LoadField("none", 5), 5);
    EXPECT_EQ(SaveSystemManager::LoadField("none", 1.5f), 1.5f);
    EXPECT_EQ(SaveSystemManager::LoadField("none", std::string("d")), "d");
    EXPECT_TRUE(SaveSystemManager::LoadField("none", true));
    EXPECT_FALSE(SaveSystemManager::LoadField("none", false));
    EXPECT_EQ(store_->KindOf("none"), SaveKind::Missing);  // loading writes nothing
}

TEST_P(SaveSystemTest, VectorsSpreadOverSuffixedKeys) {
    SaveSystemManager::SaveField("pos", Vec3(1, 2, 3));
    SaveSystemManager::SaveField("uv", Vec2(4, 5));
    for (const char* k : {"pos_x", "pos_y", "pos_z", "uv_x", "uv_y"})
        EXPECT_EQ(store_->KindOf(k), SaveKind::Float) << k;
    // The plain name gets no entry of its own, and a Vec2 leaves no z behind.
    EXPECT_EQ(store_->KindOf("pos"), SaveKind::Missing);
    EXPECT_EQ(store_->KindOf("uv_z"), SaveKind::Missing);

    // Each component falls back by itself: with pos_y gone, x and z come from the store and y from
    // the default, which gives (1, 8, 3).
    store_->DeleteKey("pos_y");
    EXPECT_EQ(SaveSystemManager::LoadField("pos", Vec3(7, 8, 9)), Vec3(1, 8, 3));
    EXPECT_EQ(SaveSystemManager::LoadField("uv", Vec2(0, 0)), Vec2(4, 5));
    // The generic entry point takes vectors too.
    EXPECT_EQ(SaveSystemManager::LoadField<Vec3>("pos", Vec3(7, 8, 9)), Vec3(1, 8, 3));
}

TEST_P(SaveSystemTest, SwitchedOffReadsDefaultsAndWritesNothing) {
    // Written straight to the store, so that there is something for the switched-off loads to
    // ignore.
    store_->SetInt("i", 42);
    store_->SetFloat("pos_x", 1);
    SaveSystemManager::saveSystemEnabled = false;
    EXPECT_EQ(SaveSystemManager::LoadField("i", 5), 5);
    EXPECT_EQ(SaveSystemManager::LoadField("pos", Vec3(9)), Vec3(9));
    // One save of each sort, since a flag and a vector could each reach the store by a path of
    // their own.
    SaveSystemManager::SaveField("j", 1);
    SaveSystemManager::SaveField("b", true);
    SaveSystemManager::SaveField("v", Vec3(1));
    SaveSystemManager::SaveField("w", Vec2(1));
    EXPECT_FALSE(store_->HasKey("j"));
    EXPECT_FALSE(store_->HasKey("b"));
    EXPECT_FALSE(store_->HasKey("v_x"));
    EXPECT_FALSE(store_->HasKey("w_x"));
    // Clearing is a debugging command: it works even while saving is off.
    SaveSystemManager::ClearAllData();
    EXPECT_FALSE(store_->HasKey("i"));
}

TEST_P(SaveSystemTest, OtherKindsLogAnErrorAndTouchNothing) {
    store_->SetInt("big", 3);
    // long long and double are not supported kinds. The load returns 0, neither the stored 3 nor
    // the default 9.
    EXPECT_EQ(SaveSystemManager::LoadField("big", 9LL), 0LL);  // the kind's zero value
    EXPECT_EQ(SaveSystemManager::LoadField("d", 2.5), 0.0);
    SaveSystemManager::SaveField("big", 4LL);
    SaveSystemManager::SaveField("d", 2.5);
    // Two loads and two saves were refused, with one error line for each.
    EXPECT_EQ(Errors("[LOAD] - Incorrect Data Type!"), 2);
    EXPECT_EQ(Errors("[SAVE] - Incorrect Data Type!"), 2);
    // The refused save of 4 left the old value in place.
    EXPECT_EQ(store_->GetInt("big", -1), 3);
    EXPECT_FALSE(store_->HasKey("d"));
}

TEST_P(SaveSystemTest, ClearAllDataEmptiesTheStoreAndSaysSo) {
    SaveSystemManager::SaveField("moneyCount", 10);
    SaveSystemManager::SaveField("pos", Vec3(1));
    SaveSystemManager::ClearAllData();
    EXPECT_EQ(SaveSystemManager::LoadField("moneyCount", 0), 0);
    EXPECT_EQ(SaveSystemManager::LoadField("pos", Vec3(5)), Vec3(5));
    int infos = 0;
    for (const LogLine& l : log_.lines) infos += l.level == LogLevel::Info && l.text == "All Data Cleared!";
    EXPECT_EQ(infos, 1);
}

// Stands outside the fixture because that one makes a store current, and here there must be none.
TEST(SaveSystemNoStore, WithoutAStoreLoadsGiveDefaults) {
    CurrentSaveStore::Scope none(nullptr);
    EXPECT_EQ(SaveSystemManager::LoadField("k", 3), 3);
    SaveSystemManager::SaveField("k", 4);  // nothing to write to; must not crash
}

// The parameter picks the store: false is memory, true is SQLite. The last argument names the
// runs, so a failure shows which store it came from.
INSTANTIATE_TEST_SUITE_P(Backends, SaveSystemTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Sqlite" : "Memory"; });

// A key is the object's name with a suffix directly behind it. Saves hold these very strings, so
// after a change here progress stored under the old keys would no longer be found.
TEST(SaveKeys, BuiltKeysFollowTheTable) {
    EXPECT_EQ(SaveKeys::UpgradeIndex("Speed"), "SpeedupgradeIndex");
    EXPECT_EQ(SaveKeys::ConstructionHaveItems("Site_Office"), "Site_OfficeconstructionHaveItems");
    EXPECT_EQ(SaveKeys::ConstructionUnlocked("Site_Office"), "Site_Officeunlocked");
}

}  // namespace
