/*
 * Runs the junkyard card: each queued player in turn may take one row, paying its price and then
 * receiving its reward. JunkyardState is a step machine driven by OneStep, and it hands longer
 * work to sub-states: picking a row, projectile impacts, giving up tokens and loading cargo.
 * PickJunkState handles one player's pick and leaves the result in the ChoiceButtonsManager both
 * states share, where step 5 reads it. The exchange fields hold the price first and are
 * overwritten with the reward at step 13, so what a payment method means depends on when it is
 * called.
 */
#include "KQFlightSceneJunkyardStates.h"

#include "KQAdventureCardJunkyard.h"
#include "KQDialogBubble.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQJunkVeteran.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVSpine.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRandom.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KQ {

namespace {

constexpr const char* kJunkMasterSkeleton = "flightScene/eyecandy/junk/skeleton.json";
constexpr float kAstronautSide = 120.0f;

// Walks and pauses are looks: they come from the looks generator, never the rules' one.
float junkLooks()
{
    // Without a game the result is a fixed 0.5, so the walks still get usable numbers.
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

// Keeps sounds quiet while a session is being loaded; the rules and the animations run on
// regardless.
bool junkLoading()
{
    GameSession const* game = GetZUDezeSession();
    return game && game->IsLoading();
}

bool isCrewType(const TokenType& type)
{
    return type.kind == Token::Crew;
}

// An exact kind is one no other token of its kind could stand in for.
bool isWildcard(const TokenType& type)
{
    return (type.kind == Token::Crew && type.crewType == TokenCrew::AnyCrew) ||
           (type.kind == Token::Cargo && type.cargoType == TokenCargo::AnyCargo);
}

}  // namespace

// ---- The card ---------------------------------------------------------------------------

FlightScene::JunkyardState::JunkyardState(FlightScene* scene) : VisualState(scene) {}

FlightScene::JunkyardState::~JunkyardState() = default;

AdventureCardJunkyard* FlightScene::JunkyardState::card() const
{
    // Null when there is no scene or the current card is of another type, so callers test the
    // result before using it.
    return scene ? dynamic_cast<AdventureCardJunkyard*>(scene->currentCard.Get()) : nullptr;
}

size_t FlightScene::JunkyardState::rowCount() const
{
    AdventureCardJunkyard const* junk = card();
    // The cap matters because step 1 lays out only kMaxRows button positions and step 3 indexes
    // them by row.
    return junk ? std::min(junk->rows.size(), kMaxRows) : 0;
}

// Tells which part of a demand the ship can meet, matching each token aboard to at most one entry.
// Tokens already marked for removal do not count. The result keeps the order of the demand and is
// shorter than it when something is missing.
std::vector<TokenType> FlightScene::JunkyardState::DemandAboard(const Ship& ship, const std::vector<TokenType>& demand)
{
    std::vector<Ptr<Token>> aboard;
    if (ShipTokenManager const* tokens = ship.GetTokenManager().Get())
        for (Ptr<Token> const& token : tokens->GetTokens())
            if (token && !ship.IsTokenToRemove(token))
                aboard.push_back(token);
    std::vector<bool> met(demand.size(), false);
    // Exact kinds choose first, wildcards take what is left. With the demand {AnyCrew, Human} and
    // one human plus one other crew member aboard, the human goes to Human and the other to
    // AnyCrew. In plain list order AnyCrew could use up the human and leave Human unmet.
    for (bool wildcards : {false, true})
        for (size_t i = 0; i < demand.size(); ++i) {
            if (isWildcard(demand[i]) != wildcards)
                continue;
            auto const found = std::find_if(aboard.begin(), aboard.end(),
                                            [&](Ptr<Token> const& token) { return demand[i].Compare(token.Get()); });
            if (found == aboard.end())
                continue;
            // A matched token leaves the pool, so two equal demands need two tokens.
            aboard.erase(found);
            met[i] = true;
        }
    std::vector<TokenType> out;
    for (size_t i = 0; i < demand.size(); ++i)
        if (met[i])
            out.push_back(demand[i]);
    return out;
}

// Number of crew members who must walk although they stay with the ship: the goods that the
// leaving or arriving crew cannot carry at one item each, whichever way needs more. With 3 goods
// and 1 crew given up, and 2 goods and no crew gained, that is max(2, 2) = 2; with one crew member
// aboard it is 1.
size_t FlightScene::JunkyardState::CarrierCount(size_t lostGoods, size_t lostCrew, size_t rewardGoods,
                                                size_t rewardCrew, size_t crewAboard)
{
    // Sizes are unsigned, so the comparison comes before the subtraction; 1 - 2 would otherwise
    // wrap to a huge count.
    auto const beyond = [](size_t goods, size_t crew) { return goods > crew ? goods - crew : size_t(0); };
    return std::min(std::max(beyond(lostGoods, lostCrew), beyond(rewardGoods, rewardCrew)), crewAboard);
}

// Two settings made here must be undone later: end() switches the JunkVeteran flag back and step
// 22 disables the cargo price list.
void FlightScene::JunkyardState::Init()
{
    VisualState::Init();
    Delay(250.0f);
    if (!scene)
        return;
    scene->SetCargoPricelistEnabled(true);
    SetView(false, nullptr);
    JunkVeteran::SetJunkyard(true);
}

void FlightScene::JunkyardState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (choiceButtons)
        choiceButtons->UpdateUI(on);
    // The camera angle is handed over on each call, whatever the flag says, so a new camTheta
    // reaches the lane with the next UI update.
    if (scene && scene->lane)
        scene->lane->camTheta = float(camTheta);
}

void FlightScene::JunkyardState::showButtons(bool show)
{
    if (!choiceButtons)
        return;
    if (show)
        choiceButtons->AnimUnhide();
    else
        choiceButtons->AnimHide();
}

