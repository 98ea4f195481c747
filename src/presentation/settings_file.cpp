/*
 * Turns the three switches into a small JSON object on disk and back. Reading goes through
 * ReadWhole, which limits the size and sorts failures, then through a strict check of each known
 * key. Writing goes to a temporary file first and then renames it over the real one. Both
 * directions walk the same key table, so a new switch needs a row there as well as a case in Get
 * and Set.
 */
#include "presentation/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/save/kept_files.h"

namespace {
constexpr struct {
    SettingKind kind;
    const char* key;
} kKeys[] = {
    {SettingKind::Sound, "sound"}, {SettingKind::Music, "music"}, {SettingKind::Vibration, "vibration"}};

// Reads at most kMaxSettingsBytes + 1, so a file too large is known without reading it all.
SettingsRead ReadWhole(const std::string& path, std::string& text, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return errno == ENOENT ? SettingsRead::Missing : SettingsRead::Unreadable;
    }
    char buffer[4096];
    size_t n = 0;
    // The size is tested before each block, not within it. A text of exactly 65536 bytes still
    // gets one more read, which either finds the end or takes it over the limit.
    while (text.size() <= kMaxSettingsBytes && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    // The stream's error flag has to be read before fclose ends the stream. A folder can open
    // without error on some systems and fail only here.
    const bool failed = std::ferror(f) != 0;
    if (failed) why = std::strerror(errno);
    std::fclose(f);
    if (failed) return SettingsRead::Unreadable;
    if (text.size() > kMaxSettingsBytes) {
        why = "larger than " + std::to_string(kMaxSettingsBytes) + " bytes";
        return SettingsRead::Broken;
    }
    return SettingsRead::Read;
}
}  // namespace

bool SettingsValues::Get(SettingKind k) const {
    switch (k) {
        case SettingKind::Sound:
            return sound;
        case SettingKind::Music:
            return music;
        case SettingKind::Vibration:
            return vibration;
    }
    // Reached only by a value outside the enum; it reads as on, like the defaults.
    return true;
}

void SettingsValues::Set(SettingKind k, bool on) {
    switch (k) {
        case SettingKind::Sound:
            sound = on;
            break;
        case SettingKind::Music:
            music = on;
            break;
        case SettingKind::Vibration:
            vibration = on;
            break;
    }
}

SettingsRead ReadSettingsFile(const std::string& path, SettingsValues& out, std::string& why) {
    out = SettingsValues{};
    std::string text;
    if (const SettingsRead r = ReadWhole(path, text, why); r != SettingsRead::Read) return r;
    // With exceptions switched off, bad text gives a discarded value, which the next test catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return SettingsRead::Broken;
    }
    // Filled apart from out, so a bad third key cannot leave the first two applied.
    SettingsValues read;
    for (const auto& k : kKeys) {
        const auto it = j.find(k.key);
        if (it == j.end()) continue;
        if (!it->is_boolean()) {
            why = std::string("\"") + k.key + "\" is not true or false";
            return SettingsRead::Broken;
        }
        read.Set(k.kind, it->get<bool>());
    }
    out = read;
    return SettingsRead::Read;
}

bool WriteSettingsFile(const std::string& path, const SettingsValues& values, std::string& why) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& k : kKeys) j[k.key] = values.Get(k.kind);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        // Closing flushes the buffer, so a full disk shows in the stream state tested next.
        out.close();
        if (!out) {
            why = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        why = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    KeptFiles::Keep(path);  // a browser page's files live in memory
    return true;
}
