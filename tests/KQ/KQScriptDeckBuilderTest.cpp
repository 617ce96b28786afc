// Deck scripts: campaign script items whose commands build the adventure deck, run whole
// when the session sets up its cards and at every flight start. The builder's draws, cuts
// and group kinds on small decks, the loaders by deck type, custom cards under the flight
// deck, and the bounds a script cannot get past.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardManager.h"
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQScriptDeckBuilder.h"

#include "../support/TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using KQ::AdventureCard;
using KQ::ScriptDeckBuilder;

// The tests plant small YAML decks, run a script item through the session's card setup and count
// the cards of the finished deck by name, round or kind. build() is the common path: new
// interpreter, item loaded, mission pointed at it, setup run, deck returned by reference. The
// tests of flight scripts, of a missing item and of an endless item set the mission's description
// themselves instead. Draws are random, so a test that depends on them calls seed() before
// build().
class ScriptDeckBuilderTest : public AdventureCardsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next lines dereference game.
        AdventureCardsTest::SetUp();
        // The interpreter is given the raw handler pointer, so the handler is made first. build()
        // and the endless script pass the same handler again when they replace the interpreter.
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->campaignScript.reset(new KQ::CampaignScript(game->campaignScriptHandler.Get()));
    }
    // The script text's items join the game's interpreter.
    void load(const std::string& text)
    {
        KQ::CampaignFile file;
        file.OpenForReadFromMemory(text, "test.txt");
        // A failed ASSERT returns only from this helper: the failure is recorded, with the
        // script's text, but the calling test goes on.
        ASSERT_TRUE(game->campaignScript->LoadFromFile(file)) << text;
    }
    // n records of the kind and round, named prefix0, prefix1, ...
    static std::string named(const char* word, int round, int n, const std::string& prefix)
    {
        // named("stardust", 2, 6, "b") gives six lines, from "- {type: stardust, round: 2, name:
        // b0}" to b5. Each record ends in a newline, so the results can be joined with + into one
        // deck file. The names must differ within a deck for the count of records drawn twice to
        // mean anything.
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string("- {type: ") + word + ", round: " + std::to_string(round) + ", name: " + prefix +
                   std::to_string(i) + "}\n";
        return out;
    }
    // The session's card setup with the item as the mission's deck script, in an interpreter
    // of its own (a SCRIPT loaded twice keeps its first body).
    KQ::AdventureCardsDeck& build(const std::string& body)
    {
        // The case tables call build() many times in one test, each time with an item named
        // "deck". Without a new interpreter every later case would run the first case's commands.
        game->campaignScript.reset(new KQ::CampaignScript(game->campaignScriptHandler.Get()));
        // An empty body is allowed and makes an item without commands, which the "nothing built"
        // case uses.
        load("SCRIPTS SCRIPT deck " + body + " END_OF_SCRIPT END_OF_SCRIPTS");
        game->missionHandler->description.deckPreparationScript = "deck";
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a reference.
        EXPECT_TRUE(session->CreateAdventureCards());
        return *session->adventureCardManager.GetDeck();
    }
    static std::map<std::string, int> countByName(const KQ::AdventureCardsDeck& deck)
    {
        // operator[] starts a new name at 0, so the map holds just the names that occur. The cast
        // is to a reference: a card of another class throws and fails the test instead of going
        // uncounted.
        std::map<std::string, int> out;
        for (auto const& card : deck.GetCards())
            ++out[dynamic_cast<AdventureCard const&>(*card).name.c_str()];
        return out;
    }
    static std::map<int, int> countByRound(const KQ::AdventureCardsDeck& deck)
    {
        // A round without cards has no entry at all, so an expected map leaves it out: round 2 cut
        // to nothing is {1: 3, 3: 2}, not {2: 0}.
        std::map<int, int> out;
        for (auto const& card : deck.GetCards())
            ++out[dynamic_cast<AdventureCard const&>(*card).round];
        return out;
    }
    static std::map<int, int> countByKind(const KQ::AdventureCardsDeck& deck)
    {
        // The keys are the cards' type values as ints, to be compared with constants such as
        // AdventureCard::Epidemic.
        std::map<int, int> out;
        for (auto const& card : deck.GetCards())
            ++out[dynamic_cast<AdventureCard const&>(*card).type];
        return out;
    }
};

