// Token slots and the ship's token manager on ships of the bundle's tile types: who may sit
// where, which batteries and cargo a slot takes, the default tokens of every kind, the
// searches in slot order whatever order the tiles were made in, the staged losses and the
// saved arrangement.
#include "KQGame.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCargo;
using KQ::TokenCrew;
using KQ::TokenType;
using SlotKind = KQ::ShipPartType::Slot;

// Brings up the platform and loads the tile types afresh for each test, then offers helpers that
// address a ship by cell. Cells are numbered row by row, so on a ship 4 wide cell 6 is row 1,
// column 2, and its neighbours in the row are 5 and 7.
class ShipTokenManagerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->LoadAllFromFile("parts/types.yaml");
        // A fatal failure here makes gtest skip the test body, so no test builds tiles from an
        // incomplete type table. TearDown still runs in that case.
        ASSERT_TRUE(Manager::Get()->IsComplete());
    }
    void TearDown() override
    {
        // The game is a fixture member and would otherwise be held until the fixture's destructor,
        // after the type manager and the platform are gone. The rest goes down in the reverse of
        // the order in SetUp.
        game = nullptr;
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // A w x h ship with every cell, holding the tiles at their cells (in the given order)
    // with universal connectors all round, and its token slots made.
    static Ptr<KQ::Ship> shipWith(uint32_t w, uint32_t h, std::vector<std::pair<uint32_t, const char*>> const& tiles)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = w;
        plan->height = h;
        // The plan lists each cell index from 0 to w * h - 1, so a 4 x 2 ship has cells 0 to 7. A
        // cell given in the tiles must lie in that range, as nothing below checks it.
        for (uint32_t i = 0; i < w * h; ++i)
            plan->indices.insert(i);
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        for (auto const& [cell, type] : tiles) {
            Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), 3, 3, 3, 3, nullptr);
            part->SetSize(200, 200);
            s->GetSlot(int(cell))->PutPart(part);
        }
        // Runs after the last tile is in place, since the slots are made for the tiles the ship
        // holds. It also leaves blue cubes in ordinary holds, so a test that counts cargo has to
        // empty the holds or call FillDefault first.
        s->CreateTokenSlots();
        return s;
    }
    static Ptr<KQ::ShipPart> at(KQ::Ship& s, int cell) { return s.GetPart(cell); }
    // The list keeps the tile's own slot order, which tests index directly: a cabin gives its two
    // human slots at 0 and 1 and its alien slot at 2 when asked for AnySlot.
    static std::vector<Ptr<KQ::TokenSlot>> slotsOf(KQ::Ship& s, int cell, KQ::ShipTokenManager::SlotType kind)
    {
        return s.GetTokenManager()->GetSlotsByPart(at(s, cell), kind);
    }
    // Where a slot is: its tile's cell and its place among that tile's slots.
    static std::pair<int, int> placeOf(KQ::Ship& s, Ptr<KQ::TokenSlot> const& slot)
    {
        // A search that found nothing becomes a comparable value instead of a null access. A real
        // answer such as {2, 2} means the third slot of the tile in cell 2.
        if (!slot)
            return {-1, -1};
        auto const all =
            s.GetTokenManager()->GetSlotsByPart(Ptr<KQ::ShipPart>(slot->part), KQ::ShipTokenManager::AnySlot);
        int const n = int(std::find(all.begin(), all.end(), slot) - all.begin());
        return {int(slot->part->GetSlotIndex()), n};
    }
    // Counts crew of one kind on one tile, including members queued to leave, because the list is
    // asked for with false. The cast relies on GetCrewList returning nothing but crew tokens.
    static int crewOf(KQ::Ship& s, int cell, TokenCrew::CrewType kind)
    {
        int n = 0;
        for (Ptr<Token> const& t : s.GetTokenManager()->GetCrewList(at(s, cell).Get(), false))
            n += static_cast<TokenCrew*>(t.Get())->crewType == kind;
        return n;
    }
    // FillDefault is not handed a game, yet its result changes while this one exists. The member
    // keeps the game alive after the helper returns, and setting it to nullptr lifts the mission's
    // rule again.
    void mission(bool doNotFillCabins)
    {
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.doNotFillCabins = doNotFillCabins;
    }

    Ptr<KQ::Game> game;
};

