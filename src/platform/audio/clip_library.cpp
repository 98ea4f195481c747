#include "platform/audio/clip_library.h"

#include <chrono>

#include "platform/audio/clip_recipes.h"
#include "platform/log.h"

// Serves clips by name from one growing list, synthesizing a built-in on its first request. Each
// clip has its own heap block, so pointers handed out survive the list's growth.
const AudioClip* ClipLibrary::Cached(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
    if (const AudioClip* c = Cached(name)) return c;
    auto clip = std::make_unique<AudioClip>();
    if (SynthesizeBuiltInClip(name, *clip)) {
        clips_.push_back(std::move(clip));
        return clips_.back().get();
    }
    for (const std::string& w : warned_)
        if (w == name) return nullptr;
    warned_.emplace_back(name);
    // A string_view need not end in a zero byte, so the length is passed too.
    Log::Warning(Format("audio: no clip named \"%.*s\"", static_cast<int>(name.size()), name.data()));
    return nullptr;
}

bool ClipLibrary::Add(AudioClip clip) {
    if (Cached(clip.name)) return false;
    clips_.push_back(std::make_unique<AudioClip>(std::move(clip)));
    return true;
}

double ClipLibrary::BuildAll() {
    const auto start = std::chrono::steady_clock::now();
    // Names already made or added are found in the list and not synthesized again.
    for (std::string_view name : BuiltInClipNames()) Find(name);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
