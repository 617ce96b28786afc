/*
 * Places a picture in the text as one symbol backed by a glyph the node owns. Attributes are
 * stored first; _Resize turns them into pixel sizes and hands the symbol to the aligner,
 * _FinalPass shifts it vertically and computes its rectangle, and Draw tints and draws that. Each
 * stage relies on what the one before left in _glyph and _symbol. A null _symbol.glyph means there
 * is no usable texture, and all three stages then skip the picture.
 */
#include "Kiln/KilnTextImgNode.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>
#include <cstdlib>

namespace Kiln {
namespace text {

namespace {

// Markup comes from downloads too: its numbers are clamped as they are read, to a picture
// and paddings of at most this many pixels (or percent of the width ten times over), so
// the sizes made of them stay inside the glyph's 16 bits.
constexpr int32_t kMaxImagePixels = 4096;
constexpr int32_t kMaxPaddingPercent = 1000;

// Reading stops at the first character that is not part of the number, so "50%" gives 50 and "abc"
// gives 0. strtoll saturates on overflow, so a huge number still ends at the nearer bound.
int32_t ClampedNumber(const char* value, int32_t low, int32_t high)
{
    return int32_t(std::clamp<long long>(std::strtoll(value, nullptr, 10), low, high));
}

// Percent of `width`, or the plain pixel count when no percentage was given.
int32_t Padding(int32_t percent, int32_t pixels, int32_t width)
{
    // A percentage other than 0 wins over pixels: 25 percent of a width of 80 is 20, whatever the
    // pixel value.
    return percent != 0 ? int32_t(float(percent) / 100.0f * float(width)) : pixels;
}

}  // namespace

ImgNode::ImgNode(unsigned int& counter)
{
    _glyph.uvWidth = 1;
    _glyph.uvHeight = 1;
    // The picture uses up one source position, so the glyph limit shows or hides it like a single
    // character. With code point 0 as the previous one, CanBreakLineBetween allows a break after
    // it only before a space.
    _symbol.index = int32_t(counter);
    _symbol.codepoint = 0;
    counter += 1;
}

ImgNode::~ImgNode() = default;

void ImgNode::SetTexture(const Ptr<Texture>& texture)
{
    if (texture && texture->isValid()) {
        _glyph.texture = texture;
        // The pointer leads into this same object, which holds because nodes cannot be copied.
        _symbol.glyph = &_glyph;
    } else {
        _glyph.texture = nullptr;
        _symbol.glyph = nullptr;
    }
}

void ImgNode::SetAttribute(const char* name, const char* value)
{
    if (!value)
        return;
    if (NameIs(name, {"s", "src", "source"})) {
        ResourceManager* manager = Singleton<ResourceManager>::GetIfAny();
        if (!manager)
            return;
        // The current group is state of the shared manager, so it is switched for this lookup only
        // and then put back.
        const ResourceGroup previous = manager->GetCurrentGroup();
        manager->SetCurrentGroup(RG_DEFAULT);
        SetTexture(manager->GetTexture(value, true));
        manager->SetCurrentGroup(previous);
    } else if (NameIs(name, {"v", "valign"})) {
        // An unknown word gives 0, which _FinalPass treats like 1: no shift.
        if (NameIs(value, {"l", "line", "base", "baseline"}))
            _vAlign = 1;
        else if (NameIs(value, {"t", "top"}))
            _vAlign = 2;
        else if (NameIs(value, {"m", "middle"}))
            _vAlign = 3;
        else if (NameIs(value, {"b", "bottom"}))
            _vAlign = 4;
        else
            _vAlign = 0;
    } else if (NameIs(name, {"c", "color"})) {
        if (NameIs(value, {"i", "inherit"})) {
            _colorMode = COLOR_INHERIT;
        } else if (NameIs(value, {"d", "default"})) {
            _colorMode = COLOR_WHITE;
        } else {
            // Other values are read as hex: "FF8000" is opaque, "80FF8000" has alpha 128, and
            // fewer than six characters give opaque white.
            _colorMode = COLOR_OWN;
            _color = Hex2color(value);
        }
    } else if (NameIs(name, {"h", "height"})) {
        // 0 keeps the texture's own size. Numbers are clamped from 0 up, so none can be mistaken
        // for kHeightFit, which is -1.
        _imgHeight = NameIs(value, {"f", "fit"}) ? kHeightFit : ClampedNumber(value, 0, kMaxImagePixels);
    } else if (NameIs(name, {"pl", "paddingl", "paddingleft"})) {
        bool percent = false;
        // Called only for the percent flag; the number is read again with clamping. Each form has
        // its own field, so a later pixel value does not replace an earlier percentage.
        attrToInt(value, percent);
        (percent ? _paddingLeftPercent : _paddingLeft) =
            percent ? ClampedNumber(value, -kMaxPaddingPercent, kMaxPaddingPercent)
                    : ClampedNumber(value, -kMaxImagePixels, kMaxImagePixels);
    } else if (NameIs(name, {"pr", "paddingr", "paddingright"})) {
        bool percent = false;
        attrToInt(value, percent);
        (percent ? _paddingRightPercent : _paddingRight) =
            percent ? ClampedNumber(value, -kMaxPaddingPercent, kMaxPaddingPercent)
                    : ClampedNumber(value, -kMaxImagePixels, kMaxImagePixels);
    }
}

void ImgNode::_Resize(Aligner& aligner)
{
    if (!_symbol.glyph)
        return;
    const int32_t textureWidth = _glyph.texture->getVirtualWidth();
    const int32_t textureHeight = _glyph.texture->getVirtualHeight();
    int32_t width = textureWidth;
    int32_t height = textureHeight;
    // A 200 by 100 texture with a height of 50 becomes 100 wide. Fitting without a font gives a
    // height and width of 0.
    if (_imgHeight != 0) {
        const FontSimple* font = aligner.GetFont();
        const int32_t target = _imgHeight == kHeightFit ? (font ? font->GetBaselineDistance() : 0) : _imgHeight;
        // The aspect ratio stays; a texture without rows has no width to keep. A thin, wide
        // texture scaled up could pass any size: the width is kept to the picture limit.
        const float scaled = textureHeight > 0 ? float(target) / float(textureHeight) * float(textureWidth) : 0.0f;
        width = int32_t(std::min(scaled, float(kMaxImagePixels)));
        height = target;
    }
    // Percentages refer to the width after scaling, so this has to follow the block above.
    const int32_t p = Padding(_paddingLeftPercent, _paddingLeft, width);
    const int32_t q = Padding(_paddingRightPercent, _paddingRight, width);
    _glyph.width = int16_t(width);
    _glyph.height = int16_t(height);
    // The left padding moves the picture, and the advance covers both: width 100 with paddings 10
    // and 5 advances 115. The negative height as offset puts the bottom edge on the baseline.
    _glyph.xOffset = int16_t(p);
    _glyph.yOffset = int16_t(-height);
    _glyph.xAdvance = int16_t(width + p + q);
    // Layout can run again on the same node, so the position left by an earlier _FinalPass is
    // cleared.
    _symbol.x = 0;
    _symbol.y = 0;
    aligner.PutSymbol(_symbol);
}

void ImgNode::_FinalPass(Aligner& aligner)
{
    if (!_symbol.glyph)
        return;
    // Resize has restored the aligner's font by now, so this is the text's own font, not one set
    // by a span around the picture.
    const FontSimple* font = aligner.GetFont();
    const int32_t baseline = font ? font->GetBaselineDistance() : 0;
    const int32_t lineHeight = font ? font->GetLineHeight() : 0;
    const int32_t height = _glyph.height;
    int32_t shift = 0;
    // Positive shifts go down. With baseline distance 30, line height 40 and picture height 20,
    // bottom gives 10, middle -5 and top -10.
    switch (_vAlign) {
    case 4:
        shift = lineHeight - baseline;
        break;
    case 3:
        shift = -((baseline - height) / 2);
        break;
    case 2:
        shift = height - baseline;
        break;
    default:
        break;
    }
    // Added before FinishSymbolRect, which divides by the font scale, so the shift is in font
    // units. It accumulates if run twice without a _Resize between.
    _symbol.y = int16_t(_symbol.y + shift);
    _noDistanceField = font && font->IsSDF();
    FinishSymbolRect(_symbol, aligner, _glyph.width, height);
}

void ImgNode::Draw(Renderer* renderer, CIwColour baseColor, unsigned int glyphLimit)
{
    if (_symbol.glyph && uint32_t(_symbol.index) < glyphLimit) {
        RenderState& state = renderer->currentState;
        CIwColour c{255, 255, 255, 255};
        if (_colorMode == COLOR_OWN)
            c = _color;
        else if (_colorMode == COLOR_INHERIT)
            c = state.GetColor(true);
        // Each channel is a product over 255, so 255 changes nothing and 128 with 128 gives 64. In
        // the default mode only the base colour tints the picture, not the text's style colour.
        c.r = uint8_t(unsigned(c.r) * baseColor.r / 255);
        c.g = uint8_t(unsigned(c.g) * baseColor.g / 255);
        c.b = uint8_t(unsigned(c.b) * baseColor.b / 255);
        c.a = uint8_t(unsigned(c.a) * baseColor.a / 255);
        // Nodes drawn later rely on the texture, colour and distance-field setting they had
        // before, so the whole state is kept.
        const RenderState saved = state;
        // A picture is not a distance field, whatever the text's font is.
        if (_noDistanceField)
            state.SetSdfEnabled(false);
        state.SetTexture(_glyph.texture);
        state.SetColor(c, true);
        DrawSymbolQuad(renderer, _symbol, 0, 0, 1, 1);
        state = saved;
    }
    // Children are drawn even when the picture itself has no texture or lies beyond the limit.
    DrawChildren(renderer, baseColor, glyphLimit);
}

}  // namespace text
}  // namespace Kiln
