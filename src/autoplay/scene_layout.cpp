#include "autoplay/scene_layout.h"

#include <cstdlib>

#include "platform/scene/world.h"
#include "platform/ui/ui_text.h"

namespace {

// Where the screen shows what: HUD texts, the player's stacks and the entrance, by scene path.
constexpr const char* kPlayer = "Player";
constexpr const char* kMoneyText = "HUD/InGamePanel/MoneyCounter/Count";
constexpr const char* kBookStack = "Player/BookStack/Holder";
constexpr const char* kPaperStack = "Player/PaperStack/Holder";
constexpr const char* kEntrancePoint = "School/Entrance/Point";
constexpr const char* kCapacityText = "School/Entrance/Labels/Capacity/Text";
constexpr const char* kRefusalSign = "School/Entrance/NoBook";
constexpr const char* kMarkers = "Tutorial";
constexpr std::string_view kMarkerPrefix = "Step";
constexpr std::string_view kMarkerView = "View";
constexpr const char* kUpgradePanel = "HUD/UpgradePanel";
constexpr const char* kCleaners = "School/Cleaners";  // hired ones show; Rest_* are bare places
constexpr std::string_view kCleanerPrefix = "Cleaner_";
constexpr std::string_view kBroom = "Broom";

// Names of the things a player looks for, wherever they stand in the school.
constexpr std::string_view kPickUp = "PickUp";  // a pile's pad; its items sit on Holder or Pile/Holder
constexpr const char* kPileHolders[] = {"Holder", "Pile/Holder"};
constexpr std::string_view kSite = "Site";         // a build site, child of its Site_<Room> object
constexpr std::string_view kSitePrefix = "Site_";  // ... whose rest is the room's name
constexpr std::string_view kSitePrice = "Labels/PriceBox/Price";
constexpr std::string_view kBookPoint = "BookPoint";  // a shelf's hand-out point
constexpr std::string_view kGiveBook = "GiveBook";    // a desk's point, beside its NeedBook sign
constexpr std::string_view kNeedBook = "NeedBook";
constexpr std::string_view kPaperPoint = "PaperPoint";  // a toilet-paper shelf's hand-out point
constexpr std::string_view kGivePaper = "GivePaper";    // a stall's point, beside its NoPaper sign
constexpr std::string_view kNoPaper = "NoPaper";
constexpr std::string_view kTidyEnding = "TidyPoint";                  // DeskTidyPoint, TidyPoint, ...
constexpr std::string_view kMessySigns[] = {"Sign", "NeedsCleaning"};  // beside a tidy point's owner
constexpr std::string_view kUpgradePad = "Pad";                        // the upgrade station's pad
constexpr std::string_view kUpgradeStation = "UpgradeStation";
constexpr std::string_view kNavAreas = "NavAreas";  // area boxes share the rooms' names

// A refresh compares every object's name: a differing first (last) letter settles most of them without
// a call to compare the rest.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && (end.empty() || s.back() == end.back()) &&
           s.substr(s.size() - end.size()) == end;
}
bool StartsWith(std::string_view s, std::string_view start) {
    return s.size() >= start.size() && (start.empty() || s.front() == start.front()) &&
           s.substr(0, start.size()) == start;
}
bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a.front() == b.front()) && a == b;
}

