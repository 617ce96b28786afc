/*
 * Plays an enemy card, or one penalty of a combat zone, as a machine of numbered steps driven by
 * OneStep. On a card, the cannon ranges are shown first, then the enemy meets the players in turn:
 * a win leads to the reward and ends the attack, a tie lets the enemy go on, a loss costs tokens
 * or marks the player for shots that come at the end. In zone mode the fight is left out and one
 * given player takes the loss. The current player, the hands and the taken tokens live across
 * several steps, so each step relies on the ones before it.
 */
#include "KQFlightSceneEnemiesState.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include <cmath>
#include <cstdlib>

namespace KQ {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEnemySize = 512.0f;

// The player's cannon range; a ship without cannons has none.
std::pair<float, float> cannonRange(Player* player)
{
    return player && player->ship ? player->ship->GetCannonsMinMax() : std::pair<float, float>{0.0f, 0.0f};
}

}  // namespace

KILN_DEFINE_CLASS_NAME(FlightScene::EnemiesState, "FlightScene::EnemiesState");

// Reads the numbers the steps need once, from the card in play. In zone mode they come from the
// zone's penalties and the constructor returns early, leaving strength and reward unset by the
// card. A missing card or one of another kind makes the casts null, and nothing is read.
FlightScene::EnemiesState::EnemiesState(FlightScene* scene, EnemyType type, Kiln::WeakPtr<Player> player)
    : VisualState(scene), enemyType(type), zonePlayer(player)
{
    AdventureCard* card = scene ? scene->currentCard.Get() : nullptr;
    if (zoneMode()) {
        // The combat zone's line: only the penalty of this kind is read.
        if (auto* zone = dynamic_cast<AdventureCardCombatZone*>(card)) {
            if (type == Slavers)
                tokensToTake = std::abs(zone->penaltyCrew);
            else if (type == Smugglers)
                tokensToTake = std::abs(zone->penaltyCargo);
            else
                fireText = zone->penaltyFire;
        }
        return;
    }
    auto* enemy = dynamic_cast<AdventureCardEnemies*>(card);
    if (!enemy)
        return;
    rewardKind = int32_t(enemy->rewardType);
    credits = enemy->rewardCredits;
    crewRewardText = enemy->rewardCrew;
    strength = enemy->condition;
    // The reward costs days, whichever sign the card stores them with (the decks write them
    // as positive numbers, as the card faces show them).
    days = -std::abs(enemy->days);
    if (auto* slavers = dynamic_cast<AdventureCardSlavers*>(card))
        tokensToTake = std::abs(slavers->payout);
    if (auto* smugglers = dynamic_cast<AdventureCardSmugglers*>(card))
        tokensToTake = std::abs(smugglers->payout);
    if (auto* pirates = dynamic_cast<AdventureCardPirates*>(card))
        fireText = pirates->fire;
}

FlightScene::EnemiesState::~EnemiesState() = default;

// The comparison is exact. Firepower comes in whole or half points, which a float holds exactly:
// against strength 4, 4.5 wins, 4 ties and 3.5 loses.
FlightScene::EnemiesState::Outcome FlightScene::EnemiesState::Compare(float power, int32_t strength)
{
    if (power > float(strength))
        return Win;
    return power == float(strength) ? Tie : Loss;
}

// Asks when powering can still turn the result. Against strength 4, a range of 3 to 6 is asked,
// and so is 4 to 6, where a tie can become a win, and 2 to 4, where a loss can become a tie. 5 to
// 7 wins already and 1 to 3 loses anyway.
bool FlightScene::EnemiesState::OffersPowering(float min, float max, int32_t strength)
{
    return min != max && min <= float(strength) && float(strength) <= max;
}

// Null when no crew member matches, so callers test the result before they mark him for removal.
Ptr<Token> FlightScene::EnemiesState::DiplomatToken(Ship& ship)
{
    // The diplomat himself, whatever else shares his cabin.
    for (Ptr<Token> const& token : ship.GetTokenManager()->GetCrewList(nullptr, true)) {
        auto const* crew = dynamic_cast<TokenCrew const*>(token.Get());
        if (crew && crew->crewType == TokenCrew::CyanAlien && crew->blueAlienType == TokenCrew::Diplomat)
            return token;
    }
    return nullptr;
}

// Values outside 0 to 2 become -1. Messages and log entries receive this number, and EnemyName
// uses it as an index.
int FlightScene::EnemiesState::GetEnemyTypeInt(EnemyType type)
{
    int const value = int(type);
    return value >= 0 && value <= 2 ? value : -1;
}

// The order of the names must follow the numbers of the enemy types. An unknown type falls back to
// pirates, so the picture's path is built from a name in every case.
const char* FlightScene::EnemiesState::EnemyName(EnemyType type)
{
    static const char* const names[] = {"pirates", "slavers", "smugglers"};
    int const value = GetEnemyTypeInt(type);
    return value < 0 ? "pirates" : names[value];
}

// Without a game the middle value stands in, which makes the offsets centred on it come out as
// zero.
float FlightScene::EnemiesState::looks() const
{
    // Looks only: the rules' generator stays in step with the other devices.
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

bool FlightScene::EnemiesState::isHuman(Player* player) const
{
    return player && player->local && !player->HasAI();
}

// Pass-and-play missions and sessions still loading are ruled out, so a replayed card does not
// count again.
bool FlightScene::EnemiesState::achievementsAllowed() const
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return !(mission && mission->isPassAndPlay) && !(session && session->IsLoading());
}

// Counts below 1 are dropped, so an enemy of strength 0 or a reward of 0 credits reports nothing.
void FlightScene::EnemiesState::achieve(const char* name, int count) const
{
    TEV::Achievements* achievements = TEV::GetAchievements();
    if (!achievements || count < 1 || !achievementsAllowed())
        return;
    if (Ptr<TEV::Achievement> const achievement = achievements->GetAchievement(Kiln::String(name)))
        achievement->AchieveObjectives(count);
}

// The text may name the player in either case; the flag decides whether the label is also given
// him as its player.
void FlightScene::EnemiesState::status(const char* key, Player* player, bool withPlayer)
{
    if (!scene || !scene->statusBar || !scene->strings)
        return;
    Kiln::String const text = scene->strings->Msg(Kiln::String(key), player, GetEnemyTypeInt(enemyType));
    scene->statusBar->SetLabel(text, withPlayer ? static_cast<TEV::Player*>(player) : nullptr);
}

void FlightScene::EnemiesState::log(const char* key, Player* player)
{
    if (scene)
        scene->AddLogEntry(Kiln::String(key), player, GetEnemyTypeInt(enemyType));
}

void FlightScene::EnemiesState::Init()
{
    VisualState::Init();
    if (!scene)
        return;
    // A zone sends one player, so he is made the current one directly. A card fills the queue with
    // the fliers, and smugglers also switch the cargo price list on, which step 18 switches off
    // again.
    if (zoneMode()) {
        currPlayer = zonePlayer;
        Delay(1000);
    } else {
        FillPlayersQueue();
        status("stat_evaluating_enemy", nullptr, false);
        if (enemyType == Smugglers)
            scene->SetCargoPricelistEnabled(true);
    }
    // Added to the wait already pending, so that a zone's 1000 ms are extended and not replaced.
    Delay(GetDelay() + 250.0f);
    // The camera is tilted for the length of the attack; cleanUp puts the lane's default back.
    if (scene->lane)
        scene->lane->camTheta = 35.0f;
    scene->SetView(false, nullptr, true);
}

