/*
 * Plays a row of meteors and shots against one or more ships, driven by a step machine: OneStep
 * runs the current step, which names its successor and may hand over to a substate first. Normally
 * each projectile is passed through twice, once for the decisions and once to show and apply them.
 * In sync mode silent previews first find how far each ship's fate needs no choice, the local
 * person then decides the whole row, and finally ships and dice are set back and everything is
 * replayed from the choices filed by player and projectile. Two small states send and await the
 * marks that keep devices together.
 */
#include "KQFlightSceneProjectileStates.h"

#include "KQAdventureCard.h"
#include "KQFlashQueue.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnRandom.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cctype>

namespace KQ {

namespace {

// Inside this namespace the plain name ImpactStep means the value 7, since the enumerator hides
// the enum of the same name. DoneStep has no case in OneStep, so a finished state does nothing
// more.
enum ImpactStep : int32_t {
    PreviewStep = 0,
    PreviewDoneStep = 1,
    NextProjectileStep = 2,
    TutorialStep = 3,
    EvaluateStep = 4,
    CannonsStep = 5,
    ShieldsStep = 6,
    ImpactStep = 7,
    HitStep = 8,
    AfterPlayerStep = 9,
    TutorialShieldsStep = 10,
    ShowAvatarsStep = 11,
    SyncResultsStep = 12,
    DecisionsDoneStep = 13,
    DoneStep = 14,
};

// The tutorial's meteors fall where its script explains them.
constexpr int kTutorialDice[4][2] = {{5, 2}, {3, 3}, {1, 4}, {6, 2}};

// Does nothing when the achievement service or the named achievement is absent, so callers need no
// checks.
void achieve(const char* name)
{
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        if (Ptr<TEV::Achievement> const achievement = achievements->GetAchievement(Kiln::String(name)))
            achievement->AchieveObjective();
}

// Callers hold back personal achievements when this is true; it is false without a running
// mission.
bool passAndPlay()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission && mission->isPassAndPlay;
}

// Null slots and slots without a part are left out, so the result can be shorter than the input
// and its positions need not match.
std::vector<Ptr<ShipPart>> partsOf(const std::vector<Ptr<ShipSlot>>& slots)
{
    std::vector<Ptr<ShipPart>> parts;
    for (Ptr<ShipSlot> const& slot : slots)
        if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
            parts.push_back(part);
    return parts;
}

bool isCatapult(const ShipPart* part)
{
    return part && IsOfNamedType(part, ShipPartTypeManager::Catapult);
}

}  // namespace

// ---- ProjectileImpactState ----

FlightScene::ProjectileImpactState::ProjectileImpactState(FlightScene* owner, const char* series, bool meteor,
                                                          std::vector<Kiln::WeakPtr<Player>> targets, bool silent)
    : VisualState(owner), meteors(meteor)
{
    // Null text becomes an empty series, which ends at the first projectile step. For shots the
    // meteor series stays empty.
    projectiles = Kiln::String(series ? series : "");
    (meteors ? meteorSeries : shotSeries) = projectiles;
    construct(owner, std::move(targets), silent);
}

FlightScene::ProjectileImpactState::ProjectileImpactState(FlightScene* owner, const char* meteorsText,
                                                          const char* shots, std::vector<Kiln::WeakPtr<Player>> targets,
                                                          bool silent)
    : VisualState(owner), meteors(true)
{
    // Meteors come first in the joined text, and their length marks the border: with two meteors
    // and one shot, index 2 is the first to reach it and is treated as a shot.
    meteorSeries = Kiln::String(meteorsText ? meteorsText : "");
    shotSeries = Kiln::String(shots ? shots : "");
    projectiles = meteorSeries + shotSeries;
    construct(owner, std::move(targets), silent);
}

FlightScene::ProjectileImpactState::~ProjectileImpactState() = default;

// Gives the row for the per-player tables, or -1 for no player or an id outside them. The targets
// are filtered with it in construct, which is why later code may use the result for a target
// without checking again.
int FlightScene::ProjectileImpactState::TableIndex(const Player* player)
{
    if (!player)
        return -1;
    int const id = int(player->GetID().value);
    if (id >= 0 && id < kMaxPlayers)
        return id;
    S3E_TRACE("GAME", "Player id %d has no place in the projectile tables and is left out", id);
    return -1;
}

void FlightScene::ProjectileImpactState::construct(FlightScene* owner, std::vector<Kiln::WeakPtr<Player>> targets,
                                                   bool silent)
{
    showingResults = false;
    localDecisions = true;
    Game* game = GetZUDeze();
    // Taken before the first die is thrown; restoreRandom goes back to this point.
    savedRandomState = game ? game->GetRandom().state : 0;
    // stepNextProjectile counts up before it looks, so the first projectile becomes number 0.
    index = -1;
    preview = silent;
    GameSession* gameSession = GetZUDezeSession();
    // The part counts at the start are the base from which endSeries works out each ship's losses.
    if (gameSession)
        for (int i = 0; i < gameSession->GetPlayersCount(); ++i) {
            Ptr<Player> const player = gameSession->GetKQPlayer(i);
            int const id = player ? int(player->GetID().value) : -1;
            if (id >= 0 && id < kMaxPlayers && player->ship)
                partsAtStart[size_t(id)] = player->ship->getPartsCount();
        }
    // An empty target list means everybody in the lane, in the lane's order.
    if (targets.empty() && owner && owner->lane)
        for (Ptr<Player> const& player : owner->lane->GetPlayersInOrder())
            targets.push_back(player.Get());
    // Ids beyond the four seats would write past the tables: such a player is not a target.
    for (Kiln::WeakPtr<Player> const& player : targets)
        if (TableIndex(player.Get()) >= 0 && player->ship)
            players.push_back(player);
    // Sync mode needs a multiplayer session and at least two targets. A preview never enters it,
    // so previews cannot start previews of their own.
    syncMode =
        gameSession && gameSession->multiplayer && players.size() > 1 && !preview && !gameSession->IsAutopilotEnabled();
    step = syncMode ? PreviewStep : NextProjectileStep;
    if (!preview && owner) {
        owner->detailBorder = owner->defaultDetailBorder + 1.0f;
        owner->SetAxisLabelsEnabled(true);
        owner->projectileImpactMark = true;
    }
}