// Milliseconds to wait for a ship to change place: the lane's own animation time, given in
// seconds, plus a quarter of a second. An animTime of 1.0 gives 1250.
float FlightScene::JunkyardState::dayMoveMs() const
{
    return FlightLane::LANE_PARAMS.animTime * 1000.0f + 250.0f;
}

// The position is relative to the lane, as are those of the astronaut billboards. Without a junk
// master it is the origin, so walks still have a target.
CIwFVec2 FlightScene::JunkyardState::junkMasterPos() const
{
    return junkMaster ? CIwFVec2(junkMaster->GetX(), junkMaster->GetY()) : CIwFVec2(0.0f, 0.0f);
}

// Called from OneStep, which has already checked scene; the other step helpers rely on the same
// check. When the skeleton or the lane is missing, junkMaster stays null and the card plays on
// without the figure.
void FlightScene::JunkyardState::junkMasterIn()
{
    Ptr<TEV::Spine> const master = TEV::Spine::CreateWithFile(kJunkMasterSkeleton, 0.8f);
    if (!master || !scene->lane)
        return;
    master->SetSize(600.0f, 600.0f);
    master->SetAnimation("ano", true);
    scene->CreateOffscreenEyecandyBillboard(Ptr<TEV::Component>(master.Get()), 1);
    // The scene keeps this billboard too. end() has to send it out through the scene and drop the
    // reference held here.
    junkMaster = scene->eyecandyBillboard;
    master->SetDrawLayer(2);
    master->SetAnimLayer(2);
    junkSkeleton = master;
    // The starting scale is remembered because the later shrink is worked out from it.
    junkSkeletonScale = master->GetScaleX();
    if (!junkMaster)
        return;
    CIwFVec2 const to = scene->ScreenToTrack(940.0f, 570.0f);
    junkMaster->BeginAnimation();
    junkMaster->SetPosition(to.x, to.y);
    junkMaster->AddAnimationKeyframe(1.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
}

// Moves the junk master beside the ship of the player being served, and does nothing without a
// ship.
void FlightScene::JunkyardState::junkMasterToShip(Player* player)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (!junkMaster || !ship)
        return;
    if (junkSkeleton) {
        TEV::Spine& skeleton = *junkSkeleton;
        skeleton.SetDrawLayer(-1);
        skeleton.SetAnimLayer(-1);
        // From the picture's scale at 0.8 down to 0.7.
        float const shrink = 0.7f / 0.8f;
        skeleton.BeginAnimation();
        // Scaling from the remembered value makes this repeatable: the second and later players
        // get the same size, not one shrunk again by 0.7 / 0.8.
        skeleton.SetScaleXY(junkSkeletonScale * shrink, junkSkeletonScale * shrink);
        skeleton.CommitAnimation(1.0f, Kiln::AnimEaseType(2));
    }
    float const r = ship->GetAngle();
    float const w = ship->GetScaledWidth();
    junkMaster->RemoveAnimation(nullptr);
    junkMaster->BeginAnimation();
    // The target lies half the ship's scaled width from its centre, turned with the ship. With a
    // width of 200 and angle 0 it is 100 to the left at the same height; at a quarter turn it is
    // straight above or below, with y larger by 100.
    junkMaster->SetPosition(ship->GetX() - w / 2.0f * std::cos(r), ship->GetY() + w / 2.0f * std::sin(r));
    junkMaster->AddAnimationKeyframe(1.0f, Kiln::AnimEaseType(2), Kiln::AnimEaseType(2));
}

// Starts the turn of the player at the head of the queue. Once the queue is empty, or if the
// buttons were not made, the card goes to its ending at step 21.
void FlightScene::JunkyardState::serveNext()
{
    ClearDialogs();
    AdventureCardJunkyard* junk = card();
    if (junk)
        junk->UnselectRow();
    Player* player = GetCurrPlayer();
    if (!player || !choiceButtons) {
        step = 21;
        return;
    }
    showButtons(true);
    junkMasterToShip(player);
    // What can be paid for differs by ship, so the marks of the previous player are cleared before
    // the rows this one cannot afford are disabled. A player without a ship gets all rows
    // disabled.
    choiceButtons->EnableAllButtons();
    for (size_t k = 0; k < choiceButtons->Count() && junk; ++k)
        if (!player->ship || !player->ship->IsAbleToPay(junk->GetPrice(k)))
            choiceButtons->DisableButton(int(k));
    row = -1;
    step = 5;
    // The picked row comes back through the shared choiceButtons, not through the sub-state
    // itself; step 5 looks it up there.
    session->SetSubState(new PickJunkState(scene, player, choiceButtons), true);
    Delay(500.0f);
}

// Reads the pick: a row index leads to the exchange, -1 means a pass.
void FlightScene::JunkyardState::chosen()
{
    Player* player = GetCurrPlayer();
    row = choiceButtons && player ? choiceButtons->GetSelectionByPlayer(player) : -1;
    if (row >= 0) {
        // Rows count from 0 in the code and from 1 in the log.
        scene->AddLogEntry(Kiln::String("junkyard_land"), player, row + 1);
        step = 6;
        Delay(1000.0f);
        return;
    }
    scene->AddLogEntry(Kiln::String("do_not_want_junkyard"), player);
    // A pass skips the exchange and with it step 20, so the avatar text is saved and the player
    // leaves the queue here. Without the pop the same player would be asked again.
    SaveCurrentAvatarText();
    PopNextPlayer();
    step = 4;
    Delay(250.0f);
}

