// Widgets and listeners for the widget-toolkit tests: a listener that logs what it hears, a
// focusable widget that logs its look updates and keys, a key-event helper, and the short
// texts of a component's rectangle and of a colour.
#ifndef SKELDON_TESTS_TEV_UI_TEST_WIDGETS_H
#define SKELDON_TESTS_TEV_UI_TEST_WIDGETS_H

#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIListener.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TEV::test {

// A counted, soft-linkable listener; each call appends "name:event class" to the shared log.
class LogListener : public Kiln::RefCount, public Kiln::RemoveSoftLinks, public UIListener {
public:
    LogListener(std::string listenerName, std::vector<std::string>* sharedLog, bool result = false)
        : name(std::move(listenerName)), log(sharedLog), answer(result)
    {
    }
    bool ProcessGesture(Kiln::GestureAccepter* from, const Kiln::GestureEvent* event) override
    {
        log->push_back(name + ":" + event->GetTEVClassName());
        source = from;
        if (onCall)
            onCall();
        return answer;
    }
    bool ProcessKeyEvent(s3eKeyboardEvent event) override
    {
        log->push_back(name + ":key " + std::to_string(event.m_Key));
        return answer;
    }
    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return this; }

    std::string name;
    std::vector<std::string>* log;
    bool answer;
    Kiln::GestureAccepter* source = nullptr;
    std::function<void()> onCall;
};

// A focusable widget of w x h that enables itself, as every widget does at the end of its
// initialisation, and logs its look updates ("name:ui enabled|disabled focused") and keys.
class FocusWidget : public UIComponent {
public:
    FocusWidget(std::string widgetName, std::vector<std::string>* sharedLog, float w = 100, float h = 50)
        : name(std::move(widgetName)), log(sharedLog)
    {
        SetSize(w, h);
        Enable();
    }
    bool IsFocusable() const override { return true; }
    void UpdateUIState() override
    {
        if (log)
            log->push_back(name + ":ui " + (IsEnabled() ? "enabled" : "disabled") + (IsFocused() ? " focused" : ""));
        SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !IsEnabled());
    }
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        if (log)
            log->push_back(name + ":" + event->GetTEVClassName());
        return true;
    }
    bool ProcessKeyEvent(s3eKeyboardEvent event) override
    {
        if (log)
            log->push_back(name + ":key " + std::to_string(event.m_Key));
        return keyAnswer;
    }
    void HearKeysWhenFocused(bool on) { SetKeysWhenFocused(on); }

    std::string name;
    std::vector<std::string>* log;
    bool keyAnswer = true;
};

// "x,y wxh" of a component's model position and size.
inline std::string RectText(const Component* c)
{
    std::ostringstream out;
    out << c->GetX() << "," << c->GetY() << " " << c->GetWidth() << "x" << c->GetHeight();
    return out.str();
}

// "r,g,b,a".
inline std::string ColourText(const CIwColour& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

inline std::vector<std::string> Take(std::vector<std::string>& log)
{
    std::vector<std::string> out;
    out.swap(log);
    return out;
}

}  // namespace TEV::test

#endif
