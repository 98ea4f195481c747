#include "platform/render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/scene_collector.h"
#include "platform/render/shader_source.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace {

constexpr Vec3 kDefaultEye{0, 14, -9};
constexpr float kDefaultFov = 40;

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
    const glm::mat3 inv = glm::transpose(glm::mat3_cast(rotation));
    const Vec3 p = inv * position;
    Mat4 m(1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = r == 2 ? -inv[c][r] : inv[c][r];
    m[3] = Vec4(-p.x, -p.y, p.z, 1);
    return m;
}

// A vertex array drawing one mesh (or the UI corner strip) with a growing stream of instances.
struct InstancedVao {
    GLuint vao = 0, mesh = 0, index = 0, instances = 0;
    GLsizei indexCount = 0;
    size_t capacity = 0;  // bytes in `instances`

    void Upload(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    void Delete() {
        glDeleteVertexArrays(1, &vao);
        GLuint buffers[] = {mesh, index, instances};
        glDeleteBuffers(3, buffers);
    }
};

void InstanceAttribute(GLuint location, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

InstancedVao MakeMeshVao(MeshKind kind) {
    const MeshData m = BuildMesh(kind);
    InstancedVao v;
    glGenVertexArrays(1, &v.vao);
    glBindVertexArray(v.vao);
    glGenBuffers(1, &v.mesh);
    glBindBuffer(GL_ARRAY_BUFFER, v.mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &v.index);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, v.index);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    v.indexCount = static_cast<GLsizei>(m.indices.size());
    glGenBuffers(1, &v.instances);
    glBindBuffer(GL_ARRAY_BUFFER, v.instances);
    constexpr GLsizei stride = sizeof(MeshInstance);
    InstanceAttribute(2, 4, stride, offsetof(MeshInstance, row0));
    InstanceAttribute(3, 4, stride, offsetof(MeshInstance, row1));
    InstanceAttribute(4, 4, stride, offsetof(MeshInstance, row2));
    InstanceAttribute(5, 4, stride, offsetof(MeshInstance, color));
    glBindVertexArray(0);
    return v;
}

InstancedVao MakeUiVao() {
    InstancedVao v;
    glGenVertexArrays(1, &v.vao);
    glBindVertexArray(v.vao);
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &v.mesh);
    glBindBuffer(GL_ARRAY_BUFFER, v.mesh);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &v.instances);
    glBindBuffer(GL_ARRAY_BUFFER, v.instances);
    constexpr GLsizei stride = sizeof(UiQuad);
    InstanceAttribute(1, 4, stride, offsetof(UiQuad, rect));
    InstanceAttribute(2, 4, stride, offsetof(UiQuad, uv));
    InstanceAttribute(3, 4, stride, offsetof(UiQuad, color));
    InstanceAttribute(4, 4, stride, offsetof(UiQuad, params));
    glBindVertexArray(0);
    return v;
}

}  // namespace

struct Renderer::Gl {
    GLuint mesh = 0, ui = 0, atlas = 0;
    std::array<InstancedVao, kSolidMeshCount> solids;
    InstancedVao shadows, particles, uiQuads;
    GLint viewProjection = -1, mode = -1, cameraRight = -1, cameraUp = -1, light = -1;
    GLint screen = -1, atlasSampler = -1;

