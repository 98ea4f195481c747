/*
 * Draws a frame in two passes into the bound framebuffer, the scene first and the UI second.
 * Create links the programs, builds the vertex arrays and uploads the font atlas; Draw then clears
 * and runs DrawWorld before DrawUi. That order matters twice: the UI blends over the finished
 * scene, and DrawWorld fills list_, whose joystick flag DrawUi reads. Within the scene, solids go
 * first and write depth, then shadows and particles blend over them without writing it. GL state
 * carries over from step to step, so moving a step also changes the state it runs under.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/gl_vertex_arrays.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/scene_collector.h"
#include "platform/render/shader_source.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace {

constexpr Vec3 kDefaultEye{0, 14, -9};
// Vertical field of view in degrees; DrawWorld converts it to radians for glm::perspective.
constexpr float kDefaultFov = 40;
constexpr size_t kFlushTriangles = 12000;  // triangles binned between two flushes (see DrawWorld)
constexpr size_t kShadowWork = 10;         // a shadow patch costs the rasterizer about ten small triangles

// Returns 0 with `error` set when compilation fails, and the shader object is already deleted
// then. On success the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with `error` set; each failure path deletes what was
// created before it.
GLuint Link(ShaderProgramKind kind, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(kind, ShaderStage::Vertex), error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(kind, ShaderStage::Fragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so
    // glDeleteProgram later frees all three.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The engine's view: undo the camera pose, then flip z (our cameras look down +z, GL's down -z).
Mat4 ViewFromPose(Vec3 position, Quat rotation) {
    // The transpose of a rotation matrix is its inverse, which holds only while the quaternion has
    // unit length.
    const glm::mat3 inv = glm::transpose(glm::mat3_cast(rotation));
    const Vec3 p = inv * position;
    Mat4 m(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = r == 2 ? -inv[c][r] : inv[c][r];
    // The translation is -p with its z flipped once more, hence +p.z. For the default eye (0, 14,
    // -9) looking at the origin, p is about (0, 0, -16.64), so the origin lands at z = -16.64, in
    // front of GL's camera.
    m[3] = Vec4(-p.x, -p.y, p.z, 1);
    return m;
}

}  // namespace

// Owns the renderer's GL objects, so it must be destroyed while their context is current. Programs
// and the atlas start at 0, which the glDelete calls ignore, so Create can drop a half-filled Gl
// on failure. Locations start at -1, which glUniform calls ignore.
struct Renderer::Gl {
    GLuint solid = 0, shadow = 0, particle = 0, ui = 0, uiText = 0, atlas = 0;
    std::array<BakedVao, kMeshStreamCount> solids;
    BakedVao shadows;
    InstancedVao particles, uiQuads;
    // One scratch list handed to each solid and shadow Upload, so they share its storage.
    std::vector<uint32_t> indexScratch;
    GLint solidViewProjection = -1, shadowViewProjection = -1;
    GLint particleViewProjection = -1, cameraRight = -1, cameraUp = -1;
    GLint screen = -1, textScreen = -1, atlasSampler = -1;

    ~Gl() {
        for (auto& v : solids) v.Delete();
        shadows.Delete();
        particles.Delete();
        uiQuads.Delete();
        glDeleteTextures(1, &atlas);
        for (GLuint p : {solid, shadow, particle, ui, uiText}) glDeleteProgram(p);
    }
};

// Both are defined here because unique_ptr<Gl> needs the complete Gl to destroy it, and the header
// only declares that type.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    auto gl = std::make_unique<Gl>();
    for (auto [program, kind] :
         {std::pair{&gl->solid, ShaderProgramKind::Solid}, std::pair{&gl->shadow, ShaderProgramKind::Shadow},
          std::pair{&gl->particle, ShaderProgramKind::Particle}, std::pair{&gl->ui, ShaderProgramKind::Ui},
          std::pair{&gl->uiText, ShaderProgramKind::UiText}}) {
        *program = Link(kind, error);
        // Returning here destroys `gl`, which deletes the programs linked so far; `error` already
        // holds the message from Link.
        if (!*program) return nullptr;
    }
    gl->solidViewProjection = glGetUniformLocation(gl->solid, "uViewProjection");
    gl->shadowViewProjection = glGetUniformLocation(gl->shadow, "uViewProjection");
    gl->particleViewProjection = glGetUniformLocation(gl->particle, "uViewProjection");
    gl->cameraRight = glGetUniformLocation(gl->particle, "uCameraRight");
    gl->cameraUp = glGetUniformLocation(gl->particle, "uCameraUp");
    gl->screen = glGetUniformLocation(gl->ui, "uScreen");
    gl->textScreen = glGetUniformLocation(gl->uiText, "uScreen");
    gl->atlasSampler = glGetUniformLocation(gl->uiText, "uAtlas");
    for (auto& v : gl->solids) v = MakeSolidVao();
    gl->shadows = MakeShadowVao();
    gl->particles = MakeParticleVao();
    gl->uiQuads = MakeUiVao();

    const Font& font = Font::Builtin();
    glGenTextures(1, &gl->atlas);
    glBindTexture(GL_TEXTURE_2D, gl->atlas);
    // Atlas rows are one byte per pixel with no padding. With GL's default alignment of 4, a
    // 510-pixel row would be read as 512 bytes and each row would slip further sideways.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas());
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // glGetError reports recorded errors, including one left by GL calls made before Create, so
    // the context should arrive with none pending. The code is printed in decimal:
    // GL_INVALID_VALUE (0x0501) reads 1281.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return nullptr;
    }
    r->gl_ = std::move(gl);
    return r;
}

void Renderer::Draw(World& world, int width, int height) {
    // A zero height would divide by zero in the aspect ratio. Returning before the reset leaves
    // stats() and viewProjection() at the last drawn frame.
    if (width <= 0 || height <= 0) return;
    stats_ = {};
    glViewport(0, 0, width, height);
    glClearColor(settings.sky.r, settings.sky.g, settings.sky.b, 1);
    // glClear obeys the depth mask, so if other code left it off, the old depth values would
    // survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(world, width, height);
    DrawUi(world, width, height);
}

void Renderer::DrawWorld(World& world, int width, int height) {
    // Must come first: the bakes, the particle draw, the statistics and later DrawUi all read
    // list_.
    CollectScene(world, list_);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Mat4 view, projection;
    Quat cameraRotation;
    Vec3 eye = kDefaultEye;
    if (Camera* cam = Camera::Main(world)) {
        eye = cam->transform().position();
        view = cam->ViewMatrix();
        projection = cam->ProjectionMatrix(aspect);
        cameraRotation = cam->transform().rotation();
    } else {
        // The direction from the eye to the origin is the negated eye position.
        cameraRotation = LookRotation(-kDefaultEye);
        view = ViewFromPose(kDefaultEye, cameraRotation);
        projection = glm::perspective(glm::radians(kDefaultFov), aspect, 0.3f, 1000.0f);
    }
    viewProjection_ = projection * view;
    // The camera's axes in world space, which the particle program uses to turn its quads towards
    // the viewer.
    const Vec3 right = cameraRotation * kRight, up = cameraRotation * kUp;
    // The setting is the way the light travels; negated, it points towards the sun. A zero vector
    // cannot be normalized.
    const Vec3 sun = -glm::normalize(settings.sunDirection);

    // The third value is the height in pixels of one world unit at depth 1 under a perspective
    // projection. For the default 40° view at 720 pixels: 2.747 × 0.5 × 720, about 989.
    const BakeView bakeView{viewProjection_, eye, projection[1][1] * 0.5f * static_cast<float>(height), sun};

    Gl& gl = *gl_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the mirrored view turns counter-clockwise faces clockwise
    glDisable(GL_BLEND);
    glUseProgram(gl.solid);
    glUniformMatrix4fv(gl.solidViewProjection, 1, GL_FALSE, &viewProjection_[0][0]);
    // llvmpipe bins every triangle on this thread and rasterizes only once a batch is flushed: flushing
    // every kFlushTriangles lets its threads draw one part while this one bins the next.
    size_t sinceFlush = 0;
    // Counts one draw call and flushes once the running total reaches kFlushTriangles. The total
    // carries over from mesh to mesh and on into the shadows, so small draws add up to one flush.
    auto submitted = [&](size_t triangles) {
        sinceFlush += triangles;
        ++stats_.drawCalls;
        if (sinceFlush < kFlushTriangles) return;
        glFlush();
        sinceFlush = 0;
    };
    // Each kind is baked just before it is drawn, so llvmpipe draws one while the next is baked.
    for (MeshKind kind : kSolidDrawOrder) {
        batch_.BakeSolids(list_, kind, bakeView);
        const auto [first, end] = MeshBatch::Streams(kind);
        for (size_t k = first; k < end; ++k) {
            const MeshStream& s = batch_.solids()[k];
            if (s.instances == 0) continue;
            gl.solids[k].Upload(s.mesh, s.instances, s.vertices.data(), s.vertexCount() * sizeof(SolidVertex),
                                gl.indexScratch);
            const size_t triangles = s.mesh.indices.size() / 3;
            // Copies per draw call, so that one call stays near kFlushTriangles. With 12 triangles
            // a chunk is 1000 copies, and 2500 instances go out as 1000, 1000 and 500. The minimum
            // of 1 keeps the loop advancing for a mesh above the limit; the mesh needs at least
            // one triangle, as the count is the divisor.
            const size_t chunk = std::max<size_t>(1, kFlushTriangles / triangles);
            for (size_t copy = 0; copy < s.instances; copy += chunk) {
                const size_t count = std::min(chunk, s.instances - copy);
                BakedVao::DrawCopies(s.mesh, copy, count);
                submitted(count * triangles);
            }
        }
    }

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.4 over
    // 1 gives 0.4 + 1 × 0.6 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Shadows and particles are still tested against the solids' depth, but writing none keeps
    // them from cutting holes in one another.
    glDepthMask(GL_FALSE);
    batch_.BakeShadows(list_);
    if (batch_.shadowCount() > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the patches slightly towards the viewer; lying flat on the ground at equal depth
        // they would fail GL_LESS or flicker.
        glPolygonOffset(-1, -1);
        glUseProgram(gl.shadow);
        glUniformMatrix4fv(gl.shadowViewProjection, 1, GL_FALSE, &viewProjection_[0][0]);
        gl.shadows.Upload(batch_.quad(), batch_.shadowCount(), batch_.shadows().data(),
                          batch_.shadowCount() * batch_.quad().vertices.size() * sizeof(ShadowVertex),
                          gl.indexScratch);
        // 12000 / 10 gives 1200 patches per call, and submitted() below counts them with the same
        // weight, so each full chunk triggers a flush. The weight does not enter stats_.triangles.
        const size_t chunk = std::max<size_t>(1, kFlushTriangles / kShadowWork);
        for (size_t first = 0; first < batch_.shadowCount(); first += chunk) {
            const size_t count = std::min(chunk, batch_.shadowCount() - first);
            BakedVao::DrawCopies(batch_.quad(), first, count);
            submitted(count * kShadowWork);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    if (!list_.particles.empty()) {
        glDisable(GL_CULL_FACE);
        glUseProgram(gl.particle);
        glUniformMatrix4fv(gl.particleViewProjection, 1, GL_FALSE, &viewProjection_[0][0]);
        glUniform3f(gl.cameraRight, right.x, right.y, right.z);
        glUniform3f(gl.cameraUp, up.x, up.y, up.z);
        glBindVertexArray(gl.particles.vao);
        gl.particles.instances.Upload(GL_ARRAY_BUFFER, list_.particles.data(),
                                      list_.particles.size() * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, gl.particles.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list_.particles.size()));
        // Particles go out in one instanced call that bypasses submitted(), so the call is counted
        // here.
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);

    stats_.solids = list_.solidCount();
    stats_.shadows = list_.shadows.size();
    stats_.particles = list_.particles.size();
    stats_.characters = list_.characters;
    stats_.triangles = batch_.triangles() + list_.particles.size() * 2;
}

void Renderer::DrawUi(World& world, int width, int height) {
    Ui& ui = world.GetOrCreate<Ui>();
    Input& input = world.GetOrCreate<Input>();
    // Refresh lays out the UI, so it has to run before drawList() is read.
    ui.Refresh();
    const JoystickView joystick = input.joystickView();
    ui_.Build(ui.drawList(), list_.joystick ? &joystick : nullptr, Font::Builtin());
    stats_.uiQuads = ui_.quads().size();
    // Nothing to draw, so the GL state stays as DrawWorld left it.
    if (ui_.quads().empty()) return;

    Gl& gl = *gl_;
    // The quads are stacked by their order alone, later ones over earlier ones, so depth must not
    // reject any.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniform values belong to a program, so both need the screen size. The plain one is bound
    // last, matching the initial `current` below.
    glUseProgram(gl.uiText);
    glUniform2f(gl.textScreen, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.atlas);
    glUniform1i(gl.atlasSampler, 0);
    glUseProgram(gl.ui);
    glUniform2f(gl.screen, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(gl.uiQuads.vao);
    const std::vector<UiQuad>& quads = ui_.quads();
    gl.uiQuads.instances.Upload(GL_ARRAY_BUFFER, quads.data(), quads.size() * sizeof(UiQuad));
    // Runs of glyphs and of other quads, back to front, each with its own program: llvmpipe shades
    // every branch of a shader, so one for both would sample the atlas for every panel pixel.
    auto isText = [](const UiQuad& q) { return q.params.x == static_cast<float>(UiQuadKind::Glyph); };
    GLuint current = gl.ui;
    // Only neighbours are merged, which preserves the stacking order. Two rects, five glyphs and a
    // disc become three draws, [0, 2), [2, 7) and [7, 8), switching program before the second and
    // third.
    for (size_t first = 0; first < quads.size();) {
        const bool text = isText(quads[first]);
        size_t end = first + 1;
        while (end < quads.size() && isText(quads[end]) == text) ++end;
        const GLuint program = text ? gl.uiText : gl.ui;
        if (program != current) glUseProgram(current = program);
        PointUiQuads(first);  // no base instance in GLSL ES 3.00's GL: move the attributes instead
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
        ++stats_.drawCalls;
        first = end;
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}
