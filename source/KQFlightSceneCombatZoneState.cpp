/*
 * Plays a combat zone card as a step machine: a call of OneStep does one small piece of work,
 * picks the next step and often sets a delay. Within a line the fliers' values are shown, players
 * with a range may power up, the lowest value names the loser and the penalty follows; then the
 * next line starts. Questions, messages and enemy attacks run as sub-states, so the step to resume
 * at is chosen around the push. The current line, its loser and the players still to power are
 * carried between steps, which makes their order matter.
 */
#include "KQFlightSceneCombatZoneState.h"

#include "KQAdventureCard.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneEnemiesState.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVSpine.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace KQ {

namespace {

using Zone = AdventureCardCombatZone;

// Null for a line without one of these three contests; ShowAvatarWithCorrectIcon then shows the
// avatar and adds no icon to it.
const char* zoneIcon(Zone::CompetitionCriterion criterion)
{
    switch (criterion) {
    case Zone::LeastCrew:
        return "flightScene/dialog_crew.png";
    case Zone::LeastEngines:
        return "flightScene/dialog_engine.png";
    case Zone::LeastCannons:
        return "flightScene/dialog_gun.png";
    default:
        return nullptr;
    }
}

// Every tile of the ship that holds one, in grid order.
template <class Visit>
void forEachZoneTile(Ship& ship, Visit visit)
{
    // The grid's size comes from the plan, so without one there is nothing to walk. Empty cells
    // and parts without a type are passed over below, which lets visitors take plain references.
    if (!ship.plan)
        return;
    for (int index = 0; index < int(ship.plan->width * ship.plan->height); ++index)
        if (Ptr<ShipPart> const part = ship.GetPart(index))
            if (ShipPartType const* type = part->getType(true))
                visit(*part, *type);
}

}  // namespace

KILN_DEFINE_CLASS_NAME(FlightScene::CombatZoneState, "FlightScene::CombatZoneState");

FlightScene::CombatZoneState::CombatZoneState(FlightScene* scene) : VisualState(scene) {}

FlightScene::CombatZoneState::~CombatZoneState() = default;

// Example: 4.5 in second place gives 45 + 2 = 47, and 4 in the lead gives 40 + 1 = 41. Half a
// point is 5 tenths, so with up to five ships, whose places differ by at most 4, the place settles
// equal values without outweighing a real difference.
int32_t FlightScene::CombatZoneState::Score(float value, int32_t place)
{
    // Values are whole or halves: in tenths they are exact, and so is every comparison.
    return int32_t(std::lround(double(value) * 10.0)) + place;
}

bool FlightScene::CombatZoneState::CanChangeLoser(const std::vector<Reach>& reaches, size_t index)
{
    // An index outside the list, or a player without rivals, has no loser to change, so nobody is
    // asked in vain.
    if (index >= reaches.size())
        return false;
    bool others = false;
    int32_t lowestReachable = 0;
    int32_t lowestHighest = 0;
    // Two bounds are gathered over the rivals: the lowest score one of them could end with, and
    // the lowest of their best scores. Whatever is chosen, some rival ends at or below the second
    // bound.
    for (size_t j = 0; j < reaches.size(); ++j) {
        if (j == index)
            continue;
        int32_t const low = Score(reaches[j].min, int32_t(j + 1));
        int32_t const high = Score(reaches[j].max, int32_t(j + 1));
        lowestReachable = others ? std::min(lowestReachable, low) : low;
        lowestHighest = others ? std::min(lowestHighest, high) : high;
        others = true;
    }
    if (!others)
        return false;
    int32_t const place = int32_t(index + 1);
    // Example: the leader can show 3 to 5, scores 31 to 51. Against a second ship fixed at 4
    // (score 42) both tests hold and he is asked. Against one fixed at 2 (22) the first fails, as
    // that ship loses anyway; against one fixed at 6 (62) the second fails, as he loses anyway.
    return Score(reaches[index].min, place) <= lowestHighest && Score(reaches[index].max, place) >= lowestReachable;
}

int32_t FlightScene::CombatZoneState::LowestIndex(const std::vector<float>& values)
{
    // Strictly below only: among equals the first in track order stays the loser.
    int32_t found = -1;
    // Place 0 on both sides leaves the track place out of the comparison; the order of the list
    // breaks ties instead. For the values 3, 2, 2 the result is 1. An empty list leaves -1, which
    // stepLoser takes as no loser.
    for (size_t i = 0; i < values.size(); ++i)
        if (found < 0 || Score(values[i], 0) < Score(values[size_t(found)], 0))
            found = int32_t(i);
    return found;
}

