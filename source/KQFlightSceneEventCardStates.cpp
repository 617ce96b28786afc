/*
 * Plays adventure cards that set no living enemy against the players, each as a step machine
 * driven by OneStep. A call acts on the stored `step`, usually moves it on, and often asks for a
 * Delay or opens a substate before it returns; the next call picks up from the new step. Most
 * cards take players from the queue filled in Init: PopNextPlayer moves to the next one, and a
 * null GetCurrPlayer means the round is done. Tokens given up or killed are only queued while a
 * card plays. They leave the ship after the wait for the next card, just before NextCardState
 * takes over.
 */
#include "KQFlightSceneEventCardStates.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include <algorithm>
#include <cstdlib>

namespace KQ {

namespace {

// The derelict's flight away once its engines light.
constexpr float kDerelictLeavesSeconds = 1.5f;

bool eventCardPassAndPlay()
{
    // With no running mission this answers false, so a game outside any mission can still earn
    // achievements.
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission && mission->isPassAndPlay;
}

// This device's person earns it, outside pass-and-play and never again in a replay.
void eventCardAchieve(Player* player, const char* name)
{
    GameSession const* session = GetZUDezeSession();
    if (!player || !player->IsThisPlayer() || eventCardPassAndPlay() || (session && session->IsLoading()))
        return;
    // Either the achievements service or the named entry may be absent; in both cases the call
    // quietly does nothing.
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        if (Ptr<TEV::Achievement> const achievement = achievements->GetAchievement(Kiln::String(name)))
            achievement->AchieveObjective();
}

// Looks only: the rules' generator stays in step with the other devices.
float eventCardLooks()
{
    // Without a game every draw is 0.5. In the luggage test of the abandoned ship that gives
    // int(0.5 * 2) = 1, so the astronaut carries luggage.
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

// Writes the status bar. A null key blanks the text, and a player is handed both to the message,
// when there is a string table, and to the label itself.
void eventCardStatus(FlightScene* scene, const char* key, Player* player)
{
    if (!scene || !scene->statusBar)
        return;
    // The player's own wording needs both a player and the string table; if either is missing, the
    // plain scene text for the key is used instead.
    Kiln::String const text = !key                       ? Kiln::String("")
                              : player && scene->strings ? scene->strings->Msg(key, player)
                                                         : scene->flightString(key);
    scene->statusBar->SetLabel(text, static_cast<TEV::Player*>(player));
}

// The card's players in track order, the status for nobody in particular, the first pause.
void eventCardBegin(FlightScene::VisualState& state, FlightScene* scene, const char* statusKey, float pauseMs)
{
    state.FillPlayersQueue();
    // A null key here leaves the bar as it was. Passing it on to eventCardStatus would blank the
    // bar instead, so the check has to stay.
    if (statusKey)
        eventCardStatus(scene, statusKey, nullptr);
    state.Delay(pauseMs);
}

// The card's last two steps, from `from` on: the wait for the next card; once back, the
// tokens (and the ghost tiles) the card queued go, and the next card's state replaces this
// one. False on any other step.
bool eventCardFinish(FlightScene* scene, int32_t& step, int32_t from, bool removeParts)
{
    // `step` is the caller's own member, taken by reference, so the progress made here survives
    // until the next OneStep. The caller must route both `from` and `from + 1` to this function:
    // stardust passes 2, opens the wait at step 2 and changes state at step 3.
    GameSession* session = GetZUDezeSession();
    if (!scene || !session)
        return false;
    if (step == from) {
        // The step moves on before the substate opens. If it stayed at `from`, coming back from
        // the wait would open the same wait again.
        step = from + 1;
        session->SetSubState(new FlightScene::WaitingForNextCardState(scene), true);
        return true;
    }
    if (step == from + 1) {
        // The queued removals are carried out before the state is replaced, so the next card
        // starts with ships that no longer hold those tokens.
        scene->RemoveTokensToRemove();
        if (removeParts)
            scene->RemoveToBeRemovedParts();
        // `from + 2` matches neither branch, so a further call changes nothing and returns false.
        step = from + 2;
        session->SetState(new FlightScene::NextCardState(scene), true);
        return true;
    }
    return false;
}

// The card's picture flies in beside the track.
Ptr<TEV::Area> eventCardPictureIn(FlightScene* scene, const char* picture)
{
    if (!scene)
        return nullptr;
    Ptr<TEV::Area> area;
    {
        // Decoration only: the picture registers nothing, so a replay draws no differently.
        TEV::RegistrationPause const decoration;
        // Creation and sizing both sit inside the braces, because the pause lasts only as long as
        // the `decoration` object. The billboard call below runs with registration back to normal.
        area = new TEV::Area(picture, TEV::Area::BG_IMAGE);
        area->SetSize(420.0f, 320.0f);
    }
    scene->EyecandyBillboardIn(Ptr<TEV::Component>(area.Get()), 1);
    // The picture is returned so that a card can change it later; the abandoned ship keeps it to
    // swap in the texture with lit engines.
    return area;
}

// The credits change shown after the other icons: " +4$" or " -12$".
void eventCardShowCredits(FlightScene* scene, FlightAvatar* avatar, int32_t change)
{
    // The panel is refreshed even when the player has no avatar. Callers must change flightCredits
    // before calling, or the panel would redraw the old sum.
    if (scene && scene->infoPanel)
        scene->infoPanel->Refresh();
    if (!avatar)
        return;
    // Only the plus sign is added by hand, since %d already writes the minus. A change of 0 shows
    // as " 0$".
    avatar->AppendText(Kiln::String(change >= 1 ? " +" : " ") + Kiln::String::Format("%d", int(change)) + "$", true);
    avatar->Show();
}

}  // namespace

// ---- Stardust ------------------------------------------------------------------------------

void FlightScene::StarDustState::Init()
{
    GenericCardState::Init();
    eventCardBegin(*this, scene, "stat_evaluating_stardust", kPlayerPauseMs);
}

// Step 0 runs once for each queued player and only records the loss; the ships move together in
// step 1, after the last player has been handled.
void FlightScene::StarDustState::OneStep(float)
{
    if (!scene || !session)
        return;
    Player* player = GetCurrPlayer();
    switch (step) {
    case 0: {
        // The queue is empty, so every player has a distance stored and the next call can start
        // the movement.
        if (!player) {
            step = 1;
            return;
        }
        int32_t const exposed = player->ship ? player->ship->GetAmountOfExposedConnectors() : 0;
        // Remembers that this device's person really lost days. Step 2 reads it, long after the
        // player has been popped from the queue.
        if (exposed >= 1 && IsThisAndHumanPlayer(player))
            lostDaysShown = true;
        // Each exposed connector costs one day: 3 of them store -3 here, while the avatar shows a
        // plain 3. A player without a ship has 0 and stays put.
        player->cardDistance = -exposed;
        if (FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr)) {
            avatar->Clear();
            avatar->AppendIcon("flightScene/dialog_stardust.png", true, false);
            avatar->AppendText(Kiln::String::Format(" %d", int(exposed)), true);
            avatar->Show();
        }
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    }
    case 1:
        scene->AdvanceReverse();
        if (!session->IsLoading())
            Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
        // The new order is logged after the ships have been moved back, so it must stay below
        // AdvanceReverse.
        scene->LogFlightOrder("new_order", nullptr, 0);
        step = 2;
        // animTime is in seconds and Delay takes milliseconds. The wait covers the whole lane
        // animation before the card goes on.
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
        return;
    case 2:
        // This belongs to step 2 alone. eventCardFinish then sets step 3, which lands in the
        // default branch, so the escort check runs once for the card.
        if (lostDaysShown)
            CheckPirateEscort(7);
        eventCardFinish(scene, step, 2, false);
        return;
    default:
        eventCardFinish(scene, step, 2, false);
        return;
    }
}

// ---- Epidemic ------------------------------------------------------------------------------

void FlightScene::EpidemicState::Init()
{
    GenericCardState::Init();
    eventCardBegin(*this, scene, "stat_evaluating_epidemic", kPlayerPauseMs);
}

// Step 0 handles one player per call: the ship queues its victims, then its crew list is read
// again to sort them by type for the log and the avatar.
void FlightScene::EpidemicState::OneStep(float)
{
    if (!scene || !session)
        return;
    Player* player = GetCurrPlayer();
    switch (step) {
    case 0: {
        if (!player) {
            step = 1;
            return;
        }
        int humans = 0;
        int purple = 0;
        int brown = 0;
        int cyan = 0;
        int cyanKind = TokenCrew::NoBlueAlien;
        int queued = 0;
        if (Ship* ship = player->ship.Get()) {
            // Must come before the loop, which finds the victims by asking which crew tokens are
            // queued for removal. The tokens are still in the crew list at this point.
            ship->EpidemicCarnage(false);
            for (Ptr<Token> const& token : ship->GetTokenManager()->GetCrewList(nullptr, false)) {
                auto const* crew = dynamic_cast<TokenCrew const*>(token.Get());
                if (!crew || !ship->IsTokenToRemove(token))
                    continue;
                // Counted before the switch, so a crew type without a case of its own still
                // appears in the total.
                ++queued;
                switch (crew->crewType) {
                case TokenCrew::Human:
                case TokenCrew::HumanVip:
                    ++humans;
                    break;
                case TokenCrew::PurpleAlien:
                    ++purple;
                    break;
                case TokenCrew::BrownAlien:
                    ++brown;
                    break;
                case TokenCrew::CyanAlien:
                    ++cyan;
                    // Cyan aliens come in kinds, and the icon needs one of them. With several cyan
                    // victims the last one read decides.
                    cyanKind = crew->blueAlienType;
                    break;
                default:
                    break;
                }
            }
        }
        scene->LogEpidemic(player, humans, purple, brown);
        if (FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr)) {
            avatar->Clear();
            avatar->AppendCrewIcons(humans > 0, brown > 0, purple > 0, cyan > 0, true, cyanKind);
            // The total is shown as a loss: two victims give " -2", none gives " 0".
            avatar->AppendText(Kiln::String::Format(" %d", -queued), true);
            avatar->Show();
        }
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    }
    default:
        // The dead leave only once the wait is over, after the end-of-card rules saw them.
        eventCardFinish(scene, step, 1, false);
        return;
    }
}

