// The adventure card kinds that carry data of their own: what their records hold, how two
// cards of a kind compare, and how each composes its front.
#ifndef KQ_ADVENTURE_CARD_KINDS_H
#define KQ_ADVENTURE_CARD_KINDS_H

#include "KQAdventureCard.h"
#include "KQTokens.h"

#include <cstdint>
#include <vector>

namespace KQ {

class Player;

class AdventureCardAbandonedStation : public AdventureCard {
public:
    AdventureCardAbandonedStation();
    ~AdventureCardAbandonedStation() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    // The crew a ship needs aboard.
    int condition = 0;
    Kiln::String cargo;
    int days = 0;
};

class AdventureCardAbandonedShip : public AdventureCard {
public:
    AdventureCardAbandonedShip();
    ~AdventureCardAbandonedShip() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    int crew = 0;
    int credits = 0;
    int days = 0;
};

class AdventureCardPlanets : public AdventureCard {
public:
    AdventureCardPlanets();
    ~AdventureCardPlanets() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;
    void RemovePlanet(int index);
    void RemoveTreasure();

    // One cargo code per planet.
    std::vector<Kiln::String> planets;
    std::vector<Ptr<TEV::Area>> planetImages;
    std::vector<Kiln::String> planetImageNames;
    bool treasure = false;
    Ptr<TEV::Area> treasureMark;
    int days = 0;
};

class AdventureCardEnemies : public AdventureCard {
public:
    enum RewardType : int32_t { Credits = 0, Cargo = 1, Crew = 2 };

    ~AdventureCardEnemies() override;
    void LoadFromCfg(Kiln::Config& record) override;
    // Crew or cargo a beaten enemy leaves; nothing for credits.
    std::vector<TokenType> GetRewardTokens() const;

    RewardType rewardType = Credits;
    Kiln::String rewardCargo;
    int rewardCredits = 0;
    Kiln::String rewardCrew;
    // The enemy's strength.
    int condition = 0;
    int days = 0;

protected:
    explicit AdventureCardEnemies(RewardType reward);
    // The enemy's picture, days, strength and reward; the kind adds what it takes.
    void composeEnemy(const char* picture);
};

class AdventureCardSmugglers : public AdventureCardEnemies {
public:
    AdventureCardSmugglers();
    ~AdventureCardSmugglers() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;
    // The cargo a ship beaten by smugglers gives up, red first, at most `count` cubes.
    static std::vector<Ptr<Token>> GetSmugglersCargoTokensList(Player* player, int count);

    // Cubes a beaten ship gives up.
    int payout = 0;
};

class AdventureCardSlavers : public AdventureCardEnemies {
public:
    AdventureCardSlavers();
    ~AdventureCardSlavers() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    // Crew a beaten ship gives up.
    int payout = 0;
};

class AdventureCardPirates : public AdventureCardEnemies {
public:
    AdventureCardPirates();
    ~AdventureCardPirates() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    // The shots at a beaten ship, one letter each.
    Kiln::String fire;
};

class AdventureCardMeteoric : public AdventureCard {
public:
    AdventureCardMeteoric();
    ~AdventureCardMeteoric() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    Kiln::String meteors;
};

class AdventureCardSpaceBilliard : public AdventureCard {
public:
    AdventureCardSpaceBilliard();
    ~AdventureCardSpaceBilliard() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    // The index counts within `currentRow`.
    void HighlightItem(int index) override;
    bool Equals(Ptr<AdventureCard> other) override;
    Ptr<TEV::Component> GetMeteorsComponent(unsigned row);
    void FadeOutRow(unsigned row);

    std::vector<Kiln::String> meteorRows;
    // Set by the flight rules.
    unsigned currentRow = 0;
    std::vector<std::vector<Ptr<TEV::Component>>> rowIcons;
};

class AdventureCardCombatZone : public AdventureCard {
public:
    enum CompetitionCriterion : int32_t { NoCriterion = 0, LeastCrew = 1, LeastEngines = 2, LeastCannons = 3 };
    enum CompetitionPenalty : int32_t {
        NoPenalty = 0,
        PenaltyCrew = 1,
        PenaltyDays = 2,
        PenaltyFire = 3,
        PenaltyCargo = 4
    };
    struct Competition {
        CompetitionCriterion criterion = NoCriterion;
        CompetitionPenalty penalty = NoPenalty;
    };

    AdventureCardCombatZone();
    ~AdventureCardCombatZone() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;
    void RemoveCompetition(int index);
    void HighlightCompetiton(int index);
    void ClearCompetitonHighlight();

    std::vector<Competition> competitions;
    std::vector<Ptr<TEV::Component>> competitionHighlights;
    int highlightedCompetition = -1;
    // Each penalty kind's amount, once per card.
    int penaltyCrew = 0;
    int penaltyDays = 0;
    Kiln::String penaltyFire;
    int penaltyCargo = 0;
};

class AdventureCardCustom : public AdventureCard {
public:
    AdventureCardCustom();
    ~AdventureCardCustom() override;
    void LoadFromCfg(Kiln::Config& record) override;
    bool Equals(Ptr<AdventureCard> other) override;
    Kiln::String GetMsgName() const override { return subtype; }

    Kiln::String subtype;
    int param = 0;
};

class AdventureCardBlackhole : public AdventureCard {
public:
    AdventureCardBlackhole();
    ~AdventureCardBlackhole() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    bool Equals(Ptr<AdventureCard> other) override;

    // The engine speed that escapes, by track position, the leader's first.
    std::vector<int> conditions;
};

}  // namespace KQ

#endif
