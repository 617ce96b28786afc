// The adventure cards of one game session and their way through a round: the deck loaded
// from the mission's deck file, the face-down piles of building, the flight deck made of
// them, the slot of the card being revealed and the cards already played.
#ifndef KQ_ADVENTURE_CARD_MANAGER_H
#define KQ_ADVENTURE_CARD_MANAGER_H

#include "KQAdventureCardsDeck.h"
#include "KQShipPlan.h"

#include "TEV/TEVCardSlot.h"
#include "TEV/TEVComponentID.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <map>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class AdventureCard;
class AdventureCardPile;
class ScriptDeckBuilder;

// The piles and played cards of a game by card id, kept in the mission's record.
class AdventureCardsState {
public:
    // More ids than any deck holds mark a damaged record.
    static constexpr uint64_t kMaxIds = 1u << 16;

    virtual ~AdventureCardsState() = default;
    // Reading empties both lists first; a damaged record keeps what was read before it.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    std::vector<TEV::ComponentID> playedDeckIds;
    std::vector<std::vector<TEV::ComponentID>> pileIds;
};

class AdventureCardManager {
public:
    AdventureCardManager();
    AdventureCardManager(const AdventureCardManager&);
    AdventureCardManager& operator=(const AdventureCardManager&);
    ~AdventureCardManager();

    Ptr<AdventureCardsDeck> GetDeck() const { return deck; }
    Ptr<AdventureCardsDeck> GetFlightDeck() const { return flightDeck; }
    Ptr<AdventureCardsDeck> GetPlayedFlightDeck() const { return playedFlightDeck; }
    Ptr<AdventureCardsDeck> GetPlayedDeck() const { return playedDeck; }

    // Empty decks and slot, made without component ids.
    void Clear();
    // A file that does not load leaves the new deck empty.
    void LoadDeckFromCfg(const char* file);
    // Deals the piles of the round of the ship class from the deck.
    void InitPiles(int count, ShipPlan::Type type);
    void AddCardToPile(AdventureCardPile* pile, AdventureCard* card);
    void AddCardsToPile(int count, AdventureCardPile* pile, int level);
    void AddSpecialCardsToPile(int count, AdventureCardPile* pile, int level);
    // The piles, each turned over, one on another: the top card is the last pile's first.
    Ptr<AdventureCardsDeck> ConvertPilesToFlightDeck();
    // Orders the flight deck by the rules' positions, the smallest on top.
    void SetPredefinedPositions();
    Ptr<AdventureCard> PreviewNextCard(bool animate);
    Ptr<AdventureCard> PlayCard(bool animate);
    bool IsCardPreviewed() const { return previewSlot && !previewSlot->IsEmpty(); }
    // The flight's played cards join the game's; the flight deck goes.
    void TrashPlayedFlightDeck();
    int GetPileOrder(AdventureCardPile* pile) const;
    void SetFromAdventureCardsState(AdventureCardsState const& state);
    void CreatePileFromIds(std::vector<TEV::ComponentID> const& ids);
    // The flight's additional deck of deck scripts; none comes from deck files.
    void CreateAdditionalDeckForFlight() {}

    Ptr<AdventureCardsDeck> deck;
    // Index 0 first.
    std::vector<Ptr<AdventureCardPile>> piles;
    // The last card is the top, revealed next.
    Ptr<AdventureCardsDeck> flightDeck;
    Ptr<TEV::CardSlot> previewSlot;
    Ptr<AdventureCardsDeck> playedFlightDeck;
    Ptr<AdventureCardsDeck> playedDeck;
    bool loadPileFromDeck = false;
    bool shuffleAdvCards = true;
    // Super cards to deal in rounds 1, 2 and 3.
    std::vector<int> superCardsCnt = std::vector<int>(3, 0);
    ScriptDeckBuilder* scriptDeckBuilder = nullptr;
    // Per card level, what every pile gets instead of the default rule, and what the fourth
    // pile gets.
    std::map<int, int> pileCardCounts;
    std::map<int, int> secretPileCardCounts;

private:
    // A flight deck dropped at the end of a flight is made again by what adds to it.
    AdventureCardsDeck& ensureFlightDeck();
    Ptr<AdventureCardPile> newPile();
};

}  // namespace KQ

#endif