TEST_F(ShipTokenManagerTest, CabinsTakeHumansOrOneAlienBesideItsLifeSupport)
{
    // Row 0: a cabin beside gun support; row 1: beside engine support; row 2: beside the
    // special gun support.
    Ptr<KQ::Ship> const s = shipWith(
        2, 3, {{0, "cabin"}, {1, "alienGun"}, {2, "cabin"}, {3, "alienEngine"}, {4, "cabin"}, {5, "alienSpecGun"}});
    struct Row {
        int cell;
        TokenCrew::CrewType crew;
        bool human, alien;  // accepted by the human slots, by the alien slot
    };
    // The table holds for empty cabins only: the steps after it show that occupants change the
    // answers, so it has to run before the first AddCrew. AnyCrew matches the human slots and not
    // the alien one, and HumanVip matches neither in an ordinary cabin.
    Row const rows[] = {
        {0, TokenCrew::Human, true, false},        {0, TokenCrew::AnyCrew, true, false},
        {0, TokenCrew::PurpleAlien, false, true},  {0, TokenCrew::BrownAlien, false, false},
        {0, TokenCrew::CyanAlien, false, false},   {0, TokenCrew::HumanVip, false, false},
        {2, TokenCrew::PurpleAlien, false, false}, {2, TokenCrew::BrownAlien, false, true},
        {4, TokenCrew::PurpleAlien, false, true},  {4, TokenCrew::CyanAlien, false, true},
        {4, TokenCrew::BrownAlien, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE("cell " + std::to_string(row.cell) + " crew " + std::to_string(row.crew));
        for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, row.cell, SlotKind::Human))
            EXPECT_EQ(slot->AcceptsCrew(row.crew), row.human);
        for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, row.cell, SlotKind::Alien))
            EXPECT_EQ(slot->AcceptsCrew(row.crew), row.alien);
    }

    // A human in the cabin closes its alien slot; an alien closes its human slots.
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    // The last argument is how many to add. One human in either of the two human slots is enough
    // to shut the alien slot, though that slot itself is still empty.
    tokens->AddCrew(at(*s, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    EXPECT_FALSE(slotsOf(*s, 0, SlotKind::Alien)[0]->AcceptsCrew(TokenCrew::PurpleAlien));
    tokens->AddCrew(at(*s, 4), TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, 1);
    EXPECT_EQ(crewOf(*s, 4, TokenCrew::PurpleAlien), 1);
    for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, 4, SlotKind::Human))
        EXPECT_FALSE(slot->AcceptsCrew(TokenCrew::Human));

    // One purple alien a ship, until the first is queued to leave.
    tokens->RemoveTokens(at(*s, 0), Token::AnyToken, -1, true);
    // Cell 0 has just been emptied (-1 removes all its tokens), so its own human can no longer be
    // the cause of the refusal. What remains is the purple alien in cell 4, at the other end of
    // the ship.
    EXPECT_FALSE(slotsOf(*s, 0, SlotKind::Alien)[0]->AcceptsCrew(TokenCrew::PurpleAlien));
    // A null tile asks for the whole ship. With cell 0 emptied, the purple alien is the only crew
    // aboard, so front() is that token.
    Ptr<Token> const purple = tokens->GetCrewList(nullptr, false).front();
    s->AddTokenToRemove(purple, false);
    EXPECT_TRUE(slotsOf(*s, 0, SlotKind::Alien)[0]->AcceptsCrew(TokenCrew::PurpleAlien));
    // The flight AI counts no alien on a tile it expects to lose.
    s->ClearTokensToRemove();
    // Clearing the queue makes the alien count again, so the place in cell 0 is now freed by the
    // loss probability alone. The alien still sits in cell 4 and is not queued.
    at(*s, 4)->loosingProbability = 0.6f;
    EXPECT_FALSE(s->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true));
    EXPECT_TRUE(slotsOf(*s, 0, SlotKind::Alien)[0]->AcceptsCrew(TokenCrew::PurpleAlien));

    // A radiated cabin takes no crew at all.
    at(*s, 2)->radiated = true;
    // These are the two kinds that the table above found acceptable in cell 2, so radiation alone
    // explains the refusals.
    for (TokenCrew::CrewType c : {TokenCrew::Human, TokenCrew::BrownAlien})
        for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, 2, KQ::ShipTokenManager::AnySlot))
            EXPECT_FALSE(slot->AcceptsCrew(c));
    // Adding counts the tokens added earlier in the same call.
    at(*s, 2)->radiated = false;
    // Five are asked for and the cabin has two human slots: the first two go in, the other three
    // find no place and are dropped without an error. The alien slot is not used for the overflow.
    tokens->AddCrew(at(*s, 2), TokenCrew::Human, TokenCrew::NoBlueAlien, 5);
    EXPECT_EQ(crewOf(*s, 2, TokenCrew::Human), 2);
    EXPECT_EQ(crewOf(*s, 2, TokenCrew::BrownAlien), 0);
}

