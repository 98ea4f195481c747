/*
 * Holds the player's switches for the run and brings the game manager's audio and haptics into
 * line with them. Open loads the values, Set changes, saves and applies them, and RunPhase applies
 * them once to each new manager whose sound sources are ready. The applied_ reference is what
 * links the last two: until it is set, a change is only stored and written.
 */
#include "presentation/settings_service.h"

#include <ctime>

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/save/set_aside.h"

namespace {
// SetupSources has run: every entry has its source (a manager without sounds has nothing to wait for).
bool SourcesReady(const GameManager& gm) {
    const std::vector<Sound>& sounds = gm.audioManager.sounds;
    return sounds.empty() || sounds.front().source;
}
}  // namespace

GameSettings::GameSettings(World& world) : world_(world) { world.AddPhaseHook(FramePhase::Tick, this); }

// A broken file is moved aside at once, so the first change writes a fresh file and not over it.
void GameSettings::Open(const std::string& path) {
    // Stored before the read, so later changes are written here whatever the read gives.
    path_ = path;
    std::string why;
    const SettingsRead read = ReadSettingsFile(path, values_, why);
    if (read == SettingsRead::Unreadable)
        Log::Warning(
            Format("Settings file %s is broken (%s); using the defaults", path.c_str(), why.c_str()));
    if (read != SettingsRead::Broken) return;
    std::string moveError;
    const std::string aside = SetFileAside(path, {}, static_cast<int64_t>(std::time(nullptr)), &moveError);
    Log::Warning(aside.empty()
                     ? Format("Settings file %s is broken (%s) and cannot be moved aside (%s); using "
                              "the defaults",
                              path.c_str(), why.c_str(), moveError.c_str())
                     : Format("Settings file %s is broken (%s); moved it to %s and using the defaults",
                              path.c_str(), why.c_str(), aside.c_str()));
}

void GameSettings::Set(SettingKind k, bool on) {
    // An unchanged value costs no file write.
    if (values_.Get(k) == on) return;
    values_.Set(k, on);
    Write();
    if (GameManager* gm = applied_.Get()) ApplyTo(*gm);
}

void GameSettings::ApplyTo(GameManager& gm) const {
    AudioManager& audio = gm.audioManager;
    // Muted is the opposite of on, so equal values mean a mismatch. With sound false and
    // soundMuted() false, the toggle runs and mutes.
    if (audio.soundMuted() == values_.sound) audio.ToggleSounds();
    if (audio.musicMuted() == values_.music) audio.ToggleMusic();
    if (gm.hapticManager.hapticsEnabled != values_.vibration) gm.hapticManager.DisableVibration();
}

void GameSettings::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Tick) return;
    GameManager* gm = GameManager::instance;
    // A manager is passed over if it already has the switches, belongs to another world or still
    // lacks its sources; the last case is tried again next frame.
    if (!gm || gm == applied_.Get() || &gm->world() != &world_ || !SourcesReady(*gm)) return;
    applied_ = Ref<GameManager>(gm);
    ApplyTo(*gm);
}

void GameSettings::Write() const {
    if (path_.empty()) return;
    std::string why;
    if (!WriteSettingsFile(path_, values_, why)) Log::Warning("Settings not saved: " + why);
}
