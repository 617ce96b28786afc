// The text widget: one label laid out inside a four-sided padding, in its own font, colour,
// alignment and text mode. Every change of text, size, padding, font or fit runs the one
// layout routine, UpdateLabel, which also reconciles text and box when the text does not
// fit: leave it, shrink the font, widen the box, shrink only on overflow, or scroll the label
// sideways inside a scroll area. The base of the buttons, the check box and the input box;
// it does not enable itself and handles no gesture.
#ifndef TEV_UI_TEXT_AREA_H
#define TEV_UI_TEXT_AREA_H

#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"

#include "IwColour.h"

#include <cstdint>

namespace TEV {

class BMLabel;
class UIScrollArea;

class UITextArea : public UIComponent {
public:
    enum TextfitType : int32_t {
        TEXTFIT_NONE = 0,
        TEXTFIT_SHRINK_TEXT = 1,
        TEXTFIT_ADJUST_WIDTH = 2,
        TEXTFIT_SHRINK_IF_OVERFLOW = 3,
        TEXTFIT_SCROLL_IF_OVERFLOW = 4,
    };

    // The layout names of the fits, "none" for a value outside them.
    static const char* GetTextfitName(int32_t fit);
    // 0 to 3 for the names a layout may give; 0 for anything else.
    static TextfitType GetTextfitFromName(const Kiln::String& name);

    UITextArea();
    UITextArea(const char* text, TextfitType fit, const char* fontName);
    UITextArea(const Kiln::String& text, TextfitType fit, const char* fontName);
    UITextArea(const char* text, Kiln::Texture* background, TextfitType fit, const char* fontName);
    UITextArea(const char* text, const char* backgroundImage, TextfitType fit, const char* fontName);
    UITextArea(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* fontName);
    ~UITextArea() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    // Only relayouts: a text area has no look of its own to recompute.
    void UpdateUIState() override;
    bool IsOwnPart(const Component* child) const override;

    // ---- The text area's own virtual operations ----
    // Stores the colour and gives it to the label; no relayout.
    virtual void SetTextColor(CIwColour colour);
    virtual void SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual void SetMultiline(Kiln::TextStyle::Multiline multiline);
    // All four sides as absolute values.
    virtual void SetPadding(float top, float right, float bottom, float left);
    // Null counts as empty; relayouts even when the text is the same.
    virtual void SetText(const char* value);
    // The layout routine with this padding (a derived widget passes a modified copy).
    virtual void UpdateLabel(LayoutPadding p);

    void SetHtml(bool on);
    // By resource name; the label's size rules do not run again.
    void SetFont(const char* name);
    void SetPaddingTop(const LayoutSize& value);
    void SetPaddingRight(const LayoutSize& value);
    void SetPaddingBottom(const LayoutSize& value);
    void SetPaddingLeft(const LayoutSize& value);
    // The label's font size becomes the font's natural size.
    void SetDefaultFontSize();
    void SetTextfit(TextfitType fit) { textFit = fit; }
    // Text is always laid out left to right: icons beside the text sit on the left.
    bool isLTR() const { return true; }

    const Kiln::String& GetText() const { return text; }
    Kiln::TextMode GetTextMode() const { return textMode; }
    const Kiln::String& GetFontName() const { return fontName; }
    BMLabel* GetLabel() const { return label.Get(); }
    const CIwColour& GetTextColor() const { return textColor; }
    UIScrollArea* GetScrollArea() const { return scrollArea.Get(); }
    TextfitType GetTextfit() const { return textFit; }
    const LayoutPadding& GetPadding() const { return padding; }

protected:
    // Relayout, then black opaque text.
    void Init();
    // The label shows this ink for now (a lit face's readable one); the text colour again
    // gives it back, and SetTextColor keeps working as before.
    void ShowInk(const CIwColour& ink);

    Kiln::String text;
    Kiln::TextMode textMode = Kiln::TEXT_MODE_MARKUP;
    Kiln::String fontName;
    Ptr<BMLabel> label;
    CIwColour textColor{0, 0, 0, 255};
    // The label shows another ink than textColor (ShowInk).
    bool inkShown = false;
    Ptr<UIScrollArea> scrollArea;
    TextfitType textFit = TEXTFIT_NONE;
    LayoutPadding padding;

private:
    void setUpText(const char* value, TextfitType fit, const char* font);
    void relayout() { UpdateLabel(padding); }
};

}  // namespace TEV

#endif
