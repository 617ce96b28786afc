// A ship of the bundle's class II plan with tiles of the catalogue, drawn on the GL back end
// (an offscreen window, Mesa's llvmpipe without a GPU): each of a dozen tiles shows its
// connectors on the sides that have them, its kind and its crew or batteries, beside a
// forbidden and an available cell. Kept as ship.png for people to look at; the same
// ship with its default tokens (a hold of three full of goods among them) and the cells a held
// tile may take is ship_tokens.png, and a
// techie's energy beside its cabin under the cyan alien's panel is ship_techie.png, and
// tiles just welded, with their sparks and a battery's glow, ship_welding.png.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"

#include "KQGame.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kShotWidth = 480;
constexpr int kShotHeight = 480;

// The game with a virtual screen of the picture's size, one unit per pixel.
using ShipShotGame = TEV::test::UnitScreenGame<KQ::Game>;

class ShipGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kShotWidth, kShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
    }
    void TearDown() override
    {
        scene = nullptr;
        game = nullptr;
        if (ownsEffectCache)
            Kiln::Singleton<Kiln::ParticleEffectManager>::DestroyInstance();
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    // The game and its scene with a ship of the class II plan covering the picture; null
    // when the game data does not load.
    Ptr<KQ::Ship> shipOfPlan(const char* file = "ships/type_ii.yaml", const char* name = "II")
    {
        game = new ShipShotGame(kShotWidth, kShotHeight);
        game->LoadGameData();
        // The panels over the ship write in the game's own font.
        game->LoadFonts();
        if (!game->CanStartMission())
            return nullptr;
        scene = new TEV::Scene;
        game->AddScene(scene);
        scene->loadResources();
        Ptr<KQ::Ship> ship = new KQ::Ship;
        ship->SetSize(kShotWidth, kShotHeight);
        ship->SetPlan(new KQ::ShipPlan(file, name));
        scene->GetRoot()->Add(Kiln::RefCountedPtr<TEV::Component>(ship));
        return ship;
    }
    // The game with its data and an empty scene; false when the game data does not load.
    bool emptyScene()
    {
        game = new ShipShotGame(kShotWidth, kShotHeight);
        game->LoadGameData();
        if (!game->CanStartMission())
            return false;
        scene = new TEV::Scene;
        game->AddScene(scene);
        scene->loadResources();
        return true;
    }
    // A face-up tile of the catalogue, joined on every side, in the cell; null without the
    // cell. In flight a tile has its cell's size, unscaled, so that its token slots fit it.
    static Ptr<KQ::ShipPart> flightTile(KQ::Ship& ship, const char* type, int column, int row)
    {
        Ptr<KQ::ShipSlot> const cell = ship.GetSlot(column, row);
        if (!cell)
            return nullptr;
        Ptr<KQ::ShipPart> part =
            KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(type), 3, 3, 3, 3, nullptr);
        part->SetSize(ship.cellSize, ship.cellSize);
        part->SetFacing(TEV::Card::FaceUp);
        part->faceUp = true;
        cell->PutPart(part);
        return part;
    }
    // Draws the scene and keeps the picture in the output folder under the name, if any.
    bool shoot(const char* name, kgfx::test::Image& shot)
    {
        return shootScenes(*game, {scene.Get()}, name, shot, CIwColour{16, 20, 32, 255});
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<ShipShotGame> game;
    Ptr<TEV::Scene> scene;
    bool ownsEffectCache = false;
};

