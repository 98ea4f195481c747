#include "building/register_building_types.h"

#include "building/construction.h"
#include "platform/serial/registry.h"

void RegisterBuildingTypes() {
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
        t.Field("playerKickPosition", &Construction::playerKickPosition);
        t.Field("UIBox", &Construction::UIBox);
        t.Field("priceBoxObj", &Construction::priceBoxObj);
        t.Field("lockBoxObj", &Construction::lockBoxObj);
        t.Field("priceFiller", &Construction::priceFiller);
        t.Field("constructionPrice", &Construction::constructionPrice).AtLeast(0);
        t.Field("constructionHaveItems", &Construction::constructionHaveItems).AtLeast(0);
        t.Check("constructionHaveItems", "<= constructionPrice",
                [](const Construction& c) { return c.constructionHaveItems <= c.constructionPrice; });
        t.Field("priceTxt", &Construction::priceTxt);
        t.Field("needsUnlock", &Construction::needsUnlock);
        t.Field("unlocked", &Construction::unlocked);
        t.Field("unlockLevelIndex", &Construction::unlockLevelIndex);
        t.Field("unlockTxt", &Construction::unlockTxt);
        t.Method("OnTriggerEnterConstruction", &Construction::OnTriggerEnterConstruction);
        t.Method("OnTriggerExitConstruction", &Construction::OnTriggerExitConstruction);
        t.Method("CheckSaves", &Construction::CheckSaves);
        t.Method("CheckOnUnlock", &Construction::CheckOnUnlock);
        t.Method("ScaleUpUiBox", &Construction::ScaleUpUiBox);
        t.Method("ScaleDownUiBox", &Construction::ScaleDownUiBox);
        t.Method("CheckOnFinishConstruction", &Construction::CheckOnFinishConstruction);
    });
}