TEST_F(ShipTokenManagerTest, TheVipLivesOnlyInTheVipCabin)
{
    Ptr<KQ::Ship> const s = shipWith(2, 1, {{0, "cabinVIP"}, {1, "cabin"}});
    Ptr<KQ::TokenSlot> const vipSlot = slotsOf(*s, 0, SlotKind::Human)[0];
    // The VIP cabin takes exactly one kind. Even AnyCrew is refused, so a request for unspecified
    // crew does not land in the VIP's place.
    EXPECT_TRUE(vipSlot->AcceptsCrew(TokenCrew::HumanVip));
    EXPECT_FALSE(vipSlot->AcceptsCrew(TokenCrew::Human));
    EXPECT_FALSE(vipSlot->AcceptsCrew(TokenCrew::AnyCrew));
    for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, 1, KQ::ShipTokenManager::AnySlot))
        EXPECT_FALSE(slot->AcceptsCrew(TokenCrew::HumanVip));
    // Switched off by an artifact the cabin reads as "nothing".
    at(*s, 0)->artifacted = true;
    EXPECT_FALSE(vipSlot->AcceptsCrew(TokenCrew::HumanVip));
    // A slot of no tile takes nothing.
    KQ::TokenSlot loose(SlotKind::Human);
    // The part of this slot was never set, so both questions have to be answered without reading a
    // tile.
    EXPECT_FALSE(loose.AcceptsCrew(TokenCrew::Human));
    EXPECT_FALSE(loose.AcceptsBatteries(TokenBattery::NormalBattery));
}

TEST_F(ShipTokenManagerTest, BatteryAndCargoSlotsTakeTheirOwnKinds)
{
    Ptr<KQ::Ship> const s = shipWith(3, 1, {{0, "battery2"}, {1, "cabin"}, {2, "cargoSpec1+cargo2"}});
    // The techie's energy slot is an extra battery slot on its cabin.
    Ptr<KQ::TokenSlot> energy = new KQ::TokenSlot(SlotKind::Battery);
    // A slot made by hand needs three links that CreateTokenSlots otherwise provides: the pointer
    // to its tile, without which it refuses everything, its place as a child of the tile, and its
    // entry in the manager's list, which the searches go through.
    energy->part = at(*s, 1).Get();
    at(*s, 1)->Add(energy);
    s->GetTokenManager()->AddSlot(energy);
    Ptr<KQ::TokenSlot> const store = slotsOf(*s, 0, SlotKind::Battery)[0];
    struct Row {
        TokenBattery::BatteryType kind;
        bool store, cabin;
    };
    // Both slots are of kind Battery, so the difference comes from the tile under them: the store
    // takes ordinary, solar and unspecified batteries but not Energy, and the cabin takes Energy
    // and nothing else.
    Row const rows[] = {{TokenBattery::NormalBattery, true, false},
                        {TokenBattery::SolarEnergy, true, false},
                        {TokenBattery::AnyBattery, true, false},
                        {TokenBattery::Energy, false, true}};
    for (Row const& row : rows) {
        EXPECT_EQ(store->AcceptsBatteries(row.kind), row.store) << row.kind;
        EXPECT_EQ(energy->AcceptsBatteries(row.kind), row.cabin) << row.kind;
    }
    at(*s, 0)->radiated = true;
    EXPECT_FALSE(store->AcceptsBatteries(TokenBattery::NormalBattery));
    at(*s, 0)->radiated = false;

    // The hold's slots: special first, then two ordinary ones.
    auto const holds = slotsOf(*s, 2, KQ::ShipTokenManager::AnySlot);
    // Fatal, because the lines below index holds[0] to holds[2] and would read past the end of a
    // shorter list.
    ASSERT_EQ(holds.size(), 3u);
    EXPECT_TRUE(holds[0]->AcceptsCargo(TokenCargo::Red));
    EXPECT_TRUE(holds[0]->AcceptsCargo(TokenCargo::Blue));
    // Accepting and best fitting are separate questions. The special hold accepts blue but is the
    // best fit only for red, which lets a search keep it free while an ordinary hold is open.
    EXPECT_FALSE(holds[0]->BestFitsCargo(TokenCargo::Blue));
    EXPECT_FALSE(holds[1]->AcceptsCargo(TokenCargo::Red));
    EXPECT_FALSE(holds[1]->AcceptType(TokenType()));

    // Making the slots put a blue cube into every ordinary hold; empty them.
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    // With the blue cubes left in, holds[1] and holds[2] would be full and the best-fit search for
    // blue would find nothing.
    tokens->RemoveTokens(nullptr, Token::Cargo, -1, true);
    TokenType const red = TokenType::OfCargo(TokenCargo::Red), blue = TokenType::OfCargo(TokenCargo::Blue);
    EXPECT_EQ(tokens->GetFirstEmptySlot(red), holds[0]);
    // The plain search takes the first slot that accepts the cube, here the special hold at index
    // 0. The best-fit search passes over it and answers holds[1].
    EXPECT_EQ(tokens->GetFirstEmptySlot(blue), holds[0]);
    EXPECT_EQ(tokens->GetFirstEmptyBestFitSlot(blue), holds[1]);
    // Red goes only into the special hold.
    tokens->AddCargo(nullptr, TokenCargo::Red, 1);
    EXPECT_TRUE(holds[0]->token);
    // The red cube occupies holds[0], so only two of the five green cubes find a place. That makes
    // three cubes in total, one red and two green.
    tokens->AddCargo(nullptr, TokenCargo::Green, 5);
    EXPECT_TRUE(holds[1]->token && holds[2]->token);
    EXPECT_EQ(tokens->GetCargoList(nullptr, false).size(), 3u);
    // Only the special hold left free: nothing best fits blue.
    tokens->RemoveTokens(red, true);
    // This overload removes by token type across the ship, so the red cube goes and both green
    // ones stay.
    EXPECT_EQ(holds[0]->token, nullptr);
    EXPECT_EQ(tokens->GetFirstEmptyBestFitSlot(blue), nullptr);
    EXPECT_EQ(tokens->GetFirstEmptyBestFitSlot(red), holds[0]);
}

