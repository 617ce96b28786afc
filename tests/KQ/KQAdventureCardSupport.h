// A running game for adventure-card tests: the mission's data version and ship class, a
// session (so that cards take component ids) and decks made from YAML text.
#ifndef KQ_TEST_ADVENTURE_CARD_SUPPORT_H
#define KQ_TEST_ADVENTURE_CARD_SUPPORT_H

#include "KQAdventureCardsDeck.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQRunningMission.h"

#include "Kiln/KilnConfig.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>

class AdventureCardsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        // Files on ram://, no window.
        bringUp(Options{false, true});
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        mission(200, 1);
        seed(12345);
    }
    void TearDown() override
    {
        if (game)
            game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // The running mission's data version and ship class (1 I, 2 II, 3 III, 4 IIIA).
    void mission(int32_t version, int32_t shipClass)
    {
        game->missionHandler->description.version = version;
        SetRoundShipClass(*game->missionHandler, shipClass);
    }
    void seed(uint32_t value)
    {
        game->GetRandom().state = value;
        game->GetRandom().seed = value;
    }
    static Ptr<Kiln::Config> yaml(const std::string& text)
    {
        return Kiln::Config::LoadFromYamlString(Kiln::String(text.c_str()));
    }
    static Ptr<KQ::AdventureCardsDeck> deckOf(const std::string& text)
    {
        Ptr<KQ::AdventureCardsDeck> deck = new KQ::AdventureCardsDeck;
        Ptr<Kiln::Config> const records = yaml(text);
        if (records)
            deck->LoadFromCfg(*records, "test");
        return deck;
    }
    // n records "- {type: word, round: r}" (with super when asked).
    static std::string cards(const char* word, int round, int n, bool super = false)
    {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string("- {type: ") + word + ", round: " + std::to_string(round) +
                   (super ? ", super: true" : "") + "}\n";
        return out;
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
};

#endif
