// SceneLayout: where the things the bot looks at hang in the world's tree: the HUD texts and the player's
// stacks by their paths, the tutorial markers and the cleaners, and (in the order of a walk over every
// object) the pads, sites, points and rooms a player finds by their names. Finding them by name is most
// of a look's cost, and what it finds changes only with the scene's shape: the layout is found again
// when World::shapeClock() has moved (or the world is another one), or when a part change (a move, a
// switch, a pooled copy coming or going) was at an object that bears, or holds one that bears, a name a
// look follows. Between such changes a look reads only what shows: active flags, poses, texts and child
// counts.
// Cost: finding it again is one walk over every object (name compares; 15–40 µs on the whole school, two
// walks when the sites name other rooms), in about one frame in twenty-five of the bot's run; a part change
// costs a few name compares per object below it. No allocation once its lists have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"

class UiText;
class World;

struct SceneLayout {
    enum class Kind : uint8_t { Pile, Site, BookShelf, PaperShelf, Desk, Stall, TidyPoint, UpgradePad };
    /// One thing found by its name, with the parts of it a look reads.
    struct Thing {
        Kind kind = Kind::Pile;
        const GameObject* object = nullptr;
        const Transform* holder = nullptr;  ///< a pile's items' holder; null when it has none
        const UiText* price = nullptr;      ///< a site's price text
        /// A desk's NeedBook or a stall's NoPaper sign [0]; a tidy point's owner's messy signs.
        const GameObject* signs[2] = {nullptr, nullptr};
        bool ownerless = false;  ///< a tidy point with no owner (always to tidy)
    };
    /// An object with a room's name (not a navigation area's box): the room stands while it shows.
    struct Room {
        const GameObject* object = nullptr;
        int names = 0;  ///< sites naming this room
    };
    struct Marker {
        const GameObject* object = nullptr;
        const GameObject* view = nullptr;
        int step = 0;  ///< from its name, "StepNN_..."
    };
    struct Cleaner {
        const GameObject* object = nullptr;
        const GameObject* broom = nullptr;
    };

    /// Finds everything again when the world's shape changed since the last call.
    void Follow(const World& world);

    const GameObject* player = nullptr;
    const GameObject* moneyCounter = nullptr;  ///< the school is on the screen once it and the player are
    const UiText* moneyText = nullptr;
    const Transform* bookStack = nullptr;
    const Transform* paperStack = nullptr;
    const GameObject* entrancePoint = nullptr;
    const UiText* capacityText = nullptr;
    const GameObject* refusalSign = nullptr;
    const GameObject* upgradePanel = nullptr;
    std::vector<Marker> markers;    ///< the Tutorial's Step* children, in order
    std::vector<Cleaner> cleaners;  ///< School/Cleaners' Cleaner_* children, in order
    /// The active ones (activations are shape changes), in the order of World::ForEachObject.
    std::vector<Thing> things;
    std::vector<Room> rooms;  ///< the same
    int roomsTotal = 0;       ///< rooms with a site, open or not

private:
    void Find(const World& world);
    /// No part change since the last call touched anything a look finds by name.
    bool PartChangesUnseen(const World& world) const;

    const World* world_ = nullptr;
    uint64_t shape_ = 0;                       // World::shapeClock() at the last Find
    uint64_t parts_ = 0;                       // World::partChanges() at the last call
    Ref<GameObject> anchor_;                   // the player when found: null once that world is gone
    std::vector<std::string_view> roomNames_;  // scratch of Find: views of the sites' names
    std::vector<std::string> roomsNamed_;      // the rooms the sites named at the last Find
};
