// A destroyed tile and what the ship loses with it. The breaking state asks the ship how it
// falls apart, lets the player keep one piece when the choice matters (the piece-choice
// state, one lost-parts event), then throws off the destroyed tiles and every other piece.
#ifndef KQ_FLIGHT_SCENE_BREAKING_STATES_H
#define KQ_FLIGHT_SCENE_BREAKING_STATES_H

#include "KQFlightSceneStates.h"
#include "KQShip.h"

#include <vector>

namespace KQ {

class Token;

class FlightScene::ShipBreakingState : public FlightScene::VisualState {
public:
    enum Step : int32_t { Ask = 0, ReadChoice = 1, Wait = 2, Break = 3, Done = 4 };
    // The breaking animation's estimate: an explosive tile takes longer than any other.
    static constexpr float kExplosiveSeconds = 0.15f;
    static constexpr float kTileSeconds = 0.05f;

    // The ship's breaking is worked out at once: the pusher may read it before the push.
    ShipBreakingState(FlightScene* scene, Kiln::WeakPtr<Player> player, Ptr<ShipSlot> hitSlot, bool applyDamage,
                      bool animate, bool logHit);
    ~ShipBreakingState() override;

    void OneStep(float) override;

    // The kept piece is already known (a replay, a filed choice): the break follows at once.
    // An index that names no piece keeps the suggested one, with a trace line.
    void SetSelectedPiece(int32_t piece);
    // Whether the index names one of the results' pieces.
    static bool IsPiece(const Ship::ShipBreakingResults& results, int32_t piece);

    const Ship::ShipBreakingResults& GetResults() const { return results; }
    int32_t GetStep() const { return step; }
    int32_t GetBrokenCount() const { return brokenCount; }
    Player* GetPlayer() const { return player.Get(); }

    // Seconds before the tiles fly (the pusher may set it before the push), and the estimate
    // of the breaking animation the pusher waits for.
    float startDelay = 0.0f;
    float animationTime = 0.0f;

private:
    // Takes the kept piece, or keeps the suggested one when the index names none.
    void keepPiece(int32_t piece, const char* from);
    void breakShip();

    int32_t step = Ask;
    Kiln::WeakPtr<Player> player;
    Ptr<PickShipPieceState> pickState;
    bool applyDamage;
    bool animate;
    bool logHit;
    Ship::ShipBreakingResults results;
    int32_t suggested = 0;
    int32_t brokenCount = 0;
};

class FlightScene::PickShipPieceState : public FlightScene::VisualState {
public:
    static constexpr CIwColour kKeptTint{255, 255, 255, 255};
    static constexpr CIwColour kLostTint{255, 128, 128, 255};
    static constexpr CIwColour kDestroyedTint{128, 32, 32, 255};

    PickShipPieceState(FlightScene* scene, Kiln::WeakPtr<Player> player, const Ship::ShipBreakingResults& results);
    ~PickShipPieceState() override;

    bool IsInteractive() override;
    // This player's lost-parts event ends the choice; a piece index that names no piece
    // keeps the suggested one, with a trace line. Other events are only recorded.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // A computer opponent keeps the suggested piece.
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // The choice goes out, once.
    void DialogConfirmed() override;

    void MarkPieces(bool animate);
    void MarkAliensToBeRemoved(bool animate);
    void UnmarkAll(bool animate);
    void UpdateDialogue();
    // Keeps the piece holding the slot; false (nothing changes) for a slot in no piece.
    bool SelectPiece(Ptr<ShipSlot> slot, bool animate);
    void MarkPiece(const Ship::ShipPiece& piece, bool lost, bool animate);
    void SetPiecesTappable();
    bool IsDirectlyDestroyed(const ShipSlot* slot) const;
    bool AlreadyInSomePiece(const ShipSlot* slot) const;
    // The accept button: asks first when the kept piece has no crew while another has.
    void Accept();

    int32_t GetKeptPiece() const { return keptPiece; }
    int32_t GetLostCount() const { return lostCount; }
    const std::vector<Ptr<Token>>& GetMarkedAliens() const { return markedAliens; }
    const Ship::ShipBreakingResults& GetResults() const { return results; }
    bool IsDone() const { return done; }
    Player* GetPlayer() const { return player.Get(); }

private:
    Ship* ship() const;
    void tint(ShipSlot* slot, CIwColour colour, bool animate);

    Ship::ShipBreakingResults results;
    Kiln::WeakPtr<Player> player;
    int32_t lostCount = 0;
    int32_t keptPiece = 0;
    std::vector<Ptr<Token>> markedAliens;
    bool done = false;
    bool sent = false;
};

}  // namespace KQ

#endif
