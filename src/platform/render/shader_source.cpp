#include "platform/render/shader_source.h"

namespace {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
uniform int uMode;  // 0 lit, 1 ground shadow, 2 camera-facing particle
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec3 vNormal;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShadow;  // half footprint x, z [m], corner radius [m], blur [m]

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vNormal = vec3(0.0, 1.0, 0.0);
    vLocal = aPosition.xz;
    vShadow = vec4(0.0);
    if (uMode == 0) {
        // Cofactor matrix: the inverse transpose up to scale, so scaled shapes keep true normals.
        vec3 n = aNormal.x * cross(c1, c2) + aNormal.y * cross(c2, c0) + aNormal.z * cross(c0, c1);
        vNormal = dot(c0, cross(c1, c2)) < 0.0 ? -n : n;
    } else if (uMode == 1) {
        vec2 size = vec2(length(c0), length(c2));
        float blur = aColor.g;
        vec2 half_ = max(size * 0.5 - blur, vec2(0.001));
        vLocal = aPosition.xz * size;
        vShadow = vec4(half_, aColor.r * min(half_.x, half_.y), blur);
    } else {
        vec3 centre = vec3(aRow0.w, aRow1.w, aRow2.w);
        world = centre + (uCameraRight * aPosition.x + uCameraUp * aPosition.z) * aRow0.x;
    }
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kMeshFragment = R"(
uniform int uMode;
uniform vec3 uLightDirection;  // unit, towards the sun
in vec3 vNormal;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShadow;
out vec4 outColor;

void main() {
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        float sun = max(dot(n, uLightDirection), 0.0);
        // Bright and soft, as a toy: strong sky light, a gentle sun; tops show their colour as given.
        vec3 ambient = mix(vec3(0.6, 0.6, 0.62), vec3(0.69, 0.7, 0.72), 0.5 + 0.5 * n.y);
        vec3 light = ambient + vec3(0.36, 0.35, 0.32) * sun;
        outColor = vec4(min(vColor.rgb * light, vec3(1.0)), 1.0);
    } else if (uMode == 1) {
        vec2 q = abs(vLocal) - vShadow.xy + vShadow.z;
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vShadow.z;
        float a = vColor.a * (1.0 - smoothstep(-0.7 * vShadow.w, 1.3 * vShadow.w, d));  // reaches past the foot
        if (a <= 0.002) discard;
        outColor = vec4(0.08, 0.1, 0.18, a);
    } else {
        float r = length(vLocal) * 2.0;
        float a = vColor.a * (1.0 - smoothstep(0.65, 1.0, r));
        if (a <= 0.002) discard;
        outColor = vec4(vColor.rgb, a);
    }
}
)";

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

const char* const kUiFragment = R"(
uniform sampler2D uAtlas;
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
    if (kind == 1) {
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d), 1e-4) * 0.6;
        a = smoothstep(vParams.w - w, vParams.w + w, d);
    } else if (kind == 2 || kind == 3) {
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

}  // namespace

std::string ShaderSource(ShaderProgramKind program, ShaderStage stage, GlslTarget target) {
    std::string s = target == GlslTarget::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    s += "precision highp float;\nprecision highp int;\n";
    const bool vertex = stage == ShaderStage::Vertex;
    if (program == ShaderProgramKind::Mesh)
        s += vertex ? kMeshVertex : kMeshFragment;
    else
        s += vertex ? kUiVertex : kUiFragment;
    return s;
}