TEST_F(ScriptDeckBuilderTest, DrawsCutsAndGroupKindsOnSmallDecks)
{
    plant("decks/ten.yaml", named("openspace", 1, 10, "a"));
    // 3 + 6 + 2 = 11 records, a different number in each round, so that a cut or draw in the wrong
    // round changes the counts.
    plant("decks/mixed.yaml",
          named("openspace", 1, 3, "a") + named("stardust", 2, 6, "b") + named("planets", 3, 2, "c"));
    plant("decks/epidemic.yaml", named("epidemic", 1, 4, "e") + named("openspace", 1, 4, "o"));
    // An empty rounds or kinds map means "not asked", not "expect none"; a case that expects no
    // cards says so with cards = 0.
    struct Case {
        const char* what;
        const char* body;
        int cards;
        std::map<int, int> rounds;
        std::map<int, int> kinds;
        // Records drawn twice; -1: not asked.
        int twice;
    };
    // Two totals worked out: the draw by kind takes 2 openspace cards and then all 8 records are
    // added, 10 cards with 2 + 4 = 6 openspace. In the case of loads and adds the second load
    // drops the first ten records, so 8 + 10 = 18 cards come out and no name twice; had the load
    // added, it would be 28.
    const Case cases[] = {
        {"12 draws from 10 records refill the round: two records give a second card",
         "TmpDeckLoad decks/ten.yaml DeckAddCardRound 1 12",
         12,
         {{1, 12}},
         {},
         2},
        {"a cut, then all: every other round whole and 4 of round 2",
         "TmpDeckLoad decks/mixed.yaml TmpDeckCutTo 2 4 DeckAddAllCards",
         9,
         {{1, 3}, {2, 4}, {3, 2}},
         {},
         0},
        {"3 random draws, then all: every record once",
         "TmpDeckLoad decks/mixed.yaml DeckAddCards 3 DeckAddAllCards",
         11,
         {{1, 3}, {2, 6}, {3, 2}},
         {},
         0},
        {"a cut below 0 empties the round",
         "TmpDeckLoad decks/mixed.yaml TmpDeckCutTo 2 -1 DeckAddAllCards",
         5,
         {{1, 3}, {3, 2}},
         {},
         0},
        {"a second add-all without a new load adds nothing",
         "TmpDeckLoad decks/mixed.yaml DeckAddAllCards DeckAddAllCards",
         11,
         {},
         {},
         0},
        {"\"yellow\" with only epidemic in the round draws epidemic",
         "TmpDeckLoad decks/epidemic.yaml DeckAddCardType 1 yellow 6",
         6,
         {},
         {{AdventureCard::Epidemic, 6}},
         -1},
        {"\"enemies\" with none of its kinds in the deck adds nothing",
         "TmpDeckLoad decks/epidemic.yaml DeckAddCardType 1 enemies 3",
         0,
         {},
         {},
         -1},
        {"a kind by its word; a draw by kind leaves the loaded list alone",
         "TmpDeckLoad decks/epidemic.yaml DeckAddCardType 1 openspace 2 DeckAddAllCards",
         10,
         {},
         {{AdventureCard::OpenSpace, 6}, {AdventureCard::Epidemic, 4}},
         -1},
        {"an upper-case word is no kind: generic, which matches no card",
         "TmpDeckLoad decks/epidemic.yaml DeckAddCardType 1 OPENSPACE 3",
         0,
         {},
         {},
         -1},
        {"the loads replace, an add adds",
         "TmpDeckLoad decks/ten.yaml TmpDeckLoad decks/epidemic.yaml "
         "TmpDeckAdd decks/ten.yaml DeckAddAllCards",
         18,
         {{1, 18}},
         {},
         0},
        {"a missing deck file adds nothing",
         "TmpDeckLoad decks/none.yaml DeckAddCards 4 DeckAddCardRound 1 2",
         0,
         {},
         {},
         -1},
        {"nothing built: an empty deck", "", 0, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded anew for each case, so that a case's draws don't depend on the cases before it.
        seed(777);
        KQ::AdventureCardsDeck& deck = build(c.body);
        EXPECT_EQ(int(deck.GetCards().size()), c.cards);
        if (!c.rounds.empty()) {
            EXPECT_EQ(countByRound(deck), c.rounds);
        }
        if (!c.kinds.empty()) {
            EXPECT_EQ(countByKind(deck), c.kinds);
        }
        if (c.twice >= 0) {
            int twice = 0;
            // 12 draws from 10 records leave 8 names once and 2 names twice, 8 + 4 = 12. The limit
            // of 2 per name shows that the refilled round is again drawn without repeats.
            for (auto const& [name, n] : countByName(deck)) {
                EXPECT_LE(n, 2) << name;
                twice += n == 2;
            }
            EXPECT_EQ(twice, c.twice);
        }
        EXPECT_EQ(session->adventureCardManager.scriptDeckBuilder, nullptr) << "the builder lives only for the run";
    }
}

TEST_F(ScriptDeckBuilderTest, TheSameScriptAndSeedBuildTheSameDeckAndRulesGoWithIt)
{
    plant("decks/mixed.yaml",
          named("openspace", 1, 3, "a") + named("stardust", 2, 6, "b") + named("planets", 3, 2, "c"));
    // The two rules write their ranges differently, "1-3" and "2..4"; both forms must come out as
    // min and max.
    const std::string body =
        "TmpDeckLoad decks/mixed.yaml DeckAddCards 5 DeckShuffle "
        "DeckAddRuleRange 2 stardust 1-3 DeckAddRulePosition 1 planets 2..4";
    std::vector<std::string> orders;
    for (int run = 0; run < 2; ++run) {
        // The seed is set again before each run, as the first run has used up random numbers for
        // its 5 draws and the shuffle.
        seed(4242);
        KQ::AdventureCardsDeck& deck = build(body);
        std::string order;
        for (auto const& card : deck.GetCards())
            order += std::string(dynamic_cast<AdventureCard const&>(*card).name.c_str()) + " ";
        orders.push_back(order);
        // Asserted before the entry is read, because operator[] on a map would add a missing one
        // and the checks below would then read a default range. The outer index is the round, the
        // first argument of the rule command.
        ASSERT_EQ(deck.typeRangeRules[2].count(ScriptDeckBuilder::Stardust), 1u);
        EXPECT_EQ(deck.typeRangeRules[2][ScriptDeckBuilder::Stardust].min, 1);
        EXPECT_EQ(deck.typeRangeRules[2][ScriptDeckBuilder::Stardust].max, 3);
        // The size must hold before element 0 is touched.
        ASSERT_EQ(deck.positionRules[1].size(), 1u);
        EXPECT_EQ(deck.positionRules[1][0].places.min, 2);
        EXPECT_EQ(deck.positionRules[1][0].places.max, 4);
    }
    EXPECT_EQ(orders[0], orders[1]);
    // Two empty decks would also compare equal, so the order must hold something.
    EXPECT_NE(orders[0], "");
}

TEST_F(ScriptDeckBuilderTest, TheLoadersFileByDeckType)
{
    struct Case {
        int type;
        const char* plain;
        const char* alien;
        const char* custom;
        const char* alienCustom;
    };
    // Types 0, 4 and 9 give the basic deck in all four columns, even when a custom base is passed.
    // For the other types the custom name is the base plus a suffix, "my/deck" + "_digital.yaml"
    // for type 2. In types 5 and 6 the alien columns part from the plain ones.
    const Case cases[] = {
        {0, "advCards/basic_deck.yaml", "advCards/basic_deck.yaml", "advCards/basic_deck.yaml",
         "advCards/basic_deck.yaml"},
        {1, "advCards/basic_deck.yaml", "advCards/basic_deck.yaml", "my/deck_original.yaml", "my/deck_original.yaml"},
        {2, "advCards/variable_deck.yaml", "advCards/variable_deck.yaml", "my/deck_digital.yaml",
         "my/deck_digital.yaml"},
        {3, "advCards/rough_deck.yaml", "advCards/rough_deck.yaml", "my/deck_rough.yaml", "my/deck_rough.yaml"},
        {4, "advCards/basic_deck.yaml", "advCards/basic_deck.yaml", "advCards/basic_deck.yaml",
         "advCards/basic_deck.yaml"},
        {5, "advCards/variable_deck.yaml", "advCards/vr__variable_deck.yaml", "my/deck_digital.yaml",
         "my/deck_vr.yaml"},
        {6, "advCards/variable_deck.yaml", "advCards/vr__rough_deck.yaml", "my/deck_rough.yaml",
         "my/deck_vrRough.yaml"},
        {9, "advCards/basic_deck.yaml", "advCards/basic_deck.yaml", "advCards/basic_deck.yaml",
         "advCards/basic_deck.yaml"},
    };
    Kiln::String const base("my/deck");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ScriptDeckBuilder::DeckFileByType(c.type), c.plain);
        EXPECT_EQ(ScriptDeckBuilder::AlienDeckFileByType(c.type), c.alien);
        EXPECT_EQ(ScriptDeckBuilder::CustomDeckFileByType(c.type, base), c.custom);
        EXPECT_EQ(ScriptDeckBuilder::AlienCustomDeckFileByType(c.type, base), c.alienCustom);
    }
    // The run takes the mission's deck type: type 6 reads the variable deck. (The file
    // system folds the case of names.)
    plant("advcards/variable_deck.yaml", named("openspace", 1, 2, "v"));
    // The rough deck has other names and another count, so reading it by mistake would show as r0
    // to r2 instead of v0 and v1.
    plant("advcards/rough_deck.yaml", named("openspace", 1, 3, "r"));
    // Set before build(), since the load by type happens while the script runs.
    game->missionHandler->description.deckType = 6;
    EXPECT_EQ(countByName(build("TmpDeckLoadByType DeckAddAllCards")),
              (std::map<std::string, int>{{"v0", 1}, {"v1", 1}}));
}

