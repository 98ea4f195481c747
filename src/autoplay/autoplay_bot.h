// AutoplayBot: plays the school as a person does, after every frame: it looks at the scene (SeenScene),
// picks the chore that matters most (the tutorial marker's first), walks there with the joystick
// (StickWalker) and stands on the spot until what standing there does is done; on the upgrade panel it
// taps the rows it can pay for. It only pushes input; it calls no game code and writes no game state.
// Every game minute it writes a progress line to the log.
// Cost: per frame one look at the scene (0.5 µs on the whole school; 15–40 µs in the one frame in 25
// where objects were made or destroyed) and a few comparisons; no allocation once its lists have grown,
// but for the upgrade rows' names while the panel shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/seen_scene.h"
#include "autoplay/stick_walker.h"

class World;

struct AutoplaySettings {
    /// End the run once every room with a site is open.
    bool stopWhenSchoolOpen = false;
    /// Between two progress lines. [s of game time] [Limit: > 0]
    double progressEvery = 60;
    /// Also write a line for every chore begun.
    bool traceChores = false;
};

class AutoplayBot {
public:
    enum class Chore : uint8_t {
        None,
        CollectPile,
        PaySite,
        FetchBooks,
        GiveBook,
        FetchPaper,
        GivePaper,
        Tidy,
        LetStudentsIn,
        BuyUpgrades,
        VisitMarker,
    };

    explicit AutoplayBot(AutoplaySettings settings = {}) : settings_(settings) {}

    /// Looks, chooses and steers for the next frame. True once it has played what it came for.
    bool AfterFrame(World& world);
    const SeenScene& seen() const { return seen_; }
    Chore chore() const { return job_.chore; }
    /// The progress line as it would be written now.
    std::string ProgressLine(double time) const;

private:
    struct Job {
        Chore chore = Chore::None;
        Ref<GameObject> spot;
        Vec3 at{0};
        bool standing = false;
        double startedAt = 0;  // [s]
        double standingSince = 0;
        double lastChangeAt = 0;  // [s] what the chore watches last changed
        int lastValue = 0;        // ... and its value then
        int want = 0;             // items to fetch
        bool stepAside = false;   // walking off the spot first, to step on it afresh
    };
    struct Candidate {
        Chore chore = Chore::None;
        const SeenSpot* spot = nullptr;
        float score = -1e9f;
        int want = 0;
    };
    struct Cooldown {
        const GameObject* spot = nullptr;
        double until = 0;
    };

    void Choose(World& world, double time);
    void Consider(Candidate& best, Chore chore, const SeenSpot& spot, float priority, double time,
                  int want = 0);
    bool Finished(double time);
    /// Taps the upgrade rows it can pay for; true once none is left.
    bool Tap(World& world, double time);
    void Drop(World& world, double time, float coolFor);
    void CoolDown(const GameObject* spot, double until);
    bool Cooling(const GameObject* spot, double time) const;
    bool AffordableSite() const;
    /// How much a row is worth buying now: 0 not (yet), 1 when nothing matters more, 2 soon.
    int Wish(const SeenUpgradeRow& row) const;
    /// The most a row the panel showed last time, affordable now and not waiting for a room, is wished for.
    int BestWishAffordable() const;
    /// Remembers the panel's rows as they show now (prices show only while it is open).
    void RememberRows();
    /// A cleaner stands at the point or walks straight towards it: it is hers.
    bool CleanerOnItsWay(Vec3 point) const;
    int WatchedValue() const;

    AutoplaySettings settings_;
    SeenScene seen_;
    StickWalker walker_;
    Job job_;
    std::array<Cooldown, 16> cooldowns_{};
    std::array<double, static_cast<size_t>(Chore::VisitMarker) + 1> choreCooldowns_{};  // [s] until
    double nextProgress_ = -1;
    double lastUpgradeVisit_ = -1e9;  // [s]
    bool markerOnPad_ = false;        // the tutorial asks for an upgrade
    struct KnownRow {
        SeenUpgradeRow row;
        int waitsUntilRooms = -1;  // greyed though affordable (it waits for a room): while this many are open
    };
    std::vector<KnownRow> knownRows_;  // the panel's rows as it showed them last time; empty before
    SeenSpot markerSpot_;              // the marker itself, to walk to when no chore is near it
    bool tapDown_ = false;
    Vec2 tapAt_{0};         // [px]
    double nextTapAt_ = 0;  // [s]
    double panelSeenAt_ = -1;
    std::string lastTapped_;  // the row tapped last, until its effect is seen
    int moneyBeforeTap_ = 0;
    std::vector<std::string> refusedRows_;  // rows whose tap bought nothing, this visit
};

// Choosing, in short. Every chore on show gets a priority, less half a point per metre of the way there:
// an affordable site 90 (what the rest is for), tidying a classroom 75 (a messy one takes neither books
// nor students; tables and toys elsewhere 60; a point a cleaner stands at or walks straight to is left to
// her), a book to a desk 70 (only desks served by the shelf nearest the player: carried into another room
// books fly back), paper to a stall 65, fetching books 50 and paper 48, the entrance while its text shows
// room 45, a pile 40 plus up to 10 for its size, the upgrade station 35 (at most every 30 s, while no site
// is affordable, once the money reaches a row the panel showed that is worth it: one costing up to a
// quarter of the next site, as before the cafeteria and playground had places whole runs opened the school
// in about 42 game minutes so, 50 with a half, 62 with no limit), or 80 for a row wanted soon: a cleaner
// once 3 messy points show, anything once no site is on show. Cleaner speed waits until a cleaner walks
// about; a row the panel greys though the money covers it waits for the next room. The marker itself 5.
// The chore within 3.5 m of the tutorial marker gets 100 more. A spot that does nothing while the bot
// stands on it cools down for a while (a chore kind that fails so, books refused by a dirty room, too), so
// the bot never waits on one spot for ever.