TEST_F(ShipTokenManagerTest, SearchesFollowTheCellsNotTheOrderTilesWereMadeIn)
{
    std::vector<std::pair<uint32_t, const char*>> tiles = {{0, "cargo2"}, {2, "cabin"},      {3, "battery3"},
                                                           {5, "cabin"},  {6, "cargoSpec2"}, {8, "battery2"}};
    std::vector<std::vector<std::pair<int, int>>> answers;
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
        SCOPED_TRACE(shuffle);
        // The vector is changed in place, so each round starts from the previous order. Beginning
        // with cells 0, 2, 3, 5, 6, 8, the tiles are made in the orders 0, 8, 6, 5, 3, 2, then 8,
        // 0, 2, 3, 5, 6, then 2, 0, 8, 6, 5, 3.
        std::rotate(tiles.begin(), tiles.begin() + 1 + shuffle, tiles.end());
        std::reverse(tiles.begin(), tiles.end());
        Ptr<KQ::Ship> const s = shipWith(3, 3, tiles);
        Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
        // The list runs in the cells' order.
        std::vector<int> cells;
        for (Ptr<KQ::TokenSlot> const& slot : tokens->slots)
            cells.push_back(int(slot->part->GetSlotIndex()));
        // A tile with several slots repeats its cell number, which is_sorted allows. Cells 1, 4
        // and 7 hold no tile and do not appear.
        EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
        tokens->FillDefault();
        // FillDefault leaves each battery slot full, so one battery is taken out to give the
        // search something to find. The slot freed is the tile's first.
        tokens->RemoveTokens(at(*s, 3), Token::Battery, 1, true);
        std::vector<std::pair<int, int>> found = {
            placeOf(*s, tokens->GetFirstEmptySlot(SlotKind::Battery)),
            placeOf(*s, tokens->GetFirstEmptySlot(TokenType::OfCargo(TokenCargo::Red))),
            placeOf(*s, tokens->GetFirstEmptySlot(SlotKind::Alien)),
            placeOf(*s, tokens->GetFirstEmptyBestFitSlot(TokenType::OfCargo(TokenCargo::Yellow))),
        };
        Ptr<Token> const firstCrew = tokens->GetTokens(TokenType::OfCrew(TokenCrew::AnyCrew)).front();
        // Only the cell of the first crew member is compared. The 0 fills the second half of the
        // pair and is not a slot number.
        found.push_back({firstCrew->GetShipSlotIndex(), 0});
        answers.push_back(found);
    }
    // In order: the battery slot just freed in cell 3; for red, the special hold in cell 6, as the
    // ordinary hold in cell 0 refuses it; the alien slot, third on the cabin in cell 2, found by
    // kind even though humans live there; for yellow, the ordinary hold in cell 0; and the first
    // crew member, in cell 2.
    EXPECT_EQ(answers[0], (std::vector<std::pair<int, int>>{{3, 0}, {6, 0}, {2, 2}, {0, 0}, {2, 0}}));
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
}

