// The game's session panel: the settings tables it reads (speeds, ship plans, slot kinds,
// online states), the auto-start placement, the tooltips of its rows, the yes-or-no dialog,
// and three pictures on the game's canvas: an open turn-based session in its owner's view
// (session_detail_open.png), a running mission with its rules window
// (session_detail_running.png) and the kick question (kick_confirm.png).

#include "KQCanvasGameGlFixture.h"

#include "KQAvatar.h"
#include "KQCommonSettingsAdapter.h"
#include "KQInfoWindow.h"
#include "KQKQConfirmDialog.h"
#include "KQKQMultiplayerSessionDetail.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQSettingsArea.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_detail_test {

using Detail = KQ::KQMultiplayerSessionDetail;
using Kiln::String;
using TEV::MultiplayerSession;

// The account the lobby is logged in as. A session with this owner id is seen in its owner's view,
// and one with another owner as a guest or player.
constexpr int kAnn = 7;

// A missing area gives "(none)" and not an empty string, so a widget that was never built cannot
// pass for one with an empty caption.
std::string text(const TEV::UITextArea* area)
{
    return area ? std::string(area->GetText().c_str()) : std::string("(none)");
}

// Compares texture pointers, not file names. The null check in the middle matters: without it an
// area with no texture would match a picture that was not found.
bool shows(const TEV::Area* area, const char* picture)
{
    return area && area->GetTexture() && area->GetTexture() == TEV::Area::FindTexture(picture);
}

TEST(SessionDetailTables, SpeedsGiveTheirTextsAndAPictureForEveryValue)
{
    // Higher speeds have lower text numbers: turn-based 2 gives tb4 (6 - 2) and real-time 4 gives
    // rt3 (7 - 4). Turn-based speeds run from 0 to 5 and real-time ones from 3 to 6; a null marks
    // the values just outside, which have no texts.
    const struct {
        bool realtime;
        int speed;
        const char* shortText;
    } cases[] = {
        {false, 0, "setting_speed_tb6_short"},
        {false, 1, "setting_speed_tb5_short"},
        {false, 2, "setting_speed_tb4_short"},
        {false, 3, "setting_speed_tb3_short"},
        {false, 4, "setting_speed_tb2_short"},
        {false, 5, "setting_speed_tb1_short"},
        {false, 6, nullptr},
        {false, -1, nullptr},
        {true, 2, nullptr},
        {true, 3, "setting_speed_rt4_short"},
        {true, 4, "setting_speed_rt3_short"},
        {true, 5, "setting_speed_rt2_short"},
        {true, 6, "setting_speed_rt1_short"},
        {true, 7, nullptr},
    };
    for (const auto& c : cases) {
        const Detail::SpeedTexts texts = Detail::GetSpeedTexts(c.realtime, c.speed);
        const std::string trace = std::string(c.realtime ? "real-time " : "turn-based ") + std::to_string(c.speed);
        if (!c.shortText) {
            EXPECT_EQ(texts.shortText, nullptr) << trace;
            EXPECT_EQ(texts.name, nullptr) << trace;
        } else {
            ASSERT_NE(texts.shortText, nullptr) << trace;
            // Cuts the 6 characters of "_short": "setting_speed_tb6_short" leaves
            // "setting_speed_tb6", which is the name's key and, with "_desc" added, the
            // description's.
            const std::string stem = std::string(c.shortText).substr(0, std::string(c.shortText).size() - 6);
            // Making one side a std::string compares the characters; two plain char pointers would
            // be compared by address.
            EXPECT_EQ(texts.shortText, std::string(c.shortText)) << trace;
            EXPECT_EQ(texts.name, stem) << trace;
            EXPECT_EQ(texts.description, stem + "_desc") << trace;
        }
        // Stands outside both branches because the picture's name is built from the number alone,
        // even where there are no texts: -1 gives "speed_-1.png".
        EXPECT_EQ(std::string(Detail::GetSpeedImage(c.speed).c_str()),
                  "multiplayerMenu/speed_" + std::to_string(c.speed) + ".png")
            << trace;
    }
}

