/*
 * Wraps an engine text object in a component and passes the text settings on to it. Setters that
 * can change the height of a line or the extent of the text finish with CheckMinimalRealHeight,
 * which raises the font size to the least physical height and then, with autoresize on, has
 * ResizeTextToFitBMLabel shrink it to the box. A changed screen scale, noticed in
 * RebuildTransform, starts the same chain. The sizes found for the least height are shared by the
 * labels through one map that lives between Init and Terminate.
 */
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Label, "Label");
KILN_DEFINE_CLASS_NAME(BMLabel, "BMLabel");

namespace {

// Font name -> minimal line height -> the font size found for it.
using MinimalHeightSizes = std::map<Kiln::String, std::map<float, int>>;
// Null before Init and after Terminate; code that reads it has to check first.
MinimalHeightSizes* minimalRealHeightToFontSize2ScaleSaver = nullptr;

Kiln::FontSimple* fontNamed(const char* name)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    return resources && name ? resources->GetFont(name) : nullptr;
}

Kiln::TextMode modeOf(bool markup)
{
    return markup ? Kiln::TEXT_MODE_MARKUP : Kiln::TEXT_MODE_PLAIN;
}

}  // namespace

void BMLabel::Init()
{
    // A second Init keeps the map and the sizes already found.
    if (!minimalRealHeightToFontSize2ScaleSaver)
        minimalRealHeightToFontSize2ScaleSaver = new MinimalHeightSizes;
}

void BMLabel::Terminate()
{
    delete minimalRealHeightToFontSize2ScaleSaver;
    minimalRealHeightToFontSize2ScaleSaver = nullptr;
}

int BMLabel::GetCachedFontSize(const Kiln::String& fontName, float height)
{
    if (!minimalRealHeightToFontSize2ScaleSaver)
        return -1;
    const auto font = minimalRealHeightToFontSize2ScaleSaver->find(fontName);
    if (font == minimalRealHeightToFontSize2ScaleSaver->end())
        return -1;
    // The height is matched exactly as a float, so 0.1 and 0.1001 are separate entries.
    const auto size = font->second.find(height);
    return size == font->second.end() ? -1 : size->second;
}

BMLabel::BMLabel() : text(new Kiln::TextSimple) {}

// The constructors with arguments delegate to the default one, because the setters they call need
// the text object to exist.
BMLabel::BMLabel(Ptr<Kiln::FontSimple> font, const char* value, bool markup) : BMLabel()
{
    SetFont(font);
    SetText(Kiln::String(value ? value : ""), modeOf(markup));
}

BMLabel::BMLabel(const char* fontName, const char* value, bool markup) : BMLabel()
{
    SetFont(fontName);
    SetText(Kiln::String(value ? value : ""), modeOf(markup));
}

BMLabel::BMLabel(float x, float y, float w, float h, const char* value, bool markup) : BMLabel()
{
    placeText(x, y, w, h, value, markup);
}

BMLabel::BMLabel(Ptr<Kiln::FontSimple> font, float x, float y, float w, float h, const char* value, bool markup)
    : BMLabel()
{
    SetFont(font);
    placeText(x, y, w, h, value, markup);
}

BMLabel::BMLabel(const char* fontName, float x, float y, float w, float h, const char* value, bool markup) : BMLabel()
{
    SetFont(fontName);
    placeText(x, y, w, h, value, markup);
}

void BMLabel::placeText(float x, float y, float w, float h, const char* value, bool markup)
{
    // The box is set before the text, so the size rules that SetText starts already measure
    // against the final width and height.
    SetPosition(x, y);
    SetSize(w, h);
    SetMultiline(Kiln::TextStyle::MULTILINE_SPLIT_WORDS);
    SetText(Kiln::String(value ? value : ""), modeOf(markup));
}

BMLabel::~BMLabel()
{
    text = nullptr;
}

// ---- Geometry and drawing ----

void BMLabel::setTextSize(float width, float height)
{
    // The text's own setter always asks for a new layout.
    if (text->GetWidth() != width || text->GetHeight() != height)
        text->SetSize(width, height);
}

// Leaves explicitFontSize alone: the size rules move the actual size through here, while the size
// asked for stays known.
void BMLabel::setFontSize(int size)
{
    if (text->GetStyle().fontSize2Scale != size)
        text->SetFontSize2Scale(size);
}

void BMLabel::SetPosition(float x, float y)
{
    Component::SetPosition(x, y);
    text->SetPosition(x, y);
}

void BMLabel::SetSize(float width, float height)
{
    // Compared before Component::SetSize overwrites the old width and height.
    const bool changed = width != GetWidth() || height != GetHeight();
    Component::SetSize(width, height);
    setTextSize(width, height);
    if (changed)
        CheckMinimalRealHeight();
}

