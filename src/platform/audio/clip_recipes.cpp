/*
 * Builds the short effect clips from layered tones and filtered noise, and maps clip names to the
 * functions that make them. Each recipe creates a Synth, adds sounds at chosen start times and
 * finishes with a peak level. SynthesizeBuiltInClip finds the recipe in kRecipes and runs it,
 * while BuiltInClipNames exposes the same table's names. In the recipes here the length given to
 * Synth exceeds the latest start + seconds + release, which must be kept in mind when a sound is
 * moved or lengthened.
 */
#include "platform/audio/clip_recipes.h"

#include <array>

#include "platform/audio/synth.h"

namespace {

// Peaks: effects sit a little under full scale so a few at once rarely clip the device's mix.
constexpr float kEffectPeak = 0.8f;

// Attack, decay and release are times in seconds, while sustain is a level. A sustain of 0 makes a
// sound die away over its decay.
Envelope Env(float attack, float decay, float sustain, float release) {
    return Envelope{attack, decay, sustain, release};
}

// Two notes, the second higher and longer. The first ends at 0.05 + 0.01 = 0.06 s and the second
// starts at 0.055 s, so they join without a gap. The tail ends at 0.055 + 0.28 + 0.02 = 0.355 s,
// just inside 0.36.
AudioClip Coin() {
    Synth s(0.36f, false);
    s.Add({.wave = Wave::Square,
           .hz = NoteHz(83),
           .seconds = 0.05f,
           .envelope = Env(0.002f, 0.02f, 0.8f, 0.01f),
           .volume = 0.5f},
          0);
    s.Add({.wave = Wave::Square,
           .hz = NoteHz(88),
           .seconds = 0.28f,
           .envelope = Env(0.002f, 0.3f, 0, 0.02f),
           .volume = 0.5f},
          0.055f);
    return s.Finish("coin", kEffectPeak);
}

// A tone rising two octaves, 300 to 1200 Hz, within 0.06 s; the 4 ms of low-passed noise gives it
// a soft front edge.
AudioClip Pop() {
    Synth s(0.1f, false);
    s.Add({.wave = Wave::Sine,
           .hz = 300,
           .endHz = 1200,
           .seconds = 0.06f,
           .envelope = Env(0.002f, 0.06f, 0, 0.02f),
           .volume = 0.8f},
          0);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.004f,
           .envelope = Env(0.001f, 0.004f, 0, 0.003f),
           .volume = 0.25f,
           .filter = Filter::Lowpass,
           .cutoffHz = 3000},
          0);
    return s.Finish("pop", kEffectPeak);
}

// Attack and decay of 0.15 s each fill the 0.3 s, so the loudness peaks halfway while the noise
// band climbs from 300 to 3000 Hz.
AudioClip Whoosh() {
    Synth s(0.46f, false);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.3f,
           .envelope = Env(0.15f, 0.15f, 0.3f, 0.15f),
           .volume = 0.9f,
           .filter = Filter::Bandpass,
           .cutoffHz = 300,
           .endCutoffHz = 3000},
          0);
    return s.Finish("whoosh", 0.7f);
}

// The tone lasts only 12 cycles (2000 Hz x 0.006 s), too short to be heard as a note; the
// high-passed noise sharpens its start.
AudioClip Click() {
    Synth s(0.03f, false);
    s.Add({.wave = Wave::Square,
           .hz = 2000,
           .seconds = 0.006f,
           .envelope = Env(0.001f, 0.008f, 0, 0.008f),
           .volume = 0.6f},
          0);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.003f,
           .envelope = Env(0.0005f, 0.003f, 0, 0.003f),
           .volume = 0.3f,
           .filter = Filter::Highpass,
           .cutoffHz = 3000},
          0);
    return s.Finish("click", 0.6f);
}