// ---- Custom --------------------------------------------------------------------------------

int32_t FlightScene::CustomState::BoozeChange(int32_t tiles, int32_t wanted)
{
    // Each tile pays 5 and each tile short of `wanted` costs 3. With 4 wanted, 2 tiles give 10 - 6
    // = 4, 1 tile gives 5 - 9 = -4, and 5 tiles give 25, as extra tiles still pay.
    return tiles < wanted ? 5 * tiles - 3 * (wanted - tiles) : 5 * tiles;
}

void FlightScene::CustomState::Init()
{
    GenericCardState::Init();
    eventCardBegin(*this, scene, nullptr, kPlayerPauseMs);
}

// The card's subtype selects the rule. Booze and the purple alien concern only this device's
// person; the bet also looks at who was met before him.
void FlightScene::CustomState::OneStep(float)
{
    if (!scene || !session)
        return;
    auto const* card = dynamic_cast<AdventureCardCustom const*>(scene->currentCard.Get());
    Kiln::String const subtype = card ? card->subtype : Kiln::String("");
    // A damaged deck's negative count asks for nothing.
    int32_t const param = card ? std::max(0, card->param) : 0;
    switch (step) {
    case 0: {
        // Every player in one run: only this device's person waits between the parts.
        while (Player* player = GetCurrPlayer()) {
            bool const mine = IsThisAndHumanPlayer(player);
            FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr);
            if (mine && subtype == "booze") {
                ShipPartType const* booze = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Booze);
                // A missing ship or part type counts as no tiles, so the full penalty applies:
                // with 4 wanted the change is -12.
                int32_t const tiles = player->ship && booze ? player->ship->getParticularPartsCount(booze) : 0;
                int32_t const change = BoozeChange(tiles, param);
                player->flightCredits += change;
                eventCardShowCredits(scene, avatar, change);
            }
            if (mine && subtype == "purpleAlien") {
                // A player without a ship counts as having no alien aboard, which fails the
                // mission.
                bool const aboard =
                    player->ship && player->ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, false);
                if (avatar) {
                    avatar->AppendIcon(aboard ? "flightScene/dialog_ok.png" : "flightScene/dialog_cancel.png", true,
                                       false);
                    avatar->Show();
                }
                // The mission result is set even when there is no avatar to show the icon on.
                if (GameSession* game = GetZUDezeSession()) {
                    if (aboard)
                        game->SetMissionAsCompleted();
                    else
                        game->SetMissionAsFailed();
                }
            }
            // Position in the queue settles the bet. With a param of 10, this person gains 10 if
            // nobody else was met first and loses 10 if anyone was; players behind him change
            // nothing.
            if (subtype == "bet") {
                if (!mine) {
                    otherPlayerFirst = true;
                } else {
                    int32_t const change = otherPlayerFirst ? -param : param;
                    player->flightCredits += change;
                    eventCardShowCredits(scene, avatar, change);
                }
            }
            // Popped before the return below. The step is still 0, so the next call re-enters the
            // loop with the following player rather than paying this one twice.
            PopNextPlayer();
            if (mine) {
                Delay(2 * kPlayerPauseMs);
                return;
            }
        }
        step = 1;
        Delay(kEndPauseMs);
        return;
    }
    default:
        eventCardFinish(scene, step, 1, false);
        return;
    }
}

