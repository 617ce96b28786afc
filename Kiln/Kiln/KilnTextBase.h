// The engine's laid-out text: a string with a mode, a font and a style block, placed in a
// box. It keeps the results of the last layout and two dirty flags that say what must be
// rebuilt before the next query or draw. Drawing, cursor mapping and rebuilding belong to
// the concrete text class. Main thread only.
#ifndef KILN_TEXT_BASE_H
#define KILN_TEXT_BASE_H

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

#include <cstdint>

namespace Kiln {

class Renderer;

enum TextMode : int32_t {
    TEXT_MODE_PLAIN = 0,
    TEXT_MODE_MARKUP = 1,
    TEXT_MODE_MASKED = 2,
    TEXT_MODE_UPPERCASE = 3,
};

// The style block of a text: everything of its look but the font. A text keeps one and
// copies it whole into the layout engine for every layout.
struct TextStyleBlock {
    enum HorizontalAlign : int32_t { HALIGN_DEFAULT = 0, HALIGN_LEFT = 1, HALIGN_CENTER = 2, HALIGN_RIGHT = 3 };
    enum VerticalAlign : int32_t {
        VALIGN_DEFAULT = 0,
        VALIGN_BASELINE = 1,
        VALIGN_TOP = 2,
        VALIGN_MIDDLE = 3,
        VALIGN_BOTTOM = 4,
    };
    enum Multiline : int32_t { MULTILINE_OFF = 0, MULTILINE_SPLIT_WORDS = 1, MULTILINE_WHOLE_WORDS = 2 };

    HorizontalAlign hAlign = HALIGN_DEFAULT;
    VerticalAlign vAlign = VALIGN_DEFAULT;
    // Extra pixels added to every line advance and after every symbol (may be negative).
    int32_t linesOffset = 0;
    int32_t kerning = 0;
    // Kept and handed to the layout, which does not read it.
    float lineSpacing = 0;
    Multiline multiline = MULTILINE_OFF;
    CIwColour color{255, 255, 255, 255};
    // Pixel size the font is scaled to; 0 keeps the font's own scale.
    int32_t fontSize2Scale = 0;
    float sdfOutlineColor[4] = {0, 0, 0, 0};
    float sdfWeight = 0.5f;
    float sdfContrast = 0.5f;
    float sdfOutlineWidth = 0;
    float sdfOutlineContrast = 0.5f;
};

// A font with a style block: what SetStyle takes and GetStyle gives.
struct TextStyle : TextStyleBlock {
    Ptr<FontSimple> font;
};

class TextBase : public RefCount {
public:
    TextBase() = default;
    ~TextBase() override;
    TextBase(const TextBase&) = delete;
    TextBase& operator=(const TextBase&) = delete;

    virtual void Draw(Renderer* renderer) = 0;
    virtual int GetCursorIndexByCoordinates(float x, float y) = 0;
    virtual void GetCursorCoordinatesByIndex(int index, float& x, float& y, float& lineHeight) = 0;
    virtual void RebuildIfNecessary() = 0;

    // ---- Setters ----
    // An alignment of 0 in the style keeps the current one.
    void SetStyle(const TextStyle& style);
    void SetText(const String& text, TextMode mode);
    void SetText(String&& text, TextMode mode);
    void SetTextMode(TextMode mode);
    void SetFont(const Ptr<FontSimple>& font);
    void SetPosAndSize(float x, float y, float width, float height);
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Red in the lowest byte, alpha in the highest.
    void SetColor(uint32_t packed);
    void SetHAlign(TextStyle::HorizontalAlign align);
    void SetVAlign(TextStyle::VerticalAlign align);
    void SetMultiline(TextStyle::Multiline multiline);
    void SetLinesOffset(int32_t offset);
    void SetKerning(int32_t kerning);
    void SetFontSize2Scale(int32_t size);
    void SetLineSpacing(float spacing);
    void SetSDF(const float outlineColor[4], float weight, float contrast, float outlineWidth, float outlineContrast);

    // ---- Queries (each rebuilds first) ----
    float GetTextX();
    float GetTextY();
    float GetTextWidth();
    float GetTextHeight();
    int32_t GetLinesCount();
    int32_t GetRenderableGlyphs();

    // ---- Plain accessors (no rebuild) ----
    const String& GetText() const { return _text; }
    TextMode GetTextMode() const { return _textMode; }
    const Ptr<FontSimple>& GetFont() const { return _font; }
    // The style block with the current font.
    TextStyle GetStyle() const;
    TextStyle::HorizontalAlign GetHAlign() const { return _style.hAlign; }
    TextStyle::VerticalAlign GetVAlign() const { return _style.vAlign; }
    TextStyle::Multiline GetMultiline() const { return _style.multiline; }
    const CIwColour& GetColor() const { return _style.color; }
    float GetPosX() const { return _posX; }
    float GetPosY() const { return _posY; }
    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }
    uint32_t GetGlyphLimit() const { return _glyphLimit; }
    bool IsTextDirty() const { return _textDirty; }
    bool IsLayoutDirty() const { return _layoutDirty; }

protected:
    String _text;
    TextMode _textMode = TEXT_MODE_PLAIN;
    Ptr<FontSimple> _font;
    // Copied whole into every layout.
    TextStyleBlock _style;

    bool _textDirty = true;
    bool _layoutDirty = true;
    float _textX = 0;
    float _textY = 0;
    float _textWidth = 0;
    float _textHeight = 0;
    float _posX = 0;
    float _posY = 0;
    float _width = 0;
    float _height = 0;
    int32_t _renderableGlyphs = 0;
    uint32_t _glyphLimit = 0xFFFFFFFFu;
    int32_t _linesCount = -1;
};

}  // namespace Kiln

#endif
