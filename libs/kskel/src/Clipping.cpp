// Triangles clipped against a clipping attachment's polygon, with their UVs carried along.
#include "spine/spine.h"

#include <algorithm>

namespace spine {

// Cuts triangles down to the area inside a clipping polygon and rebuilds what is left as new
// triangles with interpolated UVs. clipStart loads the polygon in world space, clipTriangles then
// cuts one triangle list per call against it, and clipEnd drops both the polygon and the results.
// A clipTriangles call first empties the three result lists, so its output must be read before the
// next call. With no clip active the lists stay empty.
size_t SkeletonClipping::clipStart(Slot& slot, ClippingAttachment* clip)
{
    // One clip runs at a time: a start before the last one has ended returns 0 and changes
    // nothing, as do a null clip and fewer than three points (6 floats).
    if (clipAttachment || !clip)
        return 0;
    const size_t n = clip->getWorldVerticesLength();
    if (n < 6)
        return 0;
    clipAttachment = clip;
    polygon.setSize(n, 0);
    clip->computeWorldVertices(slot, 0, n, polygon.buffer(), 0, 2);
    // Counter-clockwise, so "inside" is left of every edge.
    float area = 0;
    for (size_t i = 0; i < n; i += 2) {
        const size_t j = (i + 2) % n;
        area += polygon[i] * polygon[j + 1] - polygon[j] * polygon[i + 1];
    }
    // Reverses the point order, moving x and y as a pair: with n = 8 the points at 0 and 6 trade
    // places, then those at 2 and 4.
    if (area < 0)
        for (size_t i = 0, j = n - 2; i < j; i += 2, j -= 2) {
            std::swap(polygon[i], polygon[j]);
            std::swap(polygon[i + 1], polygon[j + 1]);
        }
    return n / 2;
}

void SkeletonClipping::clipEnd(Slot& slot)
{
    if (clipAttachment && clipAttachment->getEndSlot() == &slot.getData())
        clipEnd();
}

void SkeletonClipping::clipEnd()
{
    clipAttachment = nullptr;
    polygon.clear();
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
}

void SkeletonClipping::clipTriangles(float* vertices, unsigned short* triangles, size_t trianglesLength, float* uvs,
                                     size_t stride)
{
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
    if (!clipAttachment)
        return;
    const size_t edges = polygon.size() / 2;
    for (size_t t = 0; t + 2 < trianglesLength; t += 3) {
        // Points of (x, y, u, v).
        work.clear();
        for (size_t k = 0; k < 3; k++) {
            const size_t v = triangles[t + k];
            work.add(vertices[v * stride]);
            work.add(vertices[v * stride + 1]);
            work.add(uvs[v * 2]);
            work.add(uvs[v * 2 + 1]);
        }
        for (size_t e = 0; e < edges && !work.empty(); e++) {
            const float ex = polygon[e * 2], ey = polygon[e * 2 + 1];
            const float fx = polygon[((e + 1) % edges) * 2], fy = polygon[((e + 1) % edges) * 2 + 1];
            // Cross product of the edge and the vector to the point: positive on the left, 0 on
            // the line, which counts as inside.
            auto side = [&](const float* p) { return (fx - ex) * (p[1] - ey) - (fy - ey) * (p[0] - ex); };
            scratch.clear();
            const size_t points = work.size() / 4;
            for (size_t p = 0; p < points; p++) {
                const float* a = &work[p * 4];
                const float* b = &work[((p + 1) % points) * 4];
                const float sa = side(a), sb = side(b);
                if (sa >= 0)
                    scratch.insert(scratch.end(), a, a + 4);
                if ((sa >= 0) != (sb >= 0)) {
                    // The signs differ here, so sa - sb cannot be 0. With sa = 3 and sb = -1, s is
                    // 0.75 and the new point lies three quarters of the way from a to b, UVs
                    // included.
                    const float s = sa / (sa - sb);
                    for (int c = 0; c < 4; c++)
                        scratch.add(a[c] + (b[c] - a[c]) * s);
                }
            }
            work.swap(scratch);
        }
        const size_t points = work.size() / 4;
        if (points < 3)
            continue;
        const size_t base = clippedVertices.size() / 2;
        for (size_t p = 0; p < points; p++) {
            clippedVertices.add(work[p * 4]);
            clippedVertices.add(work[p * 4 + 1]);
            clippedUVs.add(work[p * 4 + 2]);
            clippedUVs.add(work[p * 4 + 3]);
        }
        // A triangle cut by straight lines stays convex, so a fan from its first point covers it:
        // 5 points give 3 triangles.
        for (size_t p = 1; p + 1 < points; p++) {
            clippedTriangles.add((unsigned short)base);
            clippedTriangles.add((unsigned short)(base + p));
            clippedTriangles.add((unsigned short)(base + p + 1));
        }
    }
}

}  // namespace spine