AdventureCardCombatZone* FlightScene::CombatZoneState::card() const
{
    // The cast gives null both for no card and for a card of another kind, so callers test the
    // result before they read the lines or penalties.
    return scene ? dynamic_cast<AdventureCardCombatZone*>(scene->currentCard.Get()) : nullptr;
}

void FlightScene::CombatZoneState::Init()
{
    VisualState::Init();
    if (!scene || !session || !scene->lane)
        return;
    // With the card skipped, the machine starts at NextCard: no line is measured, no picture is
    // made, and the wait for the player at EndOfCard is passed over as well.
    if (SkipCardForLoneShip("combat_zone_skipped")) {
        step = NextCard;
        return;
    }
    scene->combatZoneMark = true;
    Delay(kPlayerPauseMs);
    scene->SetBackgroundSpeed(kMinBackgroundSpeed);
    Ptr<TEV::Spine> animation;
    {
        // Decoration only: a replay registers the same components without it.
        TEV::RegistrationPause const decoration;
        animation = TEV::Spine::CreateWithFile("flightScene/eyecandy/combat_zone.json", 4.0f);
    }
    // The picture is optional. Without it zoneBillboard stays null, EndOfCard has nothing to send
    // away, and the lines are played as usual.
    if (!animation)
        return;
    animation->SetSize(1500.0f, 1500.0f);
    animation->SetAnimation("animation", true);
    animation->SetTimeScale(0.5f);
    CIwFVec2 const inBillboard(1000.0f, 1200.0f);
    scene->EyecandyBillboardIn(Ptr<TEV::Component>(animation.Get()), 0, &inBillboard);
    // Kept apart from the scene's own pointer because a penalty run by EnemiesState puts its
    // picture there; EndOfCard puts this one back before it sends it out.
    zoneBillboard = scene->eyecandyBillboard;
    if (zoneBillboard)
        zoneBillboard->positionZ = -5.0f;
    animation->SetLayersToAll(-1);
}

void FlightScene::CombatZoneState::OneStep(float)
{
    if (!scene || !session)
        return;
    switch (step) {
    case NextLine:
        startLine();
        return;
    case Values:
        // One player is handled per call, so the pause falls between the avatars; the empty queue
        // ends the pass. A range of 3 to 5 is written as "3-5" and puts the player on the powering
        // list, while a fixed 3 is written as "3". A crew line has equal ends and therefore queues
        // nobody.
        if (Player* player = GetCurrPlayer()) {
            UpdateMinMax();
            Kiln::String text = FormatFloat(min);
            if (min != max) {
                text.Append(Kiln::String("-"));
                text.Append(FormatFloat(max));
                toPower.push_back(player);
            }
            showValue(player, text);
            PopNextPlayer();
            Delay(kPlayerPauseMs);
            return;
        }
        step = Powering;
        return;
    case Powering:
        stepPowering();
        return;
    case LoserAndMessage:
        stepLoser();
        return;
    case Penalty:
        stepPenalty();
        return;
    case EndOfCard:
        scene->SetBackgroundSpeed(kMinBackgroundSpeed);
        session->SetSubState(new WaitingForNextCardState(scene), true);
        // A zone-mode enemy may have shown its own picture meanwhile: the zone's leaves.
        if (zoneBillboard) {
            scene->eyecandyBillboard = zoneBillboard;
            scene->EyecandyBillboardOut();
        }
        step = NextCard;
        return;
    case NextCard:
        // Reached after the last line and also straight from Init for a lone ship, so the clearing
        // up that both ways need is done here.
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        scene->combatZoneMark = false;
        // Done has no case of its own: further calls fall to the default and change nothing, so
        // the next card is requested once.
        step = Done;
        session->SetState(new NextCardState(scene), true);
        return;
    case DiplomatAnswer:
        stepDiplomatAnswer();
        return;
    default:
        return;
    }
}

// Walks the players of the session, not just those in the lane. Engines are also switched off tile
// by tile, because showEnginesWithoutBatteries switches plain engines on that way and not by
// powering them.
void FlightScene::CombatZoneState::resetShips()
{
    GameSession* game = GetZUDezeSession();
    if (!game)
        return;
    for (int i = 0; i < game->GetPlayersCount(); ++i) {
        Ptr<Player> const player = game->GetKQPlayer(i);
        if (!player || !player->ship)
            continue;
        player->ship->UnpowerAllParts(false);
        forEachZoneTile(*player->ship, [](ShipPart& part, ShipPartType const& type) {
            if (type.IsEngineType())
                part.SetActivatedState(false, false, nullptr);
        });
    }
}