TEST(SessionDetailTables, ShipPlansMatchExactlyElseByClassAndLaterOnesWin)
{
    // The numeral before the dash picks the icon and the rest picks its look. A name not known
    // after the dash gives "custom", as "II-foo" gives custom2. A plan without a dash, such as
    // "II" or "nothing", changes nothing. Of two plans for one numeral the later decides, even
    // when it is the unknown one: "II-growing" then "II-bar" ends as custom2.
    const struct {
        std::vector<const char*> plans;
        std::vector<const char*> images;
    } cases[] = {
        {{}, {"classic1", "classic2", "classic3"}},
        {{"I-growing", "III-amoeba_with_random_holes"}, {"growing1", "classic2", "amoeba3"}},
        {{"II-foo"}, {"classic1", "custom2", "classic3"}},
        {{"III-foo"}, {"classic1", "classic2", "custom3"}},
        {{"I-foo"}, {"custom1", "classic2", "classic3"}},
        {{"II-random", "II-growing"}, {"classic1", "growing2", "classic3"}},
        {{"II-growing", "II-bar"}, {"classic1", "custom2", "classic3"}},
        {{"nothing"}, {"classic1", "classic2", "classic3"}},
        {{"II", "III", "I"}, {"classic1", "classic2", "classic3"}},
    };
    for (const auto& c : cases) {
        std::vector<String> plans;
        std::string trace;
        for (const char* plan : c.plans) {
            plans.emplace_back(plan);
            trace += std::string(plan) + " ";
        }
        const std::vector<String> images = Detail::GetShipPlanImages(plans);
        // The size is asserted before the loop indexes three entries; a shorter result would
        // otherwise be read past its end.
        ASSERT_EQ(images.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(std::string(images[i].c_str()), "multiplayerMenu/ship_icon_" + std::string(c.images[i]) + ".png")
                << trace << "icon " << i;
    }
}

TEST(SessionDetailTables, SlotKindsAreCountedOverTheSecondToFourthSlot)
{
    // Words that are not reserved, required or closed, such as "optional", "ai" and "nonsense",
    // add to no count. In the second row "required", "reserved" and a missing fourth slot give one
    // of each.
    const struct {
        const char* user2;
        const char* user3;
        const char* user4;
        int reserved, required, closed;
    } cases[] = {
        // Missing "user_2" counts nothing; missing later slots are closed.
        {nullptr, nullptr, nullptr, 0, 0, 2},          {"required", "reserved", nullptr, 1, 1, 1},
        {"optional", "optional", "optional", 0, 0, 0}, {"ai", "ai", "closed", 0, 0, 1},
        {"reserved", "reserved", "reserved", 3, 0, 0}, {"closed", "closed", "closed", 0, 0, 3},
        {"nonsense", "required", "required", 0, 2, 0},
    };
    for (const auto& c : cases) {
        Ptr<Kiln::ConfigMapping> settings = new Kiln::ConfigMapping;
        // A key is set only when the row has a word for it, because an absent key is a case of its
        // own and not the same as an empty value.
        if (c.user2)
            settings->Set("user_2", String(c.user2));
        if (c.user3)
            settings->Set("user_3", String(c.user3));
        if (c.user4)
            settings->Set("user_4", String(c.user4));
        const Detail::SlotCounts counts = Detail::CountSlotKinds(settings.Get());
        const std::string trace =
            std::string(c.user2 ? c.user2 : "-") + "/" + (c.user3 ? c.user3 : "-") + "/" + (c.user4 ? c.user4 : "-");
        EXPECT_EQ(counts.reserved, c.reserved) << trace;
        EXPECT_EQ(counts.required, c.required) << trace;
        EXPECT_EQ(counts.closed, c.closed) << trace;
    }
    // Null settings count like an empty mapping: the missing third and fourth slots make two
    // closed.
    const Detail::SlotCounts none = Detail::CountSlotKinds(nullptr);
    EXPECT_EQ(none.closed, 2);
}

TEST(SessionDetailTables, AccountStatesMapOntoAvatarStates)
{
    EXPECT_EQ(Detail::GetAvatarOnlineState(Kiln::KilnOnlineState::IN_LOBBY), TEV::Avatar::ONLINE_STATE_IN_LOBBY);
    EXPECT_EQ(Detail::GetAvatarOnlineState(Kiln::KilnOnlineState::IN_SESSION), TEV::Avatar::ONLINE_STATE_ELSEWHERE);
    EXPECT_EQ(Detail::GetAvatarOnlineState(Kiln::KilnOnlineState::IN_GAME), TEV::Avatar::ONLINE_STATE_ELSEWHERE);
    EXPECT_EQ(Detail::GetAvatarOnlineState(Kiln::KilnOnlineState::OFFLINE), TEV::Avatar::ONLINE_STATE_OFFLINE);
    // A number that is none of the four states above falls back to offline instead of passing
    // through.
    EXPECT_EQ(Detail::GetAvatarOnlineState(Kiln::KilnOnlineState::OnlineState(9)), TEV::Avatar::ONLINE_STATE_OFFLINE);
}

// A user of a session made by MakeSession. The id is what a Seat and the session's owner refer to.
struct Person {
    int id;
    const char* login;
    bool ai;
};

// One slot of the session, in display order. The status goes into the slot unchanged; the tests
// use 0 for a seated player, 1 with a reserved login, 2 for an empty seat and 4 for the computer's
// seat.
struct Seat {
    int user;  // -1 none
    const char* reserved;
    int status;
};

// Builds a session in memory with no server behind it. Settings are left to the caller, who must
// fill them before show() so that the panel finds them when it is built.
Ptr<MultiplayerSession> MakeSession(int id, const char* name, int state, int owner, const std::vector<Person>& users,
                                    const std::vector<Seat>& seats)
{
    Ptr<MultiplayerSession> session = new MultiplayerSession(id, name);
    session->ownerId = owner;
    session->SetState(state);
    session->maxPlayers = 4;
    session->hasSlots = true;
    // The type follows from the state, 1 being a running session and any other value an open one.
    // show() files the session by this type, so the two must agree.
    session->type = state == 1 ? MultiplayerSession::Running : MultiplayerSession::Open;
    // Users are added before the seats because a seat looks its user up in the session by id.
    for (const Person& person : users) {
        Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(person.id);
        account->login = person.login;
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        Ptr<TEV::LobbyOnlineAccount> user = new TEV::LobbyOnlineAccount(account.Get());
        user->isAi = person.ai;
        session->users.push_back(user);
    }
    int n = 0;
    for (const Seat& seat : seats) {
        TEV::LobbySlot slot;
        slot.id = n++;
        slot.name = "seat";
        slot.status = seat.status;
        slot.reservedLogin = seat.reserved;
        if (seat.user >= 0) {
            slot.user = session->GetOnlineUserByID(seat.user);
            slot.userId = seat.user;
            // The lookup may find nobody when a seat names an id that is not among the users. The
            // slot then keeps the bare id, and only a found user is marked as seated.
            if (slot.user)
                slot.user->hasSlot = true;
        }
        // The slot is stored by value, so it has to be complete before it is pushed; later changes
        // to the local one would not reach the session.
        session->slots.push_back(slot);
    }
    return session;
}

class SessionDetailGameGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(768, 1024); }
    void beforeSession() override
    {
        lobby = new TEV::LobbyData(false, true, nullptr);
        // The tests put their sessions into the lobby's lists by hand, so automatic loading is
        // turned off.
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
    }
    void TearDown() override
    {
        // The game is null when the set-up failed before making it. Scenes are cleared first, then
        // the test's own references dropped, and last the base class takes the canvas down.
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // Puts a session into the lobby and opens it on the panel. The result is null when the panel
    // is of another class, so callers assert it before use.
    Detail* show(const Ptr<MultiplayerSession>& session)
    {
        const int id = session->GetSessionId();
        if (session->type == MultiplayerSession::Running) {
            // A session goes into both the map by id and the ordered list of its type. It must be
            // there before PutSessionOnDetail, which is given nothing but the id.
            lobby->runningSessions[id] = session;
            lobby->runningSessionsOrdered.push_back(session);
        } else {
            lobby->openSessions[id] = session;
            lobby->openSessionsOrdered.push_back(session);
        }
        // The scene is made once and kept for later calls. The list is marked as loaded before
        // that, so the new scene starts with the lobby's lists as they stand.
        if (!scene) {
            lobby->listLoaded = true;
            scene = new KQ::MultiplayerLobbyV2;
            game->AddScene(scene.Get());
        }
        // The picture's game has no server: the connecting overlay stays out of it.
        if (scene->GetConnectionOverlay())
            scene->GetConnectionOverlay()->SetVisible(false);
        scene->PutSessionOnDetail(id);
        return dynamic_cast<Detail*>(scene->GetSessionDetail());
    }
    // Hands the panel a button event as if the source had been tapped. No hit test takes place, so
    // a tap here works even on a covered or hidden control; reach is tested separately with the
    // close button.
    void tap(Detail* detail, Kiln::GestureAccepter* source)
    {
        TEV::UIButtonEvent event;
        detail->ProcessGesture(source, &event);
    }
    // Every shown text of the panel fits its box.
    void expectTextsFit(TEV::Component* root)
    {
        // Goes down the whole tree but skips a hidden component with all its children. Only widths
        // are compared, with one unit to spare for rounding; a text that is too high goes
        // unnoticed.
        for (const Ptr<TEV::Component>& child : root->GetChildren()) {
            if (!child->IsVisible())
                continue;
            if (auto* area = dynamic_cast<TEV::UITextArea*>(child.Get()))
                if (TEV::BMLabel* label = area->GetLabel(); label && !area->GetText().isEmpty())
                    if (Kiln::TextSimple* t = label->GetTextObject()) {
                        EXPECT_LE(t->GetTextWidth(), area->GetWidth() + 1.0f) << area->GetText().c_str();
                    }
            expectTextsFit(child.Get());
        }
    }

    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
    kgfx::test::Image shot;
};