const GameObject* Child(const GameObject* o, std::string_view path) {
    const Transform* t = o ? o->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
const Transform* TransformOf(const GameObject* o) { return o ? &o->transform() : nullptr; }
const UiText* TextOf(const GameObject* o) { return o ? o->GetComponent<UiText>() : nullptr; }
const GameObject* Parent(const GameObject& o) {
    const Transform* p = o.transform().parent();
    return p ? &p->gameObject() : nullptr;
}
std::string_view NameOfParent(const GameObject& o) {
    const GameObject* p = Parent(o);
    return p ? std::string_view(p->name) : std::string_view();
}

// What a name makes of an object, with the parts of it a look reads; false for anything else.
bool Recognise(const GameObject& o, SceneLayout::Thing& thing) {
    using Kind = SceneLayout::Kind;
    const std::string_view name = o.name;
    Kind kind;
    if (name == kPickUp)
        kind = Kind::Pile;
    else if (name == kSite)
        kind = Kind::Site;
    else if (name == kBookPoint)
        kind = Kind::BookShelf;
    else if (name == kPaperPoint)
        kind = Kind::PaperShelf;
    else if (name == kGiveBook)
        kind = Kind::Desk;
    else if (name == kGivePaper)
        kind = Kind::Stall;
    else if (EndsWith(name, kTidyEnding))
        kind = Kind::TidyPoint;
    else if (name == kUpgradePad)
        kind = Kind::UpgradePad;
    else
        return false;
    const GameObject* parent = Parent(o);
    if (kind == Kind::Site && !StartsWith(NameOfParent(o), kSitePrefix)) return false;
    if (kind == Kind::UpgradePad && NameOfParent(o) != kUpgradeStation) return false;
    thing = SceneLayout::Thing{};
    thing.kind = kind;
    thing.object = &o;
    switch (kind) {
        case Kind::Pile:
            if (parent)
                for (const char* holder : kPileHolders)
                    if ((thing.holder = parent->transform().Find(holder))) break;
            break;
        case Kind::Site:
            thing.price = TextOf(Child(&o, kSitePrice));
            break;
        case Kind::Desk:
            thing.signs[0] = Child(parent, kNeedBook);
            break;
        case Kind::Stall:
            thing.signs[0] = Child(parent, kNoPaper);
            break;
        case Kind::TidyPoint:
            thing.ownerless = !parent;
            for (size_t i = 0; i < std::size(kMessySigns); ++i)
                thing.signs[i] = Child(parent, kMessySigns[i]);
            break;
        default:
            break;
    }
    return true;
}

// How many of the sites name this room.
int RoomNames(const std::vector<std::string>& rooms, std::string_view name) {
    int names = 0;
    for (const std::string& room : rooms) names += Same(name, room);
    return names;
}

bool Same(const std::vector<std::string_view>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Every path a look follows, or a part of one.
constexpr std::string_view kPaths[] = {
    kPlayer,    kMoneyText,  kBookStack,    kPaperStack,    kEntrancePoint, kCapacityText,   kRefusalSign,
    kMarkers,   kMarkerView, kUpgradePanel, kCleaners,      kBroom,         kPileHolders[0], kPileHolders[1],
    kSitePrice, kNeedBook,   kNoPaper,      kMessySigns[0], kMessySigns[1], kUpgradeStation, kNavAreas};

bool PartOf(std::string_view path, std::string_view name) {
    while (true) {
        const size_t slash = path.find('/');
        if (Same(path.substr(0, slash), name)) return true;
        if (slash == std::string_view::npos) return false;
        path.remove_prefix(slash + 1);
    }
}

// Whether a look could find an object of this name: a thing's, a room's, a part of a path it follows.
bool LookedFor(std::string_view name, const std::vector<std::string>& rooms) {
    if (StartsWith(name, kSitePrefix) || StartsWith(name, kMarkerPrefix) ||
        StartsWith(name, kCleanerPrefix) || EndsWith(name, kTidyEnding) || RoomNames(rooms, name) > 0)
        return true;
    for (std::string_view kind :
         {kPickUp, kSite, kBookPoint, kPaperPoint, kGiveBook, kGivePaper, kUpgradePad})
        if (Same(name, kind)) return true;
    for (std::string_view path : kPaths)
        if (PartOf(path, name)) return true;
    return false;
}

bool AnyLookedFor(const GameObject& o, const std::vector<std::string>& rooms) {
    if (LookedFor(o.name, rooms)) return true;
    for (int i = 0; i < o.transform().childCount(); ++i)
        if (AnyLookedFor(o.transform().GetChild(i)->gameObject(), rooms)) return true;
    return false;
}

}  // namespace

void SceneLayout::Follow(const World& world) {
    if (world_ == &world && anchor_ && shape_ == world.shapeClock() && PartChangesUnseen(world)) {
        parts_ = world.partChanges();
        return;
    }
    Find(world);
    world_ = &world;
    shape_ = world.shapeClock();
    parts_ = world.partChanges();
    anchor_ = player && moneyCounter ? player : nullptr;
}

bool SceneLayout::PartChangesUnseen(const World& world) const {
    // Effects, coins and students come and go from their pools, things switch on and off, items move from
    // stack to stack all the time; a look finds few of them.
    for (uint64_t n = parts_; n < world.partChanges(); ++n) {
        const GameObject* part = world.PartChange(n);
        if (!part || AnyLookedFor(*part, roomsNamed_)) return false;
    }
    return true;
}

void SceneLayout::Find(const World& world) {
    markers.clear();
    cleaners.clear();
    things.clear();
    rooms.clear();
    roomsTotal = 0;
    moneyText = capacityText = nullptr;
    bookStack = paperStack = nullptr;
    entrancePoint = refusalSign = upgradePanel = nullptr;
    player = world.Find(kPlayer);
    moneyCounter = world.Find(kMoneyText);
    if (!player || !moneyCounter) return;  // the splash: nothing else is looked at
    moneyText = TextOf(moneyCounter);
    bookStack = TransformOf(world.Find(kBookStack));
    paperStack = TransformOf(world.Find(kPaperStack));
    entrancePoint = world.Find(kEntrancePoint);
    capacityText = TextOf(world.Find(kCapacityText));
    refusalSign = world.Find(kRefusalSign);
    upgradePanel = world.Find(kUpgradePanel);
    if (const GameObject* tutorial = world.Find(kMarkers))
        for (int i = 0; i < tutorial->transform().childCount(); ++i) {
            const GameObject& m = tutorial->transform().GetChild(i)->gameObject();
            if (StartsWith(m.name, kMarkerPrefix))
                markers.push_back(Marker{&m, Child(&m, kMarkerView), std::atoi(m.name.c_str() + 4)});
        }
    if (const GameObject* hired = world.Find(kCleaners))
        for (int i = 0; i < hired->transform().childCount(); ++i) {
            const GameObject& c = hired->transform().GetChild(i)->gameObject();
            if (StartsWith(c.name, kCleanerPrefix)) cleaners.push_back(Cleaner{&c, Child(&c, kBroom)});
        }

    // Sites name their rooms, open or not; a room counts as open once an active object of that name
    // stands in the school (not a navigation area's box). The rooms are most often the ones found last
    // time: the walk finds those, and walks again only when the sites name others.
    roomNames_.clear();
    Thing thing;
    world.ForEachObject([&](const GameObject& o) {
        const std::string_view name = o.name;
        if (StartsWith(name, kSitePrefix)) roomNames_.push_back(name.substr(kSitePrefix.size()));
        if (!o.activeInHierarchy()) return;
        if (Recognise(o, thing)) things.push_back(thing);
        if (const int names = RoomNames(roomsNamed_, name); names > 0 && NameOfParent(o) != kNavAreas)
            rooms.push_back(Room{&o, names});
    });
    roomsTotal = static_cast<int>(roomNames_.size());
    if (!Same(roomNames_, roomsNamed_)) {
        roomsNamed_.assign(roomNames_.begin(), roomNames_.end());
        rooms.clear();
        world.ForEachObject([&](const GameObject& o) {
            if (!o.activeInHierarchy() || NameOfParent(o) == kNavAreas) return;
            if (const int names = RoomNames(roomsNamed_, o.name); names > 0) rooms.push_back(Room{&o, names});
        });
    }
    roomNames_.clear();  // views into names that may not outlive this frame
}
