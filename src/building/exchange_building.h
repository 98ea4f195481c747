// ExchangeBuilding: the station that buys what the player carries. Standing at its drop point, the player's
// book stack flies into the station batch by batch (the batch grows while the exchange runs), and each item
// puts its price in money items on the station's own pile, which the player collects like any money pile.
// The pile survives restarts ("MoneyCountExchange"). A price panel shows while the player carries nothing.
// Cost: nothing per frame; routines wake once per exchange step, money item and pick-up step.
#pragma once

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

class ParticleEffect;
class Stacker;
class UiImage;
class UiText;

class ExchangeBuilding : public Component {
public:
    /// The most money items a saved pile is rebuilt with; a larger saved count is clamped, with a warning.
    static constexpr int kMostRestoredMoney = 500;

    Ref<Stacker> stacker;                 ///< The station's money pile.
    Ref<Transform> meshTrans;             ///< The station's body; punched on each exchange step.
    Ref<Transform> resourceReceivePoint;  ///< Where received items fly to and disappear.
    bool havePriceBox = false;            ///< The station has a price panel.
    Ref<GameObject> pricesBoxObj;         ///< The price panel, shown while the player carries nothing.
    Ref<Transform> priceBoxCollector;     ///< Parent of the price labels.
    Template priceBoxTemplate;            ///< One price label (PriceBox); one copy per resource type.
    Ref<ParticleEffect> onMaterialReceiveParticle;  ///< Plays on each exchange step.

    /// The drop point's actions: the player arrived / left.
    void StartExchanging();
    void StopExchanging();
    /// The pile's pick-up point: gives the pile to the player item by item unless that is under way.
    void StartMoneyPickUp();
    /// Shows or hides the price panel (a punch when it appears).
    void SetActivePriceBox(bool activate);

protected:
    void FirstTick() override;

private:
    void ReceiveResource(Transform* recourceTrans, int _resourceIndex);
    void SpawnMoney();
    Routine PutOnPile(Ref<Transform> item);
    Routine Growth();
    Routine Exchanging();
    Routine MoneyFor(int amount);
    Routine MoneyPickUp();
    /// The item's resource index, or -1 (with one warning per exchange) when it cannot be sold.
    int SellableIndex(const Transform& item);
    void SaveCount();
    /// One label per resource, one under the other, each showing the resource's name and price.
    void MakePriceLabels();

    RoutineHandle exchangingRoutineHandle;
    int perReceiveBoxCount = 0;
    bool moneyGetRoutineFinished = true;
    bool warnedUnsellable_ = false;
};

/// One label of the price panel.
class PriceBox : public Component {
public:
    Ref<UiImage> iconImg;
    Ref<UiText> priceTxt;
    Ref<UiText> nameTxt;  ///< Optional: the resource's name, filled with the price.

    /// Shows `sprite` (a sprite name) and `price` in decimal.
    void SetUpPricebox(const std::string& sprite, int price);
};

// Batches: the growth routine sets the batch to boxCountPerExchange and adds as much again every
// duplicationOfMaterialTransferInSeconds, for as long as the station lives; each StartExchanging starts
// one more (resetting the batch), so after k visits the batch grows k times as fast. The batch never takes
// more than the player carries, so this only makes a long stay sell everything at once.
// The price labels are filled at the first tick (name and price; the icon keeps the template's picture,
// as no record names a picture per resource) and laid out one row below the other, each as tall as the
// template's rect.
// Items that cannot be sold (no Resource, or an index outside the resources list) stay with the player.
