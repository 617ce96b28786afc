// The setup screens of custom and pass-and-play games: what a new screen shows, flights and
// their plan picker, the game type and set, the player slots with their window and colours,
// the advanced settings window, the main menu's entries, and pictures of the screen and its
// two windows.
#include "../TEV/TEVGlPictureFixture.h"
#include "../TEV/TEVTestGame.h"

#include "KQAIInfo.h"
#include "KQAdvancedSettingsWindow.h"
#include "KQAvatar.h"
#include "KQAvatarColorChooser.h"
#include "KQFolderListing.h"
#include "KQGame.h"
#include "KQColorManager.h"
#include "KQGameStartMenuScene.h"
#include "KQMainMenuScene.h"
#include "KQMissionDescription.h"
#include "KQPicker.h"
#include "KQPlayer.h"
#include "KQPlayerSettingWindow.h"
#include "KQPlayerSettingsView.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSessionFixture.h"
#include "KQShipTypeBtn.h"

#include "s3eFile.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnRandom.h"

#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using KQ::GameStartMenuScene;
using KQ::PlayerSettingWindow;

// The game's canvas, recording the missions it is asked to run.
class SetupScreenGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    // One unit a pixel also for the sizes kept in inches.
    SetupScreenGame() : UnitScreenGame(1536, 2048)
    {
        // Both factors are set after the base constructor has made the canvas of 1536 by 2048, so
        // positions such as 448 can be compared as whole units.
        virtualScreen->scaleX = 1.0f;
        virtualScreen->scaleY = 1.0f;
    }
    // Stores a copy of the description and starts nothing. A test can press start, count the
    // entries and read the deck script and flight option the screen handed over, with no mission
    // running behind it.
    void RunMission(const KQ::MissionDescription& description) override { run.push_back(description); }
    std::vector<KQ::MissionDescription> run;
};

// The bundle's texts and opponents, a profile "Ann" in red and no settings file yet.
void PrepareSetupGame(KQ::Game& game, Ptr<TEV::Profiles>& profiles)
{
    s3eFileReadConfig();
    // The argument is a reference to the fixture's own pointer, so the fixture and the game hold
    // the same profiles. A test that needs others must change both, as the first-start test does.
    profiles = new TEV::Profiles;
    Ptr<TEV::Profile> ann = new TEV::Profile(Kiln::String("Ann"));
    ann->SetFavouriteColor(Kiln::COLOR_RED);
    ann->avatar = "avatars/common/female/02.png";
    profiles->AddProfile(ann.Get(), true);
    game.SetProfiles(profiles);
    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Set("version", 350);
    game.SetConfig(config);
    game.GetAIInfoList().LoadAIInfos();
    // Built only to be asked for its two file paths and never opened. It comes after the profiles
    // are set, since the settings lie in a folder named after the profile. Both modes' files are
    // deleted, because a screen saved by an earlier test would otherwise load in place of the
    // defaults.
    GameStartMenuScene probe(false);
    Kiln::File::fileDelete(probe.GetSettingPath(false).c_str());
    Kiln::File::fileDelete(probe.GetSettingPath(true).c_str());
}

// A missing label gives "(none)", so a string comparison fails with a readable text instead of
// following a null pointer and ending the whole run.
const char* TextOf(TEV::BMLabel* label)
{
    return label ? label->GetText() : "(none)";
}

// Scenes are stacked with the newest last: with the screen and a window open the count is 2 and
// index 1 is the window. The count is tested first because it is unsigned, and 0 - 1 would wrap to
// a huge index.
Kiln::BaseScene* TopOf(Kiln::BaseGame& game)
{
    return game.GetSceneCount() ? game.GetScene(game.GetSceneCount() - 1) : nullptr;
}

// A null component counts as not shown, so a false result does not tell a hidden picture from an
// absent one. Where absence is the point, the tests compare with nullptr instead.
bool Shown(TEV::Component* c)
{
    return c && c->IsVisible();
}

// Gives each test a fresh game prepared with one profile, and drives the screens as a player
// would: open a screen, tap components, look at the top of the scene stack. Windows are reached
// through the slots rather than built directly, so the wiring between slot, screen and window is
// tested too.
class SetupScreenTest : public GameSessionFixture<SetupScreenGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<SetupScreenGame>::SetUp();
        PrepareSetupGame(*game, profiles);
    }
    void TearDown() override
    {
        // The scenes go first, while the profiles and the game they work with still exist. Then
        // the game lets go of the profiles, and only after that does the base fixture take the
        // game down.
        game->ClearScenes();
        game->SetProfiles(nullptr);
        GameSessionFixture<SetupScreenGame>::TearDown();
    }
    GameStartMenuScene* open(bool passAndPlay)
    {
        // The local pointer ends with this function, so from then on the game's hold keeps the
        // scene alive. The raw pointer returned is good only until the next scene change: after a
        // second open() the first screen must not be used. The 16 ms frame lets the change take
        // effect before the test looks.
        Ptr<GameStartMenuScene> scene = new GameStartMenuScene(passAndPlay);
        game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
        game->update(16.0f);
        return scene.Get();
    }
    // The player window the slot's avatar or add-player picture opens.
    PlayerSettingWindow* openSlot(GameStartMenuScene& scene, int slot)
    {
        // An occupied slot is opened by its avatar and a free one by its add picture, so the
        // helper works before and after a player is chosen. The cast gives both arms of the
        // conditional one common type.
        KQ::PlayerSettingsView* view = scene.GetSlot(slot);
        EXPECT_TRUE(view->ProcessTapGesture(view->IsOccupied() ? static_cast<TEV::Component*>(view->GetAvatar())
                                                               : view->GetAddImage()));
        // Null when the top scene is not a player window. That is also the result when something
        // else lies over the window, so the first-start test searches the whole stack instead.
        return dynamic_cast<PlayerSettingWindow*>(TopOf(*game));
    }
    bool tap(Kiln::BaseScene& scene, TEV::Component* on)
    {
        // Sends the gesture to the scene together with the component it hit, and returns whether
        // it was taken. Passing a scene's root stands for a tap beside all its controls, which is
        // how the tests close pickers and windows.
        Kiln::TapGestureEvent event;
        return scene.ProcessGesture(on, &event);
    }
    Ptr<TEV::Profiles> profiles;
};

