// ResourcesManager: the player's money and countable resources, kept in step with the HUD and saved
// after every single change.
// Cost: each change is one HUD text update and one save write.
#pragma once

#include <string>
#include <vector>

/// One countable resource; its place in ResourcesManager::resourcesList is its resource index.
struct ResourceStat {
    std::string resourceName;  ///< Display name and save key.
    int resourceCount = 0;     ///< Amount owned.
    int perResourcePrice = 0;  ///< Money paid for one unit at the exchange station.
};

/// Plain data owned by GameManager (its `resourcesManager`); values come from the scene.
struct ResourcesManager {
    int moneyCount = 0;                       ///< Money owned; no bound is enforced.
    std::vector<ResourceStat> resourcesList;  ///< Indexed by resource index.

    /// Adds `value` (negative spends), shows the total on the HUD and saves it under "moneyCount".
    void UpdateMoneyCount(int value);
    /// Adds `value` to the resource at `resourceIndex`, shows it and saves it under its name.
    /// An index outside the list logs one warning and changes nothing.
    void UpdateResourceCount(int value, int resourceIndex);
    /// Loads money and every resource count (the current values are the defaults) and shows them.
    void SetUpResourcesSave();

    // Debug shortcuts.
    void UpdateMoneyBy_100() { UpdateMoneyCount(100); }
    void UpdateMoneyBy_1000() { UpdateMoneyCount(1000); }
    void UpdateMoneyBy_10000() { UpdateMoneyCount(10000); }
};
