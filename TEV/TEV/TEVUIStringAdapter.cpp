/*
 * Turns a vector of strings into recyclable list rows and keeps, beside the strings, a record of
 * where each one stood before the latest change. AddStrings renumbers that record, appends new
 * entries marked -1, optionally sorts both vectors together and then notifies. A list can
 * afterwards map rows either way through GetOldPosition and GetNewPosition. Edits made through
 * GetData bypass the record, so the lookups allow for the two vectors differing in length.
 */
#include "TEV/TEVUIStringAdapter.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

namespace TEV {

namespace {

const char* stringAdapterFont(const char* font)
{
    if (font)
        return font;
    UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

}  // namespace

UIStringAdapter::UIStringAdapter(const std::vector<Kiln::String>& values, const char* fontName)
    : positions(values.size(), -1), strings(values), font(stringAdapterFont(fontName))
{
    valid = font != nullptr;
}

UIStringAdapter::UIStringAdapter(const char* fontName) : font(stringAdapterFont(fontName))
{
    valid = font != nullptr;
}

UIStringAdapter::~UIStringAdapter() = default;

Ptr<Component> UIStringAdapter::GetComponent(int index, Component* reuse, Component* container, bool selected)
{
    Ptr<UITextArea> view;
    // A view of another class cannot be recycled, so a new text area takes its place.
    if (reuse && reuse->Is(UITextArea::CLASS_NAME))
        view = static_cast<UITextArea*>(reuse);
    else
        view = new UITextArea("", UITextArea::TEXTFIT_SHRINK_TEXT, font);
    // Every property is set again, since a recycled view still carries the look of the row it
    // showed before.
    view->SetTextColor(255, 255, 255, 255);
    view->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    if (view->GetLabel())
        view->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    // At the default item height of 100 this is 15 on each side.
    const float pad = 0.15f * itemHeight;
    view->SetPadding(pad, pad, pad, pad);
    view->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
    view->SetSize(container ? container->GetWidth() : 0.0f, itemHeight);
    view->SetBgType(Area::BG_COLOR);
    if (selected)
        view->SetBgColor(CIwColour{120, 120, 120, 255});
    else
        view->SetBgColor(index % 2 == 0 ? CIwColour{40, 40, 40, 255} : CIwColour{10, 10, 10, 255});
    const bool inRange = index >= 0 && index < int(strings.size());
    view->SetText(inRange ? strings[size_t(index)].c_str() : "");
    return Ptr<Component>(view.Get());
}

int UIStringAdapter::GetOldPosition(int index)
{
    // With no record, nothing counts as moved: 2 answers 2.
    if (positions.empty())
        return index;
    // Beyond the record (strings edited directly): new.
    return index >= 0 && index < int(positions.size()) ? positions[size_t(index)] : -1;
}

int UIStringAdapter::GetNewPosition(int oldIndex)
{
    const size_t n = std::min(strings.size(), positions.size());
    for (size_t i = 0; i < n; ++i)
        if (positions[i] == oldIndex)
            return int(i);
    return -1;
}

void UIStringAdapter::RefreshPositions()
{
    std::iota(positions.begin(), positions.end(), 0);
}

void UIStringAdapter::AddString(const Kiln::String& value, bool sort)
{
    AddStrings({value}, sort);
}

void UIStringAdapter::AddStrings(const std::vector<Kiln::String>& values, bool sort)
{
    // Must come before the pushes: renumbering afterwards would give the new strings old positions
    // too. Three old strings and one new one give {0, 1, 2, -1}; if sorting puts the new one
    // first, {-1, 0, 1, 2}, and GetNewPosition(0) is 1.
    RefreshPositions();
    for (const Kiln::String& value : values) {
        strings.push_back(value);
        positions.push_back(-1);
    }
    if (sort)
        Sort();
    NotifyDataSetChanged();
}

void UIStringAdapter::ClearStrings()
{
    strings.clear();
    positions.clear();
    NotifyDataSetChanged();
}

void UIStringAdapter::Sort()
{
    const std::vector<uint64_t> permutation =
        SortPermutation(strings, [](const Kiln::String& a, const Kiln::String& b) { return !(a < b) && !(a == b); });
    ApplyPermutationInPlace(strings, permutation);
    // After direct edits the lengths can differ, and the permutation then does not fit the record.
    if (positions.size() == strings.size())
        ApplyPermutationInPlace(positions, permutation);
}

}  // namespace TEV