Ship* FlightScene::ProjectileImpactState::currShip() const
{
    return currPlayer ? currPlayer->ship.Get() : nullptr;
}

// Null during a preview, which turns avatarIcon and the other users into no-ops without a check of
// their own.
FlightAvatar* FlightScene::ProjectileImpactState::currAvatar() const
{
    if (preview || !scene || !scene->lane || !currPlayer)
        return nullptr;
    return scene->lane->GetAvatarByPlayer(currPlayer.Get());
}

// True only for the person at this device; a player whose seat is run by the computer does not
// count, even here.
bool FlightScene::ProjectileImpactState::isLocalHuman(const Player* player) const
{
    return player && session && session->GetThisPlayer().Get() == static_cast<const Kiln::Player*>(player) &&
           !player->HasAI();
}

bool FlightScene::ProjectileImpactState::currIsLocalHuman() const
{
    return isLocalHuman(currPlayer.Get());
}

void FlightScene::ProjectileImpactState::avatarIcon(const char* icon)
{
    if (FlightAvatar* avatar = currAvatar()) {
        avatar->Clear();
        avatar->AppendIcon(icon, true, false);
    }
}

void FlightScene::ProjectileImpactState::setStatus(const Kiln::String& text)
{
    if (!preview && scene && scene->statusBar)
        scene->statusBar->SetLabel(text, static_cast<TEV::Player*>(nullptr));
}

// The index is shown counted from one. Without a string table the bare key is displayed.
void FlightScene::ProjectileImpactState::setStrikesStatus(bool replay)
{
    if (!scene)
        return;
    char const* key = replay ? (meteors ? "stat_replay_asteroid_n" : "stat_replay_missile_n")
                             : (meteors ? "stat_eval_asteroid_n" : "stat_eval_missile_n");
    setStatus(scene->strings ? scene->strings->Msg(Kiln::String(key), int(index + 1)) : Kiln::String(key));
}

void FlightScene::ProjectileImpactState::Init()
{
    VisualState::Init();
    if (preview)
        return;
    Delay(2.0f);
    if (scene && scene->lane) {
        // The lane's camera angle is kept here and put back by endSeries.
        savedCamTheta = scene->lane->camTheta;
        scene->lane->camTheta = kTrackCamTheta;
    }
    if (players.size() == 1 && scene)
        scene->SetView(true, players.front()->ship.Get(), true);
    if (!syncMode)
        return;
    for (Kiln::WeakPtr<Player> const& player : players) {
        if (!player)
            continue;
        // The tokens already marked for removal before the series are remembered, because
        // restoreShip has to mark them again after it undoes the damage. The row is valid since
        // construct admitted only players with a place in the tables.
        markedTokens[size_t(TableIndex(player.Get()))] = player->ship->tokensToRemove;
        playersQueue.push_back(player);
    }
    if (scene)
        scene->projectileTurnsMark = true;
}

void FlightScene::ProjectileImpactState::OneStep(float)
{
    // A step may switch back to the parent state and drop the last outside reference; this one
    // keeps the object alive until the preview flag has been read at the end.
    Ptr<ProjectileImpactState> keep(this);
    switch (step) {
    case PreviewStep:
        stepPreview();
        break;
    case PreviewDoneStep:
        stepPreviewDone();
        break;
    case NextProjectileStep:
        stepNextProjectile();
        break;
    case TutorialStep:
        stepTutorial();
        break;
    case EvaluateStep:
        stepEvaluate();
        break;
    case CannonsStep:
        stepCannons();
        break;
    case ShieldsStep:
        stepShields();
        break;
    case ImpactStep:
        stepImpact();
        break;
    case HitStep:
        stepHit();
        break;
    case AfterPlayerStep:
        stepAfterPlayer();
        break;
    case TutorialShieldsStep:
        stepTutorialShields();
        break;
    case ShowAvatarsStep:
        stepShowAvatars();
        break;
    case SyncResultsStep:
        stepSyncResults();
        break;
    case DecisionsDoneStep:
        stepDecisionsDone();
        break;
    default:
        break;
    }
    // A preview shows nothing and so waits for nothing: it runs through in one go.
    if (preview)
        ResetDelay(0);
}

// Undoes the damage and then marks again the tokens that Init saved. It serves after a preview and
// after the decision pass, so the next pass begins with the ship as it was.
void FlightScene::ProjectileImpactState::restoreShip(Player* player)
{
    int const id = TableIndex(player);
    if (id < 0 || !player->ship)
        return;
    player->ship->RevertDamage();
    for (Ptr<Token> const& token : markedTokens[size_t(id)])
        player->ship->AddTokenToRemove(token, false);
}

// Choices are filed under a projectile's index, so they fit the replay only if each index gets the
// same line again.
void FlightScene::ProjectileImpactState::restoreRandom()
{
    // Every preview and both passes throw the same dice.
    if (Game* game = GetZUDeze()) {
        game->GetRandom().state = savedRandomState;
        game->GetRandom().seed = savedRandomState;
    }
}

