// The campaign's world state over small definition files: stations and flights read from
// them, the order of the callbacks the operations fire, flights replacing flights, the
// player's moves, and the saves in both forms.
#include "KQCampaignNodeStructure.h"
#include "KQCampaignPathStructure.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "KQSessionFixture.h"

#include "../support/TraceCapture.h"

#include "Kiln/KilnConfig.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace {

// Stations Harbour, Mine and Relay (Harbour with two buttons and a shuttle, Mine with one),
// and flights between them; "farOut" joins two stations the node file does not know,
// "nowhere" has no ends.
const char kFixtureNodes[] = R"(- name: Harbour
  caption: Greywater Harbour
  description: Home port
  image: harbour
  coordinates: [10, 20.5]
  shuttles: [[Mine, 15]]
  buttons:
    - [repair, repairScript, Repair the hull]
    - [board, boardScript, Job board]
- name: Mine
  caption: Ferrous Deep
  buttons: [[foreman, foremanScript, Foreman]]
- name: Relay
  caption: Lantern Relay
)";
// firstRun and secondRun share source and destination, so adding one after the other makes a
// replacement, while backHome runs the opposite way. toRelay leaves out licence and type, and
// "nowhere" writes its source as a list and has no destination.
const char kFixtureMissions[] = R"(- name: firstRun
  caption: First run
  description: To the mine
  license: STI
  source: Harbour
  destination: Mine
  missiontype: UNIQUE
  button: [go_firstRun, campaign_start_mission, ms_firstRun]
- name: backHome
  license: STII
  source: Mine
  destination: Harbour
  missiontype: NORMAL
- name: secondRun
  source: Harbour
  destination: Mine
  missiontype: RACE
- name: toRelay
  source: Mine
  destination: Relay
- name: farOut
  source: Outpost
  destination: Depot
- name: nowhere
  caption: Nowhere
  source: [Harbour]
)";

// Every callback of the world and of its nodes, as one line of words.
struct Recorder {
    // Words are joined by single spaces in firing order, and an empty log means that nothing
    // fired. The tests compare the whole string, so an extra, missing or reordered callback fails
    // them.
    std::string log;
    void add(const std::string& word) { log += (log.empty() ? "" : " ") + word; }

    // Before the first move there is no station to leave, so the part before ">" is empty, as in
    // "move:>Harbour".
    void moved(const Kiln::String& from, const Kiln::String& to)
    {
        add(std::string("move:") + from.c_str() + ">" + to.c_str());
    }
    void nodeAdded(const Ptr<KQ::CampaignNodeStructure>& node) { add(std::string("node+") + node->name.c_str()); }
    void nodeRemoved(const Ptr<KQ::CampaignNodeStructure>& node) { add(std::string("node-") + node->name.c_str()); }
    void pathAdded(const Ptr<KQ::CampaignPathStructure>& path) { add(std::string("path+") + path->name.c_str()); }
    // Removal hands over a name, where the other path callback hands over the path itself.
    void pathRemoved(const Kiln::String& name) { add(std::string("path-") + name.c_str()); }
    void credits(int value) { add("credits:" + std::to_string(value)); }
    void known() { add("known"); }
    void here() { add("here"); }
    void interesting() { add("interesting"); }
    void buttons() { add("buttons"); }

    // The delegates hold this recorder's address, so it has to stay in place while callbacks can
    // fire into it. What the world did before this call is not logged, which lets a test set up
    // its scene first.
    void watch(KQ::CampaignStructure& world)
    {
        world.OnPlayerMoveToNode = fastdelegate::MakeDelegate(this, &Recorder::moved);
        world.OnNodeStructureAdded = fastdelegate::MakeDelegate(this, &Recorder::nodeAdded);
        world.OnNodeStructureRemoved = fastdelegate::MakeDelegate(this, &Recorder::nodeRemoved);
        world.OnPathStructureAdded = fastdelegate::MakeDelegate(this, &Recorder::pathAdded);
        world.OnPathStructureRemoved = fastdelegate::MakeDelegate(this, &Recorder::pathRemoved);
        world.OnCreditsChanged = fastdelegate::MakeDelegate(this, &Recorder::credits);
    }
    // Binds one station's own callbacks, which carry no arguments and so do not say which station
    // fired. To tell two sources apart, give each a recorder of its own.
    void watch(KQ::CampaignNodeStructure& node)
    {
        node.OnKnownChanged = fastdelegate::MakeDelegate(this, &Recorder::known);
        node.OnPlayerHereChanged = fastdelegate::MakeDelegate(this, &Recorder::here);
        node.OnInterestingChanged = fastdelegate::MakeDelegate(this, &Recorder::interesting);
        node.OnButtonsChanged = fastdelegate::MakeDelegate(this, &Recorder::buttons);
    }
};

