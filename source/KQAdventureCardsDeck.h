// A deck of adventure cards: loaded from a deck file, dealing random cards of a round, and
// carrying the rules deck scripts attach: how many cards of a kind a round's flight holds,
// and where in the flight deck a card of a kind lies. With rules, preparing a round picks
// once which ordinary cards its piles are dealt from, one sub-deck per card round.
#ifndef KQ_ADVENTURE_CARDS_DECK_H
#define KQ_ADVENTURE_CARDS_DECK_H

#include "KQAdventureCard.h"
#include "KQScriptDeckBuilder.h"

#include "TEV/TEVCardDeck.h"

#include "Kiln/KilnRange.h"

#include <map>
#include <vector>

namespace Kiln {
class Config;
class ResourceManager;
}  // namespace Kiln

namespace KQ {

// A seeded index among count things (the game's generator); -1, and no draw, for none or
// without a game.
int DrawCardIndex(int count);

// While it lives, what is loaded joins the adventure cards' resource group.
class AdventureCardsGroup {
public:
    AdventureCardsGroup();
    ~AdventureCardsGroup();
    AdventureCardsGroup(const AdventureCardsGroup&) = delete;
    AdventureCardsGroup& operator=(const AdventureCardsGroup&) = delete;

private:
    Kiln::ResourceManager* resources;
};

class AdventureCardsDeck : public TEV::CardDeck {
public:
    struct PositionRule {
        ScriptDeckBuilder::EAdvCardType kind = ScriptDeckBuilder::Generic;
        // Places count from 1.
        Kiln::Range<int> places;
    };

    AdventureCardsDeck();
    ~AdventureCardsDeck() override;
    KILN_CLASS_NAME(TEV::CardDeck)

    // A file that does not load, or a record that makes no card, leaves a trace line naming
    // the file and the record; the cards read before it stay.
    void LoadFromCfg(const char* file);
    // Whether loading the deck file would give at least one card.
    static bool FileMakesCards(const char* file);
    void LoadFromCfg(Kiln::Config const& records, const char* file = "");
    // The card of one record on top, composed when its front is the kind's own; null, and
    // nothing added, for a record that makes no card.
    Ptr<AdventureCard> AddCardFromRecord(Kiln::Config& record);
    // While prepared, an ordinary card leaves the sub-deck of its round instead.
    Kiln::RefCountedPtr<TEV::Card> RemoveCardFromDeck(TEV::Card* card, bool arrange) override;

    // Seeded draws: null when the round has no card to give.
    Ptr<AdventureCard> GetRandomCard(int round);
    Ptr<AdventureCard> GetRandomSpecialCard(int round);
    void FitCardsSizeToParent();

    // A second rule for a kind and flight round is ignored.
    void AddTypeRangeRule(int flightRound, ScriptDeckBuilder::EAdvCardType kind, Kiln::Range<int> const& count);
    void AddPositionRule(int flightRound, ScriptDeckBuilder::EAdvCardType kind, Kiln::Range<int> const& places);
    // Prepares the flight of the round; without range rules the deck deals from all its cards.
    void SetCardRoundsCnts(int flightRound);
    // Drops the sub-deck with the cards still in them; the deck stays prepared.
    void ClearPreparedDecks();

    bool isPrepared = false;
    std::map<int, std::map<ScriptDeckBuilder::EAdvCardType, Kiln::Range<int>>> typeRangeRules;
    std::map<int, Ptr<AdventureCardsDeck>> preparedDecks;
    std::map<int, std::vector<PositionRule>> positionRules;

private:
    void AddNecessaryCardsForPositionRules(int flightRound);
    void PrepareDeck(int flightRound, std::map<int, int> counts);
    void SetCardslFlightPositions(int flightRound);
    bool CanAddCardFinalDeck(int flightRound, AdventureCard const& card, bool lower);
    void LowerRangeRule(int flightRound, AdventureCard::Type kind);
    AdventureCardsDeck& preparedDeck(int round);
    // The ordinary cards of the round still in the deck's own list, in deck order.
    std::vector<Ptr<AdventureCard>> cardsOfRound(int round, bool super) const;
};

}  // namespace KQ

#endif
