/*
 * Builds the vertex arrays that tell GL how to read the renderer's vertex and instance structs.
 * Baked arrays read one vertex stream, while instanced ones combine a fixed shape with attributes
 * that step once per instance. Stream buffers get no storage here; later uploads fill the same
 * buffer names, so the recorded pointers stay valid. The attribute locations must match the
 * shaders' inputs.
 */
#include "platform/render/gl_vertex_arrays.h"

#include "platform/render/render_list.h"
#include "platform/render/ui_batch.h"

namespace {

// Records the buffer bound to GL_ARRAY_BUFFER at this moment, so both the vertex array and the
// right buffer must be bound first.
void Attribute(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
               size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
}

void InstanceAttribute(GLuint location, GLint size, GLsizei stride, size_t offset) {
    Attribute(location, size, GL_FLOAT, GL_FALSE, stride, offset);
    glVertexAttribDivisor(location, 1);
}

}  // namespace

BakedVao MakeSolidVao() {
    BakedVao v;
    v.Create();
    constexpr GLsizei stride = sizeof(SolidVertex);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, stride, offsetof(SolidVertex, position));
    // Four bytes, normalized from 0..255 to 0..1, as PackLit packs them with red in the lowest
    // byte.
    Attribute(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(SolidVertex, color));
    // Unbound so that a later index buffer binding can't replace the one stored in this array.
    glBindVertexArray(0);
    return v;
}

BakedVao MakeShadowVao() {
    BakedVao v;
    v.Create();
    constexpr GLsizei stride = sizeof(ShadowVertex);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, stride, offsetof(ShadowVertex, position));
    Attribute(1, 2, GL_FLOAT, GL_FALSE, stride, offsetof(ShadowVertex, local));
    Attribute(2, 4, GL_FLOAT, GL_FALSE, stride, offsetof(ShadowVertex, shape));
    Attribute(3, 1, GL_FLOAT, GL_FALSE, stride, offsetof(ShadowVertex, alpha));
    glBindVertexArray(0);
    return v;
}

InstancedVao MakeParticleVao() {
    const MeshData m = BuildMesh(MeshKind::Quad);
    InstancedVao v;
    glGenVertexArrays(1, &v.vao);
    glBindVertexArray(v.vao);
    glGenBuffers(1, &v.mesh);
    glBindBuffer(GL_ARRAY_BUFFER, v.mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, position));
    glGenBuffers(1, &v.index);
    // The index binding is part of the vertex array's state, so it must happen while `v.vao` is
    // bound. The indices are 16-bit, unlike the 32-bit ones of BakedVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, v.index);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    v.indexCount = static_cast<GLsizei>(m.indices.size());
    glGenBuffers(1, &v.instances.buffer);
    // Must come before the instance attributes, which would otherwise read from the quad's mesh
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, v.instances.buffer);
    constexpr GLsizei stride = sizeof(MeshInstance);
    // Three rows of four floats carry the instance's transform. Location 1 stays unused, as the
    // mesh normal is not passed on.
    InstanceAttribute(2, 4, stride, offsetof(MeshInstance, row0));
    InstanceAttribute(3, 4, stride, offsetof(MeshInstance, row1));
    InstanceAttribute(4, 4, stride, offsetof(MeshInstance, row2));
    InstanceAttribute(5, 4, stride, offsetof(MeshInstance, color));
    glBindVertexArray(0);
    return v;
}

void PointUiQuads(size_t first) {
    constexpr GLsizei stride = sizeof(UiQuad);
    // Shifting the offsets stands in for a base instance: with first = 10, instance 0 reads quad
    // 10. The shift stays in the vertex array until the next call.
    const size_t base = first * sizeof(UiQuad);
    InstanceAttribute(1, 4, stride, base + offsetof(UiQuad, rect));
    InstanceAttribute(2, 4, stride, base + offsetof(UiQuad, uv));
    InstanceAttribute(3, 4, stride, base + offsetof(UiQuad, color));
    InstanceAttribute(4, 4, stride, base + offsetof(UiQuad, params));
}

InstancedVao MakeUiVao() {
    InstancedVao v;
    glGenVertexArrays(1, &v.vao);
    glBindVertexArray(v.vao);
    // Strip order: the four corners make two triangles sharing the diagonal from (1, 0) to (0, 1).
    // No index buffer is needed, so `index` stays 0, which glDeleteBuffers ignores.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &v.mesh);
    glBindBuffer(GL_ARRAY_BUFFER, v.mesh);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &v.instances.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, v.instances.buffer);
    PointUiQuads(0);
    glBindVertexArray(0);
    return v;
}