// Moves the ship by exchangeDays with the sign it has; gain only chooses the log text, which gets
// the absolute number. A value of zero, a missing player or a missing lane changes nothing.
void FlightScene::JunkyardState::payDays(bool gain)
{
    Player* player = GetCurrPlayer();
    if (exchangeDays == 0 || !player || !scene->lane)
        return;
    if (FlightAvatar* avatar = scene->AvatarOf(player)) {
        avatar->Clear();
        avatar->AppendText(Kiln::String::Format("%d", int(exchangeDays)), true);
        avatar->AppendIcon("advCards/icons/flight_day.png", true, false);
        avatar->Show();
    }
    scene->lane->AdvancePlayer(player, exchangeDays);
    scene->lane->CommitShipMovement(true, true);
    if (!junkLoading())
        Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
    scene->AddLogEntry(Kiln::String(gain ? "gained_flightdays" : "lost_flightdays"), player, std::abs(exchangeDays));
    // Makes end() log the new flight order, once for the whole card however many ships moved.
    orderChanged = true;
}

void FlightScene::JunkyardState::payCredits(bool gain)
{
    Player* player = GetCurrPlayer();
    if (exchangeCredits == 0 || !player)
        return;
    if (FlightAvatar* avatar = scene->AvatarOf(player)) {
        avatar->Clear();
        avatar->AppendText(Kiln::String::Format("%d$", int(exchangeCredits)), true);
        avatar->Show();
    }
    int32_t const amount = std::abs(exchangeCredits);
    // The direction comes from gain alone and the sign of exchangeCredits is ignored: with gain
    // false, both 3 and -3 take 3 credits off. This differs from payDays, which follows the sign.
    player->flightCredits += gain ? amount : -amount;
    scene->AddLogEntry(Kiln::String(gain ? "earned_credits" : "lost_credits"), player, amount);
}

void FlightScene::JunkyardState::payTokens()
{
    Player* player = GetCurrPlayer();
    // Cleared before the early returns, so step 9 cannot pick up the tokens that an earlier player
    // gave up.
    losingTokens = nullptr;
    if (exchangeTokens.empty() || !player || !player->ship)
        return;
    // The player is asked only for what the ship has. For a price of three tokens with two aboard,
    // the sub-state gets a demand of two and the shortfall is only traced.
    std::vector<TokenType> const demand = DemandAboard(*player->ship, exchangeTokens);
    if (demand.size() < exchangeTokens.size())
        S3E_TRACE("GAME", "Junkyard: player %d has %d of the %d tokens of the price aboard", int(player->GetID().value),
                  int(demand.size()), int(exchangeTokens.size()));
    if (demand.empty())
        return;
    // Kept in a member because step 9 reads from it which tokens were chosen.
    losingTokens = new LosingTokensState(scene, player, demand, true);
    showButtons(false);
    session->SetSubState(losingTokens.Get(), true);
    Delay(250.0f);
}

// Builds a walking figure for a crew token at a world position. Without a lane the entry holds the
// token and kind but neither figure nor billboard, so users of the lists test both pointers.
FlightScene::JunkyardState::TAnimCrewBB FlightScene::JunkyardState::CreateCrewBillboard(const Ptr<Token>& crew,
                                                                                        const CIwFVec2& worldPos)
{
    TAnimCrewBB out;
    out.token = crew;
    auto const* member = dynamic_cast<TokenCrew const*>(crew.Get());
    // The figure needs a definite kind: AnyCrew, or a token that is no crew at all, is drawn as a
    // human.
    out.crewKind =
        member && member->crewType != TokenCrew::AnyCrew ? int32_t(member->crewType) : int32_t(TokenCrew::Human);
    if (!scene || !scene->lane)
        return out;
    out.figure = GetEyecandyAstronaut(out.crewKind, false);
    out.figure->SetSize(kAstronautSide, kAstronautSide);
    out.figure->SetDrawLayer(2);
    out.figure->SetAnimLayer(2);
    out.billboard = new TEV::Billboard(Ptr<TEV::Component>(out.figure.Get()), TEV::Billboard::SCALING_SQRT);
    CIwFVec2 const track = scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    out.billboard->AddTo(Ptr<TEV::Component>(scene->lane.Get()));
    // The billboard is a child of the lane, so the lane's origin is subtracted. With that origin
    // at (100, 50), a crew member at world (130, 90) is placed at (30, 40).
    out.billboard->SetPosition(worldPos.x - track.x, worldPos.y - track.y);
    return out;
}

// Sends the figures to places on an arc around a point near the junk master, each setting off
// after its own pause.
void FlightScene::JunkyardState::SendAstronautsToJunkMaster(std::vector<TAnimCrewBB>& astronauts)
{
    CIwFVec2 const master = junkMasterPos();
    for (TAnimCrewBB& astronaut : astronauts) {
        if (!astronaut.billboard)
            continue;
        // One random number sets both place and pause, so they go together. For 0.5 the angle is
        // 40 * pi / 80 + 70, about 71.57 radians; its sine is about 0.63, which gives a pause of
        // about 0.54 seconds.
        float const a = std::floor(junkLooks() * 80.0f) * float(Kiln::kPi) / 80.0f + 70.0f;
        float const pause = (std::sin(a) + 1.0f) / 3.0f;
        TEV::Billboard& walker = *astronaut.billboard;
        walker.BeginAnimation();
        walker.AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, pause);
        walker.SetPosition(master.x - 120.0f + 90.0f * std::sin(a), master.y - 150.0f + 90.0f * std::cos(a));
        // The walk is shortened by the pause, so late starters move faster and all arrive 3
        // seconds after the call.
        walker.AddAnimPosKeyframe(3.0f - pause, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
        if (astronaut.figure) {
            TEV::Area& figure = *astronaut.figure;
            // The figure is invisible during its pause and fades in as it sets off.
            figure.SetModelAlpha(0);
            figure.BeginAnimation();
            figure.AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, pause);
            figure.SetModelAlpha(255);
            figure.AddAnimColorKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        }
    }
}

