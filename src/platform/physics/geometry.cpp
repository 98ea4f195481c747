/*
 * Answers overlap, penetration and ray queries between boxes and round shapes, a round shape being
 * a segment with a radius (a sphere's has no length). Each query picks its method by the kinds it
 * is given. Box work is mostly done in the box's own frame, where the box is just ±halfExtents,
 * and normals are turned back to world space at the end. Overlaps counts shapes that only touch,
 * while CapsulePenetration does not.
 */
#include "platform/physics/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiny = geometry_detail::kTiny;
using geometry_detail::Clamp01;

// The transpose stands in for the inverse, which holds only while the box's rotation is
// orthonormal; scale belongs in halfExtents.
Vec3 ToLocal(const WorldShape& box, Vec3 p) { return glm::transpose(box.rotation) * (p - box.center); }

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row i, column j: b's axis j measured along a's axis i, so the tests below can work
            // in a's frame.
            r[i][j] = glm::dot(a.rotation[i], b.rotation[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;  // keeps near-parallel edge axes from reading as 0
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.rotation[0]), glm::dot(d, a.rotation[1]), glm::dot(d, a.rotation[2])};
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j, written out in a's frame. It is not
            // normalised: its length scales both sides of the test alike. For i = j = 0 it is (0,
            // -r[2][0], r[1][0]).
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Solves t² + 2bt + k = 0, which needs d to be unit length. From 5 m away, aimed at the centre of
// a 1 m sphere: b = -5, k = 24, disc = 1, so t = 4. From inside, k < 0 makes the nearer root
// negative, so there is no hit. t may be written even when the result is false.
bool RaySphere(Vec3 c, float radius, Vec3 o, Vec3 d, float& t, Vec3& normal) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float k = glm::dot(m, m) - radius * radius;
    if (k > 0 && b > 0) return false;
    const float disc = b * b - k;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) return false;
    normal = radius > 0 ? (o + d * t - c) / radius : -d;
    return true;
}

}  // namespace

WorldShape WorldShape::Capsule(Vec3 a, Vec3 b, float radius) {
    WorldShape s;
    s.kind = WorldShapeKind::Capsule;
    s.center = (a + b) * 0.5f;
    s.radius = radius;
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Ends that coincide give no direction, so up stands in rather than a division by zero.
    s.axis = len > 1e-9f ? d / len : Vec3(0, 1, 0);
    s.halfLength = len * 0.5f;
    return s;
}

float ClosestSegmentBox(Vec3 a, Vec3 b, const WorldShape& box, float& tBest) {
    // The squared distance along the segment is convex and piecewise quadratic; the pieces change
    // where the segment crosses a slab plane, so minimise each piece in closed form.
    const Vec3 la = ToLocal(box, a);
    const Vec3 ld = glm::transpose(box.rotation) * (b - a);
    const Vec3& h = box.halfExtents;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        // Along this axis the segment hardly moves, so it crosses neither plane and the division
        // below would blow up.
        if (std::abs(ld[i]) <= kTiny) continue;
        for (float side : {-h[i], h[i]}) {
            const float c = (side - la[i]) / ld[i];
            if (c > 0 && c < 1) cuts[n++] = c;
        }
    }
    cuts[n++] = 1;
    // The crossings were found axis by axis, so they must be sorted before neighbours can bound a
    // piece.
    for (int i = 1; i < n; ++i)  // at most 8 values
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    auto distSq = [&](float t) {
        const Vec3 p = la + ld * t;
        const Vec3 q = glm::clamp(p, -h, h);
        const Vec3 d = p - q;
        return glm::dot(d, d);
    };
    float best = distSq(0);
    tBest = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        // No slab plane is crossed within a piece, so its midpoint tells which side of each slab
        // the whole piece is on.
        const float tm = 0.5f * (t0 + t1);
        float qa = 0, qb = 0;  // d²(t) = qa t² + qb t + const on this piece
        for (int i = 0; i < 3; ++i) {
            const float x = la[i] + ld[i] * tm;
            float off;
            if (x > h[i])
                off = la[i] - h[i];
            else if (x < -h[i])
                off = la[i] + h[i];
            else
                continue;
            qa += ld[i] * ld[i];
            qb += 2 * off * ld[i];
        }
        // The parabola's lowest point, held to the piece; with no curvature the slope picks an
        // end. With h = 1 and x running from 3 to -1, the first piece is 0 to 0.5, off = 2, qa =
        // 16, qb = -16, so t = 0.5, where the segment enters the box.
        const float t = qa > kTiny ? std::clamp(-qb / (2 * qa), t0, t1) : (qb > 0 ? t0 : t1);
        const float d = distSq(t);
        if (d < best) {
            best = d;
            tBest = t;
        }
    }
    return best;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.round() && b.round()) return RoundsOverlap(a, b);
    if (a.round() || b.round()) {
        const WorldShape& r = a.round() ? a : b;
        const WorldShape& box = a.round() ? b : a;
        // CapsuleAround clamps halfLength to exactly 0 when the caps meet, so such capsules take
        // this path too.
        if (r.halfLength == 0) {  // a sphere: the box's closest point is a clamp
            const Vec3 p = ToLocal(box, r.center);
            const Vec3 d = p - glm::clamp(p, -box.halfExtents, box.halfExtents);
            return glm::dot(d, d) <= r.radius * r.radius;
        }
        float t;
        return ClosestSegmentBox(r.segmentA(), r.segmentB(), box, t) <= r.radius * r.radius;
    }
    return BoxBox(a, b);
}

