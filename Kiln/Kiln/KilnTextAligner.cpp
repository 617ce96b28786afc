#include "Kiln/KilnTextAligner.h"

#include "Kiln/KilnTextLineBreak.h"
#include "Kiln/KilnTextNode.h"

#include <algorithm>
#include <limits>

namespace Kiln {
namespace text {

Aligner::Aligner()
{
    _line.reserve(50);
    _lineRight.reserve(50);
}

void Aligner::SetStyle(const TextStyle& s)
{
    _style = s;
}

void Aligner::SetBox(int32_t width, int32_t height)
{
    _boxWidth = width;
    _boxHeight = height;
}

float Aligner::GetScaleFactor() const
{
    if (!_font)
        return 1.0f;
    float s = _font->GetScaleFactor();
    if (_style.fontSize2Scale != 0)
        s *= float(_font->GetSize()) / float(_style.fontSize2Scale);
    return s;
}

int32_t Aligner::GetLineSkip() const
{
    return _style.linesOffset + (_font ? _font->GetBaselineDistance() : 0);
}

bool Aligner::IsGoodLineWrapIndex(const std::vector<Symbol*>& line, int32_t i) const
{
    if (i <= 0 || i >= int32_t(line.size()))
        return false;
    return CanBreakLineBetween(line[size_t(i) - 1]->codepoint, line[size_t(i)]->codepoint);
}

int32_t Aligner::_AlignX(int32_t w) const
{
    switch (_style.hAlign) {
    case TextStyle::HALIGN_RIGHT:
        return _boxWidth - w;
    case TextStyle::HALIGN_CENTER:
        return _boxWidth / 2 - w / 2;
    default:
        return 0;
    }
}

int32_t Aligner::_AlignY(int32_t h) const
{
    switch (_style.vAlign) {
    case TextStyle::VALIGN_BOTTOM:
        return _boxHeight - h;
    case TextStyle::VALIGN_MIDDLE:
        return _boxHeight / 2 - h / 2;
    case TextStyle::VALIGN_BASELINE:
        return -GetLineSkip();
    default:
        return 0;
    }
}

void Aligner::Begin()
{
    _x = 0;
    _y = 0;
    const float s = GetScaleFactor();
    _boxWidth = int32_t(float(_boxWidth) * s);
    _boxHeight = int32_t(float(_boxHeight) * s);
    _textRect[0] = float(_AlignX(0));
    _textRect[1] = 0;
    _textRect[2] = 0;
    _textRect[3] = 0;
    _linesCount = 0;
    _line.clear();
    _lineRight.clear();
    _NextLine(_line);
    // Lines stay where they are put, and the block's top is 0.
    const bool unmoved = _style.hAlign != TextStyle::HALIGN_RIGHT && _style.hAlign != TextStyle::HALIGN_CENTER &&
                         _style.vAlign != TextStyle::VALIGN_BOTTOM && _style.vAlign != TextStyle::VALIGN_MIDDLE &&
                         _style.vAlign != TextStyle::VALIGN_BASELINE;
    _inverse = UnitDivisor(s).inverse;
    _finishing = _finishRequested && unmoved && _inverse != 0;
    _finished = _finishing;
}

void Aligner::_AlignLine(std::vector<Symbol*>& line)
{
    if (line.empty())
        return;
    // Every symbol on the line was put since it began, so the width kept while putting them
    // is the line's.
    const int32_t d = _FoldLine(_lineWidth);
    if (d != 0)
        for (Symbol* sym : line)
            sym->x = int16_t(sym->x + d);
}

int32_t Aligner::_FoldLine(int32_t width)
{
    const int32_t d = _AlignX(width);
    _textRect[0] = float(std::min(int32_t(_textRect[0]), d));
    _textRect[2] = float(std::max(int32_t(_textRect[2]), width));
    return d;
}

void Aligner::_NextLine(std::vector<Symbol*>& line)
{
    _y += GetLineSkip();
    _AlignLine(line);
    _x = 0;
    _lineWidth = 0;
    _linesCount += 1;
}

void Aligner::NextLine()
{
    _NextLine(_line);
    _line.clear();
    _lineRight.clear();
}

int32_t Aligner::_KerningAfter(const Glyph& glyph, uint32_t previous)
{
    auto k = glyph.kerning.find(int32_t(previous));
    return k != glyph.kerning.end() ? k->second : 0;
}

void Aligner::_Wrap()
{
    const int32_t count = int32_t(_line.size());
    int32_t i = count - 1;
    while (i >= 1 && !CanBreakLineBetween(_line[size_t(i) - 1]->codepoint, _line[size_t(i)]->codepoint))
        --i;
    if (i < 1) {
        if (_style.multiline != TextStyle::MULTILINE_SPLIT_WORDS)
            return;
        i = count - 1;
    }
    // A word fits on the stack; only a longer run of symbols takes the heap.
    constexpr size_t kInline = 64;
    Symbol* inlineMoved[kInline];
    std::vector<Symbol*> heapMoved;
    const size_t movedCount = size_t(count - i);
    Symbol** moved = inlineMoved;
    if (movedCount > kInline) {
        heapMoved.resize(movedCount);
        moved = heapMoved.data();
    }
    std::copy(_line.begin() + i, _line.end(), moved);
    _line.resize(size_t(i));
    // The line ends without the symbols that move on: its width is that of those before.
    _lineWidth = _lineRight[size_t(i) - 1];
    _lineRight.resize(size_t(i));
    NextLine();
    for (size_t m = 0; m < movedCount; ++m)
        PutSymbol(*moved[m]);
}

void Aligner::_NextLine(Symbol* first, Symbol* last, int32_t width)
{
    _y += GetLineSkip();
    if (first != last) {
        const int32_t d = _FoldLine(width);
        if (d != 0)
            for (Symbol* sym = first; sym != last; ++sym)
                sym->x = int16_t(sym->x + d);
    }
    _x = 0;
    _lineWidth = 0;
    _linesCount += 1;
}

template <bool kFinish>
Symbol* Aligner::_PutRanges(Symbol* first, Symbol* last, const FontSimple& font)
{
    const float inverse = _inverse;
    const auto multiply = [inverse](auto v) { return v * inverse; };
    // The final pass's arithmetic, with the block's top 0.
    const auto finish = [&](Symbol& symbol, const Glyph* glyph) {
        if (glyph) {
            FinishSymbolRect(symbol, 0, multiply, glyph->width, glyph->height);
            symbol.advance = multiply(float(glyph->xAdvance));
        } else {
            for (float& r : symbol.rect)
                r = 0;
            symbol.advance = 0;
        }
    };
    const int32_t extra = _style.kerning;
    const int32_t limit = _boxWidth >= 1 && _style.multiline != TextStyle::MULTILINE_OFF
                              ? _boxWidth
                              : std::numeric_limits<int32_t>::max();
    // Refreshed whenever a glyph is looked up with a call: a loaded glyph may bring the
    // font's first pairs.
    bool kerns = font.MayKern();
    int32_t x = _x;
    int32_t y = _y;
    int32_t width = _lineWidth;
    // The first symbol of the line; null while the line is empty.
    Symbol* line = nullptr;
    // The symbols before this one were met before: a wrap puts them again, as they were
    // found then.
    Symbol* met = first;
    Symbol* s = first;
    // Where the width of the line up to the next symbol put goes.
    int32_t* nextRight = _rangeRights;
    int32_t* const rightsEnd = _rangeRights + kRangeRights;
    // Hands the line [line, end) over to the list, which puts on from `from`. Takes its
    // values as arguments: a capture by reference would keep the pen in memory.
    const auto handOver = [this](Symbol* line, Symbol* end, int32_t x, int32_t width, Symbol* from) {
        _x = x;
        _lineWidth = width;
        if (line)
            for (Symbol* sym = line; sym != end; ++sym) {
                _line.push_back(sym);
                _lineRight.push_back(_rangeRights[sym - line]);
            }
        // What the list puts on may move the line's symbols again.
        if (from != end || !kFinish)
            _finished = false;
        return from;
    };
    // Places a symbol after the line's start with its glyph and the pairs, if any, asked.
    const auto place = [&](Symbol & symbol, const Glyph& glyph, auto kernsConstant) __attribute__((always_inline))
    {
        if (decltype(kernsConstant)::value && !glyph.kerning.empty())
            x += _KerningAfter(glyph, (&symbol)[-1].codepoint);
        symbol.x = int16_t(x + glyph.xOffset);
        symbol.y = int16_t(y + glyph.yOffset);
        x += glyph.xAdvance + extra;
        x = x < kMinPenX ? kMinPenX : x;
        const int32_t right = int32_t(symbol.x) + int32_t(glyph.width);
        width = right > width ? right : width;
        *nextRight++ = width;
        if constexpr (kFinish) {
            FinishSymbolRect(symbol, 0, multiply, glyph.width, glyph.height);
            symbol.advance = multiply(float(glyph.xAdvance));
        }
    };
    // The rest of a begun line while its glyphs are at hand and it fits: the loop most
    // symbols of most texts take. Stops at the symbol that needs more: true when that one
    // is placed and overfills the line, false when its glyph is not at hand.
    const auto putOn = [&](auto kernsConstant) __attribute__((always_inline))
    {
        // As far as there is room for the widths.
        Symbol* const stop = last - s > rightsEnd - nextRight ? s + (rightsEnd - nextRight) : last;
        for (; s != stop; ++s) {
            const Glyph* glyph = font.GetFoundLatin1Glyph(s->codepoint);
            if (!glyph)
                return false;
            s->glyph = glyph;
            place(*s, *glyph, kernsConstant);
            if (width > limit)
                return true;
        }
        return false;
    };
    while (s != last) {
        bool placed = false;
        if (line) {
            placed = kerns ? putOn(std::true_type()) : putOn(std::false_type());
            if (s == last)
                break;
        }
        if (!placed) {
            // A line too long for the widths goes on in the list, which may move its symbols.
            if (line && nextRight == rightsEnd) {
                _finished = false;
                return handOver(line, s, x, width, s);
            }
            // Looked up and put one by one: a line's start, a glyph not at hand, a line feed.
            const uint32_t codepoint = s->codepoint;
            const Glyph* glyph = font.GetFoundLatin1Glyph(codepoint);
            if (!glyph && s >= met) {
                glyph = font.GetGlyph(int32_t(codepoint));
                if (!glyph && codepoint == '\n') {
                    s->x = 0;
                    s->y = 0;
                    s->glyph = nullptr;
                    if constexpr (kFinish)
                        finish(*s, nullptr);
                    _NextLine(line ? line : s, s, width);
                    kerns = font.MayKern();
                    x = _x;
                    y = _y;
                    width = 0;
                    line = nullptr;
                    ++s;
                    continue;
                }
                if (!glyph)
                    glyph = font.GetGlyph('?');
                kerns = font.MayKern();
                if (!glyph) {
                    // Not put, so not on the line: the list carries a line on past it.
                    s->x = 0;
                    s->y = 0;
                    s->glyph = nullptr;
                    if constexpr (kFinish)
                        finish(*s, nullptr);
                    if (line)
                        return handOver(line, s, x, width, s + 1);
                    ++s;
                    continue;
                }
            } else if (!glyph) {
                glyph = s->glyph;
            }
            s->glyph = glyph;
            if (line) {
                if (kerns)
                    place(*s, *glyph, std::true_type());
                else
                    place(*s, *glyph, std::false_type());
            } else {
                // Spaces never start a line.
                if (codepoint == 0x20) {
                    // Every layout starts from the position of a new symbol, so a skipped one
                    // does not carry a position over from an earlier layout.
                    if (s >= met) {
                        s->x = 0;
                        s->y = 0;
                    }
                    if constexpr (kFinish)
                        finish(*s, glyph);
                    ++s;
                    continue;
                }
                // The first glyph's left edge starts at the line start.
                if (glyph->xOffset < 0)
                    x += -int32_t(glyph->xOffset);
                line = s;
                nextRight = _rangeRights;
                place(*s, *glyph, std::false_type());
                ++s;
                continue;
            }
        }
        if (width > limit) {
            // The last word moves to a new line (its last symbol when words may split); a
            // word that cannot break stays where it is.
            Symbol* cut = s;
            while (cut > line && !CanBreakLineBetween(cut[-1].codepoint, cut->codepoint))
                --cut;
            if (cut == line) {
                if (_style.multiline != TextStyle::MULTILINE_SPLIT_WORDS) {
                    ++s;
                    continue;
                }
                cut = s;
            }
            met = std::max(met, s + 1);
            _NextLine(line, cut, _rangeRights[cut - line - 1]);
            x = _x;
            y = _y;
            width = 0;
            line = nullptr;
            s = cut;
            continue;
        }
        ++s;
    }
    return handOver(line, s, x, width, last);
}

void Aligner::PutCharacters(Symbol* first, Symbol* last, const FontSimple& font)
{
    if (_line.empty())
        first = _finishing ? _PutRanges<true>(first, last, font) : _PutRanges<false>(first, last, font);
    else
        _finished = false;
    if (first != last)
        PutCharactersOneByOne(first, last, font);
}

void Aligner::PutCharactersOneByOne(Symbol* first, Symbol* last, const FontSimple& font)
{
    const Rules rules = _Rules(&font);
    Pen pen{_x, _y, _lineWidth};
    // A line break or wrap moves the pen through the members.
    const auto through = [&](auto&& step) {
        _x = pen.x;
        _lineWidth = pen.lineWidth;
        step();
        pen = Pen{_x, _y, _lineWidth};
    };
    for (Symbol* s = first; s != last; ++s) {
        Symbol& symbol = *s;
        // Every layout starts from the position of a new symbol, so a symbol the layout skips
        // (a space at a line start) does not carry a position over from an earlier layout.
        symbol.x = 0;
        symbol.y = 0;
        const Glyph* glyph = font.GetGlyph(int32_t(symbol.codepoint));
        if (!glyph) {
            if (symbol.codepoint == '\n') {
                symbol.glyph = nullptr;
                through([this] { NextLine(); });
                continue;
            }
            glyph = font.GetGlyph('?');
        }
        symbol.glyph = glyph;
        if (glyph && _Put(symbol, *glyph, pen, rules))
            through([this] { _Wrap(); });
    }
    _x = pen.x;
    _lineWidth = pen.lineWidth;
}

void Aligner::End()
{
    const int32_t h = _y;
    _AlignLine(_line);
    _textRect[1] = float(_AlignY(h));
    _textRect[3] = float(h);
}

}  // namespace text
}  // namespace Kiln
