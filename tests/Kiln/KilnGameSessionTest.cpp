// Game sessions and their players: seating, lookups, the next seat, the local player and
// the player body.
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

namespace {

using Kiln::GameSession;
using Kiln::Player;
using Kiln::PlayerID;

// Makes a player tied to the session but does not seat it: lookups find the player after a
// separate AddPlayer. Tests can so build a second player with a taken id and see it refused.
Ptr<Player> seat(GameSession* session, int id, const char* name)
{
    Ptr<Player> p = new Player(session);
    p->SetID(PlayerID(id));
    p->SetName(Kiln::String(name));
    return p;
}

TEST(GameSession, ALocalGameHasSessionZeroAndNoPlayers)
{
    Ptr<GameSession> session = new GameSession;
    EXPECT_EQ(session->GetSessionId(), 0);
    EXPECT_TRUE(session->Is(GameSession::CLASS_NAME));
    EXPECT_STREQ(session->GetTEVClassName(), "GameSession");
    EXPECT_TRUE(session->update(16));
    EXPECT_EQ(session->GetPlayersCount(), 0);
    EXPECT_EQ(session->GetThisPlayer(), nullptr);
}

TEST(GameSession, PlayersAreSeatedOncePerIdAndFoundByIdOrIndex)
{
    Ptr<GameSession> session = new GameSession;
    Ptr<Player> a = seat(session, 0, "a"), b = seat(session, 1, "b"), c = seat(session, 2, "c");
    EXPECT_FALSE(session->AddPlayer(nullptr));
    EXPECT_TRUE(session->AddPlayer(a));
    EXPECT_TRUE(session->AddPlayer(b));
    EXPECT_TRUE(session->AddPlayer(c));
    // Same id as b but another object, so the refusal can only come from the id.
    Ptr<Player> twin = seat(session, 1, "twin");
    EXPECT_FALSE(session->AddPlayer(twin)) << "an id already seated";
    EXPECT_EQ(session->GetPlayerByID(PlayerID(1)).Get(), b.Get()) << "the first keeps the seat";
    EXPECT_EQ(session->GetPlayerByID(PlayerID(7)), nullptr);

    // Three players fill indexes 0 to 2; -1 and 3 lie just outside and give null.
    struct Case {
        int index;
        Player* expected;
    } cases[] = {{-1, nullptr}, {0, a}, {2, c}, {3, nullptr}};
    for (const Case& k : cases)
        EXPECT_EQ(session->GetPlayer(k.index).Get(), k.expected) << k.index;
    EXPECT_EQ(session->GetPlayerIndex(c), 2);
    EXPECT_EQ(session->GetPlayerIndex(twin), -1) << "by identity, not by id";

    // The twin was never seated, so removing it must not take out b, which has the same id.
    session->RemovePlayer(twin);
    EXPECT_EQ(session->GetPlayersCount(), 3);
    // With b gone the seats are a, c: c slides from index 2 to 1 while its id stays 2, so an index
    // does not outlast a removal.
    session->RemovePlayer(PlayerID(1));
    EXPECT_EQ(session->GetPlayer(1).Get(), c.Get()) << "the others keep their order";
    session->RemovePlayer(Ptr<Player>(a));
    EXPECT_EQ(session->GetPlayersCount(), 1);
    // Nobody holds id 9. The one player left, c, goes with RemoveAllPlayers.
    session->RemovePlayer(PlayerID(9));
    session->RemoveAllPlayers();
    EXPECT_EQ(session->GetPlayersCount(), 0);
}

TEST(GameSession, TheNextSeatWrapsAndIdsStepThroughTheirOwnersSession)
{
    Ptr<GameSession> session = new GameSession;
    Ptr<Player> players[] = {seat(session, 0, "a"), seat(session, 1, "b"), seat(session, 2, "c")};
    for (const Ptr<Player>& p : players)
        session->AddPlayer(p);
    // With ids 0 to 2 seated, -1 (the id of a player not given one) leads to 0, the last id wraps
    // to 0, and so does 5, which no player holds.
    struct Case {
        int from, next;
    } cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 0}, {5, 0}};
    for (const Case& k : cases) {
        PlayerID next = session->GetNextPlayerID(PlayerID(k.from));
        EXPECT_EQ(next.value, k.next) << k.from;
        EXPECT_EQ(next.owner, nullptr);
    }

    PlayerID id = players[1]->GetID();
    EXPECT_EQ(id.owner, nullptr) << "a copy has no owner";
    // A reference reaches the id inside the player. Its owner is set although seat passed SetID an
    // id without one, so SetID leaves the owner link in place.
    PlayerID& owned = const_cast<PlayerID&>(players[1]->GetID());
    EXPECT_EQ(owned.owner, players[1].Get());
    // The steps change the player's own id, 1 to 2 and then to 0. They pass by AddPlayer's check
    // for a taken id: in between, two seated players have id 2.
    PlayerID old = owned++;
    EXPECT_EQ(old.value, 1);
    EXPECT_EQ(owned.value, 2);
    EXPECT_EQ((++owned).value, 0) << "wraps to the first seat";

    PlayerID free(1);
    ++free;
    EXPECT_EQ(free.value, 1) << "no owner: no step";
    Ptr<Player> homeless = new Player;
    homeless->SetID(PlayerID(1));
    ++const_cast<PlayerID&>(homeless->GetID());
    EXPECT_EQ(homeless->GetID().value, 1) << "an owner without a session: no step";
}

