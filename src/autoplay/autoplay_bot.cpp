#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <climits>

#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/scene/world.h"

namespace {

constexpr int64_t kTapFinger = 2;      // the pointer id of the finger that taps the panel
constexpr float kNearMarker = 3.5f;    // [m] a spot this close to the marker is the marker's chore
constexpr float kMarkerBonus = 100;    // the marker's chore goes first
constexpr float kPerMetre = 0.5f;      // nearer chores first, at equal priority
constexpr double kWalkLimit = 90;      // [s] a walk that takes longer is given up
constexpr double kStandLimit = 40;     // [s] no chore needs longer on its spot
constexpr double kUpgradeEvery = 30;   // [s] between two looks at the upgrade panel
constexpr double kPanelSettles = 1.0;  // [s] the panel's appear animation
constexpr double kBetweenTaps = 0.6;   // [s]
constexpr int kUpgradeShare = 4;       // an upgrade costs at most this share of the next site, or it waits
constexpr size_t kTidyingPilesUp = 3;  // messy points showing at once: time to hire a cleaner
constexpr float kWishedSoon = 80;      // the station's priority for a row wanted soon
constexpr float kCleanerAt = 1.2f;     // [m] a cleaner this near a point is sweeping it or about to
constexpr float kCleanerSeen = 15;     // [m] a cleaner this near walking straight at a point is going there
constexpr float kStraightAt = 0.9f;    // cosine between her way and the point's direction
constexpr std::string_view kCleanersRow = "Cleaners";
constexpr std::string_view kCleanerSpeedRow = "Cleaner Speed";
constexpr double kNoOneComes = 5;      // [s] at the entrance with no one let in: the line is empty
constexpr float kClassroomReach = 7;   // [m] from its shelf: a tidy point this near is a classroom's
constexpr float kStepOnWithin = 1.6f;  // [m] closer than this, the player's trigger is already on the spot's
constexpr float kStepAside = 2.2f;     // [m] from the spot

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

bool Lists(const std::vector<SeenSpot>& spots, const GameObject* o) {
    return std::any_of(spots.begin(), spots.end(), [o](const SeenSpot& s) { return s.object.Get() == o; });
}

int ItemsOn(const std::vector<SeenSpot>& spots, const GameObject* o) {
    for (const SeenSpot& s : spots)
        if (s.object.Get() == o) return s.amount;
    return 0;
}

const SeenSpot* NearestTo(const std::vector<SeenSpot>& spots, Vec3 at) {
    const SeenSpot* nearest = nullptr;
    for (const SeenSpot& s : spots)
        if (!nearest || Flat(s.at, at) < Flat(nearest->at, at)) nearest = &s;
    return nearest;
}

const char* ChoreName(AutoplayBot::Chore c) {
    switch (c) {
        case AutoplayBot::Chore::None:
            return "looking around";
        case AutoplayBot::Chore::CollectPile:
            return "collecting money";
        case AutoplayBot::Chore::PaySite:
            return "paying a site";
        case AutoplayBot::Chore::FetchBooks:
            return "fetching books";
        case AutoplayBot::Chore::GiveBook:
            return "giving a book";
        case AutoplayBot::Chore::FetchPaper:
            return "fetching toilet paper";
        case AutoplayBot::Chore::GivePaper:
            return "stocking a stall";
        case AutoplayBot::Chore::Tidy:
            return "tidying";
        case AutoplayBot::Chore::LetStudentsIn:
            return "letting students in";
        case AutoplayBot::Chore::BuyUpgrades:
            return "buying upgrades";
        case AutoplayBot::Chore::VisitMarker:
            return "going to the marker";
    }
    return "?";
}

}  // namespace

