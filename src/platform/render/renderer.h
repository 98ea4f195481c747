// Renderer: draws a world with GL 3.3 core / WebGL2 into the bound framebuffer: the scene's shapes and
// characters baked into lit vertex streams (mesh_batch.h), then blob shadows and instanced particles
// under one sun, then the UI on top. Needs a current GL context for its whole life.
// Cost: per frame one walk of the scene (CollectScene, ~0.4 ms for 2,000 shapes and 60 characters), one
// bake (~1 ms there), one UI layout, one upload per vertex stream, draw calls of at most 12,000
// triangles with a flush after every 12,000 (~25 calls there); no allocation once the lists and streams
// have grown. GPU work: see bench/bench_render.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/render_list.h"
#include "platform/render/ui_batch.h"

class World;

/// What the last frame drew.
struct RenderStats {
    size_t solids = 0;  ///< primitive instances (a capsule counts three)
    size_t triangles = 0;
    size_t shadows = 0;
    size_t particles = 0;
    size_t uiQuads = 0;
    int characters = 0;
    int drawCalls = 0;
};

struct RenderSettings {
    RgbaF sky{0.66f, 0.82f, 0.95f, 1};  ///< Clear colour. [0..1] per channel
    Vec3 sunDirection{0.3f, -1.0f,
                      0.7f};  ///< Direction the sunlight travels, from behind the camera. [Limit: non-zero]
};

class Renderer {
public:
    /// Compiles the shaders and uploads meshes and the font atlas. Null with `error` set on failure.
    static std::unique_ptr<Renderer> Create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Lays out the UI (Ui::Refresh) and draws the world into a `width` × `height` [px] framebuffer.
    void Draw(World& world, int width, int height);

    RenderSettings settings;
    const RenderStats& stats() const { return stats_; }
    /// The view-projection used by the last frame (tests project points with it).
    const Mat4& viewProjection() const { return viewProjection_; }

private:
    struct Gl;
    Renderer();
    void DrawWorld(World& world, int width, int height);
    void DrawUi(World& world, int width, int height);

    std::unique_ptr<Gl> gl_;
    RenderList list_;
    MeshBatch batch_;
    UiBatch ui_;
    RenderStats stats_;
    Mat4 viewProjection_{1};
};

// Without a Camera in the scene the renderer looks at the origin from 14 m up and 9 m back (the play
// camera's angle), so any scene shows something. The view is mirrored (the engine's cameras look down
// +z with x to the right), so front faces wind clockwise on screen.
