/*
 * Supplies the lobby list with one entry per session, reusing a component when the list offers
 * one. GetComponent sizes and fills the entry while GetComponentSize reports its room; both ask
 * isHidden, so a hidden session is invisible and zero high together.
 */
#include "KQRunningKQSessionAdapter.h"

#include "KQRunningKQSessionArea.h"
#include "KQSessionVisualPictures.h"

#include "TEV/TEVMultiplayerLobbySession.h"

namespace KQ {

float RunningKQSessionAdapter::RowHeight()
{
    return SessionVisualPictures::BiggerHeight(100.0f, 0.21259843f);
}

// A hiddenSessionId of -1 hides nothing, and an index without a session does not count as hidden.
bool RunningKQSessionAdapter::isHidden(int index) const
{
    const Ptr<TEV::MultiplayerSession> session = GetSessionOn(index);
    return session && hiddenSessionId != -1 && int32_t(session->GetSessionId()) == hiddenSessionId;
}

Ptr<TEV::Component> RunningKQSessionAdapter::CreateArea(TEV::Component* reuse)
{
    if (reuse)
        return Ptr<TEV::Component>(reuse);
    Ptr<TEV::Component> view(new RunningKQSessionArea);
    view->SetScaleXY(1.0f, -1.0f);
    return view;
}

Ptr<TEV::Component> RunningKQSessionAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                                          bool)
{
    Ptr<TEV::Component> view = CreateArea(reuse);
    auto* entry = dynamic_cast<RunningKQSessionArea*>(view.Get());
    // A reused component of another type is handed back untouched.
    if (!entry)
        return view;
    entry->SetPivot(0.5f, 0.5f);
    entry->SetSize(container ? container->GetWidth() : 0.0f, RunningKQSessionArea::StripHeight());
    entry->LoadFromMultiplayerSession(GetSessionOn(index));
    entry->SetVisible(!isHidden(index));
    return view;
}

void RunningKQSessionAdapter::GetComponentSize(int index, float& width, float& height, TEV::Component* container, bool)
{
    width = container ? container->GetWidth() : 0.0f;
    height = isHidden(index) ? 0.0f : RowHeight();
}

}  // namespace KQ
