// One player spends tokens to power tiles of his ship: batteries on double engines, cannons
// and shields, crew or cargo on a catapult. A person chooses with taps on this device (the
// tiles light at once, here only); his choice, a computer opponent's, a remote player's and a
// replayed one all become one tiles-powered event, which every device applies alike through
// ProcessGameEvent. The variants fix which tiles count and what the dialogue says.
#ifndef KQ_FLIGHT_SCENE_POWERING_STATES_H
#define KQ_FLIGHT_SCENE_POWERING_STATES_H

#include "KQFlightSceneStates.h"
#include "KQTokenDragGestureListenerBase.h"
#include "KQTokens.h"

#include <set>
#include <utility>
#include <vector>

namespace KQ {

class EventFlightTilesPowered;
class FlightAvatar;
class ShipSlot;

class FlightScene::PoweringState : public FlightScene::VisualState {
public:
    // Batteries first, then crew, then cargo.
    struct AcceptedTokensComparator {
        static int Rank(Token::TokenType kind);
        bool operator()(Token::TokenType a, Token::TokenType b) const { return Rank(a) < Rank(b); }
    };

    // A token dragged from its tile onto a valid tile it can power powers that tile; dropped
    // anywhere else it goes back.
    class TokenDragGestureListener : public TokenDragGestureListenerBase<PoweringState> {
    public:
        explicit TokenDragGestureListener(PoweringState* owner) : TokenDragGestureListenerBase(owner) {}
        // Refused for a token already spent or of a kind no valid tile takes.
        bool OnDragStart(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
        bool OnDragEnd(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
        // The drag stops and the token goes back (a pause).
        void Cancel();
    };

    PoweringState(FlightScene* scene, Kiln::WeakPtr<Player> player, std::vector<Ptr<ShipPart>> valid);
    ~PoweringState() override;

    void Init() override;
    bool IsInteractive() override;
    // Applies this player's tiles-powered event and pops; anything else is only recorded.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // A computer opponent's flight AI chooses and sends the event.
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // The warning's "yes": the choice as it stands goes out, once.
    void DialogConfirmed() override;
    bool HighlightCondition(Ptr<ShipPart> part) override;
    // A drag running ends and its token goes back.
    void OnPause() override;
    virtual void PlayPowerUpSound(ShipPart* part, int delayMs) const;
    virtual Kiln::String GetWarningMsg() { return {}; }
    virtual void UpdateDialogue();

    // The person's choice on this device. A tap on a tile holding tokens powers the strongest
    // valid tile its first token of an accepted kind can power; a tap on a powered tile takes
    // its token back. False when the tap changed nothing.
    bool TapTokenTile(ShipPart* tile);
    bool TapPoweredTile(ShipPart* tile);
    // Accept sends the choice (or shows a warning); reject gives every token back and sends
    // an empty choice. Both close the choice: nothing is sent a second time.
    void Accept();
    void Reject();

    // A picture of the token flies over the ship from one point to another (ship space) and
    // goes; the token itself stays where the ship keeps it.
    void PowerPartAnim(Token* token, const CIwFVec2& from, const CIwFVec2& to);
    static void PowerPartAnim(Ship* ship, Token* token, const CIwFVec2& from, const CIwFVec2& to);
    // The centre of the tile's cell, in ship space.
    CIwFVec2 SlotCentre(ShipPart* part) const;
    static CIwFVec2 SlotCentre(Ship* ship, ShipPart* part);

    void PlayPickSound(Token* token) const;

    bool IsValid(ShipPart* part) const;
    bool IsThereValidPartToBePowered(ShipPart* part) const;
    // Strongest first; equal tiles by grid index, so that every device (and the computer
    // player given the list) sees one order.
    static void SortValidParts(std::vector<Ptr<ShipPart>>& parts);
    // The event's entries that name, on the ship's grid, a valid unpowered tile and a token
    // that can power it, each with that token; every other entry is traced and skipped (a
    // tile powered already is the device's own choice coming back and is skipped silently).
    static std::vector<std::pair<Ptr<ShipPart>, Ptr<Token>>> CheckedPowering(Ship& ship,
                                                                             const EventFlightTilesPowered& event,
                                                                             const std::vector<Ptr<ShipPart>>& valid);

    Player* GetPlayer() const { return player.Get(); }
    const std::vector<Ptr<ShipPart>>& GetValidParts() const { return validParts; }
    EventFlightTilesPowered* GetEvent() const { return event.Get(); }
    int32_t GetPoweredCount() const { return poweredCount; }
    bool IsDone() const { return done; }
    bool IsDragging() const { return isDragging; }
    TokenDragGestureListener* GetDragListener() const { return dragListener.Get(); }
    const std::set<Token::TokenType, AcceptedTokensComparator>& GetAcceptedTokens() const { return acceptedTokens; }

protected:
    // The subclass fills and sorts the valid tiles itself.
    PoweringState(FlightScene* scene, Kiln::WeakPtr<Player> player);
    Ship* ship() const;
    void fillAcceptedTokens();
    // The choice goes out under the player's id; done from then on.
    void sendChoice(Ptr<EventFlightTilesPowered> choice);
    void setStatus(const Kiln::String& text, Player* about);
    // The accept bubble pulses exactly when every tile that can be powered is.
    void pulseAccept(FlightAvatar& shown) const;
    // This device's player's applied choice counts its batteries for the achievement
    // (not in pass-and-play).
    void reportBatteries(Ship& own, const EventFlightTilesPowered& powered) const;
    // The status while choosing, or the other player's line; then the avatar's range (empty:
    // none), the current value ("?" for another player until his choice is applied) and the
    // icon, shown with the accept button while this device's person chooses.
    void updateRangeDialogue(const char* allPoweredKey, const char* choosingKey, const char* otherKey,
                             const Kiln::String& range, const Kiln::String& value, const char* icon);
    FlightAvatar* avatar() const;
    bool allPowered() const { return poweredCount >= int32_t(validParts.size()); }
    // What a powered catapult sounds like by its load, or what the tile plays otherwise.
    void playPoweredGunSound(ShipPart* part, int delayMs, const char* otherSound) const;

    Kiln::WeakPtr<Player> player;
    Ptr<EventFlightTilesPowered> event;
    std::vector<Ptr<ShipPart>> validParts;
    std::set<Token::TokenType, AcceptedTokensComparator> acceptedTokens;
    int32_t poweredCount = 0;
    bool isDragging = false;
    UseState useState = UseStateNormal;
    int32_t warningThreshold = -1;
    bool done = false;
    bool applied = false;
    Ptr<TokenDragGestureListener> dragListener;
};

// Batteries on the ship's double engines (open space, the combat zone).
class FlightScene::PowerEnginesState : public FlightScene::PoweringState {
public:
    PowerEnginesState(FlightScene* scene, Kiln::WeakPtr<Player> player);