// Takes the given-up tokens off the ship and shows them being carried to the junk master, by the
// crew given up and, if needed, by crew who stay.
void FlightScene::JunkyardState::astronautsToJunkMaster()
{
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    // exchangeTokens is still the price here. Even a price without tokens needs the walk if the
    // reward has more goods than new crew to carry them: 2 goods and 1 crew leave one item for a
    // carrier.
    if (!ship || !(!exchangeTokens.empty() || rewardGoods.size() > rewardCrew.size())) {
        losingTokens = nullptr;
        step = 10;
        return;
    }
    SetView(false, nullptr);
    // Where the given-up tokens stood, before they leave the ship.
    std::vector<std::pair<Ptr<Token>, CIwFVec2>> lostCrew;
    std::vector<Ptr<Token>> lostGoods;
    if (losingTokens)
        for (Ptr<Token> const& token : losingTokens->GetTokensToRemove()) {
            if (!token)
                continue;
            if (token->kind == Token::Crew)
                lostCrew.emplace_back(token, token->GetWorldPosOfCenter2());
            else
                lostGoods.push_back(token);
        }
    // The crew list is taken after this removal, so the carriers come from the crew that stays.
    ship->RemoveTokensToRemove();
    carrierCrew.clear();
    for (Ptr<Token> const& crew : ship->GetTokenManager()->GetCrewList(nullptr, true))
        carrierCrew.push_back(crew);
    size_t const carriers =
        CarrierCount(lostGoods.size(), lostCrew.size(), rewardGoods.size(), rewardCrew.size(), carrierCrew.size());
    // CarrierCount never exceeds the list's size, so this only shortens it and cannot add null
    // tokens.
    carrierCrew.resize(carriers);
    size_t i = 0;
    // Hands out the goods in order, one for each astronaut. The index runs on through both lists:
    // of 3 goods with 1 crew member given up, that one carries the first and two carriers take the
    // others. Goods beyond the last astronaut are not shown.
    auto carry = [&](TAnimCrewBB& astronaut) {
        if (i < lostGoods.size() && astronaut.figure) {
            PlaceCargoOnAstronaut(astronaut.figure.Get(), astronaut.crewKind, TokenType(lostGoods[i].Get()));
            astronaut.load = lostGoods[i];
        }
        ++i;
    };
    for (auto const& [crew, at] : lostCrew) {
        lostCrewAstronauts.push_back(CreateCrewBillboard(crew, at));
        carry(lostCrewAstronauts.back());
    }
    for (Ptr<Token> const& crew : carrierCrew) {
        carrierAstronauts.push_back(CreateCrewBillboard(crew, crew->GetWorldPosOfCenter2()));
        carry(carrierAstronauts.back());
    }
    SendAstronautsToJunkMaster(lostCrewAstronauts);
    SendAstronautsToJunkMaster(carrierAstronauts);
    losingTokens = nullptr;
    step = 10;
    Delay(2300.0f);
}

// Empties the astronauts' hands and, if asked, takes their billboards off the lane. The entries
// stay in the list until ClearPlayerAnims.
void FlightScene::JunkyardState::AstronautsThrowOutTokens(std::vector<TAnimCrewBB>& astronauts, bool remove)
{
    for (TAnimCrewBB& astronaut : astronauts) {
        if (astronaut.load && astronaut.figure)
            RemoveCargoFromAstronaut(astronaut.figure.Get(), astronaut.crewKind, false);
        astronaut.load = nullptr;
        if (remove && astronaut.billboard)
            astronaut.billboard->RemoveFromParent();
    }
}

// Brings out the gained crew and loads gained goods on them and on the waiting carriers. By now
// exchangeTokens is the reward, set at step 13.
void FlightScene::JunkyardState::rewardAstronautsOut()
{
    if (exchangeTokens.empty())
        return;
    CIwFVec2 const master = junkMasterPos();
    CIwFVec2 const track =
        scene && scene->lane ? scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f)) : CIwFVec2(0.0f, 0.0f);
    // CreateCrewBillboard expects a world position and subtracts the lane's origin, so it is added
    // to the lane-relative position here.
    CIwFVec2 const at(master.x - junkMasterOffset.x + track.x, master.y - junkMasterOffset.y + track.y);
    size_t j = 0;
    for (; j < rewardCrew.size(); ++j) {
        Ptr<Token> const token = rewardCrew[j].CreateToken();
        if (!token)
            continue;
        TAnimCrewBB astronaut = CreateCrewBillboard(token, at);
        if (j < rewardGoods.size() && astronaut.figure)
            PlaceCargoOnAstronaut(astronaut.figure.Get(), astronaut.crewKind, rewardGoods[j]);
        rewardAstronauts.push_back(astronaut);
    }
    // j runs on from the gained crew. With 3 goods and 1 new crew member, that one holds the first
    // item, the first two carriers get the second and third, and a further carrier is left
    // empty-handed.
    for (TAnimCrewBB& carrier : carrierAstronauts) {
        if (!carrier.figure) {
            ++j;
            continue;
        }
        if (j < rewardGoods.size())
            PlaceCargoOnAstronaut(carrier.figure.Get(), carrier.crewKind, rewardGoods[j]);
        else
            RemoveCargoFromAstronaut(carrier.figure.Get(), carrier.crewKind, false);
        carrier.load = nullptr;
        ++j;
    }
}