TEST_F(SessionDetailGameGlTest, AnOpenTurnBasedSessionInItsOwnersView)
{
    // The name has an apostrophe and angle brackets to exercise the escaping checked further down.
    // Of the four seats the first is the owner's, the second is held for "zed", the third is taken
    // by user 31 and the fourth is empty.
    Ptr<MultiplayerSession> session =
        MakeSession(50, "Ann's <Friday> run", 0, kAnn, {{kAnn, "ann", false}, {31, "cid", false}},
                    {{kAnn, "", 0}, {-1, "zed", 1}, {31, "", 0}, {-1, "", 2}});
    session->requiredPlayers = 2;
    // The panel reads these while it is being built, so they are all set ahead of show(). The
    // third flight is left out on purpose, to be told apart from the first two.
    Kiln::ConfigMapping* settings = session->GetSettings().Get();
    settings->Set("speed", 2);
    settings->Set("deck", String("roughDeck"));
    settings->Set("flight_option", String("autopilot"));
    settings->Set("autostart", true);
    settings->Set("flight_I", true);
    settings->Set("flight_II", true);
    settings->Set("pileConfigSTI", String("no_such_piles.yaml"));
    settings->Set("user_2", String("reserved"));
    settings->Set("user_3", String("required"));
    settings->Set("user_4", String("optional"));
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    settle();

    EXPECT_FALSE(detail->IsRealtime());
    EXPECT_EQ(detail->GetSlotAvatars().size(), 4u);
    EXPECT_EQ(detail->GetSlotLabels().size(), 4u);
    EXPECT_TRUE(shows(detail->GetGameTypeRow()->icon.Get(), "multiplayerMenu/turnbased.png"));
    EXPECT_TRUE(shows(detail->GetSpeedRow()->icon.Get(), "multiplayerMenu/speed_2.png"));
    EXPECT_EQ(text(detail->GetSpeedRow()->text.Get()), "Steady");
    EXPECT_TRUE(shows(detail->GetDeckRow()->icon.Get(), "multiplayerMenu/deck_rough.png"));
    EXPECT_TRUE(shows(detail->GetFlightControlRow()->icon.Get(), "multiplayerMenu/option_autopilot.png"));
    EXPECT_TRUE(shows(detail->GetTilesRow()->icon.Get(), "multiplayerMenu/components_special.png"))
        << "piles that are none of the choices";
    ASSERT_NE(detail->GetAutostartRow(), nullptr);
    EXPECT_TRUE(shows(detail->GetAutostartRow()->icon.Get(), "multiplayerMenu/autostart.png"));
    // Icons count from 0, so icon 2 belongs to the third flight, which the settings do not have:
    // its ship plan is hidden and its flight icon is dimmed to an alpha of 63 out of 255, while
    // the others stay at full strength.
    EXPECT_TRUE(detail->GetShipPlanIcon(0)->IsVisible());
    EXPECT_FALSE(detail->GetShipPlanIcon(2)->IsVisible());
    EXPECT_EQ(detail->GetFlightIcon(2)->GetBgColor().a, 63);
    EXPECT_EQ(detail->GetFlightIcon(0)->GetBgColor().a, 255);
    for (const Ptr<TEV::UITextButton>& join : detail->GetSlotJoinButtons())
        EXPECT_FALSE(join->IsVisible());
    // The owner sees start: the auto-start row is its icon alone beside it.
    ASSERT_TRUE(detail->GetStartButton()->IsVisible());
    EXPECT_FLOAT_EQ(detail->GetAutostartRow()->GetX(), 480.0f);
    EXPECT_FLOAT_EQ(detail->GetAutostartRow()->GetWidth(), 100.0f);
    EXPECT_FALSE(detail->GetAutostartRow()->text->IsVisible());
    EXPECT_EQ(text(detail->GetSlotLabels()[1].Get()), "zed") << "the reservation's name";
    // The caption is compared as the label receives it, with the markup characters escaped, and
    // not as a player sees it.
    EXPECT_EQ(text(detail->GetNameButton()), "Ann&apos;s &lt;Friday&gt; run");

    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "session_detail_open.png", shot, CIwColour{16, 20, 32, 255}));
    expectTextsFit(detail);

    // A row's tap opens its tooltip and stops there.
    tap(detail, detail->GetSpeedRow());
    // The row's own text is the short "Steady"; the tooltip has the longer title with the same
    // picture.
    ASSERT_NE(detail->GetTooltipAdapter(), nullptr);
    ASSERT_EQ(detail->GetTooltipAdapter()->GetCount(), 1);
    EXPECT_EQ(std::string(detail->GetTooltipAdapter()->GetItem(0).image.c_str()), "multiplayerMenu/speed_2.png");
    EXPECT_EQ(std::string(detail->GetTooltipAdapter()->GetItem(0).title.c_str()), "Steady turns");
    // The game's settings entry in its tooltip look, at the lobby's tooltip size.
    auto* tooltip = dynamic_cast<KQ::CommonSettingsAdapter*>(detail->GetTooltipAdapter());
    // The adapter must be the game's own class; the fields below are read through this cast.
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->tooltipStyle);
    EXPECT_FLOAT_EQ(tooltip->itemWidth, 1200.0f);
    EXPECT_FLOAT_EQ(tooltip->itemHeight, 230.0f);
    EXPECT_FALSE(tooltip->wideLayout);
    // Frames have to pass before the tooltip list is looked at and drawn.
    settle();
    ASSERT_TRUE(detail->GetTooltipList()->IsVisible());
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "session_detail_tooltip.png", shot, CIwColour{16, 20, 32, 255}));
    expectTextsFit(detail->GetTooltipList());
    tap(detail, detail->GetGameTypeRow());
    // Tapping another row replaces the entry of the one before: the count stays at 1 and does not
    // grow to 2.
    ASSERT_EQ(detail->GetTooltipAdapter()->GetCount(), 1);
    EXPECT_EQ(std::string(detail->GetTooltipAdapter()->GetItem(0).title.c_str()), "Turn-based");
}

