// The campaign map's views: a station's looks by what the player knows of it, where he is
// and what wants his attention; a flight's ship, line and tint from where he stands; the
// map's clamped moves; the information windows of stations and flights with their buttons,
// the shuttle's credit test and a mission's autosave; the campaign save dialog's names and the
// load dialog; and the mends: the rating prompt once per first arrival, a missing map picture, a path whose
// station has no view. Then the map played: which flights show from where the player stands,
// the shuttle icons, the ways the map loads its world, panning by keys and wheel, the pause
// menu, and the scripts' map, credit and save commands.
#include "KQCampaignBackground.h"
#include "KQCampaignInfoWindow.h"
#include "KQCampaignLoadScene.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPathArrow.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignSaveScene.h"
#include "KQCampaignScene.h"
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQDialogButton.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"

#include "KQSessionFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"

#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

// A colour as one number, so that a failure prints it.
uint32_t rgba(const CIwColour& c)
{
    // Red lands in the top byte and alpha in the lowest, so {0, 177, 245, 150} reads as 0x00B1F596
    // and two colours that differ in alpha alone still compare unequal. The casts come before the
    // shifts because a byte promotes to a signed int, and a red of 128 or more would otherwise be
    // shifted into its sign bit.
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// The device property and the OS value that the notched screen test overrides. The model override
// carries its value as a string, the OS override as a number.
constexpr int32 kModelProperty = 2;
constexpr int32 kIos = 14;

// The world that the tests' numbers rest on. The harbour lists one shuttle, to the mine for 30,
// and two buttons, while the mine and the forge list neither. The harbour lies at the origin with
// the mine straight below it and the forge on the diagonal, which the centring and name label
// tests rely on. A changed coordinate or cost here changes expected values far below.
constexpr const char* kNodes = R"(- name: harbour
  caption: Harbour
  description: "The yard."
  image: harbour
  coordinates: [0, 0]
  shuttles:
    - [mine, 30]
  buttons:
    - [repairs, harbourRepairs, "Repairs"]
    - [board, harbourBoard, "Job board"]
- name: mine
  caption: Mine
  description: "A rig."
  image: mine
  coordinates: [0, 600]
- name: forge
  caption: Forge
  image: forge
  coordinates: [600, 600]
)";

// Both flights leave the harbour. firstRun arrives in the world as mission type 1 with class III,
// plain as a normal flight with class I. Each button's last entry is the script item it runs, so
// ms_firstRun has to match the item name in the scripts that the button test loads.
constexpr const char* kMissions = R"(- name: firstRun
  caption: First run
  description: "To the mine."
  license: STIII
  source: harbour
  destination: mine
  missiontype: UNIQUE
  button: [start_firstRun, campaign_start_mission, ms_firstRun]
- name: plain
  caption: Plain
  license: STI
  source: harbour
  destination: forge
  missiontype: NORMAL
  button: [start_plain, campaign_start_mission, ms_plain]
)";

// The fixture gives each test planted definitions, a profile, a script handler and an empty
// campaign world. No map exists until a test asks for one: showMap builds it directly and
// startCampaign goes through the game's scene change. Tests then change the world or run script
// text and read the result from the map's views.
class CampaignMapViewsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // The files are planted before the definitions are released and before a world exists, so
        // the first lookup of a station or a mission by name finds these texts.
        plant("campaign/campaignscriptsen/nodes.yaml", kNodes);
        plant("campaign/campaignscriptsen/missions.yaml", kMissions);
        // The nodes' file is read once per process: another test's may still be held.
        KQ::CampaignNodeStructure::ReleaseConfig();
        KQ::CampaignPathStructure::ReleaseConfig();
        handler = new KQ::CampaignScriptHandler;
        game->campaignScriptHandler = handler;
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        // The world starts with no stations and no flights. Adding them after showMap is
        // deliberate in many tests, as the map then has to pick them up through the world's
        // callbacks.
        game->campaignStructure = new KQ::CampaignStructure;
        world = game->campaignStructure.Get();
    }
    void TearDown() override
    {
        // The notched screen test leaves its device overrides in place, and they belong to the
        // process and not to the game object. Clearing them here also covers a test that stopped
        // at a failed assertion.
        s3eDeviceClearQueryOverrides_internal();
        // Scenes go before the world. A map unbinds itself from the world's callbacks when it is
        // dropped, so the order lets it do that while the world is still held.
        game->ClearScenes();
        map = nullptr;
        game->campaignStructure = nullptr;
        game->campaignScriptHandler = nullptr;
        handler = nullptr;
        game->SetProfiles(nullptr);
        // Released once more on the way out, so that a later test in the same process does not
        // find this fixture's harbour, mine and forge in the held definitions.
        KQ::CampaignNodeStructure::ReleaseConfig();
        KQ::CampaignPathStructure::ReleaseConfig();
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // A map scene as the main scene, built from the world state.
    KQ::CampaignScene& showMap()
    {
        map = new KQ::CampaignScene;
        game->AddScene(map.Get());
        game->SetMainScene(map.Get());
        // Called directly, so the views can be read at once with no frame run. When the game holds
        // no campaign world, one is loaded or made by the time this returns, which the damaged
        // autosave test depends on.
        map->loadResources();
        return *map;
    }
    Kiln::String text(const char* key)
    {
        // Expected texts are looked up in the game's own string table, so a reworded translation
        // does not break a test. With no table the key itself comes back.
        Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("gameStrings"));
        return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
    }
    Ptr<KQ::CampaignNodeStructure> node(const char* name, bool known, bool here)
    {
        // A station on its own, not entered in the world. Its flags are written directly instead
        // of through SetIsKnown and SetIsPlayerHere, because those setters refresh a bound view
        // and may raise the rating question. Here the state has to be in place before a view is
        // built from it.
        Ptr<KQ::CampaignNodeStructure> n = new KQ::CampaignNodeStructure(Kiln::String(name));
        n->isKnown = known;
        n->isPlayerHere = here;
        return n;
    }

    // The text as a SCRIPT of its own in the game's interpreter, run to its end.
    void runScript(const std::string& body)
    {
        // In spite of its name, RemoveScripts leaves the game with a fresh interpreter, so this
        // also serves as the way to create one. An existing interpreter is kept, and with it its
        // variables and the condition value a test may have set.
        if (!game->campaignScript)
            game->RemoveScripts();
        // The names run s1, s2 and so on, so that RunItem starts the text just loaded and not an
        // item from an earlier call on the same interpreter.
        std::string const name = "s" + std::to_string(++scriptsRun);
        KQ::CampaignFile file;
        file.OpenForReadFromMemory("SCRIPTS SCRIPT " + name + " " + body + " END_OF_SCRIPT END_OF_SCRIPTS", "test.txt");
        // A failed assertion here leaves this helper alone; the calling test goes on and fails at
        // its own expectations. The script body is printed to tell which call it was.
        ASSERT_TRUE(game->campaignScript->LoadFromFile(file)) << body;
        game->campaignScript->RunItem(Kiln::String(name.c_str()));
        // ProcessScript returns true while there is more to run. The interpreter is tested again
        // on each pass in case a command takes it away, and the limit of 1000 steps keeps a script
        // that waits forever from hanging the test run.
        for (int steps = 0; steps < 1000 && game->campaignScript && game->campaignScript->ProcessScript(); ++steps) {
        }
    }
    // The main menu's way onto the map: the scene change, then a few frames.
    KQ::CampaignScene& startCampaign()
    {
        // The scene change takes effect during the updates that follow, so the current scene is
        // read after three frames and not at once. Three are few enough that a new campaign's
        // first script is still pending, which the loading test checks. The fixture's map then
        // points to the new scene, so pathShown looks at that one.
        game->StartCampaign();
        for (int frame = 0; frame < 3; ++frame)
            game->update(16.0f);
        map = dynamic_cast<KQ::CampaignScene*>(game->getCurrentScene().Get());
        EXPECT_NE(map, nullptr);
        return *map;
    }
    bool pathShown(const char* name) const
    {
        for (const Ptr<KQ::CampaignPath>& view : map->GetPathViews())
            if (view->structure->name == name)
                return view->IsVisible();
        // A flight without a view is reported as a failure of its own. Returning false alone would
        // let a lost view pass for a hidden one wherever a test expects the flight to be hidden.
        ADD_FAILURE() << "no view of path " << name;
        return false;
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
    // A plain pointer into the world that the game owns. It is stale as soon as
    // game->campaignStructure is replaced or cleared, so a test that does so has to set it again
    // or go through the game.
    KQ::CampaignStructure* world = nullptr;
    Ptr<KQ::CampaignScene> map;
    // Counts the texts run by runScript within one test and supplies their unique names.
    int scriptsRun = 0;
};

// ---- Station views --------------------------------------------------------------------------