TEST_F(SetupScreenTest, ANewScreenShowsTheDefaultsOfItsMode)
{
    GameStartMenuScene* custom = open(false);
    EXPECT_STREQ(TextOf(custom->GetLabel(GameStartMenuScene::FlightRoundsLabel)), "1 flight");
    EXPECT_STREQ(TextOf(custom->GetLabel(GameStartMenuScene::PlayersLabel)), "3 players");
    EXPECT_STREQ(TextOf(custom->GetLabel(GameStartMenuScene::GameTypeLabel)), "Real time");
    EXPECT_STREQ(TextOf(custom->GetLabel(GameStartMenuScene::GameSetLabel)), "Base game");
    // The first argument picks the kind (true is turn-based), the second the chosen or unchosen
    // look. With real time chosen, the pictures (false, true) and (true, false) show and (false,
    // false) is hidden. The game set pictures below follow the same scheme, with true for the
    // expansion.
    EXPECT_TRUE(Shown(custom->GetGameTypePicture(false, true)));
    EXPECT_FALSE(Shown(custom->GetGameTypePicture(false, false)));
    EXPECT_TRUE(Shown(custom->GetGameTypePicture(true, false)));
    EXPECT_TRUE(Shown(custom->GetGameSetPicture(false, true)));
    EXPECT_TRUE(Shown(custom->GetGameSetPicture(true, false)));
    EXPECT_TRUE(custom->GetFlightButton(GameStartMenuScene::FlightI)->IsActive());
    EXPECT_FALSE(custom->GetFlightButton(GameStartMenuScene::FlightII)->IsActive());
    EXPECT_STREQ(custom->GetSlot(0)->GetLabelText(), "Ann");
    // These two opponents and the local player make the "3 players" of the label. Their colours
    // must differ from the player's red and, checked after the loop, from each other.
    for (int i : {1, 2}) {
        ASSERT_NE(custom->GetSlot(i)->GetAI(), nullptr) << i;
        EXPECT_EQ(custom->GetSlot(i)->GetAI()->idName, Kiln::String("easy_random"));
        EXPECT_STREQ(custom->GetSlot(i)->GetLabelText(), "Random rookie");
        EXPECT_NE(custom->GetSlot(i)->GetColor(), Kiln::COLOR_RED) << "the local player's";
    }
    EXPECT_NE(custom->GetSlot(1)->GetColor(), custom->GetSlot(2)->GetColor());
    EXPECT_FALSE(custom->GetSlot(3)->IsOccupied());
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_CUSTOM);
    EXPECT_FLOAT_EQ(custom->GetGameTypePicture(true, true)->GetX(), 448.0f);

    // This replaces the custom screen, so `custom` is not touched from here on. The same getters
    // now describe the other mode's defaults.
    GameStartMenuScene* pap = open(true);
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_PASS_AND_PLAY);
    EXPECT_EQ(pap->GetGameTypePicture(false, false), nullptr) << "no real time in pass and play";
    EXPECT_TRUE(Shown(pap->GetGameTypePicture(true, true)));
    // With no real-time picture beside it, the turn-based one stands 122 units further left than
    // in a custom game: 448 - 326.
    EXPECT_FLOAT_EQ(pap->GetGameTypePicture(true, true)->GetX(), 326.0f);
    EXPECT_STREQ(TextOf(pap->GetLabel(GameStartMenuScene::PlayersLabel)), "1 player");
    EXPECT_STREQ(TextOf(pap->GetLabel(GameStartMenuScene::TitleLabel)), "Pass and Play");
    for (int i : {1, 2, 3})
        EXPECT_FALSE(pap->GetSlot(i)->IsOccupied()) << i;
}

TEST_F(SetupScreenTest, FlightsKeepOneOnAndThePickerChoosesTheirPlans)
{
    GameStartMenuScene* scene = open(false);
    KQ::ShipTypeBtn* first = scene->GetFlightButton(GameStartMenuScene::FlightI);
    KQ::ShipTypeBtn* second = scene->GetFlightButton(GameStartMenuScene::FlightII);
    // The tap is taken although it changes nothing: the screen handles it and refuses to switch
    // off the last flight. The return value therefore says who handled the tap, not whether a
    // flight changed.
    EXPECT_TRUE(tap(*scene, first));
    EXPECT_TRUE(first->IsActive()) << "the only flight stays on";
    tap(*scene, second);
    EXPECT_STREQ(TextOf(scene->GetLabel(GameStartMenuScene::FlightRoundsLabel)), "2 flights");
    tap(*scene, first);
    EXPECT_FALSE(first->IsActive());
    EXPECT_STREQ(TextOf(scene->GetLabel(GameStartMenuScene::FlightRoundsLabel)), "1 flight");
    EXPECT_FALSE(scene->GetPicker()->IsShown()) << "no picker in the base game";

    // Tapping the unchosen expansion picture switches the set. From here a tap on a flight opens
    // the picker of its plans instead of switching the flight on or off.
    tap(*scene, scene->GetGameSetPicture(true, false));
    ASSERT_TRUE(scene->IsExpansion());
    EXPECT_TRUE(Shown(scene->GetGameSetPicture(true, true)));
    tap(*scene, second);
    ASSERT_TRUE(scene->GetPicker()->IsShown());
    std::vector<std::string> listed;
    // The pictures are gathered in the order the picker holds them, so the comparison below checks
    // the order of the plans as well as which ones are offered.
    for (const Ptr<KQ::PickerItem>& item : scene->GetPicker()->GetItems())
        listed.push_back(item->GetImage().c_str());
    const std::vector<std::string> order = {"multiplayerMenu/ship_icon_classic2.png",
                                            "multiplayerMenu/ship_icon_random2.png",
                                            "multiplayerMenu/ship_icon_growing2.png",
                                            "multiplayerMenu/ship_icon_amoeba2.png", "multiplayerMenu/noship.png"};
    EXPECT_EQ(listed, order);
    // The items are keyed by plan name, and the classic plan's key is just the flight's number. It
    // is marked at the start because no other plan has been chosen yet.
    EXPECT_TRUE(scene->GetFlightItems(GameStartMenuScene::FlightII).at("II")->IsSelected());
    // "none" for the only flight on leaves it on.
    tap(*scene, scene->GetFlightItems(GameStartMenuScene::FlightII).at("none").Get());
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(scene->GetPicker()->IsShown());

    tap(*scene, scene->GetFlightButton(GameStartMenuScene::FlightIII));
    tap(*scene, scene->GetFlightItems(GameStartMenuScene::FlightIII).at("III-random").Get());
    EXPECT_TRUE(scene->GetFlightButton(GameStartMenuScene::FlightIII)->IsActive()) << "switched on";
    // Plans are indexed from 0, so flight III is entry 2 and flight II entry 1. Whether a flight
    // is on is kept apart from its plan, so "none" leaves the plan name as it was.
    EXPECT_EQ(scene->settings.shipPlans[2], Kiln::String("III-random"));
    EXPECT_EQ(scene->settings.shipPlans[1], Kiln::String("II")) << "choosing none keeps the plan";

    // Back to the base game: the normal pictures; the chosen plans stay for later.
    tap(*scene, scene->GetGameSetPicture(false, false));
    EXPECT_FALSE(scene->IsExpansion());
    EXPECT_EQ(scene->settings.shipPlans[2], Kiln::String("III-random"));
    tap(*scene, scene->GetGameSetPicture(true, false));
    tap(*scene, scene->GetFlightButton(GameStartMenuScene::FlightII));
    EXPECT_EQ(scene->GetPicker()->GetItems().size(), 5u);
    // A tap on anything else closes the picker.
    tap(*scene, scene->GetRoot());
    EXPECT_FALSE(scene->GetPicker()->IsShown());
    scene->SetClassic();
    tap(*scene, scene->GetFlightButton(GameStartMenuScene::FlightII));
    EXPECT_FALSE(scene->GetPicker()->IsShown());

    // The start waits for the next frame, and two taps start one mission.
    scene->OnButtonTapped(GameStartMenuScene::StartId);
    scene->OnButtonTapped(GameStartMenuScene::StartId);
    EXPECT_TRUE(game->run.empty());
    game->update(16.0f);
    // A second frame gives a repeated start the chance to show itself. After only one, a mission
    // queued by the second tap could still be waiting and the count of 1 would prove little.
    game->update(16.0f);
    ASSERT_EQ(game->run.size(), 1u);
}

