/*
 * Builds the rows of an opened settings list and the face of the closed one from the same entries.
 * GetComponent passes an entry with the adapter's size and style to BuildRow, which refills a
 * usable old row or makes a new one and then lays it out afresh. GetPreviewComponent does the same
 * with a settings area, taking its size and locked look from the list that owns it. The lookups
 * return positions that fit both.
 */
#include "KQCommonSettingsAdapter.h"

#include "KQSettingsArea.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIDropdown.h"

#include "Kiln/KilnTexture.h"

namespace KQ {

namespace {

Ptr<TEV::BMLabel> rowLabel(const char* font, const char* name)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, "", false);
    label->SetName(Kiln::String(name));
    return label;
}

// Shrunk to fit its box; entries are our own texts, shown as they are.
void style(TEV::BMLabel* label, const Kiln::String& text, int size, Kiln::TextStyle::HorizontalAlign align,
           bool wrapped)
{
    label->SetFontSize2Scale(size);
    label->SetHAlign(align);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    if (wrapped)
        label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetText(text, Kiln::TEXT_MODE_PLAIN);
    // Fitting comes last, since it depends on the text, the font size and the box; callers
    // therefore set the label's size before calling style.
    label->ResizeTextToFitBMLabel();
}

}  // namespace

CommonSettingsAdapter::CommonSettingsAdapter(const std::vector<TEV::UIBIgPreviewData>& entries)
    : TEV::UIBigPreviewDropdown(entries, nullptr)
{
}

CommonSettingsAdapter::~CommonSettingsAdapter() = default;

// The comparison is exact and the first match wins, so a later entry with the same key is not
// found.
int CommonSettingsAdapter::FindByCustomData(const std::vector<TEV::UIBIgPreviewData>& entries, const Kiln::String& key)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].reservedText == key)
            return int(i);
    return -1;
}

int CommonSettingsAdapter::FindByShortName(const std::vector<TEV::UIBIgPreviewData>& entries,
                                           const Kiln::String& shortName)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].previewText == shortName)
            return int(i);
    return -1;
}

int CommonSettingsAdapter::GetPositionByCustomData(const Kiln::String& key) const
{
    return FindByCustomData(items, key);
}

int CommonSettingsAdapter::GetPositionByShortName(const Kiln::String& shortName) const
{
    return FindByShortName(items, shortName);
}

