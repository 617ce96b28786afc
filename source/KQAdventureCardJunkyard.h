// The junkyard adventure card: rows of exchanges, each a price a ship pays and a reward it
// gets. What a ship is able to pay is answered by the ship.
#ifndef KQ_ADVENTURE_CARD_JUNKYARD_H
#define KQ_ADVENTURE_CARD_JUNKYARD_H

#include "KQAdventureCard.h"
#include "KQTokens.h"

#include "TEV/TEVComponentContainer.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Kiln {
class Config;
}

namespace KQ {

class AdventureCardJunkyard : public AdventureCard {
public:
    // One item of a price or reward.
    struct ExchangeValue {
        enum ExchangeType : int32_t {
            Batteries = 0,
            Crew = 1,
            Credits = 2,
            Cargo = 3,
            Meteors = 4,
            Missiles = 5,
            FlightDays = 6,
        };

        ExchangeValue() = default;
        // A two-element sequence: the kind's word ("batteries", "crew", "credits", "cargo",
        // "meteors", "missiles", "flightdays"), then the amount, the crew text, the cargo
        // letters (r, y, g, b, x for any colour) or the projectile letters. Another form
        // gives credits 0.
        explicit ExchangeValue(Kiln::Config const& record);

        ExchangeType type = Credits;
        int32_t value = 0;
        Kiln::String cargo;
        Kiln::String crew;
        int32_t redCount = 0;
        int32_t yellowCount = 0;
        int32_t greenCount = 0;
        int32_t blueCount = 0;
        int32_t anyCount = 0;
        Kiln::String projectiles;
    };
    // A price or reward summed up.
    struct ExchangeValues {
        Kiln::String meteors;
        Kiln::String missiles;
        std::vector<TokenType> tokens;
        int credits = 0;
        int days = 0;
    };
    using Row = std::pair<std::vector<ExchangeValue>, std::vector<ExchangeValue>>;

    AdventureCardJunkyard();
    ~AdventureCardJunkyard() override;
    void LoadFromCfg(Kiln::Config& record) override;
    void Compose() override;
    // The index counts the current row's projectile marks.
    void HighlightItem(int index) override;

    // Row indices outside the rows throw std::out_of_range.
    std::vector<std::vector<ExchangeValue>> GetPrices() const;
    const std::vector<ExchangeValue>& GetPrice(size_t row) const { return rows.at(row).first; }
    const std::vector<ExchangeValue>& GetReward(size_t row) const { return rows.at(row).second; }
    ExchangeValues GetPriceValues(size_t row) const { return GetValues(GetPrice(row), true); }
    ExchangeValues GetRewardValues(size_t row) const { return GetValues(GetReward(row), false); }
    // With the price flag the humans of a crew text are any crew.
    static ExchangeValues GetValues(const std::vector<ExchangeValue>& values, bool price);

    Ptr<TEV::ComponentContainer> CreateExchangeValueComponent(const std::vector<ExchangeValue>& values, float width,
                                                              float height, bool withMarks);
    Ptr<TEV::Component> AddExchangeValueComponentsToContainer(TEV::ComponentContainer& container,
                                                              const ExchangeValue& value, bool withMarks);
    void AddProjectilesToContainer(TEV::ComponentContainer& container, const ExchangeValue& value, bool withMarks);
    static Kiln::String GetProjectileArrowImage(char letter);
    // One enlarged, mark-free picture per row for a choice list.
    std::vector<Ptr<TEV::Component>> GetRowsComponents();
    void SetCurrentRowVizual(unsigned row);
    void UnselectRow();

    Ptr<TEV::Component> rowHighlight;
    std::vector<Row> rows;
    std::vector<std::pair<Ptr<TEV::Component>, Ptr<TEV::Component>>> rowComponents;
    // Set by the flight rules.
    unsigned currentRow = 0;
};

// Lays a junkyard group out in lines, each exchange value on rows of its own, and shrinks
// everything until the group fits its box.
class JunkyardArranger : public TEV::IContainerArranger {
public:
    // Shrinking stops here: a box with no room cannot be fitted.
    static constexpr float kSmallestScale = 0.05f;

    struct Item {
        TEV::Component* component = nullptr;
        float overlap = 0.0f;
    };
    struct RowRecord {
        float width = 0.0f;
        float height = 0.0f;
        std::vector<Item> items;
    };

    ~JunkyardArranger() override;
    void Add(TEV::Component* component, float overlap) override;
    // One layout pass; false when the content does not fit the box.
    bool Reposition();
    void NewRow();
    void LowerScale();

    unsigned currentRow = 0;
    std::vector<RowRecord> rows;
    float scale = 1.0f;
};

}  // namespace KQ

#endif