TEST(GameSession, TheLocalPlayerAndTheOwnerLinkThatDiesWithTheSession)
{
    Ptr<GameSession> session = new GameSession;
    Ptr<Player> a = seat(session, 0, "a"), b = seat(session, 1, "b");
    session->AddPlayer(a);
    session->AddPlayer(b);
    EXPECT_FALSE(a->IsThisPlayer()) << "a session without a local player";
    EXPECT_FALSE(b->IsThisPlayer());
    session->SetThisPlayer(b);
    EXPECT_FALSE(a->IsThisPlayer());
    EXPECT_TRUE(b->IsThisPlayer());
    EXPECT_EQ(session->GetThisPlayer().Get(), b.Get());
    session->SetThisPlayer(nullptr);
    EXPECT_FALSE(b->IsThisPlayer());

    EXPECT_EQ(a->GetOwnerSession(), session.Get());
    // With a as the local player, the last check can turn false only because the session is gone.
    session->SetThisPlayer(a);
    // Drops the last strong reference. The players hold no strong one, so the session dies and
    // their link reads null.
    session = nullptr;
    EXPECT_EQ(a->GetOwnerSession(), nullptr);
    EXPECT_FALSE(a->IsThisPlayer());
}

TEST(Player, TheBodyCarriesIdLocalFlagAndNameOnly)
{
    Ptr<Player> p = new Player;
    p->SetID(PlayerID(3));
    // A new player has local set to true, so reading false proves that the flag travelled.
    p->local = false;
    p->SetName(Kiln::String("Zoë"));
    // These two differ from a new player's values, so they would show up below if the body carried
    // them.
    p->userID = 55;
    p->resigned = true;
    Kiln::BitStream stream;
    {
        Kiln::BitStreamFormatter f(&stream);
        Kiln::Serializer s(&f);
        // One Serialize serves both directions. The reader below leaves this flag alone and reads
        // from the start of the stream without a rewind.
        s.writing = true;
        ASSERT_EQ(p->Serialize(s), 0);
    }
    Ptr<Player> read = new Player;
    Kiln::BitStreamFormatter f(&stream);
    Kiln::Serializer s(&f);
    ASSERT_EQ(read->Serialize(s), 0);
    EXPECT_EQ(read->GetID().value, 3);
    EXPECT_FALSE(read->local);
    EXPECT_EQ(read->GetMsgName(), "Zoë");
    EXPECT_EQ(read->userID, 0u);
    EXPECT_FALSE(read->resigned);

    // A body cut short fails.
    std::vector<unsigned char> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed() - 1);
    // One byte short, so the read runs out inside the body. The bytes vector is declared first and
    // outlives the stream made from it.
    Kiln::BitStream cut(bytes.data(), (unsigned)bytes.size(), true);
    Kiln::BitStreamFormatter cf(&cut);
    Kiln::Serializer cs(&cf);
    EXPECT_NE(Ptr<Player>(new Player)->Serialize(cs), 0);
}

TEST(Player, FlagsAndTheFactoryCreator)
{
    Ptr<Player> p = new Player;
    EXPECT_TRUE(p->local);
    EXPECT_FALSE(p->IsActive());
    p->Activate();
    EXPECT_TRUE(p->IsActive());
    p->Deactivate();
    EXPECT_FALSE(p->IsActive());
    p->RemoveAI();
    p->SetResigned();
    EXPECT_TRUE(p->IsAIRemoved());
    EXPECT_TRUE(p->IsResigned());
    // The id stays -1 until SetID is called.
    EXPECT_EQ(p->GetID().value, -1);
    // The creator takes no session, so the player it returns has none until someone links it.
    Ptr<Kiln::KilnPlayerI> made = Player::KilnCreatePlayer();
    EXPECT_EQ(static_cast<Player*>(made.Get())->GetOwnerSession(), nullptr);
}

}  // namespace
