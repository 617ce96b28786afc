/*
 * Builds the player list of a game from the server's list and settles who sits in each slot.
 * LoadFromConfig reads each entry with PlayerInfo::Read, then follows the replacements from each
 * player with a slot to the last successor, who inherits that slot. Players passed on the way move
 * to a separate set of replaced ones. GetAsConfig writes out only the players that remain.
 */
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "Kiln/KilnLog.h"

#include <vector>

namespace Kiln {

namespace {

using Entries = std::set<NetPlayersInfo::PlayerInfo>;

// The first entry, in order, that took over the seat of the given user.
Entries::const_iterator findReplacement(Entries const& all, NetPlayersInfo::PlayerInfo const& replaced)
{
    // Widening the id to 64 bits keeps it positive, so user 4294967295 does not match a
    // replacementFor of -1. A player naming itself is passed over.
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->userId != replaced.userId && it->replacementFor == int64_t(replaced.userId))
            return it;
    return all.end();
}

}  // namespace

void NetPlayersInfo::PlayerInfo::Read(ConfigMapping& mapping)
{
    // A key that is absent leaves its field as it was, here and below. A negative id wraps: -1
    // becomes 4294967295.
    if (mapping.HasKey("userID"))
        userId = uint32_t(mapping.GetValueAsInt("userID", 0));
    if (mapping.HasKey("type"))
        playerType = uint32_t(mapping.GetValueAsInt("type", 0));
    if (mapping.HasKey("login"))
        login = mapping.GetValueAsString("login");
    if (mapping.HasKey("avatar"))
        avatar = mapping.GetValueAsString("avatar");
    if (mapping.HasKey("color"))
        color = Utils::GetStrAsColor(mapping.GetValueAsString("color"));
    if (mapping.HasKey("email"))
        email = mapping.GetValueAsString("email");
    // The value is text that holds JSON of its own, so it is parsed into a separate tree.
    if (mapping.HasKey("result_config"))
        resultConfig = Config::LoadFromJsonString(mapping.GetValueAsString("result_config"));
    if (mapping.HasKey("isMale"))
        isMale = mapping.GetValueAsBool("isMale", true);
    if (mapping.HasKey("is_ai"))
        isAI = mapping.GetValueAsBool("is_ai", false);
    if (mapping.HasKey("left_game"))
        leftGame = mapping.GetValueAsBool("left_game", false);
    if (mapping.HasKey("replacementFor"))
        replacementFor = mapping.GetValueAsInt("replacementFor", 0);
    if (mapping.HasKey("timeout_in"))
        timeout = mapping.GetValueAsLLInt("timeout_in", 0);
    if (mapping.HasMap("slot"))
        slot = Ptr<ConfigMapping>(mapping["slot"].AsMapping());
}

Ptr<NetPlayersInfo> NetPlayersInfo::LoadFromConfig(Config* config)
{
    // A null or non-list tree gives an empty object, not null.
    Ptr<NetPlayersInfo> info(new NetPlayersInfo);
    if (!config || !config->IsSeq())
        return info;
    Entries all;
    Entries seated;
    Entries replaced;
    for (Ptr<Config> const& element : config->AsSeq()) {
        if (!element || !element->IsMap())
            continue;
        PlayerInfo entry;
        entry.Read(*element->AsMapping());
        // A second entry of the same player changes nothing.
        if (all.insert(entry).second && entry.slot)
            seated.insert(entry);
    }
    // With user 5 in a slot, 7 replacing 5 and 9 replacing 7, the slot passes to 9, while 5 and 7
    // end up among the replaced. The walk runs over seated, so changing all inside it is harmless
    // to the iteration.
    for (PlayerInfo const& sitting : seated) {
        PlayerInfo current = sitting;
        // A server that lists a circle of replacements must not keep us here.
        std::vector<uint32_t> chain{current.userId};
        for (auto next = findReplacement(all, current); next != all.end(); next = findReplacement(all, current)) {
            bool seen = false;
            for (uint32_t id : chain)
                seen = seen || id == next->userId;
            // If 5 has the slot, 7 replaces 5 and 5 replaces 7, the walk reaches 7, meets 5 again
            // and stops: 7 keeps the slot and 5 counts as replaced.
            if (seen) {
                LogError(String("NET"), String::Format("Players: user %u replaces a player of its own chain; the chain "
                                                       "ends at user %u",
                                                       next->userId, current.userId));
                break;
            }
            replaced.insert(current);
            // Set elements are const, so the entry is copied, changed and inserted anew. The copy
            // has to come before the erase, which invalidates next.
            PlayerInfo successor = *next;
            successor.slot = current.slot;
            all.erase(next);
            all.insert(successor);
            chain.push_back(successor.userId);
            current = successor;
        }
    }
    // Removed only after the last chain, since findReplacement searches all while chains are
    // followed.
    for (PlayerInfo const& gone : replaced)
        all.erase(gone);
    info->players = std::move(all);
    info->replaced = std::move(replaced);
    return info;
}

Ptr<ConfigSequence> NetPlayersInfo::GetAsConfig() const
{
    Ptr<ConfigSequence> list(new ConfigSequence);
    for (PlayerInfo const& player : players) {
        Ptr<ConfigMapping> entry(new ConfigMapping);
        // Undoes the cast in Read: 4294967295 goes out as -1 and is read back as 4294967295.
        entry->Set("userID", int32_t(player.userId));
        entry->Set("type", int32_t(player.playerType));
        entry->Set("login", player.login);
        entry->Set("avatar", player.avatar);
        entry->Set("email", player.email);
        entry->Set("isMale", player.isMale);
        if (player.slot)
            entry->Add("slot", player.slot.Get());
        list->Add(entry.Get());
    }
    return list;
}

}  // namespace Kiln