void FlightScene::EnemiesState::showEnemy()
{
    if (!scene || !scene->lane || !scene->currentCard)
        return;
    // The picture depends on kind and round: slavers in round 2 use
    // "flightScene/eyecandy/slavers2.png".
    Kiln::String const path =
        Kiln::String::Format("flightScene/eyecandy/%s%d.png", EnemyName(enemyType), int(scene->currentCard->round));
    enemyPicture = new TEV::Area(path.c_str(), TEV::Area::BG_IMAGE);
    enemyPicture->SetSize(kEnemySize, kEnemySize);
    scene->CreateOffscreenEyecandyBillboard(Ptr<TEV::Component>(enemyPicture.Get()), 0);
}

void FlightScene::EnemiesState::refreshCloseView()
{
    // The ship turned or moved: a close view shows it as it is now.
    if (scene && scene->closeView && scene->shownShip)
        scene->SetView(true, scene->shownShip.Get(), true);
}

TEV::Component* FlightScene::EnemiesState::billboard() const
{
    return scene ? scene->eyecandyBillboard.Get() : nullptr;
}

// Moves the enemy's picture next to the player it attacks. Without a picture, billboard or ship it
// does nothing, and the steps run on without the show.
void FlightScene::EnemiesState::approach(Player* player)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    TEV::Component* enemy = billboard();
    if (!enemyPicture || !enemy || !ship)
        return;
    float const a = ship->GetAngle();
    float const w = ship->GetScaledWidth();
    float const shown = enemyPicture->GetWidth() * enemyPicture->GetScaleX();
    // Beside the ship, as near as the canvas and the decks with the card in play let it.
    CIwFVec2 const beside(ship->GetX() - ((w / 2.0f + 50.0f) * std::cos(a) + shown / 2.0f),
                          ship->GetY() + (w / 2.0f + 50.0f) * std::sin(a));
    CIwFVec2 const at = scene->KeepPictureOnCanvas(beside, *enemyPicture, 1e9f);
    enemy->BeginAnimation();
    enemy->SetPosition(at.x, at.y);
    enemy->SetAngle(a / 2.0f);
    enemy->CommitAnimation(1.0f, Kiln::AnimEaseType(1));
}

