// Ship plans: every plan file of the bundle, the plan file's keys, growing and amoeba plans,
// the random shape generator, the catalogue, and a plan of its own for every ship.
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShipPlan.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A generator whose next draw is exactly 1.0, the largest value it gives.
Kiln::Random drawingOneNext()
{
    // The state before 0x7fffffff: (s * a + c) mod 2^31 = 2^31 - 1.
    uint32_t const a = 1103515245u, c = 12345u, mask = 0x7fffffffu;
    // For odd a, a * a is 1 mod 8, so starting from a gives three correct low bits. A round
    // doubles them: 3, 6, 12, 24, 48. The fourth already covers 32 bits, and the fifth costs
    // nothing.
    uint32_t inverse = a;  // Newton's iteration for the inverse of an odd number mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    Kiln::Random random(1);
    // Solves s * a + c = mask for s. The unsigned products wrap mod 2^32, which leaves the low 31
    // bits right, and the final mask drops the bit above them.
    random.state = ((mask - c) * inverse) & mask;
    return random;
}

// An unordered_set has no fixed iteration order, so its contents are put in ascending order before
// they are compared with a written-out list.
std::vector<uint32_t> sorted(std::unordered_set<uint32_t> const& set)
{
    std::vector<uint32_t> v(set.begin(), set.end());
    std::sort(v.begin(), v.end());
    return v;
}

class ShipPlanTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    // A plan read from a file of the documents folder.
    Ptr<KQ::ShipPlan> plan(std::string const& yaml, std::string const& name = "given")
    {
        // Repeated calls write to the same path, so a later call replaces the text of an earlier
        // one. Plans already built keep what they read in their constructor.
        plant("plan.yaml", yaml);
        return new KQ::ShipPlan("ram://plan.yaml", name.c_str());
    }
};

// Joins three sources that must agree: the catalogue's entry, the plan read from that entry's
// file, and the model derived from the name alone. The name set is compared whole, so a plan added
// to or dropped from the bundle needs a change to the expected list.
TEST_F(ShipPlanTest, EveryPlanOfTheBundleLoadsWithItsBoardItsStartAndItsAsideSlots)
{
    KQ::ShipPlanHelper catalogue;
    catalogue.LoadShipPlansInfo();
    std::vector<Kiln::String> const names = catalogue.GetShipPlanNames();
    std::set<std::string> const expected = {"I",
                                            "II",
                                            "III",
                                            "IIIA",
                                            "I-growing",
                                            "II-growing",
                                            "III-growing",
                                            "I-random",
                                            "II-random",
                                            "III-random",
                                            "I-amoeba_with_random_holes",
                                            "II-amoeba_with_random_holes",
                                            "III-amoeba_with_random_holes",
                                            "tutI"};
    std::set<std::string> got;
    for (Kiln::String const& n : names)
        got.insert(n.c_str());
    EXPECT_EQ(got, expected);
    // The first three class names are t copies of the letter I, so t = 3 gives "III". Four copies
    // would not give "IIIA", which is why that one is spelled out.
    for (int t = 1; t <= 4; ++t)
        EXPECT_NE(catalogue.GetInfoByName(t == 4 ? "IIIA" : std::string(size_t(t), 'I').c_str()), nullptr);

    for (KQ::ShipPlanInfo const& info : catalogue.infos) {
        SCOPED_TRACE(info.name.c_str());
        // Declared before the plan so that it catches what the constructor traces, and inside the
        // loop so that one plan's messages do not count against the next.
        TraceCapture trace;
        Ptr<KQ::ShipPlan> const p = new KQ::ShipPlan(info.planFile, info.name);
        // The streamed text is evaluated only when the expectation fails, that is when at least
        // one line was captured, so back() has a line to return.
        EXPECT_FALSE(trace.contains("Ship plan")) << trace.lines().back();
        EXPECT_EQ(p->name, info.name);
        EXPECT_NE(p->type, KQ::ShipPlan::TypeUnknown);
        EXPECT_EQ(p->type, info.type);
        EXPECT_GT(p->tileSize, 0);
        EXPECT_GT(p->tileDraggedSize, p->tileSize);
        // The layouts are keyed by their number of slots. Both checks are fatal because the loop
        // below dereferences the entry for asideSlotsCount.
        ASSERT_TRUE(p->asideSlots.count(p->asideSlotsCount));
        ASSERT_TRUE(p->asideSlots[p->asideSlotsCount]);
        int slots = 0;
        // A layout may spread its slots over several groups, so the key has to equal their sum and
        // not the size of one group.
        for (Ptr<KQ::ShipPlanAsideSlotsGroup> const& g : p->asideSlots[p->asideSlotsCount]->groups)
            slots += int(g->slots.size());
        EXPECT_EQ(slots, p->asideSlotsCount);
        // A random plan gets its shape from Generate, so this must come before the checks of
        // width, cells and start. The fixed seed keeps the run repeatable.
        if (p->random) {
            EXPECT_GE(p->slotsCount, KQ::ShipPlanGenerator::kLeastSlots);
            Kiln::Random seeded(7);
            ASSERT_TRUE(p->Generate(seeded));
        }
        ASSERT_GT(p->width * p->height, 0u);
        ASSERT_TRUE(p->isValidIndex(p->basic));
        for (uint32_t i : p->indices)
            EXPECT_LT(i, p->width * p->height);
        // The starting cell is board column 7, row 7.
        CIwVec2 const start = p->GetCoordsFromIndex(int32_t(p->basic));
        // Random plans are left out because their start index depends on how far the drawn shape
        // reaches up and left, so an offset written in the file cannot be expected to match it.
        if (!p->random) {
            EXPECT_EQ(start.x + p->boardOffset[0], 7);
            EXPECT_EQ(start.y + p->boardOffset[1], 7);
        }
        // The holes have not been cut here, so a listed cell must still belong to the plan. None
        // may be the start cell, or cutting that list would take the start away. Two lists are the
        // least that GenerateHoles can work with.
        if (p->amoeba) {
            EXPECT_GE(p->holes.size(), 2u);
            for (auto const& list : p->holes)
                for (uint32_t i : list) {
                    EXPECT_TRUE(p->isValidIndex(i));
                    EXPECT_NE(i, p->basic);
                }
        }
        // The maximum lies above the current number of cells, which leaves room for at least one
        // AddSlot. Cells and disabled indices must not overlap, since a disabled index can be
        // neither added nor removed.
        if (p->growing) {
            EXPECT_GT(p->maxSlotsCount, int(p->indices.size()));
            for (uint32_t i : p->indices)
                EXPECT_FALSE(p->disabledIndices.count(i));
        }
        // The flags come from the file and the model from the name, so this catches a plan whose
        // name promises another kind. The order matters: the flags are asked first, and only a
        // plan with none of them is sorted into Custom or Classic by name.
        EXPECT_EQ(KQ::ShipPlanHelper::GetModelFromName(info.name), p->random    ? KQ::ShipPlanModel::Random
                                                                   : p->growing ? KQ::ShipPlanModel::Growing
                                                                   : p->amoeba  ? KQ::ShipPlanModel::Amoeba
                                                                   : info.name == "IIIA" || info.name == "tutI"
                                                                       ? KQ::ShipPlanModel::Custom
                                                                       : KQ::ShipPlanModel::Classic);
    }
}