TEST_F(CampaignMapViewsTest, AStationsLookFollowsWhatThePlayerKnowsWhereHeIsAndWhatWantsAttention)
{
    // The looks: P picture shown, A alert shown, F flashing, p alert pulsing.
    struct Case {
        const char* what;
        bool known, here, focus;
        const char* outline;
        CIwColour tint;
        float outlineSize;
        std::string looks;
    } const cases[] = {
        {"unknown", false, false, false, "unknown.png", {255, 255, 255, 255}, 260, ""},
        {"known, player elsewhere", true, false, false, "base_outline.png", {0, 177, 245, 150}, 260, "P"},
        {"player here", true, true, false, "inbase_outline.png", {255, 255, 255, 255}, 286, "Pp"},
        {"focused button, player here", true, true, true, "inbase_outline.png", {255, 255, 255, 255}, 286, "PAFp"},
        {"focused button, player elsewhere", true, false, true, "base_outline.png", {0, 177, 245, 150}, 260, "PAF"},
    };
    for (const Case& c : cases) {
        Ptr<KQ::CampaignNodeStructure> n = node("harbour", c.known, c.here);
        // Indexing creates the button entry, so this one line gives the station a button and sets
        // its focus before the view is built.
        if (c.focus)
            n->buttons[Kiln::String("repairs")].focus = true;
        Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(n);
        std::string const outline = std::string("campaign/campaignMap/") + c.outline;
        // Textures are compared by identity: the view has to hold the same texture the lookup by
        // path returns, not merely one that looks alike.
        EXPECT_EQ(view->outline->GetTexture(), TEV::Area::FindTexture(outline.c_str())) << c.what;
        EXPECT_EQ(rgba(view->outline->modelValues.colour), rgba(c.tint)) << c.what;
        EXPECT_FLOAT_EQ(view->outline->GetWidth(), c.outlineSize) << c.what;
        // The letters are gathered in the fixed order P, A, F, p, the order the expected strings
        // use. A focused button with the player elsewhere gives "PAF". With the player there and
        // no focus the result is "Pp": the alert icon already carries the pulsing state although
        // it is hidden, so visibility and pulsing are read separately.
        std::string looks;
        if (view->picture->IsVisible())
            looks += "P";
        if (view->alertIcon->IsVisible())
            looks += "A";
        if (view->HasVisualState(TEV::Component::VS_FLASHING))
            looks += "F";
        if (view->alertIcon->HasVisualState(TEV::Component::VS_PULSING))
            looks += "p";
        EXPECT_EQ(looks, c.looks) << c.what;
        // The picture's path comes from the definition and is set for the unknown station too.
        // What the player knows decides whether the picture is shown, not whether it is chosen.
        EXPECT_EQ(view->picturePath, Kiln::String("campaign/campaignMap/big/harbour.png")) << c.what;
    }
}

TEST_F(CampaignMapViewsTest, InterestAndBoredomSwitchTheAlertOffUnlessABoringStationHasAFocusedButton)
{
    // Marking it interesting clears the alert even with a focused button; boring keeps it.
    for (bool interesting : {true, false}) {
        Ptr<KQ::CampaignNodeStructure> n = node("harbour", true, true);
        n->buttons[Kiln::String("repairs")].focus = true;
        Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(n);
        ASSERT_TRUE(view->alertIcon->IsVisible());
        // The flag is written directly, so nothing refreshes the view until SetIsInteresting is
        // called on it. With a focused button the value true ends with no alert and no flashing,
        // and false keeps both.
        n->isInteresting = interesting;
        view->SetIsInteresting();
        EXPECT_EQ(view->alertIcon->IsVisible(), !interesting) << interesting;
        EXPECT_EQ(view->HasVisualState(TEV::Component::VS_FLASHING), !interesting) << interesting;
    }
    // A station becoming known while the player is elsewhere, then his arrival.
    Ptr<KQ::CampaignNodeStructure> n = node("mine", false, false);
    Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(n);
    // From here on the setters are used. The view was built before them, and the checks that
    // follow pass without a call on the view, so the refresh has to come through the station's own
    // callbacks.
    n->SetIsKnown(true);
    EXPECT_TRUE(view->picture->IsVisible());
    EXPECT_EQ(rgba(view->outline->modelValues.colour), rgba(CIwColour{0, 177, 245, 150}));
    n->SetIsPlayerHere(true);
    EXPECT_FLOAT_EQ(view->outline->GetWidth(), 286.0f);
    // The turn is measured as a difference, so the outline may start at any angle. An update of
    // 1000 turns it by 0.3, which is 0.0003 for each unit of time passed.
    float const before = view->outline->GetAngle();
    view->Update(1000.0f);
    EXPECT_NEAR(view->outline->GetAngle() - before, 0.3f, 1e-4f) << "a slow turn while he is here";
}

TEST_F(CampaignMapViewsTest, AShuttleIconShowsOnlyOnAKnownStationAndOnlyOnce)
{
    Ptr<KQ::CampaignNode> unknown = new KQ::CampaignNode(node("mine", false, false));
    // An unknown station records the cost but gets no icon, so the price is held without showing a
    // shuttle on a place the player has not discovered.
    unknown->ShowShuttle(30);
    EXPECT_EQ(unknown->shownShuttleCost, 30);
    EXPECT_EQ(unknown->shuttleIcon, nullptr) << "the cost only";

    Ptr<KQ::CampaignNode> known = new KQ::CampaignNode(node("mine", true, false));
    known->ShowShuttle(30);
    TEV::Area* first = known->shuttleIcon.Get();
    ASSERT_NE(first, nullptr);
    // A second call with another cost has to keep the icon it finds. The address check shows it
    // was not replaced, and the count over the children shows it was not added to the list twice.
    known->ShowShuttle(40);
    EXPECT_EQ(known->shuttleIcon.Get(), first);
    EXPECT_EQ(std::count_if(known->GetChildren().begin(), known->GetChildren().end(),
                            [&](const Ptr<TEV::Component>& c) { return c.Get() == first; }),
              1);
    // Clearing the member alone would leave the icon drawn, since the view's children are held
    // separately. The removal therefore has to be visible in both places.
    known->RemoveShuttle();
    EXPECT_EQ(known->shuttleIcon, nullptr);
    EXPECT_FALSE(known->HasChild(first));
}

TEST_F(CampaignMapViewsTest, TheRatingPromptIsAskedOncePerFirstArrivalAndNeverWhileASessionLoads)
{
    // The question is put to the map, which asks it once it has shown (the map's own test).
    {
        Ptr<KQ::CampaignNodeStructure> forge = node("forge", false, false);
        Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(forge);
        // -1 stands for no question waiting. The test sets it back after each expected question,
        // so that a second one would show as a change.
        game->pendingCampaignRating = -1;
        // A first arrival refreshes the known look and the player-here look: one question.
        forge->SetIsPlayerHere(true);
        EXPECT_EQ(game->pendingCampaignRating, 1);
        game->pendingCampaignRating = -1;
        // The player-here look is refreshed a second time by hand. The arrival has already been
        // counted, so the value has to stay at -1.
        view->SetIsPlayerHere();
        EXPECT_EQ(game->pendingCampaignRating, -1);
        // Leaving and arriving again: no longer a first visit.
        forge->SetIsPlayerHere(false);
        forge->SetIsPlayerHere(true);
        EXPECT_EQ(game->pendingCampaignRating, -1);
    }
    {
        session->SetIsLoading(true);
        Ptr<KQ::CampaignNodeStructure> forge = node("forge", false, false);
        // The view is not used by name below. It is held so that the arrival has a bound view to
        // refresh; without one the expectation of no question would prove nothing.
        Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(forge);
        forge->SetIsPlayerHere(true);
        session->SetIsLoading(false);
        EXPECT_EQ(game->pendingCampaignRating, -1) << "a replayed arrival";
    }
}

// ---- Flight views ---------------------------------------------------------------------------

TEST_F(CampaignMapViewsTest, TheShipStandsByClassFromThePlayersEndAndTheLineFadesForNormalFlightsElsewhere)
{
    // Arrow positions are given as length minus the ship's distance: 420 for class III, 360 for
    // class II and 300 for class I, so a class III ship on a line of 1000 stands at 580. On the
    // short line of 600 it stands at 300 and not at 180. With the player on the destination the
    // value is -420 and the line is mirrored. The faded 130 applies at neither end to types 0 and
    // 2, while type 1 stays at 255.
    struct Case {
        const char* what;
        int license, missionType;
        float length;
        int playerAt;  // 0 source, 1 destination, 2 neither
        bool arrowVisible;
        float arrowY;
        float lineScaleY;
        uint8_t lineAlpha;
    } const cases[] = {
        {"class III, short", 3, 0, 600, 0, true, 600 - 300, 1, 255},
        {"class III, long", 3, 0, 1000, 0, true, 1000 - 420, 1, 255},
        {"class II", 2, 0, 1000, 0, true, 1000 - 360, 1, 255},
        {"class I", 1, 0, 1000, 0, true, 1000 - 300, 1, 255},
        {"on the destination", 3, 0, 1000, 1, true, -420, -1, 255},
        {"neither end", 3, 0, 1000, 2, false, 1000 - 420, 1, 130},
        {"unique, neither end", 3, 1, 1000, 2, false, 1000 - 420, 1, 255},
        {"special, neither end", 1, 2, 1000, 2, false, 1000 - 300, 1, 130},
    };
    for (const Case& c : cases) {
        // playerAt picks at most one end. The value 2 matches neither comparison, so both stations
        // are built without the player.
        Ptr<KQ::CampaignNodeStructure> a = node("harbour", true, c.playerAt == 0);
        Ptr<KQ::CampaignNodeStructure> b = node("mine", true, c.playerAt == 1);
        Ptr<KQ::CampaignNode> from = new KQ::CampaignNode(a);
        Ptr<KQ::CampaignNode> to = new KQ::CampaignNode(b);
        from->SetPosition(100.0f, 100.0f);
        // The factors 0.6 and 0.8 make a right triangle whose long side equals c.length: 1000
        // gives an offset of 600 by 800. The distance between the stations is thus the table's
        // length without a square root in the test.
        to->SetPosition(100.0f + c.length * 0.6f, 100.0f + c.length * 0.8f);
        Ptr<KQ::CampaignPathStructure> p = new KQ::CampaignPathStructure(a, b, Kiln::String("trip"));
        p->license = KQ::ShipPlan::Type(c.license);
        p->missionType = c.missionType;
        Ptr<KQ::CampaignPath> view = new KQ::CampaignPath(from, to, p);
        EXPECT_EQ(view->arrow->IsVisible(), c.arrowVisible) << c.what;
        EXPECT_NEAR(view->arrow->GetY(), c.arrowY, 0.01f) << c.what;
        EXPECT_FLOAT_EQ(view->line->GetScaleY(), c.lineScaleY) << c.what;
        // The line is 50 shorter than the distance between the stations, so 1000 gives 950.
        EXPECT_NEAR(view->line->GetHeight(), c.length - 50.0f, 0.01f) << c.what;
        EXPECT_EQ(view->line->modelValues.colour.a, c.lineAlpha) << c.what;
    }
}

