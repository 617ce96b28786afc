// The lobby's list of the user's running and finished games as the game's entries, a whole
// list wide; the session the lobby hides takes no room.
#ifndef KQ_RUNNING_KQ_SESSION_ADAPTER_H
#define KQ_RUNNING_KQ_SESSION_ADAPTER_H

#include "TEV/TEVLobbyComponents.h"

namespace KQ {

class RunningKQSessionAdapter : public TEV::RunningSessionAdapter {
public:
    // The entry for the session at index, sized and filled; hidden for the hidden session.
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    // The list's width; a height of 0 for the hidden session, else RowHeight.
    void GetComponentSize(int index, float& width, float& height, TEV::Component* container, bool selected) override;
    // The reused entry, or a new one flipped along the list (1, -1).
    Ptr<TEV::Component> CreateArea(TEV::Component* reuse) override;

    // 100 units, or 5.4 mm when that is more.
    static float RowHeight();

private:
    bool isHidden(int index) const;
};

}  // namespace KQ

#endif