TEST_F(SessionDetailGameGlTest, TheCloseButtonTakesTapsUpTo30BeyondItsPicture)
{
    // The owner is user 20 and the local account has no seat, so the panel is seen by an outsider.
    Ptr<MultiplayerSession> session =
        MakeSession(54, "Open run", 0, 20, {{20, "bea", false}}, {{20, "", 0}, {-1, "", 2}});
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    settle();
    TEV::UITextButton* close = detail->GetCloseButton();
    ASSERT_NE(close, nullptr);
    // The points below are worked out from a side of 52, so another size would make them
    // meaningless; hence an ASSERT.
    ASSERT_FLOAT_EQ(close->GetWidth(), 52.0f);
    Kiln::Camera* camera = close->GetCamera();
    ASSERT_NE(camera, nullptr);
    // Points in the button's own units, from its corner: inside, within the reach, beyond it.
    const struct {
        float x, y;
        bool closes;
    } cases[] = {
        {26, 26, true},           {-25, 26, true},  {26, 52 + 28, true},
        {52 + 28, 52 + 28, true}, {-35, 26, false}, {26, 52 + 35, false},
    };
    for (const auto& c : cases) {
        // The query works in screen coordinates, so a point in the button's units goes through
        // world space and the button's own camera first.
        const CIwFVec2 at = camera->WorldToScreenCoords(close->GetWorldPosCenter(CIwFVec3(c.x, c.y, 0)), true);
        TEV::Component::EventAccepterQueryResult hit;
        // Asking from the scene's root and not from the button lets anything lying over it win the
        // tap, as it would in the game.
        scene->GetRoot()->GetEventAccepter(at.x, at.y, Kiln::TapGestureEvent::CLASS_NAME, hit);
        EXPECT_EQ(hit.accepter == close->GetAccepterFace(), c.closes) << c.x << ", " << c.y;
    }
}