// Power lasts for one projectile: stepNextProjectile clears it before each new one.
void FlightScene::ProjectileImpactState::unpowerTargets()
{
    for (Kiln::WeakPtr<Player> const& player : players)
        if (player && player->ship)
            player->ship->UnpowerAllParts(!preview);
}

// Fills the queue afresh and takes its first player as the current one. If nobody qualifies, the
// current player stays null, which stepNextProjectile reads as nothing to handle.
void FlightScene::ProjectileImpactState::queueTargets(bool onlyLocalHuman)
{
    playersQueue.clear();
    currPlayer = nullptr;
    for (Kiln::WeakPtr<Player> const& player : players)
        if (!onlyLocalHuman || isLocalHuman(player.Get()))
            playersQueue.push_back(player);
    PopNextPlayer();
}

// Alternates with stepPreviewDone, one target per round, until the queue is empty; only then is it
// settled whether this device has anything to decide.
void FlightScene::ProjectileImpactState::stepPreview()
{
    if (PopNextPlayer()) {
        // The child is this same class with the silent flag and a single target. The step is set
        // before the switch, so control resumes in stepPreviewDone.
        previewState = new ProjectileImpactState(scene, projectiles.c_str(), meteors, {currPlayer}, true);
        step = PreviewDoneStep;
        if (session)
            session->SetSubState(previewState.Get(), true);
        return;
    }
    bool localDecides = false;
    // This device has a decision to make only if the known part of its own player's row stops
    // short of the last projectile.
    for (Kiln::WeakPtr<Player> const& player : players)
        if (player && knownUpTo[size_t(TableIndex(player.Get()))] < lastIndex() && session &&
            session->GetThisPlayer().Get() == static_cast<Kiln::Player*>(player.Get()))
            localDecides = true;
    GameSession* game = GetZUDezeSession();
    Ptr<Player> const here = game ? game->GetKQThisPlayer() : nullptr;
    if (scene)
        scene->SetView(localDecides, localDecides && here ? here->ship.Get() : nullptr, true);
    // With nothing to decide here, the decision pass is skipped and the series starts directly
    // with the results.
    if (!localDecides) {
        showingResults = true;
        localDecisions = false;
    }
    step = NextProjectileStep;
}

void FlightScene::ProjectileImpactState::stepPreviewDone()
{
    if (previewState && !previewState->players.empty()) {
        Player* player = previewState->players.front().Get();
        int const id = TableIndex(player);
        // A preview stops on the projectile that needs a choice, so the one before it is the last
        // that is settled. In a row of four, stopping at index 2 gives 1; running through leaves
        // the index at 4 and gives 3, the last one.
        if (id >= 0)
            knownUpTo[size_t(id)] = std::min(previewState->index, int32_t(projectiles.length())) - 1;
        // The preview broke the real ship and drew from the real dice, so both are put back before
        // the next target is tried.
        restoreShip(player);
    }
    previewState = nullptr;
    restoreRandom();
    step = PreviewStep;
}

void FlightScene::ProjectileImpactState::stepNextProjectile()
{
    ++index;
    unpowerTargets();
    if (!preview && scene && scene->lane)
        for (Kiln::WeakPtr<Player> const& player : players)
            if (FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get()))
                avatar->Clear();
    if (index >= int32_t(projectiles.length())) {
        endSeries();
        return;
    }
    // In the sync decision pass only the person at this device is asked; the other players'
    // choices arrive as events. In all other passes every target takes part.
    queueTargets(syncMode && !showingResults);
    // Nobody to ask in the decision pass leads straight to the replay; otherwise the series is
    // over.
    if (!currPlayer) {
        step = syncMode && !showingResults ? DecisionsDoneStep : DoneStep;
        if (step == DoneStep)
            endSeries();
        return;
    }
    bool const tutorialMeteor = IsTutorial() && index < int32_t(meteorSeries.length());
    if (preview) {
        // The same draws as the dice, without showing them.
        Game* game = GetZUDeze();
        // Two draws, as for two dice, keep the generator in step with the visible throw, so a
        // preview meets the same lines as the later passes.
        line = 0;
        for (int d = 0; d < 2; ++d)
            line += DieFace(game ? game->GetRandom().GetRand() : 0.0f);
    } else if (scene) {
        if (tutorialMeteor) {
            // The table holds four throws, so the index is checked before it is used. The first
            // meteor falls on 5 + 2 = 7.
            if (index < 4)
                scene->ThrowDices(2, true, kTutorialDice[index]);
        } else {
            scene->ThrowDices(2, true, nullptr);
        }
        line = scene->GetDiceValue(0) + scene->GetDiceValue(1);
    }
    // Past the meteor part of the joined text the remaining letters are shots; the flag then
    // steers pictures, words and defences.
    if (index >= int32_t(meteorSeries.length()))
        meteors = false;
    letter = projectiles.c_str()[index];
    lines.push_back(line);
    if (!preview && scene && scene->currentCard)
        scene->currentCard->HighlightItem(index);
    Delay(kDiceWaitMs);
    // A replayed projectile first has to wait until the people concerned have sent their decisions
    // for it.
    if (syncMode && showingResults)
        step = SyncResultsStep;
    else if (tutorialMeteor && !preview)
        step = TutorialStep;
    else
        step = EvaluateStep;
}

