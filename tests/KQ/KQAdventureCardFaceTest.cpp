// Card faces as component trees: where each kind puts its numbers, cubes, planets, shots
// and lines on the 240 x 369 front, and which marks the flight phase can show.
#include "KQAdventureCardSupport.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::AdventureCard;

// One image as it lies on the card's front. The picture field holds the component's name, which
// the tests search for parts of picture paths.
struct Placed {
    std::string picture;
    float x, y, w, h;
};

class AdventureCardFaceTest : public AdventureCardsTest {
protected:
    // Builds a card the way the tests need it: created by the record's type word, loaded from the
    // same record, then composed, since the front has to be filled before its children can be
    // read. A record of another kind gives a null pointer, not an error. The returned Ptr is made
    // from the raw pointer while the local one still holds the card, which works because the count
    // lives in the object.
    template <class Kind>
    static Ptr<Kind> composed(const std::string& record)
    {
        Ptr<Kiln::Config> const tree = yaml(record);
        Ptr<AdventureCard> const card = KQ::AdventureCardHelper::CreateAdventureCard(*tree);
        card->LoadFromCfg(*tree);
        card->Compose();
        return Ptr<Kind>(dynamic_cast<Kind*>(card.Get()));
    }
    // The front's image areas whose picture path contains the text, in drawing order.
    static std::vector<Placed> pictures(AdventureCard& card, const char* part)
    {
        std::vector<Placed> out;
        // Only direct children of the front are visited, so an image nested inside another
        // component is not found.
        for (auto const& child : card.GetFrontArea()->GetChildren()) {
            auto const* area = dynamic_cast<TEV::Area const*>(child.Get());
            // Text labels are kept out even where they also pass as an Area, so the counts below
            // are of images alone.
            if (!area || dynamic_cast<TEV::BMLabel const*>(child.Get()))
                continue;
            std::string const name = area->GetName().c_str();
            if (name.find(part) != std::string::npos)
                out.push_back({name, child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight()});
        }
        return out;
    }
    // The text and position of each label directly on the front, in child order; the tests rely on
    // that order to tell one number from another.
    static std::vector<std::pair<std::string, std::pair<float, float>>> labels(AdventureCard& card)
    {
        std::vector<std::pair<std::string, std::pair<float, float>>> out;
        for (auto const& child : card.GetFrontArea()->GetChildren())
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
                out.push_back({label->GetText(), {child->GetX(), child->GetY()}});
        return out;
    }
};

TEST_F(AdventureCardFaceTest, CubesFillRowsFromTheBottomInListOrder)
{
    struct Case {
        const char* cargo;
        std::vector<Placed> cubes;
    };
    // Cubes are 37 wide and each row is centred on x = 100: four run from 44.5 to 155.5, three
    // from 63 to 137. The upper row is one cube higher, 318 - 37 = 281. In r0g a zero count and a
    // letter without a count both give no cubes.
    std::vector<Case> const cases = {
        // Placed from the right, taking the list's end: red, yellow, yellow from left to right.
        {"r1y2", {{"Yellow", 137, 318, 37, 37}, {"Yellow", 100, 318, 37, 37}, {"Red", 63, 318, 37, 37}}},
        // Seven: the last four below, the first three above.
        {"b7",
         {{"", 155.5f, 318, 37, 37},
          {"", 118.5f, 318, 37, 37},
          {"", 81.5f, 318, 37, 37},
          {"", 44.5f, 318, 37, 37},
          {"", 137, 281, 37, 37},
          {"", 100, 281, 37, 37},
          {"", 63, 281, 37, 37}}},
        {"r0g", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.cargo);
        auto const station = composed<KQ::AdventureCardAbandonedStation>(
            std::string("{type: abandonedstation, round: 1, condition: 5, days: -2, cargo: ") + c.cargo + "}");
        std::vector<Placed> const cubes = pictures(*station, "flightScene/cargo");
        // Stops here on a wrong count, because the loop indexes both lists together.
        ASSERT_EQ(cubes.size(), c.cubes.size());
        for (size_t i = 0; i < cubes.size(); ++i) {
            EXPECT_FLOAT_EQ(cubes[i].x, c.cubes[i].x) << i;
            EXPECT_FLOAT_EQ(cubes[i].y, c.cubes[i].y) << i;
            // An empty picture in the table means that the colour is not checked for that cube.
            if (!c.cubes[i].picture.empty()) {
                EXPECT_NE(cubes[i].picture.find(c.cubes[i].picture), std::string::npos) << cubes[i].picture;
            }
        }
        // The days without their sign bottom right, the crew needed top left.
        auto const texts = labels(*station);
        // The days label comes before the crew label, and both texts are read by index.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].first, "2");
        EXPECT_EQ(texts[0].second, std::make_pair(208.0f, 328.0f));
        EXPECT_EQ(texts[1].first, "5");
        EXPECT_EQ(texts[1].second, std::make_pair(30.0f, 97.0f));
    }
}

