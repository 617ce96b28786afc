#include "Kiln/KilnTextAligner.h"

#include "Kiln/KilnTextLineBreak.h"

#include <algorithm>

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
}

void Aligner::_AlignLine(std::vector<Symbol*>& line)
{
    if (line.empty())
        return;
    // Every symbol on the line was put since it began, so the width kept while putting them
    // is the line's.
    const int32_t w = _lineWidth;
    const int32_t d = _AlignX(w);
    if (d != 0)
        for (Symbol* sym : line)
            sym->x = int16_t(sym->x + d);
    _textRect[0] = float(std::min(int32_t(_textRect[0]), d));
    _textRect[2] = float(std::max(int32_t(_textRect[2]), w));
    _lineWidth = w;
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

void Aligner::PutCharacters(Symbol* first, Symbol* last, const FontSimple& font)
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
