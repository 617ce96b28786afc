// One player places alien crew before the first card. A person on this device: taps cycle
// a cabin through humans and the alien kinds it can hold (one of each kind per ship), a list
// offers the cyan kinds no earlier player took, and the accept button (after a warning when fewer aliens came aboard
// than the ship could take) sends one aliens-placed event. A computer opponent's flight AI
// sends the same event; another device's choice arrives as it; every device applies it
// alike.
#ifndef KQ_FLIGHT_SCENE_ALIEN_STATES_H
#define KQ_FLIGHT_SCENE_ALIEN_STATES_H

#include "KQFlightAI.h"
#include "KQFlightSceneStates.h"
#include "KQTokens.h"

#include "TEV/TEVUIDropdownAdapter.h"

#include <memory>
#include <vector>

namespace TEV {
class Area;
class UIDropdown;
}  // namespace TEV

namespace KQ {

class FlightScene::SwitchingAliensState : public FlightScene::VisualState {
public:
    using TakenCyanKinds = PlacingAliensState::TakenCyanKinds;
    using EarlyPlacements = PlacingAliensState::EarlyPlacements;

    // early: where a placement of a player whose turn has not come waits for it.
    SwitchingAliensState(FlightScene* scene, Kiln::WeakPtr<Player> player, TakenCyanKinds& taken,
                         EarlyPlacements* early = nullptr);
    ~SwitchingAliensState() override;

    // This device's person looks at his own ship; the choice under construction begins.
    void Init() override;
    bool IsInteractive() override;
    // A placement that came before this player's turn is applied now.
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    // Taps on cabins, the accept button, and the list's choice of a cyan kind.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // The player's aliens-placed event: put on the ship (unless this device made it live),
    // logged, and the placement goes on with the next player.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    // A computer opponent's flight AI places, and under the autopilot the person's.
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // The choice goes out; only now is its cyan kind taken.
    void DialogConfirmed() override;
    bool HighlightCondition(Ptr<ShipPart> part) override;

    // The next kind of a tapped cabin, or none when the tap changes nothing.
    void TapCabin(ShipPart* cabin);
    // Accept: a cyan alien without a kind opens the list; fewer aliens than possible ask
    // first.
    void Accept();
    // The cabin's crew becomes the kind (two humans or one alien), recorded in the choice; an
    // alien of the kind elsewhere on the ship goes back to humans first.
    void ChangeCrew(Ship* ship, ShipPart* cabin, TokenCrew::CrewType kind);
    void UpdateDialogue();
    void LogEntry();
    void CreateBlueAlienChooseComponents();
    void ShowBlueAlienChooseComponents();
    void HideBlueAlienChooseComponents();

    Player* GetPlayer() const { return player.Get(); }
    EventFlightAliensPlaced* GetEvent() const { return event.Get(); }
    TEV::UIDropdown* GetDropdown() const { return dropdown.Get(); }
    bool IsConfirmed() const { return confirmed; }
    const TakenCyanKinds& GetTakenCyanKinds() const { return taken; }
    // The cyan kind the list shows; none without a list or a choice.
    TokenCrew::BlueAlienType GetSelectedCyanKind() const;

private:
    Ship* ship() const;
    // Where this player's placement stands among the early ones; -1 without one.
    int earlyPlacement() const;
    void selectInList(int position);

    Kiln::WeakPtr<Player> player;
    Ptr<EventFlightAliensPlaced> event;
    Ptr<TEV::UIDropdown> dropdown;
    Ptr<TEV::Area> listContainer;
    TakenCyanKinds& taken;
    EarlyPlacements* early;
    bool confirmed = false;
    bool applied = false;
    // The campaign's alien-help script ran for this player's screen: once, not again each
    // time the screen comes back after it.
    bool alienHelpRun = false;
    // A computer opponent's decision in the making, a trial a frame.
    std::unique_ptr<FlightAI::AlienPlacement> placing;
};

// The cyan kinds in the list, in kind order; a kind an earlier player took shows his
// picture and cannot be chosen.
class FlightScene::BlueAliensAdapter : public TEV::UIDropdownAdapter {
public:
    explicit BlueAliensAdapter(const PlacingAliensState::TakenCyanKinds& taken);
    ~BlueAliensAdapter() override;

    int GetCount() override { return int(kinds.size()); }
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool highlighted) override;
    Ptr<TEV::Component> GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                            bool selected) override;
    // Only a free kind may be chosen.
    bool Select(int index) override;

    // None (5) for an index outside the list.
    TokenCrew::BlueAlienType GetAlienType(int index) const;
    bool IsAlreadySelected(TokenCrew::BlueAlienType kind) const;
    Player* GetOwner(TokenCrew::BlueAlienType kind) const;
    // The first kind nobody took; -1 when all are taken.
    int GetFirstFreePosition() const;

private:
    PlacingAliensState::TakenCyanKinds taken;
    std::vector<TokenCrew::BlueAlienType> kinds;
};

}  // namespace KQ

#endif
