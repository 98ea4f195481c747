// Sound files: recipes read from JSON synthesize as the synth calls they stand for, songs land on their
// step grid, and a broken file is one line naming the file, the clip and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/sound_file.h"
#include "platform/audio/synth.h"
#include "platform/scene/world.h"
#include "support/temp_dir.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
// After a failed read the list may be empty, so callers check its size or use at() before they
// index it.
std::vector<SoundRecipe> Parse(const std::string& text) {
    std::vector<SoundRecipe> out;
    std::string error;
    EXPECT_TRUE(ParseSoundText(text, "sounds.json", out, error)) << error;
    return out;
}

// Builds the expected clip by hand with Synth and compares it sample by sample with what the
// recipe gives. The comparison is exact, and float sums depend on their order, so the Add calls
// below follow the order of the tones in the file.
TEST(SoundFile, TonesAtSeveralTimesAndArpeggiosMixAsTheSynthCallsTheyStandFor) {
    const std::vector<SoundRecipe> recipes = Parse(R"({"clips": {
        "blip": {"length": 0.5, "peak": 0.7, "tones": [
            {"wave": "Noise", "seconds": 0.02, "envelope": [0.001, 0.02, 0, 0.01], "filter": "Highpass",
             "cutoffHz": 2500, "at": [0, 0.2]},
            {"wave": "Square", "notes": [72, 76], "step": 0.1, "at": 0.05, "seconds": 0.05, "duty": 0.25,
             "endHz": 999},
            {"wave": "Sine", "note": 60, "endNote": 72, "seconds": 0.1, "tremoloHz": 8,
             "tremoloDepth": 0.5}]},
        "same": {"sameAs": "blip"}}})");
    ASSERT_EQ(recipes.size(), 2u);
    Synth s(0.5f, false);
    const Tone noise{.wave = Wave::Noise,
                     .seconds = 0.02f,
                     .envelope = {0.001f, 0.02f, 0, 0.01f},
                     .filter = Filter::Highpass,
                     .cutoffHz = 2500};
    // One tone with "at": [0, 0.2] stands for two Add calls with the same settings, one for each
    // time.
    s.Add(noise, 0);
    s.Add(noise, 0.2f);
    Tone square;  // an arpeggio holds its pitch: the file's endHz is dropped
    square.wave = Wave::Square;
    square.seconds = 0.05f;
    square.duty = 0.25f;
    for (int i = 0; i < 2; ++i) {
        square.hz = NoteHz(i == 0 ? 72 : 76);
        // "step" spaces the notes from "at": note 72 starts at 0.05 s and note 76 at 0.05 + 0.1 =
        // 0.15 s.
        s.Add(square, 0.05f + 0.1f * static_cast<float>(i));
    }
    // The wave is not set here although the file says Sine, so the default of Tone has to be Sine
    // for the samples to match.
    Tone glide;
    glide.hz = NoteHz(60);
    glide.endHz = NoteHz(72);
    glide.seconds = 0.1f;
    glide.tremoloHz = 8;
    glide.tremoloDepth = 0.5f;
    s.Add(glide, 0);
    const AudioClip expected = s.Finish("blip", 0.7f);
    // Both recipes are held to the one expected clip: "same" must keep its own name while its
    // sound comes from "blip".
    for (const SoundRecipe& r : recipes) {
        const AudioClip clip = SynthesizeRecipe(r);
        EXPECT_EQ(clip.name, r.name);
        EXPECT_FALSE(clip.loopable);
        EXPECT_EQ(clip.samples, expected.samples) << r.name;
    }
}

