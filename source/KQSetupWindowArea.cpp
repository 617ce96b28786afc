/*
 * Puts a translucent black layer over the root and the window's panel above it. Both take measures
 * from the root, so the root must have its size before the call.
 */
#include "KQSetupWindowArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

Ptr<TEV::Area> AddSetupWindowArea(TEV::Component& root, float w, float h, float y, float minInches)
{
    root.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    Ptr<TEV::Area> shade = TEV::Area::CreateColor(0, 0, 0, 150);
    shade->SetSize(root.GetWidth(), root.GetHeight());
    root.Add(Ptr<TEV::Component>(shade.Get()));

    Ptr<TEV::Area> window = new TEV::Area("gameSelectScreen/selectWindow.png", TEV::Area::BG_IMAGE);
    window->SetSize(w, h);
    // With the pivot in the centre, the position given to Add below is the panel's middle, not its
    // corner.
    window->SetPivot(0.5f, 0.5f);
    window->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    window->minRealWidth = minInches;
    window->maxWidth = root.GetWidth();
    root.Add(Ptr<TEV::Component>(window.Get()), root.GetWidth() / 2, y);
    window->CheckMinimalRealSize();
    return window;
}

}  // namespace KQ