TEST_F(ShipTokenManagerTest, EveryKindFillsItsDefaultTokens)
{
    Ptr<KQ::Ship> const s = shipWith(4, 2,
                                     {{0, "basic1"},
                                      {1, "cabin"},
                                      {2, "cabinVIP"},
                                      {3, "battery3"},
                                      {4, "solar"},
                                      {5, "cargo2+battery2"},
                                      {6, "cargoSpec1+cargo2"},
                                      {7, "cargo2"}});
    // Preset cargo, each into a hold of its own kind: red goes to the special hold.
    at(*s, 6)->buildTokens = {TokenCargo::Blue, TokenCargo::Red};
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    // Replaces what the tiles hold rather than topping it up. Cargo tiles without preset cubes end
    // up empty, which is how the cubes put in by CreateTokenSlots disappear.
    tokens->FillDefault();
    EXPECT_EQ(crewOf(*s, 0, TokenCrew::Human), 2);
    EXPECT_EQ(crewOf(*s, 1, TokenCrew::Human), 2);
    EXPECT_EQ(crewOf(*s, 2, TokenCrew::HumanVip), 1);
    EXPECT_EQ(tokens->GetBatteryList(at(*s, 3).Get(), false).size(), 3u);
    // Solar energy has to be asked for by kind. The overload without a kind leaves it out, so the
    // ship's total below is 3 from cell 3 plus 2 from cell 5, and not 6.
    EXPECT_EQ(tokens->GetBatteryList(TokenBattery::SolarEnergy, at(*s, 4).Get(), false).size(), 1u);
    EXPECT_EQ(tokens->GetBatteryList(at(*s, 5).Get(), false).size(), 2u);
    EXPECT_TRUE(at(*s, 5)->useFlightImage);
    // The blue cubes the slots were made with are gone from the cargo tiles.
    EXPECT_TRUE(tokens->GetCargoList(at(*s, 5).Get(), false).empty());
    EXPECT_TRUE(tokens->GetCargoList(at(*s, 7).Get(), false).empty());
    // The preset names blue before red. Placing each cube in the first slot that accepts it would
    // put blue in the special hold and leave red with nowhere to go, so the filling has to choose
    // by best fit.
    auto const holds = slotsOf(*s, 6, KQ::ShipTokenManager::AnySlot);
    ASSERT_EQ(holds.size(), 3u);
    ASSERT_TRUE(holds[0]->token && holds[1]->token);
    EXPECT_TRUE(TokenType(holds[0]->token.Get()) == TokenType::OfCargo(TokenCargo::Red));
    EXPECT_TRUE(TokenType(holds[1]->token.Get()) == TokenType::OfCargo(TokenCargo::Blue));
    EXPECT_EQ(holds[2]->token, nullptr);
    // Only ordinary batteries count as batteries.
    EXPECT_EQ(tokens->GetBatteryList(nullptr, false).size(), 5u);

    // A second filling replaces, never adds.
    tokens->FillDefault();
    // Two humans in cell 0, two in cell 1 and the VIP in cell 2 make five. The two cubes are the
    // preset red and blue.
    EXPECT_EQ(tokens->GetCrewList(nullptr, false).size(), 5u);
    EXPECT_EQ(tokens->GetCargoList(nullptr, false).size(), 2u);

    // A mission without crew for other cabins; a radiated cabin gets none either.
    tokens->RemoveTokens(nullptr, Token::Crew, -1, true);
    // The crew was taken off first, so the counts below come from this filling alone. The basic1
    // tile still gets its two humans: the mission's rule covers the other cabins, the VIP's
    // included.
    mission(true);
    tokens->FillDefault();
    EXPECT_EQ(crewOf(*s, 0, TokenCrew::Human), 2);
    EXPECT_EQ(crewOf(*s, 1, TokenCrew::Human), 0);
    EXPECT_EQ(crewOf(*s, 2, TokenCrew::HumanVip), 0);
    // Without the game the mission's rule no longer applies, as the returning VIP shows. The empty
    // cabin in cell 1 is then due to radiation only.
    game = nullptr;
    at(*s, 1)->radiated = true;
    tokens->FillDefault();
    EXPECT_EQ(crewOf(*s, 1, TokenCrew::Human), 0);
    EXPECT_EQ(crewOf(*s, 2, TokenCrew::HumanVip), 1);
}

