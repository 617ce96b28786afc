// A node of a text's tree: every text, markup or not, becomes a tree of these. Layout walks
// the tree feeding an aligner; drawing walks it again with the renderer. The base node is a
// plain container; the kinds (characters, spans, images, line breaks, non-breaking spaces,
// the parsed document) override what they need. Main thread only.
#ifndef KILN_TEXT_NODE_H
#define KILN_TEXT_NODE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnTextAligner.h"

#include "IwColour.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace Kiln {

class Renderer;
struct Symbol;

namespace text {

class Aligner;

class Node : public RefCount {
public:
    Node() = default;
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // `baseColor` is the drawing colour around the text (straight alpha); symbols whose
    // source index is not below `glyphLimit` are not drawn.
    virtual void Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit);
    // Appends the symbols the cursor functions map between, in source order.
    virtual void GetSymbols(std::vector<Symbol*>& symbols);

    void AppendNode(Node* child);
    void DrawChildren(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit);
    // Lays out this subtree; the aligner's font comes back as it was.
    void Resize(Aligner& aligner);
    // Converts the subtree's positions to the text's units after the layout ended.
    void FinalPass(Aligner& aligner);

    Node* GetFirstChild() const { return _firstChild; }
    Node* GetNext() const { return _next; }

protected:
    virtual void _Resize(Aligner& aligner);
    virtual void _FinalPass(Aligner& aligner);

    Ptr<Node> _firstChild;
    Ptr<Node> _lastChild;
    Ptr<Node> _next;
};

// Colour attribute values: RRGGBB is opaque, AARRGGBB carries its alpha; shorter values
// are opaque white. Null counts as empty.
CIwColour Hex2color(const char* value);
// A number of pixels, or a percentage when the value ends with "%"; null gives 0.
int attrToInt(const char* value, bool& percent);
// Per symbol in every layout: inline.
inline float mlt(int value, float divisor)
{
    return float(value) / divisor;
}
// Whether `value` is one of `names`, ASCII letters compared without regard to case; markup
// names and keyword values are matched so.
bool NameIs(const char* value, std::initializer_list<const char*> names);

// Division of font units by a text's scale, as mlt does it. A power of two (1 for a text at
// its font's own size) divides by multiplying with its inverse: the same floats, without the
// cost of a division.
struct UnitDivisor {
    explicit UnitDivisor(float scale);
    float scale;
    // 0 where a product would not be the quotient exactly.
    float inverse;
    // Calls `use` with a function that divides a float or a vector of them, chosen once.
    template <class Use>
    void Apply(const Use& use) const
    {
        if (inverse != 0) {
            const float by = inverse;
            use([by](auto v) { return v * by; });
        } else {
            const float by = scale;
            use([by](auto v) { return v / by; });
        }
    }
};

// The final rectangle of a placed symbol: its layout position moved by the block's top
// offset, and the size, all divided by the text font's scale.
void FinishSymbolRect(Symbol& symbol, const Aligner& aligner, int width, int height);
// The same with the block's top offset read from the aligner and the division chosen, for a
// node finishing many symbols.
template <class Divide>
inline void FinishSymbolRect(Symbol& symbol, int32_t top, const Divide& divide, int width, int height)
{
    // Both coordinates are read before y is written: a read of the pair right after a write
    // of half of it waits until the write has gone through.
    const int32_t x = symbol.x;
    const int16_t y = int16_t(symbol.y + top);
    // The four quotients in one vector operation: each lane is rounded exactly as the single
    // division would be.
    using Int4 = int32_t __attribute__((vector_size(16)));
    using Float4 = float __attribute__((vector_size(16)));
    const Int4 values = {x, y, width, height};
    const Float4 quotients = divide(__builtin_convertvector(values, Float4));
    symbol.y = y;
    static_assert(sizeof(symbol.rect) == sizeof(quotients));
    std::memcpy(symbol.rect, &quotients, sizeof(symbol.rect));
}
// One quad over the symbol's final rectangle with the texture's (u, v) to (u + du, v + dv).
void DrawSymbolQuad(Renderer* renderer, const Symbol& symbol, float u, float v, float du, float dv);

}  // namespace text
}  // namespace Kiln

#endif
