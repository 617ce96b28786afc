// An ordered pile of cards shown as a stack: neat, offset, messy or slowly fanning. Cards go
// on top or under the pile, leave it from anywhere, and the pile shuffles with the current
// game's seeded generator, so a replay deals the same order. The cards are the deck's
// children in pile order, so the top card draws last.
#ifndef TEV_CARD_DECK_H
#define TEV_CARD_DECK_H

#include "TEV/TEVCard.h"
#include "TEV/TEVComponentID.h"

#include <cstdint>
#include <vector>

namespace TEV {

class CardDeck : public Component {
public:
    enum DeckType : int32_t {
        // All cards at the centre, unrotated.
        DECK_NEAT = 0,
        // Each card shifted by the card step from the one below.
        DECK_OFFSET = 1,
        // Offsets and rotations repeating every six cards.
        DECK_MESSY = 2,
        // Offset, and each card turned a little further.
        DECK_FANNED = 3,
    };
    // A fixed rotation of the stacked cards of the neat and offset styles.
    enum TapDirection : int32_t {
        TAP_NONE = 0,
        TAP_DOWN = 1,
        TAP_LEFT = 2,
        TAP_RIGHT = 3,
    };

    using Cards = std::vector<Kiln::RefCountedPtr<Card>>;

    // Face down, 200 x 200.
    CardDeck();
    explicit CardDeck(Card::Facing facing);
    ~CardDeck() override;
    KILN_CLASS_NAME(Component)

    virtual void AddCardToDeck(Card* card, bool arrange);
    virtual void AddCardToDeckBottom(Card* card, bool arrange);
    // Null, and nothing changes, for a card that is not in the pile.
    virtual Kiln::RefCountedPtr<Card> RemoveCardFromDeck(Card* card, bool arrange);
    virtual void ArrangeCards();
    virtual Kiln::RefCountedPtr<Card> TakeTopCard();

    // Used at the next arrangement.
    void SetCardFacing(Card::Facing value) { cardFacing = value; }
    Card::Facing GetCardFacing() const { return cardFacing; }
    // Stored and given to every card now.
    void SetCardsFacing(Card::Facing value);
    void SetTapDirection(TapDirection value) { tapDirection = value; }
    TapDirection GetTapDirection() const { return tapDirection; }
    void SetDeckType(DeckType value) { deckType = value; }
    DeckType GetDeckType() const { return deckType; }

    const Cards& GetCards() const { return cards; }
    bool IsEmpty() const { return cards.empty(); }
    int GetDeckSize() const { return int(cards.size()); }
    // The pile only: no child, no arrangement.
    void AddCardToVector(Card* card);
    void AddCardToVectorBegin(Card* card);
    Kiln::RefCountedPtr<Card> GetTopCard() const;
    // From the bottom (0), null outside the pile.
    Kiln::RefCountedPtr<Card> GetCardOnIndex(int index) const;
    // From the top (1), null outside 1 .. count.
    Kiln::RefCountedPtr<Card> GetNthCardFromTop(int n) const;
    int GetCardIndex(const Card* card) const;
    Kiln::RefCountedPtr<Card> GetCardByID(const ComponentID& id) const;

    // Shuffles with the current game's generator, then restacks.
    void ShuffleDeck();
    void DoNotShuffleDeck();
    // The cards become the deck's children again in pile order, bottom first.
    void CorrectLayers();
    // Takes the other deck's cards from its top, so they end in reverse order.
    void MergeWithDeck(Ptr<CardDeck> other);
    // Every card that is still the deck's child leaves it; the pile is emptied.
    void ClearDeck();

protected:
    Card::Facing cardFacing = Card::FaceDown;
    TapDirection tapDirection = TAP_NONE;
    Cards cards;
    DeckType deckType = DECK_OFFSET;
    float cardStepX = 0.2f;
    float cardStepY = 0.4f;
};

}  // namespace TEV

#endif
