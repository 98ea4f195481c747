// Construction: a paid build site. While the player stands on it, money flows from the player's count
// into the site; once the price is paid the finished building is shown. The paid amount and the unlock
// flag are saved under the name of the site's parent object, so sites stay half-paid or finished.
// Cost: nothing per frame; one routine per pending finish check, a few tweens per payment.
#pragma once

#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class Construction : public Component {
public:
    bool makePunchOnBuilt = false;          ///< Punch the building's scale when it appears during play.
    bool makeCameraShake = false;           ///< Shake the common camera when the site finishes during play.
    Ref<Transform> itemReceivePoint;        ///< Where the flying money lands.
    Ref<GameObject> builtObjectAreaSquare;  ///< The floor marking; hidden when finished.
    Ref<GameObject> builtObjectScript;      ///< The building's logic; shown when finished.
    Ref<GameObject> builtObject;            ///< The building; hidden until finished.
    Ref<GameObject> hologram;               ///< The preview, shown while the player stands here.
    std::vector<Ref<GameObject>> unhideObjectsListAfterBuilt;  ///< Shown when finished, in order.
    std::vector<Ref<GameObject>> hideObjectsListAfterBuilt;    ///< Hidden when finished, in order.
    bool kickPlayerOnBuilt = false;     ///< Push the player out of the building's footprint.
    Ref<Transform> playerKickPosition;  ///< Where the player is put when pushed out.
    Ref<Transform> UIBox;               ///< The floating price box, larger while the player is here.
    Ref<GameObject> priceBoxObj;        ///< The price display, shown while payable.
    Ref<GameObject> lockBoxObj;         ///< The lock display, shown while locked.
    Ref<UiImage> priceFiller;           ///< Fill amount = the paid part of the price.
    int constructionPrice = 0;          ///< [money] [Limit: >= 0]
    int constructionHaveItems = 0;      ///< Paid so far; saved. [money] [Limit: 0..constructionPrice]
    Ref<UiText> priceTxt;               ///< The money still missing, in the short format.
    bool needsUnlock = false;           ///< The site starts locked until its level is reached.
    bool unlocked = false;              ///< Payments count only when true; saved.
    int unlockLevelIndex = 0;           ///< The level the site needs, shown as "Lvl. N".
    Ref<UiText> unlockTxt;              ///< The level label.

    void OnTriggerEnterConstruction();
    void OnTriggerExitConstruction();
    /// One payment step of up to `value` money (never more than the player owns or the site lacks).
    void AddMoneyToConstruction(int value, Transform* moneySpawnPoint);
    void CheckSaves();
    void CheckOnUnlock();
    void ScaleUpUiBox();
    void ScaleDownUiBox();
    /// Shows the finished state once the price is paid; `withSaveSystem` (a restore at start) skips the
    /// punch, the shake and the kick.
    void CheckOnFinishConstruction(bool withSaveSystem);

protected:
    void FirstTick() override;

private:
    std::string ParentName() const;  // forms the save keys
    void UpdatePriceTxt();
    void ThrowMoney(int bundles);
    Routine FinishAfterDelay(float seconds);

    RoutineHandle finishRoutineHandle;
};
