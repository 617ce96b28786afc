// A series of meteors or enemy shots thrown at the ships of a list of players. For each
// projectile two dice give the row or column; each target ship meets it with the first tile
// in that line: a miss, a bounce off a smooth side, a blast by a cannon, a deflection by a
// shield, or a hit that breaks the ship. Offline every player decides in a first pass and
// everything is shown and applied in a second; online each device runs silent previews, its
// own player decides, and sync points keep the devices at the same projectile while the
// others' decisions arrive as events and are replayed.
#ifndef KQ_FLIGHT_SCENE_PROJECTILE_STATES_H
#define KQ_FLIGHT_SCENE_PROJECTILE_STATES_H

#include "KQFlightSceneStates.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class EventFlightLostParts;
class FlightAvatar;
class EventFlightTilesPowered;
class ShipSlot;
class Token;

class FlightScene::ProjectileImpactState : public FlightScene::VisualState {
public:
    // The per-player tables hold the session's four seats.
    static constexpr int kMaxPlayers = 4;
    static constexpr float kDiceWaitMs = 400.0f;
    static constexpr float kNextPlayerMs = 350.0f;
    static constexpr float kShowMs = 1500.0f;
    static constexpr float kReplayingMs = 3000.0f;
    static constexpr float kLaneAnimMs = 2000.0f;
    static constexpr float kResultsFlight = 2.0f;
    static constexpr float kDecisionFlight = 1.0f;
    static constexpr float kBreakingStartDelay = 1.1f;
    static constexpr float kTrackCamTheta = 42.0f;

    ProjectileImpactState(FlightScene* scene, const char* series, bool meteors,
                          std::vector<Kiln::WeakPtr<Player>> players, bool preview);
    // A meteor series followed by a shot series.
    ProjectileImpactState(FlightScene* scene, const char* meteorSeries, const char* shotSeries,
                          std::vector<Kiln::WeakPtr<Player>> players, bool preview);
    ~ProjectileImpactState() override;

    void Init() override;
    void OneStep(float) override;

    void ResetView();
    void ShowWarning();
    bool AutoEvalState(bool defence);
    void ProcessChargeEvent();
    void SwitchAndStoreSubstate(Ptr<VisualState> state);
    void SortEventsFromState(Ptr<VisualState> state);
    void AnimImpact(Ptr<Ship> ship, Ptr<ShipSlot> slot, float flightTime);

    bool IsGunPowered() const;
    bool IsShieldPowered() const;
    Ptr<ShipSlot> GetPoweredShield() const;
    Ptr<ShipSlot> GetGunToBlastMeteor() const;

    // The player's table row, or -1 with a trace line for an id the tables do not hold.
    static int TableIndex(const Player* player);

    int32_t GetStep() const { return step; }
    int32_t GetIndex() const { return index; }
    int32_t GetLine() const { return line; }
    char GetLetter() const { return letter; }
    bool IsMeteor() const { return meteors; }
    bool IsSyncMode() const { return syncMode; }
    bool IsShowingResults() const { return showingResults; }
    int32_t GetKnownUpTo(int id) const { return id >= 0 && id < kMaxPlayers ? knownUpTo[size_t(id)] : -1; }
    const std::vector<Kiln::WeakPtr<Player>>& GetPlayers() const { return players; }
    TEV::Area* GetWarningMarker() const { return warningMarker.Get(); }
    int32_t GetHitCount() const { return hitCount; }
    uint32_t GetSavedRandomState() const { return savedRandomState; }
    // The dice the state threw per projectile, in throwing order (the lines), for the log
    // and the tests.
    const std::vector<int32_t>& GetLines() const { return lines; }

private:
    void construct(FlightScene* scene, std::vector<Kiln::WeakPtr<Player>> targets, bool preview);
    Ship* currShip() const;
    FlightAvatar* currAvatar() const;
    bool isLocalHuman(const Player* player) const;
    bool currIsLocalHuman() const;
    int32_t lastIndex() const { return int32_t(projectiles.length()) - 1; }
    void restoreShip(Player* player);
    void restoreRandom();
    void unpowerTargets();
    void queueTargets(bool onlyLocalHuman);
    void setStatus(const Kiln::String& text);
    // "Meteor n strikes." (or the shot's, or their replay's when `replay`).
    void setStrikesStatus(bool replay);
    void avatarIcon(const char* icon);

