/*
 * Describes the building components to the type registry, giving each type, its fields and its
 * callable methods a string name. Every RegisterType call receives a builder callback that binds
 * those strings to member pointers and adds limits where a field has them. The work is done by a
 * single function, in which the button type has to precede the panel that lists it.
 */
#include "building/register_building_types.h"

#include "building/construction.h"
#include "building/exchange_building.h"
#include "building/upgrade_btn.h"
#include "building/upgrade_building.h"
#include "building/upgrade_panel.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/serial/registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "player/stacker.h"

// The compiler checks the member pointers but not the strings beside them: renaming a member in
// C++ leaves its registered name unchanged, and a wrong string still compiles. Private state such
// as routine handles and batch counters is left out, since its members cannot be named from here.
void RegisterBuildingTypes() {
    RegisterType<ExchangeBuilding>("ExchangeBuilding", [](TypeBuilder<ExchangeBuilding>& t) {
        t.Field("stacker", &ExchangeBuilding::stacker);
        t.Field("meshTrans", &ExchangeBuilding::meshTrans);
        t.Field("resourceReceivePoint", &ExchangeBuilding::resourceReceivePoint);
        // When false, no labels are made and the exchange loop leaves the panel alone.
        t.Field("havePriceBox", &ExchangeBuilding::havePriceBox);
        t.Field("pricesBoxObj", &ExchangeBuilding::pricesBoxObj);
        t.Field("priceBoxCollector", &ExchangeBuilding::priceBoxCollector);
        t.Field("priceBoxTemplate", &ExchangeBuilding::priceBoxTemplate);
        t.Field("onMaterialReceiveParticle", &ExchangeBuilding::onMaterialReceiveParticle);
        // The drop point's two actions belong together: StartExchanging does nothing while an
        // exchange runs, so a visit must end with StopExchanging before the next can begin.
        t.Method("StartExchanging", &ExchangeBuilding::StartExchanging);
        t.Method("StopExchanging", &ExchangeBuilding::StopExchanging);
        t.Method("StartMoneyPickUp", &ExchangeBuilding::StartMoneyPickUp);
        t.Method("SetActivePriceBox", &ExchangeBuilding::SetActivePriceBox);
    });
    // No field of ExchangeBuilding has this type: its label is a Template, and the component is
    // found with GetComponent on each copy.
    RegisterType<PriceBox>("PriceBox", [](TypeBuilder<PriceBox>& t) {
        t.Field("iconImg", &PriceBox::iconImg);
        t.Field("priceTxt", &PriceBox::priceTxt);
        t.Field("nameTxt", &PriceBox::nameTxt);
    });
    RegisterType<Construction>("Construction", [](TypeBuilder<Construction>& t) {
        t.Field("makePunchOnBuilt", &Construction::makePunchOnBuilt);
        t.Field("makeCameraShake", &Construction::makeCameraShake);
        t.Field("itemReceivePoint", &Construction::itemReceivePoint);
        t.Field("builtObjectAreaSquare", &Construction::builtObjectAreaSquare);
        t.Field("builtObjectScript", &Construction::builtObjectScript);
        t.Field("builtObject", &Construction::builtObject);
        t.Field("hologram", &Construction::hologram);
        t.Field("unhideObjectsListAfterBuilt", &Construction::unhideObjectsListAfterBuilt);
        t.Field("hideObjectsListAfterBuilt", &Construction::hideObjectsListAfterBuilt);
        t.Field("kickPlayerOnBuilt", &Construction::kickPlayerOnBuilt);
        // Needed along with kickPlayerOnBuilt; without a position the player is not moved.
        t.Field("playerKickPosition", &Construction::playerKickPosition);
        t.Field("UIBox", &Construction::UIBox);
        t.Field("priceBoxObj", &Construction::priceBoxObj);
        t.Field("lockBoxObj", &Construction::lockBoxObj);
        t.Field("priceFiller", &Construction::priceFiller);
        // Zero is allowed and means a free site: 0 paid is not less than 0, so it is finished at
        // the first tick.
        t.Field("constructionPrice", &Construction::constructionPrice).AtLeast(0);
        // Serves as the starting amount only until something is saved; CheckSaves then replaces
        // it.
        t.Field("constructionHaveItems", &Construction::constructionHaveItems).AtLeast(0);
        // A limit on one field cannot see another, so this check gets the whole object. Equality
        // must pass, as it is the state of a finished site: with a price of 100, 100 is accepted
        // and 101 is not.
        t.Check("constructionHaveItems", "<= constructionPrice",
                [](const Construction& c) { return c.constructionHaveItems <= c.constructionPrice; });
        t.Field("priceTxt", &Construction::priceTxt);
        t.Field("needsUnlock", &Construction::needsUnlock);
        // FirstTick sets this to true when needsUnlock is false, so the registered value matters
        // only for sites that start locked.
        t.Field("unlocked", &Construction::unlocked);
        // Compared with a stored level that defaults to 0, so a site asking for level 0 opens at
        // the first tick.
        t.Field("unlockLevelIndex", &Construction::unlockLevelIndex);
        t.Field("unlockTxt", &Construction::unlockTxt);
        t.Method("OnTriggerEnterConstruction", &Construction::OnTriggerEnterConstruction);
        t.Method("OnTriggerExitConstruction", &Construction::OnTriggerExitConstruction);
        t.Method("CheckSaves", &Construction::CheckSaves);
        t.Method("CheckOnUnlock", &Construction::CheckOnUnlock);
        t.Method("ScaleUpUiBox", &Construction::ScaleUpUiBox);
        t.Method("ScaleDownUiBox", &Construction::ScaleDownUiBox);
        // Takes a bool that a caller has to supply: true restores the finished state quietly,
        // false adds the punch, shake and kick. AddMoneyToConstruction is not registered; the game
        // controller's transfer calls it directly from C++.
        t.Method("CheckOnFinishConstruction", &Construction::CheckOnFinishConstruction);
    });
    RegisterType<UpgradeBtn>("UpgradeBtn", [](TypeBuilder<UpgradeBtn>& t) {
        t.Field("iconHolder", &UpgradeBtn::iconHolder);
        t.Field("upgradeStatusTxt", &UpgradeBtn::upgradeStatusTxt);
        t.Field("lvlTxt", &UpgradeBtn::lvlTxt);
        t.Field("priceTxt", &UpgradeBtn::priceTxt);
        t.Field("ownerUpgradePanel", &UpgradeBtn::ownerUpgradePanel);
        t.Field("afterBuyUpgradeEvent", &UpgradeBtn::afterBuyUpgradeEvent);
        t.Field("interactable", &UpgradeBtn::interactable);
        // Only the lower end is limited here; the registration sets no upper bound for the index.
        t.Field("upgradeStatsIndex", &UpgradeBtn::upgradeStatsIndex).AtLeast(0);
        t.Field("upgradeBtnTransform", &UpgradeBtn::upgradeBtnTransform);
        t.Field("bgImg", &UpgradeBtn::bgImg);
        t.Field("normalColor", &UpgradeBtn::normalColor);
        t.Field("pointerDownColor", &UpgradeBtn::pointerDownColor);
        t.Field("disableColor", &UpgradeBtn::disableColor);
        t.Method("SetUpBtn", &UpgradeBtn::SetUpBtn);
        t.Method("OnClickUpgrade", &UpgradeBtn::OnClickUpgrade);
        t.Method("OnPointerDown", &UpgradeBtn::OnPointerDown);
        t.Method("OnPointerUp", &UpgradeBtn::OnPointerUp);
    });
    // The panel holds a list of buttons, so the button type comes first.
    RegisterType<UpgradePanel>("UpgradePanel", [](TypeBuilder<UpgradePanel>& t) {
        t.Field("upgradePanelAnimator", &UpgradePanel::upgradePanelAnimator);
        t.Field("upgradeBtnTemplate", &UpgradePanel::upgradeBtnTemplate);
        t.Field("upgradeBtnsCollector", &UpgradePanel::upgradeBtnsCollector);
        t.Field("upgradeBtnsList", &UpgradePanel::upgradeBtnsList);
        t.Field("tutorialHandObj", &UpgradePanel::tutorialHandObj);
        t.Method("SetUpUpgradePanel", &UpgradePanel::SetUpUpgradePanel);
        t.Method("HideUpgradePanel", &UpgradePanel::HideUpgradePanel);
        t.Method("HideUpgradePanel_OnEvent", &UpgradePanel::HideUpgradePanel_OnEvent);
    });
    RegisterType<UpgradeBuilding>("UpgradeBuilding", [](TypeBuilder<UpgradeBuilding>& t) {
        t.Field("upgradePanel", &UpgradeBuilding::upgradePanel);
        t.Field("onUpgradeParticle", &UpgradeBuilding::onUpgradeParticle);
        t.Method("ShowUpgradePanel", &UpgradeBuilding::ShowUpgradePanel);
        // The panel registers the same method name. Each type has its own builder, so the two
        // entries bind to different classes.
        t.Method("HideUpgradePanel", &UpgradeBuilding::HideUpgradePanel);
    });
}
