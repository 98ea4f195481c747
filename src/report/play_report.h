// PlayReport: what a --report run adds about play: the game time of each tutorial step reached, room
// opened, site paid and upgrade bought; money earned and spent; students admitted and served; the
// longest stretch in which the player could pay for nothing (over the whole run, and after the tutorial,
// where the pacing goal lies); and the chart (report_chart.h) beside the
// JSON. It only watches: analytics events, the money count's save writes, and the game's state read
// once a frame, so it changes nothing a run does.
// Cost per frame: a walk over the build sites (a few dozen) and the students inside; one sample a
// second of game time, thinned to every other one when 4096 are held (room for them is taken up front,
// so memory stays flat however long the run).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/ref.h"
#include "report/play_log.h"

struct AppContext;
struct AnalyticsEvent;
class Construction;
class SaveWriteWatch;
class UpgradeBuilding;
class World;

class PlayReport {
public:
    PlayReport();
    ~PlayReport();

    /// Starts watching the run: an analytics sink and the save store in between the game and the real one.
    void Attach(AppContext& ctx);
    bool attached() const { return world_ != nullptr; }
    /// After every frame.
    void OnFrame();
    /// The report's entries (and the machine's figures into "timing"); writes the chart beside `reportPath`.
    /// False with `error` when the chart could not be written.
    bool AddTo(nlohmann::json& report, const std::string& reportPath, std::string& error);

    void OnAnalytics(const AnalyticsEvent& e);
    void OnIntSaved(std::string_view key, int32_t value);

    const PlayLog& log() const { return log_; }

private:
    struct Site {
        Ref<Construction> site;
        std::string name;
        int paidIn = 0;  // what the site held at the end of the last frame
        bool paid = false;
    };
    struct Stretch {
        double from = -1, to = -1;
        double seconds() const { return from < 0 ? 0 : to - from; }
    };
    void BeginPlay();
    bool AnythingAffordable(int money) const;
    /// A shown site still unpaid or an upgrade level still offered, at any price.
    bool AnythingLeftToBuy() const;
    void CountStudents();
    void Sample(double now, int money);
    double Now() const;

    World* world_ = nullptr;
    std::unique_ptr<SaveWriteWatch> saveWatch_;
    bool playPending_ = false, playing_ = false;
    double playStart_ = 0;
    double lastFrameAt_ = 0;
    double nextSampleAt_ = 0;
    double sampleSeconds_ = 1;  ///< [s] doubles whenever the samples are thinned
    double nextHourAt_ = 3600;
    PlayLog log_;

    struct TutorialStep {
        int step;
        double at;
    };
    struct RoomOpened {
        int index;
        std::string name;
        double at;
    };
    std::vector<TutorialStep> tutorialSteps_;
    std::vector<RoomOpened> roomsOpened_;
    std::vector<Site> sites_;
    std::vector<Ref<UpgradeBuilding>> upgradeStations_;

    int moneyStart_ = 0, moneyNow_ = 0;
    int64_t earned_ = 0, spent_ = 0, spentBeforeFrame_ = 0;
    long moneyWrites_ = 0;

    std::vector<Object::Handle> inside_, insideScratch_;
    long admitted_ = 0, served_ = 0;

    Stretch longest_, open_;
    double tutorialDoneAt_ = -1;         ///< [s] the first frame past the tutorial's last step; -1 before it
    double openAfterTutorialFrom_ = -1;  ///< [s] the open stretch, from when something was left to buy
    Stretch
        longestAfterTutorial_;  ///< the part of a stretch after the tutorial's end, while anything is left
    std::vector<double> residentByHour_, heapByHour_;  ///< [MiB] at the end of each game hour
    std::vector<size_t> objectsByHour_;                ///< scene objects alive then
};
