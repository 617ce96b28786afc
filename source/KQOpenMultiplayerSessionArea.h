// The lobby's entry of one open online session: its game type, speed, deck and flight
// control (each hidden while it is the default), its three flights, its name, and a seat for
// each player with a mark in the colour of the seated player's online state. A real-time
// session's game-type picture pulses. An online mission whose files are not here yet shows
// only that it is missing.
#ifndef KQ_OPEN_MULTIPLAYER_SESSION_AREA_H
#define KQ_OPEN_MULTIPLAYER_SESSION_AREA_H

#include "TEV/TEVLobbyComponents.h"

#include "Kiln/KilnUtils.h"

namespace KQ {

class OpenMultiplayerSessionArea : public TEV::OpenSessionArea {
public:
    static constexpr int kSeats = 4;
    static constexpr int kFlights = 3;

    OpenMultiplayerSessionArea();
    ~OpenMultiplayerSessionArea() override;

    // Everything the entry shows is set again from the session (null changes nothing).
    // cannotEnter: a live session the user has not joined shows the red background.
    void LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session, bool cannotEnter) override;

    // Show or hide the fifteen pictures: seats, marks, settings and flights.
    void SetEnabled();
    void SetDisabled();
    // Shows the mark in the picture of the online state.
    void UpdateUserStatusByOnlineState(Ptr<TEV::Area> mark, Kiln::KilnOnlineState::OnlineState state);

    // What a mark shows for an online state.
    static const char* MarkPicture(Kiln::KilnOnlineState::OnlineState state);

    Ptr<TEV::Area> slotIcons[kSeats];
    Ptr<TEV::Area> userMarks[kSeats];
    Ptr<TEV::Area> gameTypeIcon;
    Ptr<TEV::Area> speedIcon;
    Ptr<TEV::Area> deckIcon;
    Ptr<TEV::Area> flightControlIcon;
    Ptr<TEV::Area> flightIcons[kFlights];
    bool voidRelics = false;

private:
    void setPictures(bool shown);
    void showGameType(bool realTime, bool quickDuel);
    void showSeats(const TEV::MultiplayerSession& session);
};

}  // namespace KQ

#endif
