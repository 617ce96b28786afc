// The layout engine of the engine's text: places symbols (characters with their glyphs,
// inline images, non-breaking spaces) on lines with kerning and extra spacing, wraps at
// break opportunities, aligns each line and the whole block in the box and reports the
// block's extent and line count. All arithmetic is in integer font units. One aligner
// lives for one layout; it never draws.
#ifndef KILN_TEXT_ALIGNER_H
#define KILN_TEXT_ALIGNER_H

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnTextBase.h"

#include <cstdint>
#include <vector>

namespace Kiln {

// The pointer first: the record has no padding, and a layout walks every record of a text
// several times.
struct Symbol {
    const Glyph* glyph = nullptr;
    // Byte offset of the character in the source, or where an image was counted.
    int32_t index = 0;
    // 0 for an image, U+00A0 for a non-breaking space.
    uint32_t codepoint = 0;
    // Pen position plus the glyph's offsets, in font units.
    int16_t x = 0;
    int16_t y = 0;
    // Final x, y, width, height and advance in the text's units.
    float rect[4] = {0, 0, 0, 0};
    float advance = 0;
};
static_assert(sizeof(Symbol) == 40 || sizeof(void*) != 8);

namespace text {

class Aligner {
public:
    Aligner();
    Aligner(const Aligner&) = delete;
    Aligner& operator=(const Aligner&) = delete;

    // Takes the text's style block (not its font) before Begin.
    void SetStyle(const TextStyle& style);
    void SetFont(const Ptr<FontSimple>& font) { _font = font; }
    const Ptr<FontSimple>& GetFont() const { return _font; }
    // The text's pixel size and distance-field look, for spans that leave them unset.
    int32_t GetFontSize2Scale() const { return _style.fontSize2Scale; }
    const float* GetSdfOutlineColor() const { return _style.sdfOutlineColor; }
    float GetSdfWeight() const { return _style.sdfWeight; }
    float GetSdfContrast() const { return _style.sdfContrast; }
    float GetSdfOutlineWidth() const { return _style.sdfOutlineWidth; }
    float GetSdfOutlineContrast() const { return _style.sdfOutlineContrast; }
    // The box in the text's units; Begin scales it to font units.
    void SetBox(int32_t width, int32_t height);

    // For a text whose only content is one run of characters, put by PutCharacters, that
    // nothing moves once put (a plain text): where the alignment leaves each line where it
    // is put and the scale divides exactly, every symbol then gets its final rectangle and
    // advance while it is put, and AreSymbolsFinished tells the final pass so. Before Begin.
    void FinishWhilePutting() { _finishRequested = true; }
    // Whether every symbol put since Begin has its final rectangle and advance.
    bool AreSymbolsFinished() const { return _finished; }

    void Begin();
    // A symbol without a glyph is ignored. Inline: a wrap puts a word's symbols again.
    [[gnu::always_inline]] void PutSymbol(Symbol& symbol)
    {
        const Glyph* glyph = symbol.glyph;
        _finished = false;
        if (!glyph)
            return;
        Pen pen{_x, _y, _lineWidth};
        const bool wrap = _Put(symbol, *glyph, pen, _Rules(nullptr));
        _x = pen.x;
        _lineWidth = pen.lineWidth;
        if (wrap)
            _Wrap();
    }
    // Puts a run of characters, each with the font's glyph or, where it has none, its '?'; a
    // line feed without a glyph ends the line. Called for every run of every layout: a run
    // that starts a line keeps its lines as ranges of its own symbols, with no list of them.
    void PutCharacters(Symbol* first, Symbol* last, const FontSimple& font);
    // The same, each symbol through the line's list: where a run continues a line begun
    // before it, and what the ranges must place exactly alike.
    void PutCharactersOneByOne(Symbol* first, Symbol* last, const FontSimple& font);
    void NextLine();
    void End();

    float GetScaleFactor() const;
    int32_t GetLineSkip() const;
    int32_t GetLineWidth() const { return _lineWidth; }
    bool IsGoodLineWrapIndex(const std::vector<Symbol*>& line, int32_t i) const;

    // Left, top, width, height of the block in font units.
    const float* GetTextRect() const { return _textRect; }
    int32_t GetLinesCount() const { return _linesCount; }
    int32_t GetBoxWidth() const { return _boxWidth; }
    int32_t GetBoxHeight() const { return _boxHeight; }
    int32_t GetX() const { return _x; }
    int32_t GetY() const { return _y; }

private:
    // The pen never goes this far left; only absurd negative spacing could push it there.
    static constexpr int32_t kMinPenX = -999;