TEST_F(CampaignMapViewsTest, MovingToTheDestinationTurnsTheShipHalfATurnAndTheTintsFollowTheKind)
{
    Ptr<KQ::CampaignNodeStructure> a = node("harbour", true, true);
    Ptr<KQ::CampaignNodeStructure> b = node("mine", true, false);
    Ptr<KQ::CampaignNode> from = new KQ::CampaignNode(a);
    Ptr<KQ::CampaignNode> to = new KQ::CampaignNode(b);
    to->SetPosition(300.0f, 400.0f);
    Ptr<KQ::CampaignPathStructure> p = new KQ::CampaignPathStructure(a, b, Kiln::String("trip"));
    p->license = KQ::ShipPlan::TypeIII;
    p->missionType = 1;
    Ptr<KQ::CampaignPath> view = new KQ::CampaignPath(from, to, p);
    float const atSource = view->GetAngle();
    // The class III tint is the same orange that the information window's markup writes as ff8000
    // for that class.
    EXPECT_EQ(rgba(view->licenseColor), rgba(CIwColour{255, 128, 0, 255}));
    // Both flags are changed directly and no setter tells the flight, so CalcPosAndRot has to be
    // called by hand. Moving the player means changing both, otherwise two stations would claim
    // him.
    a->isPlayerHere = false;
    b->isPlayerHere = true;
    view->CalcPosAndRot();
    // An angle may differ by whole turns and in either direction and still look the same. The
    // absolute value and the remainder reduce it: a difference of -3 pi becomes 3 pi and then pi,
    // which is the half turn expected.
    float turn = std::fmod(std::fabs(view->GetAngle() - atSource), 2.0f * 3.14159265f);
    EXPECT_NEAR(turn, 3.14159265f, 1e-4f);
    EXPECT_FLOAT_EQ(view->GetX(), 300.0f) << "the view stays on the destination";
    EXPECT_FLOAT_EQ(view->GetY(), 400.0f);
}

// ---- The map's background and panel ---------------------------------------------------------

TEST_F(CampaignMapViewsTest, TheMapIsClampedSoItAlwaysCoversTheScreenAndMovesByItsDisplayScale)
{
    // The capture has to exist before the background is built, since the line about the picture is
    // written during construction.
    TraceCapture trace;
    Ptr<KQ::CampaignBackground> bg = new KQ::CampaignBackground;
    // Without the picture: its nominal proportions, twice the screen's width (1080 here).
    EXPECT_FLOAT_EQ(bg->GetWidth(), 2160.0f);
    // The height keeps the picture's proportions of 2048 by 2600: 2160 * 2600 / 2048 = 2742.1875,
    // which is taller than the screen's 1920, so there is room to move in both directions.
    EXPECT_FLOAT_EQ(bg->GetHeight(), 2160.0f * 2600.0f / 2048.0f);
    EXPECT_FALSE(trace.matching({"Campaign map: campaign/bg.jpg not loaded; the map takes its nominal size"}).empty());

    // A positive position would uncover a strip at the left and the top, so both coordinates stop
    // at 0.
    bg->MoveMapAbs(10.0f, 10.0f);
    EXPECT_FLOAT_EQ(bg->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(bg->GetY(), 0.0f);
    // At the other extreme the far edges meet the screen's. For an unscaled map of 2160 by
    // 2742.1875 that is x = 1080 - 2160 = -1080 and y = 1920 - 2742.1875 = -822.1875.
    bg->MoveMapAbs(-1e6f, -1e6f);
    EXPECT_FLOAT_EQ(bg->GetX() + bg->GetFinalScaledWidth(), 1080.0f) << "right edges together";
    EXPECT_FLOAT_EQ(bg->GetY() + bg->GetFinalScaledHeight(), 1920.0f) << "bottom edges together";

    // Starting at -500 keeps the following moves well inside both limits, so the numbers show the
    // display scale and not the clamping.
    bg->MoveMapAbs(-500.0f, -500.0f);
    bg->realSizeFactor = CIwFVec2(2.0f, 2.0f);
    bg->MoveMap(0.0f, 50.0f);
    EXPECT_FLOAT_EQ(bg->GetY(), -400.0f) << "50 units at a display scale of 2";
    bg->dragEnabled = false;
    // A disabled drag is still reported as handled, so the gesture goes no further, but the
    // position stays. Once enabled, the same drag moves the map by 30 * 2, from -400 to -340.
    EXPECT_TRUE(bg->onMultiPointDrag(1, 0.0f, 0.0f, 30.0f, 30.0f)) << "handled";
    EXPECT_FLOAT_EQ(bg->GetY(), -400.0f);
    bg->dragEnabled = true;
    EXPECT_TRUE(bg->onMultiPointDrag(1, 0.0f, 0.0f, 30.0f, 30.0f));
    EXPECT_FLOAT_EQ(bg->GetY(), -340.0f);
}

TEST_F(CampaignMapViewsTest, ThePlayersPanelShowsTheCreditsItIsGiven)
{
    Ptr<KQ::CampaignPlayersPanel> panel = new KQ::CampaignPlayersPanel;
    EXPECT_STREQ(panel->creditsLabel->GetText(), "0");
    // The panel prints what it is handed, a negative amount included. Stopping at 0 is the
    // business of the script command that changes the credits, not of the label.
    for (int credits : {1250, -3}) {
        panel->SetCredits(credits);
        EXPECT_EQ(panel->shownCredits, credits);
        EXPECT_EQ(std::string(panel->creditsLabel->GetText()), std::to_string(credits));
    }
}

// ---- Information windows --------------------------------------------------------------------

TEST_F(CampaignMapViewsTest, AStationsWindowOffersItsButtonsOnlyWhileThePlayerIsThere)
{
    world->AddNode(Kiln::String("harbour"));
    Ptr<KQ::CampaignNodeStructure> harbour = world->GetNode(Kiln::String("harbour"));
    harbour->isKnown = true;
    harbour->isPlayerHere = true;
    // The arguments are the station, the button's key, its caption and the script item it runs.
    // The buttons are added with "board" first, so the order checked below cannot simply be the
    // order of adding.
    harbour->AddButton(KQ::ButtonInfo(Kiln::String("harbour"), Kiln::String("board"), Kiln::String("Job board"),
                                      Kiln::String("harbourBoard")));
    harbour->AddButton(KQ::ButtonInfo(Kiln::String("harbour"), Kiln::String("repairs"), Kiln::String("Repairs"),
                                      Kiln::String("harbourRepairs")));
    harbour->buttons[Kiln::String("repairs")].focus = true;
    Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(harbour);

    Ptr<KQ::CampaignInfoWindow> here = new KQ::CampaignInfoWindow(view);
    ASSERT_EQ(here->buttonViews.size(), 2u);
    // Longer keys first: "repairs" before "board".
    EXPECT_EQ(here->buttonViews[0]->GetButtonId(), 100);
    // Ids count up from 100 in the order of the button views. That is why other tests tap 100 to
    // press a window's first or sole button.
    EXPECT_EQ(here->buttonViews[1]->GetButtonId(), 101);
    EXPECT_EQ(std::string(here->buttonViews[0]->GetCaptionLabel()->GetText()), "Repairs");
    EXPECT_NE(here->buttonViews[0]->GetImportantMarker(), nullptr) << "the focused one";
    EXPECT_EQ(here->buttonViews[1]->GetImportantMarker(), nullptr);
    EXPECT_EQ(here->windowKind, KQ::CampaignInfoWindow::KIND_NODE);
    EXPECT_EQ(std::string(here->titleLabel->GetText()), "Harbour");
    // The window grows with its buttons: the height ends 50 below the last one. The position
    // follows from the height, so that the bottom edge rests at 1880 on the 1920 screen whatever
    // the number of buttons.
    EXPECT_FLOAT_EQ(here->GetHeight(), here->buttonViews[1]->GetY() + here->buttonViews[1]->GetHeight() + 50.0f);
    EXPECT_FLOAT_EQ(here->GetY() + here->GetHeight(), 1920.0f - 40.0f) << "40 above the screen's bottom";

    harbour->isPlayerHere = false;
    // A second window is built because the buttons are chosen when a window is constructed. The
    // station still has both of its buttons, yet with the player gone none is offered, and the
    // height falls back to 300 below the top of the text.
    Ptr<KQ::CampaignInfoWindow> away = new KQ::CampaignInfoWindow(view);
    EXPECT_TRUE(away->buttonViews.empty());
    EXPECT_FLOAT_EQ(away->GetHeight(), away->textLabel->GetY() + 300.0f);

    // An unknown station: its caption and the not-visited text, no buttons.
    Ptr<KQ::CampaignNode> unknown = new KQ::CampaignNode(node("mine", false, false));
    // The mine's definition has a description, but while the station is unknown the window
    // withholds it. The caption is shown even so.
    Ptr<KQ::CampaignInfoWindow> window = new KQ::CampaignInfoWindow(unknown);
    EXPECT_EQ(std::string(window->titleLabel->GetText()), "Mine");
    EXPECT_EQ(std::string(window->textLabel->GetText()), std::string(text("campaign_not_visited_yet").c_str()));
    EXPECT_TRUE(window->buttonViews.empty());
}

TEST_F(CampaignMapViewsTest, OnANotchedScreenAStationsWindowSitsTwoHundredHigher)
{
    Ptr<KQ::CampaignNode> view = new KQ::CampaignNode(node("mine", true, false));
    // Measured before the overrides, as the device is asked when a window is built. The temporary
    // pointer keeps the window alive to the end of the statement, long enough to read its
    // position.
    float const plain = Ptr<KQ::CampaignInfoWindow>(new KQ::CampaignInfoWindow(view))->GetY();
    s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, kIos, nullptr);
    s3eDeviceOverrideQuery_internal(kModelProperty, -1, "iPhone10,3");
    float const notched = Ptr<KQ::CampaignInfoWindow>(new KQ::CampaignInfoWindow(view))->GetY();
    EXPECT_FLOAT_EQ(plain - notched, 200.0f);
}

