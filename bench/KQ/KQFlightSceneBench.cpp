// One frame of the flight scene while the card loop waits: the scene's update (the component
// tree with the track, the ships, the decks and the nebulae, and the fast-forward button's
// fade), then its draw onto kgfx's recording back end, on the autoplay driver's 768 x 1024
// portrait surface. Four computer players beside one, per frame: the target keeps the
// four-player frame within three one-player frames, since the scene's own views serve every
// player. The frame reports its draws and the screens its triangles cover (the fill work of
// a software rasteriser), and the update half is timed on its own as well.
//
// An online series of six meteors at four ships starts with a silent preview per ship, each
// run through without delays and undone afterwards: the previews of four targets stay within
// five times those of one.
//
// A person escaping a black hole on a full class III ship: after each of his taps every tile
// is asked again whether it may be tapped now (a battery an engine can take, a powered
// engine, a tile whose loss keeps the ship in one piece).
#include "KQBenchShips.h"
#include "KQFlightSceneFrame.h"

#include "KQFlightScene.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"

#include "Kiln/KilnResourceManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr int kWidth = 768, kHeight = 1024;

struct Flight {
    // prepare: called on the session before the flight starts (the ships are there). With gl,
    // the frames are drawn by kgfx's GL back end in a hidden window instead of recorded.
    explicit Flight(int players, const std::function<void(KQ::GameSession&)>& prepare = {}, bool gl = false)
    {
        if (!world.ok)
            return;
        s3eFileReadConfig();
        if (gl) {
            window.emplace(kWidth, kHeight);
            if (!window->window ||
                !skeldon::bench::StartBackEnd(kgfx::RendererType::OpenGL, kWidth, kHeight, window->window))
                return;
        } else if (!skeldon::bench::StartRecordingBackEnd(kWidth, kHeight)) {
            return;
        }
        started = true;
        // On GL the pictures and the fonts are loaded, so that the frames fill what the
        // window's do; the recording back end draws the same quads without them.
        if (gl && !Kiln::Singleton<Kiln::ResourceManager>::_instance) {
            Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
            ownsResources = true;
        }
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        game = new PortraitGame;
        game->SetRenderer(renderer.Get());
        game->LoadGameData();
        if (gl)
            game->LoadFonts();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        scene = StartComputerFlightScene(*game, *session, players, prepare);
        ok = scene != nullptr;
    }
    ~Flight()
    {
        scene = nullptr;
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
        if (ownsResources)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        renderer = nullptr;
        if (started)
            kgfx::shutdown();
    }

    // First: the files and the tile catalogue are up before the game reads them.
    skeldon::bench::ShipWorld world;
    // Goes after kgfx has shut down in the destructor's body.
    std::optional<skeldon::bench::OffscreenGlWindow> window;
    bool started = false;
    bool ownsResources = false;
    bool ok = false;
    Ptr<Kiln::Renderer> renderer;
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    KQ::FlightScene* scene = nullptr;
    Ptr<KQ::Player> extra;
};

void BM_FlightSceneUpdate(benchmark::State& state)
{
    Flight flight(int(state.range(0)));
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start: build the bundle"))
        return;
    for (auto _ : state) {
        UpdateFlightScene(*flight.scene);
        DrawFlightScene(*flight.game);
    }
    // What the last frame drew: a frame that draws nothing measures only half its work.
    state.counters["draws"] = double(RecordedDrawCount());
    state.counters["screens"] = RecordedScreensDrawn();
}
BENCHMARK(BM_FlightSceneUpdate)->Arg(1)->Arg(4);

// The update half of the same frames alone (the component walk, the track, the states),
// timed apart from the draw that follows it in every frame.
void BM_FlightSceneUpdateOnly(benchmark::State& state)
{
    Flight flight(int(state.range(0)));
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start: build the bundle"))
        return;
    for (auto _ : state) {
        auto const began = std::chrono::steady_clock::now();
        UpdateFlightScene(*flight.scene);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        DrawFlightScene(*flight.game);
    }
}
BENCHMARK(BM_FlightSceneUpdateOnly)->Arg(1)->Arg(4)->UseManualTime();

// The same frames drawn by kgfx's GL back end in a hidden window of the surface's size, as
// the game's window shows them where the GPU is Mesa's software rasteriser: each frame's
// update, draw and present, waited for to its end (glFinish, as a window's swap waits for
// its picture), in wall time. Counters: frames a second, and the slowest 5 % of the frames
// (the 95th percentile) in milliseconds. 300 frames a repetition, so that the percentile
// stands on 15 of them.
void BM_FlightSceneFrameGl(benchmark::State& state)
{
    Flight flight(int(state.range(0)), {}, true);
    if (flight.window && !flight.window->window) {
        state.SkipWithError(flight.window->error.c_str());
        return;
    }
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start on GL: build the bundle"))
        return;
    auto const finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish) {
        state.SkipWithError("no glFinish");
        return;
    }
    auto const frame = [&] {
        UpdateFlightScene(*flight.scene);
        DrawFlightScene(*flight.game);
        finish();
    };
    // The first frames upload the textures and build the shaders.
    for (int i = 0; i < 30; ++i)
        frame();
    std::vector<double> frameMs;
    frameMs.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        auto const began = std::chrono::steady_clock::now();
        frame();
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000.0);
    }
    if (frameMs.empty())
        return;
    double total = 0;
    for (double ms : frameMs)
        total += ms;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["frames/s"] = total > 0 ? 1000.0 * double(frameMs.size()) / total : 0;
    state.counters["p95_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 95 / 100)];
}
BENCHMARK(BM_FlightSceneFrameGl)
    ->Arg(4)
    ->Iterations(300)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every ship with cannons, a shield, batteries and cargo for the meteors to meet.
