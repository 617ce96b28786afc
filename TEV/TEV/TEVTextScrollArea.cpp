/*
 * Keeps a vertical list of text labels that share one style. Entries are styled by styleEntry both
 * when they are added and when UpdateAllScrollItems runs, so the two paths give the same font,
 * width, colour and least height. The setters for size, colour, height and alignment only store
 * values, while SetFont also restyles the entries already there. Reading an entry back goes
 * through its label, as no separate copy of the text is kept.
 */
#include "TEV/TEVTextScrollArea.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(TextScrollArea, "TextScrollArea");

namespace {

// Gives null when there is no resource manager or the name is null or empty; the name is checked
// before it is used.
Kiln::FontSimple* textScrollFontNamed(const char* name)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    return resources && name && *name ? resources->GetFont(name) : nullptr;
}

}  // namespace

TextScrollArea::TextScrollArea() : TextScrollArea(200, 200) {}

TextScrollArea::TextScrollArea(Ptr<Kiln::FontSimple> value) : TextScrollArea(200, 200)
{
    font = value;
}

// The other constructors delegate to this one, so direction and size are set before their own
// bodies run.
TextScrollArea::TextScrollArea(float width, float height)
{
    direction = DIRECTION_VERTICAL;
    SetSize(width, height);
}

TextScrollArea::~TextScrollArea() = default;

void TextScrollArea::SetFont(const char* fontName)
{
    // A name that yields no font clears the stored one, and the entries then fall back to the UI's
    // default font.
    font = textScrollFontNamed(fontName);
    UpdateAllScrollItems();
}

void TextScrollArea::SetTextColor(int r, int g, int b, int a)
{
    // Channels are meant to be 0 to 255: the cast keeps the low eight bits, so 256 would become 0.
    textColour = CIwColour{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

void TextScrollArea::SetTextFormating(Kiln::TextStyle::HorizontalAlign h, Kiln::TextStyle::VerticalAlign v)
{
    hAlign = h;
    vAlign = v;
}

Kiln::FontSimple* TextScrollArea::entryFont() const
{
    if (font)
        return font.Get();
    // Looked up on each call and not stored, so a changed default font is picked up at the next
    // styling.
    const UIManager* manager = UIManager::Get();
    return manager ? textScrollFontNamed(manager->GetDefaultFont()) : nullptr;
}

void TextScrollArea::styleEntry(BMLabel* label) const
{
    label->SetFont(Ptr<Kiln::FontSimple>(entryFont()));
    // Starts again from the line height, so an entry that had grown can shrink when restyled.
    // Font, width and font size must be set before the text is measured, as they decide where it
    // wraps.
    label->SetSize(GetWidth(), float(lineHeight));
    label->SetFontSize2Scale(fontSize);
    label->SetColor(textColour.r, textColour.g, textColour.b, 255);
    label->CheckMinimalRealHeight();
    const float textHeight = label->GetTextObject()->GetTextHeight();
    // With a line height of 10, text 72 high makes the label 72 high, while text 8 high leaves it
    // at 10.
    if (textHeight > float(lineHeight))
        label->SetSize(label->GetWidth(), textHeight);
}

ScrollItem* TextScrollArea::AddAreaEntry(const Kiln::String& text)
{
    // The label is a view of this list, not a piece the session's events may name.
    const RegistrationPause pause;
    Ptr<BMLabel> label(new BMLabel);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    // Comes after the text and the multi-line mode, which the measured height depends on, and
    // before the label goes into its scroll item.
    styleEntry(label.Get());
    label->SetVAlign(vAlign);
    label->SetHAlign(hAlign);
    ScrollItem* item = AddScrollItem(Ptr<Component>(label.Get()));
    // With a spacing of 12 the item and its background grow by 12 and the label moves down 6,
    // leaving half the gap on each side.
    if (entrySpacing > 0) {
        // The gap belongs to the item, so taps on it still pick the entry and the layout
        // needs no spacing of its own.
        item->SetSize(item->GetWidth(), item->GetHeight() + float(entrySpacing));
        item->GetBackground()->SetSize(item->GetWidth(), item->GetHeight());
        label->SetPosition(label->GetX(), label->GetY() + float(entrySpacing) / 2);
    }
    return item;
}

void TextScrollArea::DeleteAreaLastEntry()
{
    RemoveLastScrollItem();
    ArrangeComponents();
}

void TextScrollArea::UpdateAllScrollItems()
{
    for (int i = 0; i < GetScrollItemsCount(); ++i) {
        Component* content = GetScrollItemContent(i);
        // The class check is what makes the cast below valid; items holding anything else are left
        // alone.
        if (!content || !content->Is(BMLabel::CLASS_NAME))
            continue;
        auto* label = static_cast<BMLabel*>(content);
        styleEntry(label);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
}

// An empty result can mean no content, content that isn't a text label, or an entry whose text is
// empty.
Kiln::String TextScrollArea::GetEntryText(int index) const
{
    Component* content = GetScrollItemContent(index);
    if (!content || !content->Is(BMLabel::CLASS_NAME))
        return Kiln::String();
    return Kiln::String(static_cast<BMLabel*>(content)->GetText());
}

Kiln::String TextScrollArea::GetSelectedTextItem() const
{
    return GetEntryText(GetSelectedScrollItemIndex());
}

}  // namespace TEV