bool AutoplayBot::AfterFrame(World& world) {
    const double t = world.clock().time;
    LookAtScene(world, seen_);
    if (!seen_.inGame) return false;
    if (nextProgress_ < 0) nextProgress_ = settings_.progressEvery;
    while (t >= nextProgress_) {
        Log::Info(ProgressLine(t));
        nextProgress_ += settings_.progressEvery;
    }
    if (settings_.stopWhenSchoolOpen && seen_.roomsTotal > 0 && seen_.roomsOpen >= seen_.roomsTotal) {
        walker_.Stop(world);
        Log::Info(ProgressLine(t) + "; every room is open");
        return true;
    }

    if (job_.chore == Chore::None) Choose(world, t);
    if (job_.chore == Chore::None) return false;
    if (!job_.standing) {
        if (Finished(t)) {
            walker_.Stop(world);
            job_ = Job{};
        } else if (walker_.Step(world, seen_.player, t) && job_.stepAside) {
            job_.stepAside = false;
            walker_.WalkTo(world, seen_.player, job_.at);
        } else if (!walker_.walking()) {
            job_.standing = true;
            job_.standingSince = job_.lastChangeAt = t;
            job_.lastValue = WatchedValue();
        } else if (walker_.gaveUp() || t - job_.startedAt > kWalkLimit) {
            Log::Info(Format("[Autoplay] gave up walking from (%.1f, %.1f) to (%.1f, %.1f) for %s",
                             seen_.player.x, seen_.player.z, job_.at.x, job_.at.z, ChoreName(job_.chore)));
            Drop(world, t, 20);
        }
        return false;
    }
    const bool tapsDone = job_.chore == Chore::BuyUpgrades && Tap(world, t);
    if (tapsDone || Finished(t)) {
        if (job_.chore == Chore::BuyUpgrades) lastUpgradeVisit_ = t;
        job_ = Job{};
    }
    return false;
}

std::string AutoplayBot::ProgressLine(double time) const {
    const long s = static_cast<long>(time);
    const std::string step =
        seen_.tutorialStep >= 0 ? std::to_string(seen_.tutorialStep) : std::string("none");
    return Format("[Autoplay] %ld:%02ld money %d, tutorial step %s, rooms open %d of %d, %s", s / 60, s % 60,
                  seen_.money, step.c_str(), seen_.roomsOpen, seen_.roomsTotal, ChoreName(job_.chore));
}

