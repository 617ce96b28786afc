// The lobby's two session lists of a small fixture lobby, drawn: five open sessions with
// seats of every kind and three running ones with and without unseen chat. On the recording
// back end the seat boxes and dots are drawn in the colours of their seats; on the GL back end
// (an offscreen window, Mesa's llvmpipe) the picture is kept as lobby_lists.png for people
// to look at, and the older session panel of a long-named running session as
// session_detail_panel.png.
#include "TEVGlPictureFixture.h"
#include "TEVLobbyListsFixture.h"
#include "TEVRecordingDrawTest.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVMultiplayerSessionDetail.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lobby_lists_gl_test {

using RC = Kiln::RefCountedPtr<TEV::Component>;
using Sessions = std::vector<Ptr<TEV::MultiplayerSession>>;

constexpr int kNobody = TEV::test::LobbySeat::kEmpty;
using TEV::test::LobbyListSession;

// Seat statuses: 0 required, 2 optional. Player statuses: 0 lobby, 1 session, 2 menus, 3 offline.
Sessions openFixture()
{
    return {
        LobbyListSession(1, "Nebula run", 4, {{0, "", 0}, {2, "vera", kNobody}, {0, "", kNobody}, {2, "", kNobody}}),
        LobbyListSession(2, "Quick pair", 2, {{0, "", 0}, {2, "", 1}, {2, "", kNobody}, {2, "", kNobody}}),
        LobbyListSession(3, "<Pilots> & co", 3, {{0, "", 3}, {0, "", 2}, {2, "", kNobody}}),
        LobbyListSession(4, "Five seats", 5,
                         {{0, "", 0}, {2, "", 0}, {2, "", kNobody}, {2, "", kNobody}, {2, "", kNobody}}),
        LobbyListSession(5, "Night shift", 4, {{0, "", 0}, {0, "", 0}, {0, "", 3}, {0, "", 1}}),
    };
}

Sessions runningFixture()
{
    return {
        LobbyListSession(11, "Long haul", 2, {{0, "", 1}, {0, "", 1}}, 3),
        LobbyListSession(12, "Derelict", 2, {{0, "", 1}, {0, "", 3}}),
        LobbyListSession(13, "Weekend cup", 4, {{0, "", 1}, {0, "", 1}}, 12),
    };
}

std::string rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
}

// The drawn colour as its seat's colour: the tints that the tree's levels multiply in round
// each channel down by a step or two.
std::string seatColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    static const int kSeatColours[][4] = {{45, 136, 45, 255},  {41, 80, 109, 255}, {170, 121, 57, 255},
                                          {73, 109, 137, 255}, {17, 102, 17, 255}, {128, 21, 21, 255},
                                          {128, 82, 21, 255}};
    for (const auto& c : kSeatColours)
        if (std::abs(c[0] - r) <= 3 && std::abs(c[1] - g) <= 3 && std::abs(c[2] - b) <= 3 && std::abs(c[3] - a) <= 3)
            return rgba(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
    return rgba(r, g, b, a);
}

// ---------------------------------------------------------------------------------------------
// Recording back end

class LobbyListsDrawTest : public TEV::test::RecordingDrawTest {};

TEST_F(LobbyListsDrawTest, SeatBoxesAndDotsAreDrawnInTheirSeatsColours)
{
    Sessions open = openFixture();
    TEV::LobbyData::MemorizeOldPositions(open);
    Ptr<TEV::LobbyList> list = new TEV::LobbyList(TEV::UIScrollList::LIST_SQUEEZE, true, false);
    list->SetSize(320, 200);
    list->DisableRescrollAfterChange(false);
    root->Add(RC(list));
    Ptr<TEV::OpenSessionAdapter> adapter = new TEV::OpenSessionAdapter;
    list->SetAdapter(adapter.Get());
    adapter->SetList(open);

    // The first item fills the list: its background, then each seat's box and its dot; the
    // empty seats' dots stay hidden.
    std::vector<std::string> colours;
    for (const TEV::test::RecordedQuad& q : draw())
        colours.push_back(seatColour(q.r, q.g, q.b, q.a));
    ASSERT_GE(colours.size(), 6u);
    const std::vector<std::string> first(colours.begin(), colours.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"45,136,45,255", "41,80,109,255", "17,102,17,255", "170,121,57,255",
                                               "41,80,109,255", "73,109,137,255"}));
}