TEST_F(ShipPlanTest, ThePlanFileSetsNameTypeLayoutsAndLayoutFileAsItsKeysSay)
{
    // The tile sizes and the choice of aside layout live in a second file, which the plan names
    // under its config key. It has to exist before the plan is built.
    plant("layout.yaml", "TileSize: 1\nTileDraggedSize: 2\nAsideSlots: 3\n");
    Ptr<KQ::ShipPlan> const p = plan(
        "- name: file-name\n  type: STII\n  width: 3\n  height: 2\n  indices: [0, 2, 4]\n  basic: 4\n"
        "  boardoffset: [3, 5]\n  config: ram://layout.yaml\n"
        "  aside_slots:\n    '2': [{background: a.png, position: [1, 2], size: [2, 1], slots: [[0, 0], [1, 0]]}]\n"
        "    '3': [{background: b.png, position: [4, 5], positionOtherSide: [-1, 5], size: [3, 1],"
        " slots: [[0, 0], [1, 0], [2, 0.5]]}, {background: c.png, position: [0, 0], size: [1, 1], slots: []}]\n");
    // The file has no variantsCount, so its own name replaces the "given" that was passed in.
    EXPECT_EQ(p->name, "file-name");
    EXPECT_EQ(p->type, KQ::ShipPlan::TypeII);
    EXPECT_EQ(p->GetTypeStr(), "II");
    EXPECT_EQ(sorted(p->indices), (std::vector<uint32_t>{0, 2, 4}));
    // Index 4 in a grid 3 wide is column 4 % 3 = 1 and row 4 / 3 = 1.
    EXPECT_EQ(p->GetCoordsFromIndex(4), CIwVec2(1, 1));
    // No mission runs: the file's board offset stays.
    EXPECT_EQ(p->boardOffset[0], 3);
    EXPECT_EQ(p->boardOffset[1], 5);
    // Without a screen the sizes are the file's.
    EXPECT_EQ(p->tileSize, 1);
    EXPECT_EQ(p->tileDraggedSize, 2);
    // The count comes from AsideSlots in the layout file, while the plan file describes layouts
    // for 2 and for 3 slots. Both are kept, and the count tells which one applies.
    EXPECT_EQ(p->asideSlotsCount, 3);
    ASSERT_EQ(p->asideSlots.size(), 2u);
    ASSERT_EQ(p->asideSlots[3]->groups.size(), 2u);
    Ptr<KQ::ShipPlanAsideSlotsGroup> const g = p->asideSlots[3]->groups.front();
    EXPECT_EQ(g->background, "b.png");
    EXPECT_FLOAT_EQ(g->position[0], 4.0f);
    EXPECT_FLOAT_EQ(g->positionOtherSide[0], -1.0f);
    EXPECT_FLOAT_EQ(g->size[0], 3.0f);
    ASSERT_EQ(g->slots.size(), 3u);
    EXPECT_FLOAT_EQ(g->slots.back()->y, 0.5f);
    // The group of the two-slot layout has no positionOtherSide key, so the value stays at zero
    // and is not copied from position, which starts with 1.
    EXPECT_FLOAT_EQ(p->asideSlots[2]->groups.front()->positionOtherSide[0], 0.0f);

    // A variants file keeps the name it was opened under; no text names class IIIA.
    Ptr<KQ::ShipPlan> const variant = plan("- {name: base, variantsCount: 3, type: STIIIA}\n", "base_variant_1");
    EXPECT_EQ(variant->name, "base_variant_1");
    EXPECT_EQ(variant->type, KQ::ShipPlan::TypeUnknown);
    // Without a layout file the number of aside slots is the default of 2.
    EXPECT_EQ(variant->asideSlotsCount, 2);
    variant->type = KQ::ShipPlan::TypeIIIA;
    EXPECT_EQ(variant->GetTypeStr(), "IIIA");
    // A value outside the enumeration still yields a text, so the string can be used without
    // checking the type first.
    variant->type = KQ::ShipPlan::Type(7);
    EXPECT_EQ(variant->GetTypeStr(), "UNKNOWN");
    // A default plan has width 0. Instead of dividing by it, the conversion returns the index as
    // the column in row 0.
    EXPECT_EQ(KQ::ShipPlan().GetCoordsFromIndex(5), CIwVec2(5, 0));
}