TEST_F(ShipGlTest, TilesShowTheirConnectorsKindsAndTokensAndCellsTheirLooks)
{
    Ptr<KQ::Ship> const ship = shipOfPlan();
    ASSERT_TRUE(ship);

    KQ::ShipPartTypeManager& types = *KQ::ShipPartTypeManager::Get();
    struct Placed {
        const char* type;
        int column, row;
        uint8_t left, top, right, bottom;
        int rotation;
    };
    // The starting cabin with cannons, engines, batteries, cabins, cargo, a shield and a
    // purple life support around it; the probe tile (a pipe with a connector on its left side
    // only) is turned once. Tiles have their cells' size, so that their tokens fit them.
    Placed const placed[] = {
        {"basic1", 3, 2, 3, 3, 3, 3, 0},      {"gun", 3, 1, 0, 0, 0, 1, 0},          {"engine", 3, 3, 2, 0, 1, 3, 0},
        {"battery2", 2, 2, 1, 2, 3, 0, 0},    {"cargo3", 4, 2, 3, 0, 2, 2, 0},       {"nothing", 5, 2, 1, 0, 0, 0, 1},
        {"shield", 1, 2, 0, 1, 1, 2, 3},      {"cabin", 2, 1, 2, 1, 2, 1, 2},        {"battery3", 4, 1, 1, 0, 2, 3, 0},
        {"cabin", 4, 3, 3, 3, 1, 0, 0},       {"engineDouble", 2, 3, 1, 3, 3, 0, 0}, {"gunDouble", 1, 1, 0, 0, 2, 1, 0},
        {"alienEngine", 5, 3, 1, 2, 0, 0, 0},
    };
    for (Placed const& p : placed) {
        Ptr<KQ::ShipPart> part =
            KQ::ShipPartHelper::CreateShipPart(types.Get(p.type), p.left, p.top, p.right, p.bottom, nullptr);
        part->SetSize(ship->cellSize, ship->cellSize);
        part->SetFacing(TEV::Card::FaceUp);
        part->faceUp = true;
        part->setPartRotation(p.rotation);
        ASSERT_TRUE(ship->GetSlot(p.column, p.row)) << p.type;
        ship->GetSlot(p.column, p.row)->PutPart(part);
    }
    ship->CreateTokenSlots();
    ship->GetTokenManager()->FillDefault();
    EXPECT_EQ(ship->GetTokenManager()->GetCrewList(nullptr, false).size(), 6u);
    EXPECT_EQ(ship->GetUsableBatteryCount(), 5);

    // The cell behind the double engine may take no tile; one cell is a drop place.
    ship->MarkForbiddenNeighbourSlotsForWholeShip();
    Ptr<KQ::ShipSlot> const forbidden = ship->GetSlot(2, 4);
    Ptr<KQ::ShipSlot> const available = ship->GetSlot(0, 2);
    ASSERT_TRUE(forbidden && available);
    EXPECT_EQ(forbidden->graphicsState, KQ::ShipSlot::Forbidden);
    available->SetStateAnim(KQ::ShipSlot::Available, TEV::Component::ANIM_DURATION);
    for (int i = 0; i < 40; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship.png", shot));

    // The probe: its only connector (on its left side) faces up after one quarter turn.
    Ptr<KQ::ShipSlot> const probe = ship->GetSlot(5, 2);
    float const s = ship->cellSize;
    auto in = [&](KQ::ShipSlot const& cell, float fx, float fy) {
        return shot.pixel(uint32_t(cell.GetX() + fx * s), uint32_t(cell.GetY() + fy * s));
    };
    auto at = [&](float fx, float fy) { return in(*probe, fx, fy); };
    // The connector picture's yellow against the blank base's grey.
    auto connector = [](uint32_t rgba) {
        int const r = int(rgba >> 24), g = int((rgba >> 16) & 0xff), b = int((rgba >> 8) & 0xff);
        return r > 150 && g > 130 && b < 140;
    };
    EXPECT_TRUE(connector(at(0.5f, 0.05f))) << std::hex << at(0.5f, 0.05f);
    EXPECT_FALSE(connector(at(0.05f, 0.5f)));
    EXPECT_FALSE(connector(at(0.95f, 0.5f)));
    EXPECT_FALSE(connector(at(0.5f, 0.95f)));

    // The looks of the two empty cells: reddish and blue at their centres.
    auto channels = [](uint32_t rgba) {
        return std::array<int, 3>{int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff)};
    };
    auto const red = channels(in(*forbidden, 0.5f, 0.5f));
    EXPECT_TRUE(red[0] > red[1] + 20 && red[0] > red[2] + 20) << std::hex << in(*forbidden, 0.5f, 0.5f);
    auto const blue = channels(in(*available, 0.5f, 0.5f));
    EXPECT_TRUE(blue[2] > 150 && blue[2] > blue[0] + 60) << std::hex << in(*available, 0.5f, 0.5f);

    // Every crew member and battery is drawn where it lies: not the tile's plain grey.
    for (Ptr<KQ::Token> const& token : ship->GetTokenManager()->GetCrewList(nullptr, false)) {
        CIwFVec2 const centre = token->GetWorldPosOfCenter2();
        auto const c = channels(shot.pixel(uint32_t(centre.x), uint32_t(centre.y)));
        EXPECT_GT(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}), 30) << "crew at " << centre.x;
    }
}

