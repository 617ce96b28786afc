/*
 * Transfers a player's saved fields and answers what depends on its session, such as the next seat
 * id. The session is reached through a soft link, so these methods handle a null one.
 */
#include "Kiln/KilnPlayer.h"

#include "Kiln/KilnGameSession.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace Kiln {

Player::Player(GameSession* owner) : ownerSession(owner) {}

Player::~Player() = default;

KilnPlayerI* Player::KilnCreatePlayer()
{
    return new Player();
}

SerializationResult Player::Serialize(Serializer& s)
{
    // Field order is the stored layout; the first failure returns at once, leaving later fields
    // untransferred.
    if (SerializationResult r = s.Transfer(id.value))
        return r;
    if (SerializationResult r = s.Transfer(local))
        return r;
    return Serializable<String>::Serialize(name, s);
}

GameSession* Player::GetOwnerSession() const
{
    return ownerSession.Get();
}

bool Player::IsThisPlayer() const
{
    GameSession* session = GetOwnerSession();
    return session && session->GetThisPlayer().Get() == this;
}

PlayerID& PlayerID::operator++()
{
    GameSession* session = owner ? owner->GetOwnerSession() : nullptr;
    if (session)
        value = session->GetNextPlayerID(*this).value;
    return *this;
}

PlayerID PlayerID::operator++(int)
{
    // The copy has no owner, so incrementing the returned id leaves its value unchanged.
    PlayerID old(*this);
    ++*this;
    return old;
}

}  // namespace Kiln