TEST_F(ShipPlanTest, AFileWithoutAPlanLeavesTheDefaultsAndATrace)
{
    // In turn: an empty file, a map where a list is expected, a list without entries, and a list
    // whose entry is text instead of a map.
    for (const char* yaml : {"", "name: not-a-list\n", "[]\n", "- just text\n"}) {
        SCOPED_TRACE(yaml);
        TraceCapture trace;
        Ptr<KQ::ShipPlan> const p = plan(yaml);
        // Either message will do, since the point is that the failure is traced whatever stage it
        // is noticed at.
        EXPECT_TRUE(trace.contains("holds no plan") || trace.contains("cannot be read"));
        EXPECT_EQ(p->name, "given");
        EXPECT_EQ(p->width, 0u);
        EXPECT_TRUE(p->indices.empty());
    }
    TraceCapture trace;
    // The constructor has no result to return, so the cases above are judged by trace and
    // defaults. LoadFromConfig reports the failure directly, here for a path that was never
    // planted.
    EXPECT_FALSE(KQ::ShipPlan().LoadFromConfig("ram://none.yaml"));
    EXPECT_TRUE(trace.contains("cannot be read"));
}

// The first row sits exactly on the limits, 64 by 64 cells and 256 variants. The rows with 65 and
// 257 step over one limit by one, and the others are far out or negative. 60000 * 60000 is
// 3,600,000,000, more than a signed 32-bit integer holds.
TEST_F(ShipPlanTest, APlanBeyondTheGridAndVariantBoundsIsRefusedAndTheRestOfTheCatalogueLoads)
{
    struct Row {
        const char* yaml;
        bool loads;
    };
    Row const rows[] = {
        {"- {name: p, width: 64, height: 64, variantsCount: 256}\n", true},
        {"- {name: p, width: 60000, height: 60000}\n", false},
        {"- {name: p, width: 65, height: 3}\n", false},
        {"- {name: p, width: 3, height: -1}\n", false},
        {"- {name: p, width: 3, height: 3, variantsCount: 2000000000}\n", false},
        {"- {name: p, width: 3, height: 3, variantsCount: 257}\n", false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.yaml);
        TraceCapture trace;
        // The rows share one file name, so each replaces the plan of the row before, and a new
        // catalogue is made per row to read it.
        plant("ships/zz_bounds.yaml", row.yaml);
        Ptr<KQ::ShipPlan> const p = new KQ::ShipPlan("ships/zz_bounds.yaml", "given");
        // A refused plan keeps its default width of 0, which is how a caller of the constructor
        // can tell it from a loaded one.
        EXPECT_EQ(p->width != 0, row.loads);
        EXPECT_EQ(trace.contains("Ship plan \"ships/zz_bounds.yaml\""), !row.loads);
        KQ::ShipPlanHelper catalogue;
        catalogue.LoadShipPlansInfo();
        EXPECT_EQ(catalogue.GetConfigFileFromName("p"), row.loads ? "ships/zz_bounds.yaml" : "");
        EXPECT_EQ(catalogue.GetConfigFileFromName("II"), "ships/type_ii.yaml") << "the other plans still load";
    }
}

// Additions and removals go into one list, so the order between the two kinds of event can be
// checked as well. The delegates hold a plain pointer to the log, so it must stay alive for as
// long as the plan can still raise events.
struct EventLog {
    std::vector<std::string> lines;
    void Added(unsigned int i) { lines.push_back("+" + std::to_string(i)); }
    void Removed(unsigned int i) { lines.push_back("-" + std::to_string(i)); }
};

