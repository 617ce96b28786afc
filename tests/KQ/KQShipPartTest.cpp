// Tiles: connectors under rotation, turning, vulnerability, the switched-off type, the
// looks that need no ship and the dragging offset the local player's plan gives.
#include "KQShipSketch.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Manager = KQ::ShipPartTypeManager;

// Needs no platform: the catalogue is built by hand from a string with just the five types that
// the tests ask for by name.
class ShipPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Manager::CreateInstance();
        const char* yaml =
            "- {name: cabin}\n- {name: engine, shipBuildRules: [std, connector, engine]}\n- {name: ingot}\n"
            "- {name: plating-L}\n- {name: gun, active: [gun_active.png]}\n";
        Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYamlString(yaml, int(std::strlen(yaml)));
        for (Ptr<Kiln::Config> const& record : root->AsSeq()) {
            Ptr<KQ::ShipPartType> type = new KQ::ShipPartType;
            *type = *record;
            // The record has to be read into the type before this line, because the name it is
            // filed under comes from that record.
            Manager::Get()->Add(type->name, type);
        }
        // Comes after the last Add, when the bank is full, since the tests below compare tiles
        // with the types that GetNamed returns.
        Manager::Get()->SetConstants();
    }
    void TearDown() override { Manager::DestroyInstance(); }

    // Takes the connectors as left, top, right, bottom. The tile is put face up because a tile
    // lying face down refuses to turn.
    Ptr<KQ::ShipPart> tile(const char* typeName, uint8_t l, uint8_t t, uint8_t r, uint8_t b)
    {
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get(typeName), l, t, r, b);
        part->faceUp = true;
        return part;
    }
};

TEST_F(ShipPartTest, TheConnectorFacingEachDirectionFollowsTheRotation)
{
    // Left 1, top 0, right 2, bottom 3: unrotated C (top, right, bottom, left) = 0, 2, 3, 1.
    Ptr<KQ::ShipPart> const part = tile("cabin", 1, 0, 2, 3);
    // Directions run clockwise from the top (0 up, 1 right, 2 down, 3 left), while the constructor
    // starts at the left, so the same four values stand here in another order.
    uint8_t const c[4] = {0, 2, 3, 1};
    for (int r = 0; r < 4; ++r) {
        part->setPartRotation(r);
        for (int d = 0; d < 4; ++d) {
            // A clockwise turn moves each connector on by one direction, so the one now facing d
            // came from d - r. The % operator keeps the sign, hence the + 4: for d 0 and r 1, -1
            // becomes 3 and c[3] = 1, the left connector, faces up.
            uint8_t const expected = c[((d - r) % 4 + 4) % 4];
            // The first call is told the rotation and the second uses the tile's own, set at the
            // top of the loop. Both have to agree.
            EXPECT_EQ(part->getConnectorInDirRotated(d, r), expected) << "d " << d << " r " << r;
            EXPECT_EQ(part->getConnectorInDirPartRotated(d), expected) << "d " << d << " r " << r;
        }
        EXPECT_EQ(part->getConnectorTopRotated(r), part->getConnectorInDirRotated(0, r));
        EXPECT_EQ(part->getConnectorRightRotated(r), part->getConnectorInDirRotated(1, r));
        EXPECT_EQ(part->getConnectorBottomRotated(r), part->getConnectorInDirRotated(2, r));
        EXPECT_EQ(part->getConnectorLeftRotated(r), part->getConnectorInDirRotated(3, r));
    }
    // The Part's own examples: rotation 1 gives up 1, right 0, down 2, left 3.
    part->setPartRotation(1);
    EXPECT_EQ(part->getConnectorInDirPartRotated(0), 1);
    EXPECT_EQ(part->getConnectorInDirPartRotated(1), 0);
    EXPECT_EQ(part->getConnectorInDirPartRotated(2), 2);
    EXPECT_EQ(part->getConnectorInDirPartRotated(3), 3);
    // A direction outside 0 to 3 reads as no connector, so callers may pass one without reading
    // past the array.
    EXPECT_EQ(part->getConnectorInDirPartRotated(4), 0);
    EXPECT_EQ(part->getConnectorInDir(-1), 0);
    EXPECT_EQ(part->getConnectorInDirRotated(7, 0), 0);
    // The angle runs against the clockwise count: one turn clockwise is 360 - 90 = 270 degrees,
    // kept in radians. setPartRotation sets it at once.
    EXPECT_NEAR(part->GetAngle(), 270.0f * 3.1415927f / 180.0f, 1e-5f);
}

