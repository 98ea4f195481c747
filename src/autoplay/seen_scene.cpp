/*
 * Takes a snapshot of the live scene: LookAtScene empties most of the last look's results, has the
 * layout bring its object pointers up to date, then reads what shows into the SeenScene. Found
 * things go through See, which sorts them into lists by kind; cleaners and upgrade rows have
 * readers of their own. Numbers on display all pass through ReadShownAmount. The caller must hand
 * in the same SeenScene each time, because it carries the layout and the cleaners' last positions
 * from one look to the next.
 */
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

constexpr const char* kUpgradeRows = "HUD/UpgradePanel/Rows";
constexpr float kMovedAtLeast = 0.005f;  // [m] between two looks: less is standing (and no heading)

// Null when nothing hangs at `path`. TextOf turns that into an empty text and ReadShownAmount into
// -1, so callers need no check of their own.
const GameObject* Child(const GameObject& o, std::string_view path) {
    const Transform* t = o.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
// The view borrows the component's string, so it must be used or copied before that text changes.
std::string_view TextOf(const UiText* t) { return t ? std::string_view(t->text) : std::string_view(); }
std::string_view TextOf(const GameObject* o) { return TextOf(o ? o->GetComponent<UiText>() : nullptr); }
SeenSpot Spot(const GameObject& o, int amount = 0) {
    return SeenSpot{Ref<GameObject>(&o), o.transform().position(), amount};
}

// "3/4" → 3 and 4.
void ReadFraction(std::string_view text, int& a, int& b) {
    // Without a slash both outputs keep the caller's values. A half that is no amount becomes -1:
    // "3/" gives 3 and -1.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return;
    a = ReadShownAmount(text.substr(0, slash));
    b = ReadShownAmount(text.substr(slash + 1));
}

// A tidy point stays where it is once its thing is tidy; the thing's sign says whether it is messy.
bool NeedsTidying(const SceneLayout::Thing& point) {
    if (point.ownerless) return true;
    bool hasSign = false;
    for (const GameObject* sign : point.signs) {
        if (Shown(sign)) return true;
        hasSign = hasSign || sign;
    }
    // Signs that exist but are all hidden mean tidy; a point with no sign at all counts as messy.
    return !hasSign;
}

void See(const SceneLayout::Thing& thing, SeenScene& seen) {
    using Kind = SceneLayout::Kind;
    const GameObject& o = *thing.object;
    switch (thing.kind) {
        case Kind::Pile:
            // An empty pile, or one without a holder, is left out, so each listed pile has an
            // amount of at least 1.
            if (const int items = thing.holder ? thing.holder->childCount() : 0; items > 0)
                seen.piles.push_back(Spot(o, items));
            break;
        case Kind::Site:
            // A site whose price can't be read is still listed, with amount -1.
            seen.sites.push_back(Spot(o, ReadShownAmount(TextOf(thing.price))));
            break;
        case Kind::BookShelf:
            seen.bookShelves.push_back(Spot(o));
            break;
        case Kind::PaperShelf:
            seen.paperShelves.push_back(Spot(o));
            break;
        case Kind::Desk:
            if (Shown(thing.signs[0])) seen.desksNeedingBook.push_back(Spot(o));
            break;
        case Kind::Stall:
            if (Shown(thing.signs[0])) seen.stallsNeedingPaper.push_back(Spot(o));
            break;
        case Kind::TidyPoint:
            if (NeedsTidying(thing)) seen.tidyPoints.push_back(Spot(o));
            break;
        case Kind::UpgradePad:
            seen.hasUpgradePad = true;
            seen.upgradePad = Spot(o);
            break;
    }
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
        // Hidden rows are skipped, so an index into upgradeRows need not match the row's child
        // index.
        if (!row.activeInHierarchy() || !rect || !rect->shown()) continue;
        SeenUpgradeRow r;
        r.center = rect->screenRect().center();
        r.price = ReadShownAmount(TextOf(Child(row, "Price/Amount")));
        const GameObject* back = Child(row, "Back");
        const UiImage* image = back ? back->GetComponent<UiImage>() : nullptr;
        // A row without a "Back" image counts as not greyed.
        r.greyed = image && LooksGrey(image->color);
        r.name = std::string(TextOf(Child(row, "Name")));
        seen.upgradeRows.push_back(std::move(r));
    }
}

