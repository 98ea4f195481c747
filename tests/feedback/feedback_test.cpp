// Named sounds, vibrations and effects: lookups, play modes and the warnings for missing names.
#include <memory>
#include <string>

#include "../core/core_fixture.h"
#include "platform/audio/audio.h"
#include "platform/fx/particle_effect.h"
#include "platform/haptics/haptics.h"
#include "support/log_capture.h"

namespace {

// Simulated seconds per frame. The frame counts in the tests build on it: 4 frames are 0.2 s and
// outlast the 0.1 s clip, and 100 frames are 5 s.
constexpr float kDt = 0.05f;

// Gives each test a world whose audio clips and haptics backend are in place before a game manager
// exists. A test calls Manager() first, because Source() and PlaysOver() go through `gm`, which is
// null until then.
class FeedbackTest : public CoreTest {
protected:
    FeedbackTest() {
        // A clip of 0.1 s: two frames.
        world.GetOrCreate<Audio>().clips().Add(
            AudioClip{"blip", std::vector<int16_t>(kClipSampleRate / 10, 1000), false});
        // The raw pointer is taken before the move, which leaves `rec` empty. The world's Haptics
        // holds the backend from then on, and the tests read the recorded calls through `haptics`.
        auto rec = std::make_unique<RecordingHaptics>();
        haptics = rec.get();
        world.GetOrCreate<Haptics>().SetBackend(std::move(rec));
    }
    // A game manager with `sounds`, after its first tick (sources made, music started).
    GameManager& Manager(std::vector<Sound> sounds) {
        GameObject* go = world.CreateObject("Managers");
        gm = go->AddComponent<GameManager>();
        // Both lists are filled before the frame below, because that first tick makes the sources
        // that Source() later dereferences.
        gm->audioManager.sounds = std::move(sounds);
        // "Upgrade" is listed twice with different values, so a lookup that took the last match
        // would record 99 instead of 30.
        gm->hapticManager.haptics = {{"Upgrade", 30}, {"BookPickup", 15}, {"Upgrade", 99}};
        Frames(1, kDt);
        return *gm;
    }
    // The default volume is not zero, so a muted source can be told from an untouched one. Looping
    // is left as Sound has it, and tests that need it set it on the result.
    static Sound Entry(const char* name, SoundPlayMode mode, const char* clip = "blip", float volume = 0.8f) {
        Sound s;
        s.name = name;
        s.soundPlayMode = mode;
        s.clip = clip;
        s.volume = volume;
        return s;
    }
    // `i` is the position in the list given to Manager(), not a lookup by name, so two entries
    // with the same name can still be told apart.
    AudioSource& Source(int i) { return *gm->audioManager.sounds[static_cast<size_t>(i)].source; }
    // Plays of source `i` over `frames` frames, counted as silent-to-playing changes between frames.
    int PlaysOver(int i, int frames, bool playingNow) {
        // `playingNow` is the state before the first frame. With true, a play already under way
        // adds nothing. The state is sampled once per frame, so two plays count as two only if a
        // sample between them is silent.
        int starts = 0;
        bool was = playingNow;
        for (int f = 0; f < frames; ++f) {
            world.Frame(kDt, kDt);
            const bool now = Source(i).IsPlaying();
            starts += now && !was;
            was = now;
        }
        return starts;
    }
    int ObjectsNamed(const std::string& name) {
        int n = 0;
        // Objects already marked for destruction are left out, so the count does not depend on
        // when the world really removes them.
        world.ForEachObject([&](GameObject& o) { n += o.name == name && !o.destroyPending(); });
        return n;
    }