// Lights the engines that cannot be powered, since they count without a battery. Powerable engines
// are left as they are. It must run after resetShips, which would put these engines out again.
void FlightScene::CombatZoneState::showEnginesWithoutBatteries()
{
    if (!scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player->ship)
            forEachZoneTile(*player->ship, [](ShipPart& part, ShipPartType const& type) {
                if (type.IsEngineType() && !type.IsPowerable())
                    part.SetActivatedState(true, true, nullptr);
            });
}

void FlightScene::CombatZoneState::startLine()
{
    // Older games let a days line's powered tiles count in the next line; their replays
    // must reach the same ships. The spent tokens go in both.
    bool const reset = RunningMissionDataVersion() > kLastVersionWithoutLineReset;
    if (reset)
        resetShips();
    scene->RemoveTokensToRemove(!reset);
    scene->RemoveToBeRemovedParts();
    ++lineIndex;
    AdventureCardCombatZone* zone = card();
    if (!zone || lineIndex >= int32_t(zone->competitions.size())) {
        if (zone)
            zone->ClearCompetitonHighlight();
        step = EndOfCard;
        return;
    }
    zone->HighlightCompetiton(lineIndex);
    line = zone->competitions[size_t(lineIndex)];
    const char* status = line.criterion == Zone::LeastCrew      ? "stat_determining_crew"
                         : line.criterion == Zone::LeastEngines ? "stat_determining_engines"
                         : line.criterion == Zone::LeastCannons ? "stat_determining_guns"
                                                                : nullptr;
    if (status && scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString(status), static_cast<TEV::Player*>(nullptr));
    toPower.clear();
    // One entry is opened per line, even if nobody is asked in it; stepPowering relies on this
    // when it writes to the last entry.
    asked.emplace_back();
    FillPlayersQueue();
    if (line.criterion == Zone::LeastEngines)
        showEnginesWithoutBatteries();
    step = Values;
}

// Works on the queue's current player, so he must be set first: Values takes him from the queue
// and stepPowering assigns him. Without a ship, or in a line without contest, the range is 0 to 0,
// which counts as nothing to power.
void FlightScene::CombatZoneState::UpdateMinMax()
{
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    min = max = 0;
    if (!ship)
        return;
    switch (line.criterion) {
    case Zone::LeastCrew:
        min = max = float(ship->GetCrewPower());
        return;
    case Zone::LeastEngines: {
        auto const range = ship->GetEnginesMinMax();
        min = float(range.first);
        max = float(range.second);
        return;
    }
    case Zone::LeastCannons: {
        auto const range = ship->GetCannonsMinMax();
        min = range.first;
        max = range.second;
        return;
    }
    default:
        return;
    }
}

// Gives one value where UpdateMinMax gives a range. Read once the powering sub-states are over, it
// reflects what was powered in them; a missing ship counts as 0.
float FlightScene::CombatZoneState::GetPlayerPower(Player* player) const
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (!ship)
        return 0;
    switch (line.criterion) {
    case Zone::LeastCrew:
        return float(ship->GetCrewPower());
    case Zone::LeastEngines:
        return float(ship->GetEnginesPower(false));
    case Zone::LeastCannons:
        return ship->GetCannonsPower();
    default:
        return 0;
    }
}

// Takes the current player's avatar, not a given one. The player passed to showValue must
// therefore be the current one, or text and icon would land on different avatars.
void FlightScene::CombatZoneState::ShowAvatarWithCorrectIcon()
{
    FlightAvatar* avatar = scene ? scene->AvatarOf(GetCurrPlayer()) : nullptr;
    if (!avatar)
        return;
    if (const char* icon = zoneIcon(line.criterion))
        avatar->AppendIcon(icon, true, false);
    avatar->Show();
}

void FlightScene::CombatZoneState::showValue(Player* player, const Kiln::String& text)
{
    if (FlightAvatar* avatar = scene->AvatarOf(player)) {
        avatar->Clear();
        avatar->AppendText(text, true);
    }
    ShowAvatarWithCorrectIcon();
}

