/*
 * Splits a capsule into three solid instances of one colour, a cylinder and two hemispheres.
 */
#include "platform/render/render_list.h"

#include <algorithm>

void AddCapsule(RenderList& out, const Mat4& centre, float diameter, float height, RgbaF color) {
    // Height 2 and diameter 0.5 leave a body of 1.5; at 0 the caps meet as a sphere.
    const float body = std::max(height - diameter, 0.0f);
    out.solid(MeshKind::Cylinder)
        .push_back(MakeInstance(centre * glm::scale(Mat4(1), {diameter, body, diameter}), color));
    Mat4 turnOver(1);  // half a turn about x
    turnOver[1][1] = turnOver[2][2] = -1;
    for (float end : {-0.5f, 0.5f}) {
        const Mat4 m =
            centre * glm::translate(Mat4(1), {0, body * end, 0}) * glm::scale(Mat4(1), Vec3(diameter));
        out.solid(MeshKind::Hemisphere).push_back(MakeInstance(end < 0 ? m * turnOver : m, color));
    }
}