TEST_F(AdventureCardFaceTest, MeteorsCloseUpInOneColumnAndEachHasAMark)
{
    // At the usual sizes, 68 for L and 48 for l, the six would take 5 * 68 + 48 = 388 even without
    // gaps. Starting at 67 they would end at 455, on a card 369 high.
    auto const card = composed<KQ::AdventureCardMeteoric>("{type: meteoric, round: 1, meteors: LLLLLl}");
    std::vector<Placed> const icons = pictures(*card, "meteor_");
    ASSERT_EQ(icons.size(), 6u);
    // Six would end far below the card's foot at their usual sizes: they shrink alike, in
    // one column, the small one still smaller, each below the last.
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_FLOAT_EQ(icons[i].x, 54);
        if (i > 0) {
            // The y of an icon is its centre, so half its size is taken off or added to reach an
            // edge. The icons are square, and the width serves for the height.
            EXPECT_GE(icons[i].y - icons[i].w / 2, icons[i - 1].y + icons[i - 1].w / 2);
        }
    }
    EXPECT_LT(icons[0].w, 68);
    // One factor shrinks both sizes, so their ratio stays 48 / 68, about 0.71.
    EXPECT_NEAR(icons[5].w / icons[0].w, 48.0 / 68.0, 0.01);
    EXPECT_NEAR(icons[0].y - icons[0].w / 2, 67, 1);
    EXPECT_LE(icons[5].y + icons[5].w / 2, 350);
    EXPECT_GE(icons[5].y + icons[5].w / 2, 340) << "the column uses the card's length";
    // A short swarm keeps the usual sizes.
    auto const few = composed<KQ::AdventureCardMeteoric>("{type: meteoric, round: 1, meteors: Ll}");
    std::vector<Placed> const two = pictures(*few, "meteor_");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0].w, 68);
    EXPECT_FLOAT_EQ(two[1].w, 48);
    // The same top edge as in the long column: 67 + 68 / 2 = 101.
    EXPECT_FLOAT_EQ(two[0].y, 101);
    ASSERT_EQ(card->highlightItems.size(), 6u);
    for (auto const& mark : card->highlightItems)
        EXPECT_FALSE(mark->IsVisible());
    card->HighlightItem(2);
    EXPECT_TRUE(card->highlightItems[2]->IsVisible());
    // Moving to another mark hides the earlier one without a ClearHighlight between them.
    card->HighlightItem(4);
    EXPECT_FALSE(card->highlightItems[2]->IsVisible());
    EXPECT_TRUE(card->highlightItems[4]->IsVisible());
    card->ClearHighlight();
    EXPECT_FALSE(card->highlightItems[4]->IsVisible());
    // -1 stands for no highlighted item, as 0 is a valid index.
    EXPECT_EQ(card->highlightedItem, -1);
}