void FlightScene::EnemiesState::OneStep(float)
{
    if (!scene || !session)
        return;
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
    // The usual path is 0 to 4, then 5, 6 or 7 for a win, tie or loss. A loss runs through 7 to
    // 12, and 13 moves on to the next player at step 2. A win runs through 14 and 15. Steps 16 to
    // 19 close the attack. A zone enters at 2 and jumps to 7.
    switch (step) {
    case 0:
        ClearDialogs();
        showEnemy();
        step = zoneMode() ? 2 : 1;
        // Catapults are turned to the front on the fliers' ships before the fights; in a zone
        // there is no fight to prepare for.
        if (!zoneMode() && scene->lane)
            for (Ptr<Player> const& flier : scene->lane->GetPlayersInOrder())
                if (flier->ship && flier->ship->plan)
                    for (int i = 0; i < int(flier->ship->plan->width * flier->ship->plan->height); ++i)
                        if (auto* catapult = dynamic_cast<ShipPartCatapult*>(flier->ship->GetPart(i).Get()))
                            catapult->RotateToFront();
        return;
    case 1: {
        // The first pass over the queue shows the ranges and uses the queue up, so it is filled
        // again here for the fights.
        if (!player) {
            FillPlayersQueue();
            scene->SetBackgroundSpeed(kMinBackgroundSpeed);
            step = 2;
            return;
        }
        auto const range = cannonRange(player);
        // Remembered by player id: step 3 uses it for the powering offer and step 6 to tell
        // whether a tied player could have won.
        cannonRanges[int32_t(player->GetID().value)] = range;
        if (avatar) {
            avatar->Clear();
            avatar->AppendText(range.first == range.second ? FormatFloat(range.first)
                                                           : FormatFloat(range.first) + "-" + FormatFloat(range.second),
                               true);
            avatar->AppendIcon("flightScene/dialog_gun.png", true, false);
            avatar->Show();
        }
        PopNextPlayer();
        Delay(250);
        return;
    }
    case 2:
        approach(player);
        // A zone has already named the loser, so powering and comparison are skipped and the
        // diplomat's offer at step 7 comes next.
        step = zoneMode() ? 7 : 3;
        Delay(900);
        return;
    case 3: {
        // The range from the first pass is used if there is one; otherwise it is worked out now.
        auto const found = player ? cannonRanges.find(int32_t(player->GetID().value)) : cannonRanges.end();
        auto const range = found == cannonRanges.end() ? cannonRange(player) : found->second;
        // Set before the sub-state is pushed, so the firepower is compared after the player has
        // made his choice.
        step = 4;
        if (player && OffersPowering(range.first, range.second, strength)) {
            session->SetSubState(new EnemyCombatPowerCannonsState(scene, player, strength), true);
            return;
        }
        Delay(250);
        return;
    }
    case 4: {
        if (avatar)
            avatar->Clear();
        // Read after powering, so cannons the player has just powered count. A missing ship fights
        // with 0.
        float const firepower = ship ? ship->GetCannonsPower() : 0.0f;
        Outcome const outcome = Compare(firepower, strength);
        if (fightObserver && player)
            fightObserver(*player, firepower, strength);
        outcomes.emplace_back(player, outcome);
        // The outcome's number is the next step: win 5, tie 6, loss 7. Renumbering the outcomes or
        // those cases must be done in both places.
        step = int32_t(outcome);
        if (scene->closeView) {
            scene->SetView(false, nullptr, true);
            Delay(1000);
        }
        // A ship that wins or ties makes a quarter turn towards the enemy. Its angle is saved
        // first, because the tie at step 6 and offerReward turn it back to that value; a losing
        // ship is not turned and needs no saved angle.
        if (outcome != Loss && ship) {
            savedShipAngle = ship->GetAngle();
            ship->BeginAnimation();
            ship->SetAngle(savedShipAngle + kPi / 2.0f);
            ship->CommitAnimation(0.5f, Kiln::AnimEaseType(1));
            Delay(GetDelay() + 500.0f);
        }
        return;
    }
    case 5: {
        // Read in cleanUp: a card that nobody wins clears the session's mark that all enemies were
        // defeated.
        someoneWon = true;
        if (player && player->IsThisPlayer() && ship) {
            // Looks for an alien already marked for removal while his ship wins. The loop stops at
            // the first one, so a win counts once even if several are marked.
            for (Ptr<Token> const& alien :
                 {ship->GetCyanAlienToken(), ship->GetBrownAlienToken(), ship->GetPurpleAlienToken()})
                if (alien && ship->IsTokenToRemove(alien)) {
                    // Counted in every kind of game, pass-and-play too.
                    if (TEV::Achievements* achievements = TEV::GetAchievements())
                        if (Ptr<TEV::Achievement> const borrowed =
                                achievements->GetAchievement(Kiln::String("aliens_using_human_technology")))
                            borrowed->AchieveObjective();
                    break;
                }
        }
        if (avatar) {
            avatar->AppendIcon("flightScene/dialog_fight_win.png", true, false);
            avatar->Show();
        }
        // Must start false, since FireSalvoPlayer sets it to true but does not clear it. It
        // decides whether the plunder sound is played.
        bool catapultFired = false;
        FireSalvoPlayer(5, catapultFired);
        if (TEV::Component* enemy = billboard(); enemy && enemyPicture) {
            if (catapultFired && !session->IsLoading())
                Sounds::PlayDelayedIfAny("FlightPlunder", 0.0f, 1.0f);
            enemy->RemoveAnimation(nullptr);
            enemy->BeginAnimation();
            enemy->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, 0.5f);
            enemy->SetPosition(enemy->GetX() - 200.0f, enemy->GetY());
            enemy->AddAnimPosKeyframe(1.5f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
            Ptr<TEV::Area> const flag = new TEV::Area("flightScene/eyecandy/white_flag.png", TEV::Area::BG_IMAGE);
            flag->SetSize(256.0f, 256.0f);
            flag->SetPivot(0.5f, 0.5f);
            flag->SetDrawLayer(2);
            flag->SetAnimLayer(2);
            flag->SetModelAlpha(0);
            // The flag is a child of the enemy's picture, so it moves along when the enemy backs
            // away.
            enemyPicture->Add(Ptr<TEV::Component>(flag.Get()), kEnemySize / 2.0f, 100.0f);
            flag->BeginAnimation();
            flag->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 1.0f);
            flag->SetModelAlpha(255);
            flag->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.3f, Kiln::ANIM_EASE_NONE,
                                       Kiln::ANIM_EASE_NONE, false);
        }
        status("stat_player_defeated_enemy", player, true);
        step = 14;
        Delay(2500);
        return;
    }
    case 6: {
        if (avatar) {
            avatar->AppendIcon("flightScene/dialog_fight_tie.png", true, false);
            avatar->Show();
        }
        if (ship) {
            // The ship lunges 200 to the right, falls back to 50 and ends at its starting place,
            // while the angle saved at step 4 is restored. The start is read first because the
            // calls below change the position.
            float const x = ship->GetX();
            float const y = ship->GetY();
            ship->BeginAnimation();
            ship->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, 0.5f);
            ship->SetPosition(x + 200.0f, y);
            ship->AddAnimPosKeyframe(0.25f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
            ship->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, 1.0f);
            ship->SetPosition(x + 50.0f, y);
            ship->AddAnimPosKeyframe(0.4f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
            ship->SetPosition(x, y);
            ship->AddAnimPosKeyframe(0.2f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
            ship->SetAngle(savedShipAngle);
            ship->AddAnimRotKeyframe(0.2f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
        }
        refreshCloseView();
        status("stat_player_tied_with_enemy", nullptr, false);
        Delay(1250);
        log(enemyType == Smugglers ? "smugglers_tie" : enemyType == Slavers ? "slavers_tie" : "pirates_tie", player);
        if (player && player->IsThisPlayer()) {
            // Notes a tie by a player who could have won. With strength 5 and a range of 3 to 7,
            // the upper end of 7 beats 5, so the tie qualifies; cleanUp uses the mark.
            auto const found = cannonRanges.find(int32_t(player->GetID().value));
            if (found != cannonRanges.end() && found->second.second > float(strength))
                tiedWithSpare = true;
        }
        step = 13;
        return;
    }
    case 7:
        // Reached by a lost fight and by zone penalties alike. With a diplomat aboard the player
        // may send him off instead of paying; the answer is read at step 8, and without him the
        // loss follows at once.
        if (ship && ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Diplomat, true)) {
            if (avatar && isHuman(player)) {
                avatar->Clear();
                avatar->AppendIcon("flightScene/dialog_aliencyan_diplomat.png", true, false);
                avatar->Show();
            }
            acceptState = new AcceptState(scene, player, true);
            acceptState->diplomatLeaving = true;
            step = 8;
            session->SetSubState(acceptState.Get(), true);
            return;
        }
        step = 9;
        return;
    case 8: {
        // Cleared for each answer, so a refusal does not keep the mark of an earlier player's
        // diplomat. cleanUp uses it to decide whether the zone's pirates still have to leave.
        diplomatLeft = false;
        bool const accepted = acceptState && acceptState->IsAccepted();
        acceptState = nullptr;
        if (!accepted || !ship) {
            step = 9;
            return;
        }
        diplomatLeft = true;
        if (Ptr<Token> const diplomat = DiplomatToken(*ship)) {
            ship->AddTokenToRemove(diplomat, true);
            DiplomatLeaveEyeCandy(Ptr<TokenCrew>(dynamic_cast<TokenCrew*>(diplomat.Get())));
        }
        // An accepted offer jumps over steps 9 to 12: no hands, no tokens taken and no shots for
        // this player.
        step = 13;
        Delay(3000);
        return;
    }
    case 9:
        if (avatar) {
            avatar->Clear();
            avatar->AppendIcon("flightScene/dialog_fight_loss.png", true, false);
            avatar->Show();
        }
        if (!zoneMode())
            status("stat_player_defeated_by_enemy", player, true);
        // Pirates take nothing now: they fire for show, and the real shots wait until step 16.
        // Slavers and smugglers send one hand per token wanted.
        if (enemyType == Pirates) {
            FireSalvoEnemy(5, ship);
            Delay(2500);
            if (!zoneMode())
                log("pirates_won", player);
        } else {
            makeHands(player);
            secondPass = false;
            needsChoice = false;
            Delay(2000);
        }
        // The list serves one player at a time. It must be empty here, because a choice at step 11
        // appends to it and lossReport counts all of it.
        takenTokens.clear();
        step = 10;
        return;
    case 10: {
        // Dropped before each pass, as step 11 tells by this pointer whether the player was given
        // a choice.
        losingTokensState = nullptr;
        step = 11;
        if (enemyType == Pirates) {
            playersToShoot.push_back(player);
            if (avatar) {
                avatar->AppendIcon("flightScene/dialog_shot.png", true, false);
                avatar->Show();
            }
            step = 13;
            return;
        }
        if (!ship)
            return;
        ShipTokenManager& tokens = *ship->GetTokenManager();
        if (enemyType == Smugglers) {
            // The cargo goes in the fixed order first; only a shortfall reaches the batteries.
            if (!secondPass) {
                takenTokens = AdventureCardSmugglers::GetSmugglersCargoTokensList(player, tokensToTake);
                for (Ptr<Token> const& cube : takenTokens)
                    ship->AddTokenToRemove(cube, true);
            }
            int const cargoCount = secondPass ? 0 : int(takenTokens.size());
            // Example: 3 wanted, 1 cube aboard and 4 batteries on two tiles. The first pass takes
            // the cube and leaves a shortfall of 2, which needs a choice. Step 11 lowers the
            // demand to 3 - 1 = 2 and comes back; the second pass counts no cargo, so the
            // shortfall is still 2 and the player picks the batteries.
            int const shortfall = tokensToTake - cargoCount;
            if (shortfall > 0) {
                ShipTokenManager::Tokens const batteries = tokens.GetBatteryList(nullptr, true);
                // With all batteries on one tile, it makes no difference which ones go, so nobody
                // is asked. The same holds when the shortfall takes them all. An empty list ends
                // in that branch too, and its loop takes nothing.
                bool oneTile = true;
                for (Ptr<Token> const& battery : batteries)
                    oneTile = oneTile && battery->GetParentPart() == batteries.front()->GetParentPart();
                if (shortfall >= int(batteries.size()) || oneTile) {
                    for (int i = 0; i < shortfall && i < int(batteries.size()); ++i) {
                        ship->AddTokenToRemove(batteries[size_t(i)], true);
                        takenTokens.push_back(batteries[size_t(i)]);
                    }
                } else if (secondPass) {
                    ShowBubbleAtBadGuy(0.5f, -0.25f, false);
                    losingTokensState = new LosingTokensState(scene, player, Token::Battery, shortfall, true);
                    session->SetSubState(losingTokensState.Get(), true);
                } else {
                    needsChoice = true;
                }
            }
            return;
        }
        ShipTokenManager::Tokens const crew = tokens.GetCrewList(nullptr, true);
        // A choice exists while fewer are wanted than are aboard. With 3 wanted and 3 aboard, or
        // fewer, the whole crew is marked without a question.
        if (tokensToTake < int(crew.size())) {
            ShowBubbleAtBadGuy(0.7f, -0.25f, false);
            losingTokensState = new LosingTokensState(scene, player, Token::Crew, tokensToTake, true);
            session->SetSubState(losingTokensState.Get(), true);
            return;
        }
        for (Ptr<Token> const& member : crew) {
            ship->AddTokenToRemove(member, true);
            takenTokens.push_back(member);
        }
        return;
    }
    case 11: {
        scene->SetView(false, nullptr, true);
        std::vector<Ptr<Token>> taken;
        // What this pass took, for the animation, as opposed to the player's whole loss. After a
        // choice these are the chosen tokens, which also join the full list, where cargo from the
        // first pass may already be.
        if (losingTokensState) {
            chosen = true;
            taken = losingTokensState->GetTokensToRemove();
            takenTokens.insert(takenTokens.end(), taken.begin(), taken.end());
        } else {
            taken = takenTokens;
        }
        if (bubble) {
            bubble->RemoveFromParent();
            bubble = nullptr;
        }
        if (secondPass && avatar)
            avatar->Clear();
        // Before a choice of batteries, just as many hands as cubes are used, so the rest remain
        // for the second pass. Otherwise all of them go home, some perhaps empty.
        animateTheft(taken, needsChoice ? taken.size() : hands.size());
        if (needsChoice) {
            // The first hands carried the cargo away; the rest wait for the chosen batteries.
            tokensToTake -= int(taken.size());
            size_t const drop = std::min(taken.size(), hands.size());
            for (size_t i = 0; i < drop; ++i)
                hands[i]->RemoveFromParent();
            hands.erase(hands.begin(), hands.begin() + std::ptrdiff_t(drop));
            secondPass = true;
            needsChoice = false;
            step = 10;
            return;
        }
        if (!hands.empty())
            ShowBubbleAtBadGuy(0.0f, -1.0f, true);
        // Hands that leave without anything need less time than a theft with its carried tokens.
        Delay(taken.empty() ? 2300 : 3700);
        step = 12;
        return;
    }
    case 12:
        // Recorded before the next player's turn clears the list; the mark for a choice is reset
        // for the same reason.
        losses.push_back(LostTokens{player, takenTokens, chosen});
        chosen = false;
        lossReport(player);
        step = 13;
        return;
    case 13:
        clearHands();
        if (!PopNextPlayer()) {
            // The shots are kept until the last player has met the pirates, then fall on the
            // collected losers together. With nobody to shoot, cleaning up follows at once.
            step = enemyType == Pirates && !playersToShoot.empty() ? 16 : 17;
            return;
        }
        // A choice of batteries lowered the demand by the cubes already taken. The card's number
        // is read again, or the next player would be robbed of less.
        if (enemyType == Smugglers) {
            if (auto* smugglers = dynamic_cast<AdventureCardSmugglers*>(scene->currentCard.Get()))
                tokensToTake = std::abs(smugglers->payout);
        }
        step = 2;
        return;
    case 14:
        offerReward(player);
        step = 15;
        return;
    case 15:
        rewardOutcome(player);
        return;
    case 16:
        // Pirates pass here after a win as well. The enemy's picture leaves in either case, and
        // earlier losers are still shot at even though a later player beat the pirates.
        scene->EyecandyBillboardOut();
        // Set before the projectile state is pushed, so cleaning up waits until the shots are
        // over.
        step = 17;
        if (!playersToShoot.empty()) {
            ClearDialogs();
            scene->SetBackgroundSpeed(kMinBackgroundSpeed);
            if (zoneMode())
                if (auto* zone = dynamic_cast<AdventureCardCombatZone*>(scene->currentCard.Get()))
                    zone->ClearCompetitonHighlight();
            session->SetSubState(new ProjectileImpactState(scene, fireText.c_str(), false, playersToShoot, false),
                                 true);
        }
        return;
    case 17:
        cleanUp();
        return;
    case 18:
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        if (enemyType == Smugglers)
            scene->SetCargoPricelistEnabled(false);
        // Step 19 falls to the default, so later calls do nothing while the change to the next
        // card takes place.
        step = 19;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// Places the hands in an arc around the ship, one per token wanted. They start at the enemy's
// picture, or 600 left of the ship if there is none. Earlier hands are removed first, so two
// players' hands are not mixed.
void FlightScene::EnemiesState::makeHands(Player* player)
{
    clearHands();
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (!ship || !ship->plan || !scene || !scene->lane)
        return;
    // Nothing to take gives no hands: the speech pictures then have nothing to sit on.
    int const n = tokensToTake;
    // The cell as the track shows it.
    float const c = ship->cellSize * ship->GetScaleX();
    float const gw = float(ship->plan->width);
    float const gh = float(ship->plan->height);
    TEV::Component* enemy = billboard();
    float const startX = enemy ? enemy->GetX() + 100.0f : ship->GetX() - 600.0f;
    float const startY = enemy ? enemy->GetY() : ship->GetY();
    for (int i = 0; i < n; ++i) {
        Ptr<TEV::Area> const hand = new TEV::Area(
            enemyType == Slavers ? "flightScene/eyecandy/slaver.png" : "flightScene/eyecandy/smuggler.png",
            TEV::Area::BG_IMAGE);
        hand->SetSize(1.15f * c, 1.15f * c);
        hand->SetPivot(0.5f, 0.5f);
        hand->SetScaleXY(-1.0f, 1.0f);
        hand->SetDrawLayer(1);
        hand->SetAnimLayer(1);
        hand->SetModelAlpha(0);
        scene->lane->Add(Ptr<TEV::Component>(hand.Get()), startX, startY);
        // The hands share half a turn evenly. Three of them get 0, 90 and 180 degrees, less the
        // ship's angle and 22.5 degrees. A single hand takes 180 directly, since n - 1 would be a
        // division by zero.
        float const theta = (n == 1 ? kPi : float(i) * kPi / float(n - 1)) - (ship->GetAngle() + kPi / 8.0f);
        // A small random offset of about 25 either way keeps the arc from looking drawn with a
        // ruler. It comes from the generator for looks, so it does not disturb the rules.
        float const e1 = float(int(looks() * 50.0f) - 25);
        float const e2 = float(int(looks() * 50.0f) - 25);
        float const r = looks();
        hand->BeginAnimation();
        hand->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, r);
        // The radii are half the grid plus one cell, which puts the hands just outside the ship: a
        // plan 5 cells wide gives (5 + 2) / 2 = 3.5 cells from its centre.
        hand->SetPosition(ship->GetX() - c * (gw + 2.0f) / 2.0f * std::cos(theta) + e1,
                          ship->GetY() + c * (gh + 2.0f) / 2.0f * std::sin(theta) + e2);
        // The delay r and the travel time 2 - r add up to 2 seconds, so the hands set off at
        // different times but arrive together. That matches the 2000 ms wait at step 9.
        hand->AddAnimPosKeyframe(2.0f - r, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
        hand->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, r);
        hand->SetModelAlpha(255);
        hand->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
        hands.push_back(Ptr<TEV::Component>(hand.Get()));
    }
}