Ptr<TEV::Component> CommonSettingsAdapter::BuildRow(const TEV::UIBIgPreviewData& e, TEV::Component* reuse, float w,
                                                    float h, bool selected, bool tooltip, bool withBg)
{
    // A component of another kind is not reused, and a new row is made in its place.
    Ptr<TEV::Area> row = reuse && reuse->Is(TEV::Area::CLASS_NAME) ? static_cast<TEV::Area*>(reuse) : nullptr;
    TEV::Area* bg = nullptr;
    TEV::BMLabel* title = nullptr;
    TEV::BMLabel* desc = nullptr;
    TEV::Area* image = nullptr;
    if (row) {
        // The named parts are sought where they were put: inside "bg" for a row built with one,
        // otherwise in the row itself.
        TEV::Component* holder = withBg ? row->GetChildrenByName(Kiln::String("bg")) : row.Get();
        bg = withBg ? static_cast<TEV::Area*>(holder) : nullptr;
        if (holder) {
            title = static_cast<TEV::BMLabel*>(holder->GetChildrenByName(Kiln::String("title")));
            desc = static_cast<TEV::BMLabel*>(holder->GetChildrenByName(Kiln::String("desc")));
            image = static_cast<TEV::Area*>(holder->GetChildrenByName(Kiln::String("image")));
        }
    }
    // One absent part is enough to give up the old row and build a complete one, so the code below
    // may use the parts without null checks.
    if (!row || !title || !desc || !image || (withBg && !bg)) {
        row = new TEV::Area(TEV::Area::BG_NONE);
        TEV::Component* holder = row.Get();
        if (withBg) {
            Ptr<TEV::Area> made = new TEV::Area(TEV::Area::BG_NONE);
            made->SetName(Kiln::String("bg"));
            row->Add(Ptr<TEV::Component>(made.Get()));
            // The raw pointer outlives the local Ptr because the row now holds the component as
            // its child.
            bg = made.Get();
            holder = bg;
        }
        Ptr<TEV::BMLabel> t = rowLabel("#roboto", "title");
        Ptr<TEV::BMLabel> d = rowLabel("#roboto_italic", "desc");
        Ptr<TEV::Area> i = new TEV::Area(TEV::Area::BG_IMAGE);
        i->SetName(Kiln::String("image"));
        holder->Add(Ptr<TEV::Component>(t.Get()));
        holder->Add(Ptr<TEV::Component>(d.Get()));
        holder->Add(Ptr<TEV::Component>(i.Get()));
        title = t.Get();
        desc = d.Get();
        image = i.Get();
    }
    const bool hasDesc = !e.description.isEmpty();
    const bool hasImage = !e.image.isEmpty();
    // Without a description the title moves down towards the middle: at a height of 230 it sits at
    // about 54 instead of about 20.
    title->SetPosition(0.15f * w, (hasDesc ? 0.085f : 0.235f) * h);
    title->SetSize(0.75f * w, 0.2f * h);
    desc->SetPosition(0.2f * w, 0.25f * h);
    desc->SetSize(0.75f * w, 0.65f * h);
    style(title, e.title, 45, Kiln::TextStyle::HALIGN_CENTER, false);
    style(desc, e.description, 34, Kiln::TextStyle::HALIGN_LEFT, true);
    // A reused row still has the scale of its former picture, so it is reset before the new size
    // is set.
    image->SetScaleXY(1.0f, 1.0f);
    image->SetPosition(0.03f * w, 0.15f * h);
    image->SetVisible(hasImage);
    if (hasImage) {
        image->SetTexture(e.image.c_str());
        if (Kiln::Texture* picture = image->GetTexture()) {
            const float pw = float(picture->getVirtualWidth());
            const float ph = float(picture->getVirtualHeight());
            image->SetSize(pw, ph);
            // Guards the division below. The picture is scaled to 13 percent of the row's width
            // with its proportions kept: for a row of 1200 and a picture 300 wide, 156 / 300 =
            // 0.52.
            if (pw > 0.0f) {
                const float scale = 0.13f * w / pw;
                image->SetScaleXY(scale, scale);
            }
        }
    }
    if (tooltip) {
        row->SetPosition(0.0f, 0.0f);
        // The card is larger than the entry, which is centred across it: 0.0625 on each side makes
        // up the extra 0.125. An entry 1200 wide gives a card of 1350 with 75 at either side. The
        // selected flag has no effect in this style.
        row->SetSize(1.125f * w, 1.45f * h);
        if (bg) {
            bg->SetPosition(0.0625f * w, 0.22f * h);
            bg->SetSize(w, h);
            bg->SetBgType(TEV::Area::BG_9PATCH);
            bg->SetTexture(kBorder);
            bg->SetBgColor(255, 255, 255, 68);
        }
        row->SetBgType(TEV::Area::BG_IMAGE);
        row->SetTexture(kTooltipCard);
        row->SetBgColor(255, 255, 255, 255);
        return Ptr<TEV::Component>(row.Get());
    }
    row->SetPosition(0.0f, 0.0f);
    row->SetSize(w, h);
    if (bg) {
        bg->SetPosition(0.0f, 0.0f);
        bg->SetSize(w, h);
    }
    // In list style the border belongs to the row itself, and a selected row differs by its
    // texture and by full opacity instead of 68.
    row->SetBgType(TEV::Area::BG_9PATCH);
    row->SetTexture(selected ? kBorderSelected : kBorder);
    if (selected)
        row->SetBgColor(255, 255, 255, 255);
    else
        row->SetBgColor(255, 255, 255, 68);
    return Ptr<TEV::Component>(row.Get());
}

Ptr<TEV::Component> CommonSettingsAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component*,
                                                        bool selected)
{
    // An index outside the entries gives null rather than a blank row.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return BuildRow(items[size_t(index)], reuse, itemWidth, itemHeight, selected, tooltipStyle, true);
}

Ptr<TEV::Component> CommonSettingsAdapter::GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* list,
                                                               bool)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const TEV::UIBIgPreviewData& e = items[size_t(index)];
    // An old face is kept only if it really is a settings area; otherwise a new one is made.
    Ptr<SettingsArea> face = reuse ? dynamic_cast<SettingsArea*>(reuse) : nullptr;
    if (!face)
        face = new SettingsArea;
    const bool hasImage = !e.image.isEmpty();
    if (hasImage)
        face->icon->SetTexture(e.image.c_str());
    // Set in both cases, because a reused face may still show the icon of the entry before.
    face->icon->SetVisible(hasImage);
    face->text->SetText(e.previewText.c_str());
    // The lock shows only for a list that is present and disabled; without a list the face is
    // unlocked and keeps its own size.
    face->lockMark->SetVisible(list && !list->IsEnabled());
    if (list)
        face->SetSize(list->GetWidth(), list->GetHeight());
    return Ptr<TEV::Component>(face.Get());
}

}  // namespace KQ
