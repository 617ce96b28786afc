// A numbered finish-order token: a player ends building by carrying one from the pile to the
// token slot of its own ship. Picking it up and putting it back stay on this device; only the
// drop on a ship travels, as a game event (nested in the end of the turn in turn-based games),
// and applying that event lays the token, welds the ship and finishes the player.
#ifndef KQ_ORDINAL_TOKEN_H
#define KQ_ORDINAL_TOKEN_H

#include "TEV/TEVCard.h"

#include <cstdint>

namespace KQ {

class EventDropOrdinalTokenOnSlot;
class OrdinalTokenSlot;
class Player;

class OrdinalToken : public TEV::Card {
public:
    enum State : int32_t {
        OnPile = 0,
        // On a ship's slot, the drop event applied: the owner has finished.
        OnSlot = 1,
        // On this device's player's slot, the drop event sent and not yet applied.
        OnSlotUnconfirmed = 2,
        // In a hand, taken on this device and not confirmed by an event.
        InHand = 3,
        // In a hand, confirmed by an applied pick event.
        InHandConfirmed = 4,
    };

    // The token with its number's image, on the pile.
    explicit OrdinalToken(int32_t number);
    ~OrdinalToken() override;
    KILN_CLASS_NAME(TEV::Card)

    // The number, its image "ordinalTokens/<n>.png" and the token's size.
    void createToken(int32_t number);
    // The size a token made on the running screen has.
    void FitScreen();
    // Drags, and taps too with acceptTap; a touch 30 units outside still hits.
    void SetAcceptEvents(bool acceptTap);
    void DrawContent(DrawParams params) override;
    // While this device's player drags it, the slot shows whether letting go lays it.
    bool Update(float ms) override;

    // ---- Moves on this device: false when refused ----
    bool PickToken(Ptr<Player> player);
    // Nothing without a player or for one that has finished already.
    void PutToPlayerHand(Player* player, bool confirmed);
    bool DropOrdinalTokenOnPile(Ptr<Player> player);
    // Back onto the pile, where the pile puts it; no event.
    void PutToPile();
    // Lays the token; in turn-based games while protected turns remain, first asks. False
    // while the question is open.
    bool DropOrdinalTokenOnSlot(Ptr<Player> player);
    // The answers to the question.
    void YesDropOrdinalTokenOnSlot();
    void NoDropOrdinalTokenOnSlot();
    // Lays it without asking: the event is sent, the token moves when it is applied.
    bool DropOrdinalTokenOnSlotForce(Ptr<Player> player);
    // Real-time: on the slot at once, the ship welded, the event sent.
    bool DropOrdinalTokenOnSlotUnconfirmed(Ptr<Player> player);

    // ---- Events ----
    // The drop of this token by the player; null without a player.
    Ptr<EventDropOrdinalTokenOnSlot> CreateDropOrdinalTokenOnSlotEvent(Ptr<Player> player);
    void SendDropOrdinalTokenOnSlotEvent(Ptr<Player> player);
    // Turn-based only: the end of the player's turn with this drop nested, sent as it.
    void SendEndTurnEvent(Player* player);

    // ---- Applying events: whether the token changed ----
    bool DoPickToken(Ptr<Player> player);
    bool DoLocalPickToken(Ptr<Player> player);
    bool DoNonLocalPickToken(Ptr<Player> player);
    bool DoDropOrdinalTokenOnPile(Ptr<Player> player);
    // Refused for a token laid already and for a player who has finished, in every game type.
    bool DoDropOrdinalTokenOnSlot(Ptr<Player> player);

    // ---- Gestures of this device's player ----
    bool onDragStart(int id, float x, float y);
    bool onDrag(int id, float x, float y, float dx, float dy);
    bool onDragEnd(int id, float x, float y);
    // The scene drags this token in this device's player's hand; else the drag ends.
    bool CheckDraggingValid();
    // Picks it up and lays it on this device's player's ship in one animation.
    void onTap();

    int32_t GetNumber() const { return number; }
    int32_t GetState() const { return state; }

    // The player whose drop waits for the answer to the question; null otherwise.
    Player* pendingPlayer = nullptr;
    bool confirmPending = false;
    Ptr<Kiln::Texture> image;
    int32_t number = 0;
    int64_t pickTimeUtcMs = 0;
    int32_t state = OnPile;

private:
    // The slot of the owner's ship, or null.
    OrdinalTokenSlot* ownerSlot() const;
};

}  // namespace KQ

#endif
