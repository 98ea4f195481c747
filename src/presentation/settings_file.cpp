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

bool ReadWhole(const std::string& path, std::string& text, bool& missing, std::string& why) {
    missing = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        missing = errno == ENOENT;
        why = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    if (failed) why = std::strerror(errno);
    std::fclose(f);
    return !failed;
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
    bool missing = false;
    if (!ReadWhole(path, text, missing, why)) return missing ? SettingsRead::Missing : SettingsRead::Broken;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return SettingsRead::Broken;
    }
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