TEST_F(SetupScreenTest, TurnBasedBuildingTakesTheTurnBasedCounterpartsInTheirOwnColours)
{
    GameStartMenuScene* scene = open(false);
    KQ::PlayerSettingsView* second = scene->GetSlot(1);
    KQ::AIInfo* hard = game->GetAIInfo(Kiln::String("hard_safe"), false);
    ASSERT_NE(hard, nullptr);
    // COLOR_NONE names no colour, so the slot takes one from the opponent's own list. The result
    // is kept to compare with the colour after the switch.
    second->SetAiInfo(hard, Kiln::COLOR_NONE);
    Kiln::Color const before = second->GetColor();
    // Slot 4 is filled and emptied again to get a seat that is unoccupied but still remembers its
    // opponent. The switch to turn-based must pass over it, so it keeps the real-time
    // "medium_rich".
    scene->GetSlot(3)->SetAiInfo(game->GetAIInfo(Kiln::String("medium_rich"), false), Kiln::COLOR_NONE);
    scene->GetSlot(3)->RemoveAvatar();
    tap(*scene, scene->GetGameTypePicture(true, false));
    ASSERT_TRUE(scene->IsTurnBased());
    EXPECT_STREQ(TextOf(scene->GetLabel(GameStartMenuScene::GameTypeLabel)), "Turn-based");
    EXPECT_EQ(second->GetAI()->idName, Kiln::String("hard_safe_pap"));
    EXPECT_EQ(second->GetColor(), before) << "the first free colour of its own list again";
    EXPECT_EQ(scene->GetSlot(2)->GetAI()->idName, Kiln::String("easy_random_pap"));
    EXPECT_EQ(scene->GetSlot(3)->GetAI()->idName, Kiln::String("medium_rich")) << "an emptied slot is left alone";
    std::set<Kiln::Color> held;
    // insert() reports false for a value already in the set, so two seats with one colour fail
    // here. Only the three occupied seats are counted.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(held.insert(scene->GetSlot(i)->GetColor()).second) << i;
    // Equality works both ways: each seat's colour is marked as used, and no colour stays marked
    // without a seat. A switch that took new colours but forgot to give back the old ones, or an
    // emptied slot still holding its own, would leave extra entries.
    EXPECT_EQ(scene->colours.used, held);
    tap(*scene, scene->GetGameTypePicture(false, false));
    EXPECT_EQ(second->GetAI()->idName, Kiln::String("hard_safe"));
}

TEST_F(SetupScreenTest, ARandomOpponentBecomesOneOfItsLevelAtTheStart)
{
    std::set<std::string> drawn;
    // Sixty rounds make a missed name very unlikely. If the three are drawn evenly, a given one
    // stays out with a chance of (2/3)^60, about 3 in 100 billion.
    for (int round = 0; round < 60; ++round) {
        KQ::SetupSlotRecord slot;
        slot.empty = false;
        slot.computer = true;
        slot.opponentId = "easy_random";
        KQ::MissionDescription mission;
        KQ::PlayerSettingsView::CreatePlayerInfo(slot, mission);
        ASSERT_EQ(mission.players.size(), 1u);
        // CreatePlayerInfo writes the drawn opponent back into the record, which is where the name
        // is read. The record is therefore made anew each round: used again, it would already hold
        // a definite opponent and nothing would be drawn.
        drawn.insert(slot.opponentId.c_str());
        EXPECT_TRUE(mission.players[0].aiId.EndsWith(".ai", true));
    }
    // There are four easy opponents with a character, but the draw only gives 0, 1 or 2. With
    // nobody seated the fourth, "easy_safe", is therefore never reached.
    EXPECT_EQ(drawn, (std::set<std::string>{"easy_angry", "easy_basic", "easy_rich"}))
        << "the first three of the catalogue's real-time easy opponents with a character";

    // A human seat needs no draw and passes straight into the mission. The record sets no gender;
    // the female folder of its picture is all that points to the one expected below.
    KQ::SetupSlotRecord human;
    human.empty = false;
    human.name = "Bea";
    human.avatarFile = "avatars/common/female/03.png";
    human.colour = Kiln::COLOR_GREEN;
    KQ::MissionDescription mission;
    KQ::PlayerSettingsView::CreatePlayerInfo(human, mission);
    ASSERT_EQ(mission.players.size(), 1u);
    EXPECT_EQ(mission.players[0].gender, int32_t(Kiln::GENDER_FEMALE));
    EXPECT_EQ(mission.players[0].name, Kiln::String("Bea"));
    EXPECT_EQ(mission.players[0].preferredColors, std::vector<int32_t>{Kiln::COLOR_GREEN});
}

// A random seat becomes the k-th free opponent of its level and kind (k from one draw of
// three), or keeps its random face when fewer than k + 1 are free: never another one that
// happens to be free.
TEST_F(SetupScreenTest, ARandomSeatIsTheKthFreeOpponentOrStaysRandom)
{
    // The real-time easy opponents with a character, in catalogue order.
    std::vector<std::string> const easy = {"easy_angry", "easy_basic", "easy_rich", "easy_safe"};
    KQ::AIInfo* random = game->GetAIInfo(Kiln::String("easy_random"), false);
    ASSERT_NE(random, nullptr);
    for (size_t free : {0u, 1u, 2u, 3u}) {
        // The first ones sit at the table already: the last `free` are left.
        std::set<Kiln::String> seated;
        // Seats the first 4 - free opponents. With free = 1 that is angry, basic and rich, which
        // leaves only "easy_safe"; with free = 0 all four are seated.
        for (size_t i = 0; i < easy.size() - free; ++i)
            seated.insert(Kiln::String(easy[i].c_str()));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(::testing::Message() << free << " free, k " << k);
            // A generator state whose next draw gives k.
            uint32_t state = 0;
            // Tries states from 0 upwards on a generator of its own until the next draw, brought
            // into the range 0 to 2, gives k. This fixes the outcome of the draw without changing
            // the code under test.
            for (;; ++state) {
                Kiln::Random probe(0);
                probe.state = state;
                if (Kiln::Random::ToIndex(probe.GetRand(), 3) == k)
                    break;
            }
            // Must come just before the seat is resolved, since the prepared state fixes only the
            // next draw. Another use of the game's generator in between would take the k meant for
            // this seat.
            game->GetRandom().state = state;
            KQ::SetupSlotRecord slot;
            slot.empty = false;
            slot.computer = true;
            slot.opponentId = "easy_random";
            KQ::MissionDescription mission;
            KQ::PlayerSettingsView::CreatePlayerInfo(slot, mission, seated);
            ASSERT_EQ(mission.players.size(), 1u);
            // The free opponents are the tail of the list, starting here. With two free, first is
            // 2: k = 0 gives "easy_rich", k = 1 gives "easy_safe", and k = 2 finds nobody, so the
            // seat stays "easy_random".
            size_t const first = easy.size() - free;
            std::string const expected = size_t(k) < free ? easy[first + size_t(k)] : "easy_random";
            EXPECT_EQ(std::string(slot.opponentId.c_str()), expected);
            if (size_t(k) >= free) {
                EXPECT_EQ(mission.players[0].aiId, random->path) << "the random face stays";
            }
        }
    }
}