TEST_F(ShipPlanTest, AGrowingPlanGainsAndLosesCellsOnlyWithinItsLimits)
{
    Ptr<KQ::ShipPlan> const p =
        plan("- {name: g, width: 4, height: 3, indices: [5, 6], basic: 5, growing: true, disabledIndices: [0, 11]}\n");
    EventLog log;
    p->slotAdded += fastdelegate::MakeDelegate(&log, &EventLog::Added);
    p->slotRemoved += fastdelegate::MakeDelegate(&log, &EventLog::Removed);
    // The plan is marked as growing and 7 is free and enabled, so the limit alone is the reason
    // for this refusal.
    EXPECT_FALSE(p->AddSlot(7));  // the default maximum, -1, forbids growing
    p->maxSlotsCount = 4;
    struct Step {
        bool add;
        uint32_t index;
        bool accepted;
    };
    // The plan starts with cells 5 and 6 in a grid of indices 0 to 11, with a maximum of 4. Adding
    // 7 and 1 fills it, so 2 is refused. Removing 7 frees a place, and the same 2 is then
    // accepted. The steps build on one another and cannot be reordered.
    Step const steps[] = {
        {true, 12, false},                                      // past the grid
        {true, 0, false},                                       // disabled
        {true, 6, true},                                        // already a cell: accepted again
        {true, 7, true},    {true, 1, true}, {true, 2, false},  // the fourth cell was the last
        {false, 11, false},                                     // disabled
        {false, 3, false},                                      // not a cell
        {false, 12, false},                                     // past the grid
        {false, 7, true},   {true, 2, true},
    };
    for (Step const& s : steps) {
        if (s.add) {
            EXPECT_EQ(p->AddSlot(s.index), s.accepted) << s.index;
        } else {
            std::size_t const before = p->indices.size();
            p->RemoveSlot(s.index);
            // Removal is judged by the size of the cell set: an accepted one leaves it one
            // smaller, so adding 1 restores the earlier size, and a refused one leaves it as it
            // was.
            EXPECT_EQ(p->indices.size() + (s.accepted ? 1 : 0), before) << s.index;
        }
    }
    // An accepted add raises its event even when the cell was there before, hence "+6" for a cell
    // of the file. Refused steps leave no entry.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"+6", "+7", "+1", "-7", "+2"}));
    EXPECT_EQ(sorted(p->indices), (std::vector<uint32_t>{1, 2, 5, 6}));
}

// The three lists hold one cell each and do not overlap, so cutting two different ones leaves 4 -
// 2 = 2 cells. Had one list been drawn twice, 3 would remain. Cell 2 is in no list and must
// survive for any seed.
TEST_F(ShipPlanTest, AnAmoebaPlanCutsTwoDifferentHoleListsOnceAndNeedsTwoToChooseFrom)
{
    std::string const yaml =
        "- {name: a, width: 4, height: 1, indices: [0, 1, 2, 3], amoeba: true, randomHoles1: [0], randomHoles3: [1],"
        " randomHoles6: [3]}\n";
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        Ptr<KQ::ShipPlan> const p = plan(yaml);
        // Absent keys leave no gaps in the lists.
        ASSERT_EQ(p->holes.size(), 3u);
        Kiln::Random random(seed);
        EXPECT_TRUE(p->GenerateHoles(random));
        EXPECT_EQ(p->indices.size(), 2u) << seed;
        EXPECT_TRUE(p->isValidIndex(2));
        auto const after = p->indices;
        // The second call still reports success but cuts nothing. A further cut would take the one
        // list that is left.
        EXPECT_TRUE(p->GenerateHoles(random));
        EXPECT_EQ(p->indices, after);
    }
    // The largest draw still names a list.
    Ptr<KQ::ShipPlan> const top = plan(yaml);
    // Scaling a draw of 1.0 by three lists gives 3, one past the last position. The draw has to
    // land on the last list, [3], which is why cell 3 is gone.
    EXPECT_TRUE(top->GenerateHoles(drawingOneNext()));
    EXPECT_FALSE(top->isValidIndex(3));

    // One list: nothing to choose a second from, and no endless draw.
    Ptr<KQ::ShipPlan> const single = plan(
        "- {name: s, width: 2, height: 1, indices: [0, 1], amoeba: true, "
        "randomHoles2: [1]}\n");
    TraceCapture trace;
    // Failure comes before any cutting: both cells remain, so the single list is not applied
    // either.
    EXPECT_FALSE(single->GenerateHoles(Kiln::Random(5)));
    EXPECT_EQ(single->indices.size(), 2u);
    EXPECT_TRUE(trace.contains("two are needed"));
    // Hole lists of a plan that is no amoeba are not read.
    EXPECT_TRUE(plan("- {name: n, randomHoles1: [0], randomHoles2: [1]}\n")->holes.empty());
}

