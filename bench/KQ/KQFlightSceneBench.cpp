// One frame of the flight scene while the card loop waits: the scene's update (the component
// tree with the track, the ships, the decks and the nebulae, and the fast-forward button's
// fade), then its draw onto kgfx's recording back end. Four computer players beside one, per
// frame: the target keeps the four-player frame within three one-player frames, since the
// scene's own views serve every player.
#include "KQBenchShips.h"
#include "KQComputerFlight.h"

#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShipPartType.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"

#include <benchmark/benchmark.h>

namespace {

struct Flight {
    explicit Flight(int players)
    {
        if (!world.ok)
            return;
        s3eFileReadConfig();
        if (!skeldon::bench::StartRecordingBackEnd(768, 1024))
            return;
        started = true;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        game = new KQ::Game;
        game->LoadGameData();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        if (!PrepareComputerFlight(*game, *session, players))
            return;
        game->StartFlightPhase();
        // The scene loads, the aliens are placed and the first card is revealed.
        for (int i = 0; i < 120; ++i)
            RunFlightFrame(*game);
        scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        ok = scene != nullptr;
    }
    ~Flight()
    {
        scene = nullptr;
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
        renderer = nullptr;
        if (started)
            kgfx::shutdown();
    }

    void frame()
    {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(kFlightFrameMs);
        renderer->Begin(nullptr);
        scene->draw(Kiln::BaseScene::DrawParams{renderer.Get(), 0});
        renderer->End();
        kgfx::frame();
    }

    // First: the files and the tile catalogue are up before the game reads them.
    skeldon::bench::ShipWorld world;
    bool started = false;
    bool ok = false;
    Ptr<Kiln::Renderer> renderer;
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    KQ::FlightScene* scene = nullptr;
};

void BM_FlightSceneUpdate(benchmark::State& state)
{
    Flight flight(int(state.range(0)));
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start: build the bundle"))
        return;
    for (auto _ : state)
        flight.frame();
}
BENCHMARK(BM_FlightSceneUpdate)->Arg(1)->Arg(4);

}  // namespace
