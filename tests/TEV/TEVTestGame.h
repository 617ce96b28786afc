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

// A game of the class Base with a virtual screen of W x H units shown one unit per pixel and
// the default 2D camera, for tests that draw it.
template <class Base>
class UnitScreenGame : public Base {
public:
    UnitScreenGame(int width, int height)
    {
        this->virtualScreen = new Kiln::VirtualScreen;
        this->virtualScreen->virtualScreenWidth = width;
        this->virtualScreen->virtualScreenHeight = height;
        this->virtualScreen->virtualWidth = float(width);
        this->virtualScreen->virtualHeight = float(height);
        this->virtualScreen->screenWidth = width;
        this->virtualScreen->screenHeight = height;
        this->camera = new Kiln::Camera2D;
    }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
};

class TestGame : public UnitScreenGame<TEV::Game> {
public:
    explicit TestGame(int width = 1000, int height = 1000) : UnitScreenGame(width, height) {}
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
