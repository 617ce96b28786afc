// The help of the card in play: the column's texts for every card kind, with the card's
// numbers in them, the order of the shot and meteor entries, and opening and closing.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQCardDetailScene.h"

#include "TEV/TEVCardSlot.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each key's text names the key and shows its numbers, so that a test reads both.
Ptr<TEV::StringManager> helpStrings()
{
    Ptr<TEV::StringManager> table = new TEV::StringManager;
    // The bracketed markers are where a card's numbers are filled in. For crew -2, credits 3 and
    // days -1, "ship [n] [n1] [n2]" comes out as "ship 2 3 1", so a number that is swapped,
    // missing or negative shows in the comparison.
    const char* const texts[][2] = {
        {"card_help_openspace", "openspace"},
        {"card_help_stardust", "stardust"},
        {"card_help_epidemic", "epidemic"},
        {"card_help_sabotage", "sabotage"},
        {"card_help_abandoned_station1", "station1 [n]"},
        {"card_help_abandoned_station2", "station2 [n]"},
        {"card_help_abandoned_station3", "station3"},
        {"card_help_abandoned_ship", "ship [n] [n1] [n2]"},
        {"card_help_planets", "planets [n]"},
        {"card_help_enemy_intro", "intro [n]"},
        {"card_help_enemy_condition", "condition [n] [n1]"},
        {"card_help_smugglers_loss", "smugglers_loss [n] [n1]"},
        {"card_help_slavers_loss", "slavers_loss [n] [n1]"},
        {"card_help_pirates_loss", "pirates_loss [n]"},
        {"card_help_enemy_tie", "tie [n]"},
        {"card_enemies_reward", "reward [n] [n1]"},
        {"card_enemies_days", "days [n]"},
        {"card_help_meteors_intro", "meteors"},
        {"card_help_meteors_small", "small_meteor"},
        {"card_help_meteors_large", "large_meteor"},
        {"card_help_meteors_large_side", "side_meteor"},
        {"card_help_combatzone_intro", "zone"},
        {"card_help_combatzone_condition", "line [n] [n1]"},
        {"card_help_combatzone_sanction_crew", "crew [n]"},
        {"card_help_combatzone_sanction_days", "days [n]"},
        {"card_help_combatzone_sanction_fire", "fire"},
        {"card_help_combatzone_sanction_cargo", "cargo [n]"},
        {"card_help_black_hole", "black_hole"},
        {"card_help_space_billiards", "billiards"},
        {"card_help_junkyard", "junkyard"},
        {"card_help_cargo_general", "cargo_general"},
        {"card_help_cargo_red", "cargo_red"},
        {"card_help_cargo_prices", "cargo_prices"},
        {"card_help_fire", "shots"},
        {"card_help_small_shot", "small_shot"},
        {"card_help_large_shot", "large_shot"},
    };
    for (auto const& text : texts)
        table->SetText(Kiln::String(text[0]), Kiln::String(text[1]));
    return table;
}

// The markup expected for one piece of cargo. Pieces follow each other with nothing between them,
// so "r1y1" reads as the red string directly followed by the yellow one; the comparison is exact,
// down to the spaces.
const char* const kRed = "<img src='flightScene/cargoRed.png' h='f' />";
const char* const kYellow = "<img src='flightScene/cargoYellow.png' h='f' />";

// One card and its whole help column. The record is a YAML mapping without the list dash, which
// card() adds; the texts are the column's entries in order, so a missing, extra or misplaced entry
// fails the case.
struct HelpCase {
    const char* record;
    std::vector<std::string> texts;
};

// The scene is made over the pile: card() lays a card on it, viewCard() takes that card into the
// scene's slot and CloseDetailView() puts it back. A test therefore calls card() before viewCard()
// and closes the help before it shows the next card.
class CardHelpTest : public AdventureCardsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the pile and the scene and goes down after them, so
        // both live only while it is set up.
        AdventureCardsTest::SetUp();
        pile = new KQ::AdventureCardsDeck;
        // The table returned by helpStrings() is held by a temporary that ends with this
        // statement; the scene is given only its raw pointer.
        scene = new KQ::CardDetailScene(pile.Get(), helpStrings().Get());
        scene->loadResources();
    }
    void TearDown() override
    {
        // The scene was given the pile's raw pointer, so it is released first.
        scene = nullptr;
        pile = nullptr;
        AdventureCardsTest::TearDown();
    }
    // The card of the record, on top of the pile.
    Ptr<KQ::AdventureCard> card(const std::string& record)
    {
        // deckOf() reads a YAML list, hence the dash and the line end around the record. A record
        // that yields no card gives an empty deck and a null result, which the caller has to
        // check.
        Ptr<KQ::AdventureCardsDeck> deck = deckOf("- " + record + "\n");
        if (deck->GetCards().empty())
            return nullptr;
        // The deck hands out its cards by a base type, so the card is cast back. The counted
        // pointer keeps it alive when the local deck ends with this function.
        Ptr<KQ::AdventureCard> taken(static_cast<KQ::AdventureCard*>(deck->TakeTopCard().Get()));
        pile->AddCardToDeck(taken.Get(), false);
        return taken;
    }
    // Copies the entries into standard strings, so that a whole column is compared in one
    // expectation and printed readably when it differs.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (Kiln::String const& text : scene->GetHelpTexts())
            out.emplace_back(text.c_str());
        return out;
    }

    Ptr<KQ::AdventureCardsDeck> pile;
    Ptr<KQ::CardDetailScene> scene;
};

