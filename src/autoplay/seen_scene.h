// What the autoplay bot sees of the school, read the way a player reads the screen: where things stand,
// which markers, signs and piles are showing, what the HUD texts say and what the player carries. It only
// reads objects' names, poses, active flags, child counts, texts and colours; it calls no game code.
// Cost: LookAtScene reads what its SceneLayout found (about 0.5 µs on the whole school: flags, texts and
// the poses the transforms keep) after finding it again if the scene's shape changed (SceneLayout); the
// lists keep their room.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "autoplay/scene_layout.h"
#include "platform/math.h"
#include "platform/scene/game_object.h"

class World;

/// A place to stand on: a pick-up's pad, a site, a shelf's or a desk's point, a tidy point.
struct SeenSpot {
    Ref<GameObject> object;
    Vec3 at{0};
    int amount = 0;  ///< items on a pile, the price still shown on a site; 0 elsewhere
};

/// One row of the upgrade panel as it shows on the screen.
struct SeenUpgradeRow {
    Vec2 center{0};  ///< [px] the row's button, from the screen's top-left
    int price = -1;  ///< the next price; -1 when it shows none ("MAX")
    bool greyed = false;
    std::string name;
};

/// A hired cleaner walking about the school, as its figure shows.
struct SeenCleaner {
    Ref<GameObject> object;
    Vec3 at{0};
    Vec3 heading{0};        ///< its way since the last look, flat and of length 1; 0 while it stands
    bool sweeping = false;  ///< its broom shows
};

struct SeenScene {
    bool inGame = false;  ///< the school is on the screen (not the splash)
    Vec3 player{0};
    int money = 0;
    /// The step whose tutorial marker shows (from its name, "StepNN_..."); -1 when none shows.
    int tutorialStep = -1;
    Vec3 markerAt{0};
    int booksCarried = 0;
    int papersCarried = 0;
    /// The entrance's capacity text, "inside/capacity".
    int inside = 0;
    int capacity = 0;
    bool refusalShown = false;  ///< the entrance's sign that a classroom lacks books
    bool hasEntrance = false;
    SeenSpot entrance;
    bool hasUpgradePad = false;
    SeenSpot upgradePad;
    std::vector<SeenSpot> piles;             ///< pick-ups of piles holding money
    std::vector<SeenSpot> sites;             ///< build sites on show
    std::vector<SeenSpot> bookShelves;       ///< where books are handed out
    std::vector<SeenSpot> desksNeedingBook;  ///< desks showing their book sign
    std::vector<SeenSpot> paperShelves;      ///< where toilet paper is handed out
    std::vector<SeenSpot> stallsNeedingPaper;
    std::vector<SeenSpot> tidyPoints;   ///< points shown beside messy things
    std::vector<SeenCleaner> cleaners;  ///< the cleaners showing (none before one is hired)
    /// Scratch of the look: the cleaners as the last look saw them, for their headings.
    std::vector<SeenCleaner> cleanersBefore;
    int roomsOpen = 0;   ///< rooms standing where a site was
    int roomsTotal = 0;  ///< rooms with a site, open or not
    /// Where the look finds what it reads, kept from look to look.
    SceneLayout layout;
    bool upgradePanelShown = false;
    std::vector<SeenUpgradeRow> upgradeRows;
};

/// Fills `seen` from the world as it stands after a frame.
void LookAtScene(World& world, SeenScene& seen);

/// A shown amount: "899" → 899, "12.3k" → 12300, "2.5M" → 2500000; -1 for a text with no amount ("MAX").
int ReadShownAmount(std::string_view text);
