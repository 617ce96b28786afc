/*
 * Keeps a vector of pages and a vector of flap buttons in step, so that one index names a page,
 * its flap and its events. A pressed flap reaches ProcessGesture, which finds its index and calls
 * ShowTab; that hides the current page, shows the new one and tells the listeners. At most one
 * page is current, and its flap is disabled until HideTab enables it again. Layout is redone when
 * the size changes, and the flaps also when one is added or the margin changes.
 */
#include "TEV/TEVUITabHolder.h"

#include "IwDebug.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UITabOpenEvent, "UITabOpenEvent");
KILN_DEFINE_CLASS_NAME(UITabCloseEvent, "UITabCloseEvent");
KILN_DEFINE_CLASS_NAME(UITabHolder, "UITabHolder");

UITab::~UITab() = default;

bool UITab::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (cls == UITabOpenEvent::CLASS_NAME)
        return static_cast<const UITabOpenEvent*>(event)->index == index;
    if (cls == UITabCloseEvent::CLASS_NAME)
        return static_cast<const UITabCloseEvent*>(event)->index == index;
    return false;
}

UITabHolder::UITabHolder(float height, FlapsPos) : flapHeight(height)
{
    Init();
}

UITabHolder::UITabHolder(float height, uint8_t r, uint8_t g, uint8_t b, uint8_t a, FlapsPos)
    : UIComponent(r, g, b, a), flapHeight(height)
{
    Init();
}

UITabHolder::~UITabHolder() = default;

void UITabHolder::Init()
{
    flapsMargin = 0.0f;
    Enable();
    // Created before any sizing, because PositionTabs uses the area unconditionally.
    tabsArea = new Area(BG_NONE);
    Component::Add(Ptr<Component>(tabsArea.Get()));
}

void UITabHolder::SetSize(float width, float height)
{
    Component::SetSize(width, height);
    PositionFlaps();
    PositionTabs();
}

void UITabHolder::SetTabFlapsMargin(float value)
{
    flapsMargin = value;
    PositionFlaps();
}

int UITabHolder::AddTab(UITab* tab, const Kiln::String& title, bool show)
{
    if (!tab) {
        S3E_TRACE("UI", "Tab holder: a null page is not added");
        return -1;
    }
    // The count before insertion is the new index, so the first page gets 0. The flap has to be
    // added before ShowTab runs, since ShowTab disables the flap at this index.
    const int index = int(tabs.size());
    tab->index = index;
    tab->holder = this;
    tabs.emplace_back(tab);
    AddTabFlap(title);
    // Every page hears every change and picks out its own by index.
    RegisterListener(UITabOpenEvent::CLASS_NAME, tab);
    RegisterListener(UITabCloseEvent::CLASS_NAME, tab);
    tabsArea->Add(Ptr<Component>(tab));
    tab->SetPosition(0, 0);
    tab->SetSize(tabsArea->GetWidth(), tabsArea->GetHeight());
    if (show)
        ShowTab(index);
    else
        tab->SetVisible(false);
    return index;
}

void UITabHolder::AddTabFlap(const Kiln::String& title)
{
    // Flaps take half of each of the holder's colour channels, 200 becoming 100, and keep its
    // alpha.
    const CIwColour own = GetBgColor();
    Ptr<UITextButton> flap(new UITextButton(title.c_str(), uint8_t(own.r / 2), uint8_t(own.g / 2), uint8_t(own.b / 2),
                                            own.a, UITextArea::TEXTFIT_SHRINK_TEXT, nullptr));
    // This is what brings the flap's presses to the holder's ProcessGesture.
    flap->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    flap->SetTextColor(255, 255, 255, 255);
    Component::Add(Ptr<Component>(flap.Get()));
    flaps.push_back(flap);
    PositionFlaps();
}

void UITabHolder::PositionFlaps()
{
    const float w = GetWidth();
    // Without a width there is nothing to divide; SetSize calls this again.
    if (w <= 0.0f || flaps.empty())
        return;
    const float n = float(flaps.size());
    // There is one margin fewer than there are flaps: three flaps in a width of 320 with a margin
    // of 10 are 100 wide and start at 0, 110 and 220.
    const float flapWidth = (w - flapsMargin * (n - 1.0f)) / n;
    for (size_t i = 0; i < flaps.size(); ++i) {
        flaps[i]->SetSize(flapWidth, flapHeight);
        flaps[i]->SetPosition((flapWidth + flapsMargin) * float(i), flaps[i]->GetY());
    }
}

void UITabHolder::PositionTabs()
{
    tabsArea->SetPosition(0, flapHeight);
    // A holder 480 high with flaps of 40 leaves pages 440 high, starting at 40.
    tabsArea->SetSize(GetWidth(), GetHeight() - flapHeight);
    for (const auto& tab : tabs)
        tab->SetSize(tabsArea->GetWidth(), tabsArea->GetHeight());
}

bool UITabHolder::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event || event->GetTEVClassName() != UIButtonEvent::CLASS_NAME)
        return false;
    for (size_t i = 0; i < flaps.size(); ++i) {
        // The source is the pressed button's accepter face, which is how one listener tells the
        // flaps apart.
        if (flaps[i]->GetAccepterFace() == source) {
            ShowTab(int(i));
            return true;
        }
    }
    return false;
}

void UITabHolder::ShowTab(int index)
{
    if (index < 0 || index >= int(tabs.size())) {
        S3E_TRACE("UI", "Tab holder: no page %d of %zu to show", index, tabs.size());
        return;
    }
    // Hiding first means listeners hear the close before the open. Showing the current page again
    // therefore closes and reopens it, with both events.
    HideTab();
    currentTab = tabs[size_t(index)];
    currentTab->SetVisible(true);
    currentTab->Enable();
    flaps[size_t(index)]->Disable();
    openEvent.index = index;
    InvokeListeners(UITabOpenEvent::CLASS_NAME, &openEvent);
}

void UITabHolder::HideTab()
{
    if (!currentTab)
        return;
    // Kept alive until the listeners have heard of it.
    const Ptr<UITab> hidden = currentTab;
    hidden->Disable();
    hidden->SetVisible(false);
    closeEvent.index = hidden->index;
    if (hidden->index >= 0 && hidden->index < int(flaps.size()))
        flaps[size_t(hidden->index)]->Enable();
    // Cleared before the event goes out, so a listener finds no current page, and a nested HideTab
    // returns at once.
    currentTab = nullptr;
    InvokeListeners(UITabCloseEvent::CLASS_NAME, &closeEvent);
}

}  // namespace TEV
