// The renderer's GLSL programs: lit baked shapes, blob shadows, instanced particles and the UI (rects
// with fills, discs, rings, distance-field text). One source serves GL 3.3 core and WebGL2: the bodies
// keep to the GLSL ES 3.00 subset, and only the version line differs. One small program per kind of
// draw rather than one with a mode switch: llvmpipe runs every branch of an if for every pixel.
// Cost: strings assembled once when the renderer starts.
#pragma once

#include <string>

enum class GlslTarget { Desktop330, Es300 };
enum class ShaderProgramKind { Solid, Shadow, Particle, Ui, UiText };
enum class ShaderStage { Vertex, Fragment };

#if defined(__EMSCRIPTEN__)
constexpr GlslTarget kNativeGlsl = GlslTarget::Es300;
#else
constexpr GlslTarget kNativeGlsl = GlslTarget::Desktop330;
#endif

/// The full source: version line, precision, body.
std::string ShaderSource(ShaderProgramKind program, ShaderStage stage, GlslTarget target = kNativeGlsl);
