// The built-in sounds by name: short effects for a cheerful toy-like game and a looping theme, each a
// recipe for the synth. Nothing is read from disk.
// Cost: 0.01–1 ms per effect and ~7 ms for the theme on one core here; make each once and keep it.
#pragma once

#include <span>
#include <string_view>

#include "platform/audio/audio_clip.h"

/// Every built-in clip name, in a fixed order ("error" and "deny" are the same sound).
std::span<const std::string_view> BuiltInClipNames();

/// Synthesizes the built-in clip `name` into `out` (named `name`); false when there is none.
bool SynthesizeBuiltInClip(std::string_view name, AudioClip& out);

/// The 16 s theme (8 bars at 120 beats per minute), seamless at the loop point.
AudioClip SynthesizeMusicTheme();
