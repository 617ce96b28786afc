// Pirates, slavers and smugglers. The enemy meets the flying players one at a time, leader
// first: the first player whose cannons beat it ends the encounter and may take the reward, a
// tie lets it move on, a loser pays (crew to slavers, cargo then batteries to smugglers, and
// pirates shoot every loser at the end, in the order they lost). Built with a player, the
// state applies one line of a combat zone to him: no fight, straight to the penalty.
#ifndef KQ_FLIGHT_SCENE_ENEMIES_STATE_H
#define KQ_FLIGHT_SCENE_ENEMIES_STATE_H

#include "KQFlightSceneStates.h"

#include <map>
#include <utility>
#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class Token;
class TokenCrew;

class FlightScene::EnemiesState : public FlightScene::VisualState {
public:
    enum EnemyType : int32_t { Pirates = 0, Slavers = 1, Smugglers = 2 };
    enum Outcome : int32_t { Win = 5, Tie = 6, Loss = 7 };

    EnemiesState(FlightScene* scene, EnemyType type, Kiln::WeakPtr<Player> zonePlayer);
    ~EnemiesState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    void Init() override;
    void OneStep(float elapsed) override;

    // The combat rule: a power above the strength wins, equal ties, anything else loses.
    static Outcome Compare(float power, int32_t strength);
    // Powering is offered only when the range straddles the strength, both ends included.
    static bool OffersPowering(float min, float max, int32_t strength);
    static int GetEnemyTypeInt(EnemyType type);
    // The ship's cyan diplomat still aboard (not queued for removal), or null.
    static Ptr<Token> DiplomatToken(Ship& ship);
    static const char* EnemyName(EnemyType type);
    // A driver's hook, told of every fight as it is decided: the player, the cannon power it
    // brought and the enemy's strength.
    static inline void (*fightObserver)(Player& player, float firepower, int32_t strength) = nullptr;

    EnemyType GetEnemyType() const { return enemyType; }
    int32_t GetStep() const { return step; }
    int32_t GetTokensToTake() const { return tokensToTake; }
    bool SomeoneWon() const { return someoneWon; }
    bool DiplomatLeft() const { return diplomatLeft; }
    const std::vector<Kiln::WeakPtr<Player>>& GetPlayersToShoot() const { return playersToShoot; }
    const std::vector<Ptr<Token>>& GetTakenTokens() const { return takenTokens; }
    const std::vector<Ptr<TEV::Component>>& GetHands() const { return hands; }
    // Every player's outcome in the order the enemy met them.
    const std::vector<std::pair<Kiln::WeakPtr<Player>, Outcome>>& GetOutcomes() const { return outcomes; }
    // What a loser gave up, and whether he chose any of it.
    struct LostTokens {
        Kiln::WeakPtr<Player> player;
        std::vector<Ptr<Token>> tokens;
        bool chosen = false;
    };
    // In the order they lost.
    const std::vector<LostTokens>& GetLosses() const { return losses; }

    void FireSalvoPlayer(int salvos, bool& catapultFired);
    void FireSalvoEnemy(int salvos, Ptr<Ship> target);
    float DiplomatLeaveEyeCandy(Ptr<TokenCrew> diplomat);
    void ShowBubbleAtBadGuy(float x, float y, bool swear);

private:
    float looks() const;
    // The scene's eye-candy billboard that carries the enemy picture.
    TEV::Component* billboard() const;
    void refreshCloseView();
    bool zoneMode() const { return zonePlayer.Get() != nullptr; }
    bool isHuman(Player* player) const;
    bool achievementsAllowed() const;
    void achieve(const char* name, int count) const;
    void status(const char* key, Player* player, bool withPlayer);
    void log(const char* key, Player* player);
    void makeHands(Player* player);
    void animateTheft(const std::vector<Ptr<Token>>& taken, size_t count);
    void clearHands();
    void showEnemy();
    void approach(Player* player);
    void lossReport(Player* player);
    void offerReward(Player* player);
    void rewardOutcome(Player* player);
    void cleanUp();

    EnemyType enemyType;
    int32_t step = 0;
    int32_t strength = 0;
    int32_t credits = 0;
    int32_t days = 0;
    int32_t tokensToTake = 0;
    Kiln::String fireText;
    Kiln::String crewRewardText;
    int32_t rewardKind = 0;
    bool diplomatLeft = false;
    Kiln::WeakPtr<Player> zonePlayer;
    std::vector<Kiln::WeakPtr<Player>> playersToShoot;
    std::vector<Ptr<TEV::Component>> hands;
    // By player id: the cannon power without and with every battery spent.
    std::map<int32_t, std::pair<float, float>> cannonRanges;
    float savedShipAngle = 0;
    bool secondPass = false;
    bool needsChoice = false;
    std::vector<Ptr<Token>> takenTokens;
    Ptr<LosingTokensState> losingTokensState;
    Ptr<TEV::Component> bubble;
    bool someoneWon = false;
    Ptr<AcceptState> acceptState;
    bool tiedWithSpare = false;

    Ptr<TEV::Area> enemyPicture;
    std::vector<std::pair<Kiln::WeakPtr<Player>, Outcome>> outcomes;
    std::vector<LostTokens> losses;
    bool chosen = false;
};

}  // namespace KQ

#endif