TEST_F(SessionDetailGameGlTest, TheSettingsMarkTheAvatarsBeyondTheSeatsAndTheSpeedTakesItsDefault)
{
    // Required before reserved in the settings, no fourth seat: the reserved frame comes
    // first, then the required one, and the missing seat is closed without a picture. Two
    // empty seats: avatars 3 and 4 keep the settings' marks.
    Ptr<MultiplayerSession> session = MakeSession(55, "Empty run", 0, 20, {}, {{-1, "", 2}, {-1, "", 2}});
    // The fourth slot is left unset, which counts as closed.
    Kiln::ConfigMapping* settings = session->GetSettings().Get();
    settings->Set("user_2", String("required"));
    settings->Set("user_3", String("reserved"));
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->GetSlotAvatars().size(), 4u);
    EXPECT_EQ(detail->GetSlotLabels().size(), 2u) << "the added avatars have no name label";
    // The cast result is used unchecked, so the index must be valid and the avatar of the game's
    // class; the size is asserted above.
    const auto avatar = [detail](size_t i) { return dynamic_cast<KQ::Avatar*>(detail->GetSlotAvatars()[i].Get()); };
    // The marks go out by kind from the second avatar on: one reserved to index 1, one required to
    // index 2, one closed to index 3. The order of the keys in the settings does not matter, since
    // user_2 is the required one here.
    EXPECT_TRUE(shows(avatar(2)->GetFrame(), "multiplayerMenu/slot_required.png"));
    EXPECT_FALSE(avatar(2)->IsPictureRemoved());
    EXPECT_TRUE(shows(avatar(3)->GetFrame(), "multiplayerMenu/slot_closed.png"));
    EXPECT_TRUE(avatar(3)->IsPictureRemoved());
    // The seats' own looks come after the settings' marks; alone, the second avatar is reserved.
    EXPECT_TRUE(shows(avatar(1)->GetFrame(), "multiplayerMenu/slot_optional.png"));
    // Runs the settings' step by itself, without the seats' step that follows it in a full load,
    // so the mark it puts on the second avatar can be seen.
    detail->LoadFromMultiplayerSession();
    EXPECT_TRUE(shows(avatar(1)->GetFrame(), "multiplayerMenu/slot_reserved.png"));
    // A turn-based session without a speed plays speed 4.
    EXPECT_EQ(text(detail->GetSpeedRow()->text.Get()), "Fast");
    EXPECT_TRUE(shows(detail->GetSpeedRow()->icon.Get(), "multiplayerMenu/speed_4.png"));
    // The tooltip must fall back to the same speed as the row, or the two would disagree when the
    // setting is missing.
    EXPECT_EQ(std::string(detail->GetSpeedTooltip().image.c_str()), "multiplayerMenu/speed_4.png");
}

