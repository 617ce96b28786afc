// The combat zone: line by line, every flying ship is measured in the line's contest (crew,
// engine power or firepower) and the weakest suffers the line's penalty: days on the track,
// crew, cargo or shots. A tie goes against the ship further ahead. Players whose engines or
// cannons can still be powered are asked only when their choice can change the loser. The
// crew, cargo and shots are taken by an enemy state in zone mode; the days are taken here.
// With one ship flying the card is skipped.
#ifndef KQ_FLIGHT_SCENE_COMBAT_ZONE_STATE_H
#define KQ_FLIGHT_SCENE_COMBAT_ZONE_STATE_H

#include "KQAdventureCardKinds.h"
#include "KQFlightSceneStates.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Billboard;
}

namespace KQ {

class FlightScene::CombatZoneState : public FlightScene::VisualState {
public:
    enum Step : int32_t {
        NextLine = 0,
        Values = 1,
        Powering = 2,
        LoserAndMessage = 3,
        Penalty = 4,
        EndOfCard = 5,
        NextCard = 6,
        Done = 7,
        DiplomatAnswer = 8
    };
    using Line = AdventureCardCombatZone::Competition;
    static constexpr float kPlayerPauseMs = 250.0f;
    static constexpr float kLinePauseMs = 2000.0f;
    // Games made up to this version keep the tiles powered for a days line into the next line.
    static constexpr int32_t kLastVersionWithoutLineReset = 153;

    // A player's reach in a line, in track order: the lowest and highest value he can show.
    struct Reach {
        float min = 0;
        float max = 0;
    };
    // A score in whole tenths: the value plus a tenth per track place (1 for the leader), so
    // that equal values go against the player ahead and no two scores are equal.
    static int32_t Score(float value, int32_t place);
    // Whether the player at index (track order) can change the loser by powering: not when
    // another ends below him whatever he does, nor when he ends lowest whatever he does.
    static bool CanChangeLoser(const std::vector<Reach>& reaches, size_t index);
    // The index of the lowest value, the first in track order among equals; -1 for none.
    static int32_t LowestIndex(const std::vector<float>& values);

    explicit CombatZoneState(FlightScene* scene);
    ~CombatZoneState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    void Init() override;
    void OneStep(float) override;

    void UpdateMinMax();
    // The player's present value in the line; 0 in a line without contest.
    float GetPlayerPower(Player* player) const;
    void ShowAvatarWithCorrectIcon();

    int32_t GetStep() const { return step; }
    int32_t GetLineIndex() const { return lineIndex; }
    Player* GetLoser() const { return loser.Get(); }
    bool IsOtherLoserSeen() const { return otherLoserSeen; }
    // Per line resolved: its loser, and the players asked to power, in the order asked.
    const std::vector<Kiln::WeakPtr<Player>>& GetLosers() const { return losers; }
    const std::vector<std::vector<Kiln::WeakPtr<Player>>>& GetAsked() const { return asked; }

private:
    AdventureCardCombatZone* card() const;
    // The player's value as his avatar shows it, with the line's icon.
    void showValue(Player* player, const Kiln::String& text);
    void startLine();
    void stepPowering();
    void stepLoser();
    void stepPenalty();
    void stepDiplomatAnswer();
    // Every ship unpowered and its engines dark: the state each line starts from.
    void resetShips();
    void showEnginesWithoutBatteries();
    // The card's days as a move: a loss, whatever sign the deck stores.
    int32_t daysMove() const;
    Kiln::String penaltyText() const;

    int32_t step = NextLine;
    int32_t lineIndex = -1;
    float min = 0;
    float max = 0;
    Kiln::WeakPtr<Player> loser;
    std::vector<Kiln::WeakPtr<Player>> toPower;
    Line line;
    Ptr<AcceptState> acceptState;
    Ptr<TEV::Billboard> zoneBillboard;
    bool otherLoserSeen = false;

    std::vector<Kiln::WeakPtr<Player>> losers;
    std::vector<std::vector<Kiln::WeakPtr<Player>>> asked;
};

}  // namespace KQ

#endif