TEST_F(ShipPartTest, TurningWrapsAndIsRefusedToTilesThatMayNotTurn)
{
    Ptr<KQ::ShipPart> const part = tile("cabin", 1, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(part->RotatePart(true));
    // Four turns of one step come back to 0 and not to 4.
    EXPECT_EQ(part->rotation, 0);
    EXPECT_TRUE(part->RotatePart(false));
    // Going back from 0 wraps to 3, so the rotation stays in 0 to 3 and can be used as an index.
    EXPECT_EQ(part->rotation, 3);
    EXPECT_FALSE(part->lastTurnClockwise);

    struct Case {
        const char* what;
        void (*set)(KQ::ShipPart&);
    };
    Case const refused[] = {
        {"face down", [](KQ::ShipPart& p) { p.faceUp = false; }},
        {"welded", [](KQ::ShipPart& p) { p.fixed = true; }},
        {"dropped before its pick is applied",
         [](KQ::ShipPart& p) { p.setState(KQ::ShipPart::DroppedOnShipUnconfirmedPick); }},
        {"a drop on its way", [](KQ::ShipPart& p) { p.dropLocked = true; }},
    };
    // Each case gets a fresh tile, so only one thing at a time stands in the way of the turn. A
    // refusal has to leave the rotation as it was, not just return false.
    for (Case const& c : refused) {
        Ptr<KQ::ShipPart> const p = tile("cabin", 1, 0, 0, 0);
        c.set(*p);
        EXPECT_FALSE(p->RotatePart(true)) << c.what;
        EXPECT_EQ(p->rotation, 0) << c.what;
    }
    // An engine stands as it was laid.
    EXPECT_FALSE(tile("engine", 0, 1, 0, 0)->RotatePart(true));
}

// For meteors the case of the letter counts: a cabin with a bare right side survives 'r' but not
// 'R'. A shot ('r' with meteor false) destroys it there all the same, and an unknown letter harms
// nothing. Ingot and plating-L hold on a side without a connector, but not on the top side, which
// has one.
TEST_F(ShipPartTest, VulnerabilityDependsOnTheProjectileTheSideAndTheTile)
{
    struct Case {
        const char* type;
        bool meteor;
        char side;
        bool destroyed;
    };
    // Connectors: the top one only (after rotation 0).
    Case const cases[] = {
        {"cabin", true, 'u', true},      {"cabin", true, 'r', false}, {"cabin", true, 'R', true},
        {"cabin", false, 'r', true},     {"cabin", true, 'x', false}, {"ingot", false, 'r', false},
        {"ingot", false, 'u', true},     {"ingot", true, 'U', true},  {"plating-L", true, 'L', false},
        {"plating-L", false, 'U', true},
    };
    for (Case const& c : cases) {
        Ptr<KQ::ShipPart> const part = tile(c.type, 0, 2, 0, 0);
        EXPECT_EQ(part->IsVulnerable(c.meteor, c.side), c.destroyed) << c.type << " " << c.meteor << " " << c.side;
    }
    // Turned once clockwise, the top connector faces right.
    Ptr<KQ::ShipPart> const turned = tile("cabin", 0, 2, 0, 0);
    turned->setPartRotation(1);
    // The side letters are directions on the ship, not on the tile: after the turn the left
    // connector, 0, faces up and the top one, 2, faces right.
    EXPECT_FALSE(turned->IsVulnerable(true, 'u'));
    EXPECT_TRUE(turned->IsVulnerable(true, 'r'));
}

TEST_F(ShipPartTest, ASwitchedOffTileReadsAsAPlainConnectorUnlessItIsPassive)
{
    Ptr<KQ::ShipPart> const gun = tile("gun", 0, 0, 0, 0);
    Ptr<KQ::ShipPart> const ingot = tile("ingot", 0, 0, 0, 0);
    gun->artifacted = ingot->artifacted = true;
    // With false the call gives the type the tile acts as, with true the type it really has. The
    // stored type is not overwritten, so clearing the flag below brings the gun back.
    EXPECT_EQ(gun->getType(false), Manager::Get()->GetNamed(Manager::Nothing));
    EXPECT_EQ(gun->getType(true), Manager::Get()->GetNamed(Manager::Gun));
    // An ingot works by its mere presence, so switching it off does not change how it reads.
    EXPECT_EQ(ingot->getType(false), Manager::Get()->GetNamed(Manager::Ingot));
    gun->artifacted = false;
    EXPECT_EQ(gun->getType(false), Manager::Get()->GetNamed(Manager::Gun));
}

TEST_F(ShipPartTest, StatesLooksAndRecordsOfATileWithoutAShip)
{
    Ptr<KQ::ShipPart> const part = tile("cabin", 0, 0, 0, 0);
    part->setState(KQ::ShipPart::OnBelt3);
    EXPECT_EQ(part->beltState, KQ::ShipPart::OnBelt3);
    part->setState(KQ::ShipPart::OnShip);
    // Moving to the ship leaves beltState alone: it keeps the last place on the belt and does not
    // follow the current state.
    EXPECT_EQ(part->beltState, KQ::ShipPart::OnBelt3);
    EXPECT_EQ(part->GetShipSlot(), nullptr);

    part->setRefundable(false);
    EXPECT_TRUE(part->HasVisualState(TEV::Component::VS_GLOWING));
    part->setRefundable(true);
    // Becoming refundable again takes the glow away and leaves no other visual state behind.
    EXPECT_EQ(part->GetVisualState(), 0);

    // Without active pictures there is no activated look.
    part->SetActivatedState(true, false, nullptr);
    // The cabin record has no active pictures, so the request to activate it is dropped without an
    // error, and neither the overlay nor the active flag is set.
    EXPECT_FALSE(part->activeOverlay);
    EXPECT_FALSE(part->IsActive());

    const char* yaml = "{type: gun, state: up, connectors: [1, 2, 3, 260], cargoTokens: [blue, Red, pink]}";
    Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(yaml, int(std::strlen(yaml)));
    Ptr<KQ::ShipPart> const read = new KQ::ShipPart;
    *read = *record;
    // Pointers are compared: the record's type name has to lead to the catalogue's own object,
    // since an equal copy would fail the kind questions.
    EXPECT_EQ(read->type.Get(), Manager::Get()->GetNamed(Manager::Gun));
    EXPECT_TRUE(read->faceUp);
    EXPECT_EQ(read->connectors[0], 1);
    EXPECT_EQ(read->connectors[3], 4);  // taken modulo 256
    EXPECT_EQ(read->buildTokens, (std::vector<int32_t>{1, 4}));
}

}  // namespace