// No two seats of one game get the same computer player, name or colour: the window passes
// over an opponent another seat holds, refuses a name another seat (or the profile) has,
// random opponents are drawn apart from each other and from the chosen ones, and an opponent
// whose colours are all taken gets a free one.
TEST_F(SetupScreenTest, NoTwoSeatsShareAComputerPlayerNameOrColour)
{
    GameStartMenuScene* custom = open(false);
    // The screen's two new opponents are random; seat 3 now holds a chosen one.
    PlayerSettingWindow* window = openSlot(*custom, 2);
    ASSERT_NE(window, nullptr);
    tap(*window, window->GetIcon(PlayerSettingWindow::Easy));
    // From the random one the seat held to the first with a character.
    window->OnRight();
    ASSERT_NE(window->GetShownAI(), nullptr);
    // Copied, because it is needed long after this window has closed: for the steps in the other
    // seat's window and for the draws below.
    const Kiln::String first = window->GetShownAI()->idName;
    ASSERT_NE(window->GetShownAI()->character, KQ::AIInfo::NoCharacter);
    window->OnAccept();
    ASSERT_EQ(custom->GetSlot(2)->GetAI()->idName, first);
    window = openSlot(*custom, 1);
    tap(*window, window->GetIcon(PlayerSettingWindow::Easy));
    // The easy level has five entries counting the random one, and four once the seated opponent
    // is passed over. Ten steps go round them two and a half times, so the skip is also checked
    // after the wrap.
    for (int step = 0; step < 10; ++step) {
        window->OnRight();
        ASSERT_NE(window->GetShownAI(), nullptr);
        EXPECT_NE(window->GetShownAI()->idName, first) << "step " << step;
    }
    window->Close();

    // Drawn at the start: never the chosen one, never each other.
    for (int round = 0; round < 40; ++round) {
        KQ::SetupSlotRecord a, b, chosen;
        for (KQ::SetupSlotRecord* slot : {&a, &b}) {
            slot->empty = false;
            slot->computer = true;
            slot->opponentId = "easy_random";
        }
        KQ::MissionDescription mission;
        // The set holds only the chosen opponent and is const, so it cannot pick up the first
        // seat's draw. The second call can learn of that draw only from the mission, to which the
        // first call has added its player.
        const std::set<Kiln::String> seated{first};
        KQ::PlayerSettingsView::CreatePlayerInfo(a, mission, seated);
        KQ::PlayerSettingsView::CreatePlayerInfo(b, mission, seated);
        ASSERT_EQ(mission.players.size(), 2u);
        // For the first seat three opponents are free, so its draw always finds one. For the
        // second only two are left, and a draw of 2 leaves it "easy_random", which still differs
        // from the first seat in both id and script.
        EXPECT_NE(a.opponentId, b.opponentId) << round;
        EXPECT_NE(a.opponentId, first) << round;
        EXPECT_NE(b.opponentId, first) << round;
        EXPECT_NE(mission.players[0].aiId, mission.players[1].aiId) << round;
    }

    // Colours: with every colour of an opponent's list taken, it gets a free one.
    KQ::ColorManager pool;
    // Each TakeColor below also marks its result as used, so the three calls depend on their
    // order. With red and blue gone the first gives yellow, the second green, and the third finds
    // nothing left.
    pool.used = {Kiln::COLOR_RED, Kiln::COLOR_BLUE};
    EXPECT_EQ(pool.TakeColor({Kiln::COLOR_RED, Kiln::COLOR_BLUE}), Kiln::COLOR_YELLOW);
    EXPECT_EQ(pool.TakeColor({Kiln::COLOR_RED}), Kiln::COLOR_GREEN);
    EXPECT_EQ(pool.TakeColor({Kiln::COLOR_RED}), Kiln::COLOR_NONE) << "all four taken";
    // Starting with the profile's red makes a clash with the local player fail in the same way as
    // a clash between the two opponents.
    std::set<int32_t> colours{int32_t(Kiln::COLOR_RED)};  // Ann's
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(colours.insert(custom->GetSlot(i)->GetColor()).second) << "seat " << i;

    // Names, in pass and play: not the profile's, not another player's, letter case aside.
    GameStartMenuScene* pap = open(true);
    window = openSlot(*pap, 1);
    window->GetNameInput()->SetText("Bea");
    window->OnAccept();
    ASSERT_STREQ(pap->GetSlot(1)->GetLabelText(), "Bea");
    // The four cases cover another player's name in other letter case, the same with blanks around
    // it, and the profile's name in both cases. A refused accept leaves the window on top and the
    // slot empty, so each round closes its window before the next opens one.
    for (const char* taken : {"bea", " BEA ", "Ann", "ann"}) {
        window = openSlot(*pap, 2);
        window->GetNameInput()->SetText(taken);
        window->OnAccept();
        EXPECT_EQ(TopOf(*game), window) << taken << ": the window stays";
        EXPECT_FALSE(pap->GetSlot(2)->IsOccupied()) << taken;
        window->Close();
    }
    // The same seat takes an unused name at once, which shows that the refusals came from the
    // names and left nothing behind in the seat.
    window = openSlot(*pap, 2);
    window->GetNameInput()->SetText("Cleo");
    window->OnAccept();
    EXPECT_STREQ(pap->GetSlot(2)->GetLabelText(), "Cleo");
}