// Checks the counting on a known shape first, then the pass rule on shapes built by hand. Each
// hand-made shape is meant to be decided by one of the two limits.
TEST(ShipPlanGeneratorTest, TheShapeTestCountsBadAndFourSidedCells)
{
    Kiln::Random random(1);
    KQ::ShipPlanGenerator g(30, random, true);
    g.CreateCore();
    // Five cells of which one has neighbours on all four sides can only be a plus sign: the centre
    // and its four arms.
    EXPECT_EQ(g.cells.size(), 5u);
    int four = 0, bad = 0;
    for (size_t i = 0; i < g.cells.size(); ++i) {
        four += g.IsFourSidedSlot(i);
        bad += g.IsBadSlot(i);
    }
    EXPECT_EQ(four, 1);
    EXPECT_EQ(bad, 0);

    auto rectangle = [](int w, int h) {
        std::vector<CIwVec2> cells;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                cells.push_back(CIwVec2(x, y));
        return cells;
    };
    // 30 cells need 7 four-sided cells and at most 5 bad ones.
    struct Case {
        const char* what;
        std::vector<CIwVec2> cells;
        bool passes;
    };
    // The 5 x 5 block has 3 * 3 = 9 four-sided cells, and the first tail cell gives the middle of
    // the bottom row its fourth neighbour, making 10. That is above the 7 needed, so for both
    // tails the number of bad cells decides.
    std::vector<CIwVec2> withTail = rectangle(5, 5);
    for (int y = 5; y < 10; ++y)
        withTail.push_back(CIwVec2(2, y));  // four bad cells in the tail
    std::vector<CIwVec2> withLongTail = withTail;
    for (int y = 10; y < 12; ++y)
        withLongTail.push_back(CIwVec2(2, y));  // six
    // The four-sided cells of a full rectangle are its interior: 6 x 5 has 4 * 3 = 12, 4 x 4 has 2
    // * 2 = 4, and a shape two rows high has none.
    Case const cases[] = {
        {"6 x 5: twelve four-sided", rectangle(6, 5), true},
        {"15 x 2: none four-sided", rectangle(15, 2), false},
        {"4 x 4: four four-sided", rectangle(4, 4), false},
        {"5 x 5 and a tail of four bad cells", withTail, true},
        {"5 x 5 and a tail of six bad cells", withLongTail, false},
    };
    for (Case const& c : cases) {
        // One generator made for 30 cells judges all the shapes, although they have between 16 and
        // 32 cells. Only its cells are replaced between the cases.
        g.cells = c.cells;
        EXPECT_EQ(g.CheckShipShape(), c.passes) << c.what;
    }
}

TEST(ShipPlanGeneratorTest, FixedSeedsGiveTheSameMirroredShapeThatPassesItsOwnTest)
{
    // 11 and 400 are the ends of the range that can be generated. The test of refused counts below
    // takes 10 and 401, just outside it.
    for (uint64_t count : {11u, 14u, 24u, 32u, 45u, 400u}) {
        for (uint32_t seed : {1u, 42u, 2026u}) {
            SCOPED_TRACE(std::to_string(count) + " cells, seed " + std::to_string(seed));
            // Two generators with equal seeds feed two separate runs, so equal results show that
            // the shape depends on nothing but count and seed.
            Kiln::Random a(seed), b(seed);
            KQ::ShipPlanGenerator first(count, a, true), second(count, b, true);
            ASSERT_TRUE(first.Generate());
            ASSERT_TRUE(second.Generate());
            EXPECT_EQ(first.result, second.result);
            EXPECT_TRUE(first.generated);
            EXPECT_TRUE(first.CheckShipShape());
            // A mirrored attempt may end one cell past the count.
            EXPECT_GE(first.result.size(), count);
            EXPECT_LE(first.result.size(), count + 1);
            int32_t const w = first.size[0];
            // An odd width leaves a middle column that is its own mirror image: with w = 7, column
            // 3 maps to 7 - 1 - 3 = 3 and column 1 to 5. It is fatal because the mirror check
            // below relies on it.
            ASSERT_EQ(w % 2, 1);
            EXPECT_EQ(w, first.maxX - first.minX + 1);
            // Cells are drawn around the origin and may have negative coordinates, while indices
            // count from the top left corner. The start is the origin shifted by the minima: minX
            // = -3, minY = -2 and w = 7 give 2 * 7 + 3 = 17.
            EXPECT_EQ(first.basicIndex, uint32_t(-first.minY * w + -first.minX));
            for (uint32_t i : first.result) {
                int32_t const x = int32_t(i % uint32_t(w)), y = int32_t(i / uint32_t(w));
                EXPECT_LT(y, first.size[1]);
                EXPECT_TRUE(first.result.count(uint32_t(y * w + (w - 1 - x)))) << "mirror of " << i;
            }
        }
    }
    // A generator whose first draw is 1.0 still picks existing cells and candidates.
    Kiln::Random top = drawingOneNext();
    // Turning 1.0 into a position by plain scaling would point one past the end of the list picked
    // from, so finishing with enough cells shows that the top draw is kept in range.
    KQ::ShipPlanGenerator g(20, top, true);
    EXPECT_TRUE(g.Generate());
    EXPECT_GE(g.result.size(), 20u);
}

