/*
 * Builds the views a drop-down displays, both the rows of its open list and the face of the closed
 * one, from strings, from records or from layout nodes. The first two kinds refill the view passed
 * as reuse when its type fits, so each property that can differ between rows is set again on it.
 * The layout kind detaches the old view and loads a new one through its own clone of a loader,
 * making the drop-down's list container on the way if there is none yet. An index outside the data
 * gives blank text or a null view, not a failure.
 */
#include "TEV/TEVUIDropdownAdapter.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnConfig.h"

namespace TEV {

namespace {

// The adapters store the returned pointer and not a copy, so the font name must outlive them. The
// result is null when no name is given and there is no UI manager.
const char* dropdownAdapterFont(const char* font)
{
    if (font)
        return font;
    UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

// Gives neighbouring rows different greys: rows 0 and 2 get 40, rows 1 and 3 get 10.
CIwColour dropdownRowColour(int index)
{
    return index % 2 == 0 ? CIwColour{40, 40, 40, 255} : CIwColour{10, 10, 10, 255};
}

}  // namespace

UIStringDropdownAdapter::UIStringDropdownAdapter(const std::vector<Kiln::String>& strings, const char* fontName)
    : items(strings), font(dropdownAdapterFont(fontName))
{
    // An empty string list still counts as valid here, as rows can be added later through
    // GetItems.
    valid = font != nullptr;
}

UIStringDropdownAdapter::UIStringDropdownAdapter(const char* fontName) : font(dropdownAdapterFont(fontName))
{
    valid = font != nullptr;
}

UIStringDropdownAdapter::~UIStringDropdownAdapter() = default;

Ptr<Component> UIStringDropdownAdapter::GetComponent(int index, Component* reuse, Component* container, bool selected)
{
    Ptr<UITextArea> view;
    // The type test has to come before the cast. A reused view keeps the font it was built with,
    // since the font is passed to the constructor alone.
    if (reuse && reuse->Is(UITextArea::CLASS_NAME))
        view = static_cast<UITextArea*>(reuse);
    else
        view = new UITextArea("", UITextArea::TEXTFIT_SHRINK_TEXT, font);
    view->SetTextColor(255, 255, 255, 255);
    view->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    if (view->GetLabel())
        view->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    view->SetPadding(15, 15, 15, 15);
    view->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
    view->SetSize(container ? container->GetWidth() : 0.0f, 100.0f);
    view->SetBgType(Area::BG_COLOR);
    // Selection wins over the banding: row 3 is grey 125 when selected and grey 10 otherwise.
    view->SetBgColor(selected ? CIwColour{125, 125, 125, 255} : dropdownRowColour(index));
    // With three items, index -1 or 3 shows blank text instead of reading outside the vector.
    view->SetText(index >= 0 && index < int(items.size()) ? items[size_t(index)].c_str() : "");
    return Ptr<Component>(view.Get());
}

Ptr<Component> UIStringDropdownAdapter::GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool)
{
    // The caller's selected flag is ignored, so the face has the selected grey. Its height is the
    // row's 100, whatever the drop-down's height is.
    return GetComponent(index, reuse, container, true);
}

UIBigPreviewDropdown::UIBigPreviewDropdown(const std::vector<UIBIgPreviewData>& records, const char* fontName)
    : items(records), font(dropdownAdapterFont(fontName))
{
    valid = font != nullptr && !items.empty();
}

UIBigPreviewDropdown::~UIBigPreviewDropdown() = default;

Ptr<Component> UIBigPreviewDropdown::GetComponent(int index, Component* reuse, Component* container, bool)
{
    Ptr<Area> area;
    // Only an area with exactly two labels can be refilled, because its first and last children
    // are cast to labels below without another test.
    if (reuse && reuse->Is(Area::CLASS_NAME) && reuse->GetChildren().size() == 2 &&
        reuse->GetChildren().front()->Is(BMLabel::CLASS_NAME) && reuse->GetChildren().back()->Is(BMLabel::CLASS_NAME))
        area = static_cast<Area*>(reuse);
    if (!area) {
        area = new Area(Area::BG_NONE);
        // With centred pivots, 50 and 150 are the middles of two 100-high lines in the 200-high
        // row. The x of 750 is provisional; the loop below moves both labels to half the row's
        // width.
        for (float y : {50.0f, 150.0f}) {
            Ptr<BMLabel> label = new BMLabel(font, "", false);
            label->SetSize(1000, 100);
            label->SetPivot(0.5f, 0.5f);
            label->SetPosition(750, y);
            area->Add(Ptr<Component>(label.Get()));
        }
    }
    area->SetPosition(0, 0);
    area->SetSize(container ? container->GetWidth() : 0.0f, 200.0f);
    auto* title = static_cast<BMLabel*>(area->GetChildren().front().Get());
    auto* description = static_cast<BMLabel*>(area->GetChildren().back().Get());
    const bool inRange = index >= 0 && index < int(items.size());
    // An out-of-range index binds the record reference to this blank one, so it has to live as
    // long as that reference.
    const UIBIgPreviewData empty;
    const UIBIgPreviewData& record = inRange ? items[size_t(index)] : empty;
    const struct {
        BMLabel* label;
        const Kiln::String& text;
        int size;
    } lines[] = {{title, record.title, 50}, {description, record.description, 35}};
    // The shrink to fit comes last, as it depends on the text and the font scale set before it.
    // Each label keeps its y here; the title's is settled after the loop.
    for (const auto& line : lines) {
        line.label->SetPosition(area->GetWidth() / 2.0f, line.label->GetY());
        line.label->SetText(line.text, Kiln::TEXT_MODE_PLAIN);
        line.label->SetFontSize2Scale(line.size);
        line.label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        line.label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        line.label->ResizeTextToFitBMLabel();
    }
    // Alone, the title stands in the middle of the row.
    title->SetPosition(title->GetX(), record.description.isEmpty() ? 100.0f : 50.0f);
    area->SetBgType(Area::BG_COLOR);
    area->SetBgColor(dropdownRowColour(index));
    return Ptr<Component>(area.Get());
}

Ptr<Component> UIBigPreviewDropdown::GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool)
{
    Ptr<BMLabel> label;
    if (reuse && reuse->Is(BMLabel::CLASS_NAME))
        label = static_cast<BMLabel*>(reuse);
    else
        label = new BMLabel(font, "", false);
    // Without a container a new label keeps its default size and a reused one its last size.
    if (container)
        label->SetSize(container->GetWidth(), container->GetHeight());
    label->SetFontSize2Scale(50);
    label->SetTextAutoresizing(true);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    const bool inRange = index >= 0 && index < int(items.size());
    label->SetText(inRange ? items[size_t(index)].previewText : Kiln::String(), Kiln::TEXT_MODE_PLAIN);
    return Ptr<Component>(label.Get());
}

