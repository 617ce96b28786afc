// A single-player turn-based game (this device's person and two computer opponents) saved and
// loaded through the game's own save path, cut after each of its building moves: every
// resumed game plays on, every computer turn in it ends, building reaches the flight, and the
// resumed game's own log replays to the same ships.
#include "KQAdvancedSettingsWindow.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"

#include "FakeClock.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnOptions.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frames one turn may take before the game counts as stuck in it: a computer's turn takes a
// few hundred.
constexpr int kTurnFrames = 20000;
constexpr int kGameFrames = 100000;

class SoloTurnReloadTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        // The saves carry the configuration's version, which the load checks.
        game->LoadConfig("rom://config");
        game->SetOptions(new Kiln::Options("options"));
        game->LoadGameData();
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        Leave();
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    void Leave()
    {
        game->SetMainScene(nullptr);
        game->MissionQuitCleanUp();
    }
    static KQ::MissionDescription Mission()
    {
        KQ::MissionDescription mission;
        mission.name = "Solo";
        mission.gameType = KQ::MissionDescriptionTypes::TurnBased;
        mission.availableShipPlans = {Kiln::String("I")};
        KQ::MissionRound round;
        round.shipPlanType = KQ::ShipPlan::TypeI;
        round.AddPartsFile(KQ::AdvancedSettingsWindow::GetShipPartsConfigFile());
        round.SetPartsInfos(Kiln::String("default.yaml"));
        mission.AddRound(round);
        for (const char* ai : {"aiConfigs/default/easyPaPBasic.ai", "aiConfigs/default/hardPaPSafe.ai"}) {
            KQ::PlayerStartInfo seat;
            seat.aiId = ai;
            seat.shipPlans = {Kiln::String("I")};
            mission.players.push_back(seat);
        }
        mission.playersCount = 2;
        return mission;
    }
    bool InFlight() const { return dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get()) != nullptr; }
    void Frame()
    {
        FakeClock::advanceMs(16);
        game->update(16);
        if (game->GetMessageWindow().shown)
            game->AnswerMessageWindow(0);
    }
    // The person at the screen ends each of his turns at once (spending what may not be saved)
    // and lays a finish-order token once the protected turns are over, then goes on to the
    // flight. Empty once the flight is on screen, else where the game stuck.
    std::string PlayOnToTheFlight()
    {
        KQ::Player const* onTurnBefore = nullptr;
        int framesOfTurn = 0;
        for (int i = 0; i < kGameFrames; ++i) {
            Frame();
            if (InFlight())
                return "";
            auto* scene = dynamic_cast<KQ::ShipBuildSceneTurn*>(game->getCurrentScene().Get());
            KQ::GameSession* session = KQ::GetZUDezeSession();
            if (!scene || !session || session->IsLoading())
                continue;
            TEV::State* state = session->GetCurrentState();
            KQ::Player* onTurn = scene->GetCurrentPlayer();
            if (onTurn != onTurnBefore) {
                onTurnBefore = onTurn;
                framesOfTurn = 0;
            }
            if (++framesOfTurn > kTurnFrames)
                return std::string("the turn of ") + (onTurn && onTurn->HasAI() ? "computer " : "person ") +
                       std::to_string(onTurn ? onTurn->GetID().value : -1) + " never ended (state " +
                       (state ? typeid(*state).name() : "none") + ")";
            if (dynamic_cast<KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>*>(state)) {
                scene->OnButtonTapped(0);
                continue;
            }
            if (!dynamic_cast<KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState*>(state) || !onTurn)
                continue;
            KQ::BuildPointsRules const& rules = *scene->GetBuildPointsRules();
            if (rules.protectedTurnsLeft <= 0 && onTurn->state != KQ::Player::FinishedBuilding) {
                Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
                if (token && token->PickToken(Ptr<KQ::Player>(onTurn)) &&
                    token->DropOrdinalTokenOnSlot(Ptr<KQ::Player>(onTurn)))
                    continue;
            }
            KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
            for (int spent = 0; spent < 20 && !rules.IsNextRoundAvailale() && points.GetAvailablePoints() > 0; ++spent)
                points.SetPointsUnavailable(1, true);
            scene->EndTurn();
        }
        return "no flight after " + std::to_string(kGameFrames) + " frames";
    }
    // Each seat's ship at take-off: its tiles by cell, type and rotation.
    static std::vector<std::string> Ships()
    {
        std::vector<std::string> out;
        KQ::GameSession* session = KQ::GetZUDezeSession();
        for (int i = 0; session && i < session->GetPlayersCount(); ++i) {
            Ptr<KQ::Player> const p = session->GetKQPlayer(i);
            std::string line = std::to_string(p->GetID().value) + ":";
            for (uint32_t c = 0; p->ship && c < p->ship->slots.size(); ++c)
                if (KQ::ShipPart const* part = p->ship->slots[c] ? p->ship->slots[c]->HeldPart() : nullptr)
                    line += " " + std::to_string(c) + (part->type ? part->type->name.c_str() : "?") + "/" +
                            std::to_string(part->rotation);
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(SoloTurnReloadTest, AGameLoadedAfterAnyBuildingMoveEndsEveryComputerTurnAndItsLogReplaysAlike)
{
    game->missionSeed = 4242u;
    game->RunMission(Mission());
    ASSERT_EQ(PlayOnToTheFlight(), "");
    KQ::GameSession* played = KQ::GetZUDezeSession();
    int const moves = played->GetEventsNum();
    ASSERT_GT(moves, 20) << "a person and two computers building turn by turn";
    ASSERT_TRUE(played->SaveSessionToFile("solo"));
    game->missionSeed.reset();

    int failures = 0;
    for (int keep = 0; keep <= moves && failures < 5; ++keep) {
        SCOPED_TRACE("the first " + std::to_string(keep) + " moves");
        Leave();
        TEV::EventSession* loaded = game->LoadGameFromFile("solo");
        ASSERT_NE(loaded, nullptr);
        loaded->GetEventSaver().EraseEventsFromIndex(keep - 1);
        std::string const stuck = PlayOnToTheFlight();
        if (!stuck.empty()) {
            ADD_FAILURE() << stuck;
            ++failures;
            continue;
        }
        std::vector<std::string> const ships = Ships();
        ASSERT_TRUE(KQ::GetZUDezeSession()->SaveSessionToFile("resumed"));
        // The resumed game's log alone, replayed, builds the same ships.
        Leave();
        ASSERT_NE(game->LoadGameFromFile("resumed"), nullptr);
        for (int i = 0; i < kGameFrames && !InFlight(); ++i)
            Frame();
        ASSERT_TRUE(InFlight());
        if (Ships() != ships) {
            EXPECT_EQ(Ships(), ships);
            ++failures;
        }
    }
}

}  // namespace
