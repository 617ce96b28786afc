// The drop-down list: closed, it shows the face of the selected item; a press and release
// on it opens a scroll list of every item over the area of its list container (added to the
// root of the container's tree, so it stands above the screen). Choosing an item, or tapping
// anywhere beside the items, closes the list and passes the list's selection event on to
// the drop-down's listeners. Items and face come from a drop-down adapter.
#ifndef TEV_UI_DROPDOWN_H
#define TEV_UI_DROPDOWN_H

#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIDropdownAdapter.h"

#include "IwColour.h"

#include <cstdint>

namespace TEV {

class UIScrollList;

class UIPreOpenEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIOpenEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIDisabledTapEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIDropdown : public UIComponent {
public:
    enum DropListVAlign : int32_t {
        DROPLIST_VALIGN_CENTER = 0,
        DROPLIST_VALIGN_TOP = 1,
    };

    explicit UIDropdown(DropListVAlign align);
    UIDropdown(Kiln::Texture* background, DropListVAlign align);
    UIDropdown(const char* backgroundImage, DropListVAlign align);
    UIDropdown(uint8_t r, uint8_t g, uint8_t b, uint8_t a, DropListVAlign align);
    ~UIDropdown() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override;

    void SetAdapter(UIDropdownAdapter* adapter);
    void SetListContainer(Component* container);
    // Needs a list container and an adapter with items.
    void Open();
    void Close();
    // The colour the background returns to when not pressed.
    void SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    UIDropdownAdapter* GetAdapter() const { return adapter.Get(); }
    UIScrollList* GetList() const { return list.Get(); }
    Component* GetPreview() const { return preview.Get(); }
    Component* GetListContainer() const { return listContainer.Get(); }
    bool IsOpen() const { return open; }
    bool IsPressed() const { return pressed; }
    const CIwColour& GetNormalBgColor() const { return normalBgColor; }
    DropListVAlign GetVAlign() const { return verticalAlignment; }
    void SetVAlign(DropListVAlign align) { verticalAlignment = align; }

protected:
    void Init();

private:
    void closeList();

    Ptr<UIDropdownAdapter> adapter;
    Ptr<UIScrollList> list;
    Ptr<Component> preview;
    Ptr<Component> listContainer;
    bool open = false;
    bool pressed = false;
    CIwColour normalBgColor{255, 255, 255, 255};
    UIPreOpenEvent preOpenEvent;
    UIOpenEvent openEvent;
    UIDisabledTapEvent disabledTapEvent;
    DropListVAlign verticalAlignment;
};

}  // namespace TEV

#endif