void FlightScene::CombatZoneState::stepPowering()
{
    if (toPower.empty()) {
        Delay(kPlayerPauseMs);
        step = LoserAndMessage;
        return;
    }
    // Taken off the list before anything else: the list shrinks with each call, a player who is
    // gone is passed over, and the search below does not count him among those still waiting.
    Kiln::WeakPtr<Player> const next = toPower.front();
    toPower.erase(toPower.begin());
    currPlayer = next;
    Player* player = next.Get();
    Delay(kPlayerPauseMs);
    if (!player || !scene->lane)
        return;
    UpdateMinMax();
    // Everybody else as he stands now, or with his whole range while he still waits to power.
    std::vector<Reach> reaches;
    size_t self = 0;
    // The list must follow track order, because CanChangeLoser turns an entry's index into its
    // place on the track.
    for (Ptr<Player> const& flier : scene->lane->GetPlayersInOrder()) {
        if (flier.Get() == player) {
            self = reaches.size();
            reaches.push_back({min, max});
            continue;
        }
        bool const waiting =
            std::find(toPower.begin(), toPower.end(), Kiln::WeakPtr<Player>(flier.Get())) != toPower.end();
        Reach reach;
        if (waiting) {
            Ship* ship = flier->ship.Get();
            if (line.criterion == Zone::LeastEngines && ship) {
                auto const range = ship->GetEnginesMinMax();
                reach = {float(range.first), float(range.second)};
            } else if (line.criterion == Zone::LeastCannons && ship) {
                auto const range = ship->GetCannonsMinMax();
                reach = {range.first, range.second};
            }
        } else {
            reach.min = reach.max = GetPlayerPower(flier.Get());
        }
        reaches.push_back(reach);
    }
    // A player whose choice cannot matter is shown with his present value and not asked. The test
    // is made anew for each player, so a rival's earlier choice can spare a later one the
    // question.
    if (!CanChangeLoser(reaches, self)) {
        showValue(player, FormatFloat(GetPlayerPower(player)));
        return;
    }
    // Noted before the sub-state is pushed. Crew lines do not get this far, as their equal ends
    // keep players off the powering list.
    asked.back().push_back(next);
    if (line.criterion == Zone::LeastEngines)
        session->SetSubState(new PowerEnginesState(scene, next), true);
    else if (line.criterion == Zone::LeastCannons)
        session->SetSubState(new PowerCannonsState(scene, next), true);
}

void FlightScene::CombatZoneState::stepLoser()
{
    scene->SetView(false, nullptr, true);
    loser = nullptr;
    std::vector<Ptr<Player>> const fliers = scene->lane ? scene->lane->GetPlayersInOrder() : std::vector<Ptr<Player>>{};
    std::vector<float> values;
    for (Ptr<Player> const& flier : fliers)
        values.push_back(GetPlayerPower(flier.Get()));
    int32_t const lowest = LowestIndex(values);
    // With nobody flying there is no loser and no penalty; the machine goes on to the next line.
    if (lowest < 0) {
        step = NextLine;
        return;
    }
    loser = fliers[size_t(lowest)].Get();
    losers.push_back(loser);
    Player* who = loser.Get();
    // Seen here, so that a line another player settles with his diplomat counts too.
    if (!who->IsThisPlayer())
        otherLoserSeen = true;

    const char* word = line.criterion == Zone::LeastCrew      ? "crew"
                       : line.criterion == Zone::LeastEngines ? "engine"
                       : line.criterion == Zone::LeastCannons ? "gun"
                                                              : "none";
    GameSession* game = GetZUDezeSession();
    TEV::Log* flightLog = game ? game->log.Get() : nullptr;
    if (flightLog) {
        flightLog->SetIndentLevel(1);
        const char* key = line.criterion == Zone::LeastCrew      ? "combatzone_crew"
                          : line.criterion == Zone::LeastEngines ? "combatzone_engine"
                          : line.criterion == Zone::LeastCannons ? "combatzone_cannon"
                                                                 : nullptr;
        if (key && scene->strings)
            flightLog->AddEntry(scene->strings->Msg(Kiln::String(key), who));
        flightLog->Indent();
    }
    Kiln::String text = scene->strings
                            ? scene->strings->Msg(Kiln::String("stat_pl_has_lowest_stat"), who, Kiln::String(word))
                            : Kiln::String("stat_pl_has_lowest_stat");
    Kiln::String const penalty = penaltyText();
    if (!penalty.isEmpty()) {
        text.Append(Kiln::String("<br/>"));
        text.Append(penalty);
    }

    step = Penalty;
    Ship* ship = who ? who->ship.Get() : nullptr;
    // The diplomat is offered here for a days line alone, since that penalty is paid in this
    // state. For crew, cargo and fire, EnemiesState makes the same offer at its own step 7, so
    // asking here too would ask twice.
    if (line.penalty == Zone::PenaltyDays && ship && ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Diplomat, true)) {
        if (FlightAvatar* avatar = scene->AvatarOf(who); avatar && who->local && !who->HasAI()) {
            avatar->Clear();
            avatar->AppendIcon("flightScene/dialog_aliencyan_diplomat.png", true, false);
            avatar->Show();
        }
        acceptState = new AcceptState(scene, loser, true);
        acceptState->diplomatLeaving = true;
        session->SetSubState(acceptState.Get(), true);
        step = DiplomatAnswer;
    }
    // The message comes first; the diplomat's offer, when there is one, follows it.
    session->SetSubState(new ConfirmMessageState(scene, text.c_str()), true);
}

