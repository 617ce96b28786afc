// Escaping a black hole on drawn ships: the power of the kept group plus one half per tile
// thrown in, the group kept, every battery hand-out tried in order, and the count of
// radioactive tiles thrown in.
#include "KQShipSketch.h"

#include "KQGraphs.h"

namespace {

using KQ::Ship;
using KQ::TokenBattery;

class ShipBlackholeTest : public ShipSketchFixture {
protected:
    // The drawn characters of the kept tiles, in grid order.
    static std::string kept(Ship const& s)
    {
        std::string out;
        for (Ptr<KQ::ShipPart> const& part : s.escapeParts)
            out += std::to_string(s.GetSlotIndex(part)) + ",";
        return out;
    }
};

TEST_F(ShipBlackholeTest, TheShipEscapesWhenTheKeptGroupAndTheThrownTilesReachTheNeed)
{
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        int batteries;
        int need;
        bool escapes;
        const char* keep;
    };
    Case const cases[] = {
        // 0.5 x 10 + 0.5: the engine alone, a plain tile would bring the group to 0.
        {"one engine of ten tiles", {"E+++++++++"}, 0, 5, true, "0,"},
        {"one engine of ten tiles, too much", {"E+++++++++"}, 0, 6, false, ""},
        {"no engine: half of every tile", {"++++"}, 0, 2, true, ""},
        {"no engine, too much", {"++++"}, 0, 3, false, ""},
        // The powered double engine reaches the single one over a plain tile, which brings
        // nothing and is thrown in: 0.5 x 4 + 1.5.
        {"double engine over a plain tile", {"D+E.b"}, 1, 3, true, "0,2,"},
        {"double engine over a plain tile, too much", {"D+E.b"}, 1, 4, false, ""},
        {"double engine without a battery", {"D+E.b"}, 0, 2, true, "2,"},
        {"the group goes around an ingot", {"EI", "EE"}, 0, 3, true, "0,2,3,"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = sketch(c.ship);
        if (c.batteries)
            s->GetTokenManager()->AddBatteries(nullptr, c.batteries, TokenBattery::NormalBattery);
        s->escapeParts.push_back(at(*s, 0, 0));
        EXPECT_EQ(s->IsAbleToEscapeBlackHole(c.need), c.escapes);
        EXPECT_EQ(kept(*s), c.keep);
        EXPECT_TRUE(s->graphNodes.empty());
        EXPECT_TRUE(s->powerableEngineNodes.empty());
    }
}

TEST_F(ShipBlackholeTest, EveryWayOfHandingOutTheBatteriesIsTriedOnceInOrder)
{
    using Node = Graphs::DFSValuedNode<int>;
    int items[3] = {0, 1, 2};
    Node a(&items[0], 1.5f, 0), b(&items[1], 1.5f, 1), c(&items[2], 1.5f, 2);
    Graphs::NodeSet<int> const all{&a, &b, &c};
    Graphs::FindBestBatteryCombination<int> search(all, all, 2, 1.5f, -0.5f);
    std::vector<std::vector<float>> handed;
    float more = 1.0f;
    while (more != 0.0f) {
        more = search.RunNextCombination();
        handed.push_back({a.value, b.value, c.value});
    }
    // Engines 2 and 3 first, then 1 and 3, then 1 and 2.
    EXPECT_EQ(handed, (std::vector<std::vector<float>>{{-0.5f, 1.5f, 1.5f}, {1.5f, -0.5f, 1.5f}, {1.5f, 1.5f, -0.5f}}));
    // Unlinked nodes: each start is a group of its own, the earliest best one wins a tie.
    ASSERT_EQ(search.bestGroup.size(), 1u);
    EXPECT_EQ(*search.bestGroup.begin(), &a);
    EXPECT_FLOAT_EQ(search.bestValue, 1.5f);

    // More batteries than engines, or none: one run.
    Graphs::FindBestBatteryCombination<int> plenty(all, all, 5, 1.5f, -0.5f);
    EXPECT_EQ(plenty.RunNextCombination(), 0.0f);
    Graphs::FindBestBatteryCombination<int> none(all, all, 0, 1.5f, -0.5f);
    EXPECT_EQ(none.RunNextCombination(), 0.0f);
    EXPECT_FLOAT_EQ(none.bestValue, 0.0f);
}

TEST_F(ShipBlackholeTest, LinksAreHeldOnBothSidesAndCutLinksDropTheNeighboursNotKept)
{
    using Node = Graphs::DFSValuedNode<int>;
    int items[3] = {0, 1, 2};
    Node a(&items[0], 1.0f, 0), b(&items[1], -2.0f, 1), c(&items[2], 0.5f, 2);
    a.AddNeighbour(&b);
    a.AddNeighbour(&b);
    b.AddNeighbour(&c);
    EXPECT_EQ(a.neighbours.size(), 1u);
    EXPECT_EQ(b.neighbours.size(), 2u);
    Graphs::FindBestSubgraph<int> search(Graphs::NodeSet<int>{&a}, true);
    search.Run();
    EXPECT_EQ(search.bestGroup, (Graphs::NodeSet<int>{&a}));
    EXPECT_FLOAT_EQ(search.best.second, 1.0f);
    // b was not worth it: a's link to it is gone, on both sides.
    EXPECT_TRUE(a.neighbours.empty());
    EXPECT_EQ(b.neighbours, (Graphs::NodeSet<int>{&c}));
    b.RemoveNeighbour(&c);
    EXPECT_TRUE(c.neighbours.empty());
}

TEST_F(ShipBlackholeTest, OnlyRadioactiveTilesThrownInAreCounted)
{
    Ptr<Ship> const s = sketch({"X+Z"});
    s->AddDropedPartsIntoBlackhole({});
    EXPECT_EQ(s->radioactiveBlackholeDrops, 0);
    s->AddDropedPartsIntoBlackhole(KQ::PartsOf(*s));
    EXPECT_EQ(s->radioactiveBlackholeDrops, 1);
    s->AddDropedPartsIntoBlackhole({at(*s, 0, 0), nullptr});
    EXPECT_EQ(s->radioactiveBlackholeDrops, 2);
}

}  // namespace