TEST_F(AdventureCardFaceTest, CombatZoneLinesDividersAndTheLastLongMark)
{
    auto const zone = composed<KQ::AdventureCardCombatZone>(
        "{type: combatzone, round: 1, competitions: [{crew: {days: 2}}, {engines: {crew: 1}}, {cannons: {fire: "
        "lRL}}]}");
    std::vector<Placed> const criteria = pictures(*zone, "least_");
    ASSERT_EQ(criteria.size(), 3u);
    // The lines are 68 apart, and each divider lies halfway between two of them: 105 + 34 = 139
    // and 173 + 34 = 207. Three lines therefore need two dividers.
    EXPECT_FLOAT_EQ(criteria[0].y, 105);
    EXPECT_FLOAT_EQ(criteria[1].y, 173);
    EXPECT_FLOAT_EQ(criteria[2].y, 241);
    std::vector<Placed> const dividers = pictures(*zone, "divider");
    ASSERT_EQ(dividers.size(), 2u);
    EXPECT_FLOAT_EQ(dividers[0].y, 139);
    EXPECT_FLOAT_EQ(dividers[1].y, 207);
    ASSERT_EQ(zone->competitionHighlights.size(), 3u);
    // The last mark starts at 241 - 38 - 8 = 195 and is 365 - 195 = 170 high, so it reaches down
    // to 365.
    EXPECT_FLOAT_EQ(zone->competitionHighlights[2]->GetY(), 241 - 38 - 8);
    EXPECT_FLOAT_EQ(zone->competitionHighlights[2]->GetHeight(), 365 - (241 - 38 - 8));
    EXPECT_EQ(pictures(*zone, "highlight_wide").size(), 2u);
    zone->HighlightCompetiton(1);
    EXPECT_TRUE(zone->competitionHighlights[1]->IsVisible());
    zone->ClearCompetitonHighlight();
    EXPECT_FALSE(zone->competitionHighlights[1]->IsVisible());
    // An unknown criterion ends the face at its line.
    auto const cut = composed<KQ::AdventureCardCombatZone>(
        "{type: combatzone, round: 1, competitions: [{shields: {days: 2}}, {engines: {crew: 1}}]}");
    // The unknown criterion comes first, so the valid engines line after it is not drawn either.
    EXPECT_TRUE(pictures(*cut, "least_").empty());
}

TEST_F(AdventureCardFaceTest, PlanetsTakeDistinctPicturesByTheirCargo)
{
    auto const poor = composed<KQ::AdventureCardPlanets>(
        "{type: planets, round: 1, planets: [{cargo: b2}, {cargo: r2}, {cargo: g1}], days: 1}");
    ASSERT_EQ(poor->planetImageNames.size(), 3u);
    EXPECT_EQ(poor->planetImageNames[0], "advCards/icons/planet1.png");
    EXPECT_EQ(poor->planetImageNames[1], "advCards/icons/planet10.png");
    // The third planet lies two steps below the first, each step a picture's height plus a gap of
    // 8: 67 + 2 * 77.42857, about 221.86.
    EXPECT_FLOAT_EQ(poor->planetImages[2]->GetY(), 67 + 2 * (69.42857f + 8));
    // More planets than pictures, or none at all: no crash, at most ten pictures.
    std::string many = "{type: planets, round: 1, planets: [";
    for (int i = 0; i < 12; ++i)
        many += std::string(i ? ", " : "") + "{cargo: b1}";
    auto const crowded = composed<KQ::AdventureCardPlanets>(many + "]}");
    EXPECT_EQ(crowded->planetImages.size(), 10u);
    // Here the planets key is missing altogether, which loads as an empty list.
    EXPECT_TRUE(composed<KQ::AdventureCardPlanets>("{type: planets, round: 1}")->planetImages.empty());
}

