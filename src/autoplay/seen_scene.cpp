#include "autoplay/seen_scene.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace {

// Where the screen shows what: HUD texts, the player's stacks and the entrance, by scene path.
constexpr const char* kMoneyText = "HUD/InGamePanel/MoneyCounter/Count";
constexpr const char* kBookStack = "Player/BookStack/Holder";
constexpr const char* kPaperStack = "Player/PaperStack/Holder";
constexpr const char* kEntrancePoint = "School/Entrance/Point";
constexpr const char* kCapacityText = "School/Entrance/Labels/Capacity/Text";
constexpr const char* kRefusalSign = "School/Entrance/NoBook";
constexpr const char* kMarkers = "Tutorial";
constexpr const char* kUpgradePanel = "HUD/UpgradePanel";
constexpr const char* kUpgradeRows = "HUD/UpgradePanel/Rows";
constexpr const char* kCleaners = "School/Cleaners";  // hired ones show; Rest_* are bare places
constexpr std::string_view kCleanerPrefix = "Cleaner_";
constexpr std::string_view kBroom = "Broom";
constexpr float kMovedAtLeast = 0.005f;  // [m] between two looks: less is standing (and no heading)

// Names of the things a player looks for, wherever they stand in the school.
constexpr std::string_view kPickUp = "PickUp";     // a pile's pad; its items sit on Holder or Pile/Holder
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

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool StartsWith(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

const GameObject* Child(const GameObject& o, std::string_view path) {
    const Transform* t = o.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
std::string_view TextOf(const GameObject* o) {
    const UiText* t = o ? o->GetComponent<UiText>() : nullptr;
    return t ? std::string_view(t->text) : std::string_view();
}
std::string_view NameOfParent(const GameObject& o) {
    const Transform* p = o.transform().parent();
    return p ? std::string_view(p->gameObject().name) : std::string_view();
}
SeenSpot Spot(GameObject& o, int amount = 0) {
    return SeenSpot{Ref<GameObject>(&o), o.transform().position(), amount};
}

// "3/4" → 3 and 4.
void ReadFraction(std::string_view text, int& a, int& b) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return;
    a = ReadShownAmount(text.substr(0, slash));
    b = ReadShownAmount(text.substr(slash + 1));
}

// A pile's items: its pad's sibling Holder, or the Holder of a sibling Pile.
int PileItems(const GameObject& pickUp) {
    const Transform* parent = pickUp.transform().parent();
    if (!parent) return 0;
    for (const char* holder : {"Holder", "Pile/Holder"})
        if (const Transform* h = parent->Find(holder)) return h->childCount();
    return 0;
}

// A tidy point stays where it is once its thing is tidy; the thing's sign says whether it is messy.
bool NeedsTidying(const GameObject& point) {
    const Transform* owner = point.transform().parent();
    if (!owner) return true;
    bool hasSign = false;
    for (std::string_view sign : kMessySigns) {
        const GameObject* s = Child(owner->gameObject(), sign);
        if (Shown(s)) return true;
        hasSign = hasSign || s;
    }
    return !hasSign;
}

// Grey reads as "cannot buy": the channels of a greyed button are nearly equal.
bool LooksGrey(const RgbaF& c) { return std::fabs(c.r - c.g) < 0.08f && std::fabs(c.g - c.b) < 0.08f; }

void ReadUpgradeRows(World& world, SeenScene& seen) {
    const GameObject* rows = world.Find(kUpgradeRows);
    if (!rows) return;
    world.GetOrCreate<Ui>().Refresh();  // the rects as they are drawn this frame
    for (int i = 0; i < rows->transform().childCount(); ++i) {
        const GameObject& row = rows->transform().GetChild(i)->gameObject();
        const UiRect* rect = row.GetComponent<UiRect>();
        if (!row.activeInHierarchy() || !rect || !rect->shown()) continue;
        SeenUpgradeRow r;
        r.center = rect->screenRect().center();
        r.price = ReadShownAmount(TextOf(Child(row, "Price/Amount")));
        const GameObject* back = Child(row, "Back");
        const UiImage* image = back ? back->GetComponent<UiImage>() : nullptr;
        r.greyed = image && LooksGrey(image->color);
        r.name = std::string(TextOf(Child(row, "Name")));
        seen.upgradeRows.push_back(std::move(r));
    }
}

void LookAtCleaners(World& world, SeenScene& seen) {
    seen.cleanersBefore.swap(seen.cleaners);
    seen.cleaners.clear();
    const GameObject* cleaners = world.Find(kCleaners);
    if (!cleaners) return;
    for (int i = 0; i < cleaners->transform().childCount(); ++i) {
        GameObject& c = cleaners->transform().GetChild(i)->gameObject();
        if (!StartsWith(c.name, kCleanerPrefix) || !c.activeInHierarchy()) continue;
        SeenCleaner seenCleaner{Ref<GameObject>(&c), c.transform().position(), Vec3(0),
                                Shown(Child(c, kBroom))};
        for (const SeenCleaner& before : seen.cleanersBefore) {
            if (before.object.Get() != &c) continue;
            const Vec3 way(seenCleaner.at.x - before.at.x, 0, seenCleaner.at.z - before.at.z);
            const float moved = glm::length(way);
            if (moved >= kMovedAtLeast) seenCleaner.heading = way / moved;
        }
        seen.cleaners.push_back(seenCleaner);
    }
}

}  // namespace

int ReadShownAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return -1;
    double value = 0, scale = 1;
    bool fraction = false;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            fraction = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (fraction) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            break;
        }
    }
    const std::string_view suffix = text.substr(i);
    static constexpr std::string_view kSuffixes[] = {"", "k", "M", "B", "T"};
    for (size_t s = 0; s < std::size(kSuffixes); ++s)
        if (suffix == kSuffixes[s]) {
            const double amount = value * std::pow(1000.0, static_cast<double>(s));
            return amount > 2e9 ? 2000000000 : static_cast<int>(std::lround(amount));
        }
    for (char c : suffix)
        if (!std::isalpha(static_cast<unsigned char>(c))) return -1;
    return 2000000000;  // a longer suffix: more than anything we would buy
}

void LookAtScene(World& world, SeenScene& seen) {
    seen.piles.clear();
    seen.sites.clear();
    seen.bookShelves.clear();
    seen.desksNeedingBook.clear();
    seen.paperShelves.clear();
    seen.stallsNeedingPaper.clear();
    seen.tidyPoints.clear();
    seen.upgradeRows.clear();
    seen.hasEntrance = seen.hasUpgradePad = false;
    seen.roomsOpen = seen.roomsTotal = 0;
    seen.tutorialStep = -1;

    GameObject* player = world.Find("Player");
    seen.inGame = player && world.Find(kMoneyText);
    if (!seen.inGame) return;
    seen.player = player->transform().position();
    seen.money = ReadShownAmount(TextOf(world.Find(kMoneyText)));
    if (seen.money < 0) seen.money = 0;
    const GameObject* books = world.Find(kBookStack);
    seen.booksCarried = books ? books->transform().childCount() : 0;
    const GameObject* papers = world.Find(kPaperStack);
    seen.papersCarried = papers ? papers->transform().childCount() : 0;
    if (GameObject* point = world.Find(kEntrancePoint); Shown(point)) {
        seen.hasEntrance = true;
        seen.entrance = Spot(*point);
    }
    seen.inside = seen.capacity = 0;
    ReadFraction(TextOf(world.Find(kCapacityText)), seen.inside, seen.capacity);
    seen.refusalShown = Shown(world.Find(kRefusalSign));

    if (const GameObject* markers = world.Find(kMarkers)) {
        for (int i = 0; i < markers->transform().childCount(); ++i) {
            const GameObject& m = markers->transform().GetChild(i)->gameObject();
            if (!StartsWith(m.name, "Step") || !Shown(Child(m, "View"))) continue;
            seen.tutorialStep = std::atoi(m.name.c_str() + 4);
            seen.markerAt = m.transform().position();
            break;
        }
    }

    // Sites name their rooms; a room counts as open once an object of that name stands in the school.
    std::vector<std::string_view>& roomNames = seen.roomNames;
    roomNames.clear();
    world.ForEachObject([&](GameObject& o) {
        const std::string_view name = o.name;
        if (StartsWith(name, kSitePrefix)) roomNames.push_back(name.substr(kSitePrefix.size()));
        if (!o.activeInHierarchy()) return;
        if (name == kPickUp) {
            if (const int items = PileItems(o); items > 0) seen.piles.push_back(Spot(o, items));
        } else if (name == kSite && StartsWith(NameOfParent(o), kSitePrefix)) {
            seen.sites.push_back(Spot(o, ReadShownAmount(TextOf(Child(o, kSitePrice)))));
        } else if (name == kBookPoint) {
            seen.bookShelves.push_back(Spot(o));
        } else if (name == kPaperPoint) {
            seen.paperShelves.push_back(Spot(o));
        } else if (name == kGiveBook) {
            const Transform* desk = o.transform().parent();
            if (desk && Shown(Child(desk->gameObject(), kNeedBook))) seen.desksNeedingBook.push_back(Spot(o));
        } else if (name == kGivePaper) {
            const Transform* stall = o.transform().parent();
            if (stall && Shown(Child(stall->gameObject(), kNoPaper)))
                seen.stallsNeedingPaper.push_back(Spot(o));
        } else if (EndsWith(name, kTidyEnding)) {
            if (NeedsTidying(o)) seen.tidyPoints.push_back(Spot(o));
        } else if (name == kUpgradePad && NameOfParent(o) == kUpgradeStation) {
            seen.hasUpgradePad = true;
            seen.upgradePad = Spot(o);
        }
    });
    seen.roomsTotal = static_cast<int>(roomNames.size());
    world.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || NameOfParent(o) == kNavAreas) return;
        for (std::string_view room : roomNames)
            if (o.name == room) ++seen.roomsOpen;
    });

    roomNames.clear();  // views into names that may not outlive this frame
    LookAtCleaners(world, seen);
    seen.upgradePanelShown = Shown(world.Find(kUpgradePanel));
    if (seen.upgradePanelShown) ReadUpgradeRows(world, seen);
}
