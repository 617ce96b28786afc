/*
 * Supplies the rows of the open-session list, reusing a row when the list offers one and filling
 * it from the session at the index.
 */
#include "KQOpenKQSessionAdapter.h"

#include "KQOpenMultiplayerSessionArea.h"

#include "TEV/TEVMultiplayerLobbySession.h"

namespace KQ {

Ptr<TEV::Component> OpenKQSessionAdapter::CreateArea(TEV::Component* reuse)
{
    return reuse ? Ptr<TEV::Component>(reuse) : Ptr<TEV::Component>(new OpenMultiplayerSessionArea);
}

Ptr<TEV::Component> OpenKQSessionAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                                       bool)
{
    Ptr<TEV::Component> view = CreateArea(reuse);
    auto* entry = dynamic_cast<OpenMultiplayerSessionArea*>(view.Get());
    // A reused component of another type goes back unfilled.
    if (!entry)
        return view;
    // A container on layer 4 puts the entry on 5; without a container it is 1.
    const int layer = (container ? container->GetDrawLayer() : 0) + 1;
    entry->SetDrawLayer(layer);
    entry->SetAnimLayer(layer);
    entry->LoadFromMultiplayerSession(GetSessionOn(index), false);
    return view;
}

}  // namespace KQ
