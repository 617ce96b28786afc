// Committing ship movement on the flight track and laying out the avatar column: four ships
// each move one day (forward, then back, so the track keeps its length), the track shows the
// moves and the avatars follow. A track of 60 days beside one of 15: the target keeps the
// long track within four short ones, the work growing no faster than the days. And a frame
// of the track's layout: the day curve laid out and the overview camera fitted, the same
// two track lengths; the perspective camera's fit beside one projection of its matrices.
#include "KQBenchShips.h"
#include "KQComputerFlight.h"

#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnCamera3D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The portrait canvas of a tablet, so that the track's camera projects.
class TrackGame : public KQ::Game {
public:
    TrackGame() { virtualScreen = TabletCanvas(); }
};

struct Track {
    explicit Track(int days)
    {
        if (!world.ok)
            return;
        s3eFileReadConfig();
        game = new TrackGame;
        game->LoadGameData();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        if (!PrepareComputerFlight(*game, *session, 4))
            return;
        parent = new TEV::Area;
        lane = new KQ::FlightLane;
        lane->SetSize(1536, 2048);
        parent->Add(Ptr<TEV::Component>(lane.Get()));
        lane->InitLaneByPlayers(0.5f);
        players = lane->GetPlayersInOrder();
        if (players.size() != 4)
            return;
        // The last ship drops back until the track holds the days asked for.
        for (int i = 0; i < 200 && int(lane->GetDaysCount()) < days; ++i) {
            lane->AdvancePlayer(players.back().Get(), -1);
            lane->CommitShipMovement(false, true);
        }
        ok = int(lane->GetDaysCount()) >= days;
    }
    ~Track()
    {
        players.clear();
        lane = nullptr;
        parent = nullptr;
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
    }

    void move(int n)
    {
        for (Ptr<KQ::Player> const& player : players)
            lane->AdvancePlayer(player.Get(), n);
        lane->CommitShipMovement(false, true);
        lane->AdjustAvatars(false, false);
    }

    skeldon::bench::ShipWorld world;
    bool ok = false;
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Area> parent;
    Ptr<KQ::FlightLane> lane;
    std::vector<Ptr<KQ::Player>> players;
};

void BM_FlightLaneCommit(benchmark::State& state)
{
    Track track(int(state.range(0)));
    if (!skeldon::bench::usable(state, track.ok, "the track was not laid out: build the bundle"))
        return;
    int n = 1;
    for (auto _ : state) {
        track.move(n);
        n = -n;
    }
    state.counters["days"] = double(track.lane->GetDaysCount());
}
BENCHMARK(BM_FlightLaneCommit)->Arg(15)->Arg(60);

}  // namespace

namespace {

void BM_FlightLaneLayoutFrame(benchmark::State& state)
{
    Track track(int(state.range(0)));
    if (!skeldon::bench::usable(state, track.ok, "the track was not laid out: build the bundle"))
        return;
    for (auto _ : state) {
        track.lane->ArrangeTiles(false, false);
        track.lane->FitCamera(0, false);
    }
    state.counters["days"] = double(track.lane->GetDaysCount());
}
BENCHMARK(BM_FlightLaneLayoutFrame)->Arg(15)->Arg(60);

void BM_FlightLaneFitCamera(benchmark::State& state)
{
    Track track(15);
    if (!skeldon::bench::usable(state, track.ok, "the track was not laid out: build the bundle"))
        return;
    for (auto _ : state) {
        track.lane->FitCamera(0, false);
        track.lane->GetCamera3D()->RecalcIfDirty();
    }
}
BENCHMARK(BM_FlightLaneFitCamera);

// The reference: the camera's matrices computed once, which every fitted frame needs anyway.
void BM_FlightLaneCameraMatrices(benchmark::State& state)
{
    Track track(15);
    if (!skeldon::bench::usable(state, track.ok, "the track was not laid out: build the bundle"))
        return;
    Kiln::Camera3D* camera = track.lane->GetCamera3D();
    for (auto _ : state) {
        camera->dirty = true;
        camera->RecalcIfDirty();
    }
}
BENCHMARK(BM_FlightLaneCameraMatrices);

}  // namespace
