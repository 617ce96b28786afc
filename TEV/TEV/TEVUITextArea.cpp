/*
 * Shows a string in a label inside a padded component, fitting text and box to each other in one
 * of several ways. Constructors and most setters store their value and ask for a new layout;
 * UpdateLabel does the work, creating the label when it is first needed and recomputing its box,
 * font size and text on each run. The text, font name and padding held here are the source for the
 * label, so a layout can be repeated at will. Colour goes straight to the label, with the
 * component's own colour remembered beside any temporary one.
 */
#include "TEV/TEVUITextArea.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnTextSimple.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UITextArea, "UITextArea");

namespace {

// Indexed by TextfitType, so the order must match the enum's.
const char* const kTextfitNames[] = {"none", "shrink_text", "adjust_width", "shrink_if_overflow", "scroll_if_overflow"};

}  // namespace

const char* UITextArea::GetTextfitName(int32_t fit)
{
    // Values outside the enum read as "none".
    return fit >= 0 && fit <= TEXTFIT_SCROLL_IF_OVERFLOW ? kTextfitNames[fit] : kTextfitNames[0];
}

UITextArea::TextfitType UITextArea::GetTextfitFromName(const Kiln::String& name)
{
    // A layout cannot ask for the scrolling fit by name.
    for (int32_t fit = TEXTFIT_NONE; fit <= TEXTFIT_SHRINK_IF_OVERFLOW; ++fit)
        if (name == kTextfitNames[fit])
            return TextfitType(fit);
    return TEXTFIT_NONE;
}

UITextArea::UITextArea()
{
    setUpText(nullptr, TEXTFIT_NONE, nullptr);
}

UITextArea::UITextArea(const char* value, TextfitType fit, const char* font)
{
    setUpText(value, fit, font);
}

UITextArea::UITextArea(const Kiln::String& value, TextfitType fit, const char* font)
{
    setUpText(value.c_str(), fit, font);
}

UITextArea::UITextArea(const char* value, Kiln::Texture* background, TextfitType fit, const char* font)
    : UIComponent(background)
{
    setUpText(value, fit, font);
}

UITextArea::UITextArea(const char* value, const char* backgroundImage, TextfitType fit, const char* font)
    : UIComponent(backgroundImage)
{
    setUpText(value, fit, font);
}

UITextArea::UITextArea(const char* value, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* font)
    : UIComponent(r, g, b, a)
{
    setUpText(value, fit, font);
}

UITextArea::~UITextArea() = default;

void UITextArea::setUpText(const char* value, TextfitType fit, const char* font)
{
    // Null text or font becomes an empty string. All three values are stored before Init, whose
    // first layout depends on them.
    text = value ? value : "";
    fontName = font ? font : "";
    textFit = fit;
    Init();
}

void UITextArea::Init()
{
    // When reached from a constructor, this runs UITextArea's own version, because overrides in
    // derived classes are not active yet.
    UpdateUIState();
    SetTextColor(0, 0, 0, 255);
}

void UITextArea::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    relayout();
}

void UITextArea::UpdateUIState()
{
    relayout();
}

bool UITextArea::IsOwnPart(const Component* child) const
{
    // The null test matters: the scroll area may not exist, and a null child would otherwise match
    // it.
    return child && (child == label.Get() || child == scrollArea.Get());
}

void UITextArea::SetTextColor(CIwColour colour)
{
    textColor = colour;
    // The label now shows the component's own colour, so there is no temporary ink to undo.
    inkShown = false;
    if (label)
        label->SetColor(colour);
}

void UITextArea::ShowInk(const CIwColour& ink)
{
    // Changes the label's colour without touching textColor. With black text, white ink is applied
    // and remembered; black ink then restores the label once, and further calls with black do
    // nothing.
    const bool other = ink.r != textColor.r || ink.g != textColor.g || ink.b != textColor.b || ink.a != textColor.a;
    if (label && (other || inkShown))
        label->SetColor(ink);
    inkShown = other;
}

void UITextArea::SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetTextColor(CIwColour{r, g, b, a});
}

void UITextArea::SetMultiline(Kiln::TextStyle::Multiline multiline)
{
    // The setting lives only in the label, so without one the call has no effect.
    if (label)
        label->SetMultiline(multiline);
}

void UITextArea::SetPadding(float top, float right, float bottom, float left)
{
    padding.top = LayoutSize(top, false);
    padding.right = LayoutSize(right, false);
    padding.bottom = LayoutSize(bottom, false);
    padding.left = LayoutSize(left, false);
    relayout();
}

void UITextArea::SetText(const char* value)
{
    const char* const wanted = value ? value : "";
    if (text != wanted)
        text = wanted;
    relayout();
}

void UITextArea::SetHtml(bool on)
{
    // Only the mode is stored here; the label receives it together with the text at the next
    // layout.
    textMode = on ? Kiln::TEXT_MODE_MARKUP : Kiln::TEXT_MODE_PLAIN;
    relayout();
}

