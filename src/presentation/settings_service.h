// GameSettings: the player's sound, music and vibration switches for the run, read from the settings
// file at start, written back on every change, and handed to each game manager once its sound
// sources exist.
// Cost: per frame (Tick phase) one pointer compare; a change writes one small file.
#pragma once

#include <string>

#include "platform/scene/ref.h"
#include "platform/scene/world.h"
#include "presentation/settings_file.h"

class GameManager;

class GameSettings : public Service {
public:
    explicit GameSettings(World& world);

    /// Reads `path` (normally DIR/settings.json) and keeps writing there. A missing file gives the
    /// defaults; a broken one the defaults and one warning, and is moved to `path`.corrupt-<unix
    /// time>[-<n>] so no write replaces it. Without a call nothing is written.
    void Open(const std::string& path);
    const std::string& path() const { return path_; }

    const SettingsValues& values() const { return values_; }
    bool IsOn(SettingKind k) const { return values_.Get(k); }
    /// Sets one switch, writes the file and applies it to the game manager if it has been set up.
    void Set(SettingKind k, bool on);
    void Toggle(SettingKind k) { Set(k, !IsOn(k)); }

    /// Makes the manager's mute and vibration switches match, through its own toggles.
    void ApplyTo(GameManager& gm) const;

    void RunPhase(FramePhase phase) override;

private:
    void Write() const;
    World& world_;
    std::string path_;
    SettingsValues values_;
    Ref<GameManager> applied_;  // the game manager that has the switches
};

// Why wait for the sources: the manager's ToggleSounds and ToggleMusic set the volumes of the sources
// its first tick makes; toggled before that, the flags would say "muted" over sources made at full
// volume. The Tick phase's services run after every first tick of the frame, so the manager's first
// frame already has the player's switches. A new game manager (a scene loaded again) gets them again.