// Names follow the order of world.paths, so a comparison also checks where a new flight is placed.
std::string pathNames(const KQ::CampaignStructure& world)
{
    std::string out;
    for (Ptr<KQ::CampaignPathStructure> const& path : world.paths)
        out += (out.empty() ? "" : " ") + std::string(path->name.c_str());
    return out;
}

// Reads the map's keys and not the stations, so an entry created by a mere lookup would show here
// even if it held no station.
std::string nodeNames(const KQ::CampaignStructure& world)
{
    std::string out;
    for (auto const& entry : world.nodes)
        out += (out.empty() ? "" : " ") + std::string(entry.first.c_str());
    return out;
}

// Gives each test a running game set to English with the small definition files in place. A test
// may plant other definitions, but has to do so before it makes the world that should read them.
class CampaignStructureTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        // The base goes first because the steps below need the game, and the language is set to
        // match the EN folder the definitions are planted in.
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        game->ChangeLanguage("EN");
        plantDefinitions(kFixtureNodes, kFixtureMissions);
    }
    void TearDown() override
    {
        // Stations made without a campaign keep the planted files cached for the process.
        KQ::CampaignNodeStructure::ReleaseConfig();
        // Flights are released separately from stations, and both before the base tears down, so
        // the next test does not start on this one's definitions.
        KQ::CampaignPathStructure::ReleaseConfig();
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Over the bundle's, as the configuration read keeps the names' letter case.
    void plantDefinitions(const char* nodes, const char* missions)
    {
        // Both paths contain the language code chosen in SetUp; with another language set, the
        // world would look elsewhere and miss these files.
        plant("campaign/campaignScriptsEN/nodes.yaml", nodes);
        plant("campaign/campaignScriptsEN/missions.yaml", missions);
    }
    // The bare slot name, without an ending: "slot" is saved as slot.ccamp, and loading "both"
    // finds both.ccamp.
    static Kiln::String saved(const char* name) { return Kiln::String(name); }
};