TEST_F(CardHelpTest, EveryKindGetsItsTextsWithTheCardsNumbersInOrder)
{
    // As std::string the two can be joined with +; two plain character pointers cannot.
    std::string const red = kRed;
    std::string const yellow = kYellow;
    HelpCase const cases[] = {
        {"{type: openspace}", {"openspace"}},
        {"{type: stardust}", {"stardust"}},
        {"{type: epidemic}", {"epidemic"}},
        {"{type: sabotage}", {"sabotage"}},
        {"{type: blackhole}", {"black_hole"}},
        {"{type: junkyard}", {"junkyard"}},
        // Days and crew are shown as positive numbers, credits as stored.
        {"{type: abandonedship, crew: -2, credits: 3, days: -1}", {"ship 2 3 1"}},
        {"{type: abandonedstation, condition: 5, cargo: r1y1, days: -2}",
         {"station1 5 " + red + yellow + " station2 2", "station3", "cargo_general", "cargo_red", "cargo_prices"}},
        // Only red cargo: the red note and the prices, no general note.
        {"{type: planets, planets: [{cargo: r1}, {cargo: r2}], days: -3}", {"planets 3", "cargo_red", "cargo_prices"}},
        {"{type: planets, planets: [{cargo: g2}, {cargo: y1}], days: 1}",
         {"planets 1", "cargo_general", "cargo_prices"}},
        {"{type: smugglers, condition: 4, payout: 2, cargo: r1, days: 1}",
         {"intro 2", "condition 2 4", "smugglers_loss 4 2", "tie 4", "reward 4 2 " + red + ".", "days 1", "cargo_red",
          "cargo_prices"}},
        {"{type: slavers, condition: 5, payout: 2, credits: 5, days: -1}",
         {"intro 1", "condition 1 5", "slavers_loss 5 2", "tie 5", "reward 5 1 5$.", "days 1"}},
        {"{type: pirates, condition: 4, fire: lR, credits: 4, days: 1}",
         {"intro 0", "condition 0 4", "pirates_loss 4", "shots", "small_shot", "large_shot", "tie 4", "reward 4 0 4$.",
          "days 1"}},
        // The first large shot comes before the first small one: its entry comes first.
        {"{type: pirates, condition: 6, fire: LLl, credits: 7, days: 2}",
         {"intro 0", "condition 0 6", "pirates_loss 6", "shots", "large_shot", "small_shot", "tie 6", "reward 6 0 7$.",
          "days 2"}},
        // One entry per meteor kind, in the order the kinds first appear.
        {"{type: meteoric, meteors: luUDrL}", {"meteors", "small_meteor", "large_meteor", "side_meteor"}},
        {"{type: meteoric, meteors: LuU}", {"meteors", "side_meteor", "small_meteor", "large_meteor"}},
        // A fire sanction is followed by the fire entries of the card's shots.
        {"{type: combatzone, competitions: [{crew: {days: 2}}, {engines: {crew: 1}}, {cannons: {fire: lR}}]}",
         {"zone", "line 1 1 days 2", "line 2 2 crew 1", "line 3 3 fire", "shots", "small_shot", "large_shot"}},
    };
    // All cases share one scene, so each also checks that nothing of the previous card's column is
    // left. A record that makes no card ends the test, as there is nothing to view; a wrong column
    // is reported and the loop goes on.
    for (HelpCase const& c : cases) {
        Ptr<KQ::AdventureCard> shown = card(c.record);
        ASSERT_NE(shown, nullptr) << c.record;
        scene->viewCard(shown.Get());
        EXPECT_EQ(texts(), c.texts) << c.record;
        // Returns the card to the pile, where the next case's card is laid on top of it.
        scene->CloseDetailView();
    }
}

TEST_F(CardHelpTest, TheSameCardKeepsItsColumnAnotherRebuildsIt)
{
    Ptr<KQ::AdventureCard> const first = card("{type: openspace}");
    scene->viewCard(first.Get());
    EXPECT_EQ(pile->GetDeckSize(), 0) << "the card moves into the help's slot";
    EXPECT_EQ(scene->GetCardSlot()->GetCard(), first.Get());
    // The entry's address and the column's position are noted while the help is open. Finding both
    // again after closing and reopening shows that the column was kept rather than built anew.
    TEV::Component* const entry = scene->GetHelpColumn()->GetChildren().at(0).Get();
    float const y = scene->GetHelpY();
    scene->CloseDetailView();
    EXPECT_EQ(pile->GetTopCard().Get(), first.Get()) << "closing puts the card back on its pile";

    scene->viewCard(first.Get());
    EXPECT_EQ(scene->GetHelpColumn()->GetChildren().at(0).Get(), entry);
    EXPECT_EQ(scene->GetHelpY(), y);
    scene->CloseDetailView();

    // This card lies above the first one on the pile. A single child afterwards shows that the old
    // entry was replaced and not added to.
    Ptr<KQ::AdventureCard> const second = card("{type: stardust}");
    scene->viewCard(second.Get());
    EXPECT_EQ(texts(), std::vector<std::string>{"stardust"});
    EXPECT_EQ(scene->GetHelpColumn()->GetChildren().size(), 1u);
}

TEST_F(CardHelpTest, ACustomCardOpensEmptyAndTheBackKeyClosesOnlyAnOpenHelp)
{
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "closed: the key is not handled";
    Ptr<KQ::AdventureCard> const shown = card("{type: openspace}");
    // The record is read as an ordinary card and its kind changed in memory, before the view
    // chooses the texts by it.
    shown->type = KQ::AdventureCard::Custom;
    scene->viewCard(shown.Get());
    EXPECT_TRUE(scene->IsShown());
    // A kind without texts still opens the help; only the column stays empty.
    EXPECT_TRUE(scene->GetHelpTexts().empty());
    // The first press is reported as handled and closes the help. The second finds it closed and
    // is left unhandled, as at the start of the test.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FALSE(scene->OnBackButtonTapped());
}

}  // namespace