// In a bar, "." is a rest, "-" holds the note before it, a number is a note and a list is a chord.
// Numbers sound on the instruments named in "play", while a string such as "kick" triggers that
// instrument directly, so its track needs no "play".
TEST(SoundFile, SongsPlaceNotesOnTheGridAndHoldsCarryAcrossBarsAndTheLoop) {
    // 4 steps of 0.25 s a bar, 3 bars; the second track's one bar repeats.
    const std::vector<SoundRecipe> recipes = Parse(R"({"clips": {"tune": {"loop": true, "song": {
        "bpm": 120, "beatsPerBar": 2, "stepsPerBeat": 2, "bars": 3,
        "instruments": {
            "lead": {"wave": "Square", "legato": 0.05},
            "echo": {"wave": "Sine", "seconds": 0.01, "transpose": 12},
            "kick": {"wave": "Sine", "hz": 150, "endHz": 45, "seconds": 0.1}},
        "tracks": [
            {"play": ["lead", "echo"],
             "bars": [["-", 60, "-", "-"], ["-", ".", [64, 67], "."], [62, ".", ".", 65]]},
            {"bars": [["kick", ".", "kick", "."]]}]}}}})");
    ASSERT_EQ(recipes.size(), 1u);
    const SoundRecipe& r = recipes[0];
    EXPECT_FLOAT_EQ(r.length, 3.0f);  // 3 bars of 2 beats at 120 per minute
    EXPECT_TRUE(r.loop);
    struct Expected {
        float at;
        Wave wave;
        float hz, endHz, seconds;
    };
    // Tones come track by track, then step by step; within a step, one instrument plays the whole
    // chord before the next one starts, so 64 and 67 on the lead precede 76 and 79 on the echo.
    // The lead has no "seconds" and lasts as long as its steps less the legato: 60 gets 4 * 0.25 -
    // 0.05 = 0.95 s. The echo keeps its fixed 0.01 s and is transposed by 12, so 60 sounds as 72.
    // The kick's single bar repeats three times, giving six hits.
    const Expected kTones[] = {
        // 60 holds into bar 2 (4 steps); 64 and 67 sound together; 65 holds round the loop into bar 1.
        {0.25f, Wave::Square, NoteHz(60), 0, 4 * 0.25f - 0.05f},
        {0.25f, Wave::Sine, NoteHz(72), 0, 0.01f},
        {1.5f, Wave::Square, NoteHz(64), 0, 0.25f - 0.05f},
        {1.5f, Wave::Square, NoteHz(67), 0, 0.2f},
        {1.5f, Wave::Sine, NoteHz(76), 0, 0.01f},
        {1.5f, Wave::Sine, NoteHz(79), 0, 0.01f},
        {2.0f, Wave::Square, NoteHz(62), 0, 0.2f},
        {2.0f, Wave::Sine, NoteHz(74), 0, 0.01f},
        {2.75f, Wave::Square, NoteHz(65), 0, 2 * 0.25f - 0.05f},
        {2.75f, Wave::Sine, NoteHz(77), 0, 0.01f},
        {0.0f, Wave::Sine, 150, 45, 0.1f},
        {0.5f, Wave::Sine, 150, 45, 0.1f},
        {1.0f, Wave::Sine, 150, 45, 0.1f},
        {1.5f, Wave::Sine, 150, 45, 0.1f},
        {2.0f, Wave::Sine, 150, 45, 0.1f},
        {2.5f, Wave::Sine, 150, 45, 0.1f},
    };
    // Must stop the test on a mismatch, since the loop below indexes kTones by the position in
    // r.tones.
    ASSERT_EQ(r.tones.size(), std::size(kTones));
    for (size_t i = 0; i < r.tones.size(); ++i) {
        const PlacedTone& t = r.tones[i];
        EXPECT_FLOAT_EQ(t.at, kTones[i].at) << i;
        EXPECT_EQ(t.tone.wave, kTones[i].wave) << i;
        EXPECT_FLOAT_EQ(t.tone.hz, kTones[i].hz) << i;
        EXPECT_FLOAT_EQ(t.tone.endHz, kTones[i].endHz) << i;
        EXPECT_FLOAT_EQ(t.tone.seconds, kTones[i].seconds) << i;
    }
    // Not looping, the last note ends with the song.
    const std::vector<SoundRecipe> once = Parse(R"({"clips": {"tune": {"song": {
        "bpm": 60, "beatsPerBar": 2, "stepsPerBeat": 1, "bars": 1,
        "instruments": {"lead": {"legato": 0}}, "tracks": [{"play": ["lead"], "bars": [["-", 60]]}]}}}})");
    ASSERT_EQ(once.at(0).tones.size(), 1u);
    // A step lasts 1 s here, and the bar starts with a hold. In a looping song 60 would carry
    // round into that step and last 2 s; without the loop it ends after its own step.
    EXPECT_FLOAT_EQ(once[0].tones[0].tone.seconds, 1.0f);
}