void FlightScene::ProjectileImpactState::stepTutorial()
{
    // Set before the script starts, so that the evaluation follows when the script returns.
    step = EvaluateStep;
    GameSession* game = GetZUDezeSession();
    Ptr<Player> const here = game ? game->GetKQThisPlayer() : nullptr;
    if (index == 0 && scene && here) {
        scene->SetView(true, here->ship.Get(), true);
        // Marking the view as saved keeps SwitchAndStoreSubstate from recording the present one
        // during this strike.
        viewSaved = true;
        ShowWarning();
        Delay(2000.0f);
        if (Game* kq = GetZUDeze())
            kq->GetAnalytics().TutorialStep(Kiln::String("20Shields"), 20);
    }
    if (session)
        session->SetSubState(new CampaignScriptState(scene, Kiln::String::Format("tutorialMeteor%d", int(index + 1))),
                             true);
}

// Tells whether the step is settled from the filed choices instead of being asked. It is false in
// previews and in the decision pass. In a replay it is true, except that a computer player in sync
// mode without a filed event still decides now; while a saved game loads, even that player goes by
// the record.
bool FlightScene::ProjectileImpactState::AutoEvalState(bool defence)
{
    if (preview || !showingResults)
        return false;
    if (syncMode && currPlayer && currPlayer->HasAI() && !(session && session->IsLoading())) {
        int const id = TableIndex(currPlayer.Get());
        bool const filed = id >= 0 && (defence ? chargeEvents[size_t(id)].count(index) != 0
                                               : lostPartsEvents[size_t(id)].count(index) != 0);
        return filed;
    }
    return true;
}

// Applies the filed powering for this projectile. No entry leaves the parts without power, and the
// next step then treats the ship as undefended.
void FlightScene::ProjectileImpactState::ProcessChargeEvent()
{
    Ship* ship = currShip();
    int const id = TableIndex(currPlayer.Get());
    if (!syncMode || !ship || id < 0)
        return;
    auto const filed = chargeEvents[size_t(id)].find(index);
    if (filed == chargeEvents[size_t(id)].end() || !filed->second)
        return;
    // Guns take precedence because stepEvaluate fills only one of the two lists. The filed pairs
    // go through CheckedPowering against this ship and these parts before any token is spent.
    std::vector<Ptr<ShipPart>> const valid = partsOf(blastingGuns.empty() ? deflectingShields : blastingGuns);
    for (auto const& [part, token] : PoweringState::CheckedPowering(*ship, *filed->second, valid))
        ship->PowerPart(part.Get(), token.Get(), false);
}

// Keeps the substate after it ends, so stepAfterPlayer or stepSyncResults can read the events it
// received.
void FlightScene::ProjectileImpactState::SwitchAndStoreSubstate(Ptr<VisualState> state)
{
    // The view is recorded only the first time, when the person at this device is taken from
    // another ship to his own; a second record would overwrite the one ResetView needs.
    if (currIsLocalHuman() && scene && scene->shownShip.Get() != currShip() && !viewSaved) {
        savedViewShip = scene->shownShip;
        viewSaved = true;
    }
    storedSubStates.push_back(state);
    if (session)
        session->SetSubState(state.Get(), true);
}

// Files received events in the order they came, which matters because choices carry no projectile
// number here: each goes under the one after the sender's last known. With 1 known, a powering is
// filed under 2; the sync mark 2 then moves the next choice to 3.
void FlightScene::ProjectileImpactState::SortEventsFromState(Ptr<VisualState> state)
{
    if (!state)
        return;
    for (Ptr<TEV::BaseGameEvent> const& received : state->GetReceivedEvents()) {
        auto* event = dynamic_cast<BaseFlightEvent*>(received.Get());
        Player* sender = event ? event->GetKQPLayer() : nullptr;
        if (!event || !sender)
            continue;
        int const id = TableIndex(sender);
        if (id < 0)
            continue;
        size_t const row = size_t(id);
        if (auto* lost = dynamic_cast<EventFlightLostParts*>(event))
            lostPartsEvents[row][knownUpTo[row] + 1] = lost;
        else if (auto* sync = dynamic_cast<EventFlightProjectileSync*>(event))
            knownUpTo[row] = sync->syncNumber;
        else if (auto* powered = dynamic_cast<EventFlightTilesPowered*>(event); powered && syncMode)
            chargeEvents[row][knownUpTo[row] + 1] = powered;
    }
}

