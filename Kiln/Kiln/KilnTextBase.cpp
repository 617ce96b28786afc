/*
 * Holds what a text is made of and notes what each change makes stale, so layout work waits until
 * a result is asked for. A new string or mode marks the text dirty, while font, box size and
 * layout style mark the layout dirty. The result getters first call the concrete class's
 * RebuildIfNecessary and then return the stored numbers, so several setters in a row can share one
 * rebuild.
 */
#include "Kiln/KilnTextBase.h"

#include <utility>

namespace Kiln {

TextBase::~TextBase() = default;

void TextBase::SetStyle(const TextStyle& style)
{
    _font = style.font;
    // The copy must be taken before the next line overwrites the block, since a default alignment
    // below is put back from it.
    const TextStyleBlock current = _style;
    _style = style;
    if (style.hAlign == TextStyle::HALIGN_DEFAULT)
        _style.hAlign = current.hAlign;
    if (style.vAlign == TextStyle::VALIGN_DEFAULT)
        _style.vAlign = current.vAlign;
    _layoutDirty = true;
}

TextStyle TextBase::GetStyle() const
{
    TextStyle s;
    static_cast<TextStyleBlock&>(s) = _style;
    s.font = _font;
    return s;
}

void TextBase::SetText(const String& text, TextMode mode)
{
    // Setting an equal string again leaves the flag alone, so repeating the same text asks for no
    // new work. The mode is still applied and can mark the text dirty by itself.
    if (!(text == _text)) {
        _text = text;
        _textDirty = true;
    }
    SetTextMode(mode);
}

void TextBase::SetText(String&& text, TextMode mode)
{
    // The argument is moved from only when it differs; an equal one is left intact with the
    // caller.
    if (!(text == _text)) {
        _text = std::move(text);
        _textDirty = true;
    }
    SetTextMode(mode);
}

void TextBase::SetTextMode(TextMode mode)
{
    if (mode != _textMode) {
        _textMode = mode;
        _textDirty = true;
    }
}

void TextBase::SetFont(const Ptr<FontSimple>& font)
{
    _font = font;
    _layoutDirty = true;
}

void TextBase::SetPosAndSize(float x, float y, float width, float height)
{
    // The comparison is exact, so passing the same box repeatedly keeps the last layout. SetSize
    // has no such check and marks the layout dirty on every call.
    if (x == _posX && y == _posY && width == _width && height == _height)
        return;
    _posX = x;
    _posY = y;
    _width = width;
    _height = height;
    _layoutDirty = true;
}

// A move alone sets no dirty flag: the results of the last layout stay as they are.
void TextBase::SetPosition(float x, float y)
{
    _posX = x;
    _posY = y;
}

void TextBase::SetSize(float width, float height)
{
    _width = width;
    _height = height;
    _layoutDirty = true;
}

void TextBase::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    _style.color = CIwColour{r, g, b, a};
}

void TextBase::SetColor(uint32_t packed)
{
    // For example, 0x80FF4020 gives red 0x20, green 0x40, blue 0xFF and alpha 0x80.
    SetColor(uint8_t(packed & 0xFF), uint8_t((packed >> 8) & 0xFF), uint8_t((packed >> 16) & 0xFF),
             uint8_t(packed >> 24));
}

void TextBase::SetHAlign(TextStyle::HorizontalAlign align)
{
    _style.hAlign = align;
    _layoutDirty = true;
}

void TextBase::SetVAlign(TextStyle::VerticalAlign align)
{
    _style.vAlign = align;
    _layoutDirty = true;
}

void TextBase::SetMultiline(TextStyle::Multiline multiline)
{
    _style.multiline = multiline;
    _layoutDirty = true;
}

void TextBase::SetLinesOffset(int32_t offset)
{
    _style.linesOffset = offset;
    _layoutDirty = true;
}

void TextBase::SetKerning(int32_t kerning)
{
    _style.kerning = kerning;
    _layoutDirty = true;
}

void TextBase::SetFontSize2Scale(int32_t size)
{
    _style.fontSize2Scale = size;
    _layoutDirty = true;
}

void TextBase::SetLineSpacing(float spacing)
{
    _style.lineSpacing = spacing;
    _layoutDirty = true;
}

void TextBase::SetSDF(const float outlineColor[4], float weight, float contrast, float outlineWidth,
                      float outlineContrast)
{
    for (int i = 0; i < 4; ++i)
        _style.sdfOutlineColor[i] = outlineColor[i];
    _style.sdfWeight = weight;
    _style.sdfContrast = contrast;
    _style.sdfOutlineWidth = outlineWidth;
    _style.sdfOutlineContrast = outlineContrast;
}

float TextBase::GetTextX()
{
    RebuildIfNecessary();
    return _textX;
}

float TextBase::GetTextY()
{
    RebuildIfNecessary();
    return _textY;
}

float TextBase::GetTextWidth()
{
    RebuildIfNecessary();
    return _textWidth;
}

float TextBase::GetTextHeight()
{
    RebuildIfNecessary();
    return _textHeight;
}

int32_t TextBase::GetLinesCount()
{
    // The count starts at -1, so the rebuild has to come before the read.
    RebuildIfNecessary();
    return _linesCount;
}

int32_t TextBase::GetRenderableGlyphs()
{
    RebuildIfNecessary();
    return _renderableGlyphs;
}

}  // namespace Kiln