// ---- Abandoned station ---------------------------------------------------------------------

void FlightScene::AbandonedStationState::Init()
{
    GenericCardState::Init();
    eventCardBegin(*this, scene, "stat_evaluating_abandoned_station", kPlayerPauseMs);
    if (scene)
        scene->SetCargoPricelistEnabled(true);
}

// Two rounds over the queue: step 1 marks the players whose crew is too small, then steps 2 and 3
// ask the others in turn until one accepts. Step 4 loots, and steps 5 to 7 close the card.
void FlightScene::AbandonedStationState::OneStep(float)
{
    if (!scene || !session)
        return;
    auto const* card = dynamic_cast<AdventureCardAbandonedStation const*>(scene->currentCard.Get());
    // A damaged deck's negative count asks for nothing.
    int32_t const condition = card ? std::max(0, card->condition) : 0;
    // Days are a loss whichever sign the deck wrote.
    int32_t const days = card ? -std::abs(card->days) : 0;
    Player* player = GetCurrPlayer();
    FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr);
    auto const crewOf = [](Player* p) { return p && p->ship ? int32_t(p->ship->GetCrewPower()) : 0; };
    switch (step) {
    case 0:
        eventCardPictureIn(scene, "flightScene/eyecandy/abandonedstation.png");
        step = 1;
        Delay(1000);
        return;
    case 1:
        if (!player) {
            // The first round used up the queue, so it is filled again for the round of offers.
            FillPlayersQueue();
            step = 2;
            return;
        }
        if (avatar) {
            avatar->Clear();
            // The exact number is enough: a condition of 5 rules out a crew power of 4 but not 5.
            // A player without a ship counts as 0.
            if (crewOf(player) < condition) {
                avatar->AppendIcon("flightScene/dialog_nowaiting.png", true, false);
                avatar->Show();
            }
        }
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    case 2:
        if (!player) {
            // Nobody took the station. `taker` is still unset, so step 5 skips the log of the new
            // order.
            step = 5;
            return;
        }
        if (crewOf(player) < condition) {
            scene->AddLogEntry("cant_loot_station", player);
            PopNextPlayer();
            return;
        }
        // The state is kept in a member because its answer is read in step 3, after the substate
        // has closed.
        acceptState =
            new AcceptState(scene, player, "stat_loot_abandoned_station", "stat_player_loot_abandoned_station", false);
        if (avatar)
            avatar->Clear();
        // The player is not popped here, so GetCurrPlayer in step 3 still returns the one who was
        // asked.
        step = 3;
        session->SetSubState(acceptState.Get(), true);
        return;
    case 3: {
        if (avatar)
            avatar->Clear();
        if (scene->statusBar)
            scene->statusBar->SetLabel("", static_cast<TEV::Player*>(nullptr));
        // The answer has to be read before the next line lets go of the state. No state at all
        // counts as a refusal.
        bool const accepted = acceptState && acceptState->IsAccepted();
        acceptState = nullptr;
        if (accepted) {
            step = 4;
            return;
        }
        scene->AddLogEntry("do_not_want_loot_station", player);
        if (avatar) {
            avatar->AppendIcon("flightScene/dialog_cancel.png", true, false);
            avatar->Show();
        }
        if (IsThisAndHumanPlayer(player))
            scene->SetView(false, nullptr, true);
        PopNextPlayer();
        step = 2;
        Delay(kPlayerPauseMs);
        return;
    }
    case 4:
        // Kept for the log in step 5. The later steps do not go back to the queue, so the players
        // behind him are not asked.
        taker = player;
        scene->logLootStation = true;
        step = 5;
        // `days` goes in as a loss: 2 or -2 on the card both arrive as -2, while the log in step 5
        // gets the plain 2.
        session->SetSubState(new LootingCargoState(scene, player, card ? card->cargo.c_str() : "", condition, days),
                             true);
        Delay(1000);
        return;
    case 5:
        scene->EyecandyBillboardOut();
        // Set before the tutorial script may open as a substate, so that play resumes at step 6
        // and not with a second farewell to the picture.
        step = 6;
        Delay(1000);
        if (taker)
            scene->LogFlightOrder("loose_order", taker.Get(), std::abs(days));
        if (IsTutorial())
            session->SetSubState(new CampaignScriptState(scene, "tutorialAbandonedStation"), true);
        return;
    case 6:
        step = 7;
        session->SetSubState(new WaitingForNextCardState(scene), true);
        return;
    case 7:
        scene->RemoveTokensToRemove();
        // Undoes the switch made in Init. This card closes with its own steps instead of
        // eventCardFinish because of this extra line.
        scene->SetCargoPricelistEnabled(false);
        step = 8;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- Abandoned ship ------------------------------------------------------------------------

FlightScene::AbandonedShipState::~AbandonedShipState() = default;

void FlightScene::AbandonedShipState::Init()
{
    GenericCardState::Init();
    eventCardBegin(*this, scene, "stat_evaluating_abandoned_ship", kPlayerPauseMs);
}

// Steps 1 to 3 show each crew and offer the ship down the queue. A sale runs through steps 4 to 7
// (days, astronauts, departure, credits), no sale goes through step 9, and both meet again at step
// 8.
void FlightScene::AbandonedShipState::OneStep(float)
{
    if (!scene || !session)
        return;
    auto const* card = dynamic_cast<AdventureCardAbandonedShip const*>(scene->currentCard.Get());
    // The signs on the card do not matter for crew and days: a crew of 3 or -3 is a price of 3,
    // and days always become a loss. Negative credits pay nothing.
    int32_t const price = card ? std::abs(card->crew) : 0;
    int32_t const credits = card ? std::max(0, card->credits) : 0;
    int32_t const days = card ? -std::abs(card->days) : 0;
    // From step 4 on everything concerns the buyer. Reading him from `taker` keeps him available
    // after step 7 has cleared the queue.
    Player* player = step >= 4 ? taker.Get() : GetCurrPlayer();
    FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr);
    Ship* ship = player ? player->ship.Get() : nullptr;
    auto const crewOf = [](Player* p) { return p && p->ship ? int32_t(p->ship->GetCrewPower()) : 0; };
    switch (step) {
    case 0:
        shipPicture = eventCardPictureIn(scene, "flightScene/eyecandy/abandonedship.png");
        step = 1;
        Delay(1000);
        return;
    case 1:
        if (!player) {
            FillPlayersQueue();
            step = 2;
            return;
        }
        if (avatar) {
            avatar->Clear();
            avatar->AppendIcon("flightScene/dialog_crew.png", true, false);
            avatar->AppendText(Kiln::String::Format("%d", int(crewOf(player))), true);
            avatar->Show();
        }
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    case 2:
        if (!player) {
            step = 9;
            return;
        }
        if (crewOf(player) < price) {
            scene->AddLogEntry("cant_take_ship", player);
            PopNextPlayer();
            return;
        }
        eventCardStatus(scene, "stat_p_evaluating_abandoned_ship", player);
        // Choosing the crew to give up doubles as the answer to the offer, so there is no separate
        // yes or no question. Step 3 judges the choice made.
        losingState = new LosingTokensState(scene, player, Token::Crew, price, false);
        step = 3;
        session->SetSubState(losingState.Get(), true);
        return;
    case 3: {
        // Taken is what the player chose in the loss, not what the ship has queued: tokens an
        // earlier card left queued must not turn a refusal into a sale.
        bool const taken = losingState && losingState->IsFinished() && price >= 1 &&
                           int32_t(losingState->GetTokensToRemove().size()) == price;
        // Released only after `taken` has been worked out from it. The test for a price of at
        // least 1 matters there: with a price of 0, an empty choice would otherwise match and
        // count as a sale.
        losingState = nullptr;
        if (!taken) {
            if (avatar) {
                avatar->Clear();
                avatar->AppendIcon("flightScene/dialog_cancel.png", true, false);
                avatar->Show();
            }
            scene->AddLogEntry("do_not_want_sell_ship", player);
            PopNextPlayer();
            step = 2;
            return;
        }
        taker = player;
        scene->SetView(false, nullptr, true);
        // The ship is gone, so the crew counts shown in step 1 no longer matter for anyone still
        // in the queue.
        for (Kiln::WeakPtr<Player> const& waiting : playersQueue)
            if (FlightAvatar* other = (scene ? scene->AvatarOf(waiting.Get()) : nullptr))
                other->Clear();
        if (scene->statusBar)
            scene->statusBar->Clear();
        step = 4;
        Delay(FlightLane::LANE_PARAMS.animTime * 500.0f);
        scene->AddLogEntry("sell_ship", player);
        // Indents what follows under the sale line. Step 4 takes the indent back after logging the
        // new order, so the two steps must stay paired.
        if (GameSession* game = GetZUDezeSession(); game && game->log)
            game->log->Indent();
        scene->AddLogEntry("loose_crew", player, price);
        scene->AddLogEntry("gain_credit", player, credits);
        if (ship && ship->GetCrewPower() == 0)
            eventCardAchieve(player, "exp_abandon_ship");
        return;
    }
    case 4:
        if (scene->lane && player) {
            scene->lane->AdvancePlayer(player, days);
            scene->lane->CommitShipMovement(true, true);
        }
        if (!session->IsLoading())
            Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
        step = 5;
        // Ends 300 ms before the lane animation does, so the next step can begin while the ships
        // are still settling.
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f - 300.0f);
        scene->LogFlightOrder("loose_order", player, std::abs(days));
        if (GameSession* game = GetZUDezeSession(); game && game->log)
            game->log->UnIndent();
        return;
    case 5: {
        scene->SetView(false, nullptr, true);
        astronauts.clear();
        bool humans = false;
        // The lane's origin in world coordinates. Subtracting it places an astronaut over his own
        // crew token: a token at x 300 with the origin at x 100 starts at 200 within the lane.
        CIwFVec2 const track = scene->lane ? scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f)) : CIwFVec2(0.0f, 0.0f);
        TEV::Billboard const* picture = scene->GetEyecandyBillboard();
        CIwFVec2 const target = picture ? CIwFVec2(picture->GetX(), picture->GetY()) : CIwFVec2(0.0f, 0.0f);
        bool const loading = session->IsLoading();
        if (ship && scene->lane)
            for (Ptr<Token> const& token : ship->GetTokenManager()->GetCrewList(nullptr, false)) {
                auto* crew = dynamic_cast<TokenCrew*>(token.Get());
                // Only the crew given up flies across. Their tokens are still aboard and marked
                // for removal, so this step has to run before step 10 removes them.
                if (!crew || !ship->IsTokenToRemove(token))
                    continue;
                if (crew->crewType == TokenCrew::Human || crew->crewType == TokenCrew::HumanVip)
                    humans = true;
                // Both draws come from the looks generator, never the rules' one.
                bool const luggage = int(eventCardLooks() * 2.0f) == 1;
                // Up to a second of individual delay, so that the crew do not all leave at once.
                // Position, colour and the arrival sound all use the same value and must keep
                // doing so.
                float const wait = eventCardLooks();
                Ptr<TEV::Area> const astronaut = GetEyecandyAstronaut(crew->crewType, luggage);
                astronaut->SetDrawLayer(1);
                astronaut->SetAnimLayer(1);
                CIwFVec2 const from = crew->GetWorldPosOfCenter2();
                scene->lane->Add(Ptr<TEV::Component>(astronaut.Get()), from.x - track.x, from.y - track.y);
                // Starts invisible. The colour track fades in for 0.25 s, holds for 2.5 s and
                // fades out for 0.25 s, which adds up to the 3 s of the flight.
                astronaut->SetModelAlpha(0);
                astronaut->BeginAnimation();
                astronaut->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, wait);
                astronaut->SetPosition(target.x, target.y);
                astronaut->AddAnimPosKeyframe(3.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
                astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, wait);
                astronaut->SetModelAlpha(255);
                astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE,
                                                Kiln::ANIM_EASE_NONE, false);
                astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 2.5f);
                astronaut->SetModelAlpha(0);
                astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE,
                                                Kiln::ANIM_EASE_NONE, false);
                astronaut->SetAnimationAutoRemoveCallback();
                astronauts.push_back(astronaut.Get());
                if (!loading)
                    Sounds::PlayDelayedIfAny("FlightAbandonedShipCrewEnter", (3.0f + wait) * 1000.0f, 1.0f);
            }
        if (!loading)
            Sounds::PlayDelayedIfAny("FlightJetpack", 250.0f, 1.0f);
        // Earned only if no human or human VIP was among the crew given up.
        if (!humans)
            eventCardAchieve(player, "exp_aliens");
        step = 6;
        // The longest flight takes about 1 s of wait plus 3 s of travel, so all astronauts have
        // arrived before the derelict lights its engines.
        Delay(5000);
        return;
    }
    case 6:
        scene->SetView(false, nullptr, true);
        astronauts.clear();
        scene->SetBackgroundSpeed(200.0f);
        // The derelict's engines light and it leaves.
        if (shipPicture)
            shipPicture->SetTexture("flightScene/eyecandy/abandonedshipOn.png");
        // The card is done with the picture; the scene's billboard carries it off the screen.
        shipPicture = nullptr;
        {
            // Off to the right, past the screen's edge, over a second and a half.
            float width = 0.0f;
            float height = 0.0f;
            VirtualScreenSize(width, height);
            scene->EyecandyBillboardLeaves(width + 200.0f, 1000.0f, kDerelictLeavesSeconds);
        }
        if (!session->IsLoading())
            Sounds::PlayDelayedIfAny("FlightAbandonedShipIgnite", 0.0f, 1.0f);
        step = 7;
        return;
    case 7:
        if (IsThisAndHumanPlayer(player))
            CheckPirateEscort(2);
        if (player) {
            // Paid only after the crew has crossed and the ship has left, and before
            // eventCardShowCredits, which refreshes the panel from this value.
            player->flightCredits += credits;
            eventCardShowCredits(scene, avatar, credits);
        }
        playersQueue.clear();
        step = 8;
        return;
    case 8:
        // Skips step 9, which is the way out without a buyer and leads back here.
        step = 10;
        session->SetSubState(new WaitingForNextCardState(scene), true);
        return;
    case 9:
        scene->EyecandyBillboardOut();
        Delay(1000);
        step = 8;
        return;
    case 10:
        // The crew given up leaves the ship only now.
        scene->RemoveTokensToRemove();
        step = 11;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- Meteoric swarm ------------------------------------------------------------------------