TEST_F(SessionDetailGameGlTest, TheAutoStartRowFollowsTheButtonsShown)
{
    // Start outranks the others: with it shown the row shrinks to 100 wide at 480 and loses its
    // text, whether or not join is there too. Join or leave alone moves the full row to the left
    // at 100, and with no button it sits at 530.
    const struct {
        bool start, join, leave;
        float x, width;
        bool textShown;
    } cases[] = {
        {false, false, false, 530, 480, true}, {false, true, false, 100, 480, true},
        {false, false, true, 100, 480, true},  {true, false, false, 480, 100, false},
        {true, true, false, 480, 100, false},
    };
    Ptr<MultiplayerSession> session =
        MakeSession(51, "Open run", 0, 20, {{20, "bea", false}}, {{20, "", 0}, {-1, "", 2}});
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    // The row exists because this session is open; a panel built for a running one has none.
    ASSERT_NE(detail->GetAutostartRow(), nullptr);
    for (const auto& c : cases) {
        detail->GetStartButton()->SetVisible(c.start);
        detail->GetJoinButton()->SetVisible(c.join);
        detail->GetLeaveButton()->SetVisible(c.leave);
        // Visibility is set by hand above, so the row has to be placed again explicitly before it
        // is measured.
        detail->UpdateOpenAutostart();
        // Each bool prints as 0 or 1, so "110" in a failure means start and join shown, leave
        // hidden.
        const std::string trace = std::to_string(c.start) + std::to_string(c.join) + std::to_string(c.leave);
        EXPECT_FLOAT_EQ(detail->GetAutostartRow()->GetX(), c.x) << trace;
        EXPECT_FLOAT_EQ(detail->GetAutostartRow()->GetWidth(), c.width) << trace;
        EXPECT_EQ(detail->GetAutostartRow()->text->IsVisible(), c.textShown) << trace;
    }
}