TEST_F(CampaignStructureTest, StationsAndFlightsAreReadFromTheFilesOfTheCurrentLanguage)
{
    // The constructor alone fills the button catalogue; no station or flight has to be added
    // first.
    KQ::CampaignStructure world;
    EXPECT_EQ(KQ::CampaignStructure::GetNodesPath(), "campaign/campaignScriptsEN/nodes.yaml");

    // Node buttons are [id, script, caption], the caption as written.
    ASSERT_EQ(world.buttonCatalogue.size(), 3u);
    // The three entries are Harbour's two buttons and Mine's one. The mission's button go_firstRun
    // is not among them, as it is reached through its flight.
    KQ::ButtonInfo const& repair = world.buttonCatalogue.at("repair");
    EXPECT_EQ(repair.node, "Harbour");
    EXPECT_EQ(repair.script, "repairScript");
    EXPECT_EQ(repair.caption, "Repair the hull");
    EXPECT_FALSE(repair.focus);
    // -1 means that no credit threshold is set, so changes of credits leave the button's focus
    // alone.
    EXPECT_EQ(repair.setFocusIfCredits, -1);

    KQ::CampaignNodeStructure harbour("Harbour");
    EXPECT_EQ(harbour.caption, "Greywater Harbour");
    EXPECT_EQ(harbour.description, "Home port");
    EXPECT_EQ(harbour.image, "harbour");
    EXPECT_FLOAT_EQ(harbour.coordinates.x, 10.0f);
    EXPECT_FLOAT_EQ(harbour.coordinates.y, 20.5f);
    EXPECT_TRUE(harbour.buttons.empty()) << "reading its definition puts no button on the node";
    ASSERT_EQ(harbour.shuttles.size(), 1u);
    // The constructor has already read the entry once, so this second read has to replace the
    // shuttle list; appending would leave two shuttles to Mine.
    harbour.SetFromFile();
    ASSERT_EQ(harbour.shuttles.size(), 1u) << "read again, the shuttles are the file's once";
    EXPECT_EQ(harbour.shuttles[0].node, "Mine");
    EXPECT_EQ(harbour.shuttles[0].cost, 15);

    // Mission buttons are [id, caption key, script], the caption from "gameStrings".
    KQ::CampaignPathStructure first("firstRun");
    EXPECT_EQ(first.source, "Harbour");
    EXPECT_EQ(first.destination, "Mine");
    EXPECT_EQ(first.caption, "First run");
    EXPECT_EQ(first.description, "To the mine");
    EXPECT_EQ(first.license, KQ::ShipPlan::TypeI);
    EXPECT_EQ(first.missionType, 1);
    KQ::ButtonInfo const button = first.GetButton();
    EXPECT_EQ(button.id, "go_firstRun");
    EXPECT_EQ(button.caption, "Start the mission");
    EXPECT_EQ(button.script, "ms_firstRun");
    EXPECT_EQ(KQ::CampaignPathStructure("backHome").license, KQ::ShipPlan::TypeII);
    // The words of the mission file become numbers: NORMAL is 0, UNIQUE is 1 and RACE is 2.
    EXPECT_EQ(KQ::CampaignPathStructure("backHome").missionType, 0);
    EXPECT_EQ(KQ::CampaignPathStructure("secondRun").missionType, 2);

    // A flight built on its nodes still takes its ends' names from the mission file only.
    Ptr<KQ::CampaignNodeStructure> a = new KQ::CampaignNodeStructure("Harbour");
    Ptr<KQ::CampaignNodeStructure> b = new KQ::CampaignNodeStructure("Relay");
    KQ::CampaignPathStructure unknown(a, b, "unlisted");
    // The stations passed in are kept as pointers while the two name fields stay empty, since
    // "unlisted" has no entry to take them from. Code that needs the ends of such a flight has to
    // go through the nodes.
    EXPECT_EQ(unknown.sourceNode, a);
    EXPECT_TRUE(unknown.source.isEmpty());
    EXPECT_TRUE(unknown.destination.isEmpty());
    EXPECT_EQ(unknown.license, KQ::ShipPlan::TypeUnknown);

    struct Name {
        const char* mission;
        const char* caption;
    } const names[] = {{"firstRun", "First run"}, {"", "Campaign mission"}, {"unlisted", "Campaign mission"}};
    // The empty name and a name without an entry both give the general caption, so a caller gets
    // text to show in either case.
    for (Name const& n : names)
        EXPECT_EQ(KQ::CampaignPathStructure::GetMissionName(n.mission), n.caption) << n.mission;

    KQ::ButtonInfo shuttle;
    // One call marks the button as a shuttle, stores the target station in node, and builds the
    // caption from the cost, here 15.
    shuttle.SetShuttle("Mine", 15);
    EXPECT_TRUE(shuttle.isShuttle);
    EXPECT_EQ(shuttle.shuttleCost, 15);
    EXPECT_EQ(shuttle.node, "Mine");
    EXPECT_EQ(shuttle.caption, "Take the shuttle (15 credits)");
}

