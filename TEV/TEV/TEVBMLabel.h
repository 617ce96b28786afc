// A label that owns a laid-out text of the engine and draws it over its background, in the
// component's colour and alpha. Beyond the text settings it keeps two sizing rules: a
// minimal physical line height (inches on the device), for which it raises the font size
// step by step and remembers the result per font program-wide, and fitting to its box, for
// which it shrinks the font size by bisection until the text fits. The text is laid out
// again only when text, mode, font, size or box changed, never because a frame passed.
#ifndef TEV_BM_LABEL_H
#define TEV_BM_LABEL_H

#include "TEV/TEVLabel.h"

#include "Kiln/KilnTextBase.h"

#include <cstdint>

namespace Kiln {
class FontSimple;
class TextSimple;
}  // namespace Kiln

namespace TEV {

class BMLabel : public Label {
public:
    // The largest number of one-size steps the minimal line height may take: a text that
    // cannot reach it (no glyphs, no screen) stops there instead of growing for ever.
    static constexpr int kMaxMinimalHeightSteps = 512;

    // markup: the text layer's markup mode instead of plain text.
    BMLabel();
    BMLabel(Ptr<Kiln::FontSimple> font, const char* text, bool markup);
    BMLabel(const char* fontName, const char* text, bool markup);
    // These three also set the position and size and switch multi-line mode on.
    BMLabel(float x, float y, float w, float h, const char* text, bool markup);
    BMLabel(Ptr<Kiln::FontSimple> font, float x, float y, float w, float h, const char* text, bool markup);
    BMLabel(const char* fontName, float x, float y, float w, float h, const char* text, bool markup);
    ~BMLabel() override;
    KILN_CLASS_NAME(Label)

    void SetPosition(float x, float y) override;
    void SetSize(float width, float height) override;
    void DrawContent(DrawParams params) override;
    // The real-size factors may change with the transform: the size rules run again then.
    void RebuildTransform(bool animated, unsigned short version) override;
    void SetText(const char* value) override;
    const char* GetText() override;

    void SetText(Kiln::String&& value, Kiln::TextMode mode);
    void SetText(const Kiln::String& value, Kiln::TextMode mode);
    void SetFont(Ptr<Kiln::FontSimple> font);
    // By resource name; the size rules do not run.
    void SetFont(const char* fontName);
    void SetMultiline(Kiln::TextStyle::Multiline multiline);
    void SetLinesOffset(int offset);
    void SetKerning(int kerning);
    // Clamped to at least 0 and remembered as the explicit size.
    void SetFontSize2Scale(int size);
    // The size at which the font's "0" is `height` tall (the height itself without that glyph).
    void SetFontScaleToHeight(float height);
    int GetDefaultFontSize2Scale() const;
    void SetTextAutoresizing(bool on);
    bool IsTextAutoresizing() const { return autoresize; }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetColor(const CIwColour& colour);
    void SetHAlign(Kiln::TextStyle::HorizontalAlign align);
    void SetVAlign(Kiln::TextStyle::VerticalAlign align);
    Kiln::TextStyle::HorizontalAlign GetHAlign() const;
    Kiln::TextStyle::VerticalAlign GetVAlign() const;
    // Distance-field drawing is switched on the font itself, for every text in it.
    void SetSDF(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float p1, float p2, float p3, float p4);
    void SetNoSDF();
    int GetCursorIndexByCoordinates(float x, float y);
    void GetCursorCoordinatesByIndex(int index, float& x, float& y, float& height);

    Kiln::TextSimple* GetTextObject() const { return text.Get(); }
    int GetExplicitFontSize() const { return explicitFontSize; }
    // Raises the font size until one line is minimalRealHeight inches tall, then fits.
    void CheckMinimalRealHeight();
    // Shrinks the font size by bisection until the text fits the label's model size.
    void ResizeTextToFitBMLabel();

    // The program-wide cache of sizes found for the minimal line height; the rule is off
    // without it.
    static void Init();
    static void Terminate();
    // The cached size for a font and a minimal height, or -1.
    static int GetCachedFontSize(const Kiln::String& fontName, float height);

    // Inches; 0 or less switches the rule off. Owners set it directly.
    float minimalRealHeight = 0.0f;

private:
    // The part of the placing constructors after the font.
    void placeText(float x, float y, float w, float h, const char* value, bool markup);
    void setTextSize(float width, float height);
    void setFontSize(int size);

    Ptr<Kiln::TextSimple> text;
    bool autoresize = false;
    int explicitFontSize = -1;
    // The real-size factor the size rules last ran with.
    float checkedScreenScale = 0.0f;
};

}  // namespace TEV

#endif