// Sends the first count hands back to the enemy, each with the token of the same index if there is
// one. The count is cut to the hands that exist, so a call without hands just shakes the ship.
void FlightScene::EnemiesState::animateTheft(const std::vector<Ptr<Token>>& taken, size_t count)
{
    count = std::min(count, hands.size());
    TEV::Component* enemy = billboard();
    CIwFVec2 const home = enemy ? CIwFVec2(enemy->GetX(), enemy->GetY()) : CIwFVec2(0.0f, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        Ptr<TEV::Component> const& hand = hands[i];
        // Spreads the departures: with three hands the offsets are 0, 0.3 and 0.6 seconds, each
        // with up to about 0.1 more. With a count of 0 the loop does not run, so nothing is
        // divided by zero.
        float const d = float(i) / float(count) * 0.9f + 0.1f * looks();
        if (i < taken.size()) {
            Kiln::String picture;
            // Smugglers take cargo or batteries, so a token that is no cube gets the energy
            // picture. For slavers the crew type is the index into the names; a gap or a number
            // out of range gives no picture, and the hand leaves empty.
            if (enemyType == Smugglers) {
                auto const* cube = dynamic_cast<TokenCargo const*>(taken[i].Get());
                picture = cube ? Kiln::String::Format("flightScene/cargo%s.png", cube->GetColorName())
                               : Kiln::String("flightScene/energy.png");
            } else if (auto const* crew = dynamic_cast<TokenCrew const*>(taken[i].Get())) {
                static const char* const names[] = {"human", "purple", "orange", "cyan", nullptr, "human_vip"};
                int const kind = int(crew->crewType);
                if (kind >= 0 && kind <= 5 && names[kind])
                    picture = Kiln::String::Format("flightScene/eyecandy/slaver_%s.png", names[kind]);
            }
            if (!picture.isEmpty()) {
                Ptr<TEV::Area> const carried = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
                float const w = hand->GetWidth();
                float const h = hand->GetHeight();
                if (enemyType == Smugglers)
                    carried->SetSize(0.414f * w, 0.414f * h);
                else
                    carried->SetSize(w, h);
                carried->SetModelAlpha(0);
                hand->Add(Ptr<TEV::Component>(carried.Get()), enemyType == Smugglers ? 0.367f * w : 0.0f,
                          enemyType == Smugglers ? 0.475f * h : 0.0f);
                carried->BeginAnimation();
                carried->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, d + 1.5f);
                carried->SetModelAlpha(255);
                carried->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE,
                                              Kiln::ANIM_EASE_NONE, false);
                carried->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 1.0f);
                carried->SetModelAlpha(0);
                carried->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE,
                                              Kiln::ANIM_EASE_NONE, false);
            }
        }
        // Travel starts at d + 1.5 and lasts 1.5 seconds; fading starts at d + 2.75 and lasts
        // 0.25. Both end at d + 3.0, so the hand vanishes as it reaches the enemy. Position and
        // colour have separate delays and must be timed together.
        hand->BeginAnimation();
        hand->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, d + 1.5f);
        hand->SetPosition(home.x, home.y);
        hand->AddAnimPosKeyframe(1.5f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
        hand->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, d + 2.75f);
        hand->SetModelAlpha(0);
        hand->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
    }
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (taken.empty() || !ship)
        return;
    if (session && !session->IsLoading())
        Sounds::PlayDelayedIfAny("FlightPlunder", 0.0f, 1.0f);
    // The resting place is read before the shaking. Twelve short jumps are measured from it and a
    // last one returns to it; measured from the previous jump, the ship would drift away.
    float const x = ship->GetX();
    float const y = ship->GetY();
    ship->BeginAnimation();
    ship->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, 0.5f);
    for (int k = 0; k < 12; ++k) {
        ship->SetPosition(x + float(int(looks() * 40.0f) - 20), y + float(int(looks() * 40.0f) - 20));
        ship->AddAnimPosKeyframe(0.1f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
    ship->SetPosition(x, y);
    ship->AddAnimPosKeyframe(0.1f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

// Must be callable at any time: the steps, makeHands and cleanUp use it without knowing whether
// hands exist. The bubble goes first, as it hangs on one of the hands.
void FlightScene::EnemiesState::clearHands()
{
    if (bubble) {
        bubble->RemoveFromParent();
        bubble = nullptr;
    }
    for (Ptr<TEV::Component> const& hand : hands)
        hand->RemoveFromParent();
    hands.clear();
}

void FlightScene::EnemiesState::ShowBubbleAtBadGuy(float x, float y, bool swear)
{
    // Without a hand there is nothing to speak from.
    if (hands.empty())
        return;
    // One bubble exists at a time, so the earlier one goes before the pointer is overwritten.
    if (bubble)
        bubble->RemoveFromParent();
    const char* const path = swear                    ? "flightScene/eyecandy/swear.png"
                             : enemyType == Smugglers ? "flightScene/eyecandy/smuggler_wants_batteries.png"
                                                      : "flightScene/eyecandy/slaver_wants_crew.png";
    // The last hand speaks. Step 11 drops hands from the front, so this one is still there when
    // batteries are asked for in the second pass. The offsets are given in widths and heights of
    // the hand.
    Ptr<TEV::Component> const& hand = hands.back();
    Ptr<TEV::Area> const picture = new TEV::Area(path, TEV::Area::BG_IMAGE);
    float const h = hand->GetHeight();
    picture->SetSize(h, h);
    // The hand is mirrored; its words must not be.
    picture->SetScaleXY(-1.0f, 1.0f);
    picture->SetDrawLayer(1);
    picture->SetAnimLayer(1);
    hand->Add(Ptr<TEV::Component>(picture.Get()), x * hand->GetWidth(), y * h);
    bubble = Ptr<TEV::Component>(picture.Get());
    if (swear) {
        picture->SetModelAlpha(0);
        picture->BeginAnimation();
        picture->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.5f);
        picture->SetModelAlpha(255);
        picture->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.01f, Kiln::ANIM_EASE_NONE,
                                      Kiln::ANIM_EASE_NONE, false);
        picture->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 1.5f);
        picture->SetModelAlpha(0);
        picture->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE,
                                      Kiln::ANIM_EASE_NONE, false);
    }
}