TEST(ShipPlanGeneratorTest, ACountNoPassingShapeHasReportsFailureInsteadOfLooping)
{
    // Four counts lie below the range and two above it. The last does not fit in 32 bits, so it
    // has to travel as a 64-bit number.
    for (uint64_t count : {uint64_t(0), uint64_t(1), uint64_t(5), uint64_t(10), uint64_t(401), uint64_t(1) << 40}) {
        Kiln::Random random(3);
        uint32_t const state = random.state;
        KQ::ShipPlanGenerator g(count, random, true);
        EXPECT_FALSE(g.Generate()) << count;
        EXPECT_TRUE(g.result.empty());
        EXPECT_FALSE(g.generated);
        // The count is refused before the first draw, so a failed request does not shift the
        // random sequence for whoever uses the generator next.
        EXPECT_EQ(random.state, state);  // nothing drawn
    }
    // A plan that cannot be generated keeps its file's shape and says so.
    Ptr<KQ::ShipPlan> p = new KQ::ShipPlan;
    p->random = true;
    // 8 is below the 11 cells that can be generated. The one-cell shape set by hand stands in for
    // what a file would have given, and must outlive the failure.
    p->slotsCount = 8;
    p->width = 1;
    p->height = 1;
    p->indices = {0};
    TraceCapture trace;
    EXPECT_FALSE(p->Generate(Kiln::Random(1)));
    EXPECT_TRUE(trace.contains("no shape of 8 cells"));
    EXPECT_EQ(p->width, 1u);
    EXPECT_EQ(p->indices.size(), 1u);
}

TEST(ShipPlanGeneratorTest, ARandomPlanTakesItsShapeOnceAndMovesItsAvatarPastIt)
{
    Ptr<KQ::ShipPlan> p = new KQ::ShipPlan;
    p->random = true;
    p->slotsCount = 20;
    p->avatarPosition[0] = 0.5f;
    Kiln::Random random(11);
    ASSERT_TRUE(p->Generate(random));
    EXPECT_TRUE(p->shapeGenerated);
    EXPECT_TRUE(p->isValidIndex(p->basic));
    // The horizontal position is shifted by the generated width, which is not known beforehand: a
    // shape 7 wide moves 0.5 to 7.5.
    EXPECT_FLOAT_EQ(p->avatarPosition[0], 0.5f + float(p->width));
    auto const shape = p->indices;
    uint32_t const state = random.state;
    // The shape is drawn once per plan. A repeated call reports success, keeps the cells and
    // leaves the random state where it was.
    EXPECT_TRUE(p->Generate(random));
    EXPECT_EQ(p->indices, shape);
    EXPECT_EQ(random.state, state);
}

TEST(ShipPlanCatalogueTest, NamesModelsIconsAndFilesFollowTheCatalogueRules)
{
    KQ::ShipPlanInfo info;
    info.name = "base";
    info.variantsCount = 3;
    // Variants are numbered from 0, so a count of 3 ends at _2. A count of 0 means a plan without
    // variants, known by its plain name, and a negative count yields no names.
    EXPECT_EQ(info.GetVariantsNames(),
              (std::vector<Kiln::String>{"base_variant_0", "base_variant_1", "base_variant_2"}));
    info.variantsCount = 0;
    EXPECT_EQ(info.GetVariantsNames(), std::vector<Kiln::String>{"base"});
    info.variantsCount = -1;
    EXPECT_TRUE(info.GetVariantsNames().empty());

    using M = KQ::ShipPlanModel;
    struct Model {
        const char* name;
        M model;
    };
    // "IIII" is not one of the classes and "Growing" has neither a class in front nor the
    // lower-case ending, so both fall through to Custom.
    Model const models[] = {
        {"III", M::Classic},      {"II-growing", M::Growing}, {"I-amoeba_with_random_holes", M::Amoeba},
        {"II-random", M::Random}, {"my double", M::Double},   {"IIII", M::Custom},
        {"Growing", M::Custom}};
    for (Model const& m : models)
        EXPECT_EQ(KQ::ShipPlanHelper::GetModelFromName(m.name), m.model) << m.name;
    // The growing icon carries the number of the class, 2 for TypeII. The double icon below has no
    // number, whatever the class, and a model outside the enumeration gives an empty path.
    EXPECT_EQ(KQ::ShipPlanHelper::GetModelImgPath(KQ::ShipPlan::TypeII, M::Growing),
              "multiplayerMenu/ship_icon_growing2.png");
    EXPECT_EQ(KQ::ShipPlanHelper::GetModelImgPath(KQ::ShipPlan::TypeIIIA, M::Double),
              "multiplayerMenu/ship_icon_double.png");
    EXPECT_EQ(KQ::ShipPlanHelper::GetModelImgPath(KQ::ShipPlan::TypeI, M(6)), "");
    EXPECT_EQ(KQ::ShipPlanHelper::GetConfigFileFromType(4), "ships/type_iiia.yaml");
    EXPECT_EQ(KQ::ShipPlanHelper::GetConfigFileFromType(5), "");
}

