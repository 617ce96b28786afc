// What the build scenes' pictures share: a portrait GL screen, the game with its data and
// the text font start-up registers, a session, and the settling of every animation before
// the shot.
#ifndef KQ_BUILD_SHOT_FIXTURE_H
#define KQ_BUILD_SHOT_FIXTURE_H

#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnResFontFT.h"

#include <memory>

template <class Scene>
class BuildShotFixture : public GlFixture {
protected:
    static constexpr int kShotWidth = 1536;
    static constexpr int kShotHeight = 2048;
    using ShotGame = TEV::test::UnitScreenGame<KQ::Game>;

    void SetUp() override
    {
        bringUpGl(kShotWidth, kShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new ShotGame(kShotWidth, kShotHeight);
        game->LoadGameData();
        // The game's fonts, its default one among them, as its start-up loads them.
        game->LoadFonts();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        scene = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    // Runs the scene's tree for a while, so that every animation has ended.
    void Settle()
    {
        for (int i = 0; i < 60; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene->GetRoot()->UpdateComponent(50.0f);
        }
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<ShotGame> game;
    Ptr<KQ::GameSession> session;
    Ptr<Scene> scene;
};

#endif