TEST_F(ShipTokenManagerTest, QueuedTokensAndCellsCountAsGone)
{
    Ptr<KQ::Ship> const s = shipWith(3, 1, {{0, "battery2"}, {1, "cabin"}, {2, "cargo2"}});
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    tokens->FillDefault();
    Ptr<KQ::ShipPart> const store = at(*s, 0), cabin = at(*s, 1), hold = at(*s, 2);
    auto const batteries = tokens->GetTokensByPart(store, Token::Battery);
    ASSERT_EQ(batteries.size(), 2u);
    TokenType const anyBattery = TokenType::OfBattery(TokenBattery::AnyBattery);
    // With nothing queued this falls back to the first matching token. Once batteries[1] is queued
    // it returns that one, while GetFirstUnusedTokenByPart keeps to tokens that are not queued.
    EXPECT_EQ(tokens->GetTokenByPartUsedFirst(store.Get(), anyBattery), batteries[0]);
    s->AddTokenToRemove(batteries[1], false);
    EXPECT_EQ(tokens->GetTokenByPartUsedFirst(store.Get(), anyBattery), batteries[1]);
    EXPECT_EQ(tokens->GetFirstUnusedTokenByPart(store.Get(), anyBattery), batteries[0]);
    // Queued: reddish and half transparent.
    EXPECT_EQ(batteries[1]->modelValues.colour.a, 128);
    s->AddTokenToRemove(batteries[0], false);
    // The two overloads, by token kind and by token type, have to agree that nothing is left once
    // both batteries are queued.
    EXPECT_TRUE(tokens->GetUnusedTokensByPart(store, Token::Battery).empty());
    EXPECT_TRUE(tokens->GetUnusedTokensByPart(store, anyBattery).empty());
    EXPECT_EQ(tokens->GetFirstUnusedTokenByPart(store.Get(), anyBattery), nullptr);
    EXPECT_EQ(tokens->GetBatteryList(nullptr, true).size(), 0u);
    // Queuing does not take a token off the ship. The flag decides: true leaves queued tokens out,
    // false still counts both.
    EXPECT_EQ(tokens->GetBatteryList(nullptr, false).size(), 2u);
    Ptr<Token> const human = tokens->GetCrewList(cabin.Get(), false).front();
    s->AddTokenToRemove(human, true);
    EXPECT_EQ(tokens->GetCrewList(nullptr, true).size(), 1u);
    EXPECT_EQ(tokens->GetCrewList(nullptr, false).size(), 2u);
    // Taking the member off the queue undoes both effects, the colour and the absence from the
    // lists.
    s->ClearTokenToRemove(human, false);
    EXPECT_EQ(human->modelValues.colour.a, 255);
    EXPECT_EQ(tokens->GetCrewList(nullptr, true).size(), 2u);

    // Empty slots: counted on an artifacted tile but not handed out; a queued cell has none.
    tokens->RemoveTokens(hold, Token::AnyToken, -1, true);
    hold->artifacted = true;
    // On an artifacted tile the queries differ: the count still reports 2 and
    // GetFirstEmptySlotForPart still returns a slot, while GetEmptySlotsForPart and the ship-wide
    // search give nothing. Callers depend on which one they ask, so the artifact check cannot
    // simply be moved into a shared helper.
    EXPECT_EQ(tokens->GetEmptySlotCountByPart(hold, SlotKind::Cargo), 2);
    EXPECT_TRUE(tokens->GetEmptySlotsForPart(hold.Get(), SlotKind::Cargo).empty());
    EXPECT_TRUE(tokens->GetFirstEmptySlotForPart(hold, KQ::ShipTokenManager::AnySlot));
    EXPECT_EQ(tokens->GetFirstEmptySlot(SlotKind::Cargo), nullptr);
    hold->artifacted = false;
    EXPECT_EQ(tokens->GetEmptySlotsForPart(hold.Get(), KQ::ShipTokenManager::AnySlot).size(), 2u);
    s->AddToBeRemoved(s->GetSlot(2));
    // A queued cell is stricter than an artifacted tile: here even the count drops to 0. The hold
    // is the ship's only cargo tile, so the ship-wide search comes back empty too.
    EXPECT_EQ(tokens->GetEmptySlotCountByPart(hold, SlotKind::Cargo), 0);
    EXPECT_EQ(tokens->GetFirstEmptySlot(TokenType::OfCargo(TokenCargo::Blue)), nullptr);
    s->ClearToBeRemoved();
    s->GetSlot(2)->ghost = true;
    EXPECT_TRUE(tokens->GetEmptySlotsForPart(hold.Get(), SlotKind::Cargo).empty());
    s->GetSlot(2)->ghost = false;
    // A null tile gives 0 here, unlike the token lists, where null stands for the whole ship.
    EXPECT_EQ(tokens->GetEmptySlotCountByPart(nullptr, SlotKind::Cargo), 0);

    // One type of token on a tile.
    EXPECT_TRUE(tokens->HaveOnlyTokensOfOneType(hold.Get()));
    // An empty tile passed just above, and two blue cubes pass as well. Swapping one of them for a
    // yellow cube leaves two types side by side, which fails.
    tokens->AddCargo(hold, TokenCargo::Blue, 2);
    EXPECT_TRUE(tokens->HaveOnlyTokensOfOneType(hold.Get()));
    tokens->RemoveTokens(hold, Token::Cargo, 1, true);
    tokens->AddCargo(hold, TokenCargo::Yellow, 1);
    EXPECT_FALSE(tokens->HaveOnlyTokensOfOneType(hold.Get()));
}

