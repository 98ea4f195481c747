// AutoplayBot: plays the school as a person does, after every frame: it looks at the scene (SeenScene),
// picks the chore that matters most (the tutorial marker's first), walks there with the joystick
// (StickWalker) and stands on the spot until what standing there does is done; on the upgrade panel it
// taps the rows it can pay for. It only pushes input; it calls no game code and writes no game state.
// Every game minute it writes a progress line to the log.
// Cost: per frame one look at the scene (~50 µs) and a few comparisons; no allocation once its lists
// have grown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
    int WatchedValue() const;

    AutoplaySettings settings_;
    SeenScene seen_;
    StickWalker walker_;
    Job job_;
    std::array<Cooldown, 16> cooldowns_{};
    std::array<double, static_cast<size_t>(Chore::VisitMarker) + 1> choreCooldowns_{};  // [s] until
    double nextProgress_ = -1;
    double lastUpgradeVisit_ = -1e9;  // [s]
    int cheapestUpgrade_ = 0;         // the lowest price the panel showed last time; 0 before it was seen
    SeenSpot markerSpot_;             // the marker itself, to walk to when no chore is near it
    bool tapDown_ = false;
    Vec2 tapAt_{0};         // [px]
    double nextTapAt_ = 0;  // [s]
    double panelSeenAt_ = -1;
};