TEST_F(ScriptDeckBuilderTest, AFlightScriptsCardsAndCustomCardsGoUnderTheFlightDeckInTheOrderAdded)
{
    plant("decks/three.yaml", named("openspace", 1, 3, "s"));
    load(
        "SCRIPTS SCRIPT flight TmpDeckLoad decks/three.yaml DeckAddAllCards AddCustomCard beacon 2 "
        "SetSuperCardsCnt 1 2 3 END_OF_SCRIPT END_OF_SCRIPTS");
    KQ::AdventureCardManager& cards = session->adventureCardManager;
    cards.Clear();
    cards.flightDeck = deckOf(named("planets", 1, 1, "own"));
    game->missionHandler->description.flightDeckPreparationScript = "flight";
    // Switched off beforehand, so that the component ids checked below can come only from the run
    // itself.
    session->SetRegisteringComponents(false);
    cards.CreateAdditionalDeckForFlight();

    // The deck's index 0 is its bottom; the top is revealed first.
    std::vector<std::string> fromTop;
    // Seen from the bottom the list is s2, s1, s0, the custom card, own0. That is why the custom
    // card is list[3] and list[0] is a script card.
    auto const& list = cards.flightDeck->GetCards();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        fromTop.push_back(dynamic_cast<AdventureCard const&>(**it).name.c_str());
    // The custom card was put under the flight deck while the script ran, before the
    // script's own cards were handed over.
    EXPECT_EQ(fromTop, (std::vector<std::string>{"own0", "", "s0", "s1", "s2"}));
    // A pointer cast gives null for another class, which the assertion reports. The custom card
    // has no name, hence the "" in the order above.
    auto const* custom = dynamic_cast<KQ::AdventureCardCustom const*>(list[3].Get());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->type, AdventureCard::Custom);
    EXPECT_EQ(custom->subtype, "beacon");
    EXPECT_EQ(custom->param, 2);
    // AddCustomCard was given only the subtype and the parameter; the round comes out as 1.
    EXPECT_EQ(custom->round, 1);
    EXPECT_EQ(cards.superCardsCnt, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(list[0]->GetComponentID(), 0) << "the script's cards take component ids";
    EXPECT_FALSE(session->IsRegisteringComponents()) << "the switch is off again";
    EXPECT_EQ(cards.scriptDeckBuilder, nullptr);

    // Without a flight script, or outside a run, nothing is added.
    game->missionHandler->description.flightDeckPreparationScript = "";
    // With an empty script name the call leaves the deck at its 1 + 1 + 3 = 5 cards.
    cards.CreateAdditionalDeckForFlight();
    EXPECT_EQ(cards.flightDeck->GetCards().size(), 5u);
    // A command made by hand, with no run in progress and so no builder. It still counts as
    // handled, and no builder is created for it.
    KQ::CampaignScriptCommand add(Kiln::String("DeckAddAllCards"), nullptr, KQ::CampaignScriptCommand::LOADING_RUN, "",
                                  "");
    EXPECT_TRUE(ScriptDeckBuilder::RunCommand(cards, add));
    EXPECT_EQ(cards.scriptDeckBuilder, nullptr);
}