TEST_F(LobbyListsDrawTest, ARunningItemDrawsItsNameAndCountOnlyWhenThereIsChat)
{
    Sessions running = runningFixture();
    Ptr<TEV::RunningSessionAdapter> adapter = new TEV::RunningSessionAdapter;
    adapter->SetList(running);
    for (int index : {0, 1}) {
        Ptr<TEV::Component> view = adapter->GetComponent(index, nullptr, root.Get(), false);
        auto* item = static_cast<TEV::RunningSessionArea*>(view.Get());
        EXPECT_EQ(item->unseenLabel->IsVisible(), index == 0) << index;
        EXPECT_EQ(rgba(item->background->GetBgColor().r, item->background->GetBgColor().g,
                       item->background->GetBgColor().b, item->background->GetBgColor().a),
                  "41,80,109,255");
    }
}

// ---------------------------------------------------------------------------------------------
// GL back end

constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 1040;
constexpr float kOpenX = 10, kOpenY = 20, kOpenW = 560;
constexpr float kRunningX = 590, kRunningY = 20, kRunningW = 400, kRunningH = 300;

class LobbyListsGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kPictureWidth, kPictureHeight, Fonts::Roboto); }
};

TEST_F(LobbyListsGlTest, BothListsOfAFixtureLobby)
{
    newScene(false);
    TEV::UIManager::Get()->defaultFont = "#roboto";
    TEV::Component* root = scene->GetRoot();
    root->SetSize(kPictureWidth, kPictureHeight);
    Ptr<TEV::Area> ground = TEV::Area::CreateColor(20, 24, 32, 255);
    ground->SetSize(kPictureWidth, kPictureHeight);
    root->Add(RC(ground));

    Sessions open = openFixture();
    Sessions running = runningFixture();
    TEV::LobbyData::MemorizeOldPositions(open);
    TEV::LobbyData::MemorizeOldPositions(running);

    Ptr<TEV::LobbyList> openList = new TEV::LobbyList(TEV::UIScrollList::LIST_SQUEEZE, true, false);
    openList->SetPosition(kOpenX, kOpenY);
    openList->SetSize(kOpenW, 1000);
    openList->DisableRescrollAfterChange(false);
    root->Add(RC(openList));
    Ptr<TEV::OpenSessionAdapter> openAdapter = new TEV::OpenSessionAdapter;
    openList->SetAdapter(openAdapter.Get());
    openAdapter->SetList(open);

    // The running list is reversed: its first item at the bottom.
    Ptr<TEV::LobbyList> runningList = new TEV::LobbyList(TEV::UIScrollList::LIST_SQUEEZE, true, true);
    runningList->SetPosition(kRunningX, kRunningY);
    runningList->SetSize(kRunningW, kRunningH);
    runningList->DisableRescrollAfterChange(false);
    root->Add(RC(runningList));
    Ptr<TEV::RunningSessionAdapter> runningAdapter = new TEV::RunningSessionAdapter;
    runningList->SetAdapter(runningAdapter.Get());
    runningAdapter->SetList(running);

    scene->update(16);
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("lobby_lists.png", shot));

    const auto at = [&](float x, float y) {
        const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
        return seatColour(uint8_t(channel(p, 0)), uint8_t(channel(p, 1)), uint8_t(channel(p, 2)), 255);
    };
    const std::string ground_ = at(5, 5);
    // Seat k's box of open item i, beside its dot: the box centre moved by 0.45 of a side.
    const float bw = kOpenW - 40, bh = 180, side = bh / 3;
    const auto box = [&](int item, int k) {
        return at(kOpenX + 20 + bw * 0.125f + bw * 0.25f * float(k) + side * 0.45f,
                  kOpenY + 200 * float(item) + 20 + bh * 0.75f);
    };
    const auto dot = [&](int item, int k) {
        return at(kOpenX + 20 + bw * 0.125f + bw * 0.25f * float(k), kOpenY + 200 * float(item) + 20 + bh * 0.75f);
    };
    const std::string required = "41,80,109,255", reserved = "170,121,57,255", optional = "73,109,137,255",
                      item = "45,136,45,255";
    EXPECT_EQ(box(0, 0), required);
    EXPECT_EQ(box(0, 1), reserved);
    EXPECT_EQ(box(0, 2), required);
    EXPECT_EQ(box(0, 3), optional);
    EXPECT_EQ(dot(0, 0), "17,102,17,255");
    EXPECT_EQ(dot(0, 1), reserved) << "nobody sits in the reserved seat: no dot";
    EXPECT_EQ(box(1, 2), item) << "beyond a pair's size the seat is not drawn";
    EXPECT_EQ(dot(1, 1), "128,82,21,255");
    EXPECT_EQ(dot(2, 0), "128,21,21,255");
    EXPECT_EQ(box(3, 3), optional) << "five seats show four boxes";
    EXPECT_EQ(box(4, 3), required);

    // Every name has ink in its label; the counts show where there is chat, and nothing
    // shows in the quiet session's count box. In the reversed list item 0 is at the bottom.
    const uint32_t runningGround = shot.pixel(uint32_t(kRunningX + 25), uint32_t(kRunningY + kRunningH - 25));
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(
            inkIn(shot, int(kOpenX + 30), int(kOpenY + 200 * i + 30), int(kOpenX + 30 + bw - 20),
                  int(kOpenY + 200 * i + 110), shot.pixel(uint32_t(kOpenX + 25), uint32_t(kOpenY + 200 * i + 25))),
            50)
            << "open item " << i;
    const auto countInk = [&](int i) {
        const float top = kRunningY + kRunningH - 100 * float(i + 1) + 20 + 10;
        const float left = kRunningX + 20 + (kRunningW - 40 - 40 - 80) + 10 + 10;
        return inkIn(shot, int(left), int(top), int(left + 60), int(top + 60), runningGround);
    };
    EXPECT_GT(countInk(0), 20);
    EXPECT_EQ(countInk(1), 0);
    EXPECT_GT(countInk(2), 20);
    EXPECT_EQ(at(kRunningX + 25, kRunningY + kRunningH - 25), required) << "the running item's colour";
    EXPECT_EQ(at(kRunningX + kRunningW / 2, kRunningY + kRunningH + 20), ground_);
}

