// A curve over time: the graph points of one effect or emitter setting, with optional
// Bezier control points, looked up by frame once compiled into a table.
#ifndef KPFX_ATTRIBUTE_H
#define KPFX_ATTRIBUTE_H

#include <array>
#include <vector>

namespace TLFX {

struct AttributeNode {
    float frame = 0;
    float value = 0;
    bool isCurve = false;
    float c0x = 0, c0y = 0, c1x = 0, c1y = 0;
};

class EmitterArray {
public:
    static constexpr int kTableSize = 64;

    explicit EmitterArray(float defaultValue = 0) : defaultValue(defaultValue) {}

    AttributeNode& Add(float frame, float value);
    void Clear()
    {
        nodes.clear();
        compiled = false;
    }
    const std::vector<AttributeNode>& GetNodes() const { return nodes; }
    bool IsEmpty() const { return nodes.empty(); }
    float GetLastFrame() const { return nodes.empty() ? 0 : nodes.back().frame; }

    // Sorts the points and samples the curve into the lookup table.
    void Compile();
    bool IsCompiled() const { return compiled; }
    // The value at the frame: the default without points, the end values outside them.
    float Get(float frame) const;
    // The value from the points themselves, compiled or not.
    float Interpolate(float frame) const;

private:
    std::vector<AttributeNode> nodes;
    std::array<float, kTableSize> table{};
    float first = 0, last = 0;
    float defaultValue;
    bool compiled = false;
};

}  // namespace TLFX

#endif