TEST_F(CampaignMapViewsTest, AShuttleIsRefusedWithoutEnoughCreditsAndFliesWithThem)
{
    KQ::CampaignScene& scene = showMap();
    world->AddNode(Kiln::String("harbour"));
    world->AddNode(Kiln::String("mine"));
    world->SetNodeKnown(Kiln::String("mine"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    KQ::CampaignNode* mine = scene.GetNodeView(Kiln::String("mine"));
    ASSERT_NE(mine, nullptr);
    // Shuttles have not been unlocked in this world, so the offer is put on the station by hand
    // with the price the credits are tested against.
    mine->ShowShuttle(30);

    // The refused case has to come first. With 29 credits the player stays in the harbour, so the
    // second pass starts from the same place; a flight made first would have moved him to the mine
    // and changed what its window offers.
    for (int credits : {29, 30}) {
        world->SetCredits(credits);
        // Closes the message of the refused pass. Left open, it would make the successful flight
        // look as if it had been refused too.
        game->CloseMessageWindow();
        scene.ShowNodeInfoWindow(Ptr<KQ::CampaignNode>(mine));
        KQ::CampaignInfoWindow* window = scene.GetInfoWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->buttonViews.size(), 1u) << "the shuttle only: the player is elsewhere";
        EXPECT_EQ(window->buttonViews[0]->GetKind(), KQ::DialogButton::KIND_SHUTTLE);
        EXPECT_FALSE(scene.GetBackground()->dragEnabled) << "no dragging under a window";
        scene.OnButtonTapped(100);
        EXPECT_EQ(scene.GetInfoWindow(), nullptr) << "an action closes the window";
        EXPECT_TRUE(scene.GetBackground()->dragEnabled);
        // A copy of the message's state just after the tap. With 29 credits it is the refusal, and
        // neither credits nor place change; with 30 no message appears, the fare leaves 0 and the
        // player stands at the mine.
        KQ::Game::MessageWindow const shown = game->GetMessageWindow();
        if (credits == 29) {
            EXPECT_TRUE(shown.shown);
            EXPECT_EQ(shown.title, text("shuttle_not_enough_credits_caption"));
            EXPECT_EQ(world->credits, 29);
            EXPECT_EQ(world->currNode->name, Kiln::String("harbour"));
        } else {
            EXPECT_FALSE(shown.shown);
            EXPECT_EQ(world->credits, 0);
            EXPECT_EQ(world->currNode->name, Kiln::String("mine"));
            EXPECT_STREQ(scene.GetPlayersPanel()->creditsLabel->GetText(), "0");
        }
    }
}

TEST_F(CampaignMapViewsTest, AUniqueClassThreeFlightsWindowAndItsStartSavingTheCampaignFirst)
{
    KQ::CampaignScene& scene = showMap();
    world->AddMission(Kiln::String("firstRun"));
    world->AddMission(Kiln::String("plain"));
    ASSERT_EQ(world->paths.size(), 2u);
    // Flights are kept in the order they were added, so index 0 is firstRun and index 1 is plain.
    // The two assertions below guard that assumption.
    Ptr<KQ::CampaignPathStructure> unique = world->paths[0];
    ASSERT_EQ(unique->missionType, 1);
    ASSERT_EQ(unique->license, KQ::ShipPlan::TypeIII);

    scene.ShowPathInfoWindow(unique);
    KQ::CampaignInfoWindow* window = scene.GetInfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowKind, KQ::CampaignInfoWindow::KIND_PATH);
    EXPECT_EQ(window->buttonTexture, Kiln::String("campaign/campaignMap/buttonp.png"));
    EXPECT_EQ(rgba(window->panelColor), rgba(CIwColour{222, 0, 200, 230}));
    EXPECT_EQ(rgba(window->accentColor), rgba(CIwColour{239, 0, 220, 255}));
    ASSERT_NE(window->markupLabel, nullptr);
    std::string const markup = window->markupLabel->GetTextObject()->GetText().c_str();
    // The markup is compared letter by letter, spacing included. A space follows the line break
    // after the unique piece but not after the regular one, so a change to the spaces in
    // PathMarkup shows up here.
    EXPECT_EQ(markup, std::string("<div color='ff27c4'>") + text("camp_uniqueJourney").c_str() +
                          "</div> <br /> <div color='ff8000'>" + text("camp_classIIIShip").c_str() + "</div>");
    EXPECT_FLOAT_EQ(window->GetY(), 600.0f);
    ASSERT_EQ(window->buttonViews.size(), 1u);
    EXPECT_EQ(window->buttonViews[0]->GetScriptName(), Kiln::String("ms_firstRun"));

    std::string const autosave = std::string(game->GetCampaignSaveFolder().c_str()) + "autosavecampaign.ccamp";
    // The autosave must not exist yet, otherwise finding it after the tap would not prove that
    // starting the mission wrote it.
    ASSERT_FALSE(KQ::CampaignStructure::SaveExists(game->GetCampaignSaveFolder() + Kiln::String("autosavecampaign")));
    scene.OnButtonTapped(100);
    EXPECT_TRUE(KQ::CampaignStructure::SaveExists(game->GetCampaignSaveFolder() + Kiln::String("autosavecampaign")));
    // The tap also tells the script handler which flight was chosen. Its name and both ends are
    // taken over from the flight's definition.
    EXPECT_EQ(handler->missionName, Kiln::String("firstRun"));
    EXPECT_EQ(handler->missionSource, Kiln::String("harbour"));
    EXPECT_EQ(handler->missionDestination, Kiln::String("mine"));
    EXPECT_EQ(scene.GetInfoWindow(), nullptr);

    // A normal class I flight: the regular piece, then class I.
    EXPECT_EQ(std::string(KQ::CampaignInfoWindow::PathMarkup(*world->paths[1]).c_str()),
              std::string("<div color='00aeef'>") + text("camp_regularJourney").c_str() +
                  "</div> <br /><div color='80ff00'>" + text("camp_classIShip").c_str() + "</div>");
    // PathMarkup reads the flight afresh on each call, so changing the license in place is enough.
    // A class with no text of its own yields the journey piece and its line break alone.
    world->paths[1]->license = KQ::ShipPlan::TypeIIIA;
    EXPECT_EQ(std::string(KQ::CampaignInfoWindow::PathMarkup(*world->paths[1]).c_str()),
              std::string("<div color='00aeef'>") + text("camp_regularJourney").c_str() + "</div> <br />")
        << "no ship-class piece for another class";
}