TEST_F(ShipTokenManagerTest, TokensPowerWhatTheirKindAndPlaceAllow)
{
    // Row 0: solar, shield, cargo hold, catapult; row 1: cannon, cabin, shield, battery store.
    Ptr<KQ::Ship> const s = shipWith(4, 2,
                                     {{0, "solar"},
                                      {1, "shield"},
                                      {2, "cargo2"},
                                      {3, "catapult"},
                                      {4, "gun"},
                                      {5, "cabin"},
                                      {6, "shield"},
                                      {7, "battery2"}});
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    tokens->FillDefault();
    // FillDefault empties the hold, so a cube is put back for the cargo rows of the table.
    tokens->AddCargo(at(*s, 2), TokenCargo::Blue, 1);
    Ptr<Token> const solar = tokens->GetBatteryList(TokenBattery::SolarEnergy, nullptr, false).front();
    Ptr<Token> const battery = tokens->GetBatteryList(nullptr, false).front();
    Ptr<Token> const cube = tokens->GetCargoList(nullptr, false).front();
    Ptr<Token> const human = tokens->GetCrewList(nullptr, false).front();
    struct Row {
        const char* what;
        Token* token;
        int cell;
        bool powers;
    };
    // Solar energy in cell 0 touches the shield in cell 1 but not the one in cell 6. The battery
    // comes from cell 7, which is not beside cell 1, yet it powers that shield. The crew member
    // sits in cell 5, in the other row and two columns from the catapult in cell 3.
    Row const rows[] = {
        {"solar energy, the shield beside it", solar.Get(), 1, true},
        {"solar energy, a shield elsewhere", solar.Get(), 6, false},
        {"a battery, any shield", battery.Get(), 1, true},
        {"a battery, the far shield", battery.Get(), 6, true},
        {"a battery, a single cannon", battery.Get(), 4, false},
        {"cargo, the catapult beside its hold", cube.Get(), 3, true},
        {"crew, a catapult not beside its cabin", human.Get(), 3, false},
        {"cargo, a shield", cube.Get(), 1, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(row.token->IsPowerableByMe(s.Get(), at(*s, row.cell).Get(), KQ::UseStateNormal), row.powers)
            << row.what;
    // A missing target tile or a missing ship means no, not a crash.
    EXPECT_FALSE(battery->IsPowerableByMe(s.Get(), nullptr, KQ::UseStateNormal));
    EXPECT_FALSE(cube->IsPowerableByMe(nullptr, at(*s, 3).Get(), KQ::UseStateNormal));
    // This is the cell of the hold the cube lies in, not the number of its slot within the tile.
    EXPECT_EQ(cube->GetShipSlotIndex(), 2);
}

TEST_F(ShipTokenManagerTest, RestoreBringsBackTheSavedTokensAndShowTokensLeavesBatteries)
{
    Ptr<KQ::Ship> const s = shipWith(2, 1, {{0, "cargo2+battery2"}, {1, "cabin"}});
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    tokens->FillDefault();
    Ptr<KQ::ShipPart> const hold = at(*s, 0);
    tokens->AddCargo(hold, TokenCargo::Green, 2);
    // These references keep the two green cubes alive while they are off the ship, so the
    // comparison after Restore is with the very same tokens.
    auto const saved = tokens->GetCargoList(hold.Get(), false);
    ASSERT_EQ(saved.size(), 2u);
    tokens->Save();
    tokens->RemoveTokens(hold, Token::Cargo, -1, true);
    tokens->AddCargo(hold, TokenCargo::Yellow, 1);
    Ptr<Token> const trial = tokens->GetCargoList(hold.Get(), false).front();
    // Puts the saved tokens back into the hold and takes out what was added since. The yellow cube
    // loses its parent, and only the reference in trial lets the test still ask it. The saved
    // state is used up, so another Restore needs another Save.
    tokens->Restore();
    EXPECT_EQ(tokens->GetCargoList(hold.Get(), false), saved);
    EXPECT_EQ(saved[0]->GetParentPart(), hold);
    // A token fills its slot, and a touch just past either edge still hits it.
    KQ::TokenSlot const* home = static_cast<KQ::TokenSlot*>(saved[0]->GetParent());
    EXPECT_FLOAT_EQ(saved[0]->GetWidth(), home->GetWidth());
    EXPECT_FLOAT_EQ(saved[0]->GetX(), 0.0f);
    EXPECT_GT(saved[0]->hitMargin.left, 0.0f);
    EXPECT_FLOAT_EQ(home->hitMargin.bottom, saved[0]->hitMargin.bottom);
    EXPECT_EQ(trial->GetParent(), nullptr);
    EXPECT_TRUE(tokens->savedState.empty());

    // Only the cubes of this tile are hidden. The batteries share the tile and stay visible, and
    // the crew is on another tile.
    tokens->ShowTokens(hold, false, false);
    for (Ptr<Token> const& cube : saved)
        EXPECT_FALSE(cube->IsVisible());
    for (Ptr<Token> const& battery : tokens->GetBatteryList(hold.Get(), false))
        EXPECT_TRUE(battery->IsVisible());
    for (Ptr<Token> const& human : tokens->GetCrewList(nullptr, false))
        EXPECT_TRUE(human->IsVisible());

    // Removing the tile's slots leaves their tokens out of every list.
    for (Ptr<KQ::TokenSlot> const& slot : slotsOf(*s, 0, KQ::ShipTokenManager::AnySlot))
        tokens->RemoveSlot(slot);
    EXPECT_TRUE(tokens->GetTokensByPart(hold, Token::AnyToken).empty());
    // The two tokens left are the humans of the cabin in cell 1.
    EXPECT_EQ(tokens->GetTokens().size(), 2u);
    tokens->ClearSlots();
    EXPECT_TRUE(tokens->GetTokens().empty());
}

TEST_F(ShipTokenManagerTest, WalksWithoutListsAnswerAsTheLists)
{
    // Crew, batteries of two kinds and cargo, a slot added late for the first tile, and some
    // of each queued: every walk sees what the lists hold, in their order.
    Ptr<KQ::Ship> const s = shipWith(4, 1, {{0, "cabin"}, {1, "battery3"}, {2, "cargo2"}, {3, "cabin"}});
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    // Clears the blue cubes that came with the slots, so the ship holds only what is added below.
    tokens->RemoveTokens(nullptr, Token::AnyToken, -1, true);
    Ptr<KQ::TokenSlot> late = new KQ::TokenSlot(SlotKind::Battery);
    late->part = at(*s, 0).Get();
    at(*s, 0)->Add(late);
    // The slot joins the manager after all the others although its tile is the first one, so a
    // walk and a list that ordered late slots differently would disagree here.
    tokens->AddSlot(late);
    late->AddToken(new TokenBattery(TokenBattery::SolarEnergy));
    tokens->AddCrew(at(*s, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    tokens->AddCrew(at(*s, 3), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    tokens->AddBatteries(at(*s, 1), 3, TokenBattery::NormalBattery);
    tokens->AddCargo(at(*s, 2), TokenCargo::Red, 1);
    tokens->AddCargo(at(*s, 2), TokenCargo::Blue, 1);
    s->AddTokenToRemove(tokens->GetCrewList(at(*s, 0).Get(), false).front(), false);
    s->AddTokenToRemove(tokens->GetBatteryList(at(*s, 1).Get(), false).back(), false);
    s->AddTokenToRemove(tokens->GetCargoList(nullptr, false).front(), false);

    for (bool const leaveOut : {false, true})
        for (int cell : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE("cell " + std::to_string(cell) + (leaveOut ? ", queued left out" : ""));
            KQ::ShipPart const* const part = cell < 0 ? nullptr : at(*s, cell).Get();
            std::vector<Token*> walked;
            tokens->ForEachToken(part, leaveOut, [&walked](Token& t, KQ::ShipPart*) { walked.push_back(&t); });
            std::vector<Token*> listed;
            for (Ptr<Token> const& t : tokens->GetTokensList(
                     std::vector<Token::TokenType>{Token::Crew, Token::Battery, Token::Cargo}, part, leaveOut))
                listed.push_back(t.Get());
            // Compares the token objects and their order, not just how many there are.
            EXPECT_EQ(walked, listed);
            EXPECT_EQ(tokens->CountTokens(Token::Crew, part, leaveOut),
                      int(tokens->GetCrewList(part, leaveOut).size()));
            for (TokenBattery::BatteryType kind : {TokenBattery::NormalBattery, TokenBattery::SolarEnergy})
                EXPECT_EQ(tokens->CountBatteries(kind, part, leaveOut),
                          int(tokens->GetBatteryList(kind, part, leaveOut).size()));
            auto const cargo = tokens->GetCargoList(part, leaveOut);
            Token* const first =
                tokens->FirstToken(part, leaveOut, [](Token const& t) { return t.kind == Token::Cargo; });
            // On a tile without cargo, such as either cabin, the list is empty and the walk has to
            // answer with null.
            EXPECT_EQ(first, cargo.empty() ? nullptr : cargo.front().Get());
        }
    // The queued crew member leaves one on the first cabin: expected losses count the rest.
    at(*s, 0)->loosingProbability = 0.5f;
    at(*s, 3)->loosingProbability = 0.25f;
    // Cell 0 has two humans with one queued, cell 3 has one: 1 * 0.5 + 1 * 0.25 = 0.75 expected
    // losses.
    EXPECT_FLOAT_EQ(s->GetProbablyLostCrewMembers(), 1.0f * 0.5f + 1.0f * 0.25f);
    // Three ordinary batteries less the queued one. The solar energy given to the late slot is not
    // counted, and the crew count below is likewise three less one.
    EXPECT_EQ(s->GetUsableBatteryCount(), 2);
    EXPECT_EQ(s->GetCrewCount(), 2u);
}

}  // namespace
