// The friends panel's data object as the running game sees it so far: it owns the window
// of predefined chat messages (made by the game's own panel) and hands it the messages the
// scenes compute for their phase.
#ifndef TEV_FRIEND_LIST_H
#define TEV_FRIEND_LIST_H

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVPredefinedMsgsWindow.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnRefCount.h"

#include <vector>

namespace TEV {

class Component;

class FriendList : public Kiln::RefCount {
public:
    FriendList() = default;
    ~FriendList() override;

    // Makes the window of predefined messages; the framework's panel has none.
    virtual void GeneratePredefinedChatWindow() {}
    // To the window, when there is one.
    void SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages);
    PredefinedMsgsWindow* GetPredefinedChatWindow() const { return predefinedChatWindow.Get(); }
    // Whether the panel's in-game chat is set up (so far: its window of predefined messages),
    // so that the scenes' messages for their phase have somewhere to go.
    bool HasChatPanel() const { return predefinedChatWindow; }

    // The icon of one of the maker's applications ("Friendlist/app_icon_<id>.png"); null
    // for an application without one.
    static Ptr<Component> CreateAppIcon(Kiln::TEVApp app);

protected:
    Ptr<PredefinedMsgsWindow> predefinedChatWindow;
};

}  // namespace TEV

#endif
