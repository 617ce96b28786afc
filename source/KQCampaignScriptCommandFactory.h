// The vocabulary of the campaign script language: one keyword makes one command, with its
// parameter letters, the word that ends its block, its kind of block and whether its effect
// waits while a saved game replays. Every command made gets the next number of a count the
// process keeps for its whole life.
#ifndef KQ_CAMPAIGN_SCRIPT_COMMAND_FACTORY_H
#define KQ_CAMPAIGN_SCRIPT_COMMAND_FACTORY_H

#include "KQCampaignScriptCommand.h"

#include "Kiln/KilnString.h"

#include <cstddef>

namespace KQ {

class CampaignScriptItem;

class CampaignScriptCommandFactory {
public:
    struct Entry {
        const char* keyword;
        const char* signature;
        const char* blockEnd;
        CampaignScriptCommand::BlockKind blockKind;
        // The effect is skipped while a saved game replays.
        bool skipWhileLoading;
        CampaignScriptCommand* (*make)(const Kiln::String& keyword, CampaignScriptItem* item,
                                       CampaignScriptCommand::ELoadingBehavior loading, const char* signature,
                                       const char* blockEnd);
    };

    // A new command owned by the caller, or null for a word that makes none (exact case).
    static CampaignScriptCommand* CreateCommand(const Kiln::String& keyword, CampaignScriptItem* item);
    // The whole table, for the tools that check scripts.
    static const Entry* GetEntries(size_t& count);

    static int _ids;
};

}  // namespace KQ

#endif