TEST_F(ShipGlTest, DefaultTokensLieInTheirSlotsAndTheCellsOfAHeldTileLightUp)
{
    Ptr<KQ::Ship> const ship = shipOfPlan();
    ASSERT_TRUE(ship);

    KQ::ShipPartTypeManager& types = *KQ::ShipPartTypeManager::Get();
    struct Placed {
        const char* type;
        int column, row;
        std::vector<int32_t> presets;
    };
    // Crew in the cabins, batteries in the store, preset cargo in the hold (red in the
    // special place), solar energy; an engine below the start forbids the cell under it.
    Placed const placed[] = {
        {"basic1", 3, 2, {}}, {"cabin", 2, 2, {}},  {"battery3", 4, 2, {}},      {"cargoSpec1+cargo2", 3, 1, {4, 2}},
        {"solar", 2, 1, {}},  {"engine", 2, 3, {}}, {"cargo3", 4, 1, {1, 2, 3}},
    };
    for (Placed const& p : placed) {
        Ptr<KQ::ShipPart> const part = flightTile(*ship, p.type, p.column, p.row);
        ASSERT_TRUE(part) << p.type;
        part->buildTokens = p.presets;
    }
    ship->CreateTokenSlots();
    ship->GetTokenManager()->FillDefault();
    EXPECT_EQ(ship->GetTokenManager()->GetCrewList(nullptr, false).size(), 4u);

    // A cabin in hand: the cells it may take light up; the cell below the engine is forbidden.
    Ptr<KQ::ShipPart> held = KQ::ShipPartHelper::CreateShipPart(types.Get("cabin"), 1, 1, 1, 1, nullptr);
    held->faceUp = true;
    ship->FillValidSlotIndicesForPart(held, true);
    ship->MarkForbiddenNeighbourSlotsForWholeShip();
    ASSERT_TRUE(ship->GetSlot(2, 4) && ship->GetSlot(1, 2));
    EXPECT_EQ(ship->GetSlot(2, 4)->graphicsState, KQ::ShipSlot::Forbidden);
    EXPECT_EQ(ship->GetSlot(1, 2)->graphicsState, KQ::ShipSlot::Available);

    // Let the looks' animations run their course.
    for (int i = 0; i < 40; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship_tokens.png", shot));

    // The red cube of the hold's special place is drawn where its slot lies.
    Ptr<KQ::ShipSlot> const hold = ship->GetSlot(3, 1);
    Ptr<KQ::TokenSlot> const special =
        ship->GetTokenManager()->GetSlotsByPart(hold->GetPart(), KQ::ShipTokenManager::AnySlot).front();
    ASSERT_TRUE(special->token);
    CIwFVec2 const centre = special->GetWorldPosOfCenter2();
    uint32_t const rgba = shot.pixel(uint32_t(centre.x), uint32_t(centre.y));
    int const r = int(rgba >> 24), g = int((rgba >> 16) & 0xff), b = int((rgba >> 8) & 0xff);
    EXPECT_TRUE(r > 150 && g < 100 && b < 100) << std::hex << rgba;

    // The hold of three carries blue, green and yellow goods, each drawn where its slot lies.
    Ptr<KQ::ShipPart> const three = ship->GetPart(4, 1);
    ASSERT_TRUE(three);
    std::vector<Ptr<KQ::TokenSlot>> const places =
        ship->GetTokenManager()->GetSlotsByPart(three, KQ::ShipTokenManager::AnySlot);
    ASSERT_EQ(places.size(), 3u);
    // Blue, green and yellow: the strongest channel of each.
    int const strongest[] = {2, 1, 0};
    for (size_t i = 0; i < places.size(); ++i) {
        ASSERT_TRUE(places[i]->token) << i;
        CIwFVec2 const at = places[i]->GetWorldPosOfCenter2();
        uint32_t const px = shot.pixel(uint32_t(at.x), uint32_t(at.y));
        int const c[3] = {int(px >> 24), int((px >> 16) & 0xff), int((px >> 8) & 0xff)};
        int const other = strongest[i] == 0 ? 2 : 0;
        EXPECT_GT(c[strongest[i]], c[other] + 40) << i << " " << std::hex << px;
    }
}

TEST_F(ShipGlTest, TheTechiesEnergyLiesBesideItsCabinUnderTheCyanAliensPanel)
{
    Ptr<KQ::Ship> const ship = shipOfPlan();
    ASSERT_TRUE(ship);

    struct Placed {
        const char* type;
        int column, row;
    };
    Placed const placed[] = {{"basic1", 3, 2}, {"cabin", 2, 2}, {"alienSpec", 2, 1}, {"battery3", 4, 2}};
    for (Placed const& p : placed)
        ASSERT_TRUE(flightTile(*ship, p.type, p.column, p.row)) << p.type;
    ship->CreateTokenSlots();
    ship->GetTokenManager()->FillDefault();
    Ptr<KQ::ShipPart> const cabin = ship->GetPart(2, 2);
    ship->GetTokenManager()->RemoveTokens(cabin, KQ::Token::Crew, -1, true);
    ship->GetTokenManager()->AddCrew(cabin, KQ::TokenCrew::CyanAlien, KQ::TokenCrew::Techie, 1);
    ship->ChargeTechie();
    Ptr<KQ::Token> const energy = ship->GetTechieToken();
    ASSERT_TRUE(energy);
    // The panel names the alien and says what it does.
    EXPECT_STREQ(KQ::CyanAlienHelper(KQ::TokenCrew::Techie).GetAlienCaption().c_str(), "Techie");
    ship->ShowCyanAlienInfo();
    ASSERT_TRUE(ship->cyanAlienInfo);
    // A flat plate of its own: it is no button.
    ASSERT_TRUE(TEV::Area::FindTexture(KQ::CyanAlienHelper::kAlienPanelPicture));
    EXPECT_EQ(ship->cyanAlienInfo->GetTexture(), TEV::Area::FindTexture(KQ::CyanAlienHelper::kAlienPanelPicture));

    // The panel's fade-in runs its course.
    for (int i = 0; i < 60; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship_techie.png", shot));

    // Neither the energy nor the panel is the clear colour where it lies.
    auto const cleared = [&](CIwFVec2 at) {
        uint32_t const rgba = shot.pixel(uint32_t(at.x), uint32_t(at.y));
        return int(rgba >> 24) == 16 && int((rgba >> 16) & 0xff) == 20 && int((rgba >> 8) & 0xff) == 32;
    };
    EXPECT_FALSE(cleared(energy->GetWorldPosOfCenter2()));
    EXPECT_FALSE(cleared(ship->cyanAlienInfo->GetWorldPosOfCenter2()));
}

TEST_F(ShipGlTest, WeldedTilesSparkAlongTheirSeamsAndABatteryGlows)
{
    if (!Kiln::Singleton<Kiln::ParticleEffectManager>::GetIfAny()) {
        Kiln::Singleton<Kiln::ParticleEffectManager>::CreateInstance();
        ownsEffectCache = true;
    }
    Ptr<KQ::Ship> const ship = shipOfPlan();
    ASSERT_TRUE(ship);

    KQ::ShipPartTypeManager& types = *KQ::ShipPartTypeManager::Get();
    struct Placed {
        const char* type;
        int column, row;
        uint8_t left, top, right, bottom;
    };
    // The battery meets the start at its right side (one seam, upright); the cabin above the
    // start meets it with a double connector (two wide seams, lying, one after the other).
    Placed const placed[] = {
        {"basic1", 3, 2, 3, 3, 3, 3},
        {"battery2", 2, 2, 0, 0, 1, 0},
        {"cabin", 3, 1, 0, 0, 0, 2},
    };
    for (Placed const& p : placed) {
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(types.Get(p.type), p.left, p.top, p.right, p.bottom);
        part->SetSize(ship->cellSize, ship->cellSize);
        part->SetFacing(TEV::Card::FaceUp);
        part->faceUp = true;
        ASSERT_TRUE(ship->GetSlot(p.column, p.row)) << p.type;
        ship->GetSlot(p.column, p.row)->PutPart(part);
    }
    scene->update(16);
    kgfx::test::Image before;
    ASSERT_TRUE(shoot(nullptr, before));

    // Only a player's tiles are welded.
    Ptr<KQ::Player> const builder = new KQ::Player;
    Ptr<KQ::ShipPart> const battery = ship->GetPart(2, 2);
    Ptr<KQ::ShipPart> const cabin = ship->GetPart(3, 1);
    battery->SetOwner(builder.Get());
    cabin->SetOwner(builder.Get());
    ship->PlayWeldingParticles(battery.Get());
    ship->PlayWeldingParticles(cabin.Get());
    ASSERT_TRUE(battery->GetParticleManager());
    // The battery's seam and its glow; the cabin's seam.
    EXPECT_EQ(battery->GetParticleManager()->effects.size(), 2u);
    EXPECT_EQ(cabin->GetParticleManager()->effects.size(), 2u);
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship_welding.png", shot));

    // Pixels that the sparks changed within a few units of a point of the ship.
    float const s = ship->cellSize;
    auto changedAround = [&](float x, float y) {
        int changed = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                uint32_t const px = uint32_t(x + float(dx)), py = uint32_t(y + float(dy));
                changed += shot.pixel(px, py) != before.pixel(px, py);
            }
        return changed;
    };
    Ptr<KQ::ShipSlot> const start = ship->GetSlot(3, 2);
    // The battery's right side, the cabin's bottom side, and a corner far from both.
    EXPECT_GT(changedAround(start->GetX(), start->GetY() + s / 2), 20);
    EXPECT_GT(changedAround(start->GetX() + 0.2f * s, start->GetY()), 20);
    EXPECT_GT(changedAround(start->GetX() + 0.8f * s, start->GetY()), 20);
    EXPECT_EQ(changedAround(start->GetX() + s, start->GetY() + s), 0);
}

TEST_F(ShipGlTest, AGrowingPlanIsFramedByItsOutlineUnderTheSlotsLeftBox)
{
    Ptr<KQ::Ship> const ship = shipOfPlan("ships/type_i_growing.yaml", "I-growing");
    ASSERT_TRUE(ship);
    ASSERT_TRUE(ship->growingPlanBorders);
    ASSERT_TRUE(ship->slotsLeftBox);
    ship->slotsLeftBox->SetVisible(true);
    ASSERT_TRUE(flightTile(*ship, "basic1", 2, 2));
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship_growing.png", shot));

    // The outline's colour along the top edge of the plan's top cell (brightest on the cell's
    // side of the edge), and nothing of it deep inside the cell: a line, not a plate.
    Ptr<KQ::ShipSlot> const top = ship->GetSlot(2, 0);
    auto const blueish = [](uint32_t rgba) {
        int const r = int(rgba >> 24), b = int((rgba >> 8) & 0xff);
        return b > 120 && b > r + 40;
    };
    float const middle = top->GetX() + top->GetWidth() * 0.5f;
    uint32_t const edge = shot.pixel(uint32_t(middle), uint32_t(top->GetY() + 3.0f));
    EXPECT_TRUE(blueish(edge)) << std::hex << edge;
    uint32_t const inside = shot.pixel(uint32_t(middle), uint32_t(top->GetY() + top->GetHeight() * 0.5f));
    EXPECT_FALSE(blueish(inside)) << std::hex << inside;
}

TEST_F(ShipGlTest, InFlightTheBoardNumbersStandAlongTheGridAndTheStripsCrossOnACell)
{
    Ptr<KQ::Ship> const ship = shipOfPlan();
    ASSERT_TRUE(ship);
    struct Placed {
        const char* type;
        int column, row;
    };
    Placed const placed[] = {{"basic1", 3, 2}, {"cabin", 2, 2}, {"engine", 3, 3}, {"gun", 3, 1}, {"battery2", 4, 2}};
    for (Placed const& p : placed)
        ASSERT_TRUE(flightTile(*ship, p.type, p.column, p.row)) << p.type;
    ship->SetUIFlight(false, true);
    ship->RepositionSlots();
    ship->SetAxisLabelsVisible(true);
    ship->HighlightAxisLabels(6, 7, false);
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("ship_flight.png", shot));

    // The highlighted column's number on the top side is drawn yellow.
    Ptr<TEV::BMLabel> const label = ship->axisLabels[2 * 5 + 2];
    EXPECT_EQ(std::string(label->GetText()), "6");
    int yellow = 0;
    CIwFVec2 const centre = label->GetWorldPosOfCenter2();
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx) {
            uint32_t const rgba = shot.pixel(uint32_t(centre.x + float(dx)), uint32_t(centre.y + float(dy)));
            int const r = int(rgba >> 24), g = int((rgba >> 16) & 0xff), b = int((rgba >> 8) & 0xff);
            yellow += r > 180 && g > 180 && b < 100;
        }
    EXPECT_GT(yellow, 5);
}

