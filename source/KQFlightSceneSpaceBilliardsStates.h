// The space-billiards card: in track order, leader first, each player gives one meteor row
// nobody holds yet to another flying player, whose ship then takes the row's meteors. With
// one ship flying the card is skipped.
#ifndef KQ_FLIGHT_SCENE_SPACE_BILLIARDS_STATES_H
#define KQ_FLIGHT_SCENE_SPACE_BILLIARDS_STATES_H

#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneStates.h"

#include "TEV/TEVArrow.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace KQ {

class AdventureCardSpaceBilliard;

class FlightScene::SpaceBilliardsState : public FlightScene::VisualState {
public:
    // A card never shows more rows than there are places for buttons.
    static constexpr size_t kMaxRows = 4;

    explicit SpaceBilliardsState(FlightScene* scene);
    ~SpaceBilliardsState() override;

    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;

    int32_t GetStep() const { return step; }
    ChoiceButtonsManager* GetButtons() const { return choiceButtons.Get(); }

private:
    AdventureCardSpaceBilliard* card() const;
    void makeButtons();
    void nextChooser();
    void throwRow();

    int32_t step = 1;
    std::vector<CIwFVec2> rowPositions;
    Ptr<ChoiceButtonsManager> choiceButtons;
    std::vector<std::pair<unsigned long, Ptr<TEV::Arrow>>> arrows;
    // The choice map's size before the current chooser: a chooser who gave nothing throws
    // nothing.
    size_t givenBefore = 0;
};

// One player gives a free row to another flying player; the answer comes back as a
// space-billiards choice (400034) from the chooser, records the row for the receiver and
// pops the state.
class FlightScene::PickSpaceBilliardRowState : public FlightScene::VisualState {
public:
    using Arrows = std::vector<std::pair<unsigned long, Ptr<TEV::Arrow>>>;

    PickSpaceBilliardRowState(FlightScene* scene, Kiln::WeakPtr<Player> player, Ptr<ChoiceButtonsManager> buttons,
                              Arrows arrows);
    ~PickSpaceBilliardRowState() override;

    void Init() override;
    bool IsInteractive() override;
    // A damaged answer (no such row, a row already given, the chooser himself, a player who
    // left or is not on the track) takes the lowest free row and the next valid receiver
    // after the chooser in track order, with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    // This device's person drags a row's arrow onto another flying player's avatar, then
    // confirms with the tick of his own avatar.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    virtual void UpdateDialogue();

    // On the track, not the chooser, still flying.
    bool IsValidReceiver(const Player* receiver) const;
    // The lowest row nobody holds, or -1.
    int LowestFreeRow() const;
    // The first valid receiver after the chooser in track order (wrapping), or none.
    Player* NextValidReceiver() const;

    // The valid receiver whose avatar lies under the screen point, or none.
    Player* ReceiverAt(float x, float y) const;
    // Sends the row given so far, to the player holding it.
    void Confirm();

    Player* GetChooser() const { return player.Get(); }
    int32_t GetPickedRow() const { return pickedRow; }
    const Arrows& GetArrows() const { return arrows; }
    bool IsAnswered() const { return answered; }
    bool IsFinished() const { return finished; }

private:
    // The fall-back answer (the lowest free row to the next valid receiver) as the chooser's
    // logged event.
    void sendFallBackAnswer(Player* who);
    void dragStart(TEV::Component* target, float x, float y);
    void dragEnd(float x, float y);
    void pulseReceivers(bool on);
    void pulseArrows(bool on);

    Kiln::WeakPtr<Player> player;
    Ptr<ChoiceButtonsManager> choiceButtons;
    Arrows arrows;
    int32_t dragRow = 0;
    Ptr<TEV::Arrow> dragArrow;
    int32_t pickedRow = -1;
    bool finished = false;
};

}  // namespace KQ

#endif