void FlightScene::ProjectileImpactState::stepEvaluate()
{
    Ship* ship = currShip();
    if (!ship) {
        step = AfterPlayerStep;
        return;
    }
    // Until a choice asks for its own words, the bar says which projectile comes.
    if (!(syncMode && showingResults))
        setStrikesStatus(false);
    if (FlightAvatar* avatar = currAvatar())
        avatar->Clear();
    // The lists belong to one ship and one projectile; leftovers from the last player would make
    // stepImpact see a defence that does not exist.
    blastingGuns.clear();
    deflectingShields.clear();
    cannonsAsked = false;
    metSlot = ship->GetFirstSlotInDirection(letter, line);
    Ptr<ShipPart> const part = metSlot ? metSlot->GetPart() : nullptr;
    vulnerable = part && part->IsVulnerable(meteors, letter);
    bool const decisionForPerson = !showingResults && !currPlayer->HasAI();
    // The default for every early return below; only a defence that needs power changes it to the
    // cannon or shield step.
    step = ImpactStep;
    if (!part) {
        if (showingResults)
            avatarIcon(meteors ? "flightScene/miss_meteor.png" : "flightScene/miss_shot.png");
        if (decisionForPerson)
            ShowWarning();
        return;
    }
    // Nothing is damaged, so no defence is looked for and both lists stay empty.
    if (!vulnerable) {
        if (showingResults)
            avatarIcon("flightScene/dialog_bounce.png");
        if (decisionForPerson)
            ShowWarning();
        return;
    }
    // The icon announces the hit at first; stepCannons or stepShields replaces it if a defence
    // turns out to be powered.
    avatarIcon(meteors ? "flightScene/dialog_hit_part.png" : "flightScene/dialog_hit_part_shot.png");
    if (!showingResults && currIsLocalHuman() && !preview && scene)
        setStatus(scene->flightString(meteors ? "stat_cant_prevent_asteroid" : "stat_cant_prevent_missile"));
    bool const big = std::isupper(static_cast<unsigned char>(letter)) != 0;
    std::vector<Ptr<ShipPart>> valid;
    bool shield = false;
    // Guns answer large meteors, shields answer small projectiles of both kinds, and a large shot
    // has no answer. The letter's case alone tells large from small.
    if (meteors && big) {
        blastingGuns = ship->FindGunsToBlastMeteor(letter, line);
        Ptr<ShipPart> const first = blastingGuns.empty() ? nullptr : blastingGuns.front()->GetPart();
        // Only the first gun is looked at. If it fires without power the list stays filled, and
        // stepImpact takes that as defended; an empty list leads to a hit.
        if (!first || !first->getType(true) || !first->getType(true)->IsPowerable()) {
            // No cannon, or one that fires without power: nobody chooses.
            if (first && showingResults)
                avatarIcon("flightScene/dialog_blast_meteor.png");
            if (decisionForPerson)
                ShowWarning();
            return;
        }
        valid = partsOf(blastingGuns);
        step = CannonsStep;
    } else if (!big) {
        deflectingShields = ship->FindPowerableShieldsToDeflect(letter);
        if (deflectingShields.empty()) {
            if (decisionForPerson)
                ShowWarning();
            return;
        }
        valid = partsOf(deflectingShields);
        shield = true;
        step = ShieldsStep;
    } else {
        // A heavy shot: nothing saves the tile.
        if (decisionForPerson)
            ShowWarning();
        return;
    }
    // The power is applied at once, and the step chosen above checks next time whether it was
    // enough.
    if (AutoEvalState(true)) {
        ProcessChargeEvent();
        return;
    }
    if (preview) {
        // The player has a choice to make: the preview ends here.
        step = DoneStep;
        if (session)
            session->SwitchBackState(true);
        return;
    }
    if (decisionForPerson)
        ShowWarning();
    // The letters still to come are handed to the choice: in a row of four at index 1, the last
    // two.
    Kiln::String const rest = Kiln::String(projectiles.c_str() + index + 1);
    SwitchAndStoreSubstate(
        new ProjectileDefensePoweringState(scene, currPlayer, valid, shield, meteors, metSlot, rest, letter));
}

// Counts only guns that hold power; one that needs none is not counted here, though
// GetGunToBlastMeteor accepts it.
bool FlightScene::ProjectileImpactState::IsGunPowered() const
{
    Ship* ship = currShip();
    return ship && std::any_of(blastingGuns.begin(), blastingGuns.end(), [ship](Ptr<ShipSlot> const& slot) {
               return slot->GetPart() && ship->IsPartPowered(slot->GetPart().Get());
           });
}

bool FlightScene::ProjectileImpactState::IsShieldPowered() const
{
    return GetPoweredShield() != nullptr;
}

// The first powered shield in list order, or null. It is also the one whose cell the glow grows
// from.
Ptr<ShipSlot> FlightScene::ProjectileImpactState::GetPoweredShield() const
{
    Ship* ship = currShip();
    for (Ptr<ShipSlot> const& slot : deflectingShields)
        if (ship && slot->GetPart() && ship->IsPartPowered(slot->GetPart().Get()))
            return slot;
    return nullptr;
}

// The first gun able to fire: one that needs no power, has no known type, or is powered now. Null
// means the meteor gets through.
Ptr<ShipSlot> FlightScene::ProjectileImpactState::GetGunToBlastMeteor() const
{
    Ship* ship = currShip();
    for (Ptr<ShipSlot> const& slot : blastingGuns) {
        Ptr<ShipPart> const part = slot->GetPart();
        if (ship && part &&
            (!part->getType(true) || !part->getType(true)->IsPowerable() || ship->IsPartPowered(part.Get())))
            return slot;
    }
    return nullptr;
}

void FlightScene::ProjectileImpactState::stepCannons()
{
    step = ImpactStep;
    Ship* ship = currShip();
    if (!GetGunToBlastMeteor() || !ship) {
        // An empty list is how stepImpact recognises an undefended strike, so guns without power
        // must be taken out here.
        blastingGuns.clear();
        return;
    }
    if (!showingResults)
        return;
    // Both kinds may be powered at once: the battery gun's icon then wins, but each kind gets its
    // own log entry.
    bool battery = false, catapult = false;
    for (Ptr<ShipSlot> const& slot : blastingGuns) {
        Ptr<ShipPart> const part = slot->GetPart();
        if (!part || !ship->IsPartPowered(part.Get()))
            continue;
        if (isCatapult(part.Get()))
            catapult = true;
        else if (part->getType(true) && part->getType(true)->IsEnergyPowered())
            battery = true;
    }
    if (battery)
        avatarIcon("flightScene/dialog_blast_meteor_double.png");
    else if (catapult)
        avatarIcon("flightScene/dialog_blast_meteor_catapult.png");
    if (meteors && scene && !preview) {
        if (battery)
            scene->AddLogEntry(Kiln::String("shoot_meteor"), currPlayer.Get());
        if (catapult)
            scene->AddLogEntry(Kiln::String("shoot_meteor_catapult"), currPlayer.Get());
    }
}

void FlightScene::ProjectileImpactState::stepShields()
{
    step = ImpactStep;
    // As with the cannons, emptying the list turns the strike into a hit.
    if (!GetPoweredShield()) {
        deflectingShields.clear();
        return;
    }
    avatarIcon("flightScene/dialog_deflect.png");
    if (showingResults && scene && !preview)
        scene->AddLogEntry(Kiln::String(meteors ? "reflect_by_shield" : "projectile_reflect_by_shield"),
                           currPlayer.Get());
}

