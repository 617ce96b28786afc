// A game saved from the game's own session writes its information file and loads back into
// a session of the game.
#include "KQGame.h"
#include "KQGameSession.h"

#include "PlatformFixture.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KQSavedGameTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(KQSavedGameTest, ASavedGameReplaysIntoASessionOfTheGame)
{
    Ptr<KQ::Game> game = new KQ::Game;
    const std::string yaml = "version: 350\nsavePath: saves/\n";
    game->SetConfig(Kiln::Config::LoadFromYamlString(yaml.c_str(), int(yaml.size())));
    Ptr<KQ::GameSession> session = new KQ::GameSession;
    game->changeGameSession(session, true);
    ASSERT_TRUE(session->SaveSessionToFile("first flight"));
    EXPECT_EQ(slurp("saves/first%20flight.info"), "round: 0\nplayers: 0\nevents: 0\n");

    TEV::EventSession* loaded = game->LoadGameFromFile("first flight");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Is(KQ::GameSession::CLASS_NAME));
    EXPECT_NE(loaded, session.Get());
    EXPECT_EQ(KQ::GetZUDezeSession(), loaded);
    game->changeGameSession(nullptr, true);
}

}  // namespace
