/*
 * Joins the registration functions of the game's parts into one call, which MakeGameHooks gives
 * the app as its registerTypes hook. The sequence matters where one type holds another, so a new
 * record's registration belongs ahead of the call that registers its holder.
 */
#include "game_types.h"

#include "building/register_building_types.h"
#include "core/register_core_types.h"
#include "core/register_tutorial_types.h"
#include "feedback/register_feedback_types.h"
#include "player/register_player_types.h"
#include "presentation/register_camera_director_types.h"
#include "presentation/register_capture_types.h"
#include "presentation/register_presentation_types.h"
#include "presentation/register_settings_types.h"
#include "rooms/register_room_types.h"
#include "students/register_student_types.h"

void RegisterGameTypes() {
    // Records before the types that hold them: the feedback tables live inside the game manager.
    RegisterFeedbackTypes();
    RegisterPresentationTypes();
    RegisterCameraDirectorTypes();
    RegisterSettingsTypes();
    RegisterCoreTypes();
    RegisterTutorialTypes();
    RegisterPlayerTypes();
    RegisterBuildingTypes();
    RegisterStudentTypes();
    RegisterRoomTypes();
    RegisterCaptureTypes();
}