FlightScene::MeteoricSwarmState::MeteoricSwarmState(FlightScene* scene) : GenericCardState(scene)
{
    // The tutorial first explains the swarm.
    step = IsTutorial() ? 0 : 1;
}

FlightScene::MeteoricSwarmState::~MeteoricSwarmState() = default;

void FlightScene::MeteoricSwarmState::Init()
{
    GenericCardState::Init();
    // In the tutorial the evaluating status is left out, as the explanation in step 0 comes first.
    if (!IsTutorial())
        eventCardStatus(scene, "stat_evaluating_meteoric_swarm", nullptr);
    Delay(250);
}

// Mostly a chain of substates: the tutorial's explanation, the meteors, the tutorial's closing
// script, then the common ending. Each step number is set before its substate opens, so play
// resumes one stage further.
void FlightScene::MeteoricSwarmState::OneStep(float)
{
    if (!scene || !session)
        return;
    switch (step) {
    case 0:
        step = 1;
        session->SetSubState(new TutorialCardInfoState(scene, false), true);
        return;
    case 1: {
        auto const* card = dynamic_cast<AdventureCardMeteoric const*>(scene->currentCard.Get());
        // Outside the tutorial the closing script in step 2 is skipped and the card goes straight
        // to its ending at step 3.
        step = IsTutorial() ? 2 : 3;
        session->SetSubState(new ProjectileImpactState(scene, card ? card->meteors.c_str() : "", true, {}, false),
                             true);
        return;
    }
    case 2:
        step = 3;
        session->SetSubState(new CampaignScriptState(scene, "tutorialMeteorFinal"), true);
        return;
    // Handles steps 3 and 4. This is the one card here that passes true, so ship parts marked for
    // removal go together with the queued tokens.
    default:
        // The swarm's damage becomes final only once the wait is over.
        eventCardFinish(scene, step, 3, true);
        return;
    }
}

}  // namespace KQ
