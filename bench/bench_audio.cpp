// Audio costs: synthesizing the built-in clips at start, and the per-frame update.
#include <benchmark/benchmark.h>
#include "bench_allocs.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/clip_recipes.h"

// Goal: a few tens of ms for every built-in clip.
static void BM_SynthesizeAll(benchmark::State& s) {
    const AllocsPerIteration allocs(s);
    for (auto _ : s) {
        ClipLibrary lib;
        benchmark::DoNotOptimize(lib.BuildAll());
    }
}
BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond);
static void BM_SynthesizeMusic(benchmark::State& s) {
    const AllocsPerIteration allocs(s);
    for (auto _ : s) benchmark::DoNotOptimize(SynthesizeMusicTheme());
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);
static void BM_SynthesizeEffects(benchmark::State& s) {
    const AllocsPerIteration allocs(s);
    for (auto _ : s) {
        for (auto n : BuiltInClipNames())
            if (n != "music") {
                AudioClip c;
                SynthesizeBuiltInClip(n, c);
                benchmark::DoNotOptimize(c);
            }
    }
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);
// Goal: well under a microsecond for a full pool of 32 voices.
static void BM_AudioUpdate32(benchmark::State& st) {
    World world;
    Audio& audio = world.GetOrCreate<Audio>();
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
