/*
 * Builds the registry entries for the player's components: string names paired with member
 * pointers, lower limits on some fields, and methods that can be called by name. One function does
 * it all, first making sure the engine types are there, then adding an enum and the components one
 * after another. The names are plain strings, so renaming a C++ member leaves its registered name
 * as it was. The work is guarded by looking up a type that the function itself registers, which
 * makes repeated calls harmless for the entries below that guard.
 */
#include "player/register_player_types.h"

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/physics.h"
#include "platform/scene/shape.h"
#include "platform/serial/registry.h"
#include "platform/serial/shape_types.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_types.h"
#include "player/char_animation_event_controller.h"
#include "player/character_animations.h"
#include "player/player_controller.h"
#include "player/player_movement.h"
#include "player/resource.h"
#include "player/stacker.h"
#include "player/trigger_point.h"
#include "player/tutorial_indicator.h"
#include "player/wobblinger.h"

void RegisterPlayerTypes() {
    // The engine types the fields below name (any order works; they only have to be registered).
    if (!Registry::Get().Find(typeid(AnimationSet))) RegisterAnimTypes();
    // One type stands for its whole group here, as AnimationSet does above: if Shape is found, the
    // shape types count as registered and the call is skipped.
    if (!Registry::Get().Find(typeid(Shape))) RegisterShapeTypes();
    // Has no lookup in front of it and sits above the guard, so it runs on every call of this
    // function and has to cope with repeats itself.
    RegisterUiTypes();
    // Stacker stands for the whole player set. New player types belong below this line, or a
    // second call would register them again.
    if (Registry::Get().Find(typeid(Stacker))) return;
    // Before the player controller, whose fields point at it.
    RegisterType<Indicator>("Indicator", [](TypeBuilder<Indicator>& t) {
        // Compared with the horizontal distance only. With 2, a goal 1.5 m away along the ground
        // hides the arrow, however high it lies.
        t.Field("distanceToHide", &Indicator::distanceToHide).AtLeast(0);
        // Compared with the full 3D distance, and only while haveMaxDistance is on. For a goal
        // offset of (3, 4, 0) the ground distance is 3 and the full distance 5, so limits of 2 and
        // 4.5 hide the arrow.
        t.Field("maxDistanceToHide", &Indicator::maxDistanceToHide).AtLeast(0);
        t.Field("haveMaxDistance", &Indicator::haveMaxDistance);
        t.Field("indicatorObj", &Indicator::indicatorObj);
        t.Field("target", &Indicator::target);
    });
    // The numeric values matter as well as the names: Stacker::SlotTurn uses them as the index of
    // the Euler component to turn, so x, y and z must stay 0, 1 and 2.
    RegisterEnum<RotationAxisType>(
        "RotationAxisType",
        {{"x", RotationAxisType::x}, {"y", RotationAxisType::y}, {"z", RotationAxisType::z}});

    RegisterType<Wobblinger>("Wobblinger", [](TypeBuilder<Wobblinger>& t) {
        t.Field("target", &Wobblinger::target);
        t.Field("rotationSpeed", &Wobblinger::rotationSpeed).AtLeast(0);
        t.Field("followSpeed", &Wobblinger::followSpeed).AtLeast(0);
        t.Field("multiplier", &Wobblinger::multiplier);
        t.Field("minFixedFollowSpeed", &Wobblinger::minFixedFollowSpeed).AtLeast(0);
        t.Field("fixedFollowSpeed", &Wobblinger::fixedFollowSpeed);
        t.Field("offset", &Wobblinger::offset);
    });
    RegisterType<Stacker>("Stacker", [](TypeBuilder<Stacker>& t) {
        t.Field("collector", &Stacker::collector);
        // May stay empty; flights then end at the collector's position plus the slot offset.
        t.Field("tempCollector", &Stacker::tempCollector);
        t.Field("followStartPoint", &Stacker::followStartPoint);
        t.Field("offset", &Stacker::offset);
        t.Field("rateRange", &Stacker::rateRange);
        t.Field("haveWobblinger", &Stacker::haveWobblinger);
        t.Field("enableWobblingOnStart", &Stacker::enableWobblingOnStart);
        // One length serves the move, turn and scale tweens of an item, so they end together.
        t.Field("receiveTime", &Stacker::receiveTime).AtLeast(0);
        // SlotPosition divides by the row and column counts, so 0 would be a division by zero.
        // Rows() and Columns() fall back to 1 if code sets a lower value later.
        t.Field("maxCountOf_Row", &Stacker::maxCountOf_Row).AtLeast(1);
        t.Field("maxCountOf_Col", &Stacker::maxCountOf_Col).AtLeast(1);
        t.Field("distanceEachBox", &Stacker::distanceEachBox);
        t.Field("distanceEachBoxZ", &Stacker::distanceEachBoxZ);
        t.Field("distance_Y", &Stacker::distance_Y);
        // A factor on the spacing, not a flag: -1 with a distanceEachBox of 0.5 puts column 2 at x
        // = -1, and 0 puts all columns at the same x.
        t.Field("xDir", &Stacker::xDir);
        t.Field("yDir", &Stacker::yDir);
        t.Field("zDir", &Stacker::zDir);
        t.Field("scaleValue", &Stacker::scaleValue);
        t.Field("randomRotation", &Stacker::randomRotation);
        t.Field("rotationAxis", &Stacker::rotationAxis);
        t.Field("minRotation", &Stacker::minRotation);
        t.Field("maxRotation", &Stacker::maxRotation);
        // A rule across three fields, so it cannot hang on one of them. The defaults 0 and 0 pass
        // only because randomRotation is off; the upper end is exclusive, so equal ends would
        // leave no angle to draw.
        t.Check("maxRotation", "> minRotation when randomRotation is on",
                [](const Stacker& s) { return !s.randomRotation || s.maxRotation > s.minRotation; });
        t.Field("testingMode", &Stacker::testingMode);
        t.Field("testObjectsCount", &Stacker::testObjectsCount).AtLeast(0);
        t.Field("testObjectTemplate", &Stacker::testObjectTemplate);
        t.Field("testObjectType", &Stacker::testObjectType);
        // Fill measures its progress by the length of this list, so entries already in it count
        // towards testObjectsCount.
        t.Field("testSpawnedObjectsList", &Stacker::testSpawnedObjectsList);
        t.Method("ClearAll", &Stacker::ClearAll);
        t.Method("ClearAdded", &Stacker::ClearAdded);
        // Fill only adds items under the holder and does not place them; Test then moves them into
        // their slots without tweens.
        t.Method("Fill", &Stacker::Fill);
        t.Method("Test", &Stacker::Test);
    });
    RegisterType<Resource>("Resource", [](TypeBuilder<Resource>& t) {
        t.Field("resourceCount", &Resource::resourceCount);
        // Only the lower end can be stated here, since the upper one depends on the length of
        // ResourcesManager.resourcesList.
        t.Field("resourceIndex", &Resource::resourceIndex).AtLeast(0);
        t.Field("resourceId", &Resource::resourceId);
        t.Field("trail", &Resource::trail);
        t.Method("GotToStacker", &Resource::GotToStacker);
    });
    RegisterType<TriggerPoint>("TriggerPoint", [](TypeBuilder<TriggerPoint>& t) {
        // Has no lower limit because 0 or less is a meaningful setting: the stop action then fires
        // without a wait.
        t.Field("delayOnTriggerPreparing", &TriggerPoint::delayOnTriggerPreparing);
        t.Field("playerIndexList", &TriggerPoint::playerIndexList);
        t.Field("activePlayerIndex", &TriggerPoint::activePlayerIndex);
        t.Field("canTake", &TriggerPoint::canTake);
        t.Field("actionAfter_EnterOnTrigger", &TriggerPoint::actionAfter_EnterOnTrigger);
        t.Field("actionAfter_StopOnTrigger", &TriggerPoint::actionAfter_StopOnTrigger);
        t.Field("actionAfter_CancelPreparingTrigger", &TriggerPoint::actionAfter_CancelPreparingTrigger);
        t.Field("actionAfter_LeaveTrigger", &TriggerPoint::actionAfter_LeaveTrigger);
        t.Field("fillerImg", &TriggerPoint::fillerImg);
        t.Method("TriggerEnter", &TriggerPoint::TriggerEnter);
        t.Method("TriggerExit", &TriggerPoint::TriggerExit);
    });
    // Only public members can be named in this table, as taking a member pointer needs access. The
    // falling speed and the ground state are private and therefore stay out of it.
    RegisterType<PlayerMovement>("PlayerMovement", [](TypeBuilder<PlayerMovement>& t) {
        t.Field("playerIndex", &PlayerMovement::playerIndex);
        t.Field("characterController", &PlayerMovement::characterController);
        t.Field("groundLayer", &PlayerMovement::groundLayer);
        t.Field("forwardChecker", &PlayerMovement::forwardChecker);
        t.Field("moving", &PlayerMovement::moving);
        t.Field("animSpeed", &PlayerMovement::animSpeed);
        t.Field("groundCheck", &PlayerMovement::groundCheck);
        t.Field("groundDistance", &PlayerMovement::groundDistance).AtLeast(0);
        // Signed, hence no AtLeast: the default of -9.81 points down.
        t.Field("gravity", &PlayerMovement::gravity);
        t.Field("forwardCheckerGizmoColor", &PlayerMovement::forwardCheckerGizmoColor);
        t.Method("FixGravity", &PlayerMovement::FixGravity);
    });
    RegisterType<CharacterAnimations>("CharacterAnimations", [](TypeBuilder<CharacterAnimations>& t) {
        t.Field("animator", &CharacterAnimations::animator);
        t.Field("defaultController", &CharacterAnimations::defaultController);
        t.Field("holdingController", &CharacterAnimations::holdingController);
        t.Field("cleaningController", &CharacterAnimations::cleaningController);
        t.Method("GoIdle", &CharacterAnimations::GoIdle);
    });
    RegisterType<CharAnimationEventController>(
        "CharAnimationEventController", [](TypeBuilder<CharAnimationEventController>& t) {
            t.Field("leftLegParticle", &CharAnimationEventController::leftLegParticle);
            t.Field("leftLeg", &CharAnimationEventController::leftLeg);
            t.Field("rightLegParticle", &CharAnimationEventController::rightLegParticle);
            t.Field("rightLeg", &CharAnimationEventController::rightLeg);
            t.Field("player", &CharAnimationEventController::player);
            t.Method("PlayParticle", &CharAnimationEventController::PlayParticle);
            t.Method("FootstepLeft", &CharAnimationEventController::FootstepLeft);
            t.Method("FootstepRight", &CharAnimationEventController::FootstepRight);
        });
    RegisterType<PlayerController>("PlayerController", [](TypeBuilder<PlayerController>& t) {
        // A capacity of 0 is accepted here and for the toilet stack; negative ones are not.
        t.Field("playerBookStackCapacity", &PlayerController::playerBookStackCapacity).AtLeast(0);
        t.Field("playerToiletStackCapacity", &PlayerController::playerToiletStackCapacity).AtLeast(0);
        t.Field("playerMovement", &PlayerController::playerMovement);
        t.Field("stacker", &PlayerController::stacker);
        t.Field("stackerToiletPapers", &PlayerController::stackerToiletPapers);
        t.Field("tutorialIndicator", &PlayerController::tutorialIndicator);
        t.Field("broom", &PlayerController::broom);
        t.Field("moneyPickUpParticle", &PlayerController::moneyPickUpParticle);
        t.Field("smokeParticle", &PlayerController::smokeParticle);
        t.Field("moneyText", &PlayerController::moneyText);
        t.Field("moneyTextAnimator", &PlayerController::moneyTextAnimator);
        t.Method("PlayerScaler", &PlayerController::PlayerScaler);
    });
}
