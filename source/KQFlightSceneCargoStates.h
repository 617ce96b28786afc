// Taking goods aboard. The loading state lets each listed player arrange the tokens of his
// ship with the offer from the cargo bank; every player's result is one event (the whole
// token layout, or the cargo alone from a computer opponent) that rebuilds his ship on every
// device, slot by slot. The looting state is the show before it: astronauts fly to the
// card's picture and back with the prize, the ship moves by the card's days, then loading.
#ifndef KQ_FLIGHT_SCENE_CARGO_STATES_H
#define KQ_FLIGHT_SCENE_CARGO_STATES_H

#include "KQFlightSceneStates.h"
#include "KQTokenDragGestureListenerBase.h"
#include "KQTokens.h"

#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace TEV {
class Billboard;
}

namespace KQ {

class EventFlightCargo;
class EventFlightLoadingTokens;
class FlightAvatar;
class TokenSlot;

class FlightScene::LoadingCargoState : public FlightScene::VisualState {
public:
    // A token dragged from a slot or the bank: the token stays where it is while its copy
    // follows the finger, so that a cancelled drag leaves it there.
    class DragListener : public TokenDragGestureListenerBase<LoadingCargoState> {
    public:
        explicit DragListener(LoadingCargoState* owner) : TokenDragGestureListenerBase(owner) {}
        bool OnDragStart(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
        bool OnDragEnd(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
        void Begin(Token* token) { draggedToken = token; }
        void Forget() { draggedToken = nullptr; }
    };

    // Net tokens gained (positive) or lost per player id and token type.
    using Changes = std::map<std::pair<int32_t, TokenType>, int32_t>;
    // What a tile holds after a result, by grid index.
    using Layout = std::map<int32_t, std::vector<TokenType>>;

    LoadingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player, const std::vector<TokenType>& offer);
    LoadingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player, const char* cargo);
    // Several players load at once (online planets); control is not switched.
    LoadingCargoState(FlightScene* scene, const std::vector<Kiln::WeakPtr<Player>>& players,
                      const std::vector<Kiln::String>& cargo);
    ~LoadingCargoState() override;

    void Init() override;
    bool IsInteractive() override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // A drag running is dropped: the token stays where it was.
    void OnPause() override;
    // This device's person is done: the bank goes and his layout is sent.
    void DialogConfirmed() override;
    bool HighlightCondition(Ptr<ShipPart> part) override;

    // The ship's tokens rebuilt from a result. Tokens queued for removal or powering a tile
    // stay where they are and stand for an entry of their own type on their tile; every
    // other token of the kinds goes, and each remaining entry takes the tile's first empty
    // slot that accepts its type. Entries naming no tile, a colour digit that is none, or a
    // token that fits nowhere on its tile are traced and skipped. The changes of the player
    // are counted.
    static void RebuildTokens(Ship& ship, int32_t playerId, const Layout& layout,
                              const std::set<Token::TokenType>& kinds, Changes& changes);
    // The cargo event's holds as a layout; bad digits traced and skipped.
    static Layout CargoLayout(const EventFlightCargo& event);
    // The ship's tokens, tile by tile in grid order, as a loading event carries them.
    static Layout ShipLayout(Ship& ship);

    void ProcessCargoEvent(EventFlightCargo& event);
    void ProcessLoadingEvent(EventFlightLoadingTokens& event);
    void ProcessLogAndAch(Player* player);
    void CreateAndSendEvent();
    bool IsLoadedMaxPossible();
    void UpdateDialogue();

    int32_t GetTokensCount(Player* player, const TokenType& type);
    int32_t GetCargoCount(Player* player, TokenCargo::CargoType colour);
    std::map<TokenType, int32_t> GetPlayerTokens(Player* player) const;
    void ChangeTokensCount(Player* player, const TokenType& type, int32_t delta);
    Player* GetThisPlayer() const;
    // The drag's player: this device's person.
    Player* GetPlayer() const { return GetThisPlayer(); }

