// The renderer's GL vertex arrays: baked vertex streams drawn with grown-once repeated indices, and
// fixed shapes drawn with a stream of instances (particles, UI quads).
// Cost: per frame one orphan-and-write upload per stream; indices rebuilt only when a stream outgrows
// them (doubling). Needs a current GL context.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/mesh_batch.h"

// A buffer refilled every frame: orphaned, then written, so llvmpipe never waits for the last frame.
struct StreamBuffer {
    GLuint buffer = 0;
    size_t capacity = 0;  // bytes

    void Upload(GLenum target, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// A vertex array over baked vertices with a grown-once index buffer of repeated copies of one mesh.
struct BakedVao {
    GLuint vao = 0, index = 0;
    StreamBuffer vertices;
    size_t indexedCopies = 0;  // copies of the mesh the index buffer holds

    void Create() {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vertices.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertices.buffer);
        glGenBuffers(1, &index);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index);
    }
    // Binds the array and uploads `bytes` of vertices holding `copies` of `mesh`; `scratch` holds the
    // indices while they grow.
    void Upload(const MeshData& mesh, size_t copies, const void* data, size_t bytes,
                std::vector<uint32_t>& scratch) {
        glBindVertexArray(vao);
        if (copies > indexedCopies) {
            indexedCopies = std::max(copies, indexedCopies * 2);
            RepeatIndices(mesh, indexedCopies, scratch);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(uint32_t)),
                         scratch.data(), GL_STATIC_DRAW);
        }
        vertices.Upload(GL_ARRAY_BUFFER, data, bytes);
    }
    // Draws copies [first, first + count) of `mesh` from the uploaded vertices.
    static void DrawCopies(const MeshData& mesh, size_t first, size_t count) {
        const size_t per = mesh.indices.size();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * per), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * per * sizeof(uint32_t)));
    }
    void Delete() {
        glDeleteVertexArrays(1, &vao);
        GLuint buffers[] = {vertices.buffer, index};
        glDeleteBuffers(2, buffers);
    }
};

// A vertex array drawing a fixed shape with a growing stream of instances (particles, UI quads).
struct InstancedVao {
    GLuint vao = 0, mesh = 0, index = 0;
    StreamBuffer instances;
    GLsizei indexCount = 0;

    void Delete() {
        glDeleteVertexArrays(1, &vao);
        GLuint buffers[] = {mesh, index, instances.buffer};
        glDeleteBuffers(3, buffers);
    }
};

/// Lit solids (SolidVertex), blob shadows (ShadowVertex), particles (MeshInstance on the unit quad) and
/// UI quads (UiQuad on a corner strip).
BakedVao MakeSolidVao();
BakedVao MakeShadowVao();
InstancedVao MakeParticleVao();
InstancedVao MakeUiVao();
/// Points the UI quad attributes of the bound UI vertex array at quads from `first` on in the bound
/// buffer (GLSL ES 3.00's GL has no base instance).
void PointUiQuads(size_t first);