// Draws the winner's shots, one bolt per gun tile and salvo, from the middle of the tile. It is
// pure show, since the outcome was settled at step 4. The flag reports a powered catapult and is
// left alone otherwise.
void FlightScene::EnemiesState::FireSalvoPlayer(int salvos, bool& catapultFired)
{
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (!ship || !ship->plan)
        return;
    for (int i = 0; i < salvos; ++i) {
        for (int index = 0; index < int(ship->plan->width * ship->plan->height); ++index) {
            Ptr<ShipPart> const part = ship->GetPart(index);
            ShipPartType const* type = part ? part->getType(true) : nullptr;
            // Empty cells and parts without a type are passed over together with the tiles that
            // are no guns.
            if (!type || !type->IsGunType())
                continue;
            if (dynamic_cast<ShipPartCatapult*>(part.Get())) {
                // The catapult throws once; its crew or cargo flight is the card loop's show.
                if (i == 0 && ship->GetPowerTokenFromPoweredPart(part.Get()))
                    catapultFired = true;
                continue;
            }
            bool const twin = type == ShipPartTypeManager::Get()->GetNamed(ShipPartTypeManager::GunDouble);
            Ptr<TEV::Area> const bolt = new TEV::Area(
                twin ? "flightScene/eyecandy/bolt_2.png" : "flightScene/eyecandy/bolt_1.png", TEV::Area::BG_IMAGE);
            float const size = ship->cellSize / 3.0f;
            float const a = looks() - 0.5f;
            // Salvos start a quarter of a second apart, each bolt at a random moment within its
            // quarter. The fifth salvo starts at 0.25 * 4 = 1 second. The sound takes
            // milliseconds, hence the factor of 1000.
            float const t = 0.25f * float(i) + 0.25f * looks();
            bolt->SetSize(size, size);
            bolt->SetPivot(0.5f, 0.5f);
            bolt->SetAngle(a);
            bolt->SetModelAlpha(0);
            part->Add(Ptr<TEV::Component>(bolt.Get()), part->GetWidth() / 2.0f, part->GetHeight() / 2.0f);
            if (session && !session->IsLoading())
                Sounds::PlayDelayedIfAny("FlightPlayerFire", t * 1000.0f, 1.0f);
            bolt->BeginAnimation();
            bolt->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, t);
            bolt->SetPosition(bolt->GetX() - 250.0f * std::cos(a), bolt->GetY() - 250.0f * std::sin(a));
            bolt->AddAnimPosKeyframe(0.5f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
            bolt->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, t);
            bolt->SetModelAlpha(255);
            bolt->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.01f, Kiln::ANIM_EASE_NONE,
                                       Kiln::ANIM_EASE_NONE, false);
            bolt->SetModelAlpha(0);
            bolt->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE,
                                       Kiln::ANIM_EASE_NONE, false);
        }
    }
}

