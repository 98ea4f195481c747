// The player's sound, music and vibration switches and their small JSON file in the data dir, kept
// apart from the progress saves so clearing progress leaves them alone.
// Cost: one small file read at start and one write (temp file + rename) per change.
#pragma once

#include <cstddef>
#include <string>

/// Which switch.
enum class SettingKind { Sound, Music, Vibration };

/// Every switch on by default (a first run, or a missing or broken file).
struct SettingsValues {
    bool sound = true;      ///< Sound effects heard.
    bool music = true;      ///< Background music heard.
    bool vibration = true;  ///< The device vibrates.

    bool Get(SettingKind k) const;
    void Set(SettingKind k, bool on);
    bool operator==(const SettingsValues&) const = default;
};

/// A settings file is a few dozen bytes; anything larger is not one and is not read to its end.
inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

enum class SettingsRead {
    Read,        ///< the file's values
    Missing,     ///< no file: the defaults
    Broken,      ///< not a settings file (or larger than kMaxSettingsBytes): the defaults, `why` says why
    Unreadable,  ///< it could not be read (a folder, no permission): the defaults, `why` says why
};

/// Reads `path` into `out`; anything but Read leaves `out` at the defaults.
SettingsRead ReadSettingsFile(const std::string& path, SettingsValues& out, std::string& why);
/// Writes `path` through `path`.tmp and a rename, so a crash never leaves half a file. False with `why`.
bool WriteSettingsFile(const std::string& path, const SettingsValues& values, std::string& why);

// File form: {"sound": true, "music": true, "vibration": true}. A key left out keeps its default (an
// older file); a key of another kind, or text that is not a JSON object, makes the whole file broken.