void AutoplayBot::Choose(World& world, double time) {
    const SeenScene& s = seen_;
    Candidate best;
    // A messy classroom takes neither books nor students: tidy it first. Tables and toys elsewhere only
    // wait for their next user (and a table tidies itself in time).
    for (const SeenSpot& p : s.tidyPoints) {
        if (CleanerOnItsWay(p.at)) continue;  // leave it to her: do something else
        const SeenSpot* shelf = NearestTo(s.bookShelves, p.at);
        const bool inClassroom = shelf && Flat(shelf->at, p.at) < kClassroomReach;
        Consider(best, Chore::Tidy, p, inClassroom ? 75 : 60, time);
    }
    // Books belong to the room of their shelf (carried into another room they fly back): each desk is
    // served from the shelf nearest to it.
    if (s.booksCarried > 0) {
        const SeenSpot* shelf = NearestTo(s.bookShelves, s.player);
        for (const SeenSpot& d : s.desksNeedingBook)
            if (NearestTo(s.bookShelves, d.at) == shelf) Consider(best, Chore::GiveBook, d, 70, time);
    } else {
        for (const SeenSpot& b : s.bookShelves) {
            int desks = 0;
            for (const SeenSpot& d : s.desksNeedingBook) desks += NearestTo(s.bookShelves, d.at) == &b;
            if (desks > 0) Consider(best, Chore::FetchBooks, b, 50, time, std::min(4, desks));
        }
    }
    if (s.papersCarried > 0)
        for (const SeenSpot& d : s.stallsNeedingPaper) Consider(best, Chore::GivePaper, d, 65, time);
    else if (!s.stallsNeedingPaper.empty())
        for (const SeenSpot& b : s.paperShelves)
            Consider(best, Chore::FetchPaper, b, 48, time,
                     std::min<int>(3, static_cast<int>(s.stallsNeedingPaper.size())));
    for (const SeenSpot& p : s.piles)
        Consider(best, Chore::CollectPile, p, 40 + 0.5f * std::min(p.amount, 20), time);
    for (const SeenSpot& site : s.sites) {
        if (site.amount > 0 && s.money >= site.amount)
            Consider(best, Chore::PaySite, site, 90, time);  // what all the rest is for, however far
        else if (s.money > 0 && s.tutorialStep >= 0 && Flat(site.at, s.markerAt) < kNearMarker)
            Consider(best, Chore::PaySite, site, 0, time);  // the tutorial asks for it: pay in what there is
    }
    if (s.hasEntrance && s.inside < s.capacity) Consider(best, Chore::LetStudentsIn, s.entrance, 45, time);
    markerOnPad_ = s.hasUpgradePad && s.tutorialStep >= 0 && Flat(s.upgradePad.at, s.markerAt) < kNearMarker;
    // The panel shows its prices only when open: come back once the money reaches a row worth it.
    const int wish = knownRows_.empty() ? 1 : BestWishAffordable();
    if (s.hasUpgradePad && s.money > 0 && wish > 0 &&
        (markerOnPad_ || (time - lastUpgradeVisit_ > kUpgradeEvery && !AffordableSite())))
        Consider(best, Chore::BuyUpgrades, s.upgradePad, wish >= 2 ? kWishedSoon : 35, time);
    if (s.tutorialStep >= 0 && best.score < kMarkerBonus / 2) {
        markerSpot_ = SeenSpot{Ref<GameObject>(), s.markerAt, 0};
        if (Flat(s.markerAt, s.player) > StickWalker::kStandReached * 2 && !Cooling(nullptr, time))
            Consider(best, Chore::VisitMarker, markerSpot_, 5, time);
    }
    if (best.chore == Chore::None) return;
    job_ = Job{};
    job_.chore = best.chore;
    job_.spot = best.spot->object;
    job_.at = best.spot->at;
    job_.startedAt = time;
    job_.want = best.want;
    // A spot acts when it is stepped on: standing on it already (it overlaps the last one), step off first.
    Vec3 aside{0};
    if (job_.chore != Chore::VisitMarker && Flat(job_.at, s.player) < kStepOnWithin &&
        walker_.FindStepAside(world, job_.at, s.player, kStepAside, aside)) {
        job_.stepAside = true;
        walker_.WalkTo(world, s.player, aside);
    } else {
        walker_.WalkTo(world, s.player, job_.at);
    }
    if (settings_.traceChores)
        Log::Info(Format("[Autoplay] %.1f s: %s at (%.1f, %.1f), money %d, step %d, books %d", time,
                         ChoreName(job_.chore), job_.at.x, job_.at.z, s.money, s.tutorialStep,
                         s.booksCarried));
}

void AutoplayBot::Consider(Candidate& best, Chore chore, const SeenSpot& spot, float priority, double time,
                           int want) {
    if (spot.object && Cooling(spot.object.Get(), time)) return;
    if (choreCooldowns_[static_cast<size_t>(chore)] > time) return;
    float score = priority - kPerMetre * Flat(spot.at, seen_.player);
    if (seen_.tutorialStep >= 0 && chore != Chore::VisitMarker && Flat(spot.at, seen_.markerAt) < kNearMarker)
        score += kMarkerBonus;
    if (score <= best.score) return;
    best = Candidate{chore, &spot, score, want};
}

int AutoplayBot::WatchedValue() const {
    switch (job_.chore) {
        case Chore::CollectPile:
            return ItemsOn(seen_.piles, job_.spot.Get());
        case Chore::PaySite:
            return seen_.money;
        case Chore::FetchBooks:
        case Chore::GiveBook:
            return seen_.booksCarried;
        case Chore::FetchPaper:
        case Chore::GivePaper:
            return seen_.papersCarried;
        case Chore::LetStudentsIn:
            return seen_.inside;
        default:
            return 0;
    }
}

