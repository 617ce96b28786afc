// What the server says about an online game's players and results, as JSON text after a
// selector byte: 0 the session's player list (every player ends either seated or replaced,
// never both, and the list written back has one entry per seated player), 1 the rank report's
// ranked result (bounded, its criteria's texts unable to open a tag), 2 the game's end-of-game message
// (what it writes reads into a new message that writes the same again).
#include "FuzzTarget.h"

#include "KQKQFinalizeGameSessionMessage.h"
#include "KQRankUpdateData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

Kiln::String Binary(Kiln::ConfigMapping const& mapping)
{
    Kiln::String out;
    mapping.SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(online_results)
{
    if (size < 1)
        return 0;
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data + 1), length);
    switch (data[0] % 3) {
    case 0: {
        Ptr<Kiln::NetPlayersInfo> info = Kiln::NetPlayersInfo::LoadFromConfig(tree.Get());
        for (const Kiln::NetPlayersInfo::PlayerInfo& seated : info->players)
            if (info->replaced.count(seated))
                std::abort();
        if (info->GetAsConfig()->AsSeq().size() != info->players.size())
            std::abort();
        break;
    }
    case 1: {
        using Ranked = KQ::FlightScene::RankedData;
        Ptr<Ranked> update = new Ranked(tree.Get(), Kiln::String("EN"), nullptr);
        if (update->thresholds.size() > size_t(Ranked::kMaxEntries) ||
            update->criteria.size() > size_t(Ranked::kMaxEntries) || update->gainedTotal > Ranked::kMaxScore ||
            update->gainedTotal < -Ranked::kMaxScore)
            std::abort();
        for (const Ptr<KQ::FlightScene::ScoreCriterion>& criterion : update->criteria)
            if (!criterion || std::memchr(criterion->text.c_str(), '<', size_t(criterion->text.length())))
                std::abort();
        break;
    }
    default: {
        KQ::KQFinalizeGameSessionMessage message;
        message.Init(tree.Get());
        const Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(350);
        KQ::KQFinalizeGameSessionMessage copy;
        copy.Init(written.Get());
        if (Binary(*copy.CreateDataConfig(350)) != Binary(*written) || copy.GetSessionId() != message.GetSessionId())
            std::abort();
        break;
    }
    }
    return 0;
}
