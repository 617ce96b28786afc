/*
 * Delivers gesture events through the dispatcher that last found the accepter, and offers
 * recognisers two helpers that clear soft links for one accepter or one scene.
 */
#include "Kiln/Gestures/KilnGesture.h"

#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnBaseScene.h"

namespace Kiln {

Gesture::~Gesture() = default;

void Gesture::update(float) {}

bool Gesture::ProcessGestureEvent(GestureAccepter* accepter, const GestureEvent* event)
{
    if (!accepter)
        return false;
    GestureDispatcher* dispatcher = accepter->dispatcherLink.Get();
    if (!dispatcher)
        return false;
    return dispatcher->ProcessGesture(accepter, event);
}

void Gesture::resetA(SoftLinkPtr<GestureAccepter>& link, GestureAccepter* accepter)
{
    // A link whose target died already reads null, so "dead" and "empty" clear alike.
    if (link.Get() == accepter)
        link.AssignPtr(nullptr);
}

void Gesture::resetS(SoftLinkPtr<GestureAccepter>& link, BaseScene* scene)
{
    GestureAccepter* target = link.Get();
    // A dead target is skipped. With a null scene this clears links whose living accepter is in no
    // living scene.
    if (target && target->sceneLink.Get() == scene)
        link.AssignPtr(nullptr);
}

}  // namespace Kiln