    GameManager* gm = nullptr;
    RecordingHaptics* haptics = nullptr;
};

// The music entry stands second in the list, so starting whichever entry comes first would fail
// here. The last checks show that the source sits on the manager's own object and that a complete
// setup logs no warning.
TEST_F(FeedbackTest, MusicStartsWithTheGameOnItsOwnLoopingSource) {
    Sound theme = Entry("theme", SoundPlayMode::Overwrite, "music", 0.5f);
    theme.loop = true;
    Manager({Entry("pop", SoundPlayMode::Overwrite), theme});
    EXPECT_FALSE(Source(0).IsPlaying());
    EXPECT_TRUE(Source(1).IsPlaying());
    EXPECT_TRUE(Source(1).loop);
    EXPECT_EQ(Source(1).volume, 0.5f);
    EXPECT_EQ(&Source(1).gameObject(), &gm->gameObject());
    EXPECT_EQ(CountLevel(LogLevel::Warning), 0);
}

// Covers sounds, vibrations and effects in one go. The log is cleared after the manager's first
// tick, so its startup lines do not count towards the total below.
TEST_F(FeedbackTest, MissingNamesWarnOncePerCallAndDoNothingElse) {
    Manager({Entry("theme", SoundPlayMode::Overwrite)});
    log.clear();
    const size_t objects = world.objectCount();
    gm->audioManager.PlayAudio("nope");
    gm->audioManager.PlayAudio("nope");
    gm->audioManager.StopAudio("Theme");  // names are case-sensitive
    gm->hapticManager.PlayHaptic("Nope");
    EXPECT_EQ(gm->VFX_Manager.SpawnVfx("Nope", Vec3(0)), nullptr);
    EXPECT_EQ(Count(LogLevel::Warning, "Sound nope not found!"), 2);
    EXPECT_EQ(Count(LogLevel::Warning, "Sound Theme not found!"), 1);
    EXPECT_EQ(Count(LogLevel::Warning, "Haptic Nope not found!"), 1);
    EXPECT_EQ(Count(LogLevel::Warning, "Vfx Nope Not Found!"), 1);
    // The four counts above add up to 2 + 1 + 1 + 1 = 5, so no other line was captured beside the
    // expected warnings.
    EXPECT_EQ(static_cast<int>(log.size()), 5);
    EXPECT_TRUE(haptics->calls.empty());
    EXPECT_EQ(world.objectCount(), objects);
    // A game without a music entry starts silently, with the same one warning.
    World w;
    LogCapture ownLog;  // this game's lines only
    w.CreateObject("M")->AddComponent<GameManager>();
    w.Frame(kDt, kDt);
    EXPECT_EQ(ownLog.Count(LogLevel::Warning), 1);
    // One line is the warning and the other is the startup message. An empty log would fail too,
    // since 0 - 1 wraps to a huge unsigned number.
    EXPECT_EQ(ownLog.lines.size() - 1, 1u);  // and "Test Logging!"
}

// Both "hit" entries have a source of their own, at index 1 and 2, so the test can see which one
// was played.
TEST_F(FeedbackTest, FirstEntryOfANameWins) {
    Manager({Entry("theme", SoundPlayMode::Overwrite), Entry("hit", SoundPlayMode::Overwrite),
             Entry("hit", SoundPlayMode::Overwrite)});
    gm->audioManager.PlayAudio("hit");
    EXPECT_TRUE(Source(1).IsPlaying());
    EXPECT_FALSE(Source(2).IsPlaying());
    gm->hapticManager.PlayHaptic("Upgrade");
    EXPECT_EQ(haptics->calls, std::vector<int>{30});
}

TEST_F(FeedbackTest, OncePlaysOnlyTheFirstRequest) {
    Manager({Entry("theme", SoundPlayMode::Overwrite), Entry("fanfare", SoundPlayMode::Once)});
    log.clear();
    gm->audioManager.PlayAudio("fanfare");
    EXPECT_TRUE(Source(1).IsPlaying());
    // Four frames are 0.2 s, so the 0.1 s clip has run out before the second request. The silence
    // after that request then comes from the play mode and not from a clip still in progress.
    EXPECT_EQ(PlaysOver(1, 4, true), 0);
    gm->audioManager.PlayAudio("fanfare");
    EXPECT_FALSE(Source(1).IsPlaying());
    EXPECT_EQ(PlaysOver(1, 4, false), 0);
    // A refused second request is normal behaviour and leaves no line in the log.
    EXPECT_TRUE(log.empty());
}

TEST_F(FeedbackTest, OverwriteRestartsFromTheBeginning) {
    Manager({Entry("theme", SoundPlayMode::Overwrite), Entry("pop", SoundPlayMode::Overwrite, "coin")});
    gm->audioManager.PlayAudio("pop");
    Frames(1, kDt);
    const float before = Source(1).playbackTime();
    // Playback has to have moved on first, because a restart can only be seen as a time smaller
    // than the one before.
    ASSERT_GT(before, 0.0f);
    gm->audioManager.PlayAudio("pop");
    EXPECT_LT(Source(1).playbackTime(), before);
}

// The direct Play() is under way when the three requests arrive. Passing true keeps it out of the
// count, so the result is the 3 queued plays, and 40 frames (2 s) leave ample time for them.
TEST_F(FeedbackTest, WaitQueuesOnePlayPerRequestBehindTheCurrentOne) {
    Manager({Entry("theme", SoundPlayMode::Overwrite), Entry("tick", SoundPlayMode::Wait)});
    Source(1).Play();
    for (int i = 0; i < 3; ++i) gm->audioManager.PlayAudio("tick");
    EXPECT_EQ(PlaysOver(1, 40, true), 3);
    EXPECT_FALSE(Source(1).IsPlaying());
    // From silence, a request plays on the next frame.
    gm->audioManager.PlayAudio("tick");
    EXPECT_EQ(PlaysOver(1, 1, false), 1);
}

// Each request makes an object of its own named "Sound coin", while the entry's source stays
// silent. Six frames are 0.3 s, enough for the 0.1 s clips to end and their objects to go.
TEST_F(FeedbackTest, DuplicatesOverlapAndGoAwayWhenSilent) {
    Manager({Entry("theme", SoundPlayMode::Overwrite), Entry("coin", SoundPlayMode::Duplicate)});
    gm->audioManager.ToggleSounds();  // muting touches only the entries' own sources
    gm->audioManager.PlayAudio("coin");
    gm->audioManager.PlayAudio("coin");
    EXPECT_EQ(ObjectsNamed("Sound coin"), 2);
    world.ForEachObject([](GameObject& o) {
        if (o.name != "Sound coin") return;
        AudioSource* s = o.GetComponent<AudioSource>();
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(s->volume, 0.8f);
    });
    EXPECT_FALSE(Source(1).IsPlaying());
    Frames(6, kDt);
    EXPECT_EQ(ObjectsNamed("Sound coin"), 0);
}

// 100 frames are 5 s, fifty times the length of the clip, so an object removed when its clip first
// ends would be gone by then.
TEST_F(FeedbackTest, LoopingDuplicateStaysForGood) {
    Sound s = Entry("theme", SoundPlayMode::Overwrite);
    Sound loop = Entry("hum", SoundPlayMode::Duplicate);
    loop.loop = true;
    Manager({s, loop});
    gm->audioManager.PlayAudio("hum");
    Frames(100, kDt);
    EXPECT_EQ(ObjectsNamed("Sound hum"), 1);
}

// The three volumes differ (0.5, 0.8, 0.3), so each restored value must come from its own entry.
// "theme" follows the music switch and the other two follow the sounds switch.
TEST_F(FeedbackTest, MutingMusicAndSoundsIsSeparate) {
    Manager({Entry("theme", SoundPlayMode::Overwrite, "music", 0.5f), Entry("pop", SoundPlayMode::Overwrite),
             Entry("hit", SoundPlayMode::Overwrite, "blip", 0.3f)});
    AudioManager& a = gm->audioManager;
    a.ToggleSounds();
    EXPECT_EQ(Source(0).volume, 0.5f);
    EXPECT_EQ(Source(1).volume, 0.0f);
    EXPECT_EQ(Source(2).volume, 0.0f);
    a.ToggleMusic();
    EXPECT_EQ(Source(0).volume, 0.0f);
    // Sounds come back while music is still muted, so the theme has to stay at 0 until its own
    // switch is toggled again.
    a.ToggleSounds();
    EXPECT_EQ(Source(0).volume, 0.0f);
    EXPECT_EQ(Source(1).volume, 0.8f);
    EXPECT_EQ(Source(2).volume, 0.3f);
    a.ToggleMusic();
    EXPECT_EQ(Source(0).volume, 0.5f);
}

TEST_F(FeedbackTest, VibrationSwitchedOffAsksNothing) {
    Manager({Entry("theme", SoundPlayMode::Overwrite)});
    log.clear();
    HapticManager& h = gm->hapticManager;
    h.PlayHaptic("BookPickup");
    h.DisableVibration();
    h.PlayHaptic("BookPickup");
    h.PlayHaptic("Missing");  // no lookup, no warning
    EXPECT_TRUE(log.empty());
    // DisableVibration() is a toggle: the first call switched vibration off and this one switches
    // it on again. The recorded calls are therefore 15 from before and 30 from after, with nothing
    // between.
    h.DisableVibration();
    h.PlayHaptic("Upgrade");
    EXPECT_EQ(haptics->calls, (std::vector<int>{15, 30}));
}

TEST_F(FeedbackTest, EffectsAreCopiesOfTheirTemplate) {
    Manager({Entry("theme", SoundPlayMode::Overwrite)});
    // The template is created in the world's template store. A spawned copy has no parent, so it
    // stands at the top of the scene and not under the store.
    GameObject* proto = world.CreateObject("Sparkle", &world.templateStore());
    proto->AddComponent<ParticleEffect>();
    // "Empty" is a known name without a template. That case has its own warning, different from
    // the one for an unknown name, and also returns null.
    gm->VFX_Manager.VFX_Effects = {{"Sparkle", Template{Ref<GameObject>(proto)}}, {"Empty", Template{}}};
    log.clear();
    GameObject* a = gm->VFX_Manager.SpawnVfx("Sparkle", Vec3(1, 2, 3));
    GameObject* b = gm->VFX_Manager.SpawnVfx("Sparkle", Vec3(0), Vec3(0, 90, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_NE(a->GetComponent<ParticleEffect>(), nullptr);
    // A turn of 90 degrees about y points forward along +x. The tolerance covers rounding in the
    // rotation.
    EXPECT_NEAR(b->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(gm->VFX_Manager.SpawnVfx("Empty", Vec3(0)), nullptr);
    EXPECT_EQ(Count(LogLevel::Warning, "Fvx not attached on Empty"), 1);
    EXPECT_EQ(static_cast<int>(log.size()), 1);
}

}  // namespace
