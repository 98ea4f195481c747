// The theme: a bouncy melody over I–vi–IV–V, a bass line, off-beat chords and a light beat. It is
// rendered into a wrapping mix, so notes ringing past the end (the pickup into bar 1) continue at the
// start and the loop has no seam.
#include <array>

#include "platform/audio/clip_recipes.h"
#include "platform/audio/synth.h"

namespace {

constexpr float kBeat = 0.5f;  // 120 beats per minute: 11025 samples a beat
constexpr float kEighth = kBeat / 2;
constexpr int kBars = 8;
constexpr float kBar = 4 * kBeat;
constexpr int kRest = 0;
constexpr int kHold = 1;

struct Bar {
    int bass;                   // root, MIDI
    std::array<int, 3> chord;   // voicing around middle C, MIDI
    std::array<int, 8> melody;  // eighths: MIDI note, kRest or kHold
};

constexpr Bar kSong[kBars] = {
    {48, {60, 64, 67}, {72, 76, 79, 76, 81, 79, 76, kHold}},        // C
    {45, {57, 60, 64}, {76, kHold, 74, 72, 74, 76, 72, kHold}},     // Am
    {41, {57, 60, 65}, {77, 81, 84, 81, 79, 77, 76, kHold}},        // F
    {43, {55, 59, 62}, {74, kHold, 79, kHold, 77, 76, 74, kRest}},  // G
    {48, {60, 64, 67}, {72, 76, 79, 76, 81, 79, 76, kHold}},        // C
    {45, {57, 60, 64}, {81, kHold, 79, 76, 79, 81, 84, kHold}},     // Am
    {50, {57, 62, 65}, {81, 77, 74, 77, 81, kHold, 79, 77}},        // Dm
    {43, {55, 59, 62}, {79, kHold, 74, kHold, 71, kRest, 67, 71}},  // G, with a pickup into bar 1
};

// Bass on eighths: root, octave, fifth, octave, fifth (-1: silent eighth).
constexpr int kBassPattern[8] = {0, -1, 12, -1, 7, -1, 12, 7};

void Melody(Synth& s) {
    const Tone lead{.wave = Wave::Square,
                    .envelope = {0.005f, 0.1f, 0.6f, 0.06f},
                    .volume = 0.3f,
                    .duty = 0.25f,
                    .filter = Filter::Lowpass,
                    .cutoffHz = 3500};
    const Tone glock{
        .wave = Wave::Sine, .seconds = 0.01f, .envelope = {0.002f, 0.15f, 0, 0.08f}, .volume = 0.08f};
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& notes = kSong[bar].melody;
        for (int i = 0; i < 8; ++i) {
            if (notes[i] == kRest || notes[i] == kHold) continue;
            int eighths = 1;
            // Holds carry on into the next bar too (the pickup at the very end wraps into bar 1).
            for (int j = bar * 8 + i + 1; kSong[(j / 8) % kBars].melody[j % 8] == kHold; ++j) ++eighths;
            const float at = bar * kBar + i * kEighth;
            Tone t = lead;
            t.hz = NoteHz(notes[i]);
            t.seconds = eighths * kEighth - 0.02f;  // legato: the pickup still sounds at the loop point
            s.Add(t, at);
            Tone g = glock;
            g.hz = NoteHz(notes[i] + 24);
            s.Add(g, at);
        }
    }
}

void Bass(Synth& s) {
    const Tone bass{
        .wave = Wave::Triangle, .seconds = 0.17f, .envelope = {0.004f, 0.08f, 0.7f, 0.05f}, .volume = 0.55f};
    for (int bar = 0; bar < kBars; ++bar)
        for (int i = 0; i < 8; ++i) {
            if (kBassPattern[i] < 0) continue;
            Tone t = bass;
            t.hz = NoteHz(kSong[bar].bass + kBassPattern[i]);
            s.Add(t, bar * kBar + i * kEighth);
        }
}

void Chords(Synth& s) {
    const Tone stab{
        .wave = Wave::Triangle, .seconds = 0.12f, .envelope = {0.003f, 0.1f, 0.4f, 0.06f}, .volume = 0.12f};
    for (int bar = 0; bar < kBars; ++bar) {
        std::array<float, 3> hz{};
        for (size_t n = 0; n < hz.size(); ++n) hz[n] = NoteHz(kSong[bar].chord[n]);
        for (float beat : {1.0f, 3.0f}) s.Arpeggio(stab, hz, 0, bar * kBar + beat * kBeat);
    }
}

void Drums(Synth& s) {
    const Tone kick{.wave = Wave::Sine,
                    .hz = 150,
                    .endHz = 45,
                    .seconds = 0.1f,
                    .envelope = {0.001f, 0.12f, 0, 0.03f},
                    .volume = 0.7f};
    const Tone snare{.wave = Wave::Noise,
                     .seconds = 0.05f,
                     .envelope = {0.001f, 0.08f, 0, 0.04f},
                     .volume = 0.35f,
                     .filter = Filter::Bandpass,
                     .cutoffHz = 1800};
    const Tone hat{.wave = Wave::Noise,
                   .seconds = 0.01f,
                   .envelope = {0.001f, 0.02f, 0, 0.02f},
                   .volume = 0.2f,
                   .filter = Filter::Highpass,
                   .cutoffHz = 6000};
    for (int beat = 0; beat < kBars * 4; ++beat) {
        const float at = beat * kBeat;
        s.Add(beat % 2 == 0 ? kick : snare, at);
        s.Add(hat, at + kEighth);
    }
}

}  // namespace

AudioClip SynthesizeMusicTheme() {
    Synth s(kBars * kBar, true);
    Melody(s);
    Bass(s);
    Chords(s);
    Drums(s);
    return s.Finish("music", 0.6f);
}
