// The lobby's exchange station in the real game scene: a loose book carried onto its drop point comes
// out as money on its pile, which the pick-up point hands to the player; the pile is back after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/school_scene.h"
#include "core/game_manager.h"

namespace {

constexpr const char* kStation = "School/GroundWing/LobbyExchange";

int Children(School& s, const std::string& path) { return s.Object(path.c_str()).transform().childCount(); }

/// Puts the player at the object at `path` (contacts follow a move by transform) and runs `seconds`.
void StandAt(School& s, const std::string& path, float seconds) {
    s.player().SetPosition(s.Object(path.c_str()).transform().position());
    s.Frames(static_cast<int>(seconds / School::kDt));
}

TEST(ExchangeScene, ALooseBookSoldAtTheLobbyStationIsCollectedAsMoney) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    s.Frames(2);
    const std::string pile = std::string(kStation) + "/MoneyPile/Holder";
    ASSERT_EQ(Children(s, pile), 0);
    StandAt(s, "School/Pickups/LooseBook1", 1);
    ASSERT_EQ(Children(s, "Player/BookStack/Holder"), 1);
    StandAt(s, std::string(kStation) + "/DropPoint", 2);
    EXPECT_EQ(Children(s, "Player/BookStack/Holder"), 0);
    EXPECT_EQ(Children(s, pile), 1) << "a book is worth 1";
    EXPECT_EQ(s.store.GetInt("MoneyCountExchange", -1), 1);
    EXPECT_TRUE(s.Active((std::string(kStation) + "/Labels/Prices").c_str()))
        << "empty hands: the prices show";
    const int money = GameManager::instance->resourcesManager.moneyCount;
    StandAt(s, std::string(kStation) + "/MoneyPile/PickUp", 2);
    EXPECT_EQ(GameManager::instance->resourcesManager.moneyCount, money + 1);
    EXPECT_EQ(s.store.GetInt("MoneyCountExchange", -1), 0);
    EXPECT_FALSE(s.Active((std::string(kStation) + "/Labels/Prices").c_str()))
        << "hidden once the player left";
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

TEST(ExchangeScene, ThePileComesBackAfterARestart) {
    School s;
    s.store.SetInt("MoneyCountExchange", 7);
    ASSERT_TRUE(s.Start("game"));
    s.Frames(20);
    EXPECT_EQ(Children(s, std::string(kStation) + "/MoneyPile/Holder"), 7);
    EXPECT_EQ(s.Problems(), std::vector<std::string>{});
}

}  // namespace
