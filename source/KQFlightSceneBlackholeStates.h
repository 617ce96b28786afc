// The black-hole card: every ship needs the engine speed the card sets for its place on the
// track. Leader first, a ship fast enough flies on; one that can reach the speed powers
// double engines and throws tiles in (each tile half a point of speed) in a powering state
// of its player's; one that cannot is swallowed whole. The thrown tiles shake and fall into
// the hole, the spent batteries go after them.
#ifndef KQ_FLIGHT_SCENE_BLACKHOLE_STATES_H
#define KQ_FLIGHT_SCENE_BLACKHOLE_STATES_H

#include "KQFlightSceneStates.h"
#include "KQTokenDragGestureListenerBase.h"

#include "IwGeomVec2.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class AdventureCardBlackhole;
class EventBlackhole;
class FlightAvatar;
class ShipSlot;
class Token;

class FlightScene::BlackholeState : public FlightScene::VisualState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;
    // The picture of the hole, square.
    static constexpr float kDiscSize = 1600.0f;

    explicit BlackholeState(FlightScene* scene);
    ~BlackholeState() override;

    // The plain engines (and gun engines) light up for the card; the status tells what comes.
    void Init() override;
    void OneStep(float) override;
    // Every engine of every ship on the track is shown unlit.
    void UnpowerEngines();

    // The card's speed for a track position (1 the leader); 0, with a trace line, for a card
    // without a speed there.
    static int32_t RequiredPower(const AdventureCardBlackhole* card, int position);

    int32_t GetStep() const { return step; }
    bool IsSwallowed() const { return swallowed; }
    int32_t GetRequiredPower() const { return requiredPower; }
    const std::vector<Ptr<ShipPart>>& GetLostTiles() const { return lostTiles; }
    TEV::Area* GetBlackHoleDisc() const { return blackHoleDisc.Get(); }

private:
    AdventureCardBlackhole* card() const;
    // The lowest and highest engine power the survey found, by player id.
    std::pair<int32_t, int32_t> rangeOf(const Player* player) const;
    void judge(Player* player);
    void countLosses(Player* player);
    void dropTiles();
    void log(const char* key, Player* player);
    void log(const char* key, Player* player, int n);
    void log(const char* key, Player* player, int n1, int n2);

    int32_t step = 0;
    std::map<int32_t, std::pair<int32_t, int32_t>> enginePowerRange;
    Ptr<TEV::Area> blackHoleDisc;
    Ptr<BlackholePoweringState> poweringState;
    std::vector<Ptr<ShipPart>> lostTiles;
    bool swallowed = false;
    int32_t requiredPower = 0;
};

// One player escapes: batteries onto double engines (a tap on a battery tile powers the
// first engine it can, a tap on a powered engine gives the battery back, a battery dragged
// onto an engine powers it), tiles tapped to be thrown in, each half a point of speed. The
// confirm button works once the ship is fast enough (or every tile is thrown). The choice
// is one black-hole event for the player, which every device applies alike.
class FlightScene::BlackholePoweringState : public FlightScene::VisualState {
public:
    class BaterryDragGestureListener : public TokenDragGestureListenerBase<BlackholePoweringState> {
    public:
        explicit BaterryDragGestureListener(BlackholePoweringState* owner);
        // Takes the slot's first battery not spent yet; refused without one.
        bool OnDragStart(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
        // Dropped on an unpowered engine the battery can power, it powers it; anywhere else
        // it goes back.
        bool OnDragEnd(TEV::Component* target, const Kiln::GestureEvent* gesture) override;
    };

    BlackholePoweringState(FlightScene* scene, Kiln::WeakPtr<Player> player, int32_t requiredPower, bool mandatory);
    ~BlackholePoweringState() override;

    // The player takes the device (pass-and-play); a person here sees his ship and builds the
    // event; online his turn starts.
    void Init() override;
    bool IsInteractive() override;
    // Applies this player's black-hole event once and pops; anything else is only recorded.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // A computer opponent's flight AI chooses and sends the event.
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // The techie warning's "yes": the choice goes out as it stands.
    void DialogConfirmed() override;
    // Whether the tile may be tapped now (the others are faded); while updateGestures is set
    // its slot takes or refuses taps and drags accordingly.
    bool HighlightCondition(Ptr<ShipPart> part) override;

    // The person's choice on this device; each does nothing once the choice went out.
    // A tap on a slot: a powered engine gives its battery back; a battery tile powers the
    // first engine it can while the ship is too slow; any other tile is chosen to be thrown
    // away or put back. False when the tile may not be tapped now.
    bool TapSlot(ShipSlot* slot);
    // Sends the choice, after the techie warning when his battery is still unused.
    void Accept();
    void PowerEngine(ShipPart* engine, Token* battery, ShipSlot* batterySlot);
    void UnpowerEngine(ShipPart* engine);
    // The engine the battery powers gives it back.
    void UnpowerEngine(Token* battery);
    void SelectPart(ShipPart* part);
    void UnselectPart(ShipPart* part);
    void UpdateDialogue();

    // The first unpowered engine in grid order that needs a battery, is not being thrown away
    // and that the battery can power; null when none.
    ShipPart* GetUnpoweredEngine(Token* battery) const;
    // Engine power plus half a point for each tile thrown away, the fraction dropped.
    int32_t GetSpeed() const;
    bool IsFastEnough() const;
    // A chosen tile may come back while it is joined to a tile that stays (or every tile is
    // chosen).
    bool IsPartOfShipPiece(ShipPart* part) const;
    bool IsSelected(const ShipPart* part) const;

    Player* GetPlayer() const { return player.Get(); }
    EventBlackhole* GetEvent() const { return event.Get(); }
    const std::vector<Ptr<ShipPart>>& GetSelectedTiles() const { return selectedTiles; }
    int32_t GetSelectedCount() const { return selectedCount; }
    int32_t GetRequiredPower() const { return requiredPower; }
    // The escape cannot be refused (the card makes it so): no reject button.
    bool IsMandatory() const { return mandatory; }
    bool IsAnswered() const { return answered; }
    BaterryDragGestureListener* GetDragListener() const { return dragListener.Get(); }

private:
    Ship* ship() const;
    FlightAvatar* avatar() const;
    bool highlight(ShipPart* part, bool setGestures);
    void send();
    CIwFVec2 slotCentre(ShipPart* part) const;
    // Applies an event of another device or of a computer player: its engines powered without
    // animation, its tiles chosen; entries naming no cell of the grid are traced and skipped.
    void apply(const EventBlackhole& choice);

    Kiln::WeakPtr<Player> player;
    int32_t selectedCount = 0;
    int32_t requiredPower;
    bool mandatory;
    Ptr<EventBlackhole> event;
    bool hasDoubleEngine = false;
    std::vector<Ptr<ShipPart>> selectedTiles;
    bool updateGestures = true;
    bool applied = false;
    Ptr<BaterryDragGestureListener> dragListener;
};

}  // namespace KQ

#endif