TEST_F(CampaignMapViewsTest, AnActionButtonRunsItsScriptItemItsMissionOrNothingForAnUnknownName)
{
    // The interpreter is built on the fixture's handler, so the state that a mission sets can be
    // read from that same handler at the end.
    game->campaignScript = std::make_unique<KQ::CampaignScript>(handler.Get());
    KQ::CampaignFile file;
    // One block holds an item of each kind: harbourRepairs as a SCRIPT and ms_firstRun as a
    // MISSION. The buttons name both in the same way, and the tap has to find the right kind.
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT harbourRepairs SET x END_OF_SCRIPT MISSION ms_firstRun SET y "
        "END_OF_MISSION END_OF_SCRIPTS",
        "actions.txt");
    ASSERT_TRUE(game->campaignScript->LoadFromFile(file));
    KQ::CampaignScene& scene = showMap();
    world->AddMission(Kiln::String("firstRun"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    Ptr<KQ::CampaignNodeStructure> harbour = world->GetNode(Kiln::String("harbour"));

    struct Case {
        const char* what;
        const char* script;
        const char* runs;  // the item then running, "" for none
    } const cases[] = {
        {"a station's script item", "harbourRepairs", "harbourRepairs"},
        {"a name no item has", "noSuchItem", ""},
    };
    for (const Case& c : cases) {
        // The reset clears whatever an earlier case left running. Without it the case with the
        // unknown name would still see harbourRepairs as the current item.
        game->campaignScript->Reset();
        // The definition's own buttons are removed so that the one under test gets id 100. This
        // has to happen before the window is opened, since the window takes its buttons over when
        // it is built.
        harbour->buttons.clear();
        harbour->AddButton(
            KQ::ButtonInfo(Kiln::String("harbour"), Kiln::String("act"), Kiln::String("Act"), Kiln::String(c.script)));
        scene.ShowNodeInfoWindow(Ptr<KQ::CampaignNode>(scene.GetNodeView(Kiln::String("harbour"))));
        ASSERT_EQ(scene.GetInfoWindow()->buttonViews.size(), 1u) << c.what;
        scene.OnButtonTapped(100);
        // The current item is null when nothing runs, and the comparison turns that into an empty
        // text. That is the expected outcome for a name no item has: the tap is accepted and
        // nothing starts.
        const auto& running = game->campaignScript->GetCurrentItem();
        EXPECT_EQ(std::string(running ? running->GetName().c_str() : ""), c.runs) << c.what;
    }
    // A flight's button names its mission even though it is no SCRIPT item.
    game->campaignScript->Reset();
    scene.ShowPathInfoWindow(world->paths[0]);
    scene.OnButtonTapped(100);
    const auto& running = game->campaignScript->GetCurrentItem();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->GetName(), Kiln::String("ms_firstRun"));
    EXPECT_TRUE(handler->IsMissionStarted());
}