TEST_F(CampaignStructureTest, DamagedDefinitionFilesKeepTheirSoundEntriesAndSayWhatWasLeftOut)
{
    // An entry of the wrong shape is left out whole; the last definition of a button id wins.
    plantDefinitions(
        "- {name: Harbour, caption: Old, buttons: [[board, s, First]]}\n"
        "- {name: Harbour, caption: Broken, coordinates: [1]}\n"
        "- {name: Mine, buttons: [[board, s2, Second]]}\n"
        "- [not, an, entry]\n",
        "- {name: firstRun, source: Harbour, destination: Mine, button: [id, key]}\n");
    {
        // The capture has to exist before the world, because the complaints about the node file
        // are traced while the world is being constructed.
        TraceCapture trace;
        KQ::CampaignStructure world;
        EXPECT_TRUE(
            trace.contains("Campaign definitions campaign/campaignScriptsEN/nodes.yaml: entry 1 left out "
                           "(coordinates)"));
        EXPECT_TRUE(trace.contains("nodes.yaml: entry 3 left out (not a mapping)"));
        // "board" is defined in entry 0 for Harbour and again in entry 2 for Mine. The catalogue
        // is keyed by id, so one entry remains, and it is Mine's "Second".
        ASSERT_EQ(world.buttonCatalogue.size(), 1u);
        EXPECT_EQ(world.buttonCatalogue.at("board").node, "Mine");
        EXPECT_EQ(world.buttonCatalogue.at("board").caption, "Second");
        // Entry 1 is a second Harbour with one coordinate in place of two. Had its sound parts
        // been taken over, the caption "Broken" could have shown here.
        EXPECT_EQ(KQ::CampaignNodeStructure("Harbour").caption, "Old");
        // The mission's button has two parts where three are needed, and that costs the flight its
        // source and destination as well.
        world.AddMission("firstRun");
        EXPECT_TRUE(trace.contains("missions.yaml: entry 0 left out (button)"));
        EXPECT_TRUE(world.paths.empty()) << "the flight's entry is gone, so it has no ends";
    }
    // Files that are missing or are not lists give no stations, flights or buttons.
    for (const char* text : {"", "[unclosed", "name: Harbour\n"}) {
        SCOPED_TRACE(text);
        // The same text goes into both files: first nothing at all, then a list that never closes,
        // then valid YAML whose top level is a mapping. The world made below reads it afresh.
        plantDefinitions(text, text);
        TraceCapture trace;
        KQ::CampaignStructure world;
        EXPECT_TRUE(world.buttonCatalogue.empty());
        EXPECT_TRUE(trace.contains("Campaign definitions campaign/campaignScriptsEN/nodes.yaml: "));
        // A station needs no definition to be put on the map; it is created under its name with
        // its texts empty.
        world.AddNode("Harbour");
        EXPECT_TRUE(world.GetNode("Harbour")->caption.isEmpty());
        EXPECT_EQ(KQ::CampaignPathStructure::GetMissionName("firstRun"), "Campaign mission");
    }
}

