// A small synthesizer for a game's sounds: oscillators with pitch glides, ADSR envelopes, one-pole
// filters, and a mix buffer that notes are added into (wrapping round for seamless loops).
// Cost: a few ns per sample per note; no allocation except the mix buffer. Repeatable: the noise comes
// from the synth's own seeded generator.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Filter { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    float attack = 0.004f;  ///< Rise from 0 to full. [s] [Limit: >= 0]
    float decay = 0.06f;    ///< Fall from full to the sustain level. [s] [Limit: >= 0]
    float sustain = 0.7f;   ///< Level held until the release. [0..1]
    float release = 0.06f;  ///< Fade to 0 after the hold. [s] [Limit: >= 0]
};

/// One note.
struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440;        ///< Start pitch. [Hz] [Limit: > 0]
    float endHz = 0;       ///< Pitch reached at the end of the note (glide); 0: no glide. [Hz]
    float seconds = 0.1f;  ///< Hold time before the release starts. [s] [Limit: >= 0]
    Envelope envelope;
    float volume = 0.5f;  ///< [0..1]
    float duty = 0.5f;    ///< Square: fraction of the period spent high. [0.05..0.95]
    Filter filter = Filter::None;
    float cutoffHz = 2000;   ///< Filter corner at the start. [Hz] [Limit: > 0]
    float endCutoffHz = 0;   ///< Corner at the end (sweep); 0: fixed. [Hz]
    float tremoloHz = 0;     ///< Volume wobble rate (bells); 0: none. [Hz]
    float tremoloDepth = 0;  ///< [0..1]

    /// Hold plus release. [s]
    float length() const { return seconds + envelope.release; }
};

/// MIDI note number to frequency (69 = A4 = 440 Hz).
float NoteHz(int midiNote);

class Synth {
public:
    /// A mix buffer of `seconds`; with `wrap`, notes running past the end continue at the start.
    Synth(float seconds, bool wrap, uint32_t seed = 0x5eed1234u);

    /// Adds `tone` starting at `at` seconds.
    void Add(const Tone& tone, float at);

    std::span<float> mix() { return mix_; }
    /// The mix scaled so its peak is `peak` of full scale, as 16-bit samples.
    AudioClip Finish(std::string name, float peak) const;

private:
    std::vector<float> mix_;
    bool wrap_;
    uint32_t noise_;
};