void BMLabel::RebuildTransform(bool animated, unsigned short version)
{
    Component::RebuildTransform(animated, version);
    // The least height is physical, so a new screen scale can make the current font size too
    // small. The comparison keeps the rules from running on rebuilds that leave the scale as it
    // was.
    if (GetWorldScreenScaleY() != checkedScreenScale)
        CheckMinimalRealHeight();
}

void BMLabel::DrawContent(DrawParams params)
{
    Area::DrawContent(params);
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer)
        return;
    // SetPosition gave the text the label's position; for drawing it goes to the label's own
    // origin, since the position is already part of the transform.
    text->SetPosition(0.0f, 0.0f);
    // The box follows the animated size, so the text is laid out again while the label's size is
    // being animated.
    setTextSize(animatedValues[PARAM_WIDTH], animatedValues[PARAM_HEIGHT]);
    Kiln::RenderState& state = renderer->currentState;
    // The render state is shared with whatever is drawn next, so its colour is put back after the
    // text.
    const CIwColour saved = state.colour;
    state.SetColor(params.colour, true);
    text->Draw(renderer);
    state.colour = saved;
}

// ---- Text settings ----

void BMLabel::SetText(const char* value)
{
    SetText(Kiln::String(value ? value : ""), Kiln::TEXT_MODE_PLAIN);
}

const char* BMLabel::GetText()
{
    return text->GetText().c_str();
}

void BMLabel::SetText(Kiln::String&& value, Kiln::TextMode mode)
{
    // The same text again changes nothing and needs no new layout.
    if (value == text->GetText() && mode == text->GetTextMode())
        return;
    text->SetText(static_cast<Kiln::String&&>(value), mode);
    CheckMinimalRealHeight();
}

void BMLabel::SetText(const Kiln::String& value, Kiln::TextMode mode)
{
    if (value == text->GetText() && mode == text->GetTextMode())
        return;
    text->SetText(value, mode);
    CheckMinimalRealHeight();
}

void BMLabel::SetFont(Ptr<Kiln::FontSimple> font)
{
    // The size rules run even when the font is the same one, unlike in the overload that takes a
    // name.
    if (font.Get() != text->GetFont().Get())
        text->SetFont(font);
    CheckMinimalRealHeight();
}

void BMLabel::SetFont(const char* fontName)
{
    Kiln::FontSimple* font = fontNamed(fontName);
    if (font != text->GetFont().Get())
        text->SetFont(Ptr<Kiln::FontSimple>(font));
}

void BMLabel::SetMultiline(Kiln::TextStyle::Multiline multiline)
{
    text->SetMultiline(multiline);
    CheckMinimalRealHeight();
}

void BMLabel::SetLinesOffset(int offset)
{
    text->SetLinesOffset(offset);
    CheckMinimalRealHeight();
}

void BMLabel::SetKerning(int kerning)
{
    text->SetKerning(kerning);
    CheckMinimalRealHeight();
}

void BMLabel::SetFontSize2Scale(int size)
{
    size = std::max(size, 0);
    setFontSize(size);
    // Has to be stored before the rules run, because fitting starts from the explicit size.
    explicitFontSize = size;
    CheckMinimalRealHeight();
}

void BMLabel::SetFontScaleToHeight(float height)
{
    const float h = std::max(height, 0.0f);
    float size = h;
    const Kiln::FontSimple* font = text->GetFont().Get();
    // The glyph's height scales with the font size: if "0" is 24 high in a font of size 32, a
    // height of 48 gives 48 / 24 * 32 = 64. The result is cut to a whole number.
    if (const Kiln::Glyph* zero = font ? font->GetGlyph('0') : nullptr; zero && zero->height > 0)
        size = h / float(zero->height) * float(font->GetSize());
    const int fontSize = std::max(int(size), 0);
    setFontSize(fontSize);
    explicitFontSize = fontSize;
    CheckMinimalRealHeight();
}

int BMLabel::GetDefaultFontSize2Scale() const
{
    const Kiln::FontSimple* font = text->GetFont().Get();
    return font ? font->GetSize() : 0;
}

void BMLabel::SetTextAutoresizing(bool on)
{
    // Switching it off leaves the font size where the last fit put it.
    autoresize = on;
    if (on)
        ResizeTextToFitBMLabel();
}

void BMLabel::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    text->SetColor(r, g, b, a);
}

void BMLabel::SetColor(const CIwColour& colour)
{
    text->SetColor(colour.r, colour.g, colour.b, colour.a);
}

void BMLabel::SetHAlign(Kiln::TextStyle::HorizontalAlign align)
{
    text->SetHAlign(align);
}

void BMLabel::SetVAlign(Kiln::TextStyle::VerticalAlign align)
{
    text->SetVAlign(align);
}