TEST_F(AdventureCardFaceTest, BilliardMarksCountFromTheCurrentRow)
{
    auto const card =
        composed<KQ::AdventureCardSpaceBilliard>("{type: spacebilliards, round: 1, meteorRows: [Llr, D]}");
    ASSERT_EQ(card->rowIcons.size(), 2u);
    EXPECT_EQ(card->rowIcons[0].size(), 3u);
    EXPECT_FLOAT_EQ(card->rowIcons[1][0]->GetY(), 85 + 78);
    // The row is set directly, in place of playing through the first one.
    card->currentRow = 1;
    card->HighlightItem(0);
    // Marks of all rows share one list. The item number counts within the current row, so the
    // three marks of row 0 come first: 3 + 0 = 3.
    EXPECT_EQ(card->highlightedItem, 3);
    card->FadeOutRow(2);
    Ptr<TEV::Component> const big = card->GetMeteorsComponent(0);
    EXPECT_FLOAT_EQ(big->GetHeight(), 86.4f);
    // The face has 3 + 1 = 4 marks, and three more, one for each icon of row 0, stand in the same
    // list.
    EXPECT_EQ(card->highlightItems.size(), 4u + 3u);
}

TEST_F(AdventureCardFaceTest, JunkyardRowsFitTheirBoxesAndTheArrangerStops)
{
    auto const yard = composed<KQ::AdventureCardJunkyard>(
        "{type: junkyard, round: 1, rows: [{price: [[batteries, -2], [meteors, Ll]], reward: [[cargo, rryyxx]]}, "
        "{price: [[crew, \"2;purple\"]], reward: [[credits, 5]]}]}");
    ASSERT_EQ(yard->rowComponents.size(), 2u);
    EXPECT_FLOAT_EQ(yard->rowComponents[0].first->GetY(), 82);
    // In each pair the price is first and the reward second. The second row is 79 below the first,
    // at 161.
    EXPECT_FLOAT_EQ(yard->rowComponents[1].second->GetY(), 82 + 79);
    // Two projectile marks in the first row's price: row 1's first mark is index 2.
    EXPECT_EQ(yard->highlightItems.size(), 2u);
    auto* reward = dynamic_cast<TEV::ComponentContainer*>(yard->rowComponents[0].second.Get());
    ASSERT_TRUE(reward);
    auto* arranger = dynamic_cast<KQ::JunkyardArranger*>(reward->GetArranger());
    ASSERT_TRUE(arranger);
    // Six cubes do not fit the reward box at full size, so the arranger has to shrink them until
    // the container is at most 60 high.
    EXPECT_LT(arranger->scale, 1.0f);
    EXPECT_LE(reward->GetContainer()->GetHeight(), 60.0f);
    yard->SetCurrentRowVizual(1);
    EXPECT_TRUE(yard->rowHighlight);
    // A second row can be selected while one is still selected; the highlight goes away only with
    // UnselectRow.
    yard->SetCurrentRowVizual(2);
    EXPECT_TRUE(yard->rowHighlight);
    yard->UnselectRow();
    EXPECT_FALSE(yard->rowHighlight);
    EXPECT_EQ(yard->GetRowsComponents().size(), 2u);

    // A box with no room: shrinking stops at a small positive scale.
    Ptr<TEV::ComponentContainer> const none = yard->CreateExchangeValueComponent(
        {KQ::AdventureCardJunkyard::ExchangeValue(*yaml("[credits, 3]"))}, 0.0f, 0.0f, false);
    // No positive scale fits a box of size zero, so fitting can't be what ends the shrinking; the
    // lower bound kSmallestScale has to. The small margin allows for float rounding.
    auto* stuck = dynamic_cast<KQ::JunkyardArranger*>(none->GetArranger());
    EXPECT_GT(stuck->scale, 0.0f);
    EXPECT_LE(stuck->scale, KQ::JunkyardArranger::kSmallestScale + 0.001f);
}

}  // namespace