void FlightScene::ProjectileImpactState::stepImpact()
{
    Ship* ship = currShip();
    if (syncMode && warningMarker) {
        warningMarker->RemoveFromParent();
        warningMarker = nullptr;
    }
    // A powering state may have run since stepEvaluate, so the first tile in the way is looked up
    // again. The vulnerable flag is still the one set there.
    metSlot = ship ? ship->GetFirstSlotInDirection(letter, line) : nullptr;
    // In the sync decision pass the person sees his own strike with its own flight time; the full
    // show for everybody comes in the replay.
    bool const localDecision = syncMode && !showingResults && currIsLocalHuman();
    if (!preview && ship) {
        // A choice's prompt has had its turn: the bar tells of the strike the picture shows.
        if (showingResults || localDecision)
            setStrikesStatus(syncMode && localDecisions && showingResults);
        if (showingResults)
            AnimImpact(ship, metSlot, kResultsFlight);
        else if (localDecision)
            AnimImpact(ship, metSlot, kDecisionFlight);
    }
    // A hit needs a vulnerable part and no defence left in either list, which is why the two steps
    // before this empty them when the power is missing.
    bool const hit = metSlot && vulnerable && blastingGuns.empty() && deflectingShields.empty();
    // Counted only in the decision pass, so the later showing of the same strike does not count a
    // second time.
    if (!showingResults && !preview && currIsLocalHuman()) {
        if (!blastingGuns.empty())
            achieve("n_big_meteors");
        if (!deflectingShields.empty())
            achieve("n_shielding");
        // A strike on a part without a hit counts only while this state has recorded no hit yet.
        if (metSlot && !hit && !hitSlot)
            achieve("junkscarred_veteran");
    }
    // Kept for stepHit, which breaks the ship at this slot.
    if (hit)
        hitSlot = metSlot;
    step = hit ? HitStep : AfterPlayerStep;
    if (localDecision)
        Delay(700.0f);
}

void FlightScene::ProjectileImpactState::stepHit()
{
    step = AfterPlayerStep;
    bool const localDecision = syncMode && !showingResults && currIsLocalHuman();
    if (!showingResults && !preview && currPlayer && currPlayer->IsThisPlayer() && !passAndPlay()) {
        // The old value is compared, so the third hit is the first to pass: it finds 2 in the
        // counter.
        if (hitCount++ >= 2)
            achieve("exp_3_hits");
    }
    if (preview || AutoEvalState(false)) {
        Ptr<ShipBreakingState> const breaking =
            new ShipBreakingState(scene, currPlayer, hitSlot, true, !preview, showingResults && !preview);
        breaking->startDelay = kBreakingStartDelay;
        // Parts can break off so that a choice is needed of which piece to keep. A preview cannot
        // choose and stops there; a replay takes the piece filed for this projectile, if there is
        // one.
        if (!breaking->GetResults().autoChoice) {
            if (preview) {
                step = DoneStep;
                if (session)
                    session->SwitchBackState(true);
                return;
            }
            int const id = TableIndex(currPlayer.Get());
            auto const filed = id >= 0 ? lostPartsEvents[size_t(id)].find(index) : lostPartsEvents[0].end();
            // The id is tested first, because for an invalid one the iterator belongs to another
            // map and must not be compared.
            if (id >= 0 && filed != lostPartsEvents[size_t(id)].end() && filed->second)
                breaking->SetSelectedPiece(filed->second->piece);
        }
        // A preview runs its breaking directly and does not store it, so no events are sorted from
        // it.
        if (preview) {
            if (session)
                session->SetSubState(breaking.Get(), true);
        } else {
            SwitchAndStoreSubstate(breaking.Get());
        }
        return;
    }
    Ptr<ShipBreakingState> const breaking =
        new ShipBreakingState(scene, currPlayer, hitSlot, syncMode, true, showingResults);
    if (syncMode && currPlayer->HasAI())
        breaking->startDelay = kBreakingStartDelay;
    // The breaking animation's time is in seconds and the delay in milliseconds: an animation of 2
    // leads to a wait of 2600.
    if (localDecision)
        Delay(breaking->animationTime * 1000.0f + 600.0f);
    SwitchAndStoreSubstate(breaking.Get());
}

void FlightScene::ProjectileImpactState::stepAfterPlayer()
{
    if (warningMarker) {
        warningMarker->RemoveFromParent();
        warningMarker = nullptr;
    }
    // The events must be sorted before the check below, since they decide whether this projectile
    // is already known for the player.
    for (Ptr<VisualState> const& state : storedSubStates)
        SortEventsFromState(state);
    storedSubStates.clear();
    int const id = TableIndex(currPlayer.Get());
    bool const loading = session && session->IsLoading();
    if (id >= 0) {
        size_t const row = size_t(id);
        // Without sync no mark will arrive, so the player's progress is moved on by hand; max
        // keeps it from going back.
        if (!syncMode && !showingResults)
            knownUpTo[row] = std::max(knownUpTo[row], index);
        // A mark is sent only if none is known yet for this projectile: by the local person while
        // deciding, or for a computer player during the replay. While a game loads, the logged
        // mark is used instead of a new one for the computer player.
        if (syncMode && knownUpTo[row] < index && (!showingResults || (currPlayer->HasAI() && !loading))) {
            SwitchAndStoreSubstate(new SendProjectileSyncState(scene, index, currPlayer));
        }
    }
    if (!showingResults)
        if (FlightAvatar* avatar = currAvatar())
            avatar->Clear();
    // Runs even if a substate was just started: it sets the step at which this state resumes
    // afterwards.
    nextPlayer();
}

