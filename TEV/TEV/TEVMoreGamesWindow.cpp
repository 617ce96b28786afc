/*
 * Builds the scrolling window of other titles from a parsed list. SetSize must come before Set,
 * because Set lays everything out against the scroll area's width. Set walks the sections from top
 * to bottom with one running y, adding divider, title and rows, and finally makes the canvas that
 * high. Row collects items from left to right and spreads them when it is closed; Item holds a
 * picture, a caption and a link. A tap reaches ProcessGesture, which finds the item by its source
 * and opens its link.
 */
#include "TEV/TEVMoreGamesWindow.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MoreGamesWindow, "MoreGamesWindow");
KILN_DEFINE_CLASS_NAME(MoreGamesWindow::Item, "MoreGamesWindow::Item");

namespace {

constexpr float kMoreGamesCloseReach = 50.0f;

// Unpacks the 0xRRGGBBAA order that PackColour writes. The narrowing to uint8_t keeps the low
// eight bits, so no masks are needed: 0xFF8000CC gives 255, 128, 0 and 204.
void setTextColour(UITextArea& text, uint32_t rgba)
{
    text.SetTextColor(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

// A size of 0, the default in the settings, leaves the text at the size it already has.
void setFontSize(UITextArea& text, int size)
{
    if (size > 0 && text.GetLabel())
        text.GetLabel()->SetFontSize2Scale(size);
}

float floatOf(Kiln::Config* node, const char* key)
{
    return node ? node->GetValueAsFloat(key, 0.0f) : 0.0f;
}

}  // namespace

// ---- Row --------------------------------------------------------------------------------

bool MoreGamesWindow::Row::IsPossibleToAdd(Kiln::Config* item) const
{
    // The comparison is strict, so an exact fit is refused: in a row 1000 wide with 600 used, an
    // item of 400 goes to the next row. Set ignores the answer for an empty row, so an item wider
    // than the row still gets a place.
    return usedWidth + floatOf(item, "width") < GetWidth();
}

Ptr<Component> MoreGamesWindow::Row::AddItem(Kiln::Config* item, float minWidth, float minHeight)
{
    if (!item)
        return nullptr;
    const float titleHeight = floatOf(item, "titleHeight");
    // Set passes a minHeight of 200. With titleHeight 50 and a picture 200 high this is 50 +
    // max(150, 250) = 300; with a picture 60 high it is 50 + max(150, 110) = 200, the minimum.
    const float h = titleHeight + std::max(minHeight - titleHeight, titleHeight + floatOf(item, "height"));
    if (GetHeight() < h)
        SetSize(GetWidth(), h);
    const float w = std::max(minWidth, floatOf(item, "width"));
    Ptr<Component> made;
    if (item->GetValueAsBool("custom", false)) {
        const Kiln::String name = item->GetValueAsString("name");
        if (name.isEmpty() || !setting || !setting->customItemMaker) {
            S3E_TRACE("TEV", "More games: a custom item \"%s\" has no maker; left out", name.c_str());
            return nullptr;
        }
        made = setting->customItemMaker(name);
        if (!made)
            return nullptr;
    } else {
        Ptr<Item> built = new Item(setting);
        // Create has to run before SetSize below, which places the picture and caption that Create
        // makes.
        built->Create(item, w, titleHeight);
        made = built.Get();
    }
    made->SetPivot(0.0f, 0.0f);
    made->SetSize(w, h);
    made->SetPosition(usedWidth, 0.0f);
    // A drag over the list scrolls it instead of pressing the item.
    if (auto* button = dynamic_cast<UITextButton*>(made.Get()))
        button->cancelOnMove = true;
    Add(made);
    usedWidth += made->GetWidth();
    return made;
}

// Shares the unused width among the gaps, one more than there are items, which also keeps the
// divisor above 0 for an empty row. In a row 1000 wide, two items of 300 leave 400, so the gaps
// are 133.3 and the items start at 133.3 and 566.7.
void MoreGamesWindow::Row::Reposition()
{
    const auto& items = GetChildren();
    const float gap = (GetWidth() - usedWidth) / float(items.size() + 1);
    float x = gap;
    for (const Ptr<Component>& item : items) {
        item->SetSize(item->GetWidth(), GetHeight());
        item->SetPosition(x, 0.0f);
        x += item->GetWidth() + gap;
    }
}

// ---- Item -------------------------------------------------------------------------------

MoreGamesWindow::Item::Item(const MoreGamesSetting* setting)
    : UITextButton("", UITextArea::TEXTFIT_NONE, nullptr), setting(setting)
{
}

void MoreGamesWindow::Item::Create(Kiln::Config* item, float width, float captionHeight)
{
    if (!item)
        return;
    const Kiln::String picture = MoreGamesData::GetImagePath(item->GetValueAsString("image"));
    image = new Area(picture.c_str(), Area::BG_IMAGE);
    image->SetSize(floatOf(item, "width"), floatOf(item, "height"));
    Add(Ptr<Component>(image.Get()));
    if (item->HasKey("title")) {
        const char* font = setting && !setting->captionFont.isEmpty() ? setting->captionFont.c_str() : nullptr;
        caption = new UITextArea(item->GetValueAsString("title"), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, font);
        if (setting) {
            setTextColour(*caption, setting->captionColor);
            setFontSize(*caption, setting->captionFontSize);
        }
        if (BMLabel* label = caption->GetLabel()) {
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
        }
        caption->SetSize(width, captionHeight);
        Add(Ptr<Component>(caption.Get()));
    }
    url = item->GetValueAsString("url");
}

// Works from the sizes set in Create; either child may be null. In an item of 400 x 300 with a
// caption of 400 x 50 and a picture of 200 x 200, the caption lands at y 250 and the picture at x
// 100, y (300 - 50 - 200) / 2 = 25.
void MoreGamesWindow::Item::SetSize(float width, float height)
{
    UITextButton::SetSize(width, height);
    const float captionHeight = caption ? caption->GetHeight() : 0.0f;
    if (caption)
        caption->SetPosition((width - caption->GetWidth()) / 2, height - captionHeight);
    if (image)
        image->SetPosition((width - image->GetWidth()) / 2, (height - captionHeight - image->GetHeight()) / 2);
}

// ---- Window -----------------------------------------------------------------------------

MoreGamesWindow::MoreGamesWindow(const MoreGamesSetting& s) : setting(s)
{
    scroll = new UIScrollArea();
    Add(Ptr<Component>(scroll.Get()));
    content->SetBg(setting.windowBg);
}

MoreGamesWindow::~MoreGamesWindow() = default;

// In a window 1000 wide with the default button width of 60 and inset of 40, the close button's x
// is 1000 - 60 - 40 = 900.
void MoreGamesWindow::SetSize(float width, float height)
{
    if (scroll) {
        const float w = width - setting.marginLeft - setting.marginRight;
        const float h = height - setting.marginTop - setting.marginBottom;
        scroll->SetSize(w, h);
        scroll->SetPosition(setting.marginLeft, setting.marginTop);
        scroll->SetCanvasSize(w, h);
    }
    if (closeButton) {
        closeButton->SetSize(setting.closeWidth, setting.closeHeight);
        closeButton->SetPosition(width - setting.closeWidth - setting.closeRight, setting.closeTop);
    }
    UIWindow::SetSize(width, height);
}

Kiln::String MoreGamesWindow::GetText(int sectionId) const
{
    auto found = setting.sectionTexts.find(sectionId);
    return found == setting.sectionTexts.end() ? Kiln::String() : found->second;
}

Ptr<Area> MoreGamesWindow::CreateDivider(Kiln::Config* divider)
{
    if (!divider || !divider->IsMap() || !divider->HasKey("path"))
        return nullptr;
    Ptr<Area> area = new Area(divider->GetValueAsString("path").c_str(), Area::BG_IMAGE);
    area->SetSize(floatOf(divider, "width"), floatOf(divider, "height"));
    return area;
}

Ptr<UITextArea> MoreGamesWindow::CreateSectionLabel(int sectionId)
{
    if (sectionId == MORE_GAMES_UNTITLED)
        return nullptr;
    const char* font = setting.titleFont.isEmpty() ? nullptr : setting.titleFont.c_str();
    Ptr<UITextArea> label = new UITextArea(GetText(sectionId), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, font);
    setTextColour(*label, setting.titleColor);
    setFontSize(*label, setting.titleFontSize);
    if (BMLabel* text = label->GetLabel()) {
        text->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        text->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    label->SetBg(setting.titleBg);
    return label;
}

bool MoreGamesWindow::CheckImageFile(Kiln::Config* item) const
{
    if (!item)
        return false;
    const Kiln::String image = item->GetValueAsString("image");
    return !image.isEmpty() && MoreGamesData::IsFileAvailable(MoreGamesData::GetImagePath(image));
}

// Call it once the row has its last item: AddItem may still raise the height, and Reposition needs
// the final usedWidth.
void MoreGamesWindow::closeRow(Row* row, float& y)
{
    y += row->GetHeight() + kRowGap;
    row->Reposition();
}

void MoreGamesWindow::Set(Kiln::Config* sections)
{
    // Comes before the checks on the list, so that a window without one still has its close button
    // drawn and enabled.
    if (closeButton) {
        closeButton->SetText("");
        closeButton->SetBg(setting.closeBg);
        closeButton->hitMargin =
            Margin{kMoreGamesCloseReach, kMoreGamesCloseReach, kMoreGamesCloseReach, kMoreGamesCloseReach};
        closeButton->Enable();
        if (Component* parent = closeButton->GetParent())
            parent->MoveChildToIndex(closeButton.Get(), int(parent->GetChildren().size()) - 1);
    }
    if (!sections || !sections->IsSeq() || !scroll)
        return;
    const float W = scroll->GetWidth();
    float y = 0.0f;
    // The child must have its size already, because the centring uses its width.
    auto addCentred = [this, W](const Ptr<Component>& child, float top) {
        child->SetPosition((W - child->GetWidth()) / 2, top);
        scroll->Add(child);
    };
    for (const Ptr<Kiln::Config>& section : sections->AsSeq()) {
        if (!section || !section->IsMap())
            continue;
        // Handled before the section's enabled check, so the divider of a disabled section is
        // still drawn. With y 100, yModifier 10, height 20 and offset 30 the line sits at 110 and
        // y moves on to 160.
        if (section->HasKey("divider")) {
            Kiln::Config* divider = &(*section)["divider"];
            if (Ptr<Area> line = CreateDivider(divider)) {
                y += floatOf(divider, "yModifier");
                addCentred(Ptr<Component>(line.Get()), y);
                y += line->GetHeight() + floatOf(divider, "offset");
            }
        }
        // A section without an id skips the enabled check and has no title. An id of -1 needs its
        // entry in sectionEnabled like the others.
        if (section->HasKey("section_id")) {
            const int id = section->GetValueAsInt("section_id", MORE_GAMES_UNTITLED);
            auto enabled = setting.sectionEnabled.find(id);
            if (enabled == setting.sectionEnabled.end() || !enabled->second)
                continue;
            if (Ptr<UITextArea> title = CreateSectionLabel(id)) {
                title->SetSize(W * 2 / 3, kTitleHeight);
                addCentred(Ptr<Component>(title.Get()), y);
                y += kTitleHeight;
            }
        }
        if (!section->HasKey("games") || !(*section)["games"].IsSeq())
            continue;
        // The row and its items keep a pointer to this window's setting member, so they must not
        // be used after the window is gone.
        Ptr<Row> row = new Row(&setting);
        row->SetSize(W, kRowHeight);
        addCentred(Ptr<Component>(row.Get()), y);
        for (const Ptr<Kiln::Config>& item : (*section)["games"].AsSeq()) {
            if (!item || !item->IsMap())
                continue;
            if (!item->GetValueAsBool("custom", false) && !CheckImageFile(item.Get()))
                continue;
            // An empty row takes the item whatever its width; without the second test, an item
            // wider than the row would leave an empty row above it.
            if (!row->IsPossibleToAdd(item.Get()) && !row->GetChildren().empty()) {
                closeRow(row.Get(), y);
                row = new Row(&setting);
                row->SetSize(W, kRowHeight);
                addCentred(Ptr<Component>(row.Get()), y);
            }
            if (Ptr<Component> made = row->AddItem(item.Get(), kItemMinWidth, kItemMinHeight))
                if (auto* widget = dynamic_cast<UIComponent*>(made.Get()))
                    widget->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        }
        closeRow(row.Get(), y);
    }
    scroll->SetCanvasSize(W, y);
}

bool MoreGamesWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (event && event->Is(UIButtonEvent::CLASS_NAME) && source) {
        // Only the window's own items: their link is the answer's text, opened by the
        // platform, which takes web and mail links only.
        Item* tapped = nullptr;
        // Items sit two levels down: the canvas holds rows, titles and dividers, and the rows hold
        // the items. A custom component that is not an Item matches nothing here, and its event
        // goes on to UIWindow.
        if (scroll && scroll->GetCanvas())
            for (const Ptr<Component>& row : scroll->GetCanvas()->GetChildren())
                for (const Ptr<Component>& child : row->GetChildren())
                    if (auto* item = dynamic_cast<Item*>(child.Get()); item && item->GetAccepterFace() == source)
                        tapped = item;
        if (tapped) {
            if (setting.onItemTapped)
                setting.onItemTapped(tapped->GetUrl());
            s3eOSExecExecute(tapped->GetUrl().c_str(), S3E_FALSE);
            return true;
        }
    }
    return UIWindow::ProcessGesture(source, event);
}

void MoreGamesWindow::OpenWindow(bool animate)
{
    // The hook runs before the base class opens the window; CloseWindow keeps the same order.
    if (setting.onOpen)
        setting.onOpen(animate);
    UIWindow::OpenWindow(animate);
}

void MoreGamesWindow::CloseWindow(bool animate)
{
    if (setting.onClose)
        setting.onClose(animate);
    UIWindow::CloseWindow(animate);
}

}  // namespace TEV