bool AutoplayBot::Finished(double time) {
    const GameObject* spot = job_.spot.Get();
    const SeenScene& s = seen_;
    // Whether the chore is still there to do, walking or standing.
    switch (job_.chore) {
        case Chore::CollectPile:
            if (!Lists(s.piles, spot)) return true;
            break;
        case Chore::PaySite:
            if (!Lists(s.sites, spot)) return true;
            break;
        case Chore::GiveBook:
            if (!Lists(s.desksNeedingBook, spot) || s.booksCarried == 0) return true;
            break;
        case Chore::GivePaper:
            if (!Lists(s.stallsNeedingPaper, spot) || s.papersCarried == 0) return true;
            break;
        case Chore::Tidy:
            if (!Lists(s.tidyPoints, spot)) return true;
            if (!job_.standing && CleanerOnItsWay(job_.at)) return true;  // she got there first
            break;
        case Chore::FetchBooks:
            if (s.booksCarried >= job_.want) return true;
            break;
        case Chore::FetchPaper:
            if (s.papersCarried >= job_.want) return true;
            break;
        case Chore::LetStudentsIn:
            if (s.inside >= s.capacity) return true;
            break;
        default:
            break;
    }
    if (!job_.standing) return false;
    const int value = WatchedValue();
    if (value != job_.lastValue) {
        job_.lastValue = value;
        job_.lastChangeAt = time;
    }
    const double standing = time - job_.standingSince;
    const double still = time - job_.lastChangeAt;
    if (standing > kStandLimit) {
        CoolDown(spot, time + 10);
        return true;
    }
    switch (job_.chore) {
        case Chore::CollectPile:
            return still > 3;
        case Chore::PaySite:
            if (still > 1.5) CoolDown(spot, time + 10);  // paid in what there was
            return still > 1.5;
        case Chore::FetchBooks:
        case Chore::FetchPaper:
        case Chore::GiveBook:
        case Chore::GivePaper:
            if (still > 3) {
                // The spot does not hand out or take now (a dirty room refuses books): try the others later.
                CoolDown(spot, time + 5);
                choreCooldowns_[static_cast<size_t>(job_.chore)] = time + 10;
            }
            return still > 3;
        case Chore::LetStudentsIn:
            if (s.refusalShown || still > kNoOneComes) CoolDown(spot, time + 10);
            return s.refusalShown || still > kNoOneComes;
        case Chore::Tidy:
            if (standing > 20) CoolDown(spot, time + 10);
            return standing > 20;
        case Chore::VisitMarker:
            if (standing > 3) CoolDown(nullptr, time + 20);
            return standing > 3;
        default:
            return false;
    }
}

bool AutoplayBot::Tap(World& world, double time) {
    Input& input = world.GetOrCreate<Input>();
    if (tapDown_) {
        input.PushPointer(kTapFinger, tapAt_, PointerAction::Up);
        tapDown_ = false;
        nextTapAt_ = time + kBetweenTaps;
        return false;
    }
    if (!seen_.upgradePanelShown) {
        panelSeenAt_ = -1;
        return time - job_.standingSince > 3;  // the panel did not open
    }
    if (panelSeenAt_ < 0) {
        panelSeenAt_ = time;
        refusedRows_.clear();
        lastTapped_.clear();
    }
    if (time - panelSeenAt_ < kPanelSettles || time < nextTapAt_) return false;
    // A tap that took no money bought nothing: leave that row alone for this visit.
    if (!lastTapped_.empty() && seen_.money == moneyBeforeTap_) refusedRows_.push_back(lastTapped_);
    lastTapped_.clear();
    RememberRows();
    // The most wished for first, the cheapest of those.
    const SeenUpgradeRow* pick = nullptr;
    int pickWish = 0;
    for (const SeenUpgradeRow& row : seen_.upgradeRows) {
        if (row.price < 0 || row.greyed || row.price > seen_.money) continue;
        const int wish = Wish(row);
        if (wish <= 0) continue;
        if (std::find(refusedRows_.begin(), refusedRows_.end(), row.name) != refusedRows_.end()) continue;
        if (!pick || wish > pickWish || (wish == pickWish && row.price < pick->price)) {
            pick = &row;
            pickWish = wish;
        }
    }
    if (!pick) {
        panelSeenAt_ = -1;
        return true;
    }
    Log::Info(Format("[Autoplay] buys %s for %d", pick->name.c_str(), pick->price));
    lastTapped_ = pick->name;
    moneyBeforeTap_ = seen_.money;
    tapAt_ = pick->center;
    input.PushPointer(kTapFinger, tapAt_, PointerAction::Down);
    tapDown_ = true;
    return false;
}

