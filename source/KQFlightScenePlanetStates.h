// The planets card: the planets fly in, the players in track order, leader first, each take
// one free planet or pass, the landers lose the card's days (the rearmost first), fly to
// their planets and back and load their planet's goods; then the planets fly away.
#ifndef KQ_FLIGHT_SCENE_PLANET_STATES_H
#define KQ_FLIGHT_SCENE_PLANET_STATES_H

#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightSceneStates.h"

#include "TEV/TEVArea.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class AdventureCardPlanets;

class FlightScene::PlanetsState : public FlightScene::VisualState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;
    static constexpr float kFlyInMs = 1800.0f;
    static constexpr float kLandingMs = 4700.0f;
    static constexpr float kTakeOffMs = 3000.0f;
    // The tutorial card: the take-off watched longer, the own ship looked for this often.
    static constexpr float kTutorialTakeOffMs = 5500.0f;
    static constexpr float kOwnShipPollMs = 200.0f;

    explicit PlanetsState(FlightScene* scene);
    ~PlanetsState() override;

    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    // On the tutorial's card, while it waits for the own ship: a tap on the ship or its
    // picture shows it, any other tap flashes the prompt.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // A reveal decision while the card runs is ignored with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    // The tutorial's planets card: the tutorial's flight with seven cards left to reveal.
    bool IsTutorialCard() const;

    // The button texts: one cargo picture per good, a repeated colour overlapping the one
    // before it.
    static Kiln::String ButtonText(const std::vector<Kiln::String>& colours);
    // The fly-in's x of planet k of n for the angle; a card of one planet stands alone,
    // since the spread divides by n - 1.
    static float FlyInX(float angle, int k, int n);
    static float FlyInAngleStep(int n, float r);
    // The centre coordinate, nearest to `centre`, at which a picture `size` long lies wholly
    // within [0, room] and `margin` clear of both ends; a picture too long for that is
    // centred in the room.
    static float KeepInside(float centre, float size, float room, float margin);

    int32_t GetStep() const { return step; }
    ChoiceButtonsManager* GetButtons() const { return buttons.Get(); }
    const std::vector<Ptr<TEV::Area>>& GetPlanetPictures() const { return planetPictures; }

private:
    AdventureCardPlanets* card() const;
    void flyIn();
    void makeButtons();
    void choose();
    void land();
    void takeOff();
    void load();
    void depart();
    // The tutorial card waits for the own ship before the planets are explained.
    void waitForOwnShip();
    // The centre of planet picture p in the ship's parent's space.
    CIwFVec2 planetPointFor(int p, Ship* ship) const;

    int32_t step = 1;
    std::vector<Ptr<TEV::Area>> planetPictures;
    Ptr<ChoiceButtonsManager> buttons;
};

// One player takes a free planet or passes; the answer comes back as a choice (400028) or a
// reject (400022) event from the chooser, records the holding and pops the state.
class FlightScene::PickPlanetState : public FlightScene::VisualState {
public:
    // `discs` are the planets' pictures, in the buttons' order: a tap on one chooses its
    // planet as a tap on its goods does.
    PickPlanetState(FlightScene* scene, Kiln::WeakPtr<Player> chooser, Ptr<ChoiceButtonsManager> buttons,
                    std::vector<Ptr<TEV::Area>> discs = {});
    ~PickPlanetState() override;

    void Init() override;
    bool IsInteractive() override;
    // A choice the buttons refuse (no such planet, or one another player holds) counts as a
    // pass, with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    virtual void UpdateDialogue();

    Player* GetChooser() const { return chooser.Get(); }
    ChoiceButtonsManager* GetButtons() const { return buttons.Get(); }
    bool IsAnswered() const { return answered; }
    bool IsFinished() const { return finished; }

private:
    void send(bool pick);
    void finish();
    // The tutorial's planets card, and the one planet it lets the chooser take: the first,
    // whose red goods his ship can hold, or else the second.
    bool tutorialCard() const;
    int tutorialPlanet() const;
    // The discs take taps while this device's person chooses, each while its planet is free.
    void discsTakeTaps(bool on);

    Kiln::WeakPtr<Player> chooser;
    Ptr<ChoiceButtonsManager> buttons;
    std::vector<Ptr<TEV::Area>> discs;
    bool finished = false;
};

}  // namespace KQ

#endif