    void PlayPowerUpSound(ShipPart* part, int delayMs) const override;
    Kiln::String GetWarningMsg() override;
    void UpdateDialogue() override;
    std::pair<int32_t, int32_t> GetEnginesRange() const { return enginesRange; }

private:
    std::pair<int32_t, int32_t> enginesRange;
    bool logged = false;
};

// Batteries on guns, crew or cargo on catapults (the combat zone).
class FlightScene::PowerCannonsState : public FlightScene::PoweringState {
public:
    PowerCannonsState(FlightScene* scene, Kiln::WeakPtr<Player> player);

    void PlayPowerUpSound(ShipPart* part, int delayMs) const override;
    void UpdateDialogue() override;
    std::pair<float, float> GetCannonsRange() const { return cannonsRange; }

protected:
    std::pair<float, float> cannonsRange;
};

// The guns against an enemy of the given strength: pushed only when the ship's firepower
// range straddles it. Accept needs at least a tie; reject fights with nothing powered.
class FlightScene::EnemyCombatPowerCannonsState : public FlightScene::PowerCannonsState {
public:
    EnemyCombatPowerCannonsState(FlightScene* scene, Kiln::WeakPtr<Player> player, int32_t enemyStrength);

    void UpdateDialogue() override;
    int32_t GetEnemyStrength() const { return enemyStrength; }

private:
    int32_t enemyStrength;
};

// Shields against a projectile, or guns and catapults that shoot it, as the impact gives
// them. Catapults turn to face the projectile.
class FlightScene::ProjectileDefensePoweringState : public FlightScene::PoweringState {
public:
    // remainingProjectiles: the codes of the projectiles still to come after this one;
    // projectile: this one's side ('U', 'R', 'D', 'L'; upper case for a big one).
    ProjectileDefensePoweringState(FlightScene* scene, Kiln::WeakPtr<Player> player, std::vector<Ptr<ShipPart>> valid,
                                   bool isShield, bool isMeteor, Ptr<ShipSlot> hitSlot,
                                   const Kiln::String& remainingProjectiles, char projectile);
    ~ProjectileDefensePoweringState() override;

    // A computer opponent defends through its flight AI; in the tutorial it powers the first
    // valid tile from a battery.
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    void PlayPowerUpSound(ShipPart* part, int delayMs) const override;
    void UpdateDialogue() override;

    bool IsShield() const { return isShield; }
    bool IsMeteor() const { return isMeteor; }
    bool HasDoubleGun() const { return hasDoubleGun; }
    bool HasCatapult() const { return hasCatapult; }
    // The tutorial's computer choice: the first valid tile from the last battery tile, in
    // grid order, that holds an unused battery; empty without one.
    Ptr<EventFlightTilesPowered> TutorialChoice() const;

private:
    bool isShield;
    bool isMeteor;
    bool hasDoubleGun = false;
    bool hasCatapult = false;
    Ptr<ShipSlot> hitSlot;
    Kiln::String remainingProjectiles;
};

}  // namespace KQ

#endif