TEST_F(CampaignMapViewsTest, TapsOpenAndCloseWindowsAndTheMapDragsOnlyWithoutOne)
{
    KQ::CampaignScene& scene = showMap();
    world->AddMission(Kiln::String("firstRun"));
    world->SetNodeKnown(Kiln::String("mine"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    KQ::CampaignBackground* bg = scene.GetBackground();
    ASSERT_NE(bg, nullptr);
    // Starting away from the edges leaves the map free to move in both directions, so a position
    // that does not change means the drag was held back and not clamped.
    bg->MoveMapAbs(-300.0f, -300.0f);
    Kiln::TapGestureEvent tap;
    Kiln::MultiPointDragMoveGestureEvent drag;
    drag.numTouches = 2;
    drag.dx = 20.0f;
    drag.dy = 10.0f;

    // A tap on the ship of the flight that leaves the player's station.
    ASSERT_EQ(scene.GetPathViews().size(), 1u);
    KQ::CampaignPathArrow* ship = scene.GetPathViews()[0]->arrow.Get();
    EXPECT_TRUE(scene.ProcessGesture(ship, &tap));
    ASSERT_NE(scene.GetInfoWindow(), nullptr);
    EXPECT_EQ(scene.GetInfoWindow()->windowKind, KQ::CampaignInfoWindow::KIND_PATH);
    EXPECT_TRUE(scene.ProcessGesture(scene.GetInfoWindow(), &tap)) << "a tap on the window stays there";
    // The drag is consumed and thrown away, not saved for later: after the window closes, one
    // further drag moves the map by a single step, from -300 to -280 and -290.
    EXPECT_TRUE(scene.ProcessGesture(bg, &drag));
    EXPECT_FLOAT_EQ(bg->GetX(), -300.0f) << "no dragging under a window";

    // A station's tap replaces the window; a tap on the map closes it and dragging returns.
    EXPECT_TRUE(scene.ProcessGesture(scene.GetNodeView(Kiln::String("mine")), &tap));
    ASSERT_NE(scene.GetInfoWindow(), nullptr);
    EXPECT_EQ(scene.GetInfoWindow()->windowKind, KQ::CampaignInfoWindow::KIND_NODE);
    // Holding the window is not enough for it to be seen. It also has to hang under the scene's
    // root, where its index is 0 or more.
    EXPECT_EQ(scene.GetRoot()->GetChildIndex(scene.GetInfoWindow()) >= 0, true);
    EXPECT_TRUE(scene.ProcessGesture(bg, &tap));
    EXPECT_EQ(scene.GetInfoWindow(), nullptr);
    EXPECT_TRUE(scene.ProcessGesture(bg, &drag));
    EXPECT_FLOAT_EQ(bg->GetX(), -280.0f);
    EXPECT_FLOAT_EQ(bg->GetY(), -290.0f);

    // The close button's id closes the window too.
    scene.ShowNodeInfoWindow(Ptr<KQ::CampaignNode>(scene.GetNodeView(Kiln::String("harbour"))));
    scene.OnButtonTapped(KQ::CampaignInfoWindow::kCloseButtonId);
    EXPECT_EQ(scene.GetInfoWindow(), nullptr);
}

TEST_F(CampaignMapViewsTest, CentringPutsTheStationMidWidthThreeQuartersDownClampedAtTheEdges)
{
    KQ::CampaignScene& scene = showMap();
    world->AddNode(Kiln::String("harbour"));
    world->AddNode(Kiln::String("forge"));
    KQ::CampaignBackground* bg = scene.GetBackground();
    KQ::CampaignNode* forge = scene.GetNodeView(Kiln::String("forge"));
    ASSERT_NE(forge, nullptr);
    // Each view is shifted by a quarter of the screen's width and by 1024 down.
    EXPECT_FLOAT_EQ(forge->GetX(), 600.0f + 270.0f);
    EXPECT_FLOAT_EQ(forge->GetY(), 600.0f + 1024.0f);
    // The second argument asks for the move without an animation, so the map's position can be
    // read straight after the call.
    scene.CenterToNode(Kiln::String("forge"), false);
    // On the 1080 by 1920 screen the target is 540 across and 1440 down. The forge's view stands
    // at 870 and 1624, so the map moves to -330 and -184, both within its limits.
    EXPECT_FLOAT_EQ(bg->GetX() + forge->GetX(), 540.0f);
    EXPECT_FLOAT_EQ(bg->GetY() + forge->GetY(), 1440.0f);
    // The harbour lies at the map's top left corner: the map stops at its edges.
    scene.CenterToNode(Kiln::String("harbour"), false);
    // The harbour's view stands at 270 and 1024, so centring it would need the map at +270 and
    // +416. Both would uncover the screen at the left and the top and are cut to 0.
    EXPECT_FLOAT_EQ(bg->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(bg->GetY(), 0.0f);
    scene.CenterToNode(Kiln::String("nowhere"), false);
    EXPECT_FLOAT_EQ(bg->GetX(), 0.0f) << "an unknown name moves nothing";
}

TEST_F(CampaignMapViewsTest, AStationViewDroppedAfterANewerOneLeavesTheNewerOnesBinding)
{
    // A station has a single slot for OnButtonsChanged, and the newer view has taken it over. A
    // view being dropped may clear the slot only if it is still its own; otherwise the newer view
    // would stop hearing of changes.
    Ptr<KQ::CampaignNodeStructure> n = node("mine", true, false);
    Ptr<KQ::CampaignNode> old = new KQ::CampaignNode(n);
    Ptr<KQ::CampaignNode> newer = new KQ::CampaignNode(n);
    old = nullptr;
    n->buttons[Kiln::String("repairs")].focus = true;
    // Calling an empty function object would throw, so the test stops here when the older view has
    // taken the binding with it.
    ASSERT_TRUE(n->OnButtonsChanged);
    n->OnButtonsChanged();
    EXPECT_TRUE(newer->alertIcon->IsVisible());
    newer = nullptr;
    EXPECT_FALSE(n->OnButtonsChanged) << "the last view unbinds";
}

TEST_F(CampaignMapViewsTest, APathWhoseStationHasNoViewIsNotDrawnAndLeavesNoEmptyEntry)
{
    KQ::CampaignScene& scene = showMap();
    world->AddMission(Kiln::String("firstRun"));
    ASSERT_EQ(scene.GetPathViews().size(), 1u);
    ASSERT_EQ(scene.GetNodeViewCount(), 2u);
    // The capture starts after the valid flight was added, so it holds just what the orphan
    // causes.
    TraceCapture trace;
    // The flight has a source but a null destination. The destination's name is set separately
    // because the trace line has to say which station was looked for.
    Ptr<KQ::CampaignPathStructure> orphan =
        new KQ::CampaignPathStructure(world->GetNode(Kiln::String("harbour")), nullptr, Kiln::String("plain"));
    orphan->destination = Kiln::String("nowhere");
    // The flight is handed to the map directly and is not part of the world's list. The map has to
    // refuse it whole: neither an entry for the flight nor a station view under the unknown name
    // may remain.
    scene.PathStructureAdded(orphan);
    EXPECT_EQ(scene.GetPathViews().size(), 1u);
    EXPECT_EQ(scene.GetNodeViewCount(), 2u) << "no view made up for the missing station";
    EXPECT_EQ(scene.GetNodeView(Kiln::String("nowhere")), nullptr);
    EXPECT_FALSE(trace.matching({"Campaign map: path plain has no station view at nowhere; it is not drawn"}).empty());
}

// ---- The map played -------------------------------------------------------------------------

TEST_F(CampaignMapViewsTest, AFlightShowsFromItsSourceHidesAtItsEndAndOnlyOneOfAPairShows)
{
    showMap();
    for (const char* name : {"harbour", "mine", "forge"})
        world->AddNode(Kiln::String(name));
    // Harbour to mine, added while the player stands at its end.
    world->MovePlayerToNode(Kiln::String("mine"));
    world->AddPath(Kiln::String("harbour"), Kiln::String("mine"), Kiln::String("out"));
    EXPECT_FALSE(pathShown("out"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    EXPECT_TRUE(pathShown("out")) << "shown from its source";
    // A flight's visibility is changed by an arrival at one of its own ends and otherwise kept. It
    // therefore depends on the way the player came, not on his present place alone, and the order
    // of the moves in this test matters.
    world->MovePlayerToNode(Kiln::String("forge"));
    EXPECT_TRUE(pathShown("out")) << "a third station changes nothing";

    // The way back while the way out shows stays hidden, also once the way out is gone,
    // until the player reaches the way out's end.
    world->AddPath(Kiln::String("mine"), Kiln::String("harbour"), Kiln::String("back"));
    EXPECT_FALSE(pathShown("back"));
    // Removing the flight that took precedence does not bring the other one up by itself. The way
    // back is judged again when the player next reaches one of its ends.
    world->RemovePath(Kiln::String("out"));
    EXPECT_FALSE(pathShown("back"));
    world->MovePlayerToNode(Kiln::String("mine"));
    EXPECT_TRUE(pathShown("back"));
}

// Two flights between the same two stations shown from where the player stands (a mission and
// the way on, say): their ships stand side by side, not one on the other, so each can be seen
// and tapped. A flight of its own keeps its ship on its line.
TEST_F(CampaignMapViewsTest, TwoFlightsBetweenTheSameStationsShowTheirShipsSideBySide)
{
    showMap();
    for (const char* name : {"harbour", "mine", "forge"})
        world->AddNode(Kiln::String(name));
    // The flights are added while the player stands at the mine, so the two that end there start
    // hidden. The move to the harbour then shows all three in one step, the situation in which two
    // ships would fall on the same spot.
    world->MovePlayerToNode(Kiln::String("mine"));
    world->AddPath(Kiln::String("harbour"), Kiln::String("mine"), Kiln::String("first"));
    world->AddPath(Kiln::String("harbour"), Kiln::String("mine"), Kiln::String("second"));
    world->AddPath(Kiln::String("harbour"), Kiln::String("forge"), Kiln::String("alone"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    ASSERT_TRUE(pathShown("first") && pathShown("second") && pathShown("alone"));
    auto ship = [&](const char* name) -> KQ::CampaignPathArrow* {
        for (const Ptr<KQ::CampaignPath>& view : map->GetPathViews())
            if (view->structure->name == name)
                return view->arrow.Get();
        return nullptr;
    };
    KQ::CampaignPathArrow* first = ship("first");
    KQ::CampaignPathArrow* second = ship("second");
    ASSERT_TRUE(first && second && ship("alone"));
    // Each ship is placed within its own flight's view, so the centres are compared in world
    // coordinates. Their distance has to be at least the ship's drawn width, which is its width
    // times its scale.
    CIwFVec2 const a = first->GetWorldPosOfCenter2(), b = second->GetWorldPosOfCenter2();
    float const apart = std::hypot(a.x - b.x, a.y - b.y);
    EXPECT_GE(apart, first->GetWidth() * first->GetScaleX()) << "the two ships lie on each other";
    EXPECT_FLOAT_EQ(ship("alone")->GetX(), 10.0f) << "a flight of its own keeps its ship on its line";
}

// A station's name goes where no flight's line crosses it: over the station when a line leaves
// it straight down, under it where nothing lies.
TEST_F(CampaignMapViewsTest, AStationsNameStandsWhereNoFlightsLineCrossesIt)
{
    KQ::CampaignScene& scene = showMap();
    for (const char* name : {"harbour", "mine", "forge"}) {
        world->AddNode(Kiln::String(name));
        world->SetNodeKnown(Kiln::String(name));
    }
    // The player waits at the forge, at neither end of the flight to come, so the flight is shown
    // when it is added.
    world->MovePlayerToNode(Kiln::String("forge"));
    world->AddPath(Kiln::String("harbour"), Kiln::String("mine"), Kiln::String("down"));
    ASSERT_TRUE(pathShown("down"));
    // The check runs after an update of the tree, so that the labels have taken the place that
    // suits the lines now shown.
    scene.GetRoot()->UpdateComponent(16.0f);
    KQ::CampaignNode* harbour = scene.GetNodeView(Kiln::String("harbour"));
    KQ::CampaignNode* mine = scene.GetNodeView(Kiln::String("mine"));
    ASSERT_TRUE(harbour && mine && harbour->nameLabel && mine->nameLabel);
    ASSERT_TRUE(harbour->nameLabel->IsVisible() && mine->nameLabel->IsVisible());
    // The label's position is relative to its station, so a negative y is above it. The harbour
    // lies at the origin with the mine 600 straight below, so the line leaves downwards through
    // the usual place of the name, while at the mine it arrives from above.
    EXPECT_LT(harbour->nameLabel->GetY(), 0.0f) << "the line down to the mine crosses the name under the harbour";
    EXPECT_GT(mine->nameLabel->GetY(), KQ::CampaignNode::kSize * 0.5f) << "nothing crosses the name under the mine";
}

TEST_F(CampaignMapViewsTest, ShuttleIconsFollowTheCurrentStationsListOnceShuttlesAreAvailable)
{
    KQ::CampaignScene& scene = showMap();
    for (const char* name : {"harbour", "mine", "forge"}) {
        world->AddNode(Kiln::String(name));
        world->SetNodeKnown(Kiln::String(name));
    }
    world->MovePlayerToNode(Kiln::String("harbour"));
    KQ::CampaignNode* mine = scene.GetNodeView(Kiln::String("mine"));
    KQ::CampaignNode* forge = scene.GetNodeView(Kiln::String("forge"));
    // An icon put on the forge by hand, although the harbour's list does not name that station. It
    // shows that a refresh does nothing before shuttles are available, and later that a real
    // refresh also clears icons that no longer belong.
    forge->ShowShuttle(10);
    scene.ShowShuttles();
    EXPECT_EQ(mine->shuttleIcon, nullptr) << "no shuttles yet: nothing changes";
    EXPECT_NE(forge->shuttleIcon, nullptr);

    // The command sets the world's flag and refreshes the icons in the same step, so no call to
    // ShowShuttles is needed here. The mine's 30 comes from the harbour's entry in the planted
    // definitions.
    runScript("UnlockShuttles");
    EXPECT_TRUE(world->shuttlesAvailable);
    EXPECT_NE(mine->shuttleIcon, nullptr);
    EXPECT_EQ(mine->shownShuttleCost, 30);
    EXPECT_EQ(forge->shuttleIcon, nullptr) << "not on the harbour's list";
    EXPECT_EQ(scene.GetNodeView(Kiln::String("harbour"))->shuttleIcon, nullptr);

    // From the mine, which lists no shuttle, every icon goes.
    world->MovePlayerToNode(Kiln::String("mine"));
    EXPECT_EQ(mine->shuttleIcon, nullptr);
}

TEST_F(CampaignMapViewsTest, TheMapLoadsTheAutosaveOrMakesANewWorldThatRunsInitcampaignOnce)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign AddMission firstRun MovePlayerToNode harbour AddCredits 5 "
          "END_OF_SCRIPT END_OF_SCRIPTS");
    // A fresh interpreter after planting, so that nothing read before the map.txt of this test can
    // stand in for it.
    game->RemoveScripts();
    game->campaignStructure = nullptr;
    // The fixture's pointer would otherwise refer to the world just released. From here on the
    // test reaches the world through the game.
    world = nullptr;
    // No world and no autosave: a new world, and its first script once the views exist.
    KQ::CampaignScene& scene = startCampaign();
    ASSERT_NE(game->campaignStructure, nullptr);
    // After the first three frames the script is still waiting for the map. Ten more let it run,
    // and the credits tell how often: 5 for one run, 10 for two.
    EXPECT_TRUE(scene.IsInitCampaignPending());
    for (int frame = 0; frame < 10; ++frame)
        game->update(16.0f);
    EXPECT_EQ(scene.GetNodeViewCount(), 2u);
    EXPECT_EQ(game->campaignStructure->credits, 5) << "initcampaign ran once";
    ASSERT_NE(scene.GetPauseScene(), nullptr);
    EXPECT_EQ(scene.GetPauseScene()->kind, KQ::PauseScene::KIND_CAMPAIGN_MAP);
    Kiln::String const folder = game->GetCampaignSaveFolder();
    EXPECT_TRUE(KQ::CampaignStructure::SaveExists(folder + Kiln::String("autosavecampaign")))
        << "what ran on the map is autosaved";

    // No world but the autosave: the saved world comes back and no script runs.
    game->campaignStructure = nullptr;
    KQ::CampaignScene& again = startCampaign();
    ASSERT_NE(game->campaignStructure, nullptr);
    // The loaded world must not run the opening script again, or its AddCredits would raise the
    // saved 5 to 10.
    EXPECT_FALSE(again.IsInitCampaignPending());
    for (int frame = 0; frame < 5; ++frame)
        game->update(16.0f);
    EXPECT_EQ(game->campaignStructure->credits, 5);
    EXPECT_EQ(again.GetNodeViewCount(), 2u);
    EXPECT_TRUE(game->campaignStructure->GetNode(Kiln::String("harbour"))->isPlayerHere);

    // A world with stations already: the map mirrors it and starts nothing.
    KQ::CampaignScene& third = startCampaign();
    // This time the world is still in memory, so neither the autosave nor the script is needed,
    // and the map takes its views from what is there.
    EXPECT_FALSE(third.IsInitCampaignPending());
    EXPECT_FALSE(game->campaignScript->IsRunning());
    EXPECT_EQ(game->campaignStructure->credits, 5);
}

TEST_F(CampaignMapViewsTest, ThePauseMenusResetStartsTheCampaignAgainOnTheMapShownAndLeavingKeepsIt)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign AddMission firstRun MovePlayerToNode harbour AddCredits 5 "
          "END_OF_SCRIPT END_OF_SCRIPTS");
    game->RemoveScripts();
    game->campaignStructure = nullptr;
    KQ::CampaignScene& scene = startCampaign();
    for (int frame = 0; frame < 5; ++frame)
        game->update(16.0f);
    // Three changes that the reset has to undo: another station, 25 credits instead of 5, and no
    // flight on the map.
    runScript("MovePlayerToNode mine AddCredits 20 HidePath firstRun");
    KQ::CampaignStructure* before = game->campaignStructure.Get();
    ASSERT_EQ(before->credits, 25);
    ASSERT_TRUE(scene.GetPathViews().empty());

    scene.GetPauseScene()->OnButtonTapped(KQ::PauseScene::ID_RESET_CAMPAIGN);
    // Copied before the answer, so the question's title and buttons can be checked apart from
    // whatever the window holds afterwards. The reset waits for the answer: button 0 starts it.
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown) << "asked first";
    EXPECT_STREQ(question.title.c_str(), "Caution");
    ASSERT_EQ(question.buttons.size(), 2u);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    for (int frame = 0; frame < 5; ++frame)
        game->update(16.0f);
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_NE(game->campaignStructure.Get(), before) << "a new world";
    EXPECT_EQ(game->campaignStructure->credits, 5) << "begun again by initcampaign";
    // The scene is the same object as before the reset, so the map has to drop its views and bind
    // itself to the new world. The flight hidden in the old world is back.
    EXPECT_EQ(scene.GetPathViews().size(), 1u) << "the map shown mirrors the new world";
    EXPECT_EQ(scene.GetPlayersPanel()->shownCredits, 5);

    scene.GetPauseScene()->OnButtonTapped(KQ::PauseScene::ID_LEAVE);
    for (int frame = 0; frame < 3; ++frame)
        game->update(16.0f);
    EXPECT_STREQ(game->getCurrentScene()->GetTEVClassName(), "MainMenuScene");
    // The campaign waits for the next visit in its autosave, not in memory.
    EXPECT_EQ(game->campaignStructure, nullptr);
    Kiln::String autosave = game->GetCampaignSaveFolder();
    autosave.Append(Kiln::String("autosavecampaign"));
    ASSERT_TRUE(KQ::CampaignStructure::SaveExists(autosave));
    // The save is read into a structure of its own, because leaving has emptied the game's. Its 5
    // credits show that the autosave was written after the reset and does not hold the 25 of the
    // world before.
    KQ::CampaignStructure saved;
    ASSERT_TRUE(saved.LoadFromFile(autosave));
    EXPECT_EQ(saved.credits, 5);
}

TEST_F(CampaignMapViewsTest, AnOldMapDroppedAfterANewOneLeavesTheWorldBoundToTheNewOne)
{
    // A map that is built but not put on the screen. It is dropped after the second map has bound
    // itself to the same world, and its end must not cut that binding.
    Ptr<KQ::CampaignScene> old = new KQ::CampaignScene;
    KQ::CampaignScene& scene = showMap();
    old = nullptr;
    world->AddNode(Kiln::String("harbour"));
    EXPECT_NE(scene.GetNodeView(Kiln::String("harbour")), nullptr) << "the new map still mirrors the world";
    // The map is held by the scene list, as the main scene and by the fixture. All three have to
    // let go before it is destroyed and its unbinding can be seen.
    game->ClearScenes();
    game->SetMainScene(nullptr);
    map = nullptr;
    EXPECT_FALSE(world->OnNodeStructureAdded) << "the last map unbinds";
}

TEST_F(CampaignMapViewsTest, ArrowKeysAndTheWheelPanTheMapAndTheBackKeyOpensThePauseMenu)
{
    KQ::CampaignScene& scene = showMap();
    world->AddNode(Kiln::String("forge"));
    KQ::CampaignBackground* bg = scene.GetBackground();
    bg->MoveMapAbs(-300.0f, -300.0f);
    struct Case {
        int32 key;
        int32 pressed;
        // The expected return value: 2 for an arrow key pressed, 0 for its release and for a key
        // the map has no use for.
        int handled;
        float dx, dy;
    };
    const Case cases[] = {
        {s3eKeyLeft, 1, 2, 50.0f, 0.0f},  {s3eKeyUp, 1, 2, 0.0f, 50.0f},  {s3eKeyRight, 1, 2, -50.0f, 0.0f},
        {s3eKeyDown, 1, 2, 0.0f, -50.0f}, {s3eKeyLeft, 0, 0, 0.0f, 0.0f}, {s3eKeySpace, 1, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Every case starts from the same place, so one row's pan cannot add to the next.
        bg->MoveMapAbs(-300.0f, -300.0f);
        s3eKeyboardEvent event{c.key, c.pressed};
        EXPECT_EQ(scene.ProcessKeyboardEvent(&event), c.handled) << c.key;
        // A key pans the map with an animation. Removing it leaves the map at its target, so the
        // end position can be read without running frames.
        bg->RemoveAnimation(nullptr);
        // The left key moves the map to the right, which brings its left part into view; the other
        // keys follow the same rule. The step of 50 is multiplied by the map's display scale.
        EXPECT_FLOAT_EQ(bg->GetX(), -300.0f + c.dx * bg->realSizeFactor.x) << c.key;
        EXPECT_FLOAT_EQ(bg->GetY(), -300.0f + c.dy * bg->realSizeFactor.y) << c.key;
    }
    bg->MoveMapAbs(-300.0f, -300.0f);
    Kiln::ScrollUpGestureEvent up;
    scene.ProcessGesture(bg, &up);
    // The wheel moves the map at once, 15 up or down times the display scale, so no animation has
    // to be removed. Scrolling back down returns to the starting place exactly.
    EXPECT_FLOAT_EQ(bg->GetY(), -300.0f + 15.0f * bg->realSizeFactor.y);
    Kiln::ScrollDownGestureEvent down;
    scene.ProcessGesture(bg, &down);
    EXPECT_FLOAT_EQ(bg->GetY(), -300.0f);

    EXPECT_TRUE(scene.OnBackButtonTapped());
    ASSERT_NE(scene.GetPauseScene(), nullptr);
    EXPECT_TRUE(scene.GetPauseScene()->IsMenuShown());
}

TEST_F(CampaignMapViewsTest, ScriptsShapeTheMapAndItsCreditsAndCentreItOnlyOnTheMap)
{
    KQ::CampaignScene& scene = showMap();
    // AddMission brings in the harbour and the mine with its flight, and ShowNode adds the forge,
    // which makes three views. The credit commands run in the order written, and the order decides
    // the result.
    runScript(
        "AddMission firstRun ShowNode forge SetNodeKnown mine MovePlayerToNode harbour "
        "SetCredits 30 AddCredits -50 AddCredits 7 CenterMapByNode forge");
    EXPECT_EQ(scene.GetNodeViewCount(), 3u);
    EXPECT_TRUE(world->GetNode(Kiln::String("mine"))->isKnown);
    EXPECT_TRUE(world->GetNode(Kiln::String("harbour"))->isPlayerHere);
    // Moving the player also sets the station's script, named after the station with _init added.
    EXPECT_EQ(handler->GetNodeScript(), Kiln::String("harbour_init"));
    // Without the stop at 0 the result would be 30 - 50 + 7 = -13. The floor applies after each
    // command and not to the sum at the end.
    EXPECT_EQ(world->credits, 7) << "30 - 50 stops at 0, then 7";
    EXPECT_EQ(scene.GetPlayersPanel()->shownCredits, 7);
    KQ::CampaignBackground* bg = scene.GetBackground();
    // CenterMapByNode moves the map with an animation, so it is ended before the position is read.
    // The forge's place on the screen has to take the map's display scale into account.
    bg->RemoveAnimation(nullptr);
    KQ::CampaignNode* forge = scene.GetNodeView(Kiln::String("forge"));
    EXPECT_FLOAT_EQ(bg->GetX() + forge->GetX() * bg->realSizeFactor.x, 540.0f);
    runScript("HidePath firstRun HideNode forge");
    EXPECT_TRUE(scene.GetPathViews().empty());
    EXPECT_EQ(scene.GetNodeView(Kiln::String("forge")), nullptr);

    // Away from the map the world still changes; the map's view does not move.
    game->ClearScenes();
    map = nullptr;
    runScript("CenterMapByPath firstRun AddCredits 3 UnlockChallenge x UnlockAvatar y");
    // The world is still the same one, so the 3 credits add to the 7. The centring command finds
    // no map to move and is passed over.
    EXPECT_EQ(world->credits, 10);
    // Without a world nothing changes and nothing breaks.
    game->campaignStructure = nullptr;
    TraceCapture trace;
    runScript("AddCredits 5 UnlockShuttles AddNode harbour");
    EXPECT_FALSE(trace.matching({"Campaign script: AddCredits with no campaign loaded; nothing changes"}).empty());
}

TEST_F(CampaignMapViewsTest, MissionCreditsGoToExistingPlayersOnlyAndReadAsTheAvatarSaysThem)
{
    struct Shown {
        int value;
        const char* text;
    };
    // A plus sign is written for gains alone: 0 has no sign, and a loss brings its own minus.
    for (const Shown& c : {Shown{5, "+5$"}, Shown{0, "0$"}, Shown{-3, "-3$"}, Shown{-4, "-4$"}, Shown{2, "+2$"}})
        EXPECT_EQ(KQ::CampaignScriptHandler::MissionCreditsText(c.value), Kiln::String(c.text)) << c.value;

    Ptr<KQ::Player> own = new KQ::Player;
    own->SetID(Kiln::PlayerID(1));
    ASSERT_TRUE(session->AddPlayer(own.Get()));
    session->SetThisPlayer(own.Get());
    runScript("AddMissionCredits 4");
    EXPECT_EQ(own->flightCredits, 4) << "changed on the map, shown nowhere";
    // A fresh interpreter, so the condition value has to be set after this line. The result
    // command then adds 3 to the 4 credits already held.
    game->RemoveScripts();
    game->campaignScript->specConditionValue = 3;
    runScript("AddMissionCreditsByResult");
    EXPECT_EQ(own->flightCredits, 7);

    // Players that are not in the game: nothing changes, a trace line says so.
    TraceCapture trace;
    // The commands count players by their place in the game from 0, not by PlayerID. The own
    // player, with id 1, is number 0, so number 1 is not there yet, and 5 and -1 lie outside on
    // either side.
    runScript("SubOpponentCreditsByResult AddOpponentsCredits 5 10 AddOpponentsCredits -1 10");
    EXPECT_EQ(own->flightCredits, 7);
    EXPECT_FALSE(
        trace
            .matching(
                {"Campaign script: SubOpponentCreditsByResult for player 1, who is not in the game; nothing changes"})
            .empty());
    EXPECT_FALSE(
        trace.matching({"Campaign script: AddOpponentsCredits for player 5, who is not in the game; nothing changes"})
            .empty());
    Ptr<KQ::Player> rival = new KQ::Player;
    rival->SetID(Kiln::PlayerID(2));
    ASSERT_TRUE(session->AddPlayer(rival.Get()));
    // The rival, added second, is number 1. The first command takes 4 and the second adds 10,
    // which gives 6; the balance passes through -4 on the way, so mission credits are not stopped
    // at 0 as the campaign's are.
    game->campaignScript->specConditionValue = 4;
    runScript("SubOpponentCreditsByResult AddOpponentsCredits 1 10");
    EXPECT_EQ(rival->flightCredits, 6);
}

TEST_F(CampaignMapViewsTest, TheScriptSaveComesBackAndCountsItsLoads)
{
    showMap();
    runScript("AddMission firstRun MovePlayerToNode harbour SetCredits 12 SaveState");
    // The move and the credits are changed after the save, so 12 credits and the harbour can come
    // back from the saved state alone.
    runScript("MovePlayerToNode mine SetCredits 1 LoadState");
    // Loading may put another world in the game's hands, so the fixture's pointer is taken anew
    // before it is used.
    world = game->campaignStructure.Get();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->credits, 12);
    EXPECT_TRUE(world->GetNode(Kiln::String("harbour"))->isPlayerHere);
    EXPECT_EQ(map->GetPlayersPanel()->shownCredits, 12) << "the map mirrors the loaded world";
    // The count lives with the interpreter and not in the saved state. Otherwise each load would
    // bring back the value from the time of the save and the second load could not reach 2.
    EXPECT_EQ(game->campaignScript->GetVariable(Kiln::String("loadInstances")), 1);
    runScript("LoadState");
    EXPECT_EQ(game->campaignScript->GetVariable(Kiln::String("loadInstances")), 2);
}

// ---- The campaign save dialog ---------------------------------------------------------------

TEST_F(CampaignMapViewsTest, TheCampaignSaveDialogTakesAPlainFileNameOnly)
{
    world->AddNode(Kiln::String("harbour"));
    Ptr<KQ::CampaignSaveScene> save = new KQ::CampaignSaveScene("", "", "", "");
    Kiln::String const folder = game->GetCampaignSaveFolder();
    // Refused are the empty name, the two dot names and names with a slash, a backslash or a
    // colon, since these could lead out of the save folder on one system or another. A space
    // within a name is allowed.
    for (const char* bad : {"", ".", "..", "../escape", "sub/name", "c:name", "back\\slash"}) {
        EXPECT_FALSE(save->OnSave(Kiln::String(bad))) << bad;
    }
    EXPECT_FALSE(KQ::CampaignStructure::SaveExists(folder + Kiln::String("../escape")));
    EXPECT_TRUE(save->OnSave(Kiln::String("before the drift")));
    EXPECT_TRUE(KQ::CampaignStructure::SaveExists(folder + Kiln::String("before the drift")));

    // The load dialog lists that save and loads it as the running campaign.
    game->campaignStructure = new KQ::CampaignStructure;
    // The world was replaced by an empty one just before, so the harbour found after OnLoad can
    // come from the file alone.
    Ptr<KQ::CampaignLoadScene> load = new KQ::CampaignLoadScene("", "", "", "");
    EXPECT_EQ(load->GetFolder(), folder);
    load->OnLoad(Kiln::String("before the drift"));
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_NE(game->campaignStructure->GetNode(Kiln::String("harbour")), nullptr);
}

// A campaign autosave that cannot be loaded is not written over in silence: it is kept as
// ".bak" and the player is told before the new campaign's script runs.
TEST_F(CampaignMapViewsTest, ADamagedAutosaveIsKeptAndToldBeforeANewCampaignBegins)
{
    world->AddNode(Kiln::String("harbour"));
    world->AddNode(Kiln::String("mine"));
    world->MovePlayerToNode(Kiln::String("harbour"));
    world->SetCredits(40);
    game->SaveCampaign(Kiln::String("autosavecampaign"));
    // As the host names it: the file system folds names to lower case.
    std::string folder = game->GetCampaignSaveFolder().c_str();
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string const whole = slurp(folder + "autosavecampaign.ccamp");
    // The save must be long enough for half of it to be a real cut and for the 30 characters kept
    // further down to mean something.
    ASSERT_GT(whole.size(), 20u);
    // The map shown afresh, as at the next start, with no campaign loaded: what it tells.
    auto const reopenMap = [&] {
        // The old message is closed before the map is built, so the one returned was raised by
        // this opening. The world is cleared first, as a world in memory would keep the map from
        // reading the autosave at all.
        game->ClearScenes();
        game->CloseMessageWindow();
        game->campaignStructure = nullptr;
        showMap();
        return game->GetMessageWindow();
    };
    // Two kinds of damage: a file that begins correctly and breaks off halfway, and one that was
    // not a save from its first byte.
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("\x01\x02 rubbish\n")}) {
        SCOPED_TRACE(damaged.size());
        plant(folder + "autosavecampaign.ccamp", damaged);
        // The save before the last one would be loaded in place of a new campaign, and an old copy
        // could pass for the one expected here. Both are removed so that each round starts with
        // the damaged file alone.
        std::filesystem::remove(home / (folder + "autosavecampaign.ccamp.prev"));
        std::filesystem::remove(home / (folder + "autosavecampaign.ccamp.bak"));
        KQ::Game::MessageWindow const told = reopenMap();
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(told.title, text("campaign_damaged_title"));
        // The copy has to match the damaged file byte for byte, so that nothing the player had is
        // lost when the new campaign writes its own autosave.
        EXPECT_EQ(slurp(folder + "autosavecampaign.ccamp.bak"), damaged);
        ASSERT_NE(game->campaignStructure, nullptr);
        EXPECT_NE(game->campaignStructure->credits, 40) << "a new campaign";
    }

    // Beside the save before it, a damaged last autosave gives way to that one, and the player
    // is told so.
    game->campaignStructure->AddNode(Kiln::String("harbour"));
    game->campaignStructure->SetCredits(40);
    // Saving twice leaves two states on disk: the second save moves the first, with 40 credits, to
    // the .prev file and writes 50 to the autosave. Cutting the autosave then makes 40 the last
    // state that can be read.
    game->SaveCampaign(Kiln::String("autosavecampaign"));
    game->campaignStructure->SetCredits(50);
    game->SaveCampaign(Kiln::String("autosavecampaign"));
    std::string const cut = slurp(folder + "autosavecampaign.ccamp").substr(0, 30);
    plant(folder + "autosavecampaign.ccamp", cut);
    KQ::Game::MessageWindow const told = reopenMap();
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.text, text("campaign_earlier_text"));
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_EQ(game->campaignStructure->credits, 40) << "the save before";
    // The loop's last round left a copy of the rubbish under this name. Finding the cut save here
    // shows that a newer damaged file replaces an older copy.
    EXPECT_EQ(slurp(folder + "autosavecampaign.ccamp.bak"), cut);
}

}  // namespace