// Walks the gained crew and the carriers to the ship. With nobody to walk it goes straight on
// without the wait.
void FlightScene::JunkyardState::walkBack()
{
    Player* player = GetCurrPlayer();
    Ship* ship = player ? player->ship.Get() : nullptr;
    if ((rewardAstronauts.empty() && carrierAstronauts.empty()) || !scene->lane) {
        step = 17;
        return;
    }
    CIwFVec2 home(0.0f, 0.0f);
    // The world position of the basic slot is turned into a lane position. Without a ship or such
    // a slot the walkers head for the lane's origin.
    if (Ptr<ShipSlot> const basic = ship ? ship->GetBasicSlot() : nullptr) {
        CIwFVec2 const world = basic->GetWorldPosOfCenter2();
        CIwFVec2 const track = scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        home = CIwFVec2(world.x - track.x, world.y - track.y);
    }
    for (std::vector<TAnimCrewBB>* list : {&rewardAstronauts, &carrierAstronauts})
        for (TAnimCrewBB& astronaut : *list) {
            if (!astronaut.billboard)
                continue;
            TEV::Billboard& walker = *astronaut.billboard;
            walker.flipX = !walker.flipX;
            // A random start in steps of a hundredth of a second, taken off the walking time. For
            // 0.5 it is 1.00, which leaves a walk of 2 seconds; all walks end 3 seconds after the
            // call.
            float const d = std::floor(junkLooks() * 200.0f) / 100.0f;
            walker.BeginAnimation();
            walker.AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, d);
            walker.SetPosition(home.x, home.y);
            walker.AddAnimPosKeyframe(3.0f - d, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
            walker.SetAnimationAutoRemoveCallback();
            if (astronaut.figure) {
                TEV::Area& figure = *astronaut.figure;
                figure.BeginAnimation();
                figure.AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, d + 3.0f);
                figure.SetModelAlpha(0);
                figure.AddAnimColorKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            }
        }
    step = 17;
    Delay(3500.0f);
}

// Removes what the finished exchange has on the lane and empties its lists, so that the next
// player starts with none. exchangeTokens is left alone because step 17 loads the reward from it
// right afterwards.
void FlightScene::JunkyardState::ClearPlayerAnims()
{
    for (std::vector<TAnimCrewBB>* list : {&lostCrewAstronauts, &carrierAstronauts, &rewardAstronauts}) {
        for (TAnimCrewBB const& astronaut : *list)
            if (astronaut.billboard)
                astronaut.billboard->RemoveFromParent();
        list->clear();
    }
    carrierCrew.clear();
    rewardCrew.clear();
    rewardGoods.clear();
}

// Collects a player's texts under the player's id, joined with a space: \"-1\" followed by \"3$\"
// becomes \"-1 3$\". An empty text adds neither an entry nor a space.
void FlightScene::JunkyardState::AppendAvatarTextSaver(int32_t playerId, const Kiln::String& text)
{
    if (text.isEmpty())
        return;
    Kiln::String& saved = savedAvatarTexts[playerId];
    if (!saved.isEmpty())
        saved.Append(" ", 1);
    saved.Append(text.c_str());
}

// Moves the current player's avatar text to the saved ones. The steps call this before a payment,
// because payDays and payCredits clear the avatar for their own text.
void FlightScene::JunkyardState::SaveCurrentAvatarText()
{
    Player* player = GetCurrPlayer();
    FlightAvatar* avatar = scene && player ? scene->AvatarOf(player) : nullptr;
    if (!avatar)
        return;
    AppendAvatarTextSaver(int32_t(player->GetID().value), avatar->GetText());
    avatar->Clear();
}

void FlightScene::JunkyardState::ShowSavedAvatarText()
{
    Player* player = GetCurrPlayer();
    FlightAvatar* avatar = scene && player ? scene->AvatarOf(player) : nullptr;
    auto const saved = player ? savedAvatarTexts.find(int32_t(player->GetID().value)) : savedAvatarTexts.end();
    if (!avatar || saved == savedAvatarTexts.end() || saved->second.isEmpty())
        return;
    avatar->Clear();
    avatar->AppendText(saved->second, true);
    avatar->Show();
}

// Puts up the collected texts of the whole card; ids that no longer lead to a player or an avatar
// are passed over.
void FlightScene::JunkyardState::ShowAllSavedAvatarsTexts()
{
    GameSession* game = GetZUDezeSession();
    if (!game || !scene)
        return;
    for (auto const& [id, text] : savedAvatarTexts) {
        auto* player = dynamic_cast<Player*>(game->GetPlayerByID(Kiln::PlayerID(id)).Get());
        FlightAvatar* avatar = player ? scene->AvatarOf(player) : nullptr;
        if (!avatar || text.isEmpty())
            continue;
        avatar->Clear();
        avatar->AppendText(text, true);
        avatar->Show();
    }
}

void FlightScene::JunkyardState::end()
{
    JunkVeteran::SetJunkyard(false);
    if (orderChanged)
        scene->LogFlightOrder(Kiln::String("new_order"), nullptr, 0);
    ClearDialogs();
    // Comes after ClearDialogs, so that the collected texts are what remains on view at the end of
    // the card.
    ShowAllSavedAvatarsTexts();
    scene->EyecandyBillboardOut();
    junkMaster = nullptr;
    junkSkeleton = nullptr;
    scene->SetView(false, nullptr, true);
    camTheta = int32_t(kEndCamTheta);
    if (scene->lane)
        scene->lane->ResetCamTheta();
    if (choiceButtons)
        choiceButtons->Clear();
    scene->SetBackgroundSpeed(200.0f);
    // Set before the sub-state starts, so that the card is closed at step 22 when control returns
    // here.
    step = 22;
    session->SetSubState(new WaitingForNextCardState(scene), true);
}

