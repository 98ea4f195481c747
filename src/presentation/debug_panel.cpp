/*
 * Averages the world's running phase totals over a window, writes them as text, and toggles the
 * panel that shows them. Each Tick adds the growth since the previous totals to sum_; once
 * averageSeconds of real time have gathered, WriteStats prints the result and starts a new window.
 * DebugPanelKeys is a service outside the panel, so F1 is still heard while the panel is inactive.
 * Showing the panel again runs OnEnable, which drops the old window.
 */
#include "presentation/debug_panel.h"

#include <cstdio>

#include "core/game_manager.h"
#include "core/save_system_manager.h"
#include "platform/input/input.h"
#include "platform/log.h"

namespace {
ResourcesManager* Resources() {
    GameManager* gm = GameManager::instance;  // none on the splash scene
    return gm ? &gm->resourcesManager : nullptr;
}
}  // namespace

void DebugPanel::ClearAllData() { SaveSystemManager::ClearAllData(); }

void DebugPanel::UpdateMoneyBy_100() {
    if (ResourcesManager* r = Resources()) r->UpdateMoneyBy_100();
}

void DebugPanel::UpdateMoneyBy_1000() {
    if (ResourcesManager* r = Resources()) r->UpdateMoneyBy_1000();
}

void DebugPanel::UpdateMoneyBy_10000() {
    if (ResourcesManager* r = Resources()) r->UpdateMoneyBy_10000();
}

void DebugPanel::OnEnable() {
    // Time spent hidden is not a frame.
    haveLast_ = false;
    sum_.fill(0);
    frames_ = 0;
    seconds_ = 0;
}

void DebugPanel::Tick() {
    const std::array<double, kFramePhaseCount>& now = world().phaseMilliseconds();
    // The first tick after enabling only stores a baseline, as the totals also grew while the
    // panel was hidden.
    if (haveLast_) {
        for (size_t p = 0; p < now.size(); ++p) sum_[p] += now[p] - last_[p];
        ++frames_;
        seconds_ += time().realDeltaTime;
    }
    last_ = now;
    haveLast_ = true;
    if (frames_ > 0 && seconds_ >= averageSeconds) WriteStats();
}

void DebugPanel::WriteStats() {
    double total = 0;
    for (double ms : sum_) total += ms;
    // Tick calls this only with frames_ above 0, so the division is defined. Thirty frames in 0.5
    // s with 150 ms of summed phases read 60.0 fps and 5.00 ms a frame.
    const double perFrame = 1.0 / frames_;
    int n = std::snprintf(line_.data(), line_.size(), "%.1f fps   %.2f ms a frame", frames_ / seconds_,
                          total * perFrame);
    // snprintf returns the length the full text needs, so n can pass the buffer size; the test
    // ends the loop before the remaining size would wrap around.
    for (size_t p = 0; p < sum_.size() && n > 0 && static_cast<size_t>(n) < line_.size(); ++p)
        n += std::snprintf(line_.data() + n, line_.size() - static_cast<size_t>(n), "\n%s %.3f ms",
                           FramePhaseName(static_cast<FramePhase>(p)), sum_[p] * perFrame);
    // Growth says a scene's "pools" counts are too small for how it is played.
    const TemplatePool::Stats pools = world().pool().stats();
    if (n > 0 && static_cast<size_t>(n) < line_.size())
        n += std::snprintf(line_.data() + n, line_.size() - static_cast<size_t>(n),
                           "\npool %d copies, %d in use, %d grown", pools.copies, pools.inUse, pools.grown);
    if (UiText* t = statsText.Get()) t->SetText(line_.data());
    ++readOuts_;
    sum_.fill(0);
    frames_ = 0;
    seconds_ = 0;
}

DebugPanelKeys::DebugPanelKeys(World& world) : world_(world) {
    world.GetOrCreate<Input>();  // so the keys of this frame are in when the Tick phase runs
    world.AddPhaseHook(FramePhase::Tick, this);
}

void DebugPanelKeys::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Tick && world_.GetOrCreate<Input>().WasPressed(Key::F1)) Toggle();
}

void DebugPanelKeys::Toggle() {
    // The reference reads null once the panel is destroyed, so the next press makes a new one.
    if (GameObject* shown = panel_.Get()) {
        shown->SetActive(!shown->activeSelf());
        return;
    }
    const Template t = world_.FindTemplate(templateName);
    if (!t) {
        Log::Warning("Debug panel template '" + templateName + "' not found");
        return;
    }
    panel_ = Ref<GameObject>(world_.Instantiate(t));
}
