#include "KQFlightLane.h"

#include "KQGameSession.h"
#include "KQPlayer.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightLane, "FlightLane");

FlightLane::FlightLane() = default;

FlightLane::~FlightLane() = default;

void FlightLane::InitLaneByPlayers(float)
{
    order.clear();
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Player> player = session->GetKQPlayer(i);
        if (player && player->ship && !player->ship->resigned)
            order.push_back(player);
    }
    // Stable, so that players without a token keep their seat order.
    std::stable_sort(order.begin(), order.end(), [](const Ptr<Player>& a, const Ptr<Player>& b) {
        bool const aHas = a->orderToken >= 0;
        bool const bHas = b->orderToken >= 0;
        if (aHas != bHas)
            return aHas;
        return aHas && a->orderToken < b->orderToken;
    });
    // The ships fly on the track, the leader's first.
    float y = 0;
    for (Ptr<Player> const& player : order) {
        Ptr<Ship> ship = player->ship;
        if (ship->GetParent() != this)
            Add(Ptr<TEV::Component>(ship.Get()));
        ship->SetPosition(0, y);
        y += ship->GetHeight() + kShipGap;
    }
}

std::vector<Ptr<Player>> FlightLane::GetPlayersInOrder() const
{
    std::vector<Ptr<Player>> players;
    for (Ptr<Player> const& player : order)
        if (player->ship && !player->ship->resigned)
            players.push_back(player);
    return players;
}

Ship* FlightLane::GetShipBehind(const Ship* ship) const
{
    return neighbour(ship, 1);
}

Ship* FlightLane::GetShipBefore(const Ship* ship) const
{
    return neighbour(ship, -1);
}

Ship* FlightLane::neighbour(const Ship* ship, int step) const
{
    std::vector<Ptr<Player>> const players = GetPlayersInOrder();
    for (size_t i = 0; i < players.size(); ++i) {
        if (!ship || players[i]->ship.Get() != ship)
            continue;
        long const next = long(i) + step;
        return next < 0 || next >= long(players.size()) ? nullptr : players[size_t(next)]->ship.Get();
    }
    return nullptr;
}

void FlightLane::RemovePlayer(Player* player)
{
    order.erase(
        std::remove_if(order.begin(), order.end(), [player](const Ptr<Player>& p) { return p.Get() == player; }),
        order.end());
}

Kiln::String FlightLane::GetLaneLog() const
{
    Kiln::String line;
    for (Ptr<Player> const& player : GetPlayersInOrder()) {
        if (!line.isEmpty())
            line.Append(Kiln::String(", "));
        line.Append(player->GetMsgName());
    }
    return line;
}

}  // namespace KQ