    // The steps, by number.
    void stepPreview();
    void stepPreviewDone();
    void stepNextProjectile();
    void stepTutorial();
    void stepEvaluate();
    void stepCannons();
    void stepShields();
    void stepImpact();
    void stepHit();
    void stepAfterPlayer();
    // The next queued player, or the end of the pass.
    void nextPlayer();
    void stepTutorialShields();
    void stepShowAvatars();
    void stepSyncResults();
    void stepDecisionsDone();
    void endSeries();

    std::vector<Kiln::WeakPtr<Player>> players;
    std::vector<Ptr<VisualState>> storedSubStates;
    std::vector<Ptr<ShipSlot>> blastingGuns;
    std::vector<Ptr<ShipSlot>> deflectingShields;
    std::array<std::map<int32_t, Ptr<EventFlightTilesPowered>>, kMaxPlayers> chargeEvents;
    std::array<std::map<int32_t, Ptr<EventFlightLostParts>>, kMaxPlayers> lostPartsEvents;
    Ptr<ShipSlot> hitSlot;
    int32_t step = 2;
    bool meteors = true;
    bool showingResults = false;
    bool syncMode = false;
    bool localDecisions = true;
    uint32_t savedRandomState = 0;
    Kiln::String projectiles;
    Kiln::String meteorSeries;
    Kiln::String shotSeries;
    int32_t index = -1;
    int32_t line = 0;
    char letter = 'u';
    Ptr<Ship> savedViewShip;
    bool viewSaved = false;
    std::array<int32_t, kMaxPlayers> partsAtStart{};
    std::array<int32_t, kMaxPlayers> knownUpTo{-1, -1, -1, -1};
    std::array<std::vector<Ptr<Token>>, kMaxPlayers> markedTokens;
    Ptr<ProjectileImpactState> previewState;
    bool preview = false;
    Ptr<TEV::Area> warningMarker;
    int32_t hitCount = 0;

    // What step 4 found for the current player, read by the later steps.
    Ptr<ShipSlot> metSlot;
    bool vulnerable = false;
    std::vector<int32_t> lines;
    float savedCamTheta = 0.0f;
    bool cannonsAsked = false;
};

// Sends one player's sync point for a projectile and waits for its echo.
class FlightScene::SendProjectileSyncState : public FlightScene::VisualState {
public:
    SendProjectileSyncState(FlightScene* scene, int32_t projectileIndex, Kiln::WeakPtr<Player> player);
    ~SendProjectileSyncState() override;

    bool IsInteractive() override { return true; }
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    bool IsSent() const { return sent; }

private:
    Kiln::WeakPtr<Player> player;
    int32_t projectileIndex;
    bool sent = false;
    bool done = false;
};

// Waits for the sync points of the listed players for a projectile. Computer opponents never
// hold the others up, also one that takes a dropped player's seat while the wait runs.
class FlightScene::ProjectileSyncState : public FlightScene::VisualState {
public:
    ProjectileSyncState(FlightScene* scene, int32_t projectileIndex, const std::vector<Kiln::WeakPtr<Player>>& players,
                        bool meteors);
    ~ProjectileSyncState() override;

    bool IsInteractive() override { return true; }
    void Update(float elapsedMs) override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    void UpdateStatus();
    void MarkPlayerSynced(Kiln::WeakPtr<Player> player);
    const std::vector<Kiln::WeakPtr<Player>>& GetWaitingPlayers() const { return waitingPlayers; }

private:
    void finishIfSynced();

    std::vector<Kiln::WeakPtr<Player>> waitingPlayers;
    int32_t projectileIndex;
    bool meteors;
    bool done = false;
};

}  // namespace KQ

#endif