// Draws four bolts per salvo from the enemy's picture to the ship. As with the player's salvo,
// nothing is damaged here; the real shots come from the projectile state at step 16.
void FlightScene::EnemiesState::FireSalvoEnemy(int salvos, Ptr<Ship> target)
{
    TEV::Component* enemy = billboard();
    if (!target || !enemyPicture || !enemy || !scene || !scene->lane)
        return;
    float const w = enemyPicture->GetWidth() * enemyPicture->GetScaleX();
    float const h = enemyPicture->GetHeight() * enemyPicture->GetScaleY();
    for (int c = 0; c < salvos; ++c) {
        for (int k = 0; k < 4; ++k) {
            Ptr<TEV::Area> const bolt = new TEV::Area("flightScene/eyecandy/enemy_bolt_big.png", TEV::Area::BG_IMAGE);
            bolt->SetSize(64.0f, 64.0f);
            bolt->SetPivot(0.5f, 0.5f);
            bolt->SetDrawLayer(2);
            bolt->SetAnimLayer(2);
            // Even salvos leave from the upper part of the picture and odd ones from the lower,
            // with a spread of about a tenth of its height either way.
            float const px = c % 2 == 0 ? 0.25f * w : 0.3f * w;
            float const py = (c % 2 == 0 ? -0.23f * h : 0.25f * h) + (looks() - 0.5f) * 0.2f * h;
            bolt->SetAngle(enemy->GetAngle() - kPi / 2.0f);
            // In the fifth salvo the latest bolt starts about 0.25 * 4 + 0.25 = 1.25 seconds in
            // and flies 0.7, so the show ends near 1.95 seconds, within the 2500 ms that step 9
            // waits.
            float const t = 0.25f * float(c) + 0.25f * looks();
            bolt->SetModelAlpha(0);
            scene->lane->Add(Ptr<TEV::Component>(bolt.Get()), enemy->GetX() + px, enemy->GetY() + py);
            if (session && !session->IsLoading())
                Sounds::PlayDelayedIfAny("FlightPiratesFire", t * 1000.0f, 1.0f);
            bolt->BeginAnimation();
            bolt->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, t);
            bolt->SetPosition(target->GetX(), target->GetY());
            bolt->AddAnimPosKeyframe(0.7f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(0));
            bolt->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, t);
            bolt->SetModelAlpha(255);
            bolt->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.01f, Kiln::ANIM_EASE_NONE,
                                       Kiln::ANIM_EASE_NONE, false);
            bolt->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.5f);
            bolt->SetModelAlpha(0);
            bolt->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.01f, Kiln::ANIM_EASE_NONE,
                                       Kiln::ANIM_EASE_NONE, false);
        }
    }
}

// Shows the diplomat flying from his cabin to the enemy. The token must still have its place on
// the ship, so step 8 calls this while he is marked but not yet taken off. The result is 3000 on
// each path, the same as the wait set at step 8.
float FlightScene::EnemiesState::DiplomatLeaveEyeCandy(Ptr<TokenCrew> diplomat)
{
    if (!diplomat || !scene || !scene->lane)
        return 3000.0f;
    Ptr<TEV::Area> const astronaut = GetEyecandyAstronaut(int32_t(diplomat->crewType), true);
    if (!astronaut)
        return 3000.0f;
    astronaut->SetPivot(0.5f, 0.5f);
    astronaut->SetDrawLayer(1);
    astronaut->SetAnimLayer(1);
    CIwFVec2 const track = scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    CIwFVec2 const from = diplomat->GetWorldPosOfCenter2();
    astronaut->SetModelAlpha(0);
    // The cabin's place is known in world coordinates, while a child of the lane is placed
    // relative to it, so the lane's origin is subtracted.
    scene->lane->Add(Ptr<TEV::Component>(astronaut.Get()), from.x - track.x, from.y - track.y);
    float const r = looks();
    astronaut->BeginAnimation();
    astronaut->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, r);
    if (TEV::Component* enemy = billboard())
        astronaut->SetPosition(enemy->GetX(), enemy->GetY());
    astronaut->AddAnimPosKeyframe(2.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
    astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, r);
    astronaut->SetModelAlpha(255);
    astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                    false);
    astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 2.5f);
    astronaut->SetModelAlpha(0);
    astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                    false);
    if (session && !session->IsLoading()) {
        Sounds::PlayDelayedIfAny("FlightJetpack", 250.0f, 1.0f);
        // The flight starts after r seconds and lasts 2, so this sound falls on the arrival.
        Sounds::PlayDelayedIfAny("FlightDiplomatParty", (2.0f + r) * 1000.0f, 1.0f);
    }
    return 3000.0f;
}