UIDropdownCLAdapter::UIDropdownCLAdapter() = default;

UIDropdownCLAdapter::~UIDropdownCLAdapter() = default;

// The number of rows follows the item nodes alone; a missing node or one that is not a sequence
// counts as zero.
int UIDropdownCLAdapter::GetCount()
{
    return items && items->IsSeq() ? items->GetSize() : 0;
}

void UIDropdownCLAdapter::SetConfig(Kiln::Config* itemNodes)
{
    items = itemNodes;
    // Both setters work this out again, so they can come in either order, and a null node makes
    // the adapter invalid.
    valid = items && previews;
}

void UIDropdownCLAdapter::SetPreviewConfig(Kiln::Config* previewNodes)
{
    previews = previewNodes;
    valid = items && previews;
}

void UIDropdownCLAdapter::SetListContainerConfig(Kiln::Config* node)
{
    listContainerLayout = node;
}

void UIDropdownCLAdapter::CreateComponentLoader(ComponentsLoader* from)
{
    // The adapter owns the clone, so loading rows later does not disturb the loader that is still
    // reading the drop-down's layout. A null argument drops the current clone.
    loader.reset(from ? from->Clone() : nullptr);
}

void UIDropdownCLAdapter::CreateListContainer()
{
    if (!dropdown || dropdown->GetListContainer() || !loader || !listContainerLayout)
        return;
    // One loader serves the container and all entries, so its root is cleared before each load and
    // again after it.
    loader->SetRootComponent(nullptr);
    loader->Load(listContainerLayout.Get());
    loader->Resize(true);
    Kiln::Config* node = listContainerLayout.Get();
    // The layout may be a sequence, in which case its first node describes the container. With a
    // scalar name the component is looked up by that name; otherwise the loaded root is taken.
    if (node->IsSeq() && node->GetSize() > 0)
        node = &(*node)[0];
    Component* container = node->IsMap() && node->HasScalar("name") ? loader->GetComponent((*node)["name"].AsString())
                                                                    : loader->GetRoot().Get();
    if (container) {
        container->SetDrawLayer(8);
        container->SetAnimLayer(8);
        container->SetVisible(false);
        dropdown->SetListContainer(container);
    }
    loader->SetRootComponent(nullptr);
}

Ptr<Component> UIDropdownCLAdapter::loadEntry(Kiln::Config* nodes, int index, Component* reuse)
{
    // Entries can have quite different layouts, so the old view is taken off its parent and never
    // refilled. This happens even when nothing can be loaded in its place.
    if (reuse)
        reuse->RemoveFromParent();
    CreateListContainer();
    if (!loader || !nodes || !nodes->IsSeq() || index < 0 || index >= nodes->GetSize())
        return Ptr<Component>();
    loader->SetRootComponent(nullptr);
    loader->Load(&(*nodes)[index]);
    loader->Resize(false);
    // The local pointer takes hold of the view before the loader lets go of its root.
    Ptr<Component> root = loader->GetRoot();
    loader->SetRootComponent(nullptr);
    return root;
}

Ptr<Component> UIDropdownCLAdapter::GetComponent(int index, Component* reuse, Component*, bool)
{
    return loadEntry(items.Get(), index, reuse);
}

// Item and preview nodes are matched by index. An index past the end of the previews gives a null
// view.
Ptr<Component> UIDropdownCLAdapter::GetPreviewComponent(int index, Component* reuse, UIComponent*, bool)
{
    return loadEntry(previews.Get(), index, reuse);
}

}  // namespace TEV
