#include "TEV/TEVTextScrollArea.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(TextScrollArea, "TextScrollArea");

TextScrollArea::TextScrollArea() : TextScrollArea(200, 200) {}

TextScrollArea::TextScrollArea(float width, float height)
{
    SetSize(width, height);
}

TextScrollArea::~TextScrollArea() = default;

void TextScrollArea::SetTextFormating(Kiln::TextStyle::HorizontalAlign h, Kiln::TextStyle::VerticalAlign v)
{
    hAlign = h;
    vAlign = v;
}

Ptr<Component> TextScrollArea::makeLine(const Kiln::String& text, int level) const
{
    const char* fontName = font.isEmpty() ? nullptr : font.c_str();
    if (!fontName)
        if (const UIManager* manager = UIManager::Get())
            fontName = manager->GetDefaultFont();
    const float width = GetWidth() - kIndentWidth * float(level);
    const float height = float(entryHeight);
    Ptr<BMLabel> label(fontName ? new BMLabel(fontName, 0, 0, width, height, "", false)
                                : new BMLabel(0, 0, width, height, "", false));
    label->SetText(text, Kiln::TEXT_MODE_PLAIN);
    label->SetFontSize2Scale(entryFontSize);
    label->SetHAlign(hAlign);
    label->SetVAlign(vAlign);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    return Ptr<Component>(label.Get());
}

void TextScrollArea::AddAreaEntry(const Kiln::String& text)
{
    AddScrollItem(makeLine(text, GetIndentLevel()));
}

void TextScrollArea::DeleteAreaLastEntry()
{
    if (GetScrollItemsCount() > 0)
        RemoveScrollItemsFromIndex(GetScrollItemsCount() - 1);
}

Kiln::String TextScrollArea::GetEntryText(int index) const
{
    auto* label = static_cast<BMLabel*>(GetScrollItemContent(index));
    return label ? Kiln::String(label->GetText()) : Kiln::String();
}

Kiln::String TextScrollArea::GetSelectedTextItem() const
{
    return GetEntryText(GetSelectedScrollItemIndex());
}

void TextScrollArea::UpdateAllScrollItems()
{
    std::vector<std::pair<Kiln::String, int>> lines;
    for (int i = 0; i < GetScrollItemsCount(); ++i)
        lines.emplace_back(GetEntryText(i), GetScrollItem(i)->GetIndentLevel());
    const int level = GetIndentLevel();
    ClearScrollItems();
    for (const auto& [text, lineLevel] : lines) {
        ScrollArea::SetIndentLevel(lineLevel);
        AddScrollItem(makeLine(text, lineLevel));
    }
    ScrollArea::SetIndentLevel(level);
    ArrangeComponents();
}

}  // namespace TEV
