/*
 * Keeps the seated players in a vector whose order is the seat order, and this device's player in
 * a reference of its own. Adding refuses null and ids already seated; lookups go by id, index or
 * pointer. Erasing a player moves the later ones down a place, so an index does not last across a
 * removal.
 */
#include "Kiln/KilnGameSession.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnPlayer.h"

#include <algorithm>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(GameSession, "GameSession");

GameSession::GameSession() = default;

GameSession::~GameSession() = default;

bool GameSession::AddPlayer(Player* player)
{
    // Keeping null out lets the id searches dereference each entry unchecked.
    if (!player || GetPlayerByID(player->GetID()))
        return false;
    players.emplace_back(player);
    return true;
}

void GameSession::RemovePlayer(const Ptr<Player>& player)
{
    auto it =
        std::find_if(players.begin(), players.end(), [&](const Ptr<Player>& p) { return p.Get() == player.Get(); });
    if (it != players.end())
        players.erase(it);
}

void GameSession::RemovePlayer(PlayerID id)
{
    auto it = std::find_if(players.begin(), players.end(), [&](const Ptr<Player>& p) { return p->GetID() == id; });
    if (it != players.end())
        players.erase(it);
}

void GameSession::RemoveAllPlayers()
{
    // thisPlayer is a separate reference and stays set.
    players.clear();
}

Ptr<Player> GameSession::GetPlayerByID(PlayerID id) const
{
    for (const Ptr<Player>& p : players)
        if (p->GetID() == id)
            return p;
    return nullptr;
}

Ptr<Player> GameSession::GetPlayer(int index) const
{
    if (index < 0 || index >= (int)players.size())
        return nullptr;
    return players[(size_t)index];
}

void GameSession::SetThisPlayer(Player* player)
{
    thisPlayer = player;
}

Ptr<Player> GameSession::GetThisPlayer() const
{
    return thisPlayer;
}

int GameSession::GetPlayerIndex(Player* player) const
{
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].Get() == player)
            return (int)i;
    return -1;
}

PlayerID GameSession::GetNextPlayerID(PlayerID id) const
{
    int32_t next = id.value + 1;
    // Treats the id's value as a seat number: with four players 1 gives 2, while 3 and -1 give 0.
    return PlayerID(next >= 0 && next < (int32_t)players.size() ? next : 0);
}

Ptr<GameSession> GetGameSession()
{
    BaseGame* game = GetGame();
    return game ? game->getGameSession() : nullptr;
}

}  // namespace Kiln
