// The first-generation combo boxes: plain components (no listeners, no UI events) showing the
// current choice with a folding list below it. The owning scene passes gestures in and opens
// the list with OnButtonTaped; choosing an entry updates the choice and folds the list.
#ifndef TEV_COMBO_BOX_H
#define TEV_COMBO_BOX_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace Kiln {
class BaseScene;
class GestureEvent;
class TapGestureEvent;
}  // namespace Kiln

namespace TEV {

class Button;
class Scene;
class ScrollArea;
class ScrollItem;
class TextScrollArea;

namespace combo {

// Whether the list has that entry; traces the index when not.
bool HasEntry(const ScrollArea* list, int index);
// Unfolds the list downward from a tenth of its height; the flag goes false.
void UnfoldList(Component* list, bool& hidden);
// Folds the shown list back to a tenth of its height and hides it; the flag goes true.
void FoldList(Component* list, bool& hidden);
// The drag part of a combo box's gestures: the list follows the finger through the scene's
// drag. Whether the event was a drag event (those are consumed).
bool ProcessListDrag(ScrollArea* list, Scene* scene, const Kiln::GestureEvent* event);
// The entry a tap on the shown list chose (and selected), or null. A folded list keeps its
// entries where they were: a tap there chooses nothing.
ScrollItem* TappedEntry(ScrollArea* list, bool hidden, const Kiln::TapGestureEvent& tap);

}  // namespace combo

// Lists arbitrary components; a subclass makes the head for the chosen item in OnItemSelected.
class ComboBox : public Component {
public:
    static constexpr float kMaxListHeight = 1200.0f;

    ComboBox();
    // Init from here reaches only this class's OnItemSelected (a constructor calls no
    // override), so the box has no head: a subclass uses the empty form and calls Init in
    // its own constructor.
    ComboBox(Scene* scene, const Kiln::String& name, const std::vector<Ptr<Component>>& items);
    ~ComboBox() override;

    // The name is not used. OnItemSelected(null) must give the first head.
    void Init(Scene* scene, const Kiln::String& name, const std::vector<Ptr<Component>>& items);
    // Chooses the item (a tapped entry) and folds the list.
    void OnItemSelect(int index, Ptr<Component> item);
    // Chooses by index without folding the list; an index of no entry changes nothing.
    void SelectItemByIndex(int index);
    void OnButtonTaped();
    void HideList();
    // Whether the event was consumed: taps never are, drag events always are.
    bool ProcessGesture(const Kiln::GestureEvent* event);

    int GetSelectedIndex() const { return selectedIndex; }
    bool IsListHidden() const { return listHidden; }
    Component* GetHead() const { return head.Get(); }
    ScrollArea* GetList() const { return list.Get(); }

    // The component shown for the chosen item (null at construction); the base has none.
    virtual Ptr<Component> OnItemSelected(Ptr<Component> item);

private:
    void replaceHead(Ptr<Component> item);
    Scene* owner() const;

    int selectedIndex = 0;
    Kiln::SoftLinkPtr<Kiln::BaseScene> scene;
    bool listHidden = true;
    Ptr<Component> head;
    Ptr<ScrollArea> list;
};

// Lists text entries under a button captioned with the chosen text.
class ComboBoxText : public Component {
public:
    static constexpr int kFontSize = 50;
    static constexpr int kEntryHeight = 100;

    ComboBoxText(Scene* scene, const Kiln::String& buttonImage, const Kiln::String& caption,
                 const std::vector<Kiln::String>& entries);
    ~ComboBoxText() override;

    void OnItemSelect(int index, const Kiln::String& text);
    // Chooses by index without folding the list; an index of no entry changes nothing.
    void SelectItemByIndex(int index);
    void OnButtonTaped();
    void HideList();
    bool ProcessGesture(const Kiln::GestureEvent* event);

    int GetSelectedIndex() const { return selectedIndex; }
    bool IsListHidden() const { return listHidden; }
    Button* GetButton() const { return button.Get(); }
    TextScrollArea* GetList() const { return list.Get(); }

private:
    Scene* owner() const;

    int selectedIndex = 0;
    Kiln::SoftLinkPtr<Kiln::BaseScene> scene;
    bool listHidden = true;
    Ptr<Button> button;
    Ptr<TextScrollArea> list;
};

}  // namespace TEV

#endif