TEST(SoundFile, BrokenFilesNameTheFileTheClipAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment that must appear somewhere in the error, so most leave out the
    // file name, which is checked separately for all cases. Misspellings such as "lenght" and
    // "Sqare" are deliberate, as the error has to quote them. Some cases break a rule between
    // fields whose values are fine alone: with 2 beats of 2 steps a bar needs 4 entries, so 3 are
    // refused, and 4 beats at 1 per minute make a song of 240 s.
    const Case kCases[] = {
        {R"({"clips": {)", "sounds.json: invalid JSON: parse error at line 1"},
        {R"([])", "sounds.json: expected {\"clips\""},
        {R"({"sounds": {}})", "sounds.json: field \"sounds\": unknown key"},
        {R"({"clips": []})", "sounds.json: field \"clips\": expected {name: recipe"},
        {R"({"clips": {"a": {"tones": []}}})", "clip \"a\" field \"length\": missing"},
        {R"({"clips": {"a": {"length": 0}}})",
         "clip \"a\" field \"length\": expected a number in (0, 60], got 0"},
        {R"({"clips": {"a": {"length": 1, "lenght": 2}}})",
         "clip \"a\" field \"lenght\": unknown field (a clip has"},
        {R"({"clips": {"a": {"length": 1, "peak": 2}}})",
         "clip \"a\" field \"peak\": expected a number in (0, 1]"},
        {R"({"clips": {"a": {"length": 1, "tones": [{}, {"wave": "Sqare"}]}}})",
         "clip \"a\" field \"tones[1].wave\": expected one of Sine, Square, Triangle, Saw, Noise, got "
         "\"Sqare\""},
        {R"({"clips": {"a": {"length": 1, "tones": [{"filter": "Notch"}]}}})",
         "field \"tones[0].filter\": expected one of None, Lowpass, Highpass, Bandpass"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"hz": 440, "note": 60}]}}})",
         "field \"tones[0].note\": give hz or note, not both"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"note": 60, "notes": [60]}]}}})",
         "field \"tones[0].notes\": give hz, note or notes, only one"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"note": 128}]}}})",
         "field \"tones[0].note\": expected a whole number in [0, 127], got 128"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"envelope": [0.1, 0.1, 1.5, 0.1]}]}}})",
         "field \"tones[0].envelope\": expected [attack, decay, sustain, release]"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"at": [0, -1]}]}}})",
         "field \"tones[0].at[1]\": expected"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"note": 60, "step": 0.1}]}}})",
         "field \"tones[0].step\": a step goes with notes"},
        {R"({"clips": {"a": {"length": 1, "tones": [{"volume": 0.5, "legato": 0.1}]}}})",
         "field \"tones[0].legato\": unknown field (a tone has wave,"},
        {R"({"clips": {"a": {"length": 1}, "b": {"sameAs": "c"}}})",
         "clip \"b\" field \"sameAs\": expected the name of a clip with a recipe of its own, got \"c\""},
        {R"({"clips": {"a": {"length": 1}, "b": {"sameAs": "a", "peak": 1}}})",
         "clip \"b\" field \"sameAs\": a clip that is the same as another has no other field"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 4, "stepsPerBeat": 2, "tracks": []}}}})",
         "clip \"m\" field \"song.bars\": missing"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 4, "stepsPerBeat": 2, "bars": 1,
             "tracks": [], "tempo": 3}}}})",
         "field \"song.tempo\": unknown field (a song has"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 2, "stepsPerBeat": 2, "bars": 1,
             "tracks": [{"bars": [[".", ".", "."]]}]}}}})",
         "field \"song.tracks[0].bars[0]\": expected a list of 4 steps"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 1, "stepsPerBeat": 2, "bars": 1,
             "instruments": {"kick": {}}, "tracks": [{"bars": [["kick", "snare"]]}]}}}})",
         "field \"song.tracks[0].bars[0][1]\": unknown instrument \"snare\" (instruments: kick)"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 1, "stepsPerBeat": 2, "bars": 1,
             "instruments": {"kick": {}}, "tracks": [{"bars": [[60, "."]]}]}}}})",
         "field \"song.tracks[0].bars[0][0]\": a note on a track that plays no instrument"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 1, "stepsPerBeat": 2, "bars": 1,
             "tracks": [{"play": ["lead"], "bars": [[60, "."]]}]}}}})",
         "field \"song.tracks[0].play[0]\": unknown instrument \"lead\" (instruments: none)"},
        {R"({"clips": {"m": {"song": {"bpm": 120, "beatsPerBar": 1, "stepsPerBeat": 2, "bars": 1,
             "instruments": {"lead": {"transpose": 0.5}}, "tracks": []}}}})",
         "field \"song.instruments.lead.transpose\": expected a whole number in [-96, 96]"},
        {R"({"clips": {"m": {"song": {"bpm": 1, "beatsPerBar": 4, "stepsPerBeat": 1, "bars": 1,
             "tracks": []}}}})",
         "clip \"m\" field \"song\": lasts 240"},
    };
    for (const Case& c : kCases) {
        // Starts with one recipe, so that both a cleared list and one with recipes added would
        // show up as a changed size.
        std::vector<SoundRecipe> out(1);
        std::string error;
        EXPECT_FALSE(ParseSoundText(c.text, "sounds.json", out, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error << "\n  wanted: " << c.message;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the file name.
        EXPECT_EQ(error.rfind("sounds.json: ", 0), 0u) << error;
        // Holds for invalid JSON too, where the parser's own message becomes part of the error.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(out.size(), 1u) << "a failed read leaves the recipes as they were";
    }
}

TEST(SoundFile, TheAppInstallsTheAssetsSoundsAndAGameWithoutAFileHasNone) {
    TempDir dir("sounds");
    World world;
    std::string error;
    // The folder has no sounds.json yet, which counts as success with no recipes and not as an
    // error.
    EXPECT_TRUE(InstallSounds(world, dir.path(), error)) << error;
    EXPECT_TRUE(world.GetOrCreate<Audio>().clips().recipes().empty());
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before InstallSounds reads it.
        std::ofstream(dir.path() + "/sounds.json")
            << R"({"clips": {"beep": {"length": 0.1, "tones": [{}]}}})";
    }
    // Installs into the same world a second time, so recipes must also arrive in an Audio that
    // already exists.
    ASSERT_TRUE(InstallSounds(world, dir.path(), error)) << error;
    const AudioClip* beep = world.GetOrCreate<Audio>().clips().Find("beep");
    ASSERT_NE(beep, nullptr);
    // A length of 0.1 s at kClipSampleRate samples per second gives a tenth of that rate. The
    // empty tone {} is valid and takes the defaults.
    EXPECT_EQ(beep->samples.size(), static_cast<size_t>(kClipSampleRate / 10));
    { std::ofstream(dir.path() + "/sounds.json") << R"({"clips": {"beep": {"length": "long"}}})"; }
    // The file was overwritten with a string where a number belongs. The error has to begin with
    // the full path, then name the clip and the field.
    EXPECT_FALSE(InstallSounds(world, dir.path(), error));
    EXPECT_EQ(error.rfind(dir.path() + "/sounds.json: clip \"beep\" field \"length\"", 0), 0u) << error;
}

}  // namespace