TEST_F(ShipPlanTest, TheCatalogueListsOnlyYamlFilesAndReloadsOnceForAnUnknownName)
{
    // Only the exact ending .yaml counts: a further suffix, capital letters and .yml are all
    // passed over. The files are planted before the load because the listing is taken then.
    plant("ships/zz_extra.yaml", "- {name: extra, type: STI, variantsCount: 2}\n");
    plant("ships/zz_extra.yaml.bak", "- {name: backup, type: STI}\n");
    plant("ships/zz_upper.YAML", "- {name: upper, type: STI}\n");
    plant("ships/zz_other.yml", "- {name: other, type: STI}\n");
    KQ::ShipPlanHelper catalogue;
    catalogue.LoadShipPlansInfo();
    std::vector<Kiln::String> const names = catalogue.GetShipPlanNames();
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), Kiln::String(n)) != names.end(); };
    // A plan with variants is listed under its base name and under each variant name, and all of
    // them lead to the one file.
    EXPECT_TRUE(has("extra"));
    EXPECT_TRUE(has("extra_variant_0"));
    EXPECT_TRUE(has("extra_variant_1"));
    EXPECT_FALSE(has("backup"));
    EXPECT_FALSE(has("upper"));
    EXPECT_FALSE(has("other"));
    EXPECT_EQ(catalogue.GetConfigFileFromName("extra_variant_1"), "ships/zz_extra.yaml");
    EXPECT_EQ(catalogue.GetShipPlanVariantsName("extra").size(), 2u);

    // A plan added after the listing is found by the reload of the lookup that misses it.
    plant("ships/zz_late.yaml", "- {name: late, type: STIII}\n");
    EXPECT_EQ(catalogue.GetTypeFromName("late"), KQ::ShipPlan::TypeIII);
    // Still unknown: the first entry's answers, or none.
    EXPECT_EQ(catalogue.GetConfigFileFromName("nowhere"), "");
    EXPECT_TRUE(catalogue.GetShipPlanVariantsName("nowhere").empty());
    // Unlike the other two lookups, this one answers an unknown name with the first entry. The
    // pointer leads into the catalogue's own list, so it should not be kept across a reload.
    EXPECT_EQ(catalogue.GetInfoByName("nowhere"), &catalogue.infos.front());
    // A catalogue never loaded loads on the first miss.
    KQ::ShipPlanHelper unloaded;
    const KQ::ShipPlanInfo* const first = unloaded.GetInfoByName("x");
    ASSERT_FALSE(unloaded.infos.empty());
    EXPECT_EQ(first, &unloaded.infos.front());
}

// What the catalogue read is what its plans are made of: a plan it makes matches the plan
// read from the file, and changing the files afterwards changes nothing until it reloads.
TEST_F(ShipPlanTest, APlanMadeByTheCatalogueIsTheFileItReadAndReadsNothingMore)
{
    plant("ships/layouts/zz.yaml", "TileSize: 4\nTileDraggedSize: 9\nAsideSlots: 1\n");
    plant("ships/zz_one.yaml",
          "- {name: one, type: STII, width: 3, height: 2, indices: [0, 1, 4], basic: 1,"
          " config: ships/layouts/zz.yaml}\n");
    plant("ships/zz_many.yaml",
          "- {name: many, type: STIII, variantsCount: 2, width: 2, height: 2, indices: [0, 3], basic: 3,"
          " config: ships/layouts/zz.yaml}\n");
    KQ::ShipPlanHelper catalogue;
    catalogue.LoadShipPlansInfo();
    // Compares the plans field by field, with the aside layouts compared by their number only. The
    // expectations are not fatal, so one run shows every differing field.
    auto same = [](const KQ::ShipPlan& a, const KQ::ShipPlan& b) {
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(sorted(a.indices), sorted(b.indices));
        EXPECT_EQ(a.basic, b.basic);
        EXPECT_EQ(a.tileSize, b.tileSize);
        EXPECT_EQ(a.tileDraggedSize, b.tileDraggedSize);
        EXPECT_EQ(a.asideSlotsCount, b.asideSlotsCount);
        EXPECT_EQ(a.boardOffset[0], b.boardOffset[0]);
        EXPECT_EQ(a.boardOffset[1], b.boardOffset[1]);
        EXPECT_EQ(a.asideSlots.size(), b.asideSlots.size());
        EXPECT_EQ(a.random, b.random);
        EXPECT_EQ(a.slotsCount, b.slotsCount);
        EXPECT_EQ(a.growing, b.growing);
        EXPECT_EQ(a.maxSlotsCount, b.maxSlotsCount);
        EXPECT_EQ(a.amoeba, b.amoeba);
        EXPECT_EQ(a.holes, b.holes);
    };
    // The names come from the list itself, so CreatePlan finds them without a reload. A miss would
    // rebuild the list while this loop walks over it.
    for (KQ::ShipPlanInfo const& info : catalogue.infos) {
        SCOPED_TRACE(info.name.c_str());
        Ptr<KQ::ShipPlan> const p = catalogue.CreatePlan(info.name);
        ASSERT_TRUE(p);
        same(*p, *Ptr<KQ::ShipPlan>(new KQ::ShipPlan(info.planFile, info.name)));
    }

    // All three files change, each in a way that would show: another tile size, another class, and
    // a text that is no plan. Anything read late would alter the values checked below.
    plant("ships/layouts/zz.yaml", "TileSize: 5\n");
    plant("ships/zz_one.yaml", "- {name: one, type: STI}\n");
    plant("ships/zz_many.yaml", "not a plan\n");
    for (const char* name : {"one", "many", "many_variant_1"}) {
        SCOPED_TRACE(name);
        Ptr<KQ::ShipPlan> const p = catalogue.CreatePlan(name);
        ASSERT_TRUE(p);
        // A variant shares its content with the base plan but carries the name it was asked for.
        EXPECT_EQ(p->name, name);
        EXPECT_EQ(p->tileSize, 4);
        EXPECT_EQ(p->tileDraggedSize, 9);
        EXPECT_EQ(p->asideSlotsCount, 1);
        EXPECT_EQ(p->type, std::string(name) == "one" ? KQ::ShipPlan::TypeII : KQ::ShipPlan::TypeIII);
    }
    // An unknown name reloads the catalogue, which reads the files anew.
    EXPECT_FALSE(catalogue.CreatePlan("nowhere"));
    Ptr<KQ::ShipPlan> const reread = catalogue.CreatePlan("one");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->type, KQ::ShipPlan::TypeI);
    // The new text of this plan names no layout file, so the tile size falls back to 0 and not to
    // the 5 now in the old layout.
    EXPECT_EQ(reread->tileSize, 0);
    EXPECT_FALSE(catalogue.CreatePlan("many"));
    // An entry put in by hand, without what a listing parsed, is read from its file.
    KQ::ShipPlanInfo hand;
    hand.name = "hand";
    hand.planFile = "ships/zz_one.yaml";
    // Added after the last lookup that misses, because such a lookup reloads the catalogue and
    // replaces its entries. This one has only a name and a path, so CreatePlan must open the file.
    catalogue.infos.push_back(hand);
    Ptr<KQ::ShipPlan> const byHand = catalogue.CreatePlan("hand");
    ASSERT_TRUE(byHand);
    EXPECT_EQ(byHand->type, KQ::ShipPlan::TypeI);
}

