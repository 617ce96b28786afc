// A game object of the class G with a fresh game session, over the platform modules and the
// configuration; the main scene and the session go before the game at the end.
#ifndef KQ_TEST_SESSION_FIXTURE_H
#define KQ_TEST_SESSION_FIXTURE_H

#include "KQGameSession.h"

#include "Kiln/KilnEngineEvents.h"

#include "PlatformFixture.h"

// A line a player typed, as the game's chat event.
inline Ptr<Kiln::EventChatMessage> TypedChatLine(int32_t sender, const char* text)
{
    Ptr<Kiln::EventChatMessage> said = new Kiln::EventChatMessage;
    said->chatKind = Kiln::EventChatMessage::CHAT_FREE_TEXT;
    said->messageText = text;
    said->senderUserId = sender;
    return said;
}

template <class G>
class GameSessionFixture : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new G;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    Ptr<G> game;
    Ptr<KQ::GameSession> session;
};

#endif
