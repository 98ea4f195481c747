// The game scene's build sites in the order of docs/school.md, with their prices, and saves seeded with
// the first of them paid: for tests that start from a school built part or all of the way.
#pragma once

#include <iterator>
#include <string>

#include "core/school_scene.h"

inline constexpr int kTutorialDone = 12;
// Each restored site shows the next one, which restores itself on its own first tick: a frame per link.
inline constexpr int kRestoreFrames = 12;

/// The build sites in the order of docs/school.md, with their price, what they open and which site
/// shows them (-1: the tutorial does).
struct Site {
    const char* name;
    int price;
    const char* opens;
    int shownBy;
};
inline constexpr Site kSites[] = {
    {"Site_Classroom1", 50, "School/GroundWing/Classroom1", -1},
    {"Site_Office", 40, "School/GroundWing/Office", -1},
    {"Site_Toilets1", 160, "School/GroundWing/Toilets1", -1},
    {"Site_HallwayA", 150, "School/MiddleWing/HallwayA", 2},
    {"Site_Classroom2", 250, "School/MiddleWing/Classroom2", 3},
    {"Site_Cafeteria", 300, "School/MiddleWing/Cafeteria", 3},
    {"Site_Classroom3", 450, "School/MiddleWing/Classroom3", 4},
    {"Site_HallwayB", 600, "School/NorthWing/HallwayB", 6},
    {"Site_Classroom4", 700, "School/NorthWing/Classroom4", 7},
    {"Site_Playground", 800, "School/NorthWing/Playground", 7},
};
inline constexpr int kSiteCount = static_cast<int>(std::size(kSites));

inline std::string SitePath(const Site& site) { return std::string("School/Sites/") + site.name; }
inline std::string PaidKey(const Site& site) { return std::string(site.name) + "constructionHaveItems"; }

/// A save with the tutorial done and the first `paid` sites of the table paid in full.
inline void SeedPaid(School& s, int paid) {
    s.store.SetInt("activeTutorialIndex", kTutorialDone);
    for (int i = 0; i < paid; ++i) s.store.SetInt(PaidKey(kSites[i]), kSites[i].price);
}
