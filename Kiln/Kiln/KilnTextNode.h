// A node of a text's tree: every text, markup or not, becomes a tree of these. Layout walks
// the tree feeding an aligner; drawing walks it again with the renderer. The base node is a
// plain container; the kinds (characters, spans, images, line breaks, non-breaking spaces,
// the parsed document) override what they need. Main thread only.
#ifndef KILN_TEXT_NODE_H
#define KILN_TEXT_NODE_H

#include "Kiln/KilnRefCount.h"

#include "IwColour.h"

#include <cstdint>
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

// The final rectangle of a placed symbol: its layout position moved by the block's top
// offset, and the size, all divided by the text font's scale.
void FinishSymbolRect(Symbol& symbol, const Aligner& aligner, int width, int height);
// The same with the block's top offset and the scale already read from the aligner, for a
// node finishing many symbols.
void FinishSymbolRect(Symbol& symbol, int32_t top, float scale, int width, int height);
// One quad over the symbol's final rectangle with the texture's (u, v) to (u + du, v + dv).
void DrawSymbolQuad(Renderer* renderer, const Symbol& symbol, float u, float v, float du, float dv);

}  // namespace text
}  // namespace Kiln

#endif
