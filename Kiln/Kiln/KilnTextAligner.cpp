#include "Kiln/KilnTextAligner.h"

#include "Kiln/KilnTextLineBreak.h"

#include <algorithm>

namespace Kiln {
namespace text {

Aligner::Aligner()
{
    _line.reserve(50);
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
}

int32_t Aligner::_KerningAfter(const Glyph& glyph, uint32_t previous)
{
    auto k = glyph.kerning.find(int32_t(previous));
    return k != glyph.kerning.end() ? k->second : 0;
}

int32_t Aligner::_WidthOf(const std::vector<Symbol*>& line)
{
    int32_t w = 0;
    for (const Symbol* sym : line)
        w = std::max(w, int32_t(sym->x) + int32_t(sym->glyph->width));
    return w;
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
    std::vector<Symbol*> moved(_line.begin() + i, _line.end());
    _line.resize(size_t(i));
    // The line ends without the symbols that move on: its width is theirs no more.
    _lineWidth = _WidthOf(_line);
    NextLine();
    for (Symbol* m : moved)
        PutSymbol(*m);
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
