/*
 * Two drop-down boxes, one showing components and one showing text, keep a list below their head
 * and share the folding, dragging and hit testing in the combo helpers. A tap on an entry goes
 * through ProcessGesture to OnItemSelect, which stores the index, changes the head and folds the
 * list. SelectItemByIndex makes the same choice from code, without folding. The listHidden flag of
 * each box is the shared state: it stops repeated folding and keeps a folded list from being
 * tapped.
 */
#include "TEV/TEVComboBox.h"

#include "TEV/TEVButton.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "IwDebug.h"

#include <algorithm>

namespace TEV {

namespace {

constexpr float kFoldSeconds = 0.1f;
// The vertical scale at which unfolding starts and folding ends.
constexpr float kFoldedScale = 0.1f;
const char* const kListBackground = "multiplayerMenu/detail_without_border.png";

// The list's item that the scene drags, or null when the scene drags something else.
ScrollItem* draggedItemOf(ScrollArea* list, Scene* scene)
{
    const Component* dragged = scene->GetDraggedComponent();
    for (int i = 0; i < list->GetScrollItemsCount(); ++i)
        if (list->GetScrollItem(i) == dragged)
            return list->GetScrollItem(i);
    return nullptr;
}

// Over the owner, on the layer above it.
void placeList(Component* owner, Component* list, float y)
{
    const int layer = owner->GetDrawLayer() + 1;
    list->SetDrawLayer(layer);
    list->SetAnimLayer(layer);
    // The list refuses gestures of its own; the box receives them in ProcessGesture and passes
    // them on to the list.
    list->AcceptTap(false);
    list->AcceptDrag(false);
    list->SetVisible(false);
    owner->Add(list, 0, y);
}

}  // namespace

namespace combo {

// Valid indices run from 0 to the count less one: with 3 entries, -1 and 3 are refused. A null
// list counts as having no entries.
bool HasEntry(const ScrollArea* list, int index)
{
    if (list && index >= 0 && index < list->GetScrollItemsCount())
        return true;
    // The choice would name no entry: the box keeps the one it shows.
    S3E_TRACE("UI", "Combo box: no entry %d of %d to choose", index, list ? list->GetScrollItemsCount() : 0);
    return false;
}

// The scale set before BeginAnimation is the start and the one set after it is the target, so the
// list grows from a tenth of its height to full height. Calling it on an open list does nothing,
// so the animation does not restart.
void UnfoldList(Component* list, bool& hidden)
{
    if (!list || !hidden)
        return;
    hidden = false;
    list->SetVisible(true);
    list->SetScaleXY(1.0f, kFoldedScale);
    list->BeginAnimation();
    list->SetScaleXY(1.0f, 1.0f);
    list->CommitAnimation(kFoldSeconds, Kiln::ANIM_EASE_NONE);
}

void FoldList(Component* list, bool& hidden)
{
    if (!list || hidden)
        return;
    // The flag changes at once and not when the animation ends, so TappedEntry already refuses
    // entries while the list is still shrinking.
    hidden = true;
    list->SetScaleXY(1.0f, 1.0f);
    list->BeginAnimation();
    list->SetScaleXY(1.0f, kFoldedScale);
    list->SetVisible(false);
    list->CommitAnimation(kFoldSeconds, Kiln::ANIM_EASE_NONE);
}

// Returns true for every drag event, even without a list or scene, and false for anything else.
// The list picks the item and the scene carries it, so both must be told of the start and the end.
bool ProcessListDrag(ScrollArea* list, Scene* scene, const Kiln::GestureEvent* event)
{
    if (!event || !event->Is(Kiln::DragGestureEvent::CLASS_NAME))
        return false;
    if (!list || !scene)
        return true;
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        list->StartDragging(start->x, start->y);
        // When the list picked no item, the scene starts no drag, and later moves find nothing to
        // move.
        if (list->GetDraggedItem())
            scene->StartDrag(list->GetDraggedItem(), start->x, start->y);
    } else if (event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        const auto* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        // Only a drag this list started moves it.
        if (ScrollItem* item = scene->IsDragging() ? draggedItemOf(list, scene) : nullptr)
            list->Dragging(item, move->x, move->y);
    } else if (event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        const auto* end = static_cast<const Kiln::DragEndGestureEvent*>(event);
        if (ScrollItem* item = scene->IsDragging() ? draggedItemOf(list, scene) : nullptr) {
            list->EndDragging(item, end->x, end->y);
            scene->EndDrag(nullptr);
        }
    }
    return true;
}

// Looking up the entry also selects it in the list, which is why the callers can read the index
// and the text from the list right afterwards. A folded list, a miss and an item without content
// all give null.
ScrollItem* TappedEntry(ScrollArea* list, bool hidden, const Kiln::TapGestureEvent& tap)
{
    if (!list || hidden)
        return nullptr;
    ScrollItem* hit = list->SelectScrollItemByWorldPosition(CIwFVec2(tap.x, tap.y));
    return hit && hit->GetContent() ? hit : nullptr;
}

}  // namespace combo

ComboBox::ComboBox() = default;

// While this constructor runs, OnItemSelected is the version in this class, which returns null, so
// the box starts without a head.
ComboBox::ComboBox(Scene* owner, const Kiln::String& name, const std::vector<Ptr<Component>>& items)
{
    Init(owner, name, items);
}

ComboBox::~ComboBox() = default;

Scene* ComboBox::owner() const
{
    return static_cast<Scene*>(scene.Get());
}