// Turns the full list of taken tokens into the log entries, the avatar's icons and the escort
// checks. It runs once per robbed player, at step 12, after both passes have filled the list.
void FlightScene::EnemiesState::lossReport(Player* player)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
    int crewLost = 0, purple = 0, brown = 0, batteries = 0;
    bool human = false, cyan = false;
    std::map<int, int> cargo;
    // Tokens are sorted by cast: crew first, then cargo, and what is left counts as a battery. A
    // person of either human type counts as human for the icons.
    for (Ptr<Token> const& token : takenTokens) {
        if (auto const* crew = dynamic_cast<TokenCrew const*>(token.Get())) {
            ++crewLost;
            human = human || crew->crewType == TokenCrew::Human || crew->crewType == TokenCrew::HumanVip;
            purple += crew->crewType == TokenCrew::PurpleAlien;
            brown += crew->crewType == TokenCrew::BrownAlien;
            cyan = cyan || crew->crewType == TokenCrew::CyanAlien;
        } else if (auto const* cube = dynamic_cast<TokenCargo const*>(token.Get())) {
            ++cargo[int(cube->cargoType)];
        } else if (token) {
            ++batteries;
        }
    }
    // Reading with [] enters a zero for a colour that is missing, so from here on the map holds
    // all four colours, also when it is passed to the log.
    int const cubes =
        cargo[TokenCargo::Blue] + cargo[TokenCargo::Green] + cargo[TokenCargo::Yellow] + cargo[TokenCargo::Red];
    // At most one of these checks is made, and for robbed goods cargo comes before batteries. It
    // is limited to the person playing on this device.
    if (player && player->IsThisPlayer() && isHuman(player)) {
        if (enemyType == Slavers)
            CheckPirateEscort(5);
        else if (cubes > 0)
            CheckPirateEscort(6);
        else if (batteries > 0)
            CheckPirateEscort(8);
    }
    GameSession* game = GetZUDezeSession();
    TEV::Log* flightLog = game ? game->log.Get() : nullptr;
    if (enemyType == Smugglers) {
        if (!zoneMode())
            log("smugglers_won", player);
        if (flightLog)
            flightLog->Indent();
        // Both calls get the same counts. The zone's entry follows the line already logged by the
        // zone state, while a card first logs the smugglers' win.
        if (zoneMode())
            scene->LogCargoLost(player, batteries, cargo);
        else
            scene->LogSmugglersLooting(player, batteries, cargo);
        if (flightLog)
            flightLog->UnIndent();
    }
    if (avatar) {
        avatar->Clear();
        avatar->AppendIcon("flightScene/dialog_fight_loss.png", true, false);
        for (int colour :
             {int(TokenCargo::Blue), int(TokenCargo::Green), int(TokenCargo::Yellow), int(TokenCargo::Red)})
            for (int i = 0; i < cargo[colour]; ++i)
                avatar->AppendIcon(Kiln::String::Format("flightScene/cargoLost%s.png",
                                                        TokenCargo::ColorNameOf(TokenCargo::CargoType(colour)))
                                       .c_str(),
                                   true, i > 0);
        for (int i = 0; i < batteries; ++i)
            avatar->AppendIcon("flightScene/dialog_batteryLost.png", true, i > 0);
    }
    if (crewLost > 0) {
        if (avatar) {
            avatar->AppendText(Kiln::String::Format("-%d", crewLost), true);
            avatar->AppendCrewIcons(human, brown > 0, purple > 0, cyan, true,
                                    cyan && ship ? int(ship->GetBlueAlienType()) : 5);
        }
        if (!zoneMode())
            log("slavers_won", player);
        if (flightLog)
            flightLog->Indent();
        // The first number is the crew without purple and brown aliens, who are given separately.
        // For 4 lost with 1 purple among them the call gets 3, 1 and 0; a cyan alien stays in the
        // first number.
        scene->LogCrewLost(player, crewLost - purple - brown, purple, brown);
        if (flightLog)
            flightLog->UnIndent();
    } else if (enemyType == Slavers) {
        log("slavers_won", player);
    }
    if (avatar)
        avatar->Show();
}

// Ends the winner's fight and asks whether he wants the reward. The answer arrives in acceptState,
// which rewardOutcome reads at the next step.
void FlightScene::EnemiesState::offerReward(Player* player)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
    if (ship) {
        // The power used in the fight is cleared and marked tokens are taken off before the offer,
        // so the ship stands as it will be when the reward comes aboard.
        ship->UnpowerAllParts(true);
        scene->RemoveTokensToRemove();
        ship->BeginAnimation();
        ship->SetAngle(savedShipAngle);
        ship->CommitAnimation(0.5f, Kiln::AnimEaseType(1));
    }
    refreshCloseView();
    if (avatar) {
        if (rewardKind == AdventureCardEnemies::Crew) {
            std::vector<Kiln::String> const lines = AdventureCard::ParseRewardCrew(crewRewardText);
            avatar->Clear();
            for (size_t i = 0; i < lines.size(); ++i) {
                // The first entry of the parsed reward is text, and those after it are paths of
                // icons.
                if (i == 0)
                    avatar->AppendText(lines[i], true);
                else
                    avatar->AppendIcon(lines[i].c_str(), true, false);
            }
        } else if (rewardKind == AdventureCardEnemies::Cargo) {
            avatar->Clear();
            auto* enemy = dynamic_cast<AdventureCardEnemies*>(scene->currentCard.Get());
            Kiln::String const text = enemy ? enemy->rewardCargo : Kiln::String();
            // The text is read in pairs of a colour letter and a digit: "b2r1" shows two blue
            // cubes and one red. An unknown letter shows nothing, and a single character left at
            // the end is ignored.
            for (int i = 0; i + 1 < text.length(); i += 2) {
                const char* icon = text[i] == 'b'   ? "flightScene/cargoBlue.png"
                                   : text[i] == 'g' ? "flightScene/cargoGreen.png"
                                   : text[i] == 'r' ? "flightScene/cargoRed.png"
                                   : text[i] == 'y' ? "flightScene/cargoYellow.png"
                                                    : nullptr;
                int const count = text[i + 1] - '0';
                for (int k = 0; icon && k < count; ++k)
                    avatar->AppendIcon(icon, true, k > 0);
            }
        } else if (isHuman(player)) {
            avatar->Clear();
            avatar->AppendText(Kiln::String::Format("+%d$", int(credits)), true);
        }
        avatar->Show();
    }
    acceptState = new AcceptState(scene, player, true);
    session->SetSubState(acceptState.Get(), true);
    if (isHuman(player) && scene->statusBar && scene->strings) {
        // The days are stored as a loss, so abs turns them back into the positive number that the
        // message shows.
        Kiln::String const text =
            enemyType == Smugglers
                ? scene->strings->Msg(Kiln::String("stat_tap_to_recieve_cargo"), player, int(std::abs(days)))
                : scene->strings->Msg(Kiln::String("stat_tap_to_recieve_credits"), player, int(credits),
                                      int(std::abs(days)), static_cast<TEV::Component const*>(nullptr));
        scene->statusBar->SetLabel(text, static_cast<TEV::Player*>(player));
    }
}

