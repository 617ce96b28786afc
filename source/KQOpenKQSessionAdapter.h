// The lobby's list of open sessions as the game's entries, each drawn one layer above its
// list.
#ifndef KQ_OPEN_KQ_SESSION_ADAPTER_H
#define KQ_OPEN_KQ_SESSION_ADAPTER_H

#include "TEV/TEVLobbyComponents.h"

namespace KQ {

class OpenKQSessionAdapter : public TEV::OpenSessionAdapter {
public:
    // The entry for the session at index, filled; the list's default row size.
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    // The reused entry, or a new one.
    Ptr<TEV::Component> CreateArea(TEV::Component* reuse) override;
};

}  // namespace KQ

#endif