void ArmShips(KQ::GameSession& session)
{
    for (int p = 0; p < session.GetPlayersCount(); ++p)
        PutTilesInFreeCells(*session.GetKQPlayer(p)->ship,
                            {"cargo2", "shield", "gunDouble", "battery2", "gun", "cabin", "cargo3", "explosive"});
}

// The ships a series targets: the first count of the flight's.
std::vector<Kiln::WeakPtr<KQ::Player>> Targets(KQ::GameSession& session, int count)
{
    std::vector<Kiln::WeakPtr<KQ::Player>> out;
    for (int p = 0; p < count && p < session.GetPlayersCount(); ++p)
        out.push_back(session.GetKQPlayer(p).Get());
    return out;
}

void BM_ProjectilePreviews(benchmark::State& state)
{
    Flight flight(4, ArmShips);
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start: build the bundle"))
        return;
    KQ::GameSession& session = *flight.session;
    session.multiplayer = true;
    int const targets = int(state.range(0));
    // One target alone is never previewed: the reference is the same ship previewed beside a
    // second target whose ship the meteors cannot reach.
    std::vector<Kiln::WeakPtr<KQ::Player>> list = Targets(session, targets);
    if (targets == 1) {
        Ptr<KQ::Player> const bare = new KQ::Player;
        bare->SetID(Kiln::PlayerID(3));
        bare->CreateShip(session.GetShipPlan(Kiln::String("I")), 0, 0, 600, 600, false);
        list.push_back(bare.Get());
        flight.extra = bare;
    }
    uint32_t const seed = flight.game->GetRandom().state;
    for (auto _ : state) {
        flight.game->GetRandom() = Kiln::Random(seed);
        Ptr<KQ::FlightScene::ProjectileImpactState> series =
            new KQ::FlightScene::ProjectileImpactState(flight.scene, "uUlrdD", true, list, false);
        session.SetSubState(series.Get(), true);
        // The previews run within the first frames; the first meteor's dice end them.
        for (int i = 0; i < 600 && series->GetIndex() < 0; ++i)
            RunFlightFrame(*flight.game);
        if (series->GetIndex() < 0) {
            state.SkipWithError("the previews did not end");
            return;
        }
        session.SwitchBackState(true);
    }
}
BENCHMARK(BM_ProjectilePreviews)->Arg(1)->Arg(4);

// Player 0 flies a class III ship with a tile in every cell, all joined: cabins, batteries,
// double and plain engines, guns, cargo and shields in a fixed order.
void FillClassIIIShip(KQ::GameSession& session)
{
    Ptr<KQ::Player> const player = session.GetKQPlayer(0);
    player->CreateShip(session.GetShipPlan(Kiln::String("III")), 0, 0, 600, 600, false);
    if (!player->ship || !player->ship->plan)
        return;
    KQ::Ship& ship = *player->ship;
    static const char* const kTypes[] = {"battery2", "engineDouble", "cargo2", "cabin", "gun", "shield", "engine"};
    size_t next = 0;
    std::vector<uint32_t> cells(ship.plan->indices.begin(), ship.plan->indices.end());
    std::sort(cells.begin(), cells.end());
    for (uint32_t index : cells) {
        const char* type = index == ship.plan->basic ? "basic1" : kTypes[next++ % std::size(kTypes)];
        if (Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index)))
            slot->PutPart(KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(Kiln::String(type)), 3,
                                                             3, 3, 3, nullptr));
    }
}

void BM_BlackholeHighlight(benchmark::State& state)
{
    Flight flight(2, FillClassIIIShip);
    if (!skeldon::bench::usable(state, flight.ok, "the flight did not start: build the bundle"))
        return;
    KQ::GameSession& session = *flight.session;
    Ptr<KQ::Player> const person = session.GetKQPlayer(0);
    person->RemoveAI();
    person->local = true;
    session.SetThisPlayer(person.Get());
    Ptr<KQ::FlightScene::BlackholePoweringState> escape =
        new KQ::FlightScene::BlackholePoweringState(flight.scene, person.Get(), 99, true);
    session.SetSubState(escape.Get(), true);
    flight.scene->SetView(true, person->ship.Get(), false);
    if (!flight.scene->closeView || flight.scene->shownShip.Get() != person->ship.Get()) {
        state.SkipWithError("the person's ship is not in the close view");
        return;
    }
    state.counters["tiles"] = double(person->ship->getPartsCount());
    for (auto _ : state)
        escape->HighlightMyShipParts();
    session.SwitchBackState(true);
}
BENCHMARK(BM_BlackholeHighlight)->Unit(benchmark::kMicrosecond);

}  // namespace
