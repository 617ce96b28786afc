// The session panel of the lobby for the player "ann" (user 7): a framework game that
// records the profile windows it is asked for, the lobby data signed in as ann, a lobby
// scene that counts the overlay and notice reactions the panel asks of it, and sessions
// built seat by seat.
#ifndef SKELDON_TESTS_TEV_SESSION_DETAIL_FIXTURE_H
#define SKELDON_TESTS_TEV_SESSION_DETAIL_FIXTURE_H

#include "TEVTestGame.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <string>
#include <vector>

namespace TEV::test {

class ProfileRecordingGame : public TestGame {
public:
    using TestGame::TestGame;
    void ShowProfileWindow(int userId) override { profileWindows.push_back(userId); }
    std::vector<int> profileWindows;
};

class LobbySceneSpy : public MultiplayerLobbyV2 {
public:
    void OnOverlayDisplayed() override { ++displayed; }
    void OnOverlayHide() override { ++hidden; }
    void DisplayLockedSessionNotif() override { ++lockedNotices; }
    int displayed = 0;
    int hidden = 0;
    int lockedNotices = 0;
};

struct PanelPerson {
    int id;
    const char* login;
};

// A seat: its number (-1 for the waiting column), its name, the id of the user in it
// (kNobody for none), the login it is kept for and its kind.
struct PanelSeat {
    static constexpr int kNobody = -1;
    int id;
    const char* name;
    int user;
    const char* reserved;
    int status;
};

inline Ptr<MultiplayerSession> PanelSession(int id, const char* name, int state, int owner,
                                            const std::vector<PanelPerson>& users, const std::vector<PanelSeat>& seats,
                                            bool seatsListed = true)
{
    Ptr<MultiplayerSession> session = new MultiplayerSession(id, name);
    session->ownerId = owner;
    session->SetState(state);
    session->maxPlayers = 4;
    session->hasSlots = seatsListed;
    for (const PanelPerson& person : users) {
        Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(person.id);
        account->login = person.login;
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        session->users.push_back(new LobbyOnlineAccount(account.Get()));
    }
    for (const PanelSeat& seat : seats) {
        LobbySlot slot;
        slot.id = seat.id;
        slot.name = seat.name;
        slot.status = seat.status;
        slot.reservedLogin = seat.reserved;
        if (seat.user != PanelSeat::kNobody) {
            slot.user = session->GetOnlineUserByID(seat.user);
            slot.userId = seat.user;
            if (slot.user && seat.id >= 0)
                slot.user->hasSlot = true;
        }
        session->slots.push_back(slot);
    }
    return session;
}

// The texts of the visible action buttons, in the panel's order, joined by commas.
inline std::string VisibleActions(const SessionDetail& panel)
{
    std::string out;
    for (UITextButton* button : {panel.GetDeleteButton(), panel.GetStartButton(), panel.GetJoinButton(),
                                 panel.GetLeaveButton(), panel.GetDropButton(), panel.GetLoadButton()})
        if (button && button->IsVisible())
            out += (out.empty() ? "" : ", ") + std::string(button->GetText().c_str());
    return out;
}

}  // namespace TEV::test

#endif