// The step numbers are labels, not the running order. A full turn goes 4, 5, 6, 7, 12, 11, 8, 9,
// 10, 13, 15, 16, 17, 19, 20 and back to 4: projectiles, days, credits and tokens are paid, then
// tokens, credits and days are received. Steps 0, 1 and 3 come once before the first player, 21
// and 22 once after the last. The next step is set before any sub-state or delay, so work resumes
// at the right place.
void FlightScene::JunkyardState::OneStep(float)
{
    if (!scene || !session)
        return;
    Player* player = GetCurrPlayer();
    AdventureCardJunkyard* junk = card();
    switch (step) {
    case 0:
        ClearDialogs();
        FillPlayersQueue();
        scene->SetBackgroundSpeed(0.0f);
        junkMasterIn();
        step = 1;
        Delay(1300.0f);
        return;
    case 1:
        choicePositions.clear();
        // Each row sits 175 lower and 5 further left than the one before: the first at x 40 and
        // 100 below the card height, the second at x 35 and 275 below it.
        for (int k = 0; k < int(kMaxRows); ++k)
            choicePositions.emplace_back(40.0f - 5.0f * float(k), scene->cardHeight + 100.0f + 175.0f * float(k));
        scene->SetBackgroundSpeed(0.0f);
        step = 3;
        Delay(500.0f);
        return;
    case 3: {
        std::vector<Ptr<TEV::Component>> contents;
        std::vector<CIwFVec2> positions;
        if (junk) {
            size_t const rows = rowCount();
            std::vector<Ptr<TEV::Component>> all = junk->GetRowsComponents();
            // Also bounded by the components the card returned, so a row without a component gets
            // neither a button nor a log line.
            for (size_t k = 0; k < rows && k < all.size(); ++k) {
                scene->LogJunkyardRow(int(k), junk->GetPriceValues(k), junk->GetRewardValues(k));
                contents.push_back(all[k]);
                positions.push_back(choicePositions[k]);
            }
        }
        // One manager serves all players of the card, so a row taken by an earlier player stays
        // taken for the later ones.
        choiceButtons = new ChoiceButtonsManager(scene, contents, positions);
        ClearDialogs();
        step = 4;
        return;
    }
    case 4:
        serveNext();
        return;
    case 5:
        chosen();
        return;
    case 6: {
        // A row the card does not have skips price and reward. Going through step 20 still takes
        // the player off the queue, so the card cannot get stuck on it.
        if (!junk || row < 0 || size_t(row) >= rowCount()) {
            step = 20;
            return;
        }
        junk->SetCurrentRowVizual(unsigned(row));
        AdventureCardJunkyard::ExchangeValues const price = junk->GetPriceValues(size_t(row));
        meteorSeries = price.meteors;
        shotSeries = price.missiles;
        exchangeTokens = price.tokens;
        exchangeCredits = price.credits;
        exchangeDays = price.days;
        rewardCrew.clear();
        rewardGoods.clear();
        // The reward is sorted into crew and goods before the price is paid, because step 9 needs
        // both counts to decide how many carriers walk.
        for (TokenType const& type : junk->GetRewardValues(size_t(row)).tokens)
            (isCrewType(type) ? rewardCrew : rewardGoods).push_back(type);
        step = 7;
        return;
    }
    case 7:
        // Set first, so a price without meteors and shots goes on to the days with no sub-state.
        step = 12;
        if (meteorSeries.isEmpty() && shotSeries.isEmpty())
            return;
        showButtons(false);
        session->SetSubState(new ProjectileImpactState(scene, meteorSeries.c_str(), shotSeries.c_str(),
                                                       {Kiln::WeakPtr<Player>(player)}, false),
                             true);
        Delay(250.0f);
        return;
    case 12:
        // Off while days and credits are paid; step 8 turns it on for the tokens and step 19 turns
        // it off again.
        scene->logJunkyardLoad = false;
        SaveCurrentAvatarText();
        step = 11;
        if (exchangeDays != 0) {
            payDays(false);
            Delay(dayMoveMs());
        }
        return;
    case 11:
        SaveCurrentAvatarText();
        step = 8;
        if (exchangeCredits != 0 && player) {
            payCredits(false);
            Delay(1500.0f);
        } else {
            Delay(1000.0f);
        }
        return;
    case 8:
        scene->logJunkyardLoad = true;
        SaveCurrentAvatarText();
        step = 9;
        payTokens();
        return;
    case 9:
        astronautsToJunkMaster();
        return;
    case 10:
        step = 13;
        // With nobody on the way there is nothing to drop and no wait.
        if (lostCrewAstronauts.empty() && carrierAstronauts.empty())
            return;
        AstronautsThrowOutTokens(lostCrewAstronauts, true);
        Delay(200.0f);
        return;
    case 13: {
        SaveCurrentAvatarText();
        // Step 9 returns before its own removal when nothing has to be carried, so marked tokens
        // are also removed here.
        if (player && player->ship)
            player->ship->RemoveTokensToRemove();
        AdventureCardJunkyard::ExchangeValues reward;
        if (junk && row >= 0 && size_t(row) < rowCount()) {
            junk->SetCurrentRowVizual(unsigned(row));
            reward = junk->GetRewardValues(size_t(row));
        }
        // From here on the exchange fields mean the reward, and the later calls of payDays and
        // payCredits pass true.
        meteorSeries = reward.meteors;
        shotSeries = reward.missiles;
        exchangeTokens = reward.tokens;
        exchangeCredits = reward.credits;
        exchangeDays = reward.days;
        step = 15;
        return;
    }
    case 15:
        rewardAstronautsOut();
        step = 16;
        return;
    case 16:
        walkBack();
        return;
    case 17:
        // The walkers go before the loading starts, so the gained crew is not shown on the lane
        // and at the ship at once.
        ClearPlayerAnims();
        scene->logJunkyardLoad = true;
        step = 19;
        if (!exchangeTokens.empty() && player) {
            showButtons(false);
            session->SetSubState(new LoadingCargoState(scene, player, exchangeTokens), true);
            Delay(500.0f);
        }
        return;
    case 19:
        scene->logJunkyardLoad = false;
        SaveCurrentAvatarText();
        step = 20;
        if (exchangeCredits != 0 && player) {
            payCredits(true);
            Delay(500.0f);
        }
        return;
    case 20:
        SaveCurrentAvatarText();
        if (exchangeDays != 0) {
            payDays(true);
            Delay(dayMoveMs() + 2000.0f);
        } else {
            Delay(2000.0f);
        }
        // Saves the days text just written, then shows all that the turn has collected. Doing it
        // the other way round would leave the days out of the shown text.
        SaveCurrentAvatarText();
        ShowSavedAvatarText();
        // Cleared for the next player: step 6 may jump straight to step 20, which would otherwise
        // pay out these days again.
        exchangeTokens.clear();
        exchangeCredits = 0;
        exchangeDays = 0;
        row = -1;
        PopNextPlayer();
        step = 4;
        return;
    case 21:
        end();
        return;
    case 22:
        // Ends what Init began, then clears tokens and parts still marked for removal before the
        // next card starts. Step 23 has no case, so a further call does nothing.
        scene->SetCargoPricelistEnabled(false);
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        step = 23;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- One player's row -------------------------------------------------------------------

FlightScene::PickJunkState::PickJunkState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                          Ptr<ChoiceButtonsManager> buttons)
    : VisualState(scene), player(who), choiceButtons(std::move(buttons))
{
}

FlightScene::PickJunkState::~PickJunkState() = default;

// True on one particular card of the tutorial, where the player may not pass.
bool FlightScene::PickJunkState::tutorialHold() const
{
    return IsTutorial() && scene && scene->cardsLeft == 7;
}

void FlightScene::PickJunkState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(player);
    if (!scene || !scene->statusBar)
        return;
    if (IsThisAndHumanPlayer(player))
        scene->statusBar->SetLabel(scene->flightString("stat_pick_junkyard_or_cancel"), player.Get());
    else
        scene->statusBar->SetLabel(scene->flightString("stat_others_chosing_junkyard", player.Get()), player.Get());
}

