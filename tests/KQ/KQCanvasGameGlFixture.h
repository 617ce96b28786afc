// The game's own scenes drawn in a GL window of the test's size: the game with its design
// canvas over the window, as its start-up makes it, its data and fonts loaded and a fresh
// session.
#ifndef KQ_TEST_CANVAS_GAME_GL_FIXTURE_H
#define KQ_TEST_CANVAS_GAME_GL_FIXTURE_H

#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class CanvasGame : public KQ::Game {
public:
    CanvasGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

class CanvasGameGlFixture : public GlFixture {
protected:
    // Call from SetUp; it may skip the test. `beforeSession` runs once the data is loaded.
    void bringUpCanvasGame(int width, int height)
    {
        bringUpGl(width, height);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        game = new CanvasGame;
        game->LoadGameData();
        game->LoadFonts();
        beforeSession();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    virtual void beforeSession() {}
    // 600 ms of every scene's tree, in steps of 50: the openings' animations have ended.
    void settle()
    {
        for (int i = 0; i < 12; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            for (unsigned n = 0; n < game->GetSceneCount(); ++n)
                if (auto* scene = dynamic_cast<TEV::Scene*>(game->GetScene(n)); scene && scene->GetRoot())
                    scene->GetRoot()->UpdateComponent(50.0f);
        }
    }
    // A test's own scenes go before this runs.
    void TearDown() override
    {
        if (game) {
            game->ClearScenes();
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<CanvasGame> game;
    Ptr<KQ::GameSession> session;
};

// The same in a window of each size a test is instantiated with (width, height), in English;
// its pictures are named after the size.
class CanvasWindowGlTest : public CanvasGameGlFixture, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(GetParam().first, GetParam().second);
        if (IsSkipped() || HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
    }
    // "stem_WxH.png".
    std::string picture(const char* stem) const { return sizedPicture(stem, GetParam()); }
};

#endif
