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
#include <memory>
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
    // Commands a deck script item may run in one go: an item that never ends would hold
    // the session's start or the flight's for ever.
    static constexpr int kDeckScriptStepLimit = 100000;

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
    // The flight's played cards, made on first use; they lie face up, for the players read
    // the card in play from the top of this pile.
    AdventureCardsDeck& EnsurePlayedFlightDeck();
    bool IsCardPreviewed() const { return previewSlot && !previewSlot->IsEmpty(); }
    // The flight's played cards join the game's; the flight deck goes.
    void TrashPlayedFlightDeck();
    int GetPileOrder(AdventureCardPile* pile) const;
    void SetFromAdventureCardsState(AdventureCardsState const& state);
    void CreatePileFromIds(std::vector<TEV::ComponentID> const& ids);
    // Deck scripts. A run starts a new builder with the mission's deck type; its deck then
    // becomes the full deck, or its cards go under the flight deck in the order added.
    void SetDeckFromScriptBegin();
    void LoadDeckCreatedByScript();
    void LoadFlightDeckCreatedByScript();
    // The whole run of a deck script item at once, then its deck as the full deck; an item
    // that builds nothing leaves an empty deck.
    void LoadDeckFromScript(const Kiln::String& item);
    // The mission's flight deck script, when it names one, under the flight deck.
    void CreateAdditionalDeckForFlight();
    void SetSuperCardsCnt(int round1, int round2, int round3);
    // A custom card of the name ("advCards/custom-<name>.png") at the bottom of the flight deck.
    void AddCustomCard(const char* name, int value);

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
    // Only during a deck-building run.
    std::shared_ptr<ScriptDeckBuilder> scriptDeckBuilder;
    // Per card level, what every pile gets instead of the default rule, and what the fourth
    // pile gets.
    std::map<int, int> pileCardCounts;
    std::map<int, int> secretPileCardCounts;

private:
    // A flight deck dropped at the end of a flight is made again by what adds to it.
    AdventureCardsDeck& ensureFlightDeck();
    Ptr<AdventureCardPile> newPile();
    // Runs the item whole, inside this call, between the builder's start and its hand-over.
    void runDeckScript(const Kiln::String& item);
};

}  // namespace KQ

#endif