// Settles the answer given to offerReward and ends the attack. Whether he takes the reward or not,
// the win itself counts for the achievements.
void FlightScene::EnemiesState::rewardOutcome(Player* player)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
    log(enemyType == Smugglers ? "smugglers_loose" : enemyType == Slavers ? "slavers_loose" : "pirates_loose", player);
    if (player && player->IsThisPlayer()) {
        if (enemyType == Slavers)
            achieve("n_slavers_count", 1);
        // Adds the enemy's strength to the count: beating strength 6 adds 6.
        achieve("n_enemy_strength", strength);
        if (ship && !ship->HasCannonPointingForward())
            achieve("exp_no_forward_cannons", 1);
    }
    if (avatar) {
        avatar->Clear();
        avatar->AppendIcon("flightScene/dialog_fight_win.png", true, false);
    }
    bool const accepted = acceptState && acceptState->IsAccepted();
    acceptState = nullptr;
    bool pushed = false;
    if (accepted) {
        GameSession* game = GetZUDezeSession();
        TEV::Log* flightLog = game ? game->log.Get() : nullptr;
        // Crew and cargo have to be placed by the player, so a sub-state takes over and is given
        // the days as well; the lane is not moved here. Credits need no placing: the days and the
        // money are settled at once.
        if (rewardKind != AdventureCardEnemies::Credits) {
            scene->logSmugglersLoad = true;
            if (player->IsThisPlayer() && isHuman(player))
                CheckPirateEscort(4);
            auto* enemy = dynamic_cast<AdventureCardEnemies*>(scene->currentCard.Get());
            std::vector<TokenType> const prize = enemy ? enemy->GetRewardTokens() : std::vector<TokenType>{};
            int32_t const crewCount = rewardKind == AdventureCardEnemies::Cargo ? int32_t(prize.size()) : 0;
            session->SetSubState(new LootingCargoState(scene, player, prize, crewCount, days), true);
            pushed = true;
        } else {
            if (scene->lane) {
                scene->lane->AdvancePlayer(player, days);
                scene->lane->CommitShipMovement(true, true);
            }
            if (!session->IsLoading())
                Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
            // The panel is refreshed after the sum has changed, or it would show the old amount.
            player->flightCredits += credits;
            if (scene->infoPanel)
                scene->infoPanel->Refresh();
            if (avatar)
                avatar->AppendText(Kiln::String::Format("+%d$", int(credits)), true);
            if (enemyType == Pirates && player->IsThisPlayer())
                achieve("n_pirates_reward", credits);
        }
        if (flightLog)
            flightLog->Indent();
        if (enemyType != Smugglers)
            scene->AddLogEntry(Kiln::String("gain_credit"), player, credits);
        scene->LogFlightOrder("loose_order", player, std::abs(days));
        if (flightLog)
            flightLog->UnIndent();
    }
    if (avatar)
        avatar->Show();
    PopNextPlayer();
    // A beaten enemy attacks nobody else, so the machine does not return to step 2 although
    // players may be left in the queue. Pirates still pass step 16 for the ones they beat earlier.
    step = enemyType == Pirates ? 16 : 17;
    // The looting sub-state takes its own time; a pause is needed when nothing was pushed.
    if (!pushed)
        Delay(1500);
}

// Leaves the scene ready for whatever follows: camera, view, hands, avatars and power are put
// back, then control goes to the zone or to the wait for the next card.
void FlightScene::EnemiesState::cleanUp()
{
    GameSession* game = GetZUDezeSession();
    // Zone penalties are left out, since no enemy could be defeated in them.
    if (!someoneWon && !zoneMode() && game)
        game->allEnemiesDefeated = false;
    if (tiedWithSpare && achievementsAllowed() && scene->lane && game) {
        Ptr<Player> const me = game->GetKQThisPlayer();
        bool behind = false;
        // The fliers come in track order. The flag is tested before it is updated, so this player
        // himself is passed over and those behind him are examined; a ship there without human
        // crew counts one.
        for (Ptr<Player> const& flier : scene->lane->GetPlayersInOrder()) {
            if (behind && flier->ship && !flier->ship->HasHumanCrew())
                achieve("exp_elimination", 1);
            behind = behind || flier.Get() == me.Get();
        }
    }
    if (scene->lane)
        scene->lane->camTheta = scene->lane->defaultCamTheta;
    scene->SetView(false, nullptr, true);
    // In a zone, a diplomat who left keeps the pirates from reaching step 16, which would have
    // sent their picture away, so it is done here.
    if (enemyType != Pirates || (zoneMode() && diplomatLeft))
        scene->EyecandyBillboardOut();
    else
        scene->SetBackgroundSpeed(kMinBackgroundSpeed);
    clearHands();
    if (Player* player = GetCurrPlayer())
        if (FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr)
            avatar->Clear();
    // A win can leave players in the queue who were not attacked. Emptying it clears the ranges
    // still shown on their avatars.
    while (PopNextPlayer())
        if (FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(GetCurrPlayer()) : nullptr)
            avatar->Clear();
    // In a zone the single engines were lit to show an engines line; they go dark with it.
    ShipPartType const* engine = zoneMode() ? ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Engine) : nullptr;
    if (game)
        for (int i = 0; i < game->GetPlayersCount(); ++i)
            if (Ptr<Player> const player = game->GetKQPlayer(i); player && player->ship) {
                // Covers the players of the session and not just the current one, as several may
                // have powered cannons. Outside a zone the engine type is null, so the inner loop
                // ends at its first test.
                player->ship->UnpowerAllParts(false);
                Ship& own = *player->ship;
                for (int k = 0; engine && own.plan && k < int(own.plan->width * own.plan->height); ++k)
                    if (Ptr<ShipPart> const part = own.GetPart(k); part && part->getType(true) == engine)
                        part->SetActivatedState(false, true, nullptr);
            }
    if (zoneMode()) {
        // In a zone control goes back to the combat zone state, which set its next step before it
        // pushed this one. No next card is asked for here; that remains the zone's task.
        step = 19;
        session->SwitchBackState(true);
        return;
    }
    // After the wait, step 18 takes off the tokens and parts marked during the attack and asks for
    // the next card.
    step = 18;
    session->SetSubState(new WaitingForNextCardState(scene), true);
}

}  // namespace KQ