AudioClip Build() {
    Synth s(0.98f, false);
    const float run[] = {NoteHz(72), NoteHz(76), NoteHz(79)};
    // Three notes start at 0, 0.1 and 0.2 s. The last fades out at 0.2 + 0.07 + 0.04 = 0.31 s,
    // just overlapping the chord at 0.3 s.
    s.Arpeggio({.wave = Wave::Square,
                .seconds = 0.07f,
                .envelope = Env(0.003f, 0.05f, 0.6f, 0.04f),
                .volume = 0.3f,
                .duty = 0.25f},
               run, 0.1f, 0);
    const float chord[] = {NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84)};
    // A step of 0 starts all four notes together, as a chord.
    s.Arpeggio({.wave = Wave::Triangle,
                .seconds = 0.4f,
                .envelope = Env(0.005f, 0.4f, 0.3f, 0.25f),
                .volume = 0.35f},
               chord, 0, 0.3f);
    // Doubles the chord's top note with a quiet square wave of the same envelope, adding
    // brightness without sounding like a separate note.
    s.Add({.wave = Wave::Square,
           .hz = NoteHz(84),
           .seconds = 0.4f,
           .envelope = Env(0.005f, 0.4f, 0.3f, 0.25f),
           .volume = 0.12f,
           .duty = 0.25f},
          0.3f);
    return s.Finish("build", kEffectPeak);
}

AudioClip Upgrade() {
    Synth s(0.62f, false);
    const float run[] = {NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84), NoteHz(88), NoteHz(91)};
    // Six notes 0.05 s apart, the last starting at 0.25 s, which is when the sine glide below
    // reaches its top.
    s.Arpeggio({.wave = Wave::Square,
                .seconds = 0.045f,
                .envelope = Env(0.002f, 0.04f, 0.5f, 0.08f),
                .volume = 0.28f},
               run, 0.05f, 0);
    s.Add({.wave = Wave::Sine,
           .hz = NoteHz(72),
           .endHz = NoteHz(84),
           .seconds = 0.25f,
           .envelope = Env(0.02f, 0.2f, 0.5f, 0.05f),
           .volume = 0.25f},
          0);
    // Most of this note is its release: 0.05 s held and 0.25 s fading. At 14 Hz the tremolo fits
    // about four wobbles into those 0.3 s.
    s.Add({.wave = Wave::Triangle,
           .hz = NoteHz(88),
           .seconds = 0.05f,
           .envelope = Env(0.005f, 0.3f, 0, 0.25f),
           .volume = 0.3f,
           .tremoloHz = 14,
           .tremoloDepth = 0.5f},
          0.3f);
    return s.Finish("upgrade", kEffectPeak);
}

// Two falling buzzes. The first is over at 0.12 + 0.03 = 0.15 s and the second starts at 0.17 s,
// so a 0.02 s gap keeps them apart.
AudioClip Deny() {
    Synth s(0.34f, false);
    for (float at : {0.0f, 0.17f}) {
        s.Add({.wave = Wave::Square,
               .hz = 180,
               .endHz = 150,
               .seconds = 0.12f,
               .envelope = Env(0.005f, 0.05f, 0.8f, 0.03f),
               .volume = 0.5f,
               .filter = Filter::Lowpass,
               .cutoffHz = 1500},
              at);
        // Slightly off the square wave's pitch on purpose: 190 against 180 Hz beats about 10 times
        // a second, slowing to 8 at 158 against 150, which makes the buzz rough.
        s.Add({.wave = Wave::Saw,
               .hz = 190,
               .endHz = 158,
               .seconds = 0.12f,
               .envelope = Env(0.005f, 0.05f, 0.8f, 0.03f),
               .volume = 0.3f,
               .filter = Filter::Lowpass,
               .cutoffHz = 1500},
              at);
    }
    return s.Finish("error", kEffectPeak);
}

AudioClip Bell() {
    // An electric school bell: a hammer on a metal dome, so inharmonic partials and a fast wobble.
    Synth s(1.72f, false);
    // Each row is a frequency and a volume: 900, 2484 and 4860 Hz, quieter as they rise. All stay
    // below 11025 Hz, half the sample rate, above which a tone would fold back as a wrong pitch.
    const float partials[][2] = {{900, 0.5f}, {900 * 2.76f, 0.3f}, {900 * 5.4f, 0.12f}};
    for (auto& p : partials)
        s.Add({.wave = Wave::Sine,
               .hz = p[0],
               .seconds = 1.2f,
               .envelope = Env(0.005f, 0.1f, 0.8f, 0.5f),
               .volume = p[1],
               .tremoloHz = 18,
               .tremoloDepth = 0.6f},
              0);
    return s.Finish("bell", 0.75f);
}

