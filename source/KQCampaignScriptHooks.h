// The script items the game itself runs by name. The code names them only through these
// lists, and the data check walks the same lists, so a name the code runs is never missing
// from the bundle's scripts.
#ifndef KQ_CAMPAIGN_SCRIPT_HOOKS_H
#define KQ_CAMPAIGN_SCRIPT_HOOKS_H

namespace KQ {

struct CampaignScriptHooks {
    // Run from the campaign's own scripts ("campaign/campaignScripts" + language).
    static constexpr char kInitCampaign[] = "initcampaign";
    static constexpr char kOnlyWinnerDlg[] = "OnlyWinnerDlg";
    static constexpr char kFinalRaceDlg[] = "FinalRaceDlg";
    static constexpr char kMerchantGivesUp[] = "merchantGivesUp";
    static constexpr char kPirateEscape[] = "pirateEscape";
    static constexpr char kTreasureFound[] = "treasureFound";
    static constexpr const char* kCampaign[] = {kInitCampaign,    kOnlyWinnerDlg, kFinalRaceDlg,
                                                kMerchantGivesUp, kPirateEscape,  kTreasureFound};
    // Run from the custom scripts, which every game loads ("customScripts").
    static constexpr char kDominationHelp[] = "domination_Help";
    static constexpr const char* kCustom[] = {kDominationHelp};
};

}  // namespace KQ

#endif
