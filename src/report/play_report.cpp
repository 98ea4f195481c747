/*
 * Watches a running game and turns it into report figures and a chart. Attach hooks two sources:
 * analytics events, which give tutorial steps, rooms and upgrades, and integer saves, which give
 * money earned and spent. OnFrame, meant for the end of each frame, compares the world with the
 * frame before to find paid sites, students coming and going, and stretches with nothing
 * affordable. Nothing is counted from saves or frames until the GameplayStarted event has led to
 * BeginPlay. AddTo writes the totals into the JSON report and draws the chart beside it.
 */
#include "report/play_report.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "building/construction.h"
#include "building/upgrade_building.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "core/tutorial_controller.h"
#include "platform/analytics/analytics.h"
#include "platform/app/app.h"
#include "platform/save/current_save_store.h"
#include "platform/scene/world.h"
#include "report/report_chart.h"
#include "report/resident_memory.h"
#include "report/save_write_watch.h"
#include "students/order_area.h"
#include "students/room_manager.h"

namespace {

constexpr double kSampleSeconds = 1;   // one chart sample a second of game time at first
// At one a second the list is full after 4096 s; it is thinned to 2048, and at 2 s spacing it is
// full again at 8192 s.
constexpr size_t kMostSamples = 4096;  // then every other one goes and the spacing doubles: memory stays flat
constexpr double kHourSeconds = 3600;
constexpr size_t kInsideRoom = 256;  // more students than any school holds
constexpr size_t kCleanerRow = 1;    // the upgrade row whose purchases need rooms open

// The game's analytics ids (see VaboEventsManager).
constexpr std::string_view kGameplayStarted = "GameplayStarted";
constexpr std::string_view kTutorialStep = "TutorialStepStarted: ";
constexpr std::string_view kRoomOpened = "RoomOpened: Room Index: ";
constexpr std::string_view kRoomName = " Room Name: ";
constexpr std::string_view kUpgradeLevel = "  Index: ";

// Reads digits from the very start and stops at the first other character: "3 Room Name: Lab"
// gives 3. Text that starts with no number gives 0.
int LeadingNumber(std::string_view text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// Passes analytics events on to the report. The analytics service owns the sink, but the sink only
// borrows the report, which therefore has to outlive it.
class ReportSink final : public AnalyticsSink {
public:
    explicit ReportSink(PlayReport& report) : report_(report) {}
    void Write(const AnalyticsEvent& e) override { report_.OnAnalytics(e); }

private:
    PlayReport& report_;
};

std::string SiteName(const GameObject& o) {
    const Transform* parent = o.transform().parent();
    return parent ? parent->gameObject().name : o.name;  // the name the site's saves go under
}

// The cleaner row's second and third purchases wait for rooms, as the upgrade button has it.
bool CleanerGateOpen(int level) {
    const GameController* gc = GameController::instance;
    // The level is the row's current upgradeIndex. Only 0 and 1 have a gate, so -1 (first
    // purchase) and 2 upwards pass. At 0 and 1 a missing gate object counts as closed.
    if (!gc || level < 0 || level > 1) return true;
    const GameObject* gate = level == 0 ? gc->classrom2.Get() : gc->hallway2.Get();
    return gate && gate->activeInHierarchy();
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

PlayReport::PlayReport() {
    // The capacity is also the limit CountStudents keeps to, so the per-frame count does not
    // allocate.
    inside_.reserve(kInsideRoom);
    insideScratch_.reserve(kInsideRoom);
}

PlayReport::~PlayReport() = default;

void PlayReport::Attach(AppContext& ctx) {
    world_ = &ctx.world;
    saveWatch_ = std::make_unique<SaveWriteWatch>(
        ctx.saves, [this](std::string_view key, int32_t value) { OnIntSaved(key, value); });
    // From here integer writes to the current store pass through the watch and reach OnIntSaved.
    // The report owns the watch, so it has to live as long as that store is in use.
    CurrentSaveStore::Set(saveWatch_.get());
    ctx.world.GetOrCreate<Analytics>().AddSink(std::make_unique<ReportSink>(*this));
    log_.samples.reserve(kMostSamples + 1);
}

double PlayReport::Now() const { return world_ ? world_->clock().time : 0; }

void PlayReport::OnAnalytics(const AnalyticsEvent& e) {
    // Only design events of the Stats SDK are read, so the same moment sent to another SDK is not
    // counted twice.
    if (e.sdk != AnalyticsSdk::Stats || e.event != "DesignEvent") return;
    const auto found = e.fields.find("id");
    if (found == e.fields.end() || !found->is_string()) return;
    const std::string& id = found->get_ref<const std::string&>();
    const double now = Now();
    if (id == kGameplayStarted) {
        playPending_ = true;  // the game's first tick has loaded the save: watch from the end of this frame
    } else if (StartsWith(id, kTutorialStep)) {
        const int step = LeadingNumber(std::string_view(id).substr(kTutorialStep.size()));
        tutorialSteps_.push_back({step, now});
        log_.marks.push_back({PlayMark::Kind::TutorialStep, now, "step " + std::to_string(step)});
    } else if (StartsWith(id, kRoomOpened)) {
        const std::string_view rest = std::string_view(id).substr(kRoomOpened.size());
        // For "RoomOpened: Room Index: 3 Room Name: Lab" the rest is "3 Room Name: Lab", giving
        // index 3 and name "Lab". Without the name part the name stays empty.
        const size_t name = rest.find(kRoomName);
        roomsOpened_.push_back({LeadingNumber(rest),
                                name == std::string_view::npos
                                    ? std::string()
                                    : std::string(rest.substr(name + kRoomName.size())),
                                now});
    } else if (id.find(kUpgradeLevel) != std::string::npos) {
        log_.marks.push_back({PlayMark::Kind::Upgrade, now, id});
    }
}

void PlayReport::OnIntSaved(std::string_view key, int32_t value) {
    if (!playing_ || key != SaveKeys::kMoneyCount) return;
    // Saves carry the new total, not the change, so the change is taken from the last total seen.
    // Going from 100 to 70 gives -30 and adds 30 to spent_. The subtraction is done in 64 bits
    // because two 32-bit totals can differ by more than 32 bits hold.
    const int64_t change = static_cast<int64_t>(value) - moneyNow_;
    if (change > 0) earned_ += change;
    if (change < 0) spent_ -= change;
    moneyNow_ = value;
    // Counts each money save, even one that leaves the total as it was.
    ++moneyWrites_;
}

// Sets the starting point for money, time and sites once the save has been loaded, so that loaded
// values do not count as income or purchases. The caller must have checked GameManager::instance.
// Sites and upgrade stations are gathered only here. A site already full at this point is entered
// as paid and never gets a mark.
void PlayReport::BeginPlay() {
    playPending_ = false;
    playing_ = true;
    playStart_ = Now();
    moneyStart_ = moneyNow_ = GameManager::instance->resourcesManager.moneyCount;
    spentBeforeFrame_ = spent_;
    nextSampleAt_ = playStart_;
    sampleSeconds_ = kSampleSeconds;
    lastFrameAt_ = playStart_;
    sites_.clear();
    upgradeStations_.clear();
    world_->ForEachObject([this](GameObject& o) {
        if (Construction* c = o.GetComponent<Construction>())
            sites_.push_back({Ref<Construction>(c), SiteName(o), c->constructionHaveItems,
                              c->constructionPrice > 0 && c->constructionHaveItems >= c->constructionPrice});
        if (UpgradeBuilding* u = o.GetComponent<UpgradeBuilding>()) upgradeStations_.emplace_back(u);
    });
}

void PlayReport::OnFrame() {
    if (!world_) return;
    // Waits for a frame end instead of starting inside the event, when the game's first tick may
    // still be under way.
    if (playPending_ && GameManager::instance) BeginPlay();
    const GameManager* gm = GameManager::instance;
    if (!playing_ || !gm) return;
    const double now = Now();
    const int money = gm->resourcesManager.moneyCount;

    // A site restored from the save fills up when it first ticks, with no money spent: no purchase.
    const bool spentThisFrame = spent_ > spentBeforeFrame_;
    spentBeforeFrame_ = spent_;
    for (Site& s : sites_) {
        const Construction* c = s.site.Get();
        if (!c || s.paid) continue;
        // With a price of 100, going from 90 to 100 in a frame that spent money is a purchase. The
        // same rise without spending sets paid but leaves no mark.
        const bool paidInNow = c->constructionHaveItems > s.paidIn && spentThisFrame;
        s.paidIn = c->constructionHaveItems;
        // A price of 0 or less is treated as not for sale, so such a site is never marked paid.
        if (c->constructionPrice <= 0 || c->constructionHaveItems < c->constructionPrice) continue;
        s.paid = true;
        if (paidInNow) log_.marks.push_back({PlayMark::Kind::SitePaid, now, s.name});
    }
    CountStudents();

    const TutorialController* tutorial = TutorialController::instance;
    // Below 0 stands for not done yet. A save with the tutorial already finished gets the time of
    // the first watched frame.
    if (tutorialDoneAt_ < 0 && tutorial && tutorial->activeTutorialIndex >= TutorialController::kStepCount)
        tutorialDoneAt_ = now;  // its last step was done in this frame
    // A stretch runs from the end of the last frame with something affordable.
    if (AnythingAffordable(money)) {
        // Something can be bought, so both running stretches end; the longest ones found so far
        // are kept.
        open_ = Stretch{};
        openAfterTutorialFrom_ = -1;
    } else {
        // If the frame ending at 10.0 s still had something affordable and later ones up to 25.0 s
        // do not, the stretch is 10.0 to 25.0, or 15 s. It is compared while still open, so one
        // that lasts to the end of the run counts too.
        if (open_.from < 0) open_.from = lastFrameAt_;
        open_.to = now;
        if (open_.seconds() > longest_.seconds()) longest_ = open_;
        // With everything bought there is nothing to wait for: no stall.
        if (!AnythingLeftToBuy())
            openAfterTutorialFrom_ = -1;
        else if (openAfterTutorialFrom_ < 0)
            openAfterTutorialFrom_ = std::max(open_.from, lastFrameAt_);
        if (tutorialDoneAt_ >= 0 && openAfterTutorialFrom_ >= 0) {
            // Only the part after the tutorial counts: a stretch from 50 s, a tutorial done at 60
            // s and a frame at 75 s give 15 s here but 25 s in longest_.
            const Stretch after{std::max(openAfterTutorialFrom_, tutorialDoneAt_), now};
            if (after.seconds() > longestAfterTutorial_.seconds()) longestAfterTutorial_ = after;
        }
    }
    lastFrameAt_ = now;

    if (now >= nextSampleAt_) {
        // Sampling comes before the next time is set, because Sample may double the spacing. After
        // a long frame the loop skips the missed times: due at 10, now 13.5 and spacing 1 give one
        // sample, with the next at 14.
        Sample(now, money);
        while (nextSampleAt_ <= now) nextSampleAt_ += sampleSeconds_;
    }
    if (now >= nextHourAt_) {
        residentByHour_.push_back(ResidentMebibytes());
        heapByHour_.push_back(HeapInUseMebibytes());
        objectsByHour_.push_back(world_->objectCount());
        nextHourAt_ += kHourSeconds;
    }
}

// True if the money covers at least one purchase open to the player now: the rest of a site's
// price, or the next level of an upgrade row while some upgrade station is active.
bool PlayReport::AnythingAffordable(int money) const {
    for (const Site& s : sites_) {
        const Construction* c = s.site.Get();
        if (!c || s.paid || !c->isActiveAndEnabled() || (c->needsUnlock && !c->unlocked)) continue;
        // Only the unpaid rest matters: a price of 200 with 150 paid in needs 50.
        const int missing = c->constructionPrice - c->constructionHaveItems;
        if (missing > 0 && money >= missing) return true;
    }
    const bool station =
        std::any_of(upgradeStations_.begin(), upgradeStations_.end(), [](const Ref<UpgradeBuilding>& u) {
            const UpgradeBuilding* b = u.Get();
            return b && b->isActiveAndEnabled();
        });
    const GameManager* gm = GameManager::instance;
    if (!station || !gm) return false;
    for (size_t r = 0; r < gm->upgradeStats.size(); ++r) {
        const UpgradeStats& row = gm->upgradeStats[r];
        // upgradeIndex is the last level bought, so -1 leads to price 0. An index past the end of
        // prices means the row is bought out.
        const size_t next = static_cast<size_t>(row.upgradeIndex + 1);
        if (next >= row.prices.size() || money < row.prices[next]) continue;
        if (r == kCleanerRow && !CleanerGateOpen(row.upgradeIndex)) continue;
        return true;
    }
    return false;
}

// Asks whether a purchase remains at any price, so money, site unlocks and the cleaner row's gate
// are left out on purpose. A locked but active site therefore still counts as something to wait
// for.
bool PlayReport::AnythingLeftToBuy() const {
    for (const Site& s : sites_) {
        const Construction* c = s.site.Get();
        if (c && !s.paid && c->isActiveAndEnabled() && c->constructionPrice > c->constructionHaveItems)
            return true;
    }
    const GameManager* gm = GameManager::instance;
    if (!gm || upgradeStations_.empty()) return false;
    return std::any_of(gm->upgradeStats.begin(), gm->upgradeStats.end(), [](const UpgradeStats& row) {
        return static_cast<size_t>(row.upgradeIndex + 1) < row.prices.size();
    });
}

// Admitted: joined the entrance's inside list; served: left it (after its lesson, or its stall, seat
// or spot). Handles, not pointers: a pooled student that comes back is a new one.
void PlayReport::CountStudents() {
    // Compares this frame's list with the last one: from {A, B} to {B, C}, C is admitted and A is
    // served. A student who joins and leaves between two calls is not seen.
    insideScratch_.clear();
    const RoomManager* rm = RoomManager::instance;
    if (const OrderArea* area = rm ? rm->mimgebiArea.Get() : nullptr)
        for (const Ref<Customer>& s : area->shignitMyofiStudentebi)
            if (Object::Resolve(s.handle()) && insideScratch_.size() < insideScratch_.capacity())
                insideScratch_.push_back(s.handle());
    auto has = [](const std::vector<Object::Handle>& list, Object::Handle h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    for (Object::Handle h : insideScratch_)
        if (!has(inside_, h)) ++admitted_;
    for (Object::Handle h : inside_)
        if (!has(insideScratch_, h)) ++served_;
    // Swapping keeps both buffers and their capacity for the next frame.
    inside_.swap(insideScratch_);
}

void PlayReport::Sample(double now, int money) {
    std::vector<PlaySample>& samples = log_.samples;
    if (samples.size() >= kMostSamples) {
        // Each pair keeps its later sample: the chart's steps stay where the values were.
        for (size_t i = 1; i < samples.size(); i += 2) samples[i / 2] = samples[i];
        samples.resize(samples.size() / 2);
        sampleSeconds_ *= 2;
    }
    const GameController* gc = GameController::instance;
    log_.samples.push_back({now, money, gc ? gc->roomCount : 0, static_cast<int>(inside_.size())});
}

// Fills the report first and draws the chart last, so a false result with error set concerns the
// chart alone; the JSON figures are already in place.
bool PlayReport::AddTo(nlohmann::json& report, const std::string& reportPath, std::string& error) {
    using Json = nlohmann::json;
    const double end = Now();
    // Adds a closing sample so the chart reaches the end of the run. It changes the log, so a
    // second call would add another.
    if (playing_ && GameManager::instance) Sample(end, GameManager::instance->resourcesManager.moneyCount);

    Json steps = Json::array();
    for (const TutorialStep& s : tutorialSteps_) steps.push_back({{"step", s.step}, {"at", s.at}});
    Json rooms = Json::array();
    for (const RoomOpened& r : roomsOpened_)
        rooms.push_back({{"index", r.index}, {"name", r.name}, {"at", r.at}});
    Json sites = Json::array(), upgrades = Json::array();
    for (const PlayMark& m : log_.marks) {
        if (m.kind == PlayMark::Kind::SitePaid) sites.push_back({{"site", m.label}, {"at", m.at}});
        if (m.kind == PlayMark::Kind::Upgrade) upgrades.push_back({{"upgrade", m.label}, {"at", m.at}});
    }
    // -1 means play never started.
    report["play_started_at"] = playing_ ? playStart_ : -1.0;
    report["tutorial_steps"] = steps;
    report["rooms_opened"] = rooms;
    report["sites_paid"] = sites;
    report["upgrades_bought"] = upgrades;
    // The manager's live count is preferred; the last saved total stands in when the manager is
    // gone. Money not yet saved can make the end differ from start plus earned minus spent.
    const int moneyEnd =
        GameManager::instance ? GameManager::instance->resourcesManager.moneyCount : moneyNow_;
    report["money"] = {{"start", moneyStart_},
                       {"earned", earned_},
                       {"spent", spent_},
                       {"end", moneyEnd},
                       {"saved_changes", moneyWrites_}};
    report["students"] = {{"admitted", admitted_}, {"served", served_}, {"inside_at_end", inside_.size()}};
    report["longest_without_affordable_purchase"] = {
        {"seconds", longest_.seconds()}, {"from", longest_.from}, {"to", longest_.to}};
    report["tutorial_done_at"] = tutorialDoneAt_;
    report["longest_without_affordable_purchase_after_tutorial"] = {
        {"seconds", longestAfterTutorial_.seconds()},
        {"from", longestAfterTutorial_.from},
        {"to", longestAfterTutorial_.to}};
    // Taken by reference, so entries already under timing stay and these join them.
    Json& timing = report["timing"];
    timing["resident_mib_by_game_hour"] = residentByHour_;
    timing["resident_mib_at_end"] = ResidentMebibytes();
    timing["heap_mib_by_game_hour"] = heapByHour_;
    timing["heap_mib_at_end"] = HeapInUseMebibytes();
    report["objects_by_game_hour"] = objectsByHour_;  // the same in every run: a leak of objects shows here

    log_.title = "money +" + std::to_string(earned_) + " / -" + std::to_string(spent_) +
                 ", students admitted " + std::to_string(admitted_) + ", served " + std::to_string(served_) +
                 ", rooms opened " + std::to_string(roomsOpened_.size()) + ", longest with nothing to buy " +
                 std::to_string(static_cast<long>(longest_.seconds())) + " s (after the tutorial " +
                 std::to_string(static_cast<long>(longestAfterTutorial_.seconds())) + " s)";
    std::string chart = reportPath;
    const size_t dot = chart.find_last_of('.');
    const size_t slash = chart.find_last_of('/');
    // A dot counts as an extension only after the last slash: "out/run.json" becomes
    // "out/run.svg", while "out.d/run" becomes "out.d/run.svg".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) chart.resize(dot);
    chart += ".svg";
    return WriteReportChart(log_, end, chart, error);
}