// An item that never ends, as the language's jumps could make one.
class EndlessScript : public KQ::CampaignScript {
public:
    using KQ::CampaignScript::CampaignScript;
    // Returning true reports that the script is still going, so only the caller's step limit can
    // end the run.
    bool ProcessScript() override
    {
        ++steps;
        return true;
    }
    // Accepts any name, so "forever" gets past the lookup although no such item was loaded.
    bool IsScriptNameValid(const Kiln::String&) const override { return true; }
    int steps = 0;
};

TEST_F(ScriptDeckBuilderTest, AMissingDeckScriptBuildsNothingAndLeavesTheRunningItemWhereItWas)
{
    load("SCRIPTS SCRIPT mission SET a SET b END_OF_SCRIPT END_OF_SCRIPTS");
    game->campaignScript->RunItem("mission");
    // The capture must exist before the setup call whose message it is to hold.
    TraceCapture trace;
    game->missionHandler->description.deckPreparationScript = "missing";
    EXPECT_TRUE(session->CreateAdventureCards());
    EXPECT_TRUE(trace.contains("Deck script \"missing\": no such script item; the deck is built of nothing"));
    EXPECT_TRUE(session->adventureCardManager.GetDeck()->IsEmpty());
    // SET a is the item's first command, so a single step taken during the deck setup would have
    // set it.
    EXPECT_FALSE(game->campaignScript->GetVariables().at("a").set) << "the mission's item did not step";
    EXPECT_TRUE(game->campaignScript->IsRunning());
}