TEST_F(ShipPlanTest, BoardOffsetsCentreTheStartOnlyInMissionsOfNewerVersions)
{
    Ptr<KQ::Game> game = new KQ::Game;
    game->missionHandler = new KQ::MissionHandler;
    // In a grid 9 wide, index 23 is column 23 % 9 = 5 and row 23 / 9 = 2. Bringing it to board
    // cell (7, 7) takes the offsets 7 - 5 = 2 and 7 - 2 = 5, both unlike the file's 1.
    std::string const yaml = "- {name: o, width: 9, height: 6, basic: 23, indices: [23], boardoffset: [1, 1]}\n";
    game->missionHandler->description.version = 205;
    Ptr<KQ::ShipPlan> p = plan(yaml);
    EXPECT_EQ(p->boardOffset[0], 1);
    EXPECT_EQ(p->boardOffset[1], 1);
    // The version is looked at while a plan loads, so it is changed first and the plan is then
    // built again.
    game->missionHandler->description.version = 206;
    p = plan(yaml);
    EXPECT_EQ(p->boardOffset[0], 2);
    EXPECT_EQ(p->boardOffset[1], 5);
}

TEST_F(ShipPlanTest, EveryShipGetsAPlanOfItsOwnWithTheSharedShape)
{
    Ptr<KQ::Game> game = new KQ::Game;
    game->GetShipPlanHelper().LoadShipPlansInfo();
    Ptr<KQ::GameSession> session = new KQ::GameSession;

    Ptr<KQ::ShipPlan> const a = session->GetShipPlan("II-growing");
    Ptr<KQ::ShipPlan> const b = session->GetShipPlan("II-growing");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    EventLog log;
    b->slotAdded += fastdelegate::MakeDelegate(&log, &EventLog::Added);
    // Looks for the lowest index that is neither a cell nor disabled, so that a full plan or an
    // index past the grid is the only reason left for AddSlot to refuse.
    uint32_t free = 0;
    while (a->isValidIndex(free) || a->disabledIndices.count(free))
        ++free;
    ASSERT_TRUE(a->AddSlot(free));
    // The change to one plan reaches neither the cells nor the listeners of the other, although
    // both were made under the same name.
    EXPECT_FALSE(b->isValidIndex(free));
    EXPECT_TRUE(log.lines.empty());

    // Random and amoeba plans: every ship of the session gets the same shape.
    for (const char* name : {"III-random", "I-amoeba_with_random_holes"}) {
        Ptr<KQ::ShipPlan> const x = session->GetShipPlan(name);
        Ptr<KQ::ShipPlan> const y = session->GetShipPlan(name);
        ASSERT_TRUE(x);
        EXPECT_NE(x.Get(), y.Get());
        EXPECT_EQ(x->indices, y->indices) << name;
        EXPECT_EQ(x->width, y->width);
        // Which flag is set depends on the kind: shapeGenerated for the random plan, holesCut for
        // the amoeba. Either shows that the session hands out plans whose shape is already
        // settled.
        EXPECT_TRUE(x->holesCut || x->shapeGenerated);
        // What a ship's own plan is asked to do again changes nothing.
        auto const before = y->indices;
        y->Generate();
        y->GenerateHoles(game->GetRandom());
        EXPECT_EQ(y->indices, before);
    }
    // An unknown name gives no plan at all here, while GetInfoByName would fall back to the first
    // entry.
    EXPECT_EQ(session->GetShipPlan("no such plan"), nullptr);
}

}  // namespace
