/*
 * Keeps the points of a curve and answers its value at a frame, either from the points or from an
 * evenly spaced table. Add marks the table as stale, Compile sorts the points and fills it through
 * Interpolate, and Get reads it, falling back to Interpolate until then. Interpolate walks the
 * points in stored order and so counts on them being sorted by frame.
 */
#include "kpfx/Attribute.h"

#include <algorithm>

namespace TLFX {

// The reference points into the vector, so it holds only until the next Add or Compile.
AttributeNode& EmitterArray::Add(float frame, float value)
{
    compiled = false;
    AttributeNode node;
    node.frame = frame;
    node.value = value;
    nodes.push_back(node);
    return nodes.back();
}

void EmitterArray::Compile()
{
    // A stable sort keeps points of equal frame in the order they were added.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const AttributeNode& a, const AttributeNode& b) { return a.frame < b.frame; });
    compiled = true;
    if (nodes.empty())
        return;
    first = nodes.front().frame;
    last = nodes.back().frame;
    for (int i = 0; i < kTableSize; ++i) {
        // With points from 0 to 630 the samples lie 10 frames apart, the last one exactly on the
        // end.
        float f = first + (last - first) * static_cast<float>(i) / static_cast<float>(kTableSize - 1);
        table[i] = Interpolate(f);
    }
}

float EmitterArray::Get(float frame) const
{
    if (nodes.empty())
        return defaultValue;
    if (!compiled)
        return Interpolate(frame);
    if (frame <= first || last <= first)
        return table[0];
    if (frame >= last)
        return table[kTableSize - 1];
    float pos = (frame - first) / (last - first) * static_cast<float>(kTableSize - 1);
    // Points at infinite frames leave no place in the table (pos is then not a number).
    if (!(pos >= 0))
        return table[0];
    if (!(pos < static_cast<float>(kTableSize - 1)))
        return table[kTableSize - 1];
    // The checks above keep i at 62 or less, so i + 1 stays inside the table. For a curve from 0
    // to 630, frame 25 gives pos 2.5: halfway between entries 2 and 3.
    int i = static_cast<int>(pos);
    float t = pos - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * t;
}

namespace {

float CubicBezier(float p0, float p1, float p2, float p3, float t)
{
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace

float EmitterArray::Interpolate(float frame) const
{
    if (nodes.empty())
        return defaultValue;
    if (frame <= nodes.front().frame)
        return nodes.front().value;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const AttributeNode& a = nodes[i - 1];
        const AttributeNode& b = nodes[i];
        if (frame > b.frame)
            continue;
        float span = b.frame - a.frame;
        // A span of zero takes b's value instead of dividing by it.
        float t = span > 0 ? (frame - a.frame) / span : 1;
        if (a.isCurve || b.isCurve) {
            // The leaving control point of a and the arriving one of b shape the segment.
            float p1 = a.isCurve ? a.c1y : a.value;
            float p2 = b.isCurve ? b.c0y : b.value;
            return CubicBezier(a.value, p1, p2, b.value, t);
        }
        return a.value + (b.value - a.value) * t;
    }
    return nodes.back().value;
}

}  // namespace TLFX