void FlightScene::ProjectileImpactState::nextPlayer()
{
    if (PopNextPlayer()) {
        step = EvaluateStep;
        if (showingResults)
            Delay(kNextPlayerMs);
        return;
    }
    // Previews and the sync decision pass go through each projectile once; the second, visible
    // pass comes only with showingResults.
    if (preview || (syncMode && !showingResults)) {
        step = NextProjectileStep;
        return;
    }
    if (!showingResults) {
        // Everybody decided: the same projectile again, shown and applied.
        showingResults = true;
        // Read before ResetView changes the view, as the wait is for the lane to come back into
        // sight.
        bool const closeUp = scene && scene->closeView && players.size() > 1;
        queueTargets(false);
        if (closeUp)
            Delay(kLaneAnimMs);
        ResetView();
        if (scene)
            scene->nextPlayerScreenPending = true;
        step = EvaluateStep;
        return;
    }
    Delay(kShowMs + (syncMode ? kNextPlayerMs : 0.0f));
    step = ShowAvatarsStep;
}

void FlightScene::ProjectileImpactState::stepTutorialShields()
{
    step = NextProjectileStep;
    if (session)
        session->SetSubState(new CampaignScriptState(scene, Kiln::String("tutorialShieldsInfo")), true);
}

void FlightScene::ProjectileImpactState::stepShowAvatars()
{
    if (scene && scene->lane)
        for (Kiln::WeakPtr<Player> const& player : players)
            if (FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get()))
                avatar->Show();
    Delay(kShowMs);
    // Outside sync mode the next projectile begins with decisions again; in sync mode the replay
    // goes on to the end of the row.
    if (!syncMode)
        showingResults = false;
    // The shield explanation follows the third meteor, index 2.
    step = IsTutorial() && meteors && index == 2 ? TutorialShieldsStep : NextProjectileStep;
}

// The step is left unchanged while somebody is missing, so it runs again after the wait, sorts the
// events the waiting state received and checks anew.
void FlightScene::ProjectileImpactState::stepSyncResults()
{
    for (Ptr<VisualState> const& state : storedSubStates)
        SortEventsFromState(state);
    storedSubStates.clear();
    bool const loading = session && session->IsLoading();
    std::vector<Kiln::WeakPtr<Player>> waiting;
    // Computer players are not waited for, since their choices are made during the replay itself;
    // while loading they are included, because their marks come from the log.
    for (Kiln::WeakPtr<Player> const& player : players)
        if (player && knownUpTo[size_t(TableIndex(player.Get()))] < index && (!player->HasAI() || loading))
            waiting.push_back(player);
    if (!waiting.empty()) {
        SwitchAndStoreSubstate(new ProjectileSyncState(scene, index, waiting, meteors));
        return;
    }
    setStrikesStatus(localDecisions);
    step = EvaluateStep;
}

// Turns from deciding to replaying: the count goes back to the start, and ships and dice return to
// their first state. Only local players' ships are restored, as the decision pass handled no
// others.
void FlightScene::ProjectileImpactState::stepDecisionsDone()
{
    showingResults = true;
    index = -1;
    if (scene)
        scene->SetView(false, nullptr, true);
    viewSaved = false;
    for (Kiln::WeakPtr<Player> const& player : players)
        if (player && player->local)
            restoreShip(player.Get());
    restoreRandom();
    if (scene && scene->flashQueue)
        scene->flashQueue->AddLabel(scene->flightString("replaying").c_str());
    Delay(kReplayingMs);
    step = NextProjectileStep;
}

// Goes back to the view saved by SwitchAndStoreSubstate. It acts only outside sync mode and with
// several targets; a single target keeps his ship in view.
void FlightScene::ProjectileImpactState::ResetView()
{
    if (preview || !viewSaved || syncMode || players.size() <= 1 || !scene)
        return;
    scene->SetView(savedViewShip != nullptr, savedViewShip.Get(), true);
    viewSaved = false;
}

// Reached when the row is used up or nobody is left to handle. In the sync decision pass it only
// leads on to the replay; otherwise it reports the losses, tidies the scene and leaves the state.
void FlightScene::ProjectileImpactState::endSeries()
{
    ResetView();
    if (syncMode && !showingResults) {
        step = DecisionsDoneStep;
        return;
    }
    if (!preview && scene) {
        for (Kiln::WeakPtr<Player> const& player : players) {
            if (!player)
                continue;
            FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
            // Start minus present count: a ship that went from 20 parts to 17 shows -3. Without a
            // loss the avatar is only cleared.
            int const lost = partsAtStart[size_t(TableIndex(player.Get()))] - player->ship->getPartsCount();
            if (avatar) {
                avatar->Clear();
                if (lost > 0) {
                    avatar->AppendText(Kiln::String::Format("-%d", lost), true);
                    avatar->AppendIcon("flightScene/dialog_lost_part.png", true, false);
                    avatar->Show();
                }
            }
            if (player->IsThisPlayer() && meteors && !passAndPlay())
                if (TEV::Achievements* achievements = TEV::GetAchievements())
                    if (Ptr<TEV::Achievement> const row = achievements->GetAchievement(Kiln::String("meteors_row"))) {
                        // A broken streak is saved as broken, or it came back at the next start.
                        if (lost > 0)
                            row->ResetProgress();
                        else
                            row->AchieveObjective();
                    }
        }
        // Undoes what Init and construct set on the scene: dice, camera angle, view, card
        // highlight and the two marks.
        scene->HideDices(true);
        if (scene->lane)
            scene->lane->camTheta = savedCamTheta;
        scene->SetView(false, nullptr, true);
        if (scene->currentCard)
            scene->currentCard->ClearHighlight();
        scene->projectileTurnsMark = false;
        scene->projectileImpactMark = false;
    }
    step = DoneStep;
    if (session)
        session->SwitchBackState(true);
}

