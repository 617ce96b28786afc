// The lobby data's two costs a player waits for: a reply of 300 sessions (100 open, 200
// running, each with four users) loaded into the lists and sorted (target under 20 ms), and
// one turn update with the running list's re-sort (target under 1 ms). No game runs here,
// so the lists order as they do without an account; the walk and the sort are the same.
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string sessionJson(int id, int state)
{
    std::string users;
    for (int u = 0; u < 4; ++u)
        users += (u ? "," : "") + std::string("{\"userID\":") + std::to_string(100 + (id * 4 + u) % 500) +
                 ",\"login\":\"pilot" + std::to_string(u) + "\"}";
    return "{\"sessionID\":" + std::to_string(id) + ",\"ownerID\":" + std::to_string(100 + id % 500) +
           ",\"state\":" + std::to_string(state) + ",\"updated_at\":" + std::to_string(1000 + id * 7 % 300) +
           ",\"maxPlayers\":4,\"name\":\"session " + std::to_string(id) + "\",\"users\":[" + users + "]}";
}

Ptr<Kiln::Config> replyTree()
{
    std::string open, running;
    for (int i = 0; i < 100; ++i)
        open += (i ? "," : "") + sessionJson(1 + i, 0);
    for (int i = 0; i < 200; ++i)
        running += (i ? "," : "") + sessionJson(1000 + i, 1);
    const std::string json = "{\"timestamp\":\"17\",\"session_list\":{\"open_sessions\":[" + open +
                             "],\"running_sessions\":[" + running + "]}}";
    return Kiln::Config::LoadFromJsonString(Kiln::String(json.c_str()));
}

void BM_LobbyListLoad300(benchmark::State& state)
{
    Ptr<Kiln::Config> tree = replyTree();
    TEV::LobbyGetListResponse reply;
    reply.Init(tree.Get());
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    for (auto _ : state) {
        lobby->ProcessNetMessage(reply);
        benchmark::DoNotOptimize(lobby->GetRunningSessionsOrdered().data());
    }
    state.counters["sessions"] =
        double(lobby->GetOpenSessionsOrdered().size() + lobby->GetRunningSessionsOrdered().size());
}
BENCHMARK(BM_LobbyListLoad300)->Unit(benchmark::kMillisecond);

void BM_LobbyTurnUpdate(benchmark::State& state)
{
    Ptr<Kiln::Config> tree = replyTree();
    TEV::LobbyGetListResponse reply;
    reply.Init(tree.Get());
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    lobby->ProcessNetMessage(reply);
    Ptr<Kiln::Config> start = Kiln::Config::LoadFromJsonString(
        Kiln::String("{\"sessionID\":1100,\"users\":[4500],\"timeouts\":[\"60\"],\"reserves\":[\"300\"]}"));
    Ptr<Kiln::Config> end = Kiln::Config::LoadFromJsonString(Kiln::String("{\"sessionID\":1100,\"users\":[4500]}"));
    TEV::LobbyStartTurnUpdate startTurn;
    startTurn.Init(start.Get());
    TEV::LobbyEndTurnUpdate endTurn;
    endTurn.Init(end.Get());
    bool starting = true;
    for (auto _ : state) {
        if (starting)
            lobby->ProcessNetMessage(startTurn);
        else
            lobby->ProcessNetMessage(endTurn);
        starting = !starting;
        // The session keeps a copy of every update; a long run would measure that list.
        if (Ptr<TEV::MultiplayerSession> session = lobby->GetSession(1100))
            session->lobbyMsgs.clear();
    }
}
BENCHMARK(BM_LobbyTurnUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
