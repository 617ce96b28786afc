// Aliens-placed decisions put on a drawn ship: a sound one places its aliens and takes its cyan
// kind; one naming an empty cell, a tile that is not a cabin or cannot hold the kind, a kind
// twice, or a cyan kind another player took changes nothing.
#include "KQShipSketch.h"

#include "KQFlightEvents.h"
#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQPlayer.h"

#include "TraceCapture.h"

namespace {

using KQ::TokenCrew;
using State = KQ::FlightScene::PlacingAliensState;

class FlightAliensPlacedTest : public ShipSketchFixture {};

TEST_F(FlightAliensPlacedTest, ADecisionIsPutOnTheShipOnlyWhenEveryCabinItNamesCanTakeItsAlien)
{
    // Cabin 1 beside gun and engine support (purple or brown); cabin 7 beside special support
    // and special gun support (cyan or purple); 8 is that support, 3 an empty cell.
    std::vector<std::string> const drawing = {"PCN", "...", "YCQ"};
    struct Placement {
        int32_t slot, kind, cyan;
    };
    struct Case {
        const char* what;
        std::vector<Placement> placements;
        bool cyanTakenByOther;
        bool accepted;
        const char* trace;
    };
    int32_t const none = TokenCrew::NoBlueAlien;
    Case const cases[] = {
        {"purple and a cyan techie",
         {{1, TokenCrew::PurpleAlien, none}, {7, TokenCrew::CyanAlien, TokenCrew::Techie}},
         false,
         true,
         nullptr},
        {"an empty cell", {{3, TokenCrew::PurpleAlien, none}}, false, false, "holds no tile"},
        {"a cell outside the ship", {{99, TokenCrew::BrownAlien, none}}, false, false, "holds no tile"},
        {"support, not a cabin", {{8, TokenCrew::PurpleAlien, none}}, false, false, "cannot take"},
        {"a cabin without cyan support", {{1, TokenCrew::CyanAlien, TokenCrew::Diplomat}}, false, false, "cannot take"},
        {"humans are no alien", {{1, TokenCrew::Human, none}}, false, false, "cannot take"},
        {"purple twice", {{1, TokenCrew::PurpleAlien, none}, {7, TokenCrew::PurpleAlien, none}}, false, false, "twice"},
        {"a cyan kind taken", {{7, TokenCrew::CyanAlien, TokenCrew::Techie}}, true, false, "is taken"},
        {"no cyan kind", {{7, TokenCrew::CyanAlien, none}}, false, false, "is unknown"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<KQ::Player> player = new KQ::Player;
        player->SetID(Kiln::PlayerID(0));
        player->ship = sketch(drawing);
        Ptr<KQ::Player> other = new KQ::Player;
        other->SetID(Kiln::PlayerID(1));
        State::TakenCyanKinds taken;
        if (c.cyanTakenByOther)
            taken.emplace_back(int32_t(TokenCrew::Techie), Kiln::WeakPtr<KQ::Player>(other.Get()));
        size_t const takenBefore = taken.size();
        KQ::EventFlightAliensPlaced event;
        event.actingPlayer.value = 0;
        for (Placement const& p : c.placements)
            event.PlaceAlien(p.slot, p.kind, p.cyan);
        TraceCapture trace;
        EXPECT_EQ(State::ApplyPlacement(*player, event, taken), c.accepted);
        KQ::Ship& ship = *player->ship;
        if (!c.accepted) {
            EXPECT_TRUE(trace.contains(c.trace)) << c.trace;
            EXPECT_EQ(taken.size(), takenBefore);
            EXPECT_FALSE(ship.HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, false));
            EXPECT_FALSE(ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::NoBlueAlien, false));
            continue;
        }
        EXPECT_TRUE(ship.HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, false));
        EXPECT_EQ(ship.GetBlueAlienType(), TokenCrew::Techie);
        EXPECT_EQ(ship.GetTokenManager()->GetCrewList(at(ship, 1, 0).Get(), false).size(), 1u);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].first, int32_t(TokenCrew::Techie));
        EXPECT_EQ(taken[0].second.Get(), player.Get());
    }
}

}  // namespace