bool FlightScene::PickJunkState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

void FlightScene::PickJunkState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!choiceButtons)
        return;
    if (IsThisAndHumanPlayer(player)) {
        for (size_t i = 0; i < choiceButtons->Count(); ++i) {
            TEV::Component& button = *choiceButtons->GetButtons()[i];
            Player* holder = choiceButtons->IsSelected(int(i));
            bool const taken = holder && holder != player.Get();
            button.SetVisualState(TEV::Component::VS_DIMMED, !taken);
            button.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, taken);
        }
        UpdateDialogue();
    }
    choiceButtons->UpdateUI(on);
}

// Rows the player may choose: not disabled, and either free or already held by this player. Of
// three rows with row 0 disabled and row 1 held by another, only row 2 is left. Without buttons
// the list is empty.
std::vector<int> FlightScene::PickJunkState::CandidateRows() const
{
    std::vector<int> rows;
    for (int i = 0; choiceButtons && i < int(choiceButtons->Count()); ++i) {
        Player* holder = choiceButtons->IsSelected(i);
        if (!choiceButtons->GetDisabled().count(i) && (!holder || holder == player.Get()))
            rows.push_back(i);
    }
    return rows;
}

// Acts only for the player whose turn it is, and only if an AI plays for them. A pass sent here
// takes effect in ProcessGameEvent, as a human's does.
int FlightScene::PickJunkState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || finished || !choiceButtons)
        return 0;
    if (who->flightAI)
        who->flightAI->PickJunk(CandidateRows());
    else
        send(new EventFlightReject);  // no flight AI to weigh the rows: a pass
    return 0;
}

// Marks the event with the player's id and sends it through the game. The state does not change
// here; that waits until the event is received.
void FlightScene::PickJunkState::send(Ptr<BaseFlightEvent> event)
{
    Player* who = player.Get();
    Game* game = GetZUDeze();
    if (!who || !game || !event)
        return;
    event->actingPlayer.value = who->GetID().value;
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), who->GetID());
}

// Tells whether the crew in the price of the held row is at least the crew aboard. A price of 2
// crew is a yes with 2 aboard and a no with 3. A price without crew is a no even on a ship that
// has none, hence the first test.
bool FlightScene::PickJunkState::WillBeWholeCrewLost() const
{
    Player* who = player.Get();
    AdventureCardJunkyard const* junk =
        scene ? dynamic_cast<AdventureCardJunkyard*>(scene->currentCard.Get()) : nullptr;
    int const held = choiceButtons && who ? choiceButtons->GetSelectionByPlayer(who) : -1;
    if (!junk || held < 0 || size_t(held) >= junk->rows.size() || !who->ship)
        return false;
    std::vector<TokenType> const price = junk->GetPriceValues(size_t(held)).tokens;
    size_t const crew = size_t(std::count_if(price.begin(), price.end(), isCrewType));
    return crew > 0 && crew >= who->ship->GetCrewCount();
}

// Sends the held row as the player's answer and locks further input. The turn is not over yet:
// finish() runs when the event comes back.
void FlightScene::PickJunkState::RowAccepted()
{
    Player* who = player.Get();
    if (!who || answered || !choiceButtons)
        return;
    int const held = choiceButtons->GetSelectionByPlayer(who);
    Ptr<EventFlightChoicePicked> choice = new EventFlightChoicePicked;
    choice->choice = held;
    send(choice.Get());
    if (held >= 0)
        choiceButtons->SetButtonColor(held, ChoiceButtonsManager::kGray);
    answered = true;
    UpdateDialogue();
    SetView(false, nullptr);
}

// Reached from the warning about losing the whole crew, which was opened in place of sending the
// answer; confirming sends it now.
void FlightScene::PickJunkState::DialogConfirmed()
{
    RowAccepted();
}

