// A sound as the engine plays it: mono 16-bit samples at a fixed rate, made by the synth at start.
// Cost: 2 bytes per sample (a 16 s theme at 22.05 kHz is 700 KB); reading one is free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Every clip uses this rate: half of CD rate keeps memory and synthesis time low, and toy-like sounds
/// lose nothing audible below 11 kHz. [Hz]
constexpr int kClipSampleRate = 22050;

struct AudioClip {
    std::string name;
    std::vector<int16_t> samples;  ///< mono, kClipSampleRate
    bool loopable = false;         ///< made to repeat without a seam (the music)

    /// [s]
    double seconds() const { return static_cast<double>(samples.size()) / kClipSampleRate; }
};
