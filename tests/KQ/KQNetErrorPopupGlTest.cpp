// The popup of a connection failure in the game's own canvas of a 600 x 800 window: the
// report and the server's reason on lines of their own, whole inside the popup. Kept as
// net_error_popup.png.
#include "KQCanvasGameGlFixture.h"

#include "TEV/TEVPopupScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace {

class NetErrorPopupGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(600, 800); }
};

TEST_F(NetErrorPopupGlTest, AServersReasonStandsWholeUnderTheReport)
{
    Kiln::NetClientStatus status;
    status.state = Kiln::NetClientStatus::FAILED_SERVER_ERROR;
    status.text = Kiln::String("Login server is experiencing errors");
    game->HandleGenericError(status);
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        popups->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    // The drawn scene's check fails the test where a line is cut.
    ASSERT_TRUE(shootScenes(*game, {popups}, "net_error_popup.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace
