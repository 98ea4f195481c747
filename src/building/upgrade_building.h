// UpgradeBuilding: the upgrade station in the principal's office. Its appearance completes the tutorial's
// office step; its interaction point opens and closes the upgrade panel through the operations below.
// Cost: nothing per frame.
#pragma once

#include "platform/scene/game_object.h"

class ParticleEffect;
class UpgradePanel;

class UpgradeBuilding : public Component {
public:
    Ref<UpgradePanel> upgradePanel;         ///< The panel it opens.
    Ref<ParticleEffect> onUpgradeParticle;  ///< Kept for the scene; nothing plays it.

    /// Activates the panel's object. A panel still leaving is shown afresh instead of closing.
    void ShowUpgradePanel();
    /// Starts the panel's leave animation.
    void HideUpgradePanel();

protected:
    void OnEnable() override;
    void FirstTick() override;
};
