// A tabbed panel: a row of flaps (text buttons) along the top and, below them, an area that
// shows one page at a time. Pressing a flap shows its page and hides the previous one; the
// holder announces both with "UITabCloseEvent" and "UITabOpenEvent", carrying the page's
// index, to its listeners and to every page, each of which picks out its own.
#ifndef TEV_UI_TAB_HOLDER_H
#define TEV_UI_TAB_HOLDER_H

#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {

class UITabHolder;

class UITabOpenEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    int32_t index = 0;
};

class UITabCloseEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    int32_t index = 0;
};

// A page of a tab holder. Pages that react to being shown or hidden override ProcessGesture.
class UITab : public UIComponent {
public:
    UITab() = default;
    ~UITab() override;

    using UIComponent::ProcessGesture;
    // True for an open or close event of this page's own index.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    int32_t GetIndex() const { return index; }
    UITabHolder* GetHolder() const { return holder; }

private:
    friend class UITabHolder;
    int32_t index = 0;
    UITabHolder* holder = nullptr;
};

class UITabHolder : public UIComponent {
public:
    // Flaps always lie along the top; the position is kept for callers.
    enum FlapsPos : int32_t {
        FLAPS_TOP = 0,
        FLAPS_BOTTOM = 1,
        FLAPS_LEFT = 2,
        FLAPS_RIGHT = 3,
    };

    UITabHolder(float flapHeight, FlapsPos pos);
    UITabHolder(float flapHeight, uint8_t r, uint8_t g, uint8_t b, uint8_t a, FlapsPos pos);
    ~UITabHolder() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override {}

    // The new page's index.
    virtual int AddTab(UITab* tab, const Kiln::String& title, bool show);
    // Ignored, with an error line, for an index no page has.
    virtual void ShowTab(int index);
    virtual void HideTab();
    virtual void AddTabFlap(const Kiln::String& title);
    virtual void PositionFlaps();
    virtual void PositionTabs();

    void SetTabFlapsMargin(float value);

    int GetTabCount() const { return int(tabs.size()); }
    UITab* GetTab(int i) const { return i >= 0 && i < int(tabs.size()) ? tabs[size_t(i)].Get() : nullptr; }
    UITextButton* GetFlap(int i) const { return i >= 0 && i < int(flaps.size()) ? flaps[size_t(i)].Get() : nullptr; }
    UITab* GetCurrentTab() const { return currentTab.Get(); }
    Area* GetTabsArea() const { return tabsArea.Get(); }
    float GetFlapHeight() const { return flapHeight; }

protected:
    void Init();

private:
    std::vector<Ptr<UITextButton>> flaps;
    std::vector<Ptr<UITab>> tabs;
    Ptr<Area> tabsArea;
    Ptr<UITab> currentTab;
    float flapHeight = 0.0f;
    UITabOpenEvent openEvent;
    UITabCloseEvent closeEvent;
    float flapsMargin = 0.0f;
};

}  // namespace TEV

#endif
