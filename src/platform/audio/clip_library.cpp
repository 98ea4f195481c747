/*
 * Resolves a name against finished clips first, then recipes, then the names already warned about.
 * Each clip has its own heap allocation, so its address survives growth of clips_.
 */
#include "platform/audio/clip_library.h"

#include <chrono>

#include "platform/log.h"

const AudioClip* ClipLibrary::Cached(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
    if (const AudioClip* c = Cached(name)) return c;
    for (const SoundRecipe& r : recipes_)
        if (r.name == name) {
            clips_.push_back(std::make_unique<AudioClip>(SynthesizeRecipe(r)));
            return clips_.back().get();
        }
    for (const std::string& w : warned_)
        if (w == name) return nullptr;
    // Keeps an owned copy, as the caller's view may not outlive this call.
    warned_.emplace_back(name);
    // A string_view need not end in a null, hence the explicit length.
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
    // Going through Find skips clips that exist already, so a second run synthesizes nothing.
    for (const SoundRecipe& r : recipes_) Find(r.name);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
