// Characters of a text: one symbol per code point, each numbered by its byte offset in the
// whole text, laid out with the glyphs of the font in force.
#ifndef KILN_TEXT_TEXT_NODE_H
#define KILN_TEXT_TEXT_NODE_H

#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTextNode.h"

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <cstdint>
#include <vector>

namespace Kiln {

// The code point at the start of `text` (`length` bytes, at least 1) and its byte count in
// `consumed`. A stray continuation byte or an invalid lead byte gives U+FFFD; a sequence cut
// short or with a broken continuation gives the lead byte itself. Either way one byte.
uint32_t DecodeUTF8Codepoint(const char* text, int32_t length, int32_t& consumed);

namespace text {

class TextNode : public Node {
public:
    // Numbers the symbols from `counter` on and moves it past the string's bytes. Masked mode
    // shows every character as "*", upper-case mode upper-cases them.
    TextNode(const char* text, int32_t length, TextMode mode, unsigned int& counter);
    ~TextNode() override;

    // The same as a new node of `text`, in the symbols' storage of this one: a text that is
    // set again and again keeps its node.
    void SetCharacters(const char* text, int32_t length, TextMode mode, unsigned int& counter);

    void Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit) override;
    void GetSymbols(std::vector<Symbol*>& symbols) override;

    const std::vector<Symbol>& GetOwnSymbols() const { return _symbols; }

protected:
    void _Resize(Aligner& aligner) override;
    void _FinalPass(Aligner& aligner) override;

private:
    // The glyphs Draw sends, made from the symbols at the first draw after they changed: a
    // frame then reads these in a row instead of each symbol's glyph in the font's table,
    // scattered in memory, and sends each run on one texture as one draw.
    void _MakeQuads();

    std::vector<Symbol> _symbols;
    // The rectangle and texture coordinates of each glyph with pixels, in symbol order.
    std::vector<Renderer::TexturedRect> _rects;
    struct Drawn {
        const Texture* texture;
        int32_t index;
    };
    std::vector<Drawn> _drawn;
    // The draws of the glyphs in a row on one texture, as Draw sends them when no glyph is
    // held back: [begin, end) of _drawn, the texture's handle and the highest symbol index
    // (as unsigned, the way the glyph limit compares it).
    struct Run {
        TextureRef texture;
        uint32_t begin, end;
        uint32_t highestIndex;
    };
    std::vector<Run> _runs;
    bool _quadsMade = false;
};

}  // namespace text
}  // namespace Kiln

#endif
