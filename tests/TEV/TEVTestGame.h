// A framework game for component tests: a virtual screen of W x H units shown one unit per
// pixel and the default 2D camera, without the platform start-up of init. It becomes the
// current game while it lives.
#ifndef SKELDON_TESTS_TEV_TEST_GAME_H
#define SKELDON_TESTS_TEV_TEST_GAME_H

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

namespace TEV::test {

class TestGame : public TEV::Game {
public:
    explicit TestGame(int width = 1000, int height = 1000)
    {
        virtualScreen = new Kiln::VirtualScreen;
        virtualScreen->virtualScreenWidth = width;
        virtualScreen->virtualScreenHeight = height;
        virtualScreen->virtualWidth = float(width);
        virtualScreen->virtualHeight = float(height);
        virtualScreen->screenWidth = width;
        virtualScreen->screenHeight = height;
        camera = new Kiln::Camera2D;
    }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}

    // Makes an event session current at once; its registration switch is on.
    EventSession* StartEventSession()
    {
        Ptr<EventSession> session = new EventSession;
        changeGameSession(session, true);
        return session.Get();
    }
};

// A component at (x, y) of w x h on a layer.
inline Ptr<Component> Box(float x, float y, float w, float h, int layer = Component::kInheritLayer)
{
    Ptr<Component> c = new Component;
    c->SetPosition(x, y);
    c->SetSize(w, h);
    c->SetDrawLayer(layer);
    return c;
}

// One frame of the tree: the timelines' frame count moves on, as the game's update does.
inline void RunFrame(Component* root, float ms = 16.0f)
{
    Kiln::AnimTimeline::updateRunCount();
    root->UpdateComponent(ms);
}

}  // namespace TEV::test

#endif
