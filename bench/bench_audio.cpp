// Audio costs: synthesizing the game's clips at start, and the per-frame update.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_allocs.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_file.h"

namespace {
std::vector<SoundRecipe> GameSounds() {
    std::vector<SoundRecipe> recipes;
    std::string error;
    if (!LoadSoundFile(std::string(SCHOOL_SOURCE_DIR) + "/assets/sounds.json", recipes, error))
        throw std::runtime_error(error);
    return recipes;
}
}  // namespace

// Goal: a few tens of ms for every clip of the game.
static void BM_SynthesizeAll(benchmark::State& s) {
    const std::vector<SoundRecipe> recipes = GameSounds();
    const AllocsPerIteration allocs(s);
    for (auto _ : s) {
        ClipLibrary lib;
        lib.SetRecipes(recipes);
        benchmark::DoNotOptimize(lib.BuildAll());
    }
}
BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond);
static void BM_SynthesizeMusic(benchmark::State& s) {
    for (const SoundRecipe& r : GameSounds())
        if (r.name == "music") {
            const AllocsPerIteration allocs(s);
            for (auto _ : s) benchmark::DoNotOptimize(SynthesizeRecipe(r));
        }
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);
static void BM_SynthesizeEffects(benchmark::State& s) {
    const std::vector<SoundRecipe> recipes = GameSounds();
    const AllocsPerIteration allocs(s);
    for (auto _ : s)
        for (const SoundRecipe& r : recipes)
            if (r.name != "music") benchmark::DoNotOptimize(SynthesizeRecipe(r));
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);
// Goal: a few ms to read the game's sound file.
static void BM_LoadSoundFile(benchmark::State& s) {
    const AllocsPerIteration allocs(s);
    for (auto _ : s) benchmark::DoNotOptimize(GameSounds());
}
BENCHMARK(BM_LoadSoundFile)->Unit(benchmark::kMicrosecond);
// Goal: well under a microsecond for a full pool of 32 voices.
static void BM_AudioUpdate32(benchmark::State& st) {
    World world;
    Audio& audio = world.GetOrCreate<Audio>();
    audio.clips().SetRecipes(GameSounds());
    for (int i = 0; i < 32; ++i) {
        GameObject* o = world.CreateObject("s");
        auto* a = o->AddComponent<AudioSource>();
        a->clip = "coin";
        a->loop = true;
        a->Play();
    }
    const AllocsPerIteration allocs(st);
    for (auto _ : st) {
        world.clock().Advance(1.0f / 60, 1.0f / 60);
        audio.Update();
    }
}
BENCHMARK(BM_AudioUpdate32);
BENCHMARK_MAIN();