void UITextArea::SetFont(const char* name)
{
    fontName = name ? name : "";
    if (label)
        label->SetFont(fontName.c_str());
    relayout();
}

void UITextArea::SetPaddingTop(const LayoutSize& value)
{
    padding.top = value;
    relayout();
}

void UITextArea::SetPaddingRight(const LayoutSize& value)
{
    padding.right = value;
    relayout();
}

void UITextArea::SetPaddingBottom(const LayoutSize& value)
{
    padding.bottom = value;
    relayout();
}

void UITextArea::SetPaddingLeft(const LayoutSize& value)
{
    padding.left = value;
    relayout();
}

void UITextArea::SetDefaultFontSize()
{
    if (label)
        label->SetFontSize2Scale(label->GetDefaultFontSize2Scale());
}

void UITextArea::UpdateLabel(LayoutPadding p)
{
    // The default font's name is stored once found, so a later change of the manager's default
    // does not reach this component.
    if (fontName.isEmpty())
        if (const UIManager* manager = UIManager::Get(); manager && manager->GetDefaultFont())
            fontName = manager->GetDefaultFont();
    const float w = GetWidth();
    const float h = GetHeight();
    // Horizontal padding is resolved against the width and vertical against the height. The
    // label's size stops at zero: a width of 100 with 60 on both sides gives 0, not -20.
    const float left = p.left.GetValue(w);
    const float top = p.top.GetValue(h);
    const float right = p.right.GetValue(w);
    const float bottom = p.bottom.GetValue(h);
    const float labelWidth = std::max(w - left - right, 0.0f);
    const float labelHeight = std::max(h - top - bottom, 0.0f);
    if (!label) {
        // Without a font name there is no font to look up.
        label = fontName.isEmpty() ? new BMLabel(left, top, labelWidth, labelHeight, "", false)
                                   : new BMLabel(fontName.c_str(), left, top, labelWidth, labelHeight, "", false);
        label->SetText(text, textMode);
        label->SetFontSize2Scale(label->GetDefaultFontSize2Scale());
        // Alignment and multiline are set only when the label is created, so changes made later
        // through the label survive further layouts, such as the left alignment the string adapter
        // sets.
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        label->SetColor(textColor);
        // Straight under the widget, whatever a derived class's Add does with children.
        Component::Add(Ptr<Component>(label.Get()));
    } else {
        // This also moves a label that lives in the scroll area; that case puts it back at the
        // end.
        label->SetPosition(left, top);
        label->SetSize(labelWidth, labelHeight);
    }
    // Every layout starts from the requested size, not from what an earlier fit left.
    label->SetFontSize2Scale(label->GetExplicitFontSize());
    label->SetText(text, textMode);

    Kiln::TextSimple* laidOut = label->GetTextObject();
    switch (textFit) {
    // Starts from a font size equal to the label's height, so a box 70 high tries 70 first. The
    // overflow variant below starts from the requested size instead.
    case TEXTFIT_SHRINK_TEXT:
        label->SetFontSize2Scale(int(label->GetHeight()));
        label->ResizeTextToFitBMLabel();
        break;
    case TEXTFIT_SHRINK_IF_OVERFLOW:
        label->ResizeTextToFitBMLabel();
        break;
    // The component takes the text's width plus padding: 10 + 80 + 10 makes it 100 wide, whatever
    // width it was given. The label is then cut to the 80 of the text.
    case TEXTFIT_ADJUST_WIDTH: {
        label->CheckMinimalRealHeight();
        // The component's own size change: this class's SetSize would lay out again.
        Component::SetSize(left + laidOut->GetTextWidth() + right, h);
        label->CheckMinimalRealHeight();
        label->SetSize(laidOut->GetTextWidth(), label->GetHeight());
        break;
    }
    case TEXTFIT_SCROLL_IF_OVERFLOW: {
        // Created on first need and kept for later layouts.
        if (!scrollArea) {
            scrollArea = new UIScrollArea;
            Component::Add(Ptr<Component>(scrollArea.Get()));
        }
        label->CheckMinimalRealHeight();
        // The small minimum keeps the width above zero for text that measures nothing. With text
        // 300 wide in a component 200 wide, the canvas below becomes 340.
        label->SetSize(std::max(laidOut->GetTextWidth(), 0.01f), label->GetHeight());
        scrollArea->SetPosition(left, top);
        scrollArea->SetSize(w - left - right, h - top - bottom);
        // The label moves from the component into the canvas once; later layouts find it already
        // there.
        if (label->GetParent() != scrollArea->GetCanvas())
            scrollArea->Add(Ptr<Component>(label.Get()));
        // The extra fifth of the width lets the end of the text scroll fully into view.
        scrollArea->SetCanvasSize(label->GetWidth() + 0.2f * w, scrollArea->GetHeight());
        // The scroll area already carries the padding offset, so the label starts at the canvas
        // origin; leaving it at left and top would apply the padding twice.
        label->SetPosition(0, 0);
        break;
    }
    default:
        break;
    }
}

}  // namespace TEV