// Texts that name no font of their own (a text area) and those that name the game's outline
// font (message windows, the slots-left box) show once the game registered its fonts; before,
// a text area drew no text.
TEST_F(ShipGlTest, TextsWithoutAFontOfTheirOwnShowInTheGamesDefaultFont)
{
    game = new ShipShotGame(kShotWidth, kShotHeight);
    scene = new TEV::Scene;
    game->AddScene(scene);
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    auto inkIn = [](const kgfx::test::Image& shot, int x0, int y0, int x1, int y1) {
        const uint32_t background = shot.pixel(0, 0);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += shot.pixel(uint32_t(x), uint32_t(y)) != background;
        return ink;
    };
    auto textArea = [&]() {
        Ptr<TEV::UITextArea> area = new TEV::UITextArea("Slots left: 3", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        area->SetPosition(20, 60);
        area->SetSize(440, 120);
        // Light on the dark backdrop, so that the picture shows the text (its own colour is black).
        area->SetTextColor(230, 230, 230, 255);
        root->Add(Kiln::RefCountedPtr<TEV::Component>(area.Get()));
        return area;
    };

    kgfx::test::Image shot;
    Ptr<TEV::UITextArea> before = textArea();
    scene->update(16);
    ASSERT_TRUE(shoot(nullptr, shot));
    EXPECT_EQ(inkIn(shot, 20, 60, 460, 180), 0) << "no default font yet";
    before->RemoveFromParent();

    game->LoadFonts();
    ASSERT_STREQ(TEV::UIManager::Get()->GetDefaultFont(), "#roboto");
    Ptr<TEV::UITextArea> area = textArea();
    // Named by the outline font's name, before which nothing may ask for that name: the
    // first request would make an empty font of it.
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 20, 280, 440, 120, "No slots left", false);
    label->SetFontSize2Scale(60);
    root->Add(Kiln::RefCountedPtr<TEV::Component>(label.Get()));
    scene->update(16);
    ASSERT_TRUE(shoot("default_font_texts.png", shot));
    EXPECT_GT(inkIn(shot, 20, 60, 460, 180), 500) << "the text area's text";
    EXPECT_GT(inkIn(shot, 20, 280, 460, 400), 500) << "the outline-font label's text";
}