// ---- SendProjectileSyncState ----

FlightScene::SendProjectileSyncState::SendProjectileSyncState(FlightScene* owner, int32_t projectile,
                                                              Kiln::WeakPtr<Player> who)
    : VisualState(owner), player(who), projectileIndex(projectile)
{
}

FlightScene::SendProjectileSyncState::~SendProjectileSyncState() = default;

// Sends the mark once, and only when called for the player it concerns. Sending does not end the
// state; that happens when the event comes back through ProcessGameEvent.
int FlightScene::SendProjectileSyncState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    if (sent || !player || engine.Get() != static_cast<TEV::Player*>(player.Get()))
        return 0;
    // Set before sending, so a further call cannot send the mark again.
    sent = true;
    Ptr<EventFlightProjectileSync> const sync = new EventFlightProjectileSync;
    sync->actingPlayer.value = player->GetID().value;
    sync->syncNumber = projectileIndex;
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(sync.Get()), player->GetID());
    return 0;
}

void FlightScene::SendProjectileSyncState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    VisualState::ProcessGameEvent(event);
    auto* sync = dynamic_cast<EventFlightProjectileSync*>(event.Get());
    // Both the number and the player must match, so marks of other players or other projectiles do
    // not end the wait.
    if (done || !sync || sync->syncNumber != projectileIndex || sync->GetKQPLayer() != player.Get())
        return;
    done = true;
    if (session)
        session->SwitchBackState(true);
}

// ---- ProjectileSyncState ----

FlightScene::ProjectileSyncState::ProjectileSyncState(FlightScene* owner, int32_t projectile,
                                                      const std::vector<Kiln::WeakPtr<Player>>& waiting, bool meteor)
    : VisualState(owner), waitingPlayers(waiting), projectileIndex(projectile), meteors(meteor)
{
}

FlightScene::ProjectileSyncState::~ProjectileSyncState() = default;

// The flag lets the state switch back only once, although both Update and an incoming event may
// find the list empty.
void FlightScene::ProjectileSyncState::finishIfSynced()
{
    if (done || !waitingPlayers.empty())
        return;
    done = true;
    if (session)
        session->SwitchBackState(true);
}

void FlightScene::ProjectileSyncState::Update(float elapsedMs)
{
    // Finishing may release this state while Update is still running, so a reference is held until
    // the end.
    Ptr<ProjectileSyncState> keep(this);
    VisualState::Update(elapsedMs);
    if (done)
        return;
    // A player who dropped out is crossed off once a computer opponent has his seat, so the
    // wait never outlasts him; a replay waits for the logged sync points instead.
    if (!(session && session->IsLoading())) {
        // The loop goes over a copy because MarkPlayerSynced erases from the list itself, which
        // would upset the iteration. A player object that is gone compares equal to a null entry
        // and is crossed off too.
        std::vector<Kiln::WeakPtr<Player>> const replaced = waitingPlayers;
        for (Kiln::WeakPtr<Player> const& player : replaced)
            if (!player || player->HasAI())
                MarkPlayerSynced(player);
    }
    finishIfSynced();
}

// Only takes the computer player off the list; the next Update notices an empty list and ends the
// state.
int FlightScene::ProjectileSyncState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (who && who->HasAI())
        MarkPlayerSynced(who);
    return 0;
}

void FlightScene::ProjectileSyncState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    VisualState::ProcessGameEvent(event);
    auto* sync = dynamic_cast<EventFlightProjectileSync*>(event.Get());
    // A mark counts only for exactly this projectile; an earlier or later number leaves the player
    // on the list.
    if (!sync || sync->syncNumber != projectileIndex)
        return;
    MarkPlayerSynced(sync->GetKQPLayer());
    finishIfSynced();
}

// Players not on the list are ignored, so a repeated mark does no harm. The pointer is taken by
// value, so erasing the entry it came from does not affect it.
void FlightScene::ProjectileSyncState::MarkPlayerSynced(Kiln::WeakPtr<Player> player)
{
    auto const found = std::find_if(waitingPlayers.begin(), waitingPlayers.end(),
                                    [&player](Kiln::WeakPtr<Player> const& p) { return p.Get() == player.Get(); });
    if (found == waitingPlayers.end())
        return;
    waitingPlayers.erase(found);
    if (waitingPlayers.empty()) {
        if (scene && scene->statusBar)
            scene->statusBar->Clear();
    } else {
        UpdateStatus();
    }
}

void FlightScene::ProjectileSyncState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    UpdateStatus();
}

// Names the players still awaited, with the projectile counted from one. It leaves the bar alone
// once the list is empty, since MarkPlayerSynced has cleared it by then.
void FlightScene::ProjectileSyncState::UpdateStatus()
{
    if (!scene || !scene->statusBar || waitingPlayers.empty())
        return;
    Kiln::String const text = scene->strings
                                  ? scene->strings->Msg(Kiln::String("stat_waiting_for_players_to_finish_projectile"),
                                                        int(projectileIndex + 1), meteors ? 1 : 0)
                                  : Kiln::String("stat_waiting_for_players_to_finish_projectile");
    std::vector<TEV::Player*> about;
    for (Kiln::WeakPtr<Player> const& player : waitingPlayers)
        if (player)
            about.push_back(player.Get());
    scene->statusBar->SetLabel(text, about);
}

}  // namespace KQ
