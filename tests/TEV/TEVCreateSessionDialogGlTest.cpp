// The create-session dialog drawn on the GL back end (an offscreen window, Mesa's llvmpipe)
// as the lobby shows it, three quarters of the screen over a dimmed backdrop: seat 2 kept for
// "Mira", seat 4 closed, and the reservation dialog open over it for seat 3 with a login
// typed. Kept as create_session.png for people to look at.
#include "TEVCreateSessionDialogFixture.h"
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace create_session_gl_test {

constexpr int kPictureWidth = 1800;
constexpr int kPictureHeight = 1200;

class CreateSessionGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kPictureWidth, kPictureHeight, Fonts::Roboto); }
};

TEST_F(CreateSessionGlTest, ASeatKeptForMiraAClosedSeatAndTheReservationDialog)
{
    newScene(false);
    TEV::UIManager::Get()->defaultFont = "#roboto";
    TEV::Component* root = scene->GetRoot();
    root->SetSize(kPictureWidth, kPictureHeight);
    Ptr<TEV::Area> ground = TEV::Area::CreateColor(20, 24, 32, 255);
    ground->SetSize(kPictureWidth, kPictureHeight);
    root->Add(Ptr<TEV::Component>(ground.Get()));

    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(7);
    account->login = "ann";
    lobby->ChangeOnlineAccount(account);
    Ptr<TEV::CreateSessionDialog> dialog = new TEV::CreateSessionDialog(lobby.Get(), nullptr, 4);
    dialog->CloseWindow(false);
    dialog->InitUI();
    dialog->SetBackdrop(0, 0, 0, 120, true);
    dialog->SetSize(kPictureWidth * 0.75f, kPictureHeight * 0.75f);
    dialog->SetUnmovableAndCentered();
    dialog->OpenWindow(false);
    root->Add(Ptr<TEV::Component>(dialog.Get()));

    const TEV::test::CreateSessionDriver drive{dialog.Get()};
    drive.reserve(1, "Mira", 42);
    drive.chooseSlot(3, 3);
    drive.chooseSlot(2, 2);
    ASSERT_TRUE(dialog->GetReservationDialog());
    dialog->GetReservationDialog()->GetUserBox()->SetText("Vera");

    for (int i = 0; i < 30; ++i)
        scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("create_session.png", shot));

    const auto near = [&](float x, float y, int r, int g, int b) {
        const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
        return std::abs(channel(p, 0) - r) <= 3 && std::abs(channel(p, 1) - g) <= 3 && std::abs(channel(p, 2) - b) <= 3;
    };
    // The reservation dialog stands undimmed in the middle of the screen, a third of the
    // create dialog wide: its frame between the user box and "Confirm".
    const float frameLeft = kPictureWidth / 2.0f - kPictureWidth * 0.75f / 6.0f;
    const float frameTop = kPictureHeight / 2.0f - 200.0f;
    EXPECT_TRUE(near(frameLeft + 10, frameTop + 265, 41, 80, 109));
    // Behind it the create dialog's seat names: "ann" and "Mira" have ink, seat 4 none.
    for (int slot : {0, 1}) {
        TEV::UITextArea* label = dialog->GetSlotLabel(slot);
        const CIwFVec2 at = label->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        const uint32_t background = shot.pixel(uint32_t(at.x + 2), uint32_t(at.y + 2));
        EXPECT_GT(inkIn(shot, int(at.x), int(at.y), int(at.x + label->GetWidth()), int(at.y + label->GetHeight()),
                        background),
                  30)
            << "slot " << slot;
    }
    EXPECT_EQ(std::string(dialog->GetSlotLabel(1)->GetText().c_str()), "Mira");
    EXPECT_EQ(std::string(dialog->GetSlotLabel(3)->GetText().c_str()), "");
}

}  // namespace create_session_gl_test
