/*
 * Keeps each GLSL body as a raw string and joins the requested one to a version line and default
 * precisions. The two stages of a program meet through their in and out variables, whose names,
 * types and flat qualifiers must agree, and the attribute locations must agree with the vertex
 * layout used for the draw. Soft-edged shapes turn a distance into alpha, leave the colour
 * unmultiplied and discard pixels that are nearly transparent.
 */
#include "platform/render/shader_source.h"

namespace {

// Baked, lit world-space vertices (mesh_batch.h): the shapes and characters.
const char* const kSolidVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vColor;

void main() {
    vColor = aColor.rgb;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Lighting is already in the vertex colour, so it passes through unchanged. Alpha is fixed at 1,
// since the vertex stage drops the one in aColor.
const char* const kSolidFragment = R"(
in vec3 vColor;
out vec4 outColor;

void main() { outColor = vec4(vColor, 1.0); }
)";

// Baked ground patches, a rounded rectangle with a blurred edge each.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aShape;
layout(location = 3) in float aAlpha;
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out vec4 vShape;  // half footprint x, z [m], corner radius [m], blur [m]
flat out float vAlpha;

void main() {
    vLocal = aLocal;
    vShape = aShape;
    vAlpha = aAlpha;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragment = R"(
in vec2 vLocal;
flat in vec4 vShape;
flat in float vAlpha;
out vec4 outColor;

void main() {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = vAlpha * (1.0 - smoothstep(-0.7 * vShape.w, 1.3 * vShape.w, d));  // reaches past the foot
    if (a <= 0.002) discard;
    outColor = vec4(0.08, 0.1, 0.18, a);
}
)";

// Instanced camera-facing quads: row0.x is the diameter [m], the w column the centre.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
out vec2 vLocal;

void main() {
    vec3 centre = vec3(aRow0.w, aRow1.w, aRow2.w);
    vec3 world = centre + (uCameraRight * aPosition.x + uCameraUp * aPosition.z) * aRow0.x;
    vLocal = aPosition.xz;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 outColor;

void main() {
    float r = length(vLocal) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.65, 1.0, r));
    if (a <= 0.002) discard;
    outColor = vec4(vColor.rgb, a);
}
)";

// aCorner runs from 0 to 1 across the quad. aRect is position and size, while aUv holds two
// opposite corners, hence the mix. The last line maps pixels with y down to clip space with y up:
// on a 1280 × 720 screen, pixel (320, 180) becomes (-0.5, 0.5).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec4 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vCorner;
out vec2 vUv;
out vec4 vColor;
out vec2 vSize;
flat out vec4 vParams;

void main() {
    vec2 px = aRect.xy + aCorner * aRect.zw;
    vCorner = aCorner;
    vUv = mix(aUv.xy, aUv.zw, aCorner);
    vColor = aColor;
    vSize = aRect.zw;
    vParams = aParams;
    gl_Position = vec4(px.x / uScreen.x * 2.0 - 1.0, 1.0 - px.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Rects, fills, discs and rings; glyphs have their own program below.
const char* const kUiFragment = R"(
in vec2 vCorner;
in vec2 vUv;
in vec4 vColor;
in vec2 vSize;
flat in vec4 vParams;
out vec4 outColor;

const float kTau = 6.28318531;

float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// Share of the pixel inside the unit circle at radius r (r = 1 on the edge).
float Inside(float r, float edge) { return clamp((edge - r) / max(fwidth(r), 1e-4) + 0.5, 0.0, 1.0); }

void main() {
    int kind = int(vParams.x + 0.5);
    int code = int(vParams.z + 0.5);
    int method = code / 8;
    int origin = (code / 2) - method * 4;
    bool clockwise = code - (code / 2) * 2 == 1;
    float fill = vParams.y;
    // Fills (y grows downwards): horizontal from the left or right, vertical from the top or bottom,
    // radial from a side, clockwise on screen or not.
    if (method == 1) {
        float t = origin == 1 ? 1.0 - vCorner.x : vCorner.x;
        if (t > fill) discard;
    } else if (method == 2) {
        float t = origin == 2 ? vCorner.y : 1.0 - vCorner.y;
        if (t > fill) discard;
    } else if (method == 3) {
        vec2 p = vCorner - 0.5;
        vec2 start = origin == 0 ? vec2(-1.0, 0.0) : origin == 1 ? vec2(1.0, 0.0)
                   : origin == 2 ? vec2(0.0, -1.0) : vec2(0.0, 1.0);
        float angle = atan(Cross2(start, p), dot(start, p));
        float t = (angle < 0.0 ? angle + kTau : angle) / kTau;
        if (!clockwise) t = 1.0 - t;
        if (t > fill) discard;
    }
    float a = 1.0;
    if (kind == 2 || kind == 3) {
        float r = length(vCorner - 0.5) * 2.0;
        a = Inside(r, 1.0);
        if (kind == 3) a *= 1.0 - Inside(r, vParams.w);
    } else if (kind == 4) {
        vec2 p = (vCorner - 0.5) * vSize;
        vec2 q = abs(p) - (vSize * 0.5 - vParams.w);
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vParams.w;
        a = clamp(0.5 - d, 0.0, 1.0);
    }
    a *= vColor.a;
    if (a <= 0.002) discard;
    outColor = vec4(vColor.rgb, a);
}
)";

// Distance-field glyphs (UiQuadKind::Glyph, never filled); vParams.w is the edge in the atlas.
const char* const kUiTextFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
out vec4 outColor;

void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d), 1e-4) * 0.6;
    float a = smoothstep(vParams.w - w, vParams.w + w, d) * vColor.a;
    if (a <= 0.002) discard;
    outColor = vec4(vColor.rgb, a);
}
)";

}  // namespace

std::string ShaderSource(ShaderProgramKind program, ShaderStage stage, GlslTarget target) {
    // The version line has to come first: each body opens with a line break, and GLSL ES 3.00
    // accepts nothing before the directive.
    std::string s = target == GlslTarget::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    // GLSL ES fragment shaders have no default float precision, so the bodies would not compile
    // there without this; desktop GLSL accepts the lines too.
    s += "precision highp float;\nprecision highp int;\n";
    const bool vertex = stage == ShaderStage::Vertex;
    switch (program) {
        case ShaderProgramKind::Solid:
            s += vertex ? kSolidVertex : kSolidFragment;
            break;
        case ShaderProgramKind::Shadow:
            s += vertex ? kShadowVertex : kShadowFragment;
            break;
        case ShaderProgramKind::Particle:
            s += vertex ? kParticleVertex : kParticleFragment;
            break;
        case ShaderProgramKind::Ui:
            s += vertex ? kUiVertex : kUiFragment;
            break;
        // Text shares the UI vertex stage, so both programs read one instance layout; the text
        // fragment stage just leaves vCorner and vSize unread.
        case ShaderProgramKind::UiText:
            s += vertex ? kUiVertex : kUiTextFragment;
            break;
    }
    return s;
}