TEST_F(SetupScreenTest, ThePlayerWindowChoosesWhoTakesASlot)
{
    GameStartMenuScene* scene = open(true);
    PlayerSettingWindow* window = openSlot(*scene, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(scene->IsUpdatePaused()) << "the screen is stopped under the window";
    EXPECT_EQ(window->GetChoice(), PlayerSettingWindow::Human);
    EXPECT_TRUE(window->IsHumanChosen());
    // Taken by value, so the list can still be compared with after the window has closed and the
    // slot is looked at.
    const std::vector<Kiln::String> pictures = window->GetAvatars();
    // The bundle's 41 men's then 43 women's portraits.
    ASSERT_EQ(pictures.size(), 84u);
    EXPECT_EQ(pictures.front(), Kiln::String("avatars/common/male/01.png"));
    EXPECT_EQ(pictures[41], Kiln::String("avatars/common/female/01.png"));
    EXPECT_EQ(window->GetAvatar()->GetAvatarFile(), pictures.front());
    // Blue: the first free one of blue, red, yellow, green (Ann holds red).
    EXPECT_EQ(window->GetColorChooser()->GetColor(), Kiln::COLOR_BLUE);
    EXPECT_FALSE(scene->colours.IsColorAvailable(Kiln::COLOR_RED));

    // The swatch steps on, past colours others hold: blue, green, yellow, (red is Ann's) blue.
    std::vector<Kiln::Color> steps;
    for (int i = 0; i < 3; ++i) {
        tap(*window, window->GetColorChooser());
        steps.push_back(window->GetColorChooser()->GetColor());
    }
    EXPECT_EQ(steps, (std::vector<Kiln::Color>{Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW, Kiln::COLOR_BLUE}));
    // One more step, from blue to green. This is the colour the slot must hold after accepting,
    // and the one followed through the pool further down.
    tap(*window, window->GetColorChooser());
    tap(*window, window->GetAvatar());
    EXPECT_EQ(window->GetAvatar()->GetAvatarFile(), pictures[1]);
    // The avatar stands on index 1 after the tap. The first step left returns to 0 and the second
    // wraps to the last picture, index 83.
    window->OnLeft();
    window->OnLeft();
    EXPECT_EQ(window->GetAvatar()->GetAvatarFile(), pictures.back()) << "round from the first to the last";

    // No name: accepting does nothing.
    window->OnAccept();
    EXPECT_EQ(TopOf(*game), window);
    window->GetNameInput()->SetText("Bea");
    window->OnAccept();
    // The window has closed by now, so its pointer is only compared and not followed.
    EXPECT_NE(TopOf(*game), window);
    KQ::PlayerSettingsView* slot = scene->GetSlot(2);
    EXPECT_FALSE(scene->IsUpdatePaused());
    ASSERT_NE(slot->GetPaPInfo(), nullptr);
    EXPECT_EQ(slot->GetPaPInfo()->avatarFile, pictures.back());
    EXPECT_STREQ(slot->GetLabelText(), "Bea");
    EXPECT_EQ(slot->GetColor(), Kiln::COLOR_GREEN);
    EXPECT_STREQ(TextOf(scene->GetLabel(GameStartMenuScene::PlayersLabel)), "2 players");

    // Opened again, green is out of the pool while the window is open; a tap outside puts
    // it back and changes nothing.
    window = openSlot(*scene, 2);
    // The window gives the slot's colour back to the pool while it is open, so that the swatch can
    // offer it again. Each way of leaving must settle this: cancelling takes green again, and
    // accepting "no player" leaves it free.
    EXPECT_TRUE(scene->colours.IsColorAvailable(Kiln::COLOR_GREEN));
    EXPECT_EQ(window->GetAvatar()->GetAvatarFile(), pictures.back());
    EXPECT_EQ(window->GetNameInput()->GetText(), Kiln::String("Bea"));
    // Switches the window to a computer opponent, which hides the name input. The choice is
    // dropped by the tap outside below, so the slot must still show Bea. In pass and play the
    // opponents offered are the turn-based ones.
    tap(*window, window->GetIcon(PlayerSettingWindow::Hard));
    EXPECT_FALSE(window->GetNameInput()->IsVisible());
    ASSERT_NE(window->GetShownAI(), nullptr);
    EXPECT_EQ(window->GetShownAI()->difficulty, KQ::AISettings::Hard);
    EXPECT_TRUE(window->GetShownAI()->turnBased);
    EXPECT_TRUE(tap(*window, window->GetRoot()));
    EXPECT_FALSE(scene->colours.IsColorAvailable(Kiln::COLOR_GREEN));
    EXPECT_STREQ(slot->GetLabelText(), "Bea");

    // Nobody: the colour is freed; the next window shows the player again.
    window = openSlot(*scene, 2);
    tap(*window, window->GetIcon(PlayerSettingWindow::NoPlayer));
    window->OnAccept();
    EXPECT_FALSE(slot->IsOccupied());
    // Removed is more than unoccupied: the slot counts as free and its colour is released, yet it
    // remembers its last player, so the next window opens with the name filled in.
    EXPECT_TRUE(slot->IsRemoved());
    EXPECT_TRUE(scene->colours.IsColorAvailable(Kiln::COLOR_GREEN));
    window = openSlot(*scene, 2);
    EXPECT_EQ(window->GetNameInput()->GetText(), Kiln::String("Bea"));
    window->Close();

    // Slot 2 cannot be emptied: its window has no no-player icon.
    window = openSlot(*scene, 1);
    EXPECT_EQ(window->GetIcon(PlayerSettingWindow::NoPlayer), nullptr);
    window->Close();
}

TEST_F(SetupScreenTest, TheOpponentSearchKeepsTheCharacterAndStepsThroughThem)
{
    GameStartMenuScene* scene = open(false);
    PlayerSettingWindow* window = openSlot(*scene, 3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetIcon(PlayerSettingWindow::Human)->IsVisible(), false) << "no humans in a custom game";
    ASSERT_NE(window->GetShownAI(), nullptr);
    EXPECT_EQ(window->GetShownAI()->idName, Kiln::String("easy_basic"));
    std::vector<std::string> seen;
    // Five steps are one full round of the level, including the random entry, and end on the
    // opponent the window opened with.
    for (int i = 0; i < 5; ++i) {
        window->OnRight();
        seen.push_back(window->GetShownAI()->idName.c_str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"easy_rich", "easy_safe", "easy_angry", "easy_random", "easy_basic"}));
    window->OnRight();
    // The step just before moved from "easy_basic" to "easy_rich". Changing the level keeps that
    // character, so the search lands on "medium_rich" and not on the level's first entry.
    tap(*window, window->GetIcon(PlayerSettingWindow::Medium));
    EXPECT_EQ(window->GetShownAI()->idName, Kiln::String("medium_rich")) << "the character stays";
    window->OnLeft();
    EXPECT_EQ(window->GetShownAI()->idName, Kiln::String("medium_basic"));
    EXPECT_STREQ(window->GetAINameLabel()->GetText(), "Pilot Pat");
    window->OnAccept();
    EXPECT_EQ(scene->GetSlot(3)->GetAI()->idName, Kiln::String("medium_basic"));
    EXPECT_NE(scene->GetSlot(3)->GetColor(), Kiln::COLOR_NONE);

    // Its window starts on that opponent.
    window = openSlot(*scene, 3);
    EXPECT_EQ(window->GetChoice(), PlayerSettingWindow::Medium);
    EXPECT_EQ(window->GetShownAI()->idName, Kiln::String("medium_basic"));
    window->Close();

    // Without opponents nothing fits: the computer icons are off and the search rests.
    game->GetAIInfoList().opponents.clear();
    // Emptied after the list is cleared, so that the window has neither a remembered opponent to
    // start on nor one to find. It then falls back to "no player".
    scene->GetSlot(3)->Empty();
    window = openSlot(*scene, 3);
    EXPECT_EQ(window->GetShownAI(), nullptr);
    EXPECT_EQ(window->GetChoice(), PlayerSettingWindow::NoPlayer);
    EXPECT_FALSE(tap(*window, window->GetIcon(PlayerSettingWindow::Easy)) && window->GetChoice() == 1);
    window->Close();
}