TEST_F(CampaignStructureTest, NodeOperationsFireTheirCallbacksInOrder)
{
    // Each case runs prepare on a fresh station before the recorder is attached, so the expected
    // log holds the callbacks of act alone. A null prepare means that the station is used as
    // constructed.
    struct Case {
        const char* what;
        std::function<void(KQ::CampaignNodeStructure&)> prepare;
        std::function<void(KQ::CampaignNodeStructure&)> act;
        const char* log;
    } const cases[] = {
        {"first arrival", nullptr, [](KQ::CampaignNodeStructure& n) { n.SetIsPlayerHere(true); }, "known here"},
        {"arriving again",
         [](KQ::CampaignNodeStructure& n) {
             // Arriving and leaving makes the station known, and it stays known. The next arrival
             // therefore logs "here" without the "known" of a first arrival.
             n.SetIsPlayerHere(true);
             n.SetIsPlayerHere(false);
         },
         [](KQ::CampaignNodeStructure& n) { n.SetIsPlayerHere(true); }, "here"},
        {"focus on an absent button", nullptr, [](KQ::CampaignNodeStructure& n) { n.SetButtonFocus("none", true); },
         ""},
        {"focus off on a present button",
         [](KQ::CampaignNodeStructure& n) {
             // Switching focus off still fires both callbacks, interest before buttons, while the
             // same call for an id the station lacks fires nothing.
             n.AddButton(KQ::ButtonInfo("Harbour", "repair", "Repair", "s"));
             n.SetIsInteresting(true);
         },
         [](KQ::CampaignNodeStructure& n) { n.SetButtonFocus("repair", false); }, "interesting buttons"},
        {"removing an absent button", nullptr, [](KQ::CampaignNodeStructure& n) { n.RemoveButton("none"); }, "buttons"},
        {"clearing two buttons",
         [](KQ::CampaignNodeStructure& n) {
             // Two buttons are added because clearing reports per button removed: the two give
             // "buttons buttons", not one word for the whole clearing.
             n.AddButton(KQ::ButtonInfo("Harbour", "a", "A", "s"));
             n.AddButton(KQ::ButtonInfo("Harbour", "b", "B", "s"));
         },
         [](KQ::CampaignNodeStructure& n) { n.ClearButtons(); }, "buttons buttons"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        KQ::CampaignNodeStructure node("Harbour");
        // Calling an empty std::function throws, so cases without preparation have to be skipped
        // here.
        if (c.prepare)
            c.prepare(node);
        Recorder rec;
        rec.watch(node);
        c.act(node);
        EXPECT_EQ(rec.log, c.log);
    }

    KQ::CampaignNodeStructure node("Harbour");
    node.SetIsPlayerHere(true);
    EXPECT_TRUE(node.visited && node.firstTimeVisited && node.isKnown && node.isPlayerHere);
    // There is no departure in between: a repeated arrival is enough to end the first visit, while
    // visited stays set.
    node.SetIsPlayerHere(true);
    EXPECT_FALSE(node.firstTimeVisited) << "arriving again ends the first visit";
    // Interest is switched on first so that its loss can be seen: giving a button focus clears the
    // station's interest, and IsFocus then reports the focused button.
    node.SetIsInteresting(true);
    node.AddButton(KQ::ButtonInfo("Harbour", "repair", "Repair", "s"));
    node.SetButtonFocus("repair", true);
    EXPECT_FALSE(node.isInteresting);
    EXPECT_TRUE(node.IsFocus());
}

TEST_F(CampaignStructureTest, CreditsFocusOnlyTheButtonsWithAThresholdAboveZero)
{
    KQ::CampaignNodeStructure node("Harbour");
    struct Button {
        const char* id;
        int threshold;
    } const buttons[] = {{"none", -1}, {"zero", 0}, {"fifty", 50}};
    for (Button const& b : buttons) {
        KQ::ButtonInfo button("Harbour", b.id, b.id, "s");
        // All three buttons start with focus, so a threshold of -1 or 0 that was wrongly weighed
        // against the credits would show as focus lost.
        button.focus = true;
        node.AddButton(button);
        // The threshold is set by id, so the button is put on the station beforehand.
        node.SetFocusIfCredits(b.id, b.threshold);
    }
    struct Step {
        int credits;
        // The threshold of 50 is inclusive: 49 gives no focus, 50 does, 200 keeps it, and falling
        // back to 0 takes it away again.
        bool fiftyFocus;
    } const steps[] = {{49, false}, {50, true}, {200, true}, {0, false}};
    for (Step const& step : steps) {
        SCOPED_TRACE(step.credits);
        Recorder rec;
        rec.watch(node);
        node.CreditsChanged(step.credits);
        // Both callbacks come once per call, even from 50 to 200 where no focus changes, so a
        // listener cannot take them as proof of a change.
        EXPECT_EQ(rec.log, "interesting buttons");
        EXPECT_EQ(node.buttons.at("fifty").focus, step.fiftyFocus);
        EXPECT_TRUE(node.buttons.at("none").focus);
        EXPECT_TRUE(node.buttons.at("zero").focus);
    }
}

TEST_F(CampaignStructureTest, FlightsAddTheirStationsAndReplaceTheFlightOfTheSameDirection)
{
    KQ::CampaignStructure world;
    Recorder rec;
    rec.watch(world);

    // Both stations are on the map before the path is announced, so a listener to the path
    // callback can already look up its ends.
    world.AddMission("firstRun");
    EXPECT_EQ(rec.log, "node+Harbour node+Mine path+firstRun");
    ASSERT_EQ(world.paths.size(), 1u);
    EXPECT_EQ(world.paths[0]->sourceNode, world.GetNode("Harbour"));
    EXPECT_EQ(world.paths[0]->destinationNode, world.GetNode("Mine"));

    rec.log.clear();
    // Harbour is already on the map, so adding it again fires nothing and the log below starts
    // with backHome.
    world.AddNode("Harbour");
    world.AddMission("backHome");
    // secondRun takes the place of firstRun, which has the same ends in the same order. The old
    // flight is reported removed before the new one is reported added, and the new one goes to the
    // end of the list.
    world.AddMission("secondRun");
    EXPECT_EQ(rec.log, "path+backHome path-firstRun path+secondRun") << "Mine to Harbour stays";
    EXPECT_EQ(pathNames(world), "backHome secondRun");

    // A flight without both ends, or to a station that is not on the map, makes nothing.
    rec.log.clear();
    {
        TraceCapture trace;
        world.AddMission("nowhere");
        world.AddMission("unlisted");
        // Unlike AddMission, AddPath does not bring in missing stations: Harbour is on the map but
        // Relay is not, so the call ends with a trace message.
        world.AddPath("Harbour", "Relay", "custom");
        EXPECT_TRUE(trace.contains("Campaign mission nowhere: the mission file gives it no two ends"));
        EXPECT_TRUE(trace.contains("Campaign path custom: Relay is not on the map; no path is made"));
    }
    EXPECT_EQ(rec.log, "");
    // Looking up Relay for the refused path must not insert a key, as indexing a standard map with
    // operator[] would.
    EXPECT_EQ(nodeNames(world), "Harbour Mine") << "no empty entry is left behind";

    // A flight between stations the node file does not know still adds them.
    world.AddMission("farOut");
    EXPECT_EQ(rec.log, "node+Outpost node+Depot path+farOut");
    world.AddPath("Outpost", "Harbour", "custom");
    // The four are backHome, secondRun, farOut and custom; custom joins its stations although the
    // mission file has no entry for it.
    ASSERT_EQ(world.paths.size(), 4u);
    EXPECT_EQ(world.paths.back()->sourceNode, world.GetNode("Outpost"));
    EXPECT_TRUE(world.paths.back()->source.isEmpty());

    rec.log.clear();
    world.RemovePath("secondRun");
    // Removing a name that is already gone fires nothing. The next call finds nothing either, as
    // secondRun was the last flight from Harbour to Mine and backHome runs the other way.
    world.RemovePath("secondRun");
    world.RemoveAllPaths("Harbour", "Mine");
    // The argument is the name held by the very path being removed, and the callback still has to
    // receive it whole after the path has left the list.
    world.RemovePath(world.paths.front()->name);
    EXPECT_EQ(rec.log, "path-secondRun path-backHome");
    EXPECT_EQ(pathNames(world), "farOut custom");
}

TEST_F(CampaignStructureTest, ThePlayerMovesBetweenStationsOnTheMap)
{
    // The profile already lists Mine, so the visits below should add Harbour alone. It is loaded
    // before any move is made.
    plant("profiles/Ann/anal.yaml", "campStations: [Mine]\n");
    game->GetAnalytics().LoadSavedData("profiles/Ann/");
    KQ::CampaignStructure world;
    world.AddMission("firstRun");
    Recorder rec;
    rec.watch(world);
    Recorder harbourLog;
    // Harbour reports to a recorder of its own, which keeps its words out of the order checked for
    // the world.
    harbourLog.watch(*world.GetNode("Harbour"));

    world.MovePlayerToNode("Relay");
    EXPECT_EQ(rec.log, "") << "Relay is not on the map";
    EXPECT_EQ(world.currNode, nullptr);

    world.MovePlayerToNode("Harbour");
    world.MovePlayerToNode("Mine");
    // Moving to the station the player already stands on is carried out like any other move: it is
    // reported as Mine>Mine and counts as a second arrival.
    world.MovePlayerToNode("Mine");
    EXPECT_EQ(rec.log, "move:>Harbour move:Harbour>Mine move:Mine>Mine");
    // The arrival gives "known here" and the departure to Mine gives the second "here".
    EXPECT_EQ(harbourLog.log, "known here here");
    EXPECT_EQ(world.currNode, world.GetNode("Mine"));
    EXPECT_FALSE(world.IsFirstTimeVisited("Mine")) << "arrived again";
    EXPECT_FALSE(world.GetNode("Harbour")->isPlayerHere);
    // Relay is not on the map, and asking about an absent station answers false.
    EXPECT_FALSE(world.IsFirstTimeVisited("Relay"));

    // The profile keeps each station once, in order of first visit; nothing counts while a
    // saved game replays.
    session->SetIsLoading(true);
    // Relay is really added and moved to here; what the loading flag holds back is its entry in
    // the profile.
    world.AddNode("Relay");
    world.MovePlayerToNode("Relay");
    session->SetIsLoading(false);
    Kiln::ConfigMapping const* data = game->GetAnalytics().GetSavedData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->HasSeq("campStations"));
    std::string stations;
    for (Ptr<Kiln::Config> const& station : data->GetValueAsSeq("campStations"))
        stations += std::string(station->AsString().c_str()) + " ";
    // Mine comes first because the loaded profile had it, and its two arrivals add no second
    // entry. Relay is absent because it was visited while loading.
    EXPECT_EQ(stations, "Mine Harbour ");

    rec.log.clear();
    // Credits do not go below zero, and the callback gets the value actually stored, 0, not the -5
    // asked for.
    world.SetCredits(-5);
    world.SetCredits(30);
    EXPECT_EQ(rec.log, "credits:0 credits:30");
    EXPECT_EQ(world.credits, 30);
}

