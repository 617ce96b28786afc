// The junkyard card: the junk master flies in beside the track and offers four exchange rows.
// In track order, leader first, every player takes one row he can pay, or passes; taking a
// row means paying its price (meteors and shots at his ship, flight days, credits, crew,
// batteries and cargo), which astronauts carry to the junk master, and then receiving its
// reward, which they carry back. Every decision travels as a sub-state's event.
#ifndef KQ_FLIGHT_SCENE_JUNKYARD_STATES_H
#define KQ_FLIGHT_SCENE_JUNKYARD_STATES_H

#include "KQFlightSceneChoiceButtonsManager.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneStates.h"
#include "KQTokens.h"

#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TEV {
class Area;
class Billboard;
class Spine;
}  // namespace TEV

namespace KQ {

class AdventureCardJunkyard;
class Ship;

class FlightScene::JunkyardState : public FlightScene::VisualState {
public:
    // The card's rows that get buttons: one place per row.
    static constexpr size_t kMaxRows = 4;
    static constexpr float kCamTheta = 35.0f;
    static constexpr float kEndCamTheta = 50.0f;

    // An astronaut walking between the ship and the junk master.
    struct TAnimCrewBB {
        Ptr<Token> token;
        Ptr<TEV::Billboard> billboard;
        // The token whose picture it carries, or null.
        Ptr<Token> load;
        // The picture inside the billboard.
        Ptr<TEV::Area> figure;
        int32_t crewKind = TokenCrew::Human;
    };

    explicit JunkyardState(FlightScene* scene);
    ~JunkyardState() override;

    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;

    // The demand cut to what the ship has aboard (tokens not queued for removal): the row's
    // meteors may have destroyed part of its own price, and a demand the ship cannot meet
    // would never let the player confirm. Exact kinds are matched before wildcards.
    static std::vector<TokenType> DemandAboard(const Ship& ship, const std::vector<TokenType>& demand);
    // How many crew carry goods: the goods either way beyond the crew who walk anyway, at
    // most the crew aboard.
    static size_t CarrierCount(size_t lostGoods, size_t lostCrew, size_t rewardGoods, size_t rewardCrew,
                               size_t crewAboard);

    int32_t GetStep() const { return step; }
    ChoiceButtonsManager* GetButtons() const { return choiceButtons.Get(); }
    TEV::Billboard* GetJunkMaster() const { return junkMaster.Get(); }
    const std::vector<TAnimCrewBB>& GetCarrierAstronauts() const { return carrierAstronauts; }
    const std::vector<TAnimCrewBB>& GetLostCrewAstronauts() const { return lostCrewAstronauts; }
    const std::vector<TAnimCrewBB>& GetRewardAstronauts() const { return rewardAstronauts; }
    // By player id: what his avatar showed so far during the card.
    const std::map<int32_t, Kiln::String>& GetSavedAvatarTexts() const { return savedAvatarTexts; }

private:
    AdventureCardJunkyard* card() const;
    size_t rowCount() const;
    void showButtons(bool show);
    void junkMasterIn();
    void junkMasterToShip(Player* player);
    void serveNext();
    void chosen();
    void payDays(bool gain);
    void payCredits(bool gain);
    void payTokens();
    void astronautsToJunkMaster();
    void rewardAstronautsOut();
    void walkBack();
    void end();

    void SaveCurrentAvatarText();
    void ShowSavedAvatarText();
    void ShowAllSavedAvatarsTexts();
    void AppendAvatarTextSaver(int32_t playerId, const Kiln::String& text);
    TAnimCrewBB CreateCrewBillboard(const Ptr<Token>& crew, const CIwFVec2& worldPos);
    void SendAstronautsToJunkMaster(std::vector<TAnimCrewBB>& astronauts);
    void AstronautsThrowOutTokens(std::vector<TAnimCrewBB>& astronauts, bool remove);
    void ClearPlayerAnims();
    float dayMoveMs() const;
    CIwFVec2 junkMasterPos() const;

    int32_t step = 0;
    std::vector<TAnimCrewBB> lostCrewAstronauts;
    std::vector<TAnimCrewBB> carrierAstronauts;
    std::vector<TAnimCrewBB> rewardAstronauts;
    std::vector<Ptr<Token>> carrierCrew;
    std::vector<TokenType> rewardCrew;
    std::vector<TokenType> rewardGoods;
    bool orderChanged = false;
    int32_t camTheta = int32_t(kCamTheta);
    std::vector<CIwFVec2> choicePositions;
    Ptr<ChoiceButtonsManager> choiceButtons;
    // Keyed by player id, so that the end of the card shows them in the same order everywhere.
    std::map<int32_t, Kiln::String> savedAvatarTexts;
    Kiln::String meteorSeries;
    Kiln::String shotSeries;
    std::vector<TokenType> exchangeTokens;
    int32_t exchangeCredits = 0;
    int32_t exchangeDays = 0;
    Ptr<TEV::Billboard> junkMaster;
    // The skeleton inside the junk master's billboard and its scale there.
    Ptr<TEV::Spine> junkSkeleton;
    float junkSkeletonScale = 1.0f;
    CIwFVec2 junkMasterOffset{-140.0f, -180.0f};
    Ptr<LosingTokensState> losingTokens;
    // The row of the player being served.
    int32_t row = -1;
};

// One player takes a junkyard row his ship can pay, or passes; the answer comes back as a
// choice (400028) or a reject (400022) event of that player, records the holding and pops.
class FlightScene::PickJunkState : public FlightScene::VisualState {
public:
    PickJunkState(FlightScene* scene, Kiln::WeakPtr<Player> player, Ptr<ChoiceButtonsManager> buttons);
    ~PickJunkState() override;

    void Init() override;
    bool IsInteractive() override;
    // A row the buttons refuse (no such row, one the ship cannot pay, one another player
    // holds) counts as a pass, with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // "yes" of the whole-crew warning.
    void DialogConfirmed() override;
    virtual void UpdateDialogue();

    void RowAccepted();
    void Pass();
    // A tap on row button i by this device's person.
    void TapRow(int index);
    // The price of the held row takes at least as many crew as the ship has.
    bool WillBeWholeCrewLost() const;
    // Not disabled and not held by another player, in index order.
    std::vector<int> CandidateRows() const;

    Player* GetPlayer() const { return player.Get(); }
    ChoiceButtonsManager* GetButtons() const { return choiceButtons.Get(); }
    bool IsAnswered() const { return answered; }
    bool IsFinished() const { return finished; }

private:
    void finish();
    void send(Ptr<BaseFlightEvent> event);
    bool tutorialHold() const;

    Kiln::WeakPtr<Player> player;
    Ptr<ChoiceButtonsManager> choiceButtons;
    bool finished = false;
};

}  // namespace KQ

#endif