    // This device's person's hands. A tap on a bank token places it in the best-fitting
    // empty slot (else any that takes it); a tap on a movable ship token throws it into
    // the bank. False when nothing moved.
    bool PlaceTokenFromTokenBank(Token* token);
    bool RemoveTokenFromShip(Token* token);
    // A drag of a movable token (refused for others), then its drop: on a tile that takes
    // it (into an empty slot, else swapped with the nearest unused token of its kind), on
    // the bank (a ship token is thrown away), or anywhere else (the token stays). The drop
    // point is in world space.
    bool StartDrag(Token* token);
    void DropDragged(const CIwFVec2& point, bool onBank);
    void CancelDrag();
    bool IsMovable(Token* token) const;
    // While a cyan alien is dragged its kind's description shows above the scene.
    void ShowCyanAlienInfo(TokenCrew::BlueAlienType kind);
    void HideCyanAlienInfo();
    TEV::Component* GetAlienInfo() const { return alienInfo.Get(); }

    Token* GetDraggedToken() const { return draggedToken.Get(); }
    const Changes& GetChanges() const { return changes; }
    const std::vector<Kiln::WeakPtr<Player>>& GetPlayers() const { return players; }
    bool IsFinished(Player* player) const;
    int32_t GetBestValue() const { return bestValue; }
    DragListener* GetDragListener() const { return dragListener.Get(); }

private:
    void init(const std::vector<Kiln::WeakPtr<Player>>& who, const std::vector<std::vector<TokenType>>& offered);
    int indexOf(Player* player) const;
    bool inBank(Token* token) const;
    void toBank(Ptr<Token> token);
    void toSlot(Ptr<Token> token, TokenSlot* slot);
    void hideBank();
    void afterMove();
    void endDrag();
    // One result applied: counted, finished, logged; the last one pops.
    void applied(Player* player, const Layout* layout, const std::set<Token::TokenType>& kinds);

    std::vector<Kiln::WeakPtr<Player>> players;
    std::vector<Kiln::WeakPtr<Player>> finished;
    std::vector<std::vector<TokenType>> offers;
    std::set<Token::TokenType> offeredKinds;
    Ptr<TEV::Component> dragOrigin;
    Ptr<Token> draggedToken;
    Ptr<TEV::Component> alienInfo;
    int32_t bestValue = 0;
    Changes changes;
    Ptr<DragListener> dragListener;
    // The ids of the players whose result has been applied; the state pops once all are.
    std::set<int32_t> resultsIn;
    bool popped = false;
};

class FlightScene::LootingCargoState : public FlightScene::VisualState {
public:
    struct CrewMemberAnim {
        TokenCrew::CrewType crewType = TokenCrew::Human;
        Ptr<TEV::Component> billboard;
        CIwFVec2 target;
        Ptr<TokenCrew> crewToken;
    };

    LootingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player, const std::vector<TokenType>& prize,
                      int32_t crewCount, int32_t days);
    LootingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player, const char* cargo, int32_t crewCount,
                      int32_t days);
    ~LootingCargoState() override;

    void OneStep(float) override;

    // One astronaut from a world point: flying out towards the prize, or put at it.
    void CreateBillboardCrew(TokenCrew::CrewType crew, const CIwFVec2& from, const CIwFVec2& to, bool flyOut,
                             Ptr<TokenCrew> token);
    // The astronaut picture of a crew kind.
    static Kiln::String AstronautPicture(TokenCrew::CrewType crew);

    int32_t GetStep() const { return step; }
    int32_t GetCrewCount() const { return crewCount; }
    const std::vector<CrewMemberAnim>& GetAnims() const { return anims; }
    const std::vector<TokenType>& GetPrize() const { return tokenTypes; }
    LoadingCargoState* GetLoadingState() const { return loading.Get(); }

private:
    CIwFVec2 prizePosition() const;
    CIwFVec2 shipPosition() const;
    float looks() const;

    int32_t step = 0;
    Kiln::WeakPtr<Player> player;
    std::vector<TokenType> tokenTypes;
    int32_t crewCount = 0;
    int32_t days = 0;
    std::vector<CrewMemberAnim> anims;
    Ptr<TEV::Component> prizePicture;
    Ptr<LoadingCargoState> loading;
};

}  // namespace KQ

#endif