void FlightScene::PickJunkState::Pass()
{
    Player* who = player.Get();
    if (!who || answered || !choiceButtons)
        return;
    // The tutorial card only flashes the status bar and leaves the question open.
    if (tutorialHold()) {
        scene->FlashStatusBar();
        return;
    }
    send(new EventFlightReject);
    // A held row is only greyed here; it is given back when the reject event arrives in
    // ProcessGameEvent.
    if (int const held = choiceButtons->GetSelectionByPlayer(who); held >= 0)
        choiceButtons->SetButtonColor(held, ChoiceButtonsManager::kGray);
    answered = true;
    UpdateDialogue();
    SetView(false, nullptr);
}

// Tries to take a row for the player. A tap that is refused gets a reaction only if the row is
// disabled; a row refused for another reason, such as one held by someone else, is ignored.
void FlightScene::PickJunkState::TapRow(int index)
{
    if (!choiceButtons || answered)
        return;
    if (choiceButtons->SelectChoice(player.Get(), index)) {
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        choiceButtons->SetButtonColor(index, ChoiceButtonsManager::kGreen);
        UpdateDialogue();
        return;
    }
    if (!choiceButtons->GetDisabled().count(index) || index < 0 || index >= int(choiceButtons->Count()))
        return;
    if (Sounds* sounds = Sounds::GetIfAny(); sounds && !junkLoading())
        sounds->BuildWrongPlace();
    TEV::Component& button = *choiceButtons->GetButtons()[size_t(index)];
    // A flash still running is dropped first, so quick taps restart it. The button then turns
    // reddish over 0.3 seconds and back to white over another 0.3.
    button.RemoveAnimation(nullptr);
    button.BeginAnimation();
    button.SetModelColour(CIwColour{255, 50, 50, 255});
    button.AddAnimColorKeyframe(0.3f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    button.SetModelColour(CIwColour{255, 255, 255, 255});
    button.AddAnimColorKeyframe(0.3f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// Takes input only from the human at this device and only until the answer is given. Accept counts
// only while a row is held. Other input goes to the base class.
bool FlightScene::PickJunkState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (IsThisAndHumanPlayer(player) && !answered && choiceButtons) {
        bool const holds = choiceButtons->GetSelectionByPlayer(player.Get()) >= 0;
        if (holds && IsAcceptClicked(gesture, target, player.Get())) {
            // A row that would cost the whole crew asks first. The row stays held while the dialog
            // is open and nothing has been sent.
            if (WillBeWholeCrewLost() && session)
                session->SetSubState(new DialogMessageState(scene, this, scene->flightString("need_human_crew_warning"),
                                                            DialogMessageState::YesNo),
                                     true);
            else
                RowAccepted();
            return true;
        }
        if (IsRejectClicked(gesture, target, player.Get())) {
            Pass();
            return true;
        }
        int const index =
            gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) ? choiceButtons->FindButton(target.Get()) : -1;
        if (index >= 0) {
            TapRow(index);
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

// The single way out of this state, for a taken row and for a pass. answered is set again here
// because AI and remote players never went through RowAccepted or Pass. Switching back lets the
// card's step 5 read the selection.
void FlightScene::PickJunkState::finish()
{
    finished = true;
    answered = true;
    UpdateDialogue();
    SetView(false, nullptr);
    PlayerProceeded(player.Get());
    if (session)
        session->SwitchBackState(true);
}

void FlightScene::PickJunkState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    Player* who = player.Get();
    // Once finished, a repeated answer is ignored, so the player cannot proceed twice.
    if (finished || !choiceButtons || !FlightScene::IsEventOf(received.Get(), who))
        return;
    if (dynamic_cast<EventFlightReject*>(received.Get())) {
        // Giving the row back makes the later lookup return -1, which chosen() takes for a pass.
        choiceButtons->DeselectChoice(who);
        finish();
        return;
    }
    auto* choice = dynamic_cast<EventFlightChoicePicked*>(received.Get());
    // The space-billiards choice shares the type but is no junkyard row.
    if (!choice || dynamic_cast<EventFlightSpaceBilliardChoicePicked*>(received.Get()))
        return;
    // For AI and remote players this is where the row is taken. The index comes from an event, so
    // a refusal is handled: any row held before is given up too and the turn counts as a pass.
    if (!choiceButtons->SelectChoice(who, choice->choice)) {
        S3E_TRACE("GAME", "Junkyard row %d of player %d is no row he may take: a pass", int(choice->choice),
                  int(who->GetID().value));
        choiceButtons->DeselectChoice(who);
    }
    finish();
}

// Redraws the avatar's bubble for one of three situations: a waiting icon while someone else
// decides, the result once answered, and the accept and reject buttons while the local player
// decides.
void FlightScene::PickJunkState::UpdateDialogue()
{
    Player* who = player.Get();
    FlightAvatar* avatar = scene ? scene->AvatarOf(who) : nullptr;
    if (!avatar || !choiceButtons)
        return;
    avatar->Clear();
    bool const mine = IsThisAndHumanPlayer(player);
    if (!mine && !answered) {
        avatar->AppendIcon("flightScene/dialog_waiting.png", true, false);
        avatar->Show();
        return;
    }
    int const held = choiceButtons->GetSelectionByPlayer(who);
    if (answered) {
        // Only a pass gets an icon; after a taken row the bubble stays cleared.
        if (held < 0) {
            avatar->AppendIcon("flightScene/dialog_cancel.png", true, false);
            avatar->Show();
        }
        if (scene->statusBar)
            scene->statusBar->Clear();
        return;
    }
    avatar->ShowRejectAccept(held >= 0);
    if (DialogBubble* accept = avatar->GetMainBubble())
        accept->SetVisualState(TEV::Component::VS_PULSING, held < 0);
    // The hint offers cancelling, so it is left out on the tutorial card where passing is refused.
    if (held >= 0 && scene->statusBar && !tutorialHold())
        scene->statusBar->SetLabel(scene->flightString("stat_junkyard_confirm_or_cancel"), who);
}

}  // namespace KQ