    ~Gl() {
        for (auto& v : solids) v.Delete();
        shadows.Delete();
        particles.Delete();
        uiQuads.Delete();
        glDeleteTextures(1, &atlas);
        glDeleteProgram(mesh);
        glDeleteProgram(ui);
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    auto gl = std::make_unique<Gl>();
    gl->mesh = Link(ShaderProgramKind::Mesh, error);
    if (!gl->mesh) return nullptr;
    gl->ui = Link(ShaderProgramKind::Ui, error);
    if (!gl->ui) return nullptr;
    gl->viewProjection = glGetUniformLocation(gl->mesh, "uViewProjection");
    gl->mode = glGetUniformLocation(gl->mesh, "uMode");
    gl->cameraRight = glGetUniformLocation(gl->mesh, "uCameraRight");
    gl->cameraUp = glGetUniformLocation(gl->mesh, "uCameraUp");
    gl->light = glGetUniformLocation(gl->mesh, "uLightDirection");
    gl->screen = glGetUniformLocation(gl->ui, "uScreen");
    gl->atlasSampler = glGetUniformLocation(gl->ui, "uAtlas");
    for (int k = 0; k < kSolidMeshCount; ++k)
        gl->solids[static_cast<size_t>(k)] = MakeMeshVao(static_cast<MeshKind>(k));
    gl->shadows = MakeMeshVao(MeshKind::Quad);
    gl->particles = MakeMeshVao(MeshKind::Quad);
    gl->uiQuads = MakeUiVao();

    const Font& font = Font::Builtin();
    glGenTextures(1, &gl->atlas);
    glBindTexture(GL_TEXTURE_2D, gl->atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return nullptr;
    }
    r->gl_ = std::move(gl);
    return r;
}

void Renderer::Draw(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    stats_ = {};
    glViewport(0, 0, width, height);
    glClearColor(settings.sky.r, settings.sky.g, settings.sky.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(world, width, height);
    DrawUi(world, width, height);
}

void Renderer::DrawWorld(World& world, int width, int height) {
    CollectScene(world, list_);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Mat4 view, projection;
    Quat cameraRotation;
    if (Camera* cam = Camera::Main(world)) {
        view = cam->ViewMatrix();
        projection = cam->ProjectionMatrix(aspect);
        cameraRotation = cam->transform().rotation();
    } else {
        cameraRotation = LookRotation(-kDefaultEye);
        view = ViewFromPose(kDefaultEye, cameraRotation);
        projection = glm::perspective(glm::radians(kDefaultFov), aspect, 0.3f, 1000.0f);
    }
    viewProjection_ = projection * view;
    const Vec3 right = cameraRotation * kRight, up = cameraRotation * kUp;
    const Vec3 sun = -glm::normalize(settings.sunDirection);

    Gl& gl = *gl_;
    glUseProgram(gl.mesh);
    glUniformMatrix4fv(gl.viewProjection, 1, GL_FALSE, &viewProjection_[0][0]);
    glUniform3f(gl.cameraRight, right.x, right.y, right.z);
    glUniform3f(gl.cameraUp, up.x, up.y, up.z);
    glUniform3f(gl.light, sun.x, sun.y, sun.z);

    auto draw = [&](InstancedVao& vao, const std::vector<MeshInstance>& items) {
        if (items.empty()) return;
        glBindVertexArray(vao.vao);
        vao.Upload(items.data(), items.size() * sizeof(MeshInstance));
        glDrawElementsInstanced(GL_TRIANGLES, vao.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(items.size()));
        ++stats_.drawCalls;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the mirrored view turns counter-clockwise faces clockwise
    glDisable(GL_BLEND);
    glUniform1i(gl.mode, static_cast<int>(MeshShaderMode::Lit));
    for (int k = 0; k < kSolidMeshCount; ++k)
        if (!(getenv("NO_K") && atoi(getenv("NO_K")) == k))
            draw(gl.solids[static_cast<size_t>(k)], list_.solids[static_cast<size_t>(k)]);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glUniform1i(gl.mode, static_cast<int>(MeshShaderMode::Shadow));
    if (!getenv("NO_SHADOWS")) draw(gl.shadows, list_.shadows);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glDisable(GL_CULL_FACE);
    glUniform1i(gl.mode, static_cast<int>(MeshShaderMode::Particle));
    draw(gl.particles, list_.particles);
    glDepthMask(GL_TRUE);

    stats_.solids = list_.solidCount();
    stats_.shadows = list_.shadows.size();
    stats_.particles = list_.particles.size();
    stats_.characters = list_.characters;
}

void Renderer::DrawUi(World& world, int width, int height) {
    Ui& ui = world.Get<Ui>();
    Input& input = world.Get<Input>();
    ui.Refresh();
    const JoystickView joystick = input.joystickView();
    ui_.Build(ui.drawList(), list_.joystick ? &joystick : nullptr, Font::Builtin());
    stats_.uiQuads = ui_.quads().size();
    if (ui_.quads().empty()) return;

    Gl& gl = *gl_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl.ui);
    glUniform2f(gl.screen, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.atlas);
    glUniform1i(gl.atlasSampler, 0);
    glBindVertexArray(gl.uiQuads.vao);
    gl.uiQuads.Upload(ui_.quads().data(), ui_.quads().size() * sizeof(UiQuad));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(ui_.quads().size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}
