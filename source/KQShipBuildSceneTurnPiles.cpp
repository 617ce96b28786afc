// The turn-based scene's side of looking at the face-down adventure-card piles: the question
// whether to pay, the refusal when points are short, the take-pile event and the log entry
// with its points.
#include "KQShipBuildSceneTurn.h"

#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMessageButtonInfo.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"

#include "TEV/TEVStringManager.h"

namespace KQ {

namespace {

// A tap on a pile in TurnPlayingState stores it in pendingPile and opens one of the two windows
// here. The yes button turns pendingPile into an event, and points are taken off only when that
// event is handled and AddCardLookLogEntry runs. The windows and the log entry first ask
// GetPileLookCost and do nothing when it has no price to give.
Kiln::String buildMsg(const char* key, int number)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager(Kiln::String("buildStrings")) : nullptr;
    if (!table)
        return Kiln::String(key);
    return number < 0 ? table->Msg(Kiln::String(key)) : table->Msg(Kiln::String(key), number);
}

}  // namespace

// The price follows the ship plan type of the session's this player. Minus one means that no price
// can be told, which keeps it apart from a look that costs 0.
int32_t ShipBuildSceneTurn::GetPileLookCost() const
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    if (!me || !me->ship || !me->ship->plan || !rules)
        return -1;
    return rules->GetAdvCardsRevealCost(int32_t(me->ship->plan->type));
}

void ShipBuildSceneTurn::ShowAbleToTakeAdvWindow()
{
    int32_t const cost = GetPileLookCost();
    Game* game = GetZUDeze();
    if (cost < 0 || !game)
        return;
    MessageButtonInfo yes;
    yes.label = buildMsg("card_revealing_yes", -1);
    yes.callback = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::ConfirmAdvCardTaking);
    yes.hotkey = Kiln::String("confirm");
    MessageButtonInfo no;
    no.label = buildMsg("card_revealing_no", -1);
    no.callback = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::DeclineAdvCardTaking);
    no.hotkey = Kiln::String("cancel");
    // buildMsg takes a negative number as no number, so the title passes -1, while a cost of 0
    // still appears in the question.
    game->ShowMessageWindow(buildMsg("card_revealing_info", -1), buildMsg("card_revealing", int(cost)), {yes, no});
}

void ShipBuildSceneTurn::ShowUnabbleToTakeAdvWindow()
{
    int32_t const cost = GetPileLookCost();
    Game* game = GetZUDeze();
    if (cost < 0 || !game)
        return;
    game->ShowMessageWindow(buildMsg("card_revealing_info", -1),
                            buildMsg("card_revealing_not enought_points", int(cost)));
}

void ShipBuildSceneTurn::ConfirmAdvCardTaking()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    if (!pendingPile || !game || !me)
        return;
    Ptr<EventTakeAdventureCardPile> event = new EventTakeAdventureCardPile;
    event->SetComponentID(pendingPile->GetComponentID());
    event->playerId = me->GetID();
    // Cleared before sending, so a repeated confirmation finds no pile and sends nothing. The
    // event already carries the pile's id.
    pendingPile = nullptr;
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), me->GetID());
}

// The pile's order is logged plus one, so order 0 reads as pile 1. Both running totals drop by the
// same cost: with 5 points and a cost of 1, both go to 4.
int32_t ShipBuildSceneTurn::AddCardLookLogEntry(Player* player, AdventureCardPile* pile)
{
    int32_t const cost = GetPileLookCost();
    GameSession* session = GetZUDezeSession();
    if (cost < 0 || !player || !pile || !session)
        return 0;
    AddLogEntry(Kiln::String("card_look"), player, session->adventureCardManager.GetPileOrder(pile) + 1, int(cost));
    turnPoints -= cost;
    trackedPoints -= cost;
    return cost;
}

}  // namespace KQ