Kiln::TextStyle::HorizontalAlign BMLabel::GetHAlign() const
{
    return text->GetHAlign();
}

Kiln::TextStyle::VerticalAlign BMLabel::GetVAlign() const
{
    return text->GetVAlign();
}

void BMLabel::SetSDF(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float p1, float p2, float p3, float p4)
{
    // Switches the font the label has at this moment, so the font has to be set first; a font set
    // later is not switched by this call.
    if (Kiln::FontSimple* font = text->GetFont().Get())
        font->SetSDF(true);
    const float colour[4] = {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
    text->SetSDF(colour, p1, p2, p3, p4);
}

void BMLabel::SetNoSDF()
{
    if (Kiln::FontSimple* font = text->GetFont().Get())
        font->SetSDF(false);
}

int BMLabel::GetCursorIndexByCoordinates(float x, float y)
{
    return text->GetCursorIndexByCoordinates(x, y);
}

void BMLabel::GetCursorCoordinatesByIndex(int index, float& x, float& y, float& height)
{
    text->GetCursorCoordinatesByIndex(index, x, y, height);
}

// ---- Sizing rules ----

void BMLabel::CheckMinimalRealHeight()
{
    // Recorded even when the rule is off, so that RebuildTransform does not come back here until
    // the scale changes again.
    checkedScreenScale = GetWorldScreenScaleY();
    Kiln::FontSimple* font = text->GetFont().Get();
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (font && minimalRealHeightToFontSize2ScaleSaver && minimalRealHeight > 0.0f && screen) {
        // Measured afresh on each call, since a new font size can also change how the text breaks
        // into lines. A text without lines counts as height 0, which avoids a division by zero.
        const auto realLineHeight = [&] {
            const int32_t lines = text->GetLinesCount();
            const float lineHeight = lines > 0 ? text->GetTextHeight() / float(lines) : 0.0f;
            return screen->ConvertVirtualHeightToInches(checkedScreenScale * lineHeight);
        };
        if (realLineHeight() < minimalRealHeight) {
            // The cached size spares most of the steps. It may have been found at another screen
            // scale, so the loop below still measures and goes on from it if the line is too low.
            const int cached = GetCachedFontSize(font->GetName(), minimalRealHeight);
            if (cached >= 0)
                setFontSize(cached);
            // Bounded: a line that never grows (no glyphs, a flattened screen) stops here.
            for (int step = 0; step < kMaxMinimalHeightSteps && realLineHeight() < minimalRealHeight; ++step) {
                // If size 20 gives 0.08 inches and the height grows in proportion, a minimum of
                // 0.09 is missed at 22 (0.088) and met at 23 (0.092). The entry is overwritten at
                // each step, so the last size tried remains.
                const int size = text->GetStyle().fontSize2Scale + 1;
                setFontSize(size);
                (*minimalRealHeightToFontSize2ScaleSaver)[font->GetName()][minimalRealHeight] = size;
            }
        }
    }
    // Runs last, so the box wins: if the enlarged text does not fit, the line may end up below the
    // minimum again.
    if (autoresize)
        ResizeTextToFitBMLabel();
}

void BMLabel::ResizeTextToFitBMLabel()
{
    Kiln::FontSimple* font = text->GetFont().Get();
    // With no font or no text there is nothing to measure, and the font size stays as it is.
    if (!font || text->GetText().isEmpty())
        return;
    int start;
    if (explicitFontSize >= 1) {
        // Each text starts from the size asked for (or the larger one a least line height
        // grew it to), not from the size an earlier, longer text shrank it to.
        start = std::max(explicitFontSize, text->GetStyle().fontSize2Scale);
        setFontSize(start);
    } else {
        start = font->GetSize();
        setFontSize(start);
    }
    float upper = float(int(float(start) * font->GetScaleFactor()));
    float lower = 1.0f;
    int candidate = int(upper);
    for (;;) {
        // Bisection between lower and upper. With a scale factor of 1, a start of 40 and 27 as the
        // largest size that fits, the sizes tried are 40, 20, 30, 25, 27, 28 and 27. If the start
        // fits, the search ends at once, so the text is not enlarged beyond it.
        const bool fits = text->GetTextHeight() <= GetHeight() && text->GetTextWidth() <= GetWidth();
        int next;
        if (fits) {
            lower = float(candidate);
            next = int((upper + float(candidate)) * 0.5f);
        } else {
            upper = float(candidate);
            next = int((lower + float(candidate)) * 0.5f);
        }
        // The halves are cut to whole numbers, so the search ends when the middle falls on the
        // size just tried. If nothing fits it ends at 1.
        if (next == candidate)
            return;
        setFontSize(next);
        candidate = next;
    }
}

}  // namespace TEV