// The normal points from the other shape towards the capsule, and moving the capsule by normal *
// depth parts the two. Both outputs are meaningful only when the result is true.
bool CapsulePenetration(Vec3 a, Vec3 b, float r, const WorldShape& other, Vec3& normal, float& depth) {
    if (other.round()) {
        float s, t;
        const Vec3 oa = other.segmentA(), ob = other.segmentB();
        const float dsq = ClosestSegmentSegment(a, b, oa, ob, s, t);
        const float rr = r + other.radius;
        if (dsq >= rr * rr) return false;
        const Vec3 p = a + (b - a) * s, q = oa + (ob - oa) * t;
        const float d = std::sqrt(dsq);
        normal = d > 1e-6f ? (p - q) / d : Vec3(0, 1, 0);
        depth = rr - d;
        return true;
    }
    float t;
    const float dsq = ClosestSegmentBox(a, b, other, t);
    if (dsq >= r * r) return false;
    // Closer than 1e-5 the offset is too short to give a reliable direction, so the face search
    // below takes over.
    if (dsq > 1e-10f) {
        const Vec3 lp = ToLocal(other, a + (b - a) * t);
        const Vec3 away = lp - glm::clamp(lp, -other.halfExtents, other.halfExtents);
        const float d = std::sqrt(dsq);
        normal = other.rotation * (away / d);
        depth = r - d;
        return true;
    }
    // The segment itself is inside: push out through the face that needs the shortest move.
    const Vec3 la = ToLocal(other, a), lb = ToLocal(other, b);
    depth = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const float h = other.halfExtents[i];
        // The move that carries the lowest end a radius past the + face; down mirrors it. With h =
        // 1, r = 0.5 and both ends at 0.8, up is 0.7 and down 2.3, so + wins.
        const float up = h + r - std::min(la[i], lb[i]);
        const float down = std::max(la[i], lb[i]) + h + r;
        if (up < depth) {
            depth = up;
            normal = other.rotation[i];
        }
        if (down < depth) {
            depth = down;
            normal = -other.rotation[i];
        }
    }
    return true;
}

bool RaycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t, Vec3& normal) {
    if (s.kind == WorldShapeKind::Box) {
        const Vec3 o = ToLocal(s, origin);
        const Vec3 d = glm::transpose(s.rotation) * dir;
        float tMin = -INFINITY, tMax = INFINITY;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            const float h = s.halfExtents[i];
            if (std::abs(d[i]) <= kTiny) {
                // A ray parallel to this slab never enters it, so it must already start between
                // the planes.
                if (o[i] < -h || o[i] > h) return false;
                continue;
            }
            float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            // The ray is inside the box only once it has entered all the slabs, so the last entry
            // gives the hit and its face.
            if (t1 > tMin) {
                tMin = t1;
                axis = i;
            }
            tMax = std::min(tMax, t2);
            if (tMin > tMax) return false;
        }
        // A negative entry means the ray starts inside the box or has already passed it; both
        // count as a miss.
        if (axis < 0 || tMin < 0 || tMin > maxDistance) return false;
        t = tMin;
        normal = s.rotation[axis] * (d[axis] > 0 ? -1.0f : 1.0f);
        return true;
    }
    const Vec3 a = s.segmentA(), b = s.segmentB();
    {
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > kTiny ? Clamp01(glm::dot(origin - a, ab) / len2) : 0.0f;
        const Vec3 c = a + ab * u;
        // Without this, a ray starting in the middle of a capsule could hit the far cap's sphere,
        // whose near side lies within the body.
        if (glm::dot(origin - c, origin - c) < s.radius * s.radius) return false;  // starts inside
    }
    float best = INFINITY;
    Vec3 bestNormal(0);
    float tc;
    Vec3 nc;
    auto keep = [&](float t1, Vec3 n1) {
        if (t1 < best) {
            best = t1;
            bestNormal = n1;
        }
    };
    if (RaySphere(a, s.radius, origin, dir, tc, nc)) keep(tc, nc);
    if (s.halfLength > 0) {
        if (RaySphere(b, s.radius, origin, dir, tc, nc)) keep(tc, nc);
        // The side: the ray against the infinite cylinder, kept where it lies between the caps.
        const Vec3 u = s.axis;
        const Vec3 m = origin - a;
        const Vec3 md = m - u * glm::dot(m, u);
        const Vec3 dd = dir - u * glm::dot(dir, u);
        const float qa = glm::dot(dd, dd);
        // A ray along the axis can only meet the caps, and qa is the divisor below.
        if (qa > kTiny) {
            const float qb = glm::dot(md, dd);
            const float qc = glm::dot(md, md) - s.radius * s.radius;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                tc = (-qb - std::sqrt(disc)) / qa;
                const Vec3 p = origin + dir * tc;
                const float y = glm::dot(p - a, u);
                if (tc >= 0 && y >= 0 && y <= 2 * s.halfLength) keep(tc, (p - (a + u * y)) / s.radius);
            }
        }
    }
    if (best > maxDistance) return false;
    t = best;
    normal = bestNormal;
    return true;
}
