/*
 * Describes the feedback types to the registry, giving each type, field and method the string name
 * it is known by there. Enums and records are registered ahead of the types that hold them:
 * SoundPlayMode before Sound, Sound before AudioManager, and likewise for the haptic and effect
 * tables. A new field that scene files should carry needs a line here as well as in its struct.
 */
#include "feedback/register_feedback_types.h"

#include "feedback/audio_manager.h"
#include "feedback/haptic_manager.h"
#include "feedback/vabo_events_manager.h"
#include "feedback/vfx_manager.h"
#include "platform/serial/registry.h"

void RegisterFeedbackTypes() {
    RegisterEnum<SoundPlayMode>("SoundPlayMode", {{"Once", SoundPlayMode::Once},
                                                  {"Overwrite", SoundPlayMode::Overwrite},
                                                  {"Wait", SoundPlayMode::Wait},
                                                  {"Duplicate", SoundPlayMode::Duplicate}});
    // The fields source and onceDone are left out because they are run state, filled in by
    // SetupSources and PlayAudio.
    RegisterType<Sound>("Sound", [](TypeBuilder<Sound>& t) {
        t.Field("soundPlayMode", &Sound::soundPlayMode);
        t.Field("name", &Sound::name);
        t.Field("clip", &Sound::clip);
        t.Field("volume", &Sound::volume);
        t.Field("pitch", &Sound::pitch).Above(0);
        t.Field("loop", &Sound::loop);
    });
    // The music name is not a field here, so the table itself needs an entry called "theme" for
    // the music to play.
    RegisterType<AudioManager>("AudioManager", [](TypeBuilder<AudioManager>& t) {
        t.Field("sounds", &AudioManager::sounds);
        t.Method("SetupSources", &AudioManager::SetupSources);
        t.Method("PlayAudio", &AudioManager::PlayAudio);
        t.Method("StopAudio", &AudioManager::StopAudio);
        t.Method("ToggleMusic", &AudioManager::ToggleMusic);
        t.Method("ToggleSounds", &AudioManager::ToggleSounds);
    });
    RegisterType<Haptic>("Haptic", [](TypeBuilder<Haptic>& t) {
        t.Field("name", &Haptic::name);
        t.Field("power", &Haptic::power);
    });
    RegisterType<HapticManager>("HapticManager", [](TypeBuilder<HapticManager>& t) {
        t.Field("hapticsEnabled", &HapticManager::hapticsEnabled);
        t.Field("haptics", &HapticManager::haptics);
        t.Method("PlayHaptic", &HapticManager::PlayHaptic);
        t.Method("DisableVibration", &HapticManager::DisableVibration);
    });
    RegisterType<VFX>("VFX", [](TypeBuilder<VFX>& t) {
        t.Field("name", &VFX::name);
        t.Field("vfx", &VFX::vfx);
    });
    RegisterType<VFX_Manager>("VFX_Manager", [](TypeBuilder<VFX_Manager>& t) {
        t.Field("VFX_Effects", &VFX_Manager::VFX_Effects);
    });
    // Has no fields: the minute count and the started flag begin afresh with each manager.
    RegisterType<VaboEventsManager>("VaboEventsManager", [](TypeBuilder<VaboEventsManager>& t) {
        t.Method("StartPlayTimeForAnalytics", &VaboEventsManager::StartPlayTimeForAnalytics);
    });
}