void AutoplayBot::Drop(World& world, double time, float coolFor) {
    walker_.Stop(world);
    CoolDown(job_.spot.Get(), time + coolFor);
    job_ = Job{};
}

void AutoplayBot::CoolDown(const GameObject* spot, double until) {
    Cooldown* slot = &cooldowns_[0];
    for (Cooldown& c : cooldowns_) {
        if (c.spot == spot) {
            slot = &c;
            break;
        }
        if (c.until < slot->until) slot = &c;
    }
    *slot = Cooldown{spot, until};
}

bool AutoplayBot::Cooling(const GameObject* spot, double time) const {
    return std::any_of(cooldowns_.begin(), cooldowns_.end(),
                       [&](const Cooldown& c) { return c.spot == spot && c.until > time; });
}

int AutoplayBot::Wish(const SeenUpgradeRow& row) const {
    if (row.price < 0) return 0;
    if (row.name == kCleanerSpeedRow && seen_.cleaners.empty()) return 0;  // speeds up no one yet
    int cheapestSite = INT_MAX;
    for (const SeenSpot& site : seen_.sites)
        if (site.amount > 0) cheapestSite = std::min(cheapestSite, site.amount);
    if (cheapestSite == INT_MAX) return 2;  // nothing left to save for
    if (row.name == kCleanersRow && seen_.tidyPoints.size() >= kTidyingPilesUp) return 2;
    if (markerOnPad_) return 1;  // the tutorial asks for one
    // Money in upgrades pays back only while the next site is far off.
    return row.price <= cheapestSite / kUpgradeShare ? 1 : 0;
}

int AutoplayBot::BestWishAffordable() const {
    int best = 0;
    for (const KnownRow& k : knownRows_) {
        if (k.row.price < 0 || k.row.price > seen_.money) continue;
        if (k.waitsUntilRooms >= 0 && k.waitsUntilRooms == seen_.roomsOpen) continue;
        best = std::max(best, Wish(k.row));
    }
    return best;
}

void AutoplayBot::RememberRows() {
    knownRows_.resize(seen_.upgradeRows.size());
    for (size_t i = 0; i < knownRows_.size(); ++i) {
        const SeenUpgradeRow& row = seen_.upgradeRows[i];
        KnownRow& k = knownRows_[i];
        k.row.price = row.price;
        k.row.greyed = row.greyed;
        if (k.row.name != row.name) k.row.name = row.name;
        const bool waits = row.greyed && row.price >= 0 && row.price <= seen_.money;
        k.waitsUntilRooms = waits ? seen_.roomsOpen : -1;
    }
}

bool AutoplayBot::CleanerOnItsWay(Vec3 point) const {
    for (const SeenCleaner& c : seen_.cleaners) {
        const float apart = Flat(c.at, point);
        if (apart < kCleanerAt) return true;
        if (apart > kCleanerSeen || glm::length(c.heading) < 0.5f) continue;
        const Vec3 towards(point.x - c.at.x, 0, point.z - c.at.z);
        if (glm::dot(c.heading, towards / apart) > kStraightAt) return true;
    }
    return false;
}

bool AutoplayBot::AffordableSite() const {
    return std::any_of(seen_.sites.begin(), seen_.sites.end(),
                       [&](const SeenSpot& s) { return s.amount > 0 && seen_.money >= s.amount; });
}