TEST_F(SetupScreenTest, TheAdvancedSettingsKeepEachGameSetsChoices)
{
    GameStartMenuScene* scene = open(false);
    KQ::AdvancedSettingsWindow* advanced = scene->GetAdvancedSettingsWindow();
    ASSERT_NE(advanced, nullptr);
    EXPECT_FALSE(advanced->IsShown());
    // The argument says whether the expansion's setting is wanted. Deck and pile are kept once per
    // game set, while the flight option is a single value for both.
    EXPECT_EQ(advanced->GetAdvCardsDeckBuildScript(false), Kiln::String("digitalDeck"));
    EXPECT_EQ(advanced->GetAdvCardsDeckBuildScript(true), Kiln::String("vrDeck"));
    EXPECT_EQ(advanced->GetPileSetting(false), Kiln::String("default.yaml"));
    EXPECT_EQ(advanced->GetPileSetting(true), Kiln::String("vr__allParts.yaml"));
    EXPECT_EQ(advanced->GetFlightOption(), KQ::MissionDescriptionTypes::fullControl);

    scene->OnButtonTapped(GameStartMenuScene::SettingsId);
    ASSERT_TRUE(advanced->IsShown());
    EXPECT_TRUE(scene->IsUpdatePaused());
    // Row 0 chooses the deck, row 1 the flight option and row 2 the pile. A row opens its picker
    // from its label as well as from its picture, and the test uses both.
    tap(*advanced, advanced->GetRowLabel(0));
    EXPECT_EQ(advanced->GetPicker()->GetItems().size(), 3u) << "the base game's decks";
    EXPECT_TRUE(advanced->GetDeckItem("digitalDeck")->IsSelected());
    tap(*advanced, advanced->GetRowImage(1));
    EXPECT_EQ(advanced->GetPicker()->GetItems().size(), 3u) << "a row does not open over an open picker";
    tap(*advanced, advanced->GetDeckItem("roughDeck"));
    EXPECT_FALSE(advanced->GetPicker()->IsShown());
    // Choosing an item changes the row's text at once, but not the setting: the tap outside that
    // follows discards it and the stored deck is still "digitalDeck". Only Accept stores the rows.
    EXPECT_STREQ(advanced->GetRowLabel(0)->GetText(), "Rough deck");
    tap(*advanced, advanced->GetRoot());
    EXPECT_FALSE(advanced->IsShown()) << "a tap outside cancels";
    EXPECT_FALSE(scene->IsUpdatePaused());
    EXPECT_EQ(advanced->GetAdvCardsDeckBuildScript(false), Kiln::String("digitalDeck"));

    scene->SetVoidRel();
    scene->ShowSettingsWindow();
    tap(*advanced, advanced->GetRowImage(2));
    ASSERT_EQ(advanced->GetPicker()->GetItems().size(), 2u);
    EXPECT_EQ(advanced->GetPicker()->GetItems()[0].Get(), advanced->GetPileItem("vr__allParts.yaml"));
    tap(*advanced, advanced->GetPileItem("default.yaml"));
    tap(*advanced, advanced->GetRowImage(0));
    EXPECT_EQ(advanced->GetPicker()->GetItems().size(), 5u) << "the expansion's decks too";
    tap(*advanced, advanced->GetDeckItem("vrRoughDeck"));
    tap(*advanced, advanced->GetRowImage(1));
    tap(*advanced, advanced->GetFlightItem("autopilot"));
    // Stores the three choices made since the window opened. Deck and pile go to the expansion's
    // settings because that set is on, so the base game's deck below is unchanged.
    advanced->OnButtonTapped(KQ::AdvancedSettingsWindow::kAcceptId);
    EXPECT_FALSE(advanced->IsShown());
    EXPECT_EQ(advanced->GetAdvCardsDeckBuildScript(true), Kiln::String("vrRoughDeck"));
    EXPECT_EQ(advanced->GetAdvCardsDeckBuildScript(false), Kiln::String("digitalDeck"));
    EXPECT_EQ(advanced->GetPileSetting(true), Kiln::String("default.yaml"));
    EXPECT_EQ(advanced->GetFlightOption(), KQ::MissionDescriptionTypes::autopilot);

    // The game set brings back each kind's choice.
    scene->SetClassic();
    // The deck choice follows the game set in use, unlike the getters above that name a set.
    // Switching there and back gives "digitalDeck", then "vrRoughDeck" again, with nothing lost.
    EXPECT_EQ(advanced->GetDeckChoice(), Kiln::String("digitalDeck"));
    EXPECT_STREQ(advanced->GetRowLabel(2)->GetText(), "Base components");
    scene->SetVoidRel();
    EXPECT_EQ(advanced->GetDeckChoice(), Kiln::String("vrRoughDeck"));

    // A stored "noGivingUp" is shown with its own look and marks no item.
    advanced->SetFlightOptionSetting("noGivingUp");
    scene->ShowSettingsWindow();
    EXPECT_STREQ(advanced->GetRowLabel(1)->GetText(), "No giving up");
    tap(*advanced, advanced->GetRowImage(1));
    for (const Ptr<KQ::PickerItem>& item : advanced->GetPicker()->GetItems())
        EXPECT_FALSE(item->IsSelected());
    EXPECT_EQ(advanced->GetFlightOption(), KQ::MissionDescriptionTypes::noGivingUp);
    tap(*advanced, advanced->GetRoot());
    EXPECT_TRUE(advanced->IsShown()) << "the first tap outside closes the picker only";
    tap(*advanced, advanced->GetRoot());
    EXPECT_FALSE(advanced->IsShown());

    // What the screen starts with, and what its file keeps.
    scene->OnButtonTapped(GameStartMenuScene::StartId);
    // The start waits for an update, here given to the screen alone. The mission then carries the
    // deck of the set in use, the expansion's, and the flight option set by name.
    scene->update(16.0f);
    ASSERT_EQ(game->run.size(), 1u);
    EXPECT_EQ(game->run[0].deckPreparationScript, Kiln::String("vrRoughDeck"));
    EXPECT_EQ(game->run[0].flightOption, KQ::MissionDescriptionTypes::noGivingUp);
    // A second screen, never opened, reads the file back. This shows that starting a mission saved
    // the settings, without relying on anything the first screen holds in memory.
    GameStartMenuScene again(false);
    ASSERT_TRUE(again.LoadCustomSetting());
    EXPECT_EQ(again.settings.expansionDeck, Kiln::String("vrRoughDeck"));
    EXPECT_EQ(again.settings.expansionPile, Kiln::String("default.yaml"));
    EXPECT_TRUE(again.settings.expansion);

    // Back from the window goes to the main menu.
    EXPECT_TRUE(advanced->OnBackButtonTapped());
    // No frame runs between the back button and this check, so the class name must change with the
    // call itself and not when the new scene appears.
    EXPECT_EQ(game->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
}

TEST_F(SetupScreenTest, TheMainMenuOpensEitherSetupAndItsCloseButtonComesBack)
{
    Ptr<KQ::MainMenuScene> menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    ASSERT_NE(menu->GetEntry(KQ::MainMenuScene::CustomGameId), nullptr);
    EXPECT_TRUE(tap(*menu, menu->GetEntry(KQ::MainMenuScene::PassAndPlayId)));
    game->update(16.0f);
    auto* pap = dynamic_cast<GameStartMenuScene*>(game->GetMainScene().Get());
    ASSERT_NE(pap, nullptr);
    EXPECT_TRUE(pap->IsPassAndPlay());
    pap->OnButtonTapped(GameStartMenuScene::CloseId);
    game->update(16.0f);
    EXPECT_EQ(game->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
    // Used only for its path. The file was deleted when the test was prepared, so finding it now
    // means that the close button saved it.
    GameStartMenuScene probe(true);
    EXPECT_TRUE(Kiln::File::fileExists(probe.GetSettingPath(true).c_str())) << "leaving saved the screen";
    // The menu is asked of the game again instead of using `menu`, so the test follows whichever
    // scene the close button really brought up.
    auto* again = dynamic_cast<KQ::MainMenuScene*>(game->GetMainScene().Get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(tap(*again, again->GetEntry(KQ::MainMenuScene::CustomGameId)));
    game->update(16.0f);
    auto* custom = dynamic_cast<GameStartMenuScene*>(game->GetMainScene().Get());
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->IsPassAndPlay());
}

// The first start: no profile yet. The menu makes the default one; it takes the first seat
// with its own picture, and the screen keeps its seats for it from one visit to the next.
TEST_F(SetupScreenTest, TheFirstStartsProfileTakesTheFirstSeatAndKeepsTheSeatsChosen)
{
    // Empty profiles of the game's own kind, which make the default profile as the game's own
    // type; the cast further down needs that. They replace the prepared ones in both the fixture
    // and the game.
    profiles = new KQ::Profiles;
    game->SetProfiles(profiles);
    // Deleted so that profile numbers start afresh and the new profile gets 1. The next line
    // removes the seats an earlier run may have saved under the default profile's name.
    Kiln::File::fileDelete(KQ::Profile::kCounterFile);
    Kiln::File::fileDelete("profiles/Corvane/customgamesetting.save");
    auto openMenu = [&] {
        Ptr<KQ::MainMenuScene> menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
        return menu;
    };
    auto openCustom = [&](KQ::MainMenuScene& menu) {
        menu.ShowCustomGameScene();
        game->update(16.0f);
        return dynamic_cast<GameStartMenuScene*>(game->GetMainScene().Get());
    };
    Ptr<KQ::MainMenuScene> menu = openMenu();
    // Opening the menu is all that has happened so far, so the profile can only have come from it.
    // The setup screen opened next must find that profile ready for its first seat.
    ASSERT_EQ(profiles->GetProfilesCount(), 1);
    auto* first = dynamic_cast<KQ::Profile*>(game->GetActiveProfile().Get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, Kiln::String("Corvane"));
    EXPECT_EQ(first->avatar, Kiln::String("avatars/common/male/01.png"));
    EXPECT_EQ(first->gender, Kiln::GENDER_MALE);
    EXPECT_TRUE(first->IsRightHanded());
    EXPECT_EQ(first->GetFavouriteColor(), Kiln::COLOR_GREEN);
    EXPECT_EQ(first->GetProfileID(), 1);

    GameStartMenuScene* setup = openCustom(*menu);
    ASSERT_NE(setup, nullptr);
    KQ::PlayerSettingsView* own = setup->GetSlot(0);
    EXPECT_STREQ(own->GetLabelText(), "Corvane");
    EXPECT_EQ(own->GetAvatar()->GetAvatarFile(), Kiln::String("avatars/common/male/01.png"));
    EXPECT_EQ(own->GetColor(), Kiln::COLOR_GREEN);
    // The menu's welcome notice lies over every scene; the window is under it.
    ASSERT_TRUE(setup->GetSlot(3)->ProcessTapGesture(setup->GetSlot(3)->GetAddImage()));
    PlayerSettingWindow* window = nullptr;
    // Walks up the whole stack and stops at the first player window, since the top scene here is
    // the notice and openSlot() would give null.
    for (uint32_t i = 0; i < game->GetSceneCount() && !window; ++i)
        window = dynamic_cast<PlayerSettingWindow*>(game->GetScene(i));
    ASSERT_NE(window, nullptr);
    window->OnAccept();
    game->update(16.0f);
    ASSERT_TRUE(setup->GetSlot(3)->IsOccupied());
    // Copied by value, because leaving the screen releases its slots before the saved seat is
    // compared with it.
    const Kiln::String fourth = setup->GetSlot(3)->GetAI()->idName;
    EXPECT_STREQ(TextOf(setup->GetLabel(GameStartMenuScene::PlayersLabel)), "4 players");
    setup->OnButtonTapped(GameStartMenuScene::CloseId);
    game->update(16.0f);

    menu = dynamic_cast<KQ::MainMenuScene*>(game->GetMainScene().Get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(profiles->GetProfilesCount(), 1) << "the default profile is made once";
    GameStartMenuScene* again = openCustom(*menu);
    ASSERT_NE(again, nullptr);
    // The three default players and the added one. Both the number and the fourth opponent must
    // come from the saved file, as a new screen alone would show three.
    EXPECT_STREQ(TextOf(again->GetLabel(GameStartMenuScene::PlayersLabel)), "4 players");
    ASSERT_NE(again->GetSlot(3)->GetAI(), nullptr);
    EXPECT_EQ(again->GetSlot(3)->GetAI()->idName, fourth);
}

class SetupFolderListing : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(SetupFolderListing, NamesComeSortedWithTheirSuffixAndTooLongOnesAreSkipped)
{
    const std::string folder = "listingfixture/";
    s3eFileMakeDirectory(folder.c_str());
    // The name has 64 characters, 60 and ".png", so it falls between the two limits used below:
    // skipped at 50, listed at 80.
    const std::string longName = std::string(60, 'a') + ".png";
    // Created out of order, so a sorted result cannot come from the order of creation. "d.png.bak"
    // contains the suffix but does not end in it and must be left out.
    for (const std::string& name :
         {std::string("b.png"), std::string("a.png"), std::string("c.jpg"), std::string("d.png.bak"), longName})
        Kiln::File::fileCreateEmpty((folder + name).c_str());
    EXPECT_EQ(KQ::ListFolderSorted(folder, "png", 50), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(KQ::ListFolderSorted(folder, "png", 80).size(), 3u);
    // A folder that does not exist gives an empty list, so a caller can loop over the result
    // without checking first.
    EXPECT_TRUE(KQ::ListFolderSorted("nosuchfolder/", "png", 50).empty());
}

// Pictures of the screen and of its windows, at the game's canvas size.
class SetupScreenPictureTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        // The game's own fonts, which outlive each screen (the fixture's would go with the
        // first screen released).
        bringUpPicture(1536, 2048, Fonts::None);
        // A skip or fatal failure inside the call returns only from that call, so it is checked
        // here before anything needs the graphics. setupGame then stays null, which TearDown
        // allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        setupGame = new SetupScreenGame;
        setupGame->LoadFonts();
        PrepareSetupGame(*setupGame, profiles);
    }
    void TearDown() override
    {
        if (setupGame) {
            setupGame->ClearScenes();
            setupGame->SetProfiles(nullptr);
        }
        // Released before the base fixture takes down the graphics, since the game loaded its
        // fonts on top of them.
        setupGame = nullptr;
        GlPictureFixture::TearDown();
    }
    GameStartMenuScene* open(bool passAndPlay)
    {
        Ptr<GameStartMenuScene> scene = new GameStartMenuScene(passAndPlay);
        // Not through the frame, whose screen update would follow the offscreen window.
        setupGame->ClearScenes();
        setupGame->SetMainScene(scene.Get());
        setupGame->AddScene(scene.Get());
        return scene.Get();
    }
    Ptr<SetupScreenGame> setupGame;
    Ptr<TEV::Profiles> profiles;
};

TEST_F(SetupScreenPictureTest, TheSetupScreenAndItsWindowsAreDrawn)
{
    GameStartMenuScene* scene = open(false);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*setupGame, {scene}, "setup_custom.png", shot));
    // The screen opens with its picker gone, not shrinking away over the flights.
    EXPECT_EQ(scene->GetPicker()->animatedValues.colour.a, 0);
    // A point at the left edge gives the background colour that the title and slot areas are
    // measured against. The limits are low on purpose: they show that something is drawn there,
    // not how it looks.
    const uint32_t sky = shot.pixel(4, 1000);
    EXPECT_GT(inkIn(shot, 300, 280, 1236, 430, sky), 2000) << "the title";
    EXPECT_GT(inkIn(shot, 100, 1300, 1430, 1700, sky), 20000) << "the player slots";

    scene->SetVoidRel();
    scene->ShowShipPlanInfo(GameStartMenuScene::FlightII, true);
    // The picker zooms in over 0.2 s.
    for (int frame = 0; frame < 20; ++frame) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(16.0f);
    }
    EXPECT_TRUE(scene->GetPicker()->IsVisible());
    EXPECT_GT(scene->GetPicker()->GetScaleX(), 0.5f) << "zoomed in";
    ASSERT_TRUE(shootScenes(*setupGame, {scene}, "setup_plan_picker.png", shot));

    scene->ShowShipPlanInfo(GameStartMenuScene::FlightII, false);
    scene->ShowSettingsWindow();
    KQ::AdvancedSettingsWindow* advanced = scene->GetAdvancedSettingsWindow();
    advanced->update(16.0f);
    // Its picker closed from the start, not fading away over the window's Accept button.
    EXPECT_EQ(advanced->GetPicker()->animatedValues.colour.a, 0);
    ASSERT_TRUE(shootScenes(*setupGame, {static_cast<Kiln::BaseScene*>(scene), advanced}, "setup_advanced.png", shot));
    // The background is sampled again, from this picture, because the open window changes what
    // lies behind the texts and the earlier sky colour no longer fits.
    EXPECT_GT(inkIn(shot, 500, 500, 1300, 1100, shot.pixel(300, 700)), 5000) << "the rows' texts";
    advanced->ShowChooseDeck(true);
    for (int frame = 0; frame < 20; ++frame) {
        Kiln::AnimTimeline::updateRunCount();
        advanced->GetRoot()->UpdateComponent(16.0f);
    }
    ASSERT_TRUE(
        shootScenes(*setupGame, {static_cast<Kiln::BaseScene*>(scene), advanced}, "setup_advanced_decks.png", shot));
    advanced->Close();

    GameStartMenuScene* pap = open(true);
    KQ::PlayerSettingsView* third = pap->GetSlot(2);
    ASSERT_TRUE(third->ProcessTapGesture(third->GetAddImage()));
    auto* window = dynamic_cast<PlayerSettingWindow*>(TopOf(*setupGame));
    ASSERT_NE(window, nullptr);
    window->GetNameInput()->SetText("Bea");
    window->VisualyEnableAcceptBtn();
    window->update(16.0f);
    // The colour swatch says what it is, just under it.
    ASSERT_TRUE(window->GetColorChooser() && window->GetColorLabel());
    EXPECT_STREQ(window->GetColorLabel()->GetText(), "Colour");
    // The label must be centred under the swatch to within half a unit, and the next check needs a
    // larger Y, since Y grows downwards here.
    EXPECT_NEAR(window->GetColorLabel()->GetX(), window->GetColorChooser()->GetX(), 0.5f);
    EXPECT_GT(window->GetColorLabel()->GetY(), window->GetColorChooser()->GetY());
    ASSERT_TRUE(shootScenes(*setupGame, {static_cast<Kiln::BaseScene*>(pap), window}, "setup_player_window.png", shot));
    window->OnAccept();
    ASSERT_TRUE(shootScenes(*setupGame, {pap}, "setup_pass_and_play.png", shot));

    // Opening another screen clears the scenes, so `pap`, `third` and the old window must not be
    // used from here on. `window` is set anew before its next use.
    GameStartMenuScene* custom = open(false);
    KQ::PlayerSettingsView* second = custom->GetSlot(1);
    ASSERT_TRUE(second->ProcessTapGesture(second->GetAvatar()));
    window = dynamic_cast<PlayerSettingWindow*>(TopOf(*setupGame));
    ASSERT_NE(window, nullptr);
    window->update(16.0f);
    ASSERT_TRUE(
        shootScenes(*setupGame, {static_cast<Kiln::BaseScene*>(custom), window}, "setup_opponent_window.png", shot));
}

}  // namespace