TEST_F(SessionDetailGameGlTest, ARunningMissionWithItsRulesAndAComputerOpponent)
{
    // State 1 makes this a running session. Ann holds the second seat but is not the owner, and
    // the third belongs to a computer player.
    Ptr<MultiplayerSession> session =
        MakeSession(52, "Ion storm", 1, 20, {{20, "bea", false}, {kAnn, "ann", false}, {40, "Computer", true}},
                    {{20, "", 0}, {kAnn, "", 0}, {40, "", 4}, {-1, "", 2}});
    Kiln::ConfigMapping* settings = session->GetSettings().Get();
    settings->Set("multiplayermission", String("ion_storm"));
    settings->Set("missionname", String("ion_storm"));
    // A board the bundle has, as the missions name theirs: its miniature shows the page.
    settings->Add("infowindowconfig",
                  Kiln::Config::LoadFromYamlString(String::Wrap("[{boardname: tutorial/infoGameGoal.png}]")).Get());
    settings->Set("is_realtime", true);
    settings->Set("is_quick_match", true);
    // Set although a quick duel has no flights: the icons below must stay dim in spite of it.
    settings->Set("flight_I", true);
    settings->Set("pileConfigSTI", String("default.yaml"));
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    settle();

    EXPECT_TRUE(detail->IsMission());
    EXPECT_EQ(detail->GetAutostartRow(), nullptr) << "built running";
    ASSERT_NE(detail->GetRulesWindow(), nullptr);
    EXPECT_TRUE(detail->GetRulesWindow()->IsVisible());
    // The quick match decides the row's picture even though is_realtime is set as well; the
    // tooltip at the end still shows the real-time picture.
    EXPECT_TRUE(shows(detail->GetGameTypeRow()->icon.Get(), "multiplayerMenu/quickduel.png"));
    EXPECT_TRUE(shows(detail->GetTilesRow()->icon.Get(), "multiplayerMenu/components_classic.png"))
        << "the choice's key matches";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(detail->GetFlightIcon(i)->GetBgColor().a, 63) << "a quick duel plays no flights";
        EXPECT_FALSE(detail->GetShipPlanIcon(i)->IsVisible());
    }
    // No speed is set. The default number is 4 as in a turn-based session, but there it reads
    // "Fast": the two modes have separate texts for the same number.
    EXPECT_EQ(text(detail->GetSpeedRow()->text.Get()), "Normal") << "real-time speed 4 by default";
    auto* computer = dynamic_cast<KQ::Avatar*>(detail->GetSlotAvatars()[2].Get());
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(computer->IsAIAvatar());
    EXPECT_FALSE(computer->IsOnlineMarkerVisible());
    // An alpha of 127 is about half strength, so the free seat stays visible but faded, and its
    // name label is hidden.
    EXPECT_EQ(detail->GetSlotAvatars()[3]->GetBgColor().a, 127) << "an empty seat of a running game";
    EXPECT_FALSE(detail->GetSlotLabels()[3]->IsVisible());
    EXPECT_TRUE(detail->GetDropButton()->IsVisible());

    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "session_detail_running.png", shot, CIwColour{16, 20, 32, 255}));
    expectTextsFit(detail);

    // A quick duel is a real-time game: its game-type tooltip has the real-time entry alone.
    tap(detail, detail->GetGameTypeRow());
    ASSERT_NE(detail->GetTooltipAdapter(), nullptr);
    ASSERT_EQ(detail->GetTooltipAdapter()->GetCount(), 1);
    EXPECT_EQ(std::string(detail->GetTooltipAdapter()->GetItem(0).image.c_str()), "multiplayerMenu/realtime.png");
}

