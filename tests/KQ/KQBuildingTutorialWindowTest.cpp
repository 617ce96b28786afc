// The building tutorial in a small portrait window, laid out as the program lays it out for
// the window: once a rules page has been read and folded to its corner, it lies beside the
// instructor's small ship above, not over its cells.
#include "KQRunningMission.h"
#include "KQWindowGameFixture.h"

#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPlan.h"
#include "KQTutorialStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

class BuildingTutorialWindowTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        bringUpWindowGame(540, 720);
        if (HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
        KQ::InfoWindowComponent::_infoWindowsList.clear();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        // The tutorial's mission as its script sets it up: the instructor, a class I ship and
        // the tutorial's own deck, its pile loaded from the deck.
        game->missionHandler = ClassIIMission(1);
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.isTutorial = true;
        mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeI;
        mission.adventureCardsFile = "advCards/tutorial_deck.yaml";
        mission.loadPileFromDeck = true;
        mission.advCardsShuffling = false;
        for (KQ::PlayerStartInfo& seat : mission.players)
            seat.aiId = "aiConfigs/instructor.ai";
        scene = new KQ::ShipBuildSceneReal;
        game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
        for (int i = 0; i < 600 && !dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()); ++i)
            frame();
    }
    void TearDown() override
    {
        KQ::InfoWindowComponent::_infoWindowsList.clear();
        scene = nullptr;
        session = nullptr;
        WindowGameFixture::TearDown();
    }
    void afterUpdate() override { session->ProcessEvents(20); }
    KQ::Player* instructor() const
    {
        for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
            if (p->HasAI())
                return p;
        return nullptr;
    }

    Ptr<KQ::GameSession> session;
    Ptr<KQ::ShipBuildSceneReal> scene;
};

std::array<float, 4> box(TEV::Component& c)
{
    CIwFVec2 const a = c.GetWorldPosCenter2(CIwFVec2(0.0f, 0.0f));
    CIwFVec2 const b = c.GetWorldPosCenter2(CIwFVec2(c.GetWidth(), c.GetHeight()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

TEST_F(BuildingTutorialWindowTest, AFoldedRulesPageLiesBesideTheInstructorsSmallShip)
{
    ASSERT_NE(dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()), nullptr) << "the first lesson";
    KQ::Ship* ship = instructor() ? instructor()->ship.Get() : nullptr;
    ASSERT_TRUE(ship && ship->plan);
    // A page is read, then folded to its corner, as the lessons' pages are.
    scene->ShowInfoWindow(Kiln::String("tutorial/infoComponentWarehouse.png"), true);
    for (int i = 0; i < 60; ++i)
        frame();
    ASSERT_TRUE(scene->infoWindowScene && scene->infoWindowScene->window);
    scene->infoWindowScene->Hide();
    for (int i = 0; i < 60; ++i)
        frame();
    std::array<float, 4> const page = box(*scene->infoWindowScene->window);
    ASSERT_LT(page[2] - page[0], 400.0f) << "folded";
    int cells = 0;
    for (uint32_t index = 0; index < ship->plan->width * ship->plan->height; ++index) {
        Ptr<KQ::ShipSlot> const cell = ship->GetSlot(int(index));
        if (!cell)
            continue;
        ++cells;
        std::array<float, 4> const c = box(*cell);
        EXPECT_TRUE(c[2] <= page[0] || c[0] >= page[2] || c[3] <= page[1] || c[1] >= page[3])
            << "cell " << index << " from " << c[0] << "," << c[1] << " to " << c[2] << "," << c[3]
            << " under the folded page from " << page[0] << "," << page[1] << " to " << page[2] << "," << page[3];
    }
    EXPECT_GT(cells, 0);
}

}  // namespace