namespace {

// Runs the missions it is given, recording the build phases they start.
class SetupToBuildGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    SetupToBuildGame() : UnitScreenGame(1536, 2048) {}
    // Only the build phase is replaced, by a note of its game type. RunMission is left as the game
    // has it, so the way from the setup screen through the mission handler up to this call really
    // runs.
    void StartBuildPhase(KQ::MissionDescriptionTypes::GameType type) override { builds.push_back(int(type)); }
    std::vector<int> builds;
};

class SetupToBuildTest : public GameSessionFixture<SetupToBuildGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<SetupToBuildGame>::SetUp();
        PrepareSetupGame(*game, profiles);
    }
    void TearDown() override
    {
        game->ClearScenes();
        game->SetProfiles(nullptr);
        GameSessionFixture<SetupToBuildGame>::TearDown();
    }
    Ptr<TEV::Profiles> profiles;
};

TEST_F(SetupToBuildTest, ANewCustomGameStartsBuildingWithItsTwoOpponents)
{
    Ptr<GameStartMenuScene> scene = new GameStartMenuScene(false);
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    game->update(16.0f);
    scene->OnButtonTapped(GameStartMenuScene::StartId);
    // The frame in which the waiting start is carried out. The mission handler must exist after
    // it, as the rest of the test calls it directly.
    game->update(16.0f);
    ASSERT_NE(game->missionHandler, nullptr);
    // Allows up to five frames for the build phase to be asked for and stops at the first request.
    // If none comes, the comparison below fails instead of the loop running on.
    for (int frame = 0; frame < 5 && game->builds.empty(); ++frame)
        game->update(16.0f);
    ASSERT_EQ(game->builds, std::vector<int>{int(KQ::MissionDescriptionTypes::RealTime)});
    // What the build scene does as it loads.
    game->missionHandler->HandleMissionInit();
    game->missionHandler->HandleRoundInit();
    KQ::GameSession* running = KQ::GetZUDezeSession();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->GetPlayersCount(), 3);
    std::set<int> colours;
    for (int i = 0; i < 3; ++i)
        colours.insert(int(running->GetKQPlayer(i)->colour));
    EXPECT_EQ(colours.size(), 3u) << "every player in a colour of its own";
}

}  // namespace