void ComboBox::Init(Scene* owner, const Kiln::String&, const std::vector<Ptr<Component>>& items)
{
    scene.AssignPtr(owner);
    selectedIndex = 0;
    listHidden = true;
    replaceHead(nullptr);

    list = new ScrollArea(kListBackground);
    // The first item stands for all of them: 4 items of height 50 make a list of 200, unless
    // kMaxListHeight is smaller and the rest has to be scrolled to. No items give a list of size
    // 0.
    const Component* first = items.empty() ? nullptr : items.front().Get();
    const float width = first ? first->GetWidth() : 0.0f;
    const float height = first ? std::min(first->GetHeight() * float(items.size()), kMaxListHeight) : 0.0f;
    list->SetSize(width, height);
    for (const Ptr<Component>& item : items)
        list->AddScrollItem(item);
    list->ArrangeComponentsToFirst();
    // The list starts right below the head, or at the top without one. The box's own size includes
    // the list even while it is folded.
    const float headHeight = head ? head->GetHeight() : 0.0f;
    placeList(this, list.Get(), headHeight);
    SetSize(head ? head->GetWidth() : 0.0f, headHeight + height);
}

Ptr<Component> ComboBox::OnItemSelected(Ptr<Component>)
{
    return nullptr;
}

// The old head goes first, then OnItemSelected decides what stands for the chosen item. A null
// result leaves the box without a head.
void ComboBox::replaceHead(Ptr<Component> item)
{
    if (head)
        head->RemoveFromParent();
    head = OnItemSelected(item);
    if (!head)
        return;
    Add(head);
    head->AcceptTap(false);
}

// The list has already selected the entry during the tap, so the index is just recorded here.
void ComboBox::OnItemSelect(int index, Ptr<Component> item)
{
    selectedIndex = index;
    replaceHead(item);
    HideList();
}

void ComboBox::SelectItemByIndex(int index)
{
    // A bad index returns before anything changes, so index, list and head stay in step.
    if (!combo::HasEntry(list.Get(), index))
        return;
    selectedIndex = index;
    list->SelectScrollItemByIndex(index);
    replaceHead(list->GetScrollItemContent(index));
}

void ComboBox::OnButtonTaped()
{
    combo::UnfoldList(list.Get(), listHidden);
}

void ComboBox::HideList()
{
    combo::FoldList(list.Get(), listHidden);
}

bool ComboBox::ProcessGesture(const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        const auto& tap = *static_cast<const Kiln::TapGestureEvent*>(event);
        if (ScrollItem* hit = combo::TappedEntry(list.Get(), listHidden, tap))
            OnItemSelect(list->GetSelectedScrollItemIndex(), hit->GetContent());
        // A tap gives false even when it chose an entry; drags are what the box reports as
        // handled.
        return false;
    }
    return combo::ProcessListDrag(list.Get(), owner(), event);
}

ComboBoxText::ComboBoxText(Scene* owner, const Kiln::String& buttonImage, const Kiln::String& caption,
                           const std::vector<Kiln::String>& entries)
{
    scene.AssignPtr(owner);
    // May be null: the caption then gets an empty font name and the list keeps its own font.
    const char* font = UIManager::Get()->GetDefaultFont();
    ButtonUtils::CreateButtonHelper(this, button, 0, buttonImage.c_str(), 0, 0, false, owner);
    const float buttonWidth = button ? button->GetWidth() : 0.0f;
    const float buttonHeight = button ? button->GetHeight() : 0.0f;
    if (button)
        button->SetCaption(caption, font ? font : "", kFontSize);

    // Each entry has the same height and there is no upper limit here, unlike the component list
    // above.
    const float height = float(entries.size()) * float(kEntryHeight);
    list = new TextScrollArea(buttonWidth, height);
    if (font)
        list->SetFont(font);
    list->SetEntryFontSize(kFontSize);
    list->SetTextFormating(Kiln::TextStyle::HALIGN_CENTER, Kiln::TextStyle::VALIGN_MIDDLE);
    list->SetBgType(Area::BG_COLOR);
    list->SetBgColor(70, 70, 70, 230);
    list->SetEntryHeight(kEntryHeight);
    for (const Kiln::String& entry : entries)
        list->AddAreaEntry(entry);
    list->ArrangeComponentsToFirst();
    placeList(this, list.Get(), buttonHeight);
    SetSize(buttonWidth, buttonHeight + height);
}

ComboBoxText::~ComboBoxText() = default;

Scene* ComboBoxText::owner() const
{
    return static_cast<Scene*>(scene.Get());
}

// Replaces the button's caption text with the chosen entry; without a button just the index is
// kept and the list folds.
void ComboBoxText::OnItemSelect(int index, const Kiln::String& text)
{
    selectedIndex = index;
    if (button)
        button->SetCaptionText(text);
    HideList();
}

void ComboBoxText::SelectItemByIndex(int index)
{
    if (!combo::HasEntry(list.Get(), index))
        return;
    selectedIndex = index;
    // The selection must come before the caption, which is read back from the list's selected
    // entry.
    list->SelectScrollItemByIndex(index);
    if (button)
        button->SetCaptionText(list->GetSelectedTextItem());
}

void ComboBoxText::OnButtonTaped()
{
    combo::UnfoldList(list.Get(), listHidden);
}

void ComboBoxText::HideList()
{
    combo::FoldList(list.Get(), listHidden);
}

bool ComboBoxText::ProcessGesture(const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        const auto& tap = *static_cast<const Kiln::TapGestureEvent*>(event);
        // TappedEntry has just selected the entry, so the index and text read from the list belong
        // to this tap.
        if (combo::TappedEntry(list.Get(), listHidden, tap))
            OnItemSelect(list->GetSelectedScrollItemIndex(), list->GetSelectedTextItem());
        return false;
    }
    return combo::ProcessListDrag(list.Get(), owner(), event);
}

}  // namespace TEV