// Every tile kind of the catalogue face up on one sheet, in rows of seven: the starting cabins
// of the five seats, then the kinds the rules name. Each face is a picture of its own (no two
// kinds look the same) with ink in its middle beyond the blank base. Kept as tile_sheet.png.
TEST_F(ShipGlTest, EveryTileKindShowsAFaceOfItsOwn)
{
    ASSERT_TRUE(emptyScene());
    KQ::ShipPartTypeManager& types = *KQ::ShipPartTypeManager::Get();
    std::vector<std::string> kinds;
    for (int seat = 1; seat <= KQ::ShipPartTypeManager::kBasicCabins; ++seat)
        kinds.push_back("basic" + std::to_string(seat));
    for (int i = 0; i < KQ::ShipPartTypeManager::NamedCount; ++i)
        kinds.push_back(KQ::ShipPartTypeManager::GetNamedName(KQ::ShipPartTypeManager::Named(i)));
    constexpr int kColumns = 7;
    constexpr float kCell = 68.0f;
    for (size_t i = 0; i < kinds.size(); ++i) {
        Ptr<KQ::ShipPart> part =
            KQ::ShipPartHelper::CreateShipPart(types.Get(Kiln::String(kinds[i].c_str())), 1, 2, 3, 1, nullptr);
        part->SetSize(kCell - 6, kCell - 6);
        // A tile is placed by its middle.
        part->SetPosition(kCell * (float(i % kColumns) + 0.5f), kCell * (float(i / kColumns) + 0.5f));
        part->SetFacing(TEV::Card::FaceUp);
        part->faceUp = true;
        scene->GetRoot()->Add(Kiln::RefCountedPtr<TEV::Component>(part));
    }
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("tile_sheet.png", shot));

    // A face's pixels inside its connector band, as one text to compare.
    auto face = [&](size_t i) {
        std::string pixels;
        const int x0 = int(kCell) * int(i % kColumns), y0 = int(kCell) * int(i / kColumns);
        for (int y = y0 + 14; y < y0 + int(kCell) - 20; y += 2)
            for (int x = x0 + 14; x < x0 + int(kCell) - 20; x += 2) {
                const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
                pixels.append(reinterpret_cast<const char*>(&p), sizeof p);
            }
        return pixels;
    };
    std::vector<std::string> faces;
    for (size_t i = 0; i < kinds.size(); ++i)
        faces.push_back(face(i));
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(faces[i], faces[j]) << kinds[i] << " looks like " << kinds[j];
}