TEST_F(LobbyListsGlTest, TheOlderPanelOfARunningSessionWithALongName)
{
    newScene(false);
    TEV::UIManager::Get()->defaultFont = "#roboto";
    TEV::Component* root = scene->GetRoot();
    root->SetSize(kPictureWidth, kPictureHeight);
    Ptr<TEV::Area> ground = TEV::Area::CreateColor(20, 24, 32, 255);
    ground->SetSize(kPictureWidth, kPictureHeight);
    root->Add(RC(ground));

    Ptr<TEV::MultiplayerSessionDetail> panel = new TEV::MultiplayerSessionDetail;
    panel->SetBgType(TEV::Area::BG_COLOR);
    panel->SetBgColor(41, 80, 109, 255);
    panel->SetPosition(100, 270);
    panel->LoadFromMultiplayerSession(LobbyListSession(21, "The <long> voyage of the Kestrel", 4, {}));
    panel->SetSessionType(TEV::MultiplayerSessionDetail::TYPE_RUNNING);
    root->Add(RC(panel));

    scene->update(16);
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("session_detail_panel.png", shot));
    const uint32_t panelColour = shot.pixel(110, 280);
    // The name keeps to its box: nothing of it right of the box, up to the close button.
    EXPECT_GT(inkIn(shot, 150, 320, 450, 405, panelColour), 50);
    EXPECT_EQ(inkIn(shot, 452, 320, 800, 405, panelColour), 0);
    // Load on the right, drop on the left; the close button in the top right corner.
    EXPECT_GT(inkIn(shot, 560, 580, 840, 710, panelColour), 1000);
    EXPECT_GT(inkIn(shot, 160, 580, 440, 710, panelColour), 1000);
    EXPECT_GT(inkIn(shot, 820, 270, 872, 322, panelColour), 100);
}

}  // namespace lobby_lists_gl_test