void LookAtCleaners(SeenScene& seen) {
    // The swap keeps the last look's cleaners for comparison and reuses the older list's memory.
    seen.cleanersBefore.swap(seen.cleaners);
    seen.cleaners.clear();
    for (const SceneLayout::Cleaner& cleaner : seen.layout.cleaners) {
        const GameObject& c = *cleaner.object;
        if (!c.activeInHierarchy()) continue;
        SeenCleaner seenCleaner{Ref<GameObject>(&c), c.transform().position(), Vec3(0), Shown(cleaner.broom)};
        // Cleaners are matched by object, not by index, since the list holds only those showing.
        // One that wasn't seen last time keeps a zero heading.
        for (const SeenCleaner& before : seen.cleanersBefore) {
            if (before.object.Get() != &c) continue;
            const Vec3 way(seenCleaner.at.x - before.at.x, 0, seenCleaner.at.z - before.at.z);
            const float moved = glm::length(way);
            // The threshold also keeps the division away from zero. It applies per look: at 60
            // looks a second, anything slower than 0.3 m/s reads as standing.
            if (moved >= kMovedAtLeast) seenCleaner.heading = way / moved;
        }
        seen.cleaners.push_back(seenCleaner);
    }
}

}  // namespace

int ReadShownAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // The first character after the spaces must be a digit, so "MAX", "-5" and ".5" all give -1.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return -1;
    double value = 0, scale = 1;
    bool fraction = false;
    size_t i = 0;
    // For "12.3k" the digits build 12, the point switches to tenths and adds 0.3, and the loop
    // stops at "k" with i = 4.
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
    // The index is the power of 1000: "k" is 1, so 12.3 becomes 12300; no suffix is 0 and leaves
    // the value as it is.
    for (size_t s = 0; s < std::size(kSuffixes); ++s)
        if (suffix == kSuffixes[s]) {
            const double amount = value * std::pow(1000.0, static_cast<double>(s));
            // Capped before the cast so the result fits an int: "3B" gives 2000000000.
            return amount > 2e9 ? 2000000000 : static_cast<int>(std::lround(amount));
        }
    // Anything but letters after the number, even a trailing space, makes the text no amount.
    for (char c : suffix)
        if (!std::isalpha(static_cast<unsigned char>(c))) return -1;
    return 2000000000;  // a longer suffix: more than anything we would buy
}

void LookAtScene(World& world, SeenScene& seen) {
    // The cleaners are not cleared here, because LookAtCleaners still needs their last positions.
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

    SceneLayout& layout = seen.layout;
    // Must come before any read of the layout, whose plain pointers may be out of date until then.
    layout.Follow(world);
    seen.inGame = layout.player && layout.moneyCounter;
    // On this return the player, money, cleaners and other fields not reset above keep their old
    // values, so check inGame before using them.
    if (!seen.inGame) return;
    seen.player = layout.player->transform().position();
    seen.money = ReadShownAmount(TextOf(layout.moneyText));
    if (seen.money < 0) seen.money = 0;
    seen.booksCarried = layout.bookStack ? layout.bookStack->childCount() : 0;
    seen.papersCarried = layout.paperStack ? layout.paperStack->childCount() : 0;
    if (Shown(layout.entrancePoint)) {
        seen.hasEntrance = true;
        seen.entrance = Spot(*layout.entrancePoint);
    }
    // Zeroed first because ReadFraction leaves both alone when the text has no slash.
    seen.inside = seen.capacity = 0;
    ReadFraction(TextOf(layout.capacityText), seen.inside, seen.capacity);
    seen.refusalShown = Shown(layout.refusalSign);

    // The first marker showing, in the layout's order, wins.
    for (const SceneLayout::Marker& m : layout.markers) {
        if (!Shown(m.view)) continue;
        seen.tutorialStep = m.step;
        seen.markerAt = m.object->transform().position();
        break;
    }

    for (const SceneLayout::Thing& thing : layout.things)
        if (thing.object->activeInHierarchy()) See(thing, seen);
    seen.roomsTotal = layout.roomsTotal;
    // A room counts once for each site naming it: one named by two sites adds 2.
    for (const SceneLayout::Room& room : layout.rooms)
        if (room.object->activeInHierarchy()) seen.roomsOpen += room.names;

    LookAtCleaners(seen);
    seen.upgradePanelShown = Shown(layout.upgradePanel);
    if (seen.upgradePanelShown) ReadUpgradeRows(world, seen);
}
