/*
 * Checks synthesized clips as raw samples, then sources and the mixer in a World, then opening an
 * output device. Source tests run on the silent backend, where game time alone moves playback, so
 * a clip ends in an exact frame and each voice's gain, pitch and loop flag can be read back. Play
 * and PlayOneShot take voices from the pool in Audio, which passes settings on to the backend;
 * tests therefore compare what a source reports with what the backend holds. The last tests reopen
 * the audio while sources play and expect them to carry on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/audio/synth.h"
#include "platform/log.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "support/game_sounds.h"
#include "support/log_capture.h"

namespace {

constexpr float kDt = 1.0f / 16;  // exact in binary, so clip ends land on frame boundaries

// Covers the samples from `from` up to but not including `to`; an empty range gives 0 instead of a
// division by zero.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// --- clips ---------------------------------------------------------------------------------------------

TEST(AudioClips, TheGamesClipsHaveSensibleLengthsAndLevels) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    // The size check below ties this table to the recipes: a sound added to the game needs a row
    // here as well.
    constexpr Case kCases[] = {
        {"coin", 0.1, 0.6},  {"pop", 0.03, 0.3},    {"whoosh", 0.2, 1.0},   {"click", 0.01, 0.1},
        {"build", 0.4, 2.0}, {"upgrade", 0.3, 1.5}, {"error", 0.15, 0.8},   {"deny", 0.15, 0.8},
        {"bell", 0.8, 3.0},  {"paper", 0.1, 0.8},   {"sweep", 0.2, 1.0},    {"step", 0.03, 0.3},
        {"cash", 0.2, 1.2},  {"unlock", 0.2, 1.2},  {"tutorial", 0.3, 2.0}, {"music", 8.0, 16.0},
    };
    ClipLibrary library;
    library.SetRecipes(GameSounds());
    ASSERT_EQ(library.recipes().size(), std::size(kCases));
    for (const Case& c : kCases) {
        const AudioClip* clip = library.Find(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_GE(clip->seconds(), c.minSeconds) << c.name;
        EXPECT_LE(clip->seconds(), c.maxSeconds) << c.name;
        const int peak = Peak(clip->samples);
        // The bounds work out as a peak between 8191 and 32767 and an RMS above about 655. The
        // peak alone would let a single loud sample in a silent clip pass, which is what the RMS
        // check is for.
        EXPECT_GT(peak, 32767 / 4) << c.name << ": too quiet";
        EXPECT_LT(peak, 32767) << c.name << ": clipped";
        EXPECT_GT(Rms(clip->samples, 0, clip->samples.size()), 32767 * 0.02) << c.name << ": mostly silence";
        // A loop runs from its last sample straight into its first and need not be at rest there.
        // For other clips 330 is about 1% of full scale.
        if (clip->loopable) continue;
        // Effects start and end at rest: no click when they begin or run out.
        EXPECT_LT(std::abs(clip->samples.front()), 330) << c.name;
        EXPECT_LT(std::abs(clip->samples.back()), 330) << c.name;
    }
    EXPECT_EQ(library.Find("music"), library.Find("music"));  // made once, then cached
}

// Two separate libraries, so the second clip is synthesized anew and not taken from the first
// one's cache. The samples must match exactly, noise included.
TEST(AudioClips, SynthesisIsRepeatable) {
    ClipLibrary a, b;
    a.SetRecipes(GameSounds());
    b.SetRecipes(GameSounds());
    for (const char* name : {"paper", "music"})
        EXPECT_EQ(a.Find(name)->samples, b.Find(name)->samples) << name;
}

TEST(AudioClips, MusicLoopsWithoutAClick) {
    ClipLibrary library;
    library.SetRecipes(GameSounds());
    const AudioClip& music = *library.Find("music");
    ASSERT_TRUE(music.loopable);
    const std::vector<int16_t>& s = music.samples;
    const size_t n = s.size();
    EXPECT_EQ(n % (kClipSampleRate / 2), 0u) << "a whole number of beats at 120 per minute";
    // The theme still sounds at the loop point (no fade hiding a seam) ...
    EXPECT_GT(Rms(s, n - kClipSampleRate / 50, n), 0.2 * Rms(s, 0, n));
    // ... and the step from the last sample to the first is no bigger than a typical step inside it.
    double steps = 0;
    // Root mean square of the n - 1 differences between neighbouring samples. The jump at the loop
    // point must stay within it, or it would be heard as a click once per pass.
    for (size_t i = 1; i < n; ++i) steps += std::pow(static_cast<double>(s[i] - s[i - 1]), 2);
    const double typicalStep = std::sqrt(steps / static_cast<double>(n - 1));
    EXPECT_LE(std::abs(s[n - 1] - s[0]), typicalStep) << s[n - 1] << " -> " << s[0];
}

TEST(AudioClips, AWrappingMixCarriesNotesPastTheEndIntoTheStart) {
    // A 441 Hz sine (50 samples a period) from 0.9 s to 1.25 s in a 1 s mix.
    const Tone tone{.wave = Wave::Sine, .hz = 441, .seconds = 0.3f, .envelope = {0.01f, 0, 1, 0.05f}};
    Synth wrapped(1.0f, true), cut(1.0f, false);
    wrapped.Add(tone, 0.9f);
    cut.Add(tone, 0.9f);
    const AudioClip w = wrapped.Finish("w", 0.5f), c = cut.Finish("c", 0.5f);
    // The tone overruns the 1 s mix by 0.25 s, so the first 0.1 s measured here is filled in the
    // wrapped mix and stays zero in the cut one.
    const size_t n = w.samples.size(), head = kClipSampleRate / 10;
    // Half of full scale is 16383.5, which rounds to 16384.
    EXPECT_EQ(Peak(w.samples), 16384);  // Finish scales to the asked peak
    EXPECT_GT(Rms(w.samples, 0, head), 0.5 * Rms(w.samples, n - head, n));
    EXPECT_EQ(Rms(c.samples, 0, head), 0);
    // Across the loop point the sine steps like anywhere else: at most 2π·441/22050 of its amplitude.
    EXPECT_LE(std::abs(w.samples[n - 1] - w.samples[0]), 16384 * 0.13);
}

TEST(AudioClips, UnknownNameWarnsOnceAndGivesNull) {
    LogCapture log;
    ClipLibrary library;
    library.SetRecipes(GameSounds());
    EXPECT_EQ(library.Find("kazoo"), nullptr);
    EXPECT_EQ(library.Find("kazoo"), nullptr);
    EXPECT_EQ(library.Find("tuba"), nullptr);
    // The pattern includes the quotes, so it counts lines naming exactly this clip: two lookups,
    // one line.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"kazoo\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"tuba\""), 1);
    AudioClip own;
    own.name = "coin";
    EXPECT_TRUE(library.Add(own));  // a clip added wins over a recipe not made yet
    // The recipe for "coin" would have produced samples; an empty clip shows that the added one is
    // returned. A second Add under the same name is refused.
    EXPECT_TRUE(library.Find("coin")->samples.empty());
    EXPECT_FALSE(library.Add(own));
}

// --- sources -------------------------------------------------------------------------------------------

struct AudioTest : ::testing::Test {
    // Members are built in declaration order, so world exists before audio is bound to the object
    // it owns. The clip "half" lasts exactly eight frames of 1/16 s, and most frame counts below
    // follow from that.
    AudioTest() : audio(world.GetOrCreate<Audio>()) {
        InstallGameSounds(world);
        AudioClip half;  // 0.5 s
        half.name = "half";
        half.samples.assign(kClipSampleRate / 2, 1000);
        audio.clips().Add(std::move(half));
    }
    // Built the way the scene loader builds: fields are set before the source is enabled.
    AudioSource* Make(const std::function<void(AudioSource&)>& settings, GameObject** object = nullptr,
                      Transform* parent = nullptr) {
        // A component added outside a build could be enabled before its fields are set, and
        // playOnEnable would then start the wrong clip. The defaults come before settings(), so a
        // test can override them.
        world.BeginBuild();
        GameObject* o = world.CreateObject("Speaker", parent);
        auto s = std::make_unique<AudioSource>();
        s->clip = "half";
        s->playOnEnable = false;
        settings(*s);
        auto* raw = static_cast<AudioSource*>(o->AddComponent(std::move(s)));
        world.EndBuild({o});
        if (object) *object = o;
        return raw;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    // The cast holds only while the silent backend is in use, so this must not be called after
    // Open has found a device.
    SilentBackend& silent() { return static_cast<SilentBackend&>(audio.backend()); }
    // Asks the backend voice by voice, independently of audio.playingVoices(), so a voice that
    // Audio released but the backend still plays is caught.
    int Sounding() {
        int n = 0;
        for (int v = 0; v < audio.backend().voiceCount(); ++v) n += audio.backend().Sounding(v);
        return n;
    }
    LogCapture log;
    World world;
    Audio& audio;
};

TEST_F(AudioTest, StartsSilentAndAClipLastsItsLengthOverPitchInGameTime) {
    EXPECT_STREQ(audio.backendName(), "silent");
    struct Case {
        float pitch;
        int frames;  // 0.5 s / pitch in frames of 1/16 s
    };
    for (Case c : {Case{2, 4}, Case{1, 8}, Case{0.5f, 16}}) {
        AudioSource* s = Make([&](AudioSource& a) { a.pitch = c.pitch; });
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        Frames(c.frames - 1);
        EXPECT_TRUE(s->IsPlaying()) << c.pitch;
        // playbackTime() counts seconds of the clip, not of the game: at pitch 2, three frames
        // give 3/16 * 2 = 0.375.
        EXPECT_NEAR(s->playbackTime(), (c.frames - 1) * kDt * c.pitch, 1e-6) << c.pitch;
        Frames(1);
        EXPECT_FALSE(s->IsPlaying()) << c.pitch;
        EXPECT_EQ(Sounding(), 0) << "the backend voice is stopped too";
    }
}

TEST_F(AudioTest, PlayOnEnableAndRestartAndUnplayableClips) {
    AudioSource* s = Make([](AudioSource& a) { a.playOnEnable = true; });
    EXPECT_TRUE(s->IsPlaying());
    Frames(6);
    s->Play();  // restarts from the beginning on the same voice
    EXPECT_EQ(s->playbackTime(), 0);
    EXPECT_EQ(audio.playingVoices(), 1);
    // 6 + 7 = 13 frames since the first start is more than the clip's 8, so it can still be
    // playing only because of the restart.
    Frames(7);
    EXPECT_TRUE(s->IsPlaying());
    s->clip = "";
    s->Play();  // nothing to play: what played stops
    EXPECT_FALSE(s->IsPlaying());
    s->clip = "kazoo";
    s->Play();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "kazoo"), 1);
}

TEST_F(AudioTest, ALoopKeepsPlayingUntilStoppedOrSwitchedOff) {
    AudioSource* s = Make([](AudioSource& a) { a.loop = true; });
    s->Play();
    // Five full passes and three frames, so the position within the clip is 3/16 s.
    Frames(8 * 5 + 3);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->playbackTime(), 3 * kDt, 1e-6);
    EXPECT_TRUE(silent().voice(0).loop);
    s->loop = false;  // the current pass finishes
    // Five frames of the pass are left: after four it still plays, and the fifth ends it. The
    // first of them also carries the cleared loop flag to the backend.
    Frames(4);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FALSE(silent().voice(0).loop);
    Frames(1);
    EXPECT_FALSE(s->IsPlaying());

    s->loop = true;
    s->Play();
    Frames(20);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Sounding(), 0);
}

TEST_F(AudioTest, MixerGroupsMuteAndScaleOnlyTheirOwnSourcesAtOnce) {
    AudioSource* music = Make([](AudioSource& a) {
        a.group = AudioGroup::Music;
        a.loop = true;
        a.volume = 0.8f;
    });
    AudioSource* effect = Make([](AudioSource& a) { a.loop = true; });
    music->Play();
    effect->Play();
    struct Case {
        bool muteMusic, muteEffects;
        float musicGain, effectGain;
    };
    for (Case c : {Case{true, false, 0, 1}, Case{false, true, 0.8f, 0}, Case{true, true, 0, 0},
                   Case{false, false, 0.8f, 1}}) {
        audio.SetMuted(AudioGroup::Music, c.muteMusic);
        audio.SetMuted(AudioGroup::Effects, c.muteEffects);
        // No frame in between: the backend has the new gains already.
        EXPECT_FLOAT_EQ(silent().voice(music->voice()).gain, c.musicGain) << c.muteMusic << c.muteEffects;
        EXPECT_FLOAT_EQ(silent().voice(effect->voice()).gain, c.effectGain) << c.muteMusic << c.muteEffects;
    }
    audio.SetVolume(AudioGroup::Music, 0.5f);
    audio.SetMasterVolume(0.5f);
    // The source's volume, its group's volume and the master volume multiply: 0.8 * 0.5 * 0.5 =
    // 0.2. The effect has only the master's 0.5, as its group was left alone.
    EXPECT_FLOAT_EQ(music->outputGain(), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(effect->outputGain(), 0.5f);
    effect->volume = 0.25f;  // a field change reaches the backend in the frame
    effect->pitch = 1.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(effect->outputGain(), 0.125f);
    EXPECT_FLOAT_EQ(silent().voice(effect->voice()).pitch, 1.5f);
    Frames(40);
    EXPECT_TRUE(music->IsPlaying());  // muted or quiet, time still runs and loops go on
}

TEST_F(AudioTest, HidingOrDestroyingTheObjectStopsEverythingItPlays) {
    // The order matters: the check below uses `how <= DisableComponent` to mean that the source
    // still exists. In the two destroy cases s dangles and must not be used, so a new way to hide
    // goes before DestroyDeferred.
    enum How { HideSelf, HideParent, DisableComponent, DestroyDeferred, DestroyNow };
    for (How how : {HideSelf, HideParent, DisableComponent, DestroyDeferred, DestroyNow}) {
        GameObject* parent = world.CreateObject("Room");
        GameObject* o = nullptr;
        AudioSource* s = Make([](AudioSource& a) { a.loop = true; }, &o, &parent->transform());
        s->Play();
        s->PlayOneShot("half", 0.5f);
        // Two voices, the looping clip and the one-shot. No case runs more than one frame before
        // the check, while "half" lasts eight, so silence cannot come from a sound running out.
        ASSERT_EQ(audio.playingVoices(), 2);
        switch (how) {
            case HideSelf:
                o->SetActive(false);
                break;
            case HideParent:
                parent->SetActive(false);
                break;
            case DisableComponent:
                s->SetEnabled(false);
                break;
            case DestroyDeferred:
                world.Destroy(o);
                Frames(1);
                break;
            case DestroyNow:
                world.DestroyImmediate(o);
                break;
        }
        EXPECT_EQ(audio.playingVoices(), 0) << how;
        EXPECT_EQ(Sounding(), 0) << how;
        if (how <= DisableComponent) {
            EXPECT_FALSE(s->IsPlaying()) << how;
            s->Play();  // a hidden source does not play
            EXPECT_FALSE(s->IsPlaying()) << how;
        }
        world.DestroyImmediate(parent);
        Frames(1);
    }
}

TEST_F(AudioTest, OneShotsPlayOnTopAtTheirOwnScale) {
    AudioSource* s = Make([](AudioSource& a) { a.volume = 0.5f; });
    s->Play();
    Frames(4);
    s->PlayOneShot("half", 0.5f);
    s->PlayOneShot("coin", 1.0f);
    EXPECT_EQ(audio.playingVoices(), 3);
    // Voices are handed out in the order of the calls. The scale multiplies the source's volume:
    // 0.5 for the clip, 0.5 * 0.5 = 0.25 for "half" and 0.5 * 1 for "coin".
    float gains[3] = {silent().voice(0).gain, silent().voice(1).gain, silent().voice(2).gain};
    EXPECT_FLOAT_EQ(gains[0], 0.5f);
    EXPECT_FLOAT_EQ(gains[1], 0.25f);
    EXPECT_FLOAT_EQ(gains[2], 0.5f);
    Frames(4);  // the clip ends; the one-shots go on
    EXPECT_TRUE(s->IsPlaying());
    // IsPlaying() includes one-shots, but outputGain() speaks only for the source's own clip,
    // which has ended.
    EXPECT_EQ(s->outputGain(), 0);
    Frames(4);
    // Eight frames after the one-shots began. This needs "coin" to last at most 0.5 s, which is
    // tighter than the 0.6 s the clip table allows.
    EXPECT_FALSE(s->IsPlaying());
    s->PlayOneShot("kazoo");
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, AFullPoolTakesTheOldestEffectButNeverMusicOrLoops) {
    AudioSource* music = Make([](AudioSource& a) {
        a.group = AudioGroup::Music;
        a.clip = "music";  // not looping: music is kept for being music
    });
    music->Play();
    std::vector<AudioSource*> effects;
    for (int i = 0; i < Audio::kMaxVoices + 8; ++i) {
        effects.push_back(Make([](AudioSource&) {}));
        effects.back()->Play();
    }
    EXPECT_EQ(audio.playingVoices(), Audio::kMaxVoices);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(silent().voice(music->voice()).starts, 1) << "the music voice was never taken";
    // With 32 voices, one held by the music, 31 of the 40 effects fit. Each later one takes the
    // voice of the oldest, so the first nine are cut off and nothing counts as dropped.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(effects[static_cast<size_t>(i)]->IsPlaying()) << i;
    for (size_t i = 9; i < effects.size(); ++i) EXPECT_TRUE(effects[i]->IsPlaying()) << i;
    EXPECT_EQ(audio.droppedSounds(), 0);

    // Loops cannot be taken, so voices run out once 31 effects loop, and the remaining 40 - 31 = 9
    // calls are dropped.
    for (AudioSource* e : effects) {
        e->loop = true;
        e->Play();
    }
    EXPECT_EQ(audio.droppedSounds(), 9);  // 31 loops fit beside the music; the rest find no voice
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioTest, SceneFilesSetUpSources) {
    RegisterAudioTypes();
    std::string error;
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
        {"name": "Theme", "components": [{"type": "AudioSource", "clip": "music", "loop": true,
                                          "group": "Music", "volume": 0.6}]},
        {"name": "Sfx", "components": [{"type": "AudioSource", "clip": "coin", "playOnEnable": false,
                                        "pitch": 1.2}]}
    ]})",
                              "audio.json", error))
        << error;
    auto* theme = world.Find("Theme")->GetComponent<AudioSource>();
    auto* sfx = world.Find("Sfx")->GetComponent<AudioSource>();
    // The file leaves playOnEnable out for Theme, so the default applies and the source starts as
    // the scene is loaded.
    EXPECT_TRUE(theme->IsPlaying());
    EXPECT_EQ(theme->group, AudioGroup::Music);
    EXPECT_FALSE(sfx->IsPlaying());
    const TypeDesc* t = Registry::Get().Find("AudioSource");
    const MethodDesc* oneShot = t->FindMethod("PlayOneShot");
    ASSERT_NE(oneShot, nullptr);
    // Passes only the clip name, as a call from data would; the scale is left to its default.
    oneShot->invoke(*oneShot, t->storage(sfx), CallArg{std::string("pop")});
    EXPECT_TRUE(sfx->IsPlaying());
    audio.SetMuted(AudioGroup::Music, true);
    EXPECT_EQ(theme->outputGain(), 0);
    EXPECT_FLOAT_EQ(sfx->outputGain(), 0);  // one-shots do not count as the source's clip
}

// --- devices -------------------------------------------------------------------------------------------

// OpenAL reads ALSOFT_DRIVERS when the process first opens a device: every test that opens one sets it.
void UseNullDriver() { setenv("ALSOFT_DRIVERS", "null", 1); }

TEST_F(AudioTest, NoDeviceGivesTheSilentBackendAndOneInfoLine) {
    UseNullDriver();
    AudioSource* s = Make([](AudioSource& a) { a.loop = true; });
    s->Play();
    // Opened twice on purpose: the second failure must not log again. A named device that does not
    // exist makes Auto fall back even where sound hardware is present.
    audio.Open(AudioBackendKind::Auto, "no such device");
    audio.Open(AudioBackendKind::Auto, "no such device");
    EXPECT_STREQ(audio.backendName(), "silent");
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(log.Count(LogLevel::Info, "audio is off"), 1);
    EXPECT_TRUE(s->IsPlaying());  // carried over to the new backend
    EXPECT_EQ(Sounding(), 1);
}

TEST_F(AudioTest, OpenALNullDriverPlaysClips) {
    UseNullDriver();
    AudioSource* theme = Make([](AudioSource& a) {
        a.clip = "music";
        a.loop = true;
        a.group = AudioGroup::Music;
    });
    theme->Play();  // on the silent backend: carried over at its position
    Frames(3);
    audio.Open(AudioBackendKind::Auto);
    if (!audio.deviceOpen()) GTEST_SKIP() << "OpenAL cannot open even its null driver here";
    EXPECT_STREQ(audio.backendName(), "openal");
    // Valid only after the check above: without a device the backend is not an OpenALBackend.
    auto& al = static_cast<OpenALBackend&>(audio.backend());
    EXPECT_EQ(al.voiceCount(), Audio::kMaxVoices);
    EXPECT_EQ(al.bufferCount(), audio.clips().clips().size()) << "every clip uploaded at open";
    EXPECT_EQ(Sounding(), 1);
    AudioSource* coin = Make([](AudioSource& a) { a.clip = "coin"; });
    coin->Play();
    coin->PlayOneShot("bell");
    // The theme, the coin and the bell. Stop() later ends the source's one-shots together with its
    // clip, which leaves only the theme.
    EXPECT_EQ(Sounding(), 3);
    audio.SetMuted(AudioGroup::Effects, true);
    coin->pitch = 0.5f;
    Frames(1);
    coin->Stop();
    EXPECT_EQ(Sounding(), 1);
    // Equal to the clip count again after several plays, so buffers are shared between plays and
    // not made for each one.
    EXPECT_EQ(al.bufferCount(), audio.clips().clips().size()) << "no upload per play";
    EXPECT_EQ(al.errorCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "OpenAL"), 0);
}

}  // namespace
