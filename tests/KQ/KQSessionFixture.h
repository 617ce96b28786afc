// A game object of the class G with a fresh game session, over the platform modules and the
// configuration; the main scene and the session go before the game at the end.
#ifndef KQ_TEST_SESSION_FIXTURE_H
#define KQ_TEST_SESSION_FIXTURE_H

#include "KQGameSession.h"

#include "PlatformFixture.h"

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