TEST_F(SessionDetailGameGlTest, TheKickQuestionNamesThePlayerAndTheSessionEscaped)
{
    // Both names contain markup characters, the player's angle brackets and the session's
    // ampersand, because each is put into the question.
    Ptr<MultiplayerSession> session = MakeSession(53, "Ann & co", 0, kAnn, {{kAnn, "ann", false}, {31, "<cid>", false}},
                                                  {{kAnn, "", 0}, {31, "", 0}, {-1, "", 2}});
    Detail* detail = show(session);
    ASSERT_NE(detail, nullptr);
    // This tap picks the player. It has to come before the kick button's tap, since that button is
    // about the user whose tooltip is open.
    tap(detail, detail->GetSlotButtons()[1].Get());
    EXPECT_EQ(detail->GetTooltipUserId(), 31);
    ASSERT_TRUE(detail->GetKickButton()->IsVisible());
    tap(detail, detail->GetKickButton());
    auto* dialog = dynamic_cast<KQ::KQConfirmDialog*>(detail->GetKickDialog());
    ASSERT_NE(dialog, nullptr);
    // Both names are escaped on their way into the sentence. Unescaped, "<cid>" could be taken for
    // a tag and vanish from the question.
    EXPECT_EQ(text(dialog->GetTextArea()), "Remove &lt;cid&gt; from Ann &amp; co?");
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 1000.0f) << "whatever size the panel asks";
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), 500.0f);
    EXPECT_FLOAT_EQ(dialog->GetNoButton()->GetX(), 75.0f);
    EXPECT_FLOAT_EQ(dialog->GetSubmitButton()->GetX(), 525.0f);
    EXPECT_EQ(text(dialog->GetSubmitButton()), "Remove");
    EXPECT_EQ(text(dialog->GetNoButton()), "Keep");
    settle();
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "kick_confirm.png", shot, CIwColour{16, 20, 32, 255}));
}

// Needs no game or canvas: the dialog is built and laid out by itself, so it must cope without a
// scene around it.
TEST(KQConfirmDialogTest, NullTextsGiveEmptyCaptions)
{
    Ptr<KQ::KQConfirmDialog> dialog = new KQ::KQConfirmDialog(nullptr, nullptr, nullptr);
    dialog->InitUI();
    // The content keeps its fixed width of 1000 although the dialog is given only 300.
    dialog->SetSize(300, 200);
    EXPECT_EQ(text(dialog->GetSubmitButton()), "");
    EXPECT_EQ(text(dialog->GetNoButton()), "");
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 1000.0f);
    // Colours are independent of the texts: even with empty captions the confirming button is red
    // and the refusing one is white.
    const CIwColour red = dialog->GetSubmitButton()->GetTextColor();
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 50);
    const CIwColour white = dialog->GetNoButton()->GetTextColor();
    EXPECT_EQ(white.g, 255);
}

}  // namespace session_detail_test
