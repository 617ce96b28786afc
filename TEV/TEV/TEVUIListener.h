// The receiving side of UI events: anything that wants to hear what a widget did (other
// widgets, scenes, game views) implements UIListener. Widgets keep their listeners in boxes
// that hold a soft link beside the plain pointer, so a listener that has been destroyed is
// skipped and never needs to unregister.
#ifndef TEV_UI_LISTENER_H
#define TEV_UI_LISTENER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"

#include "s3eKeyboard.h"

namespace Kiln {
class GestureAccepter;
class GestureEvent;
}  // namespace Kiln

namespace TEV {

class UIListener {
public:
    // A gesture or a UI event from the source; true when it was used.
    virtual bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) = 0;
    // A key event from the UI manager; true when it was used.
    virtual bool ProcessKeyEvent(s3eKeyboardEvent event);
    // The counted face of the object behind the interface: a reference on it keeps the
    // listener alive while it is called.
    virtual Kiln::RefCount* ReinterpretUIListenerAsRefCount() = 0;
    // The face soft links point at: the box's link reads null once the object is gone.
    virtual Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() = 0;

protected:
    // Listeners are destroyed through their own classes, never through the interface.
    ~UIListener() = default;
};

// One registration of a listener.
struct UIListenerBox {
    UIListenerBox() = default;
    explicit UIListenerBox(UIListener* target);

    // A null listener or one whose object has been destroyed is not live.
    bool IsLive() const { return listener && link.Get(); }
    // Deliveries to a live listener, under a reference on it when it is owned; false otherwise.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) const;
    bool ProcessKeyEvent(s3eKeyboardEvent event) const;

    Kiln::SoftLinkPtr<Kiln::RemoveSoftLinks> link;
    UIListener* listener = nullptr;
};

}  // namespace TEV

#endif
