// The debug panel: buttons for the debug shortcuts (clear the save, add money) and a read-out of the
// frame rate and of the time each frame phase takes; F1 shows and hides it.
// Cost: while shown, per frame 10 subtractions; the text is rewritten every averageSeconds without
// allocating once it has grown. Hidden: nothing. The key check is one bit read per frame.
#pragma once

#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_text.h"

/// On the panel's root (assets/templates/debug_panel.json); its buttons bind to the methods below.
class DebugPanel : public Component {
public:
    Ref<UiText> statsText;        ///< Receives the frame rate, the per-phase times and the pool counts.
    float averageSeconds = 0.5f;  ///< Real time each read-out averages over. [s] [Limit: > 0]

    /// The same operations as the debug keys F2..F5.
    void ClearAllData();
    void UpdateMoneyBy_100();
    void UpdateMoneyBy_1000();
    void UpdateMoneyBy_10000();

    /// Read-outs written so far (0 until the first averageSeconds have passed).
    int readOuts() const { return readOuts_; }

protected:
    void OnEnable() override;
    void Tick() override;

private:
    void WriteStats();

    std::array<double, kFramePhaseCount> last_{};  // the world's phase totals at the previous tick [ms]
    std::array<double, kFramePhaseCount> sum_{};   // per-phase time in this averaging window [ms]
    bool haveLast_ = false;
    int frames_ = 0;
    double seconds_ = 0;  // real time in this window [s]
    int readOuts_ = 0;
    std::array<char, 512> line_{};
};

/// Shows and hides the debug panel on F1, making it from its template on the first press.
class DebugPanelKeys : public Service {
public:
    explicit DebugPanelKeys(World& world);

    std::string templateName = "debug_panel";  ///< assets/templates/<name>.json

    void Toggle();
    /// The panel, or null before the first F1 (or after a scene load removed it).
    GameObject* panel() const { return panel_.Get(); }

    void RunPhase(FramePhase phase) override;

private:
    World& world_;
    Ref<GameObject> panel_;
};

// Timing: the world adds each phase's time to a running total as the phase ends. The panel reads the
// totals once per frame, in its tick, so the difference between two reads holds every phase exactly
// once (this frame's Input, the rest from the previous frame). The frame rate is frames per real
// second over the same window.