// A stored 3 and a stored -3 both give -3, a move back on the track; without the card it is 0.
int32_t FlightScene::CombatZoneState::daysMove() const
{
    AdventureCardCombatZone* zone = card();
    return zone ? -std::abs(zone->penaltyDays) : 0;
}

Kiln::String FlightScene::CombatZoneState::penaltyText() const
{
    AdventureCardCombatZone* zone = card();
    if (!zone)
        return {};
    // The days pass through daysMove, so a stored 3 reads as -3 in the message. An unknown penalty
    // gives an empty text, and stepLoser then leaves out the line break too.
    auto amount = [this](int value, const char* icon) {
        std::string out = scene->flightString("penalty").c_str();
        out += ": " + std::to_string(value) + "<img src='" + icon + "' h='f'/>";
        return Kiln::String(out.c_str());
    };
    switch (line.penalty) {
    case Zone::PenaltyCrew:
        return amount(zone->penaltyCrew, "flightScene/dialog_crew.png");
    case Zone::PenaltyDays:
        return amount(daysMove(), "advCards/icons/flight_day.png");
    case Zone::PenaltyFire:
        return scene->flightString("gets_under_fire");
    case Zone::PenaltyCargo:
        return amount(zone->penaltyCargo, "advCards/icons/cargo.png");
    default:
        return {};
    }
}

void FlightScene::CombatZoneState::stepPenalty()
{
    using Enemy = EnemiesState::EnemyType;
    Player* who = loser.Get();
    // Set before the penalty, so that the next line follows whether an enemy sub-state runs first,
    // the days are paid here or the loser is gone.
    step = NextLine;
    if (who) {
        switch (line.penalty) {
        case Zone::PenaltyCrew:
            session->SetSubState(new EnemiesState(scene, Enemy::Slavers, loser), true);
            break;
        case Zone::PenaltyDays:
            if (scene->lane) {
                scene->lane->AdvancePlayer(loser, daysMove());
                scene->lane->CommitShipMovement(true, true);
            }
            scene->LogLooseDays(who, daysMove());
            if (!session->IsLoading())
                Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
            Delay(500.0f);
            break;
        case Zone::PenaltyFire:
            session->SetSubState(new EnemiesState(scene, Enemy::Pirates, loser), true);
            break;
        case Zone::PenaltyCargo:
            session->SetSubState(new EnemiesState(scene, Enemy::Smugglers, loser), true);
            break;
        default:
            break;
        }
    }
    // Index 2 is the third line. The flag for other losers is set in stepLoser, before any
    // penalty, so one line lost by somebody else rules this out for the rest of the card.
    if (who && who->IsThisPlayer() && !otherLoserSeen && lineIndex == 2) {
        // Every line of the card lost by this device's player, in every kind of game.
        TEV::Achievements* achievements = TEV::GetAchievements();
        if (achievements && !session->IsLoading())
            if (Ptr<TEV::Achievement> const achievement =
                    achievements->GetAchievement(Kiln::String("exp_battle_zone_fail")))
                achievement->AchieveObjective();
    }
    Delay(kLinePauseMs);
}

void FlightScene::CombatZoneState::stepDiplomatAnswer()
{
    bool const accepted = acceptState && acceptState->IsAccepted();
    acceptState = nullptr;
    // A refusal leads to the ordinary penalty with the same loser. Acceptance goes straight to the
    // next line, so no days are lost.
    if (!accepted) {
        step = Penalty;
        return;
    }
    // The diplomat settles the line by leaving the ship: he alone goes, not his cabin-mates.
    Player* who = loser.Get();
    if (Ship* ship = who ? who->ship.Get() : nullptr)
        if (Ptr<Token> const diplomat = EnemiesState::DiplomatToken(*ship))
            ship->AddTokenToRemove(diplomat, true);
    step = NextLine;
}

}  // namespace KQ