TEST_F(CampaignStructureTest, TheWorldSavesAndLoadsByReplayingItsOperations)
{
    KQ::CampaignStructure world;
    world.SetCredits(40);
    world.shuttlesAvailable = true;
    world.shipPlans = {"I", "II-growing"};
    world.AddMission("firstRun");
    world.AddMission("toRelay");
    world.SetNodeKnown("Relay");
    // Buttons are added by id alone; the catalogue supplies the station, so repair and board go to
    // Harbour and foreman to Mine.
    world.AddNodeButton("repair");
    world.AddNodeButton("board");
    world.SetNodeButtonFocus("board");
    // The credits are already 40, above the 25 set here, yet the saved form below shows repair
    // without focus. Setting a threshold does not weigh the credits already held.
    world.SetButtonFocusIfCredits("repair", 25);
    world.AddNodeButton("foreman");
    world.RemoveNodeButton("foreman");
    world.MovePlayerToNode("Harbour");
    world.MovePlayerToNode("Mine");
    // Checked before saving, so that the opposite answer after loading is known to come from the
    // load.
    ASSERT_TRUE(world.IsFirstTimeVisited("Mine"));
    ASSERT_TRUE(world.SaveToFile(saved("slot")));

    // A station without buttons has no "buttons" key; buttons are listed by id.
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("slot.ccamp");
    ASSERT_TRUE(file && file->IsMap());
    EXPECT_EQ(file->GetValueAsString("currNode"), "Mine");
    EXPECT_EQ(file->GetValueAsInt("credits"), 40);
    std::string nodes;
    for (Ptr<Kiln::Config> const& node : file->GetValueAsSeq("nodes")) {
        // Builds a compact picture of the file: a colon if the station has a "buttons" key, then
        // each button as its id, a star for focus, and its threshold. Board with focus and no
        // threshold reads "board*-1,".
        nodes += std::string(node->GetValueAsString("name").c_str()) + (node->HasKey("buttons") ? ":" : "");
        if (node->HasSeq("buttons"))
            for (Ptr<Kiln::Config> const& button : node->GetValueAsSeq("buttons"))
                nodes += std::string(button->GetValueAsString("name").c_str()) +
                         (button->GetValueAsBool("focus") ? "*" : "") +
                         std::to_string(button->GetValueAsInt("setFocusIfCredits")) + ",";
        nodes += " ";
    }
    // Stations are not saved in the order they were added, which was Harbour, Mine, Relay. Mine
    // has no colon because its one button was removed before saving.
    EXPECT_EQ(nodes, "Harbour:repair25,board*-1, Relay Mine ");

    KQ::CampaignStructure back;
    // A value unlike the saved 40, set before the recorder is attached, so the check below proves
    // that loading replaced it.
    back.SetCredits(3);
    Recorder rec;
    rec.watch(back);
    ASSERT_TRUE(back.LoadFromFile(saved("slot")));
    // Stations come first because paths need their ends on the map, and the player is placed last.
    // The move starts from nowhere, as the loading world had no current station.
    EXPECT_EQ(rec.log, "node+Harbour node+Relay node+Mine path+firstRun path+toRelay move:>Mine")
        << "the credits are set without their callback";
    EXPECT_EQ(back.credits, 40);
    EXPECT_TRUE(back.shuttlesAvailable);
    EXPECT_EQ(back.shipPlans, world.shipPlans);
    EXPECT_EQ(pathNames(back), "firstRun toRelay");
    EXPECT_EQ(back.currNode, back.GetNode("Mine"));
    EXPECT_FALSE(back.IsFirstTimeVisited("Mine")) << "standing on it again ends the first visit";
    EXPECT_TRUE(back.GetNode("Mine")->visited);
    EXPECT_TRUE(back.GetNode("Relay")->isKnown);
    // Known and visited are restored separately: Relay was marked known by a call, without the
    // player having been there.
    EXPECT_FALSE(back.GetNode("Relay")->visited);
    Ptr<KQ::CampaignNodeStructure> const harbour = back.GetNode("Harbour");
    ASSERT_EQ(harbour->buttons.size(), 2u);
    EXPECT_TRUE(harbour->buttons.at("board").focus);
    EXPECT_EQ(harbour->buttons.at("repair").setFocusIfCredits, 25);
    EXPECT_EQ(harbour->buttons.at("repair").caption, "Repair the hull");
    EXPECT_TRUE(back.GetNode("Mine")->buttons.empty());

    // A path a script joined by name, which the missions file does not list, comes back too.
    world.AddPath("Relay", "Harbour", "shortcut");
    ASSERT_TRUE(world.SaveToFile(saved("slot")));
    KQ::CampaignStructure joined;
    ASSERT_TRUE(joined.LoadFromFile(saved("slot")));
    EXPECT_EQ(pathNames(joined), "firstRun toRelay shortcut");
    // The mission file cannot supply these ends, so the save itself has to carry them.
    EXPECT_EQ(joined.paths.back()->sourceNode, joined.GetNode("Relay"));
    EXPECT_EQ(joined.paths.back()->destinationNode, joined.GetNode("Harbour"));
    // Taken out again so that the next save holds just the two flights listed in the mission file.
    world.RemovePath("shortcut");

    // A station taken off the map comes back with a flight that touches it.
    world.RemoveNode("Relay");
    ASSERT_TRUE(world.SaveToFile(saved("slot")));
    KQ::CampaignStructure again;
    ASSERT_TRUE(again.LoadFromFile(saved("slot")));
    // RemoveNode left the flight toRelay in place, and replaying that flight adds its missing
    // station as AddMission does.
    ASSERT_NE(again.GetNode("Relay"), nullptr);
    // This is a newly made station: the known flag set earlier went with the station that was
    // removed.
    EXPECT_FALSE(again.GetNode("Relay")->isKnown);
    EXPECT_EQ(pathNames(again), "firstRun toRelay");
}

