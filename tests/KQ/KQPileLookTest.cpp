// Looking at the adventure-card piles in turn-based building: the question names the price
// of the ship's class, "Look" sends the take-pile event, short points get the refusal, and
// the log entry charges only a pile the player had not seen before.
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnBaseEventManager.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PileLookTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(1);
        SetRoundShipClass(*game->missionHandler, 2);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        scene = new KQ::ShipBuildSceneTurn;
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        session->SetState(new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(scene.Get()), false);
        ASSERT_TRUE(SeatPlayers(*session, 2));
        me = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
        other = dynamic_cast<KQ::Player*>(session->GetPlayer(1).Get());
        session->SetThisPlayer(me.Get());
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = plan->height = 3;
        plan->basic = 4;
        plan->type = KQ::ShipPlan::TypeII;
        for (uint32_t c = 0; c < 9; ++c)
            plan->indices.insert(c);
        me->CreateShip(plan, 0, 1200, 600, 600, false);
        screen = new TEV::Area;
        screen->SetSize(1536, 2048);
        for (int i = 0; i < 3; ++i) {
            Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(i);
            screen->Add(pile, 0, 0, 0);
            pile->Add(new KQ::AdventureCard, 0, 0, 0);
            session->adventureCardManager.piles.push_back(pile);
        }
        scene->turnPoints = 10;
        scene->trackedPoints = 10;
    }
    void TearDown() override
    {
        if (game->GetMessageWindow().shown)
            game->CloseMessageWindow();
        me = other = nullptr;
        screen = nullptr;
        scene = nullptr;
        GameSessionFixture::TearDown();
    }
    KQ::AdventureCardPile* pile(int i) const { return session->adventureCardManager.piles.at(size_t(i)).Get(); }
    std::string lastLog() const { return session->log ? session->log->GetLastEntryText().c_str() : ""; }
    std::string buildMsg(const char* key, int n) const
    {
        return game->GetStringManager(Kiln::String("buildStrings"))->Msg(Kiln::String(key), n).c_str();
    }
    void frames()
    {
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }

    Ptr<KQ::ShipBuildSceneTurn> scene;
    Ptr<KQ::Player> me, other;
    Ptr<TEV::Area> screen;
};

TEST_F(PileLookTest, OnlyTheFirstLookAtAPileIsCharged)
{
    // Class II costs 5 a look.
    ASSERT_EQ(scene->GetPileLookCost(), 5);
    struct Row {
        const char* what;
        int pileIndex;
        bool seenBefore;
        int charged;
    };
    Row const rows[] = {
        {"unseen: the class's price", 1, false, 5},
        {"seen before: free", 0, true, 0},
        {"the same pile again after its first look: free", 1, false, 0},
    };
    int points = 10;
    for (Row const& row : rows) {
        if (row.seenBefore)
            scene->GetBuildPointsRules()->SetAdventurePileTaken(me.Get(), pile(row.pileIndex));
        EXPECT_EQ(scene->AddCardLookLogEntry(me.Get(), pile(row.pileIndex)), row.charged) << row.what;
        points -= row.charged;
        EXPECT_EQ(scene->turnPoints, points) << row.what;
        EXPECT_EQ(scene->trackedPoints, points) << row.what;
        EXPECT_TRUE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(me.Get(), pile(row.pileIndex)))
            << row.what;
        // The pile's number counts from 1.
        std::string const expected = game->GetStringManager(Kiln::String("buildStrings"))
                                         ->Msg(Kiln::String("card_look"), me.Get(), row.pileIndex + 1, row.charged)
                                         .c_str();
        EXPECT_EQ(lastLog(), expected) << row.what;
    }
    EXPECT_NE(lastLog().find("pile 2 for 0 points"), std::string::npos) << lastLog();
}

TEST_F(PileLookTest, TheQuestionSendsTheTakeOnlyOnLookAndShortPointsGetTheRefusal)
{
    scene->pendingPile = pile(2);
    scene->ShowAbleToTakeAdvWindow();
    KQ::Game::MessageWindow window = game->GetMessageWindow();
    ASSERT_TRUE(window.shown);
    EXPECT_EQ(std::string(window.text.c_str()), buildMsg("card_revealing", 5));
    ASSERT_EQ(window.buttons.size(), 2u);
    // "Not now": nothing sent.
    EXPECT_TRUE(game->AnswerMessageWindow(1));
    frames();
    EXPECT_EQ(pile(2)->GetOwner(), nullptr);
    EXPECT_EQ(scene->turnPoints, 10);

    frames();
    scene->ShowAbleToTakeAdvWindow();
    ASSERT_TRUE(game->GetMessageWindow().shown);
    EXPECT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_EQ(scene->pendingPile, nullptr) << "sent: the pending pile is cleared";
    frames();
    EXPECT_EQ(pile(2)->GetOwner(), me.Get()) << "the take-pile event came back and took the pile";
    pile(2)->DoDropAdventureCardPile(me);

    // Short of points: the refusal names the price and has no buttons of its own.
    frames();
    scene->ShowUnabbleToTakeAdvWindow();
    window = game->GetMessageWindow();
    ASSERT_TRUE(window.shown);
    EXPECT_EQ(std::string(window.text.c_str()), buildMsg("card_revealing_not enought_points", 5));
    EXPECT_EQ(std::string(window.title.c_str()), buildMsg("card_revealing_info", 0));
}

TEST_F(PileLookTest, ATapOpensASeenPileFreeAsksForAnUnseenOneAndRefusesShortPoints)
{
    struct Row {
        const char* what;
        bool seen;
        int points;
        bool opened;
        const char* windowKey;
    };
    Row const rows[] = {
        {"seen before: open at once, no question", true, 0, true, nullptr},
        {"unseen and affordable: the question", false, 5, false, "card_revealing"},
        {"unseen and short of points: the refusal", false, 4, false, "card_revealing_not enought_points"},
    };
    for (Row const& row : rows) {
        if (game->GetMessageWindow().shown)
            game->CloseMessageWindow();
        frames();
        KQ::AdventureCardPile* looked = pile(row.seen ? 0 : 1);
        if (row.seen)
            scene->GetBuildPointsRules()->SetAdventurePileTaken(me.Get(), looked);
        scene->GetBuildPointsBelt()->SetPointsCount(row.points, 7, 3, 10, true);
        me->TakeAdventurePile(looked);
        EXPECT_EQ(looked->GetOwner() == me.Get(), row.opened) << row.what;
        KQ::Game::MessageWindow const window = game->GetMessageWindow();
        EXPECT_EQ(window.shown, row.windowKey != nullptr) << row.what;
        if (row.windowKey) {
            EXPECT_EQ(std::string(window.text.c_str()), buildMsg(row.windowKey, 5)) << row.what;
            // The text is the table's own and names the price.
            EXPECT_NE(std::string(window.text.c_str()).find("costs 5 points"), std::string::npos)
                << window.text.c_str();
        }
        EXPECT_EQ(scene->pendingPile.Get(), row.windowKey && !row.opened && row.points >= 5 ? looked : nullptr)
            << row.what;
        EXPECT_EQ(scene->turnPoints, 10) << "a tap alone charges nothing: " << row.what;
        if (row.opened)
            looked->DoDropAdventureCardPile(me);
    }
}

}  // namespace