TEST_F(ScriptDeckBuilderTest, ARunAndACountAreBounded)
{
    plant("decks/ten.yaml", named("openspace", 1, 10, "a"));
    TraceCapture trace;
    KQ::AdventureCardsDeck& deck = build("TmpDeckLoad decks/ten.yaml DeckAddCards 2000000000");
    // Ten records fill 1000 cards only by being used over and over, 100 times each on average; the
    // cap is what ends the draws.
    EXPECT_EQ(int(deck.GetCards().size()), ScriptDeckBuilder::kMaxDeckCards);
    EXPECT_TRUE(trace.contains("Deck script: DeckAddCards with 2000000000 cards; at most 1000 are made"));

    // The interpreter pointer takes ownership on reset; the raw pointer is kept to read steps and
    // is valid until the next reset.
    auto* endless = new EndlessScript(game->campaignScriptHandler.Get());
    game->campaignScript.reset(endless);
    game->missionHandler->description.deckPreparationScript = "forever";
    EXPECT_TRUE(session->CreateAdventureCards());
    // Exactly the limit, neither one step more nor one less.
    EXPECT_EQ(endless->steps, KQ::AdventureCardManager::kDeckScriptStepLimit);
    EXPECT_TRUE(trace.contains("Deck script \"forever\": still running after 100000 steps; stopped there"));
    EXPECT_TRUE(session->adventureCardManager.GetDeck()->IsEmpty());
    // Stopping the run must also leave the handler unable to process, or the endless item could go
    // on.
    EXPECT_FALSE(game->campaignScriptHandler->IsScriptAbleToProcces());
}

}  // namespace