namespace {

class ShipPartDragTest : public ShipSketchFixture {};

TEST_F(ShipPartDragTest, TheLocalPlayersPlanGivesTheSmallestDragOffset)
{
    Ptr<KQ::Game> const game = new KQ::Game;
    Ptr<KQ::GameSession> const session = new KQ::GameSession;
    // The tile gets its offset by way of the game's session, that session's own player, the
    // player's ship and its plan, so each link has to be set up before the tile is asked.
    game->changeGameSession(session, true);
    Ptr<KQ::Player> const local = new KQ::Player;
    local->SetID(Kiln::PlayerID(0));
    session->AddPlayer(local.Get());
    session->SetThisPlayer(local.Get());
    local->ship = new KQ::Ship;
    Ptr<KQ::ShipPlan> const plan = new KQ::ShipPlan;
    local->ship->plan = plan;
    plan->dragOffset[0] = 0.5f;
    plan->dragOffset[1] = 0.7f;
    // The offsets are written straight into the fields, so the mark that tells tiles to take them
    // has to be set by hand.
    plan->dragOffsetChanged = true;

    Ptr<KQ::ShipPart> const part = new KQ::ShipPart(Manager::Get()->Get("cabin"), 0, 0, 0, 0);
    part->SetSize(100, 100);
    CIwFVec2 const first = part->GetDraggingCorelationOffset();
    // Reading the offset also clears the mark, so this getter changes the plan, and a second call
    // finds nothing new.
    EXPECT_FALSE(plan->dragOffsetChanged) << "taken once";
    EXPECT_EQ(part->minDragOffset.x, 0.5f);
    EXPECT_EQ(part->minDragOffset.y, 0.7f);
    // A plan offset not marked as changed changes nothing: the stored offset stays.
    plan->dragOffset[0] = 3.0f;
    CIwFVec2 const again = part->GetDraggingCorelationOffset();
    EXPECT_EQ(part->minDragOffset.x, 0.5f);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    plan->dragOffsetChanged = true;
    part->GetDraggingCorelationOffset();
    EXPECT_EQ(part->minDragOffset.x, 3.0f);
    // Takes the session out of the game before the local pointers go.
    game->changeGameSession(nullptr, true);
}

}  // namespace