TEST_F(CampaignStructureTest, TheCurrentFormWinsAndAnUnreadableOneLeavesTheWorldCleared)
{
    std::string old;
    // Writes four bytes, lowest first, whatever the byte order of the machine: 300 becomes 2c 01
    // 00 00.
    auto int32 = [&old](int v) {
        for (int i = 0; i < 4; ++i)
            old += char((uint32_t(v) >> (8 * i)) & 0xff);
    };
    int32(300);
    int32(77);
    old += char(0);
    int32(0);
    int32(0);
    int32(0);
    int32(4);
    old += "NULL";
    plant("both.campaign", old);
    plant("both.ccamp", "credits: 12\nnodes: [{name: Relay}]\n");
    KQ::CampaignStructure world;
    // Two files answer to this slot name. The 12 credits and the single station Relay are written
    // in both.ccamp, which shows that it was the one read.
    ASSERT_TRUE(world.LoadFromFile(saved("both")));
    EXPECT_EQ(world.credits, 12);
    EXPECT_EQ(nodeNames(world), "Relay");

    struct Case {
        // Three ways to be unreadable: YAML that is a list and not a mapping, YAML that does not
        // parse, and bytes that are not UTF-8 text.
        const char* text;
    } const cases[] = {{"[credits, 5]"}, {"credits: [unclosed"}, {"\xff\xfe"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        KQ::CampaignStructure w;
        // The world is filled before the load, so that the checks can tell what is cleared from
        // what is kept.
        w.SetCredits(9);
        w.shuttlesAvailable = true;
        w.shipPlans = {"I"};
        w.AddMission("firstRun");
        w.MovePlayerToNode("Harbour");
        plant("bad.ccamp", c.text);
        TraceCapture trace;
        // The result is true although nothing could be read, because a file was found. A caller
        // cannot take true to mean that the saved state was restored.
        ASSERT_TRUE(w.LoadFromFile(saved("bad")));
        EXPECT_TRUE(trace.contains("Campaign bad.ccamp: not a readable campaign; the map starts empty"));
        EXPECT_TRUE(w.nodes.empty() && w.paths.empty() && w.shipPlans.empty());
        EXPECT_EQ(w.currNode, nullptr);
        // Clearing covers stations, flights, ship plans and the current station; credits and the
        // shuttle switch keep their earlier values when the file supplies none.
        EXPECT_EQ(w.credits, 9);
        EXPECT_TRUE(w.shuttlesAvailable);
    }

    // Neither file: the world stays as it was.
    KQ::CampaignStructure kept;
    kept.AddMission("firstRun");
    // False is kept for the case where no file exists under the name, and then not even the
    // clearing takes place.
    EXPECT_FALSE(kept.LoadFromFile(saved("none")));
    EXPECT_EQ(pathNames(kept), "firstRun");
}

}  // namespace
