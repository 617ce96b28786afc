/*
 * Keeps the user ids of beaten opponents without repeats, writes them to the progress file and
 * custom data under one key, and unites them with a merged list.
 */
#include "KQAchDefeatOnlinePlayers.h"

namespace KQ {

AchDefeatOnlinePlayers::~AchDefeatOnlinePlayers() = default;

void AchDefeatOnlinePlayers::AchieveDefeatOnlinePlayer(int32_t userId)
{
    AchievementLists::CountDistinct(*this, defeatedPlayers, userId);
}

Ptr<Kiln::ConfigMapping> AchDefeatOnlinePlayers::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Ints(defeatedPlayers, true));
}

void AchDefeatOnlinePlayers::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    // The ids as text, as the server keeps them.
    AchievementLists::Put(entry, kDataKey, AchievementLists::Ints(defeatedPlayers, true));
}

void AchDefeatOnlinePlayers::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    // The list in memory is replaced, not united, and ends up empty when the entry has no such
    // sequence.
    defeatedPlayers = AchievementLists::ReadInts(&entry, kDataKey);
}

void AchDefeatOnlinePlayers::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    AchievementLists::AppendMissing(defeatedPlayers, AchievementLists::ReadInts(data.Get(), kDataKey));
}

}  // namespace KQ