    static int32_t _KerningAfter(const Glyph& glyph, uint32_t previous);

    // Where the next symbol goes and how wide the line is so far. Held in locals while a run
    // of symbols is put: the line's stores could otherwise be these members as far as the
    // compiler knows, and each symbol would read them back.
    struct Pen {
        int32_t x;
        int32_t y;
        int32_t lineWidth;
    };
    // What stays the same for the whole layout.
    struct Rules {
        int32_t kerning;
        int32_t boxWidth;
        bool wraps;
        // Whose glyphs are put; a glyph from elsewhere (an image's) is asked for its pairs.
        const FontSimple* font;
    };
    Rules _Rules(const FontSimple* font) const
    {
        return Rules{_style.kerning, _boxWidth, _boxWidth >= 1 && _style.multiline != TextStyle::MULTILINE_OFF, font};
    }
    // Puts one symbol with its glyph; true when the line is now too wide and must wrap.
    [[gnu::always_inline]] bool _Put(Symbol& symbol, const Glyph& glyph, Pen& pen, const Rules& rules)
    {
        if (_line.empty()) {
            // Spaces never start a line.
            if (symbol.codepoint == 0x20)
                return false;
            // The first glyph's left edge starts at the line start.
            if (glyph.xOffset < 0)
                pen.x += -int32_t(glyph.xOffset);
        } else if ((!rules.font || rules.font->MayKern()) && !glyph.kerning.empty()) {
            pen.x += _KerningAfter(glyph, _line.back()->codepoint);
        }
        _line.push_back(&symbol);
        symbol.x = int16_t(pen.x + glyph.xOffset);
        symbol.y = int16_t(pen.y + glyph.yOffset);
        pen.x += glyph.xAdvance + rules.kerning;
        pen.x = pen.x < kMinPenX ? kMinPenX : pen.x;
        const int32_t right = int32_t(symbol.x) + int32_t(glyph.width);
        pen.lineWidth = right > pen.lineWidth ? right : pen.lineWidth;
        _lineRight.push_back(pen.lineWidth);
        return pen.lineWidth > rules.boxWidth && _line.size() > 1 && rules.wraps;
    }
    // Puts from `first` on while the line is empty or a range of the run's symbols; returns
    // where the list has to take over (`last` when the run is done), the line in the list.
    template <bool kFinish>
    Symbol* _PutRanges(Symbol* first, Symbol* last, const FontSimple& font);
    // Ends the line of [first, last) `width` wide, as _NextLine ends a listed one.
    void _NextLine(Symbol* first, Symbol* last, int32_t width);
    // Moves the last word of the overfull line (its last symbol when words may split) to a
    // new line; leaves a word that cannot break where it is.
    void _Wrap();
    int32_t _AlignX(int32_t width) const;
    int32_t _AlignY(int32_t height) const;
    // Ends `line`: advances the baseline, aligns it and counts it.
    void _NextLine(std::vector<Symbol*>& line);
    // Aligns `line` horizontally and folds it into the block's extent.
    void _AlignLine(std::vector<Symbol*>& line);
    // Folds a line `width` wide into the block's extent; returns how far it moves right.
    int32_t _FoldLine(int32_t width);

    Ptr<FontSimple> _font;
    TextStyleBlock _style;

    float _textRect[4] = {0, 0, 0, 0};
    int32_t _boxWidth = 0;
    int32_t _boxHeight = 0;
    int32_t _x = 0;
    int32_t _y = 0;
    std::vector<Symbol*> _line;
    // Beside each symbol of the line, the line's width up to and with it: where a wrap cuts
    // the line, the width of what stays.
    std::vector<int32_t> _lineRight;
    int32_t _lineWidth = 0;
    int32_t _linesCount = 1;
    // While a line is a range, the line's width up to and with each of its symbols: where a
    // wrap cuts the line, the width of what stays. A longer line goes on in the list.
    static constexpr int32_t kRangeRights = 256;
    int32_t _rangeRights[kRangeRights];
    bool _finishRequested = false;
    // Whether PutCharacters finishes the symbols, and by what it multiplies then.
    bool _finishing = false;
    bool _finished = false;
    float _inverse = 0;
};

}  // namespace text
}  // namespace Kiln

#endif
