// A four-player class III round of real-time building dealt onto the pile: the bundle's tile
// file read, the tiles in play picked, shuffled, made and scattered. Beside it the same file
// read and its records made into tiles with nothing else, which the dealing should stay
// close to: the picking, shuffling and scattering are small next to making the tiles.
#include "KQBenchShips.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"

#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kTileFile = "parts/allParts-update8.yaml";

// The platform folds names to lower case where the program keeps files: the bundle's tile
// file is read through a lower-case copy in the documents folder.
bool plantTileFile(const skeldon::bench::Files& files)
{
    const char* rom = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_ROM);
    if (!files.ok || !rom)
        return false;
    std::string lower = kTileFile;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    std::error_code failed;
    std::filesystem::create_directories((files.home / lower).parent_path(), failed);
    std::filesystem::copy_file(std::filesystem::path(rom) / kTileFile, files.home / lower,
                               std::filesystem::copy_options::overwrite_existing, failed);
    return !failed;
}

// The game object, its session of four players and a class III mission, up for one run.
struct Round {
    Round()
    {
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        for (int i = 0; i < 4; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i));
            session->AddPlayer(player.Get());
        }
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        KQ::MissionRound round;
        round.shipPlanType = KQ::ShipPlan::TypeIII;
        round.partsInfos = {KQ::PartsInfo(kTileFile, 1.0)};
        game->missionHandler->description.rounds.assign(1, round);
        this->round = round;
    }
    ~Round()
    {
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
    }
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    KQ::MissionRound round;
};

void BM_RoundTiles_ClassIIIFourPlayers_Ours(benchmark::State& state)
{
    skeldon::bench::ShipWorld world;
    if (!skeldon::bench::usable(state, world.ok && plantTileFile(world.files), skeldon::bench::kNoCatalogue))
        return;
    Round setup;
    size_t dealt = 0;
    for (auto _ : state) {
        Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
        setup.game->SetMainScene(scene.Get());
        scene->heap->SetSize(1000.0f, 1400.0f);
        scene->SetRoundParams(setup.round);
        dealt = scene->heap->GetParts().size();
        if (dealt == 0) {
            state.SkipWithError("no tiles were dealt");
            break;
        }
        setup.game->SetMainScene(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(dealt));
}

void BM_RoundTiles_ClassIIIFourPlayers_MakeOnly(benchmark::State& state)
{
    skeldon::bench::ShipWorld world;
    if (!skeldon::bench::usable(state, world.ok && plantTileFile(world.files), skeldon::bench::kNoCatalogue))
        return;
    Round setup;
    int const count = setup.game->missionHandler->GetPartsCount();
    for (auto _ : state) {
        Ptr<Kiln::Config> records = Kiln::Config::LoadFromYaml(kTileFile);
        if (!records || records->AsSeq().empty()) {
            state.SkipWithError("the tile file did not load");
            break;
        }
        std::vector<Ptr<KQ::ShipPart>> tiles;
        for (int i = 0; i < count; ++i)
            tiles.push_back(KQ::ShipPartHelper::CreateShipPart(*records->AsSeq()[size_t(i) % records->AsSeq().size()]));
        benchmark::DoNotOptimize(tiles.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

}  // namespace

BENCHMARK(BM_RoundTiles_ClassIIIFourPlayers_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundTiles_ClassIIIFourPlayers_MakeOnly)->Unit(benchmark::kMicrosecond);