// A tile's number (a battery's charges, a hold's room, an ingot's weight) stands upright in the
// tile's lower right corner however the tile is turned: a "3" turned a quarter would read as
// another sign. Kept as tile_badges.png.
TEST_F(ShipGlTest, ATilesNumberStandsUprightHoweverTheTileIsTurned)
{
    ASSERT_TRUE(emptyScene());
    KQ::ShipPartTypeManager& types = *KQ::ShipPartTypeManager::Get();
    const char* const kinds[] = {"battery3", "cargo2", "gunDouble", "artifactX"};
    constexpr float kCell = 112.0f;
    constexpr float kSize = 100.0f;
    for (int k = 0; k < 4; ++k)
        for (int turn = 0; turn < 4; ++turn) {
            Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(types.Get(kinds[k]), 1, 2, 3, 1, nullptr);
            ASSERT_TRUE(part) << kinds[k];
            part->SetSize(kSize, kSize);
            part->SetPosition(kCell * (float(turn) + 0.5f), kCell * (float(k) + 0.5f));
            part->SetFacing(TEV::Card::FaceUp);
            part->faceUp = true;
            part->setPartRotation(turn);
            scene->GetRoot()->Add(Kiln::RefCountedPtr<TEV::Component>(part));
        }
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("tile_badges.png", shot));
    // A pixel's channels at (fx, fy) of the tile of kind k turned `turn` times, as drawn.
    auto at = [&](int k, int turn, int px, int py) {
        int const x0 = int(kCell * (float(turn) + 0.5f) - kSize / 2.0f),
                  y0 = int(kCell * (float(k) + 0.5f) - kSize / 2.0f);
        uint32_t const p = shot.pixel(uint32_t(x0 + px), uint32_t(y0 + py));
        return std::array<int, 3>{int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
    };
    // Inside the number's disc, whose middle stands at 0.76 of the tile across and down.
    int const middle = int(0.76f * kSize), radius = int(0.095f * kSize);
    for (int k = 0; k < 4; ++k) {
        int dark = 0, inside = 0;
        for (int py = middle - radius; py <= middle + radius; ++py)
            for (int px = middle - radius; px <= middle + radius; ++px)
                if (std::hypot(float(px - middle), float(py - middle)) <= float(radius)) {
                    auto const c = at(k, 0, px, py);
                    dark += std::max({c[0], c[1], c[2]}) < 60 ? 1 : 0;
                    ++inside;
                }
        EXPECT_GT(dark, inside / 3) << kinds[k] << ": no number in the corner";
        // The same picture there however the tile is turned, give or take a pixel's shift
        // of the turned quad.
        for (int turn = 1; turn < 4; ++turn) {
            long difference = 0;
            for (int py = middle - radius; py <= middle + radius; ++py)
                for (int px = middle - radius; px <= middle + radius; ++px) {
                    if (std::hypot(float(px - middle), float(py - middle)) > float(radius))
                        continue;
                    auto const upright = at(k, 0, px, py);
                    int best = 3 * 255;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            auto const turned = at(k, turn, px + dx, py + dy);
                            best = std::min(best, std::abs(upright[0] - turned[0]) + std::abs(upright[1] - turned[1]) +
                                                      std::abs(upright[2] - turned[2]));
                        }
                    difference += best;
                }
            EXPECT_LT(double(difference) / double(inside * 3), 10.0)
                << kinds[k] << " turned " << turn << " times: its number turned with it";
        }
    }
}

}  // namespace
