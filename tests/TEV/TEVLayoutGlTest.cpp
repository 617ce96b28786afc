// The bundle's message window built by the components loader under a scene and drawn on
// the GL back end (an offscreen window, Mesa's llvmpipe without a GPU). The picture is kept
// as layout.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVScene.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TEV::Component;

constexpr int kLayoutWidth = 640;
constexpr int kLayoutHeight = 480;

class LayoutGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kLayoutWidth, kLayoutHeight); }
    void TearDown() override
    {
        loader.reset();
        GlPictureFixture::TearDown();
    }

    std::unique_ptr<TEV::ComponentsLoader> loader;
};

TEST_F(LayoutGlTest, TheMessageWindowIsDrawnAsItsLayoutSays)
{
    newScene();
    Component* root = scene->GetRoot();
    Ptr<TEV::Area> background = TEV::Area::CreateColor(90, 110, 90, 255);
    background->SetSize(kLayoutWidth, kLayoutHeight);
    root->Add(Kiln::RefCountedPtr<Component>(background));

    loader = std::make_unique<TEV::ComponentsLoader>();
    loader->SetRootComponent(background.Get());
    ASSERT_TRUE(loader->Load("ComponentsConf/common/message_window.yaml"));
    loader->Resize(false);
    Component* window = loader->GetComponent("window");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(static_cast<TEV::Area*>(window)->GetTexture(), nullptr) << "the bundle's window panel";

    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("layout.png", shot));

    // The window is centred: 560 x 360 at (40, 60). Inside it the content box leaves 20 on
    // the left, 16 on top; the title is 56 high, the buttons' row 64 at the bottom.
    const uint32_t backdrop = shot.pixel(10, 10);
    const uint32_t title = shot.pixel(320, 60 + 16 + 28);
    const uint32_t body = shot.pixel(320, 240);
    EXPECT_NE(backdrop, title);
    EXPECT_NE(title, body);
    EXPECT_NE(body, backdrop);
    // The backdrop dims the green background: darker, still greenish.
    const auto r = [](uint32_t p) { return int(p >> 24); };
    const auto g = [](uint32_t p) { return int((p >> 16) & 0xff); };
    const auto b = [](uint32_t p) { return int((p >> 8) & 0xff); };
    EXPECT_LT(g(backdrop), 100);
    EXPECT_GT(g(backdrop), r(backdrop));
    // The title's blue, the body's dark slate.
    EXPECT_GT(b(title), r(title) + 40);
    EXPECT_LT(r(body) + g(body) + b(body), 3 * 70);
    // Between the body and the window's edge, the panel shows through the left margin.
    EXPECT_NE(shot.pixel(40 + 10, 240), body);
    EXPECT_NE(shot.pixel(40 + 10, 240), backdrop);
    // The two buttons sit in the bottom row, side by side.
    const int rowY = 60 + 360 - 20 - 32;
    const int okX = loader->GetComponent("okButton")->GetX() + 40 + 20 + 90;
    const int cancelX = loader->GetComponent("cancelButton")->GetX() + 40 + 20 + 90;
    EXPECT_LT(okX, cancelX);
    EXPECT_NE(shot.pixel(uint32_t(okX), uint32_t(rowY)), shot.pixel(uint32_t((okX + cancelX) / 2), uint32_t(rowY)));
    EXPECT_NE(shot.pixel(uint32_t(okX), uint32_t(rowY)), shot.pixel(uint32_t(cancelX), uint32_t(rowY)))
        << "the cancel button is tinted";
}

}  // namespace