AudioClip Paper() {
    Synth s(0.36f, false);
    // A quiet bed of noise under the crackles, so the gaps between them are not silent.
    s.Add({.wave = Wave::Noise,
           .seconds = 0.25f,
           .envelope = Env(0.03f, 0.1f, 0.5f, 0.05f),
           .volume = 0.15f,
           .filter = Filter::Bandpass,
           .cutoffHz = 3000},
          0);
    // Crackles at uneven times: a rustle, not a rhythm.
    constexpr float kCrackles[][3] = {{0.00f, 0.012f, 0.7f}, {0.035f, 0.02f, 0.5f}, {0.06f, 0.01f, 0.9f},
                                      {0.10f, 0.025f, 0.6f}, {0.13f, 0.008f, 0.8f}, {0.17f, 0.018f, 0.5f},
                                      {0.21f, 0.012f, 0.7f}, {0.24f, 0.02f, 0.4f},  {0.28f, 0.01f, 0.3f}};
    // Columns are start, length and volume. The length also serves as the decay, so a longer
    // crackle fades more slowly: the second row starts at 0.035 s and lasts 0.02 s.
    for (auto& c : kCrackles)
        s.Add({.wave = Wave::Noise,
               .seconds = c[1],
               .envelope = Env(0.001f, c[1], 0.2f, 0.01f),
               .volume = c[2],
               .filter = Filter::Highpass,
               .cutoffHz = 2500},
              c[0]);
    return s.Finish("paper", 0.7f);
}

// Two strokes, the noise band rising from 1500 to 4000 Hz and then coming back down. The first is
// gone by 0.18 + 0.1 = 0.28 s, leaving 0.04 s of silence before the second at 0.32 s.
AudioClip Sweep() {
    Synth s(0.6f, false);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.18f,
           .envelope = Env(0.08f, 0.1f, 0.5f, 0.1f),
           .volume = 0.6f,
           .filter = Filter::Bandpass,
           .cutoffHz = 1500,
           .endCutoffHz = 4000},
          0);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.16f,
           .envelope = Env(0.06f, 0.1f, 0.5f, 0.1f),
           .volume = 0.5f,
           .filter = Filter::Bandpass,
           .cutoffHz = 4000,
           .endCutoffHz = 1500},
          0.32f);
    return s.Finish("sweep", 0.6f);
}

// A dull noise whose filter closes from 600 to 200 Hz, over a short tone falling from 110 to 60 Hz
// that gives it weight. Its peak of 0.5 is the lowest among the recipes here.
AudioClip Step() {
    Synth s(0.09f, false);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.02f,
           .envelope = Env(0.002f, 0.03f, 0, 0.04f),
           .volume = 0.8f,
           .filter = Filter::Lowpass,
           .cutoffHz = 600,
           .endCutoffHz = 200},
          0);
    s.Add({.wave = Wave::Sine,
           .hz = 110,
           .endHz = 60,
           .seconds = 0.03f,
           .envelope = Env(0.002f, 0.05f, 0, 0.03f),
           .volume = 0.6f},
          0);
    return s.Finish("step", 0.5f);
}

AudioClip Cash() {
    Synth s(0.72f, false);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.015f,
           .envelope = Env(0.001f, 0.015f, 0, 0.01f),
           .volume = 0.6f,
           .filter = Filter::Highpass,
           .cutoffHz = 2000},
          0);
    // A low thump under the noise burst, over by 0.07 s, before the ring begins at 0.08 s.
    s.Add({.wave = Wave::Sine,
           .hz = 150,
           .endHz = 80,
           .seconds = 0.04f,
           .envelope = Env(0.002f, 0.05f, 0, 0.03f),
           .volume = 0.5f},
          0);
    const float ring[] = {NoteHz(96), NoteHz(100)};
    // Both notes start together at 0.08 s, and their tail sets the clip's length: 0.08 + 0.5 + 0.1
    // = 0.68 s of the 0.72.
    s.Arpeggio({.wave = Wave::Sine, .seconds = 0.5f, .envelope = Env(0.002f, 0.5f, 0, 0.1f), .volume = 0.4f},
               ring, 0.0f, 0.08f);
    // Runs from 0.06 to 0.13 s, bridging the thump and the ring.
    s.Add({.wave = Wave::Square,
           .hz = NoteHz(91),
           .seconds = 0.04f,
           .envelope = Env(0.002f, 0.04f, 0.3f, 0.03f),
           .volume = 0.2f},
          0.06f);
    return s.Finish("cash", kEffectPeak);
}

// An 8 ms tick, then three rising notes 0.1 s apart. The first two last 0.08 + 0.03 = 0.11 s, so
// each runs 0.01 s into the next; the third is held longer and wavers.
AudioClip Unlock() {
    Synth s(0.62f, false);
    s.Add({.wave = Wave::Noise,
           .seconds = 0.008f,
           .envelope = Env(0.001f, 0.008f, 0, 0.005f),
           .volume = 0.4f,
           .filter = Filter::Highpass,
           .cutoffHz = 2500},
          0);
    s.Add({.wave = Wave::Triangle,
           .hz = NoteHz(79),
           .seconds = 0.08f,
           .envelope = Env(0.003f, 0.05f, 0.7f, 0.03f),
           .volume = 0.45f},
          0.01f);
    s.Add({.wave = Wave::Triangle,
           .hz = NoteHz(84),
           .seconds = 0.08f,
           .envelope = Env(0.003f, 0.05f, 0.7f, 0.03f),
           .volume = 0.45f},
          0.11f);
    s.Add({.wave = Wave::Triangle,
           .hz = NoteHz(91),
           .seconds = 0.3f,
           .envelope = Env(0.003f, 0.3f, 0, 0.1f),
           .volume = 0.45f,
           .tremoloHz = 10,
           .tremoloDepth = 0.3f},
          0.21f);
    return s.Finish("unlock", kEffectPeak);
}

AudioClip Tutorial() {
    Synth s(1.0f, false);
    s.Add({.wave = Wave::Sine,
           .hz = NoteHz(88),
           .seconds = 0.6f,
           .envelope = Env(0.01f, 0.6f, 0, 0.3f),
           .volume = 0.5f},
          0);
    // A faint tone at twice the first note's frequency. It fades in half the time, so the note
    // starts bright and turns mellow.
    s.Add({.wave = Wave::Sine,
           .hz = NoteHz(88) * 2,
           .seconds = 0.3f,
           .envelope = Env(0.01f, 0.3f, 0, 0.2f),
           .volume = 0.08f},
          0);
    // Enters while the first note is still sounding, so the two ring together.
    s.Add({.wave = Wave::Sine,
           .hz = NoteHz(95),
           .seconds = 0.55f,
           .envelope = Env(0.01f, 0.55f, 0, 0.3f),
           .volume = 0.35f},
          0.12f);
    return s.Finish("tutorial", 0.6f);
}

// A plain function pointer is enough, as the recipes take no arguments, and it lets the table be
// constexpr.
struct Recipe {
    std::string_view name;
    AudioClip (*make)();
};

// A new row is all a new clip needs, since the name list is derived from this table. Row order is
// also the order in which BuildAll makes the clips. "error" and "deny" share a recipe but become
// two separate clips.
constexpr Recipe kRecipes[] = {
    {"coin", Coin},   {"pop", Pop},         {"whoosh", Whoosh},     {"click", Click},
    {"build", Build}, {"upgrade", Upgrade}, {"error", Deny},        {"deny", Deny},
    {"bell", Bell},   {"paper", Paper},     {"sweep", Sweep},       {"step", Step},
    {"cash", Cash},   {"unlock", Unlock},   {"tutorial", Tutorial}, {"music", SynthesizeMusicTheme},
};

// Filled at compile time and sized from kRecipes, so names and recipes cannot drift apart.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kRecipes)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

}  // namespace

// The span points at a constant that lives as long as the program, so callers may keep it.
std::span<const std::string_view> BuiltInClipNames() { return kNames; }

// Leaves `out` untouched and returns false for an unknown name.
bool SynthesizeBuiltInClip(std::string_view name, AudioClip& out) {
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        out = r.make();
        // Replaces the name the recipe set: Deny names its clip "error", and without this a
        // request for "deny" would not find it in the library and would synthesize it again each
        // time.
        out.name = std::string(name);
        return true;
    }
    return false;
}
