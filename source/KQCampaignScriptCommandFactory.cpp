/*
 * Turns a word of a campaign script into the command object that carries it out. CreateCommand
 * looks the word up in kEntries, where a row gives the signature, block end, block kind, replay
 * flag and make function, and then stamps the new command with its kind and the next id from _ids.
 * Reading the parameters is left to the command's Parse, which follows the signature given here.
 * Several words can share one class, so class names and script words are separate things.
 * GetEntries gives the same table to other code.
 */
#include "KQCampaignScriptCommandFactory.h"

#include "KQCampaignScriptGameCommands.h"

#include <cstring>
#include <string_view>

namespace KQ {

// The quoted name is the C++ class, not the word a script uses: Ask makes a CSCQuestion.
// CampaignScriptCommand itself is made for SCRIPTS and for the END_OF words.
KILN_DEFINE_CLASS_NAME(CampaignScriptCommand, "CampaignScriptCommand");
KILN_DEFINE_CLASS_NAME(CSCBlock, "CSCBlock");
KILN_DEFINE_CLASS_NAME(CSCNext, "CSCNext");
KILN_DEFINE_CLASS_NAME(CSCVariable, "CSCVariable");
// SCRIPT reads one string and then a block up to END_OF_SCRIPT. The table writes block kinds as
// numbers, so its 4 means BLOCK_SCRIPT; renumbering the enum would silently change the rows.
KILN_DEFINE_CLASS_NAME(CSCScript, "CSCScript");
// MISSION has the same shape with kind 3, BLOCK_MISSION. ACT_MISSION also takes a string but opens
// no block.
KILN_DEFINE_CLASS_NAME(CSCMission, "CSCMission");
// MENU has no parameters, so Parse goes straight to the block that ends at END_OF_MENU.
KILN_DEFINE_CLASS_NAME(CSCMenu, "CSCMenu");
// Made by two words. After Parse, paramCount is 1 for OPT and 2 for OPT_MISSION, which reads a
// sentence after its string.
KILN_DEFINE_CLASS_NAME(CSCOpt, "CSCOpt");
// The signature VE puts the variable in slot 0, where IfResult looks. The sentence is therefore
// Text(1), while OPT has its only string in Text(0).
KILN_DEFINE_CLASS_NAME(CSCOptIf, "CSCOptIf");
// The row differs from OPT_IF only in word and class, so any difference in behaviour has to come
// from the class.
KILN_DEFINE_CLASS_NAME(CSCOptIfNot, "CSCOptIfNot");
// OPT_ONCE takes a plain string as OPT does and declares no variable, unlike the two words that
// follow.
KILN_DEFINE_CLASS_NAME(CSCOptOnce, "CSCOptOnce");
// The V makes Parse declare the variable, so merely reading this option touches the script's
// variables before anything runs.
KILN_DEFINE_CLASS_NAME(CSCOptOnceIf, "CSCOptOnceIf");
KILN_DEFINE_CLASS_NAME(CSCOptOnceIfNot, "CSCOptOnceIfNot");
KILN_DEFINE_CLASS_NAME(CSCOptFirst, "CSCOptFirst");
// Read like OPT_MISSION, a string and then a sentence. The OPT words share END_OF_OPT and kind 5,
// so the closing word does not tell which of them opened the block.
KILN_DEFINE_CLASS_NAME(CSCOptMissionUnsolved, "CSCOptMissionUnsolved");
// The IF words have a block but kind 0, BLOCK_PLAIN. To learn whether a command has a block, test
// blockEnd and not blockKind.
KILN_DEFINE_CLASS_NAME(CSCIf, "CSCIf");
KILN_DEFINE_CLASS_NAME(CSCIfNot, "CSCIfNot");
// VI reads the variable first and the number second: for IF_IS with door and 3, Text(0) is door
// and Int(1) is 3, while Int(0) stays 0.
KILN_DEFINE_CLASS_NAME(CSCIfIs, "CSCIfIs");
KILN_DEFINE_CLASS_NAME(CSCIfMin, "CSCIfMin");
KILN_DEFINE_CLASS_NAME(CSCIfMax, "CSCIfMax");
// No variable comes first here, so the number is Int(0) and not Int(1) as in IF_MIN.
KILN_DEFINE_CLASS_NAME(CSCIfProb, "CSCIfProb");
KILN_DEFINE_CLASS_NAME(CSCIfHasCredits, "CSCIfHasCredits");
// The signature is empty, as for several tests below: the script line gives nothing to compare,
// and Parse goes straight to the block.
KILN_DEFINE_CLASS_NAME(CSCIfDebug, "CSCIfDebug");
KILN_DEFINE_CLASS_NAME(CSCIfMissionWon, "CSCIfMissionWon");
KILN_DEFINE_CLASS_NAME(CSCIfMissionLost, "CSCIfMissionLost");
KILN_DEFINE_CLASS_NAME(CSCIfTutorialSeen, "CSCIfTutorialSeen");
KILN_DEFINE_CLASS_NAME(CSCIfFromCampaign, "CSCIfFromCampaign");
// The script word is IF_ORDER. Its two numbers arrive in script order as Int(0) and Int(1).
KILN_DEFINE_CLASS_NAME(CSCIfFinalOrder, "CSCIfFinalOrder");
KILN_DEFINE_CLASS_NAME(CSCIfPositionOrder, "CSCIfPositionOrder");
KILN_DEFINE_CLASS_NAME(CSCIfAllResigned, "CSCIfAllResigned");
// The two mission result tests are written in mixed case, unlike the other IF words. The lookup is
// case-sensitive, so IF_MISSION_RESULT_MIN would make no command.
KILN_DEFINE_CLASS_NAME(CSCIfMissionResultMin, "CSCIfMissionResultMin");
KILN_DEFINE_CLASS_NAME(CSCIfMissionResultIs, "CSCIfMissionResultIs");
// ELSE has no block end of its own, so its Parse reads nothing and the words after it belong to
// the block it stands in.
KILN_DEFINE_CLASS_NAME(CSCElse, "CSCElse");
// The target is an L parameter. Int(0) is -1 until AssignLabels finds the name among the top
// item's labels, and stays -1 for a name that is not there.
KILN_DEFINE_CLASS_NAME(CSCGo, "CSCGo");
// SUB has the same L parameter as GO, so it too needs AssignLabels before it runs.
KILN_DEFINE_CLASS_NAME(CSCSub, "CSCSub");
// The target is a plain string. AssignLabels passes over it because its kind is not PARAM_LABEL,
// so Int(0) stays 0 and only Text(0) says where to go.
KILN_DEFINE_CLASS_NAME(CSCGoScript, "CSCGoScript");
KILN_DEFINE_CLASS_NAME(CSCSubScript, "CSCSubScript");
KILN_DEFINE_CLASS_NAME(CSCReturn, "CSCReturn");
// The row sets the replay flag, but that holds back only Command. The flow step of EXIT_MENU still
// runs during a replay.
KILN_DEFINE_CLASS_NAME(CSCExitMenu, "CSCExitMenu");
KILN_DEFINE_CLASS_NAME(CSCFinishMission, "CSCFinishMission");
KILN_DEFINE_CLASS_NAME(CSCQuitMission, "CSCQuitMission");
// SET reads the variable alone, so the value it gives is up to the class. SET_TO is the word that
// reads a number as well.
KILN_DEFINE_CLASS_NAME(CSCSet, "CSCSet");
KILN_DEFINE_CLASS_NAME(CSCSetTo, "CSCSetTo");
// SET, SET_TO, ADD and RESET leave the replay flag false, so their effects are repeated in a
// replay, after Parse has declared the variables afresh.
KILN_DEFINE_CLASS_NAME(CSCAdd, "CSCAdd");
KILN_DEFINE_CLASS_NAME(CSCReset, "CSCReset");
KILN_DEFINE_CLASS_NAME(CSCActMission, "CSCActMission");
KILN_DEFINE_CLASS_NAME(CSCSimple, "CSCSimple");
// Made by INIT_BUILD. Its kind is 1, BLOCK_PHASE, yet the row has no block end, so Parse reads no
// body for it.
KILN_DEFINE_CLASS_NAME(CSCBuildPhase, "CSCBuildPhase");
KILN_DEFINE_CLASS_NAME(CSCStartBuild, "CSCStartBuild");
// Five words make this class: FINISH_BUILDING, END_BUILDING, START_FLIGHT, EVALUATE_FLIGHT and
// END_FLIGHT. Their rows are otherwise the same, so only the keyword field says which one was
// written, and a change to the class touches them all.
KILN_DEFINE_CLASS_NAME(CSCStartFlight, "CSCStartFlight");
// Made by INIT_FLIGHT, the only other row with kind 1.
KILN_DEFINE_CLASS_NAME(CSCFlightPhase, "CSCFlightPhase");
// AddNode and ShowNode both make this class, with one string each.
KILN_DEFINE_CLASS_NAME(CSCAddNode, "CSCAddNode");
// The script word is HideNode. RemoveNode is not in the table and makes no command, although
// RemoveNodeButton and RemovePath are there.
KILN_DEFINE_CLASS_NAME(CSCRemoveNode, "CSCRemoveNode");
KILN_DEFINE_CLASS_NAME(CSCSetNodeInfoFromConfigFile, "CSCSetNodeInfoFromConfigFile");
KILN_DEFINE_CLASS_NAME(CSCSetNodeInteresting, "CSCSetNodeInteresting");
KILN_DEFINE_CLASS_NAME(CSCSetNodeBoring, "CSCSetNodeBoring");
KILN_DEFINE_CLASS_NAME(CSCSetNodeUnknown, "CSCSetNodeUnknown");
KILN_DEFINE_CLASS_NAME(CSCSetNodeKnown, "CSCSetNodeKnown");
// Made by AddNodeButton and by the shorter ShowButton; RemoveNodeButton and HideButton are paired
// in the same way.
KILN_DEFINE_CLASS_NAME(CSCAddNodeButton, "CSCAddNodeButton");
KILN_DEFINE_CLASS_NAME(CSCRemoveNodeButton, "CSCRemoveNodeButton");
KILN_DEFINE_CLASS_NAME(CSCSetNodeButtonFocus, "CSCSetNodeButtonFocus");
// ClearNodeButtonFocus and ResetFocus still need a string after them, because Parse calls
// ReadString for the S whatever follows.
KILN_DEFINE_CLASS_NAME(CSCClearNodeButtonFocus, "CSCClearNodeButtonFocus");
// The string is Text(0) and the number Int(1), since slots are counted over all parameters and not
// per kind.
KILN_DEFINE_CLASS_NAME(CSCSetFocusIfCredits, "CSCSetFocusIfCredits");
KILN_DEFINE_CLASS_NAME(CSCMovePlayerToNode, "CSCMovePlayerToNode");
// AddPath needs three strings, Text(0) to Text(2), while RemovePath and HidePath take one.
KILN_DEFINE_CLASS_NAME(CSCAddPath, "CSCAddPath");
// AddMission and ShowPath both make this class, so ShowPath does not lead to CSCAddPath.
KILN_DEFINE_CLASS_NAME(CSCAddMission, "CSCAddMission");
KILN_DEFINE_CLASS_NAME(CSCRemovePath, "CSCRemovePath");
// The word is HideAllPaths, and it reads two strings in spite of the All in its name.
KILN_DEFINE_CLASS_NAME(CSCRemoveAllPaths, "CSCRemoveAllPaths");
// The script words are CenterMapByNode and CenterMapByPath, without the Campaign of the class
// names.
KILN_DEFINE_CLASS_NAME(CSCCenterCampaignMapByNode, "CSCCenterCampaignMapByNode");
KILN_DEFINE_CLASS_NAME(CSCCenterCampaignMapByPath, "CSCCenterCampaignMapByPath");
KILN_DEFINE_CLASS_NAME(CSCAddInfoWindow, "CSCAddInfoWindow");
KILN_DEFINE_CLASS_NAME(CSCShowInfoWindow, "CSCShowInfoWindow");
// Made by UnlockShuttles, which takes no parameters.
KILN_DEFINE_CLASS_NAME(CSCAvailableShuttles, "CSCAvailableShuttles");
// The credit words run in a replay too. A class that must act differently then can look at
// loadingFlag, which Process sets before the flow step and the effect.
KILN_DEFINE_CLASS_NAME(CSCAddCredits, "CSCAddCredits");
KILN_DEFINE_CLASS_NAME(CSCSetCredits, "CSCSetCredits");
KILN_DEFINE_CLASS_NAME(CSCAddMissionCredits, "CSCAddMissionCredits");
// The two ByResult words read no number, unlike AddMissionCredits, so the amount cannot come from
// the script line.
KILN_DEFINE_CLASS_NAME(CSCAddMissionCreditsByResult, "CSCAddMissionCreditsByResult");
KILN_DEFINE_CLASS_NAME(CSCSubOpponentCreditsByResult, "CSCSubOpponentCreditsByResult");
KILN_DEFINE_CLASS_NAME(CSCAddOpponentsCredits, "CSCAddOpponentsCredits");
// The words are SaveState and LoadState. Both are skipped in a replay; otherwise going through the
// script again would save or load in the middle of restoring a game.
KILN_DEFINE_CLASS_NAME(CSCSaveCampaign, "CSCSaveCampaign");
KILN_DEFINE_CLASS_NAME(CSCLoadCampaign, "CSCLoadCampaign");
KILN_DEFINE_CLASS_NAME(CSCQuitCampaign, "CSCQuitCampaign");
KILN_DEFINE_CLASS_NAME(CSCSetTutorial, "CSCSetTutorial");
KILN_DEFINE_CLASS_NAME(CSCUnlockAchievement, "CSCUnlockAchievement");
// Progress and attempt are both read as SI: the string is Text(0) and the number Int(1).
// UnlockAchievement and ResetAchievement have only the string.
KILN_DEFINE_CLASS_NAME(CSCSetAchievementProgress, "CSCSetAchievementProgress");
KILN_DEFINE_CLASS_NAME(CSCSetAchievementAttempt, "CSCSetAchievementAttempt");
KILN_DEFINE_CLASS_NAME(CSCResetAchievement, "CSCResetAchievement");
KILN_DEFINE_CLASS_NAME(CSCUnlockChallenge, "CSCUnlockChallenge");
KILN_DEFINE_CLASS_NAME(CSCUnlockAvatar, "CSCUnlockAvatar");
KILN_DEFINE_CLASS_NAME(CSCUnlockShipPlan, "CSCUnlockShipPlan");
KILN_DEFINE_CLASS_NAME(CSCSetSpecCondition, "CSCSetSpecCondition");
KILN_DEFINE_CLASS_NAME(CSCSetMissionAsCompleted, "CSCSetMissionAsCompleted");
KILN_DEFINE_CLASS_NAME(CSCSetMissionAsFailed, "CSCSetMissionAsFailed");
KILN_DEFINE_CLASS_NAME(CSCSetTurnBased, "CSCSetTurnBased");
KILN_DEFINE_CLASS_NAME(CSCSetPlayersNum, "CSCSetPlayersNum");
KILN_DEFINE_CLASS_NAME(CSCSetPlayerOrder, "CSCSetPlayerOrder");
KILN_DEFINE_CLASS_NAME(CSCSetShipType, "CSCSetShipType");
// AddOpponent is skipped in a replay while the opponent modifiers below still run, so a modifier
// cannot count on the effect of AddOpponent having just happened.
KILN_DEFINE_CLASS_NAME(CSCAddOpponent, "CSCAddOpponent");
// The singular word reads two numbers and the plural one: 1 and 20 fill Int(0) and Int(1) here,
// while ModifyOpponentsBuildSpeed has only Int(0). One letter in the word thus changes how much is
// read from the file.
KILN_DEFINE_CLASS_NAME(CSCModifyOpponentBuildSpeed, "CSCModifyOpponentBuildSpeed");
KILN_DEFINE_CLASS_NAME(CSCModifyOpponentsBuildSpeed, "CSCModifyOpponentsBuildSpeed");
// Build quality has the same split, two numbers for the singular word and one for the plural.
KILN_DEFINE_CLASS_NAME(CSCModifyOpponentBuildQuality, "CSCModifyOpponentBuildQuality");
KILN_DEFINE_CLASS_NAME(CSCModifyOpponentsBuildQuality, "CSCModifyOpponentsBuildQuality");
KILN_DEFINE_CLASS_NAME(CSCSetAdventureCardsConfigFile, "CSCSetAdventureCardsConfigFile");
KILN_DEFINE_CLASS_NAME(CSCSetLoadPileFromDeck, "CSCSetLoadPileFromDeck");
KILN_DEFINE_CLASS_NAME(CSCDoNotShuffleAdvCards, "CSCDoNotShuffleAdvCards");
KILN_DEFINE_CLASS_NAME(CSCSetAdvPile, "CSCSetAdvPile");
KILN_DEFINE_CLASS_NAME(CSCSetSecretAdvPile, "CSCSetSecretAdvPile");
KILN_DEFINE_CLASS_NAME(CSCSetDeckPreparationScript, "CSCSetDeckPreparationScript");
KILN_DEFINE_CLASS_NAME(CSCSetFlightDeckPreparationScript, "CSCSetFlightDeckPreparationScript");
// TmpDeckLoad reads a string, the two plain ByType words read nothing, and the two Custom words
// read a string again.
KILN_DEFINE_CLASS_NAME(CSCTmpDeckLoad, "CSCTmpDeckLoad");
KILN_DEFINE_CLASS_NAME(CSCTmpDeckLoadByType, "CSCTmpDeckLoadByType");
KILN_DEFINE_CLASS_NAME(CSCTmpAlienDeckLoadByType, "CSCTmpAlienDeckLoadByType");
KILN_DEFINE_CLASS_NAME(CSCTmpCustomDeckLoadByType, "CSCTmpCustomDeckLoadByType");
KILN_DEFINE_CLASS_NAME(CSCTmpAlienCustomDeckLoadByType, "CSCTmpAlienCustomDeckLoadByType");
KILN_DEFINE_CLASS_NAME(CSCTmpDeckAdd, "CSCTmpDeckAdd");
KILN_DEFINE_CLASS_NAME(CSCTmpDeckCutTo, "CSCTmpDeckCutTo");
// All three numbers must be in the script, as Int(0) to Int(2): a signature has no optional
// letters, and each one causes a read.
KILN_DEFINE_CLASS_NAME(CSCSetSuperCardsCnt, "CSCSetSuperCardsCnt");
KILN_DEFINE_CLASS_NAME(CSCDeckClear, "CSCDeckClear");
KILN_DEFINE_CLASS_NAME(CSCDeckAddAllCards, "CSCDeckAddAllCards");
KILN_DEFINE_CLASS_NAME(CSCDeckAddCards, "CSCDeckAddCards");
KILN_DEFINE_CLASS_NAME(CSCDeckAddCardRound, "CSCDeckAddCardRound");
// ISI mixes kinds in one row of slots: 2, open and 4 give Int(0) 2, Text(1) open and Int(2) 4.
// Int(1) is 0 because a string leaves its value at the default.
KILN_DEFINE_CLASS_NAME(CSCDeckAddCardType, "CSCDeckAddCardType");
// Both rule words read a number and then two strings, so the strings start at Text(1).
KILN_DEFINE_CLASS_NAME(CSCDeckAddRuleRange, "CSCDeckAddRuleRange");
KILN_DEFINE_CLASS_NAME(CSCDeckAddRulePosition, "CSCDeckAddRulePosition");
KILN_DEFINE_CLASS_NAME(CSCDeckShuffle, "CSCDeckShuffle");
// The word is SaveShipIntoFile. Unlike SaveState it is not skipped, so its effect runs again in a
// replay.
KILN_DEFINE_CLASS_NAME(CSCSaveShip, "CSCSaveShip");
KILN_DEFINE_CLASS_NAME(CSCLoadShip, "CSCLoadShip");
// IISSI fills all five slots, the limit of kMaxParams. A sixth letter would still be read from the
// file, but nextParam would return null and the value would be lost.
KILN_DEFINE_CLASS_NAME(CSCAddPartToShip, "CSCAddPartToShip");
// SIIII takes the five slots as well, so AddStringParam can add nothing to this command.
KILN_DEFINE_CLASS_NAME(CSCAddPartToAsideSlot, "CSCAddPartToAsideSlot");
// Made by AddShipParts and SetShipParts, which only the keyword field tells apart. Both are
// skipped in a replay.
KILN_DEFINE_CLASS_NAME(CSCAddShipParts, "CSCAddShipParts");
KILN_DEFINE_CLASS_NAME(CSCAddCustomCard, "CSCAddCustomCard");
KILN_DEFINE_CLASS_NAME(CSCSetFlightStatusBar, "CSCSetFlightStatusBar");
KILN_DEFINE_CLASS_NAME(CSCAllShipsGiveUp, "CSCAllShipsGiveUp");
// The script word is GiveUpFlight; like AllShipsGiveUp it has no effect in a replay.
KILN_DEFINE_CLASS_NAME(CSCWaitForCardGiveUpFlight, "CSCWaitForCardGiveUpFlight");
// A number comes first here, so the string is Text(1); AlienHelpScript and FlightHelpScript have
// theirs in Text(0).
KILN_DEFINE_CLASS_NAME(CSCBuildingHelpScript, "CSCBuildingHelpScript");
KILN_DEFINE_CLASS_NAME(CSCAlienHelpScript, "CSCAlienHelpScript");
KILN_DEFINE_CLASS_NAME(CSCFlightHelpScript, "CSCFlightHelpScript");
// From here to the end the rows are skipped in a replay, with HideDlgScene as the one exception.
KILN_DEFINE_CLASS_NAME(CSCShowDlgScene, "CSCShowDlgScene");
// This effect runs even in a replay, so it can come without ShowDlgScene having run its own.
KILN_DEFINE_CLASS_NAME(CSCHideDlgScene, "CSCHideDlgScene");
// The text is read with S, so its kind is PARAM_STRING. The letter E appears only in OPT rows;
// both letters read the file alike and differ in the kind they store.
KILN_DEFINE_CLASS_NAME(CSCSay, "CSCSay");
KILN_DEFINE_CLASS_NAME(CSCSayChar, "CSCSayChar");
// Made by Ask, as CSCQuestionChar is by AskChar. In a replay the question's effect is left out but
// its flow step still runs.
KILN_DEFINE_CLASS_NAME(CSCQuestion, "CSCQuestion");
KILN_DEFINE_CLASS_NAME(CSCQuestionChar, "CSCQuestionChar");
// The script word is ShowChar, with two strings; FocusChar and HideChar need one.
KILN_DEFINE_CLASS_NAME(CSCChar, "CSCChar");
KILN_DEFINE_CLASS_NAME(CSCFocusChar, "CSCFocusChar");
KILN_DEFINE_CLASS_NAME(CSCHideChar, "CSCHideChar");
KILN_DEFINE_CLASS_NAME(CSCChangeChar, "CSCChangeChar");
// IIIS puts the string last, in Text(3), after the numbers Int(0) to Int(2).
KILN_DEFINE_CLASS_NAME(CSCShowHelpImage, "CSCShowHelpImage");
// Skipping this in a replay keeps a saved game from going through its old delays again.
KILN_DEFINE_CLASS_NAME(CSCDelay, "CSCDelay");
KILN_DEFINE_CLASS_NAME(CSCAnnounce, "CSCAnnounce");

// One counter for all scripts. Nothing here sets it back, so commands made by a later load go on
// from the last number.
int CampaignScriptCommandFactory::_ids = 0;

namespace {

// Gives the table a plain function pointer for each class, as the address of a constructor cannot
// be taken. T must derive from CampaignScriptCommand and accept these five arguments, or its row
// does not compile.
template <class T>
CampaignScriptCommand* make(const Kiln::String& keyword, CampaignScriptItem* item,
                            CampaignScriptCommand::ELoadingBehavior loading, const char* signature,
                            const char* blockEnd)
{
    // Nothing here keeps the pointer, so the receiver has to delete the command; the virtual
    // destructor of the base class lets it do so through a base pointer.
    return new T(keyword, item, loading, signature, blockEnd);
}

// SetLevelConfigFile and SetShipPartTypes are reserved and make no command; LABEL is read by
// the block parser.
const CampaignScriptCommandFactory::Entry kEntries[] = {
    {"SCRIPT", "S", "END_OF_SCRIPT", CampaignScriptCommand::BlockKind(4), false, &make<CSCScript>},
    {"MISSION", "S", "END_OF_MISSION", CampaignScriptCommand::BlockKind(3), false, &make<CSCMission>},
    {"MENU", "", "END_OF_MENU", CampaignScriptCommand::BlockKind(2), false, &make<CSCMenu>},
    {"OPT", "S", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOpt>},
    {"OPT_MISSION", "SE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOpt>},
    {"OPT_IF", "VE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptIf>},
    {"OPT_IFNOT", "VE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptIfNot>},
    {"OPT_ONCE", "S", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptOnce>},
    {"OPT_ONCE_IF", "VE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptOnceIf>},
    {"OPT_ONCE_IFNOT", "VE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptOnceIfNot>},
    {"OPT_FIRST", "S", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false, &make<CSCOptFirst>},
    {"OPT_MISSION_UNSOLVED", "SE", "END_OF_OPT", CampaignScriptCommand::BlockKind(5), false,
     &make<CSCOptMissionUnsolved>},
    {"IF", "V", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIf>},
    {"IFNOT", "V", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfNot>},
    {"IF_IS", "VI", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfIs>},
    {"IF_MIN", "VI", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMin>},
    {"IF_MAX", "VI", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMax>},
    {"IF_PROB", "I", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfProb>},
    {"IF_HAS_CREDITS", "I", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfHasCredits>},
    {"IF_DEBUG", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfDebug>},
    {"IF_MISSION_WON", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMissionWon>},
    {"IF_MISSION_LOST", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMissionLost>},
    {"IF_TUTORIAL_SEEN", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfTutorialSeen>},
    {"IF_FROM_CAMPAIGN", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfFromCampaign>},
    {"IF_ORDER", "II", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfFinalOrder>},
    {"IF_POSITION_ORDER", "II", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfPositionOrder>},
    {"IF_ALL_RESIGNED", "", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfAllResigned>},
    {"IfMissionResultMin", "I", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMissionResultMin>},
    {"IfMissionResultIs", "I", "END_OF_IF", CampaignScriptCommand::BlockKind(0), false, &make<CSCIfMissionResultIs>},
    {"ELSE", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCElse>},
    {"GO", "L", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCGo>},
    {"SUB", "L", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSub>},
    {"GO_SCRIPT", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCGoScript>},
    {"SUB_SCRIPT", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSubScript>},
    {"RETURN", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCReturn>},
    {"EXIT_MENU", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCExitMenu>},
    {"ACT_MISSION", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCActMission>},
    {"FINISH_MISSION", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCFinishMission>},
    {"QUIT_MISSION", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCQuitMission>},
    {"SET", "V", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSet>},
    {"SET_TO", "VI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetTo>},
    {"ADD", "VI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAdd>},
    {"RESET", "V", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCReset>},
    {"INIT_BUILD", "", "", CampaignScriptCommand::BlockKind(1), false, &make<CSCBuildPhase>},
    {"START_BUILDING", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartBuild>},
    {"FINISH_BUILDING", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartFlight>},
    {"END_BUILDING", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartFlight>},
    {"INIT_FLIGHT", "", "", CampaignScriptCommand::BlockKind(1), false, &make<CSCFlightPhase>},
    {"START_FLIGHT", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartFlight>},
    {"EVALUATE_FLIGHT", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartFlight>},
    {"END_FLIGHT", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCStartFlight>},
    {"AddNode", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddNode>},
    {"ShowNode", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddNode>},
    {"HideNode", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemoveNode>},
    {"SetNodeInfoFromConfigFile", "S", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCSetNodeInfoFromConfigFile>},
    {"SetNodeInteresting", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeInteresting>},
    {"SetNodeBoring", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeBoring>},
    {"SetNodeUnknown", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeUnknown>},
    {"SetNodeKnown", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeKnown>},
    {"AddNodeButton", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddNodeButton>},
    {"ShowButton", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddNodeButton>},
    {"RemoveNodeButton", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemoveNodeButton>},
    {"HideButton", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemoveNodeButton>},
    {"SetNodeButtonFocus", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeButtonFocus>},
    {"SetFocus", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetNodeButtonFocus>},
    {"ClearNodeButtonFocus", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCClearNodeButtonFocus>},
    {"ResetFocus", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCClearNodeButtonFocus>},
    {"SetFocusIfCredits", "SI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetFocusIfCredits>},
    {"MovePlayerToNode", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCMovePlayerToNode>},
    {"AddPath", "SSS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddPath>},
    {"AddMission", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddMission>},
    {"ShowPath", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddMission>},
    {"RemovePath", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemovePath>},
    {"HidePath", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemovePath>},
    {"HideAllPaths", "SS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCRemoveAllPaths>},
    {"CenterMapByNode", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCCenterCampaignMapByNode>},
    {"CenterMapByPath", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCCenterCampaignMapByPath>},
    {"AddInfoWindow", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddInfoWindow>},
    {"ShowInfoWindow", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCShowInfoWindow>},
    {"UnlockShuttles", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAvailableShuttles>},
    {"AddCredits", "I", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddCredits>},
    {"SetCredits", "I", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetCredits>},
    {"AddMissionCredits", "I", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddMissionCredits>},
    {"AddMissionCreditsByResult", "", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCAddMissionCreditsByResult>},
    {"SubOpponentCreditsByResult", "", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCSubOpponentCreditsByResult>},
    {"AddOpponentsCredits", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddOpponentsCredits>},
    {"SaveState", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCSaveCampaign>},
    {"LoadState", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCLoadCampaign>},
    {"QuitCampaign", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCQuitCampaign>},
    {"SetTutorial", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetTutorial>},
    {"UnlockAchievement", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCUnlockAchievement>},
    {"SetAchievementProgress", "SI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetAchievementProgress>},
    {"SetAchievementAttempt", "SI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetAchievementAttempt>},
    {"ResetAchievement", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCResetAchievement>},
    {"UnlockChallenge", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCUnlockChallenge>},
    {"UnlockAvatar", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCUnlockAvatar>},
    {"UnlockShipPlan", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCUnlockShipPlan>},
    {"SetSpecCondition", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetSpecCondition>},
    {"SetMissionAsCompleted", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetMissionAsCompleted>},
    {"SetMissionAsFailed", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetMissionAsFailed>},
    {"SetTurnBased", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetTurnBased>},
    {"SetPlayersNum", "I", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetPlayersNum>},
    {"SetPlayerOrder", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetPlayerOrder>},
    {"SetShipType", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetShipType>},
    {"AddOpponent", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCAddOpponent>},
    {"ModifyOpponentBuildSpeed", "II", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCModifyOpponentBuildSpeed>},
    {"ModifyOpponentsBuildSpeed", "I", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCModifyOpponentsBuildSpeed>},
    {"ModifyOpponentBuildQuality", "II", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCModifyOpponentBuildQuality>},
    {"ModifyOpponentsBuildQuality", "I", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCModifyOpponentsBuildQuality>},
    {"SetAdventureCardsConfigFile", "S", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCSetAdventureCardsConfigFile>},
    {"SetLoadPileFromDeck", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetLoadPileFromDeck>},
    {"DoNotShuffleAdvCards", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDoNotShuffleAdvCards>},
    {"SetAdvPile", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetAdvPile>},
    {"SetSecretAdvPile", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetSecretAdvPile>},
    {"SetDeckPreparationScript", "S", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCSetDeckPreparationScript>},
    {"SetFlightDeckPreparationScript", "S", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCSetFlightDeckPreparationScript>},
    {"TmpDeckLoad", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpDeckLoad>},
    {"TmpDeckLoadByType", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpDeckLoadByType>},
    {"TmpAlienDeckLoadByType", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpAlienDeckLoadByType>},
    {"TmpCustomDeckLoadByType", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpCustomDeckLoadByType>},
    {"TmpAlienCustomDeckLoadByType", "S", "", CampaignScriptCommand::BlockKind(0), false,
     &make<CSCTmpAlienCustomDeckLoadByType>},
    {"TmpDeckAdd", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpDeckAdd>},
    {"TmpDeckCutTo", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCTmpDeckCutTo>},
    {"SetSuperCardsCnt", "III", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetSuperCardsCnt>},
    {"DeckClear", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckClear>},
    {"DeckAddAllCards", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddAllCards>},
    {"DeckAddCards", "I", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddCards>},
    {"DeckAddCardRound", "II", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddCardRound>},
    {"DeckAddCardType", "ISI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddCardType>},
    {"DeckAddRuleRange", "ISS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddRuleRange>},
    {"DeckAddRulePosition", "ISS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckAddRulePosition>},
    {"DeckShuffle", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCDeckShuffle>},
    {"SaveShipIntoFile", "IS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSaveShip>},
    {"LoadShipFromFile", "IS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCLoadShip>},
    {"AddPartToShip", "IISSI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddPartToShip>},
    {"AddPartToAsideSlot", "SIIII", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddPartToAsideSlot>},
    {"AddShipParts", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCAddShipParts>},
    {"SetShipParts", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCAddShipParts>},
    {"AddCustomCard", "SI", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAddCustomCard>},
    {"SetFlightStatusBar", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCSetFlightStatusBar>},
    {"AllShipsGiveUp", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCAllShipsGiveUp>},
    {"GiveUpFlight", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCWaitForCardGiveUpFlight>},
    {"BuildingHelpScript", "IS", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCBuildingHelpScript>},
    {"AlienHelpScript", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCAlienHelpScript>},
    {"FlightHelpScript", "S", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCFlightHelpScript>},
    {"ShowDlgScene", "", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCShowDlgScene>},
    {"HideDlgScene", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CSCHideDlgScene>},
    {"Say", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCSay>},
    {"SayChar", "SS", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCSayChar>},
    {"Ask", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCQuestion>},
    {"AskChar", "SS", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCQuestionChar>},
    {"ShowChar", "SS", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCChar>},
    {"FocusChar", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCFocusChar>},
    {"HideChar", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCHideChar>},
    {"ChangeChar", "SS", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCChangeChar>},
    {"ShowHelpImage", "IIIS", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCShowHelpImage>},
    {"Delay", "I", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCDelay>},
    {"Announce", "S", "", CampaignScriptCommand::BlockKind(0), true, &make<CSCAnnounce>},
    {"SCRIPTS", "", "END_OF_SCRIPTS", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_SCRIPTS", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_SCRIPT", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_MISSION", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_MENU", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_OPT", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
    {"END_OF_IF", "", "", CampaignScriptCommand::BlockKind(0), false, &make<CampaignScriptCommand>},
};

}  // namespace

// Hands out the table itself and not a copy. It lives as long as the program, so the caller may
// keep the pointer but must not free it.
const CampaignScriptCommandFactory::Entry* CampaignScriptCommandFactory::GetEntries(size_t& count)
{
    // Worked out from the array, so a new row needs no change here.
    count = sizeof kEntries / sizeof kEntries[0];
    return kEntries;
}

// Compares whole words in table order and takes the first match: OPT_IF passes the OPT row and
// stops at its own. A second row for the same word would never be reached.
CampaignScriptCommand* CampaignScriptCommandFactory::CreateCommand(const Kiln::String& keyword,
                                                                   CampaignScriptItem* item)
{
    // With a string_view on the left, the comparison below goes by characters and not by pointer,
    // and copies no text.
    std::string_view const word(keyword.c_str(), size_t(keyword.length()));
    for (const Entry& entry : kEntries) {
        if (word != entry.keyword)
            continue;
        // The flag becomes the loading behaviour: Say gets LOADING_SKIP and SET gets LOADING_RUN.
        // The command comes back with its signature but no parameters, so the caller still has to
        // run Parse.
        CampaignScriptCommand* command = entry.make(
            keyword, item,
            entry.skipWhileLoading ? CampaignScriptCommand::LOADING_SKIP : CampaignScriptCommand::LOADING_RUN,
            entry.signature, entry.blockEnd);
        // The kind and the id are set after construction. A constructor still sees BLOCK_PLAIN and
        // -1, and whatever it stored in either field would be overwritten here.
        command->blockKind = entry.blockKind;
        // The first command gets 0 and the next 1. A word that is not found uses up no number.
        command->commandId = _ids++;
        return command;
    }
    // LABEL and the reserved words end here too, so null does not always mean a misspelt word; the
    // caller must test for it before using the result.
    return nullptr;
}

}  // namespace KQ
