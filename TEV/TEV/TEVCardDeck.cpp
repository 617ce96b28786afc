/*
 * Keeps a pile of cards in a vector, bottom first, and mirrors that order in the component's
 * children. Adding, taking and shuffling change the vector first or together with the children;
 * CorrectLayers then rebuilds the child order where appending is not enough, and ArrangeCards
 * derives scale, angle, facing and position of each card from its index. Since the layout depends
 * on the index, a change made without arranging shows its effect only at the next ArrangeCards.
 */
#include "TEV/TEVCardDeck.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(CardDeck, "CardDeck");

namespace {

// Cards larger than this share of the deck are scaled down to it.
constexpr float kDeckFitShare = 0.8f;
constexpr float kFanStep = 0.009f;

// An angle in radians and a shift from the deck's centre.
struct MessySpot {
    float angle;
    float x;
    float y;
};

// Index k = i mod 6 of the messy pile; k = 0 lies straight at the centre.
constexpr MessySpot kMessyPile[6] = {
    {0.0f, 0.0f, 0.0f},     {0.3f, -12.0f, -5.0f}, {-0.22f, 8.0f, -15.0f},
    {-0.09f, 10.0f, 13.0f}, {0.4f, -8.0f, 16.0f},  {-0.4f, -13.0f, 12.0f},
};

float tapRotation(CardDeck::TapDirection direction)
{
    switch (direction) {
    case CardDeck::TAP_DOWN:
        return -Kiln::kPi;
    case CardDeck::TAP_LEFT:
        return Kiln::kPi / 2.0f;
    case CardDeck::TAP_RIGHT:
        return -Kiln::kPi / 2.0f;
    default:
        return 0.0f;
    }
}

}  // namespace

CardDeck::CardDeck()
{
    SetSize(200.0f, 200.0f);
}

// Sets no size, unlike the default constructor; ArrangeCards scales and centres the cards by the
// deck's size.
CardDeck::CardDeck(Card::Facing facing) : cardFacing(facing) {}

CardDeck::~CardDeck() = default;

void CardDeck::SetCardsFacing(Card::Facing value)
{
    cardFacing = value;
    for (const Kiln::RefCountedPtr<Card>& card : cards)
        card->SetFacing(value);
}

void CardDeck::AddCardToDeck(Card* card, bool arrange)
{
    if (!card)
        return;
    Add(Kiln::RefCountedPtr<Component>(card));
    cards.push_back(Kiln::RefCountedPtr<Card>(card));
    if (arrange)
        ArrangeCards();
}

void CardDeck::AddCardToDeckBottom(Card* card, bool arrange)
{
    if (!card)
        return;
    Add(Kiln::RefCountedPtr<Component>(card));
    cards.insert(cards.begin(), Kiln::RefCountedPtr<Card>(card));
    // Add alone would leave the new bottom card as the last child, drawn over the pile.
    CorrectLayers();
    if (arrange)
        ArrangeCards();
}

void CardDeck::AddCardToVector(Card* card)
{
    if (card)
        cards.push_back(Kiln::RefCountedPtr<Card>(card));
}

void CardDeck::AddCardToVectorBegin(Card* card)
{
    if (card)
        cards.insert(cards.begin(), Kiln::RefCountedPtr<Card>(card));
}

Kiln::RefCountedPtr<Card> CardDeck::GetTopCard() const
{
    return cards.empty() ? Kiln::RefCountedPtr<Card>() : cards.back();
}

Kiln::RefCountedPtr<Card> CardDeck::GetCardOnIndex(int index) const
{
    if (index < 0 || index >= GetDeckSize())
        return Kiln::RefCountedPtr<Card>();
    return cards[size_t(index)];
}

Kiln::RefCountedPtr<Card> CardDeck::GetNthCardFromTop(int n) const
{
    if (n < 1 || n > GetDeckSize())
        return Kiln::RefCountedPtr<Card>();
    // With five cards, n = 1 gives index 4, the top, and n = 5 gives index 0.
    return cards[cards.size() - size_t(n)];
}

int CardDeck::GetCardIndex(const Card* card) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].Get() == card)
            return int(i);
    return -1;
}

Kiln::RefCountedPtr<Card> CardDeck::GetCardByID(const ComponentID& id) const
{
    for (const Kiln::RefCountedPtr<Card>& card : cards)
        if (card->GetComponentID() == id)
            return card;
    return Kiln::RefCountedPtr<Card>();
}

Kiln::RefCountedPtr<Card> CardDeck::RemoveCardFromDeck(Card* card, bool arrange)
{
    const int index = card ? GetCardIndex(card) : -1;
    if (index < 0)
        return Kiln::RefCountedPtr<Card>();
    // This reference keeps the card alive once the vector lets go of it; TakeTopCard passes a bare
    // pointer taken from that very vector.
    Kiln::RefCountedPtr<Card> removed = cards[size_t(index)];
    cards.erase(cards.begin() + index);
    removed->RemoveFromParent();
    if (arrange)
        ArrangeCards();
    return removed;
}

Kiln::RefCountedPtr<Card> CardDeck::TakeTopCard()
{
    if (cards.empty())
        return Kiln::RefCountedPtr<Card>();
    return RemoveCardFromDeck(cards.back().Get(), true);
}

void CardDeck::ArrangeCards()
{
    const float width = GetWidth();
    const float height = GetHeight();
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float rotation = 0.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
        Card* card = cards[i].Get();
        const float sx = width * kDeckFitShare / card->GetWidth();
        const float sy = height * kDeckFitShare / card->GetHeight();
        // Cards are only ever scaled down, by the tighter side to keep their proportions. In a 200
        // x 200 deck the limit is 160, so a 400 x 200 card gives 0.4 and 0.8 and is scaled by 0.4.
        // A card that fits keeps the scale it has.
        if (sx < 1.0f || sy < 1.0f) {
            const float s = std::min(sx, sy);
            card->SetScaleXY(s, s);
        }
        switch (deckType) {
        case DECK_OFFSET:
            // The shift adds up from card to card, the bottom one included: with the default steps
            // the third card lies at (-0.6, -1.2).
            offsetX -= cardStepX;
            offsetY -= cardStepY;
            break;
        case DECK_FANNED:
            // Here the bottom card stays at the centre but is already turned by one step, so the
            // third card has a shift of two steps and an angle of 0.027.
            if (i > 0) {
                offsetX -= cardStepX;
                offsetY -= cardStepY;
            }
            rotation += kFanStep;
            break;
        case DECK_MESSY: {
            // The spot is taken as it is, not added up: card 7 uses entry 1 and lies just like
            // card 1.
            const MessySpot& spot = kMessyPile[i % 6];
            offsetX = spot.x;
            offsetY = spot.y;
            rotation = spot.angle;
            break;
        }
        default:
            break;
        }
        float angle = rotation;
        if ((deckType == DECK_NEAT || deckType == DECK_OFFSET) && tapDirection != TAP_NONE)
            angle = tapRotation(tapDirection);
        card->SetAngle(angle);
        card->SetFacing(cardFacing);
        // With the pivot in the middle, the position below is the card's centre and the angle
        // turns it about that point.
        card->SetPivot(0.5f, 0.5f);
        card->SetPosition(offsetX + width * 0.5f, offsetY + height * 0.5f);
    }
}

void CardDeck::ShuffleDeck()
{
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && !game->beingDestroyed) {
        const Kiln::Random& random = game->GetRandom();
        // Every position draws once, bottom up: the order depends only on the generator.
        for (size_t p = 1; p < cards.size(); ++p) {
            // Position p swaps with one of 0 .. p, itself included, so n cards take n - 1 draws.
            // Changing the number of draws would also shift every later result of the same
            // generator.
            const int j = Kiln::Random::ToIndex(random.GetRand(), int(p) + 1);
            std::swap(cards[p], cards[size_t(j)]);
        }
    }
    CorrectLayers();
    ArrangeCards();
}

void CardDeck::DoNotShuffleDeck()
{
    CorrectLayers();
    ArrangeCards();
}

void CardDeck::CorrectLayers()
{
    // Each card is taken out and added again, bottom first, which leaves the children in pile
    // order. Cards that were only in the vector become children here too.
    for (const Kiln::RefCountedPtr<Card>& card : cards) {
        const Kiln::RefCountedPtr<Component> child(card.Get());
        RemoveChild(child);
        Add(child);
    }
}

void CardDeck::MergeWithDeck(Ptr<CardDeck> other)
{
    // Merging a deck with itself would never end, as each card taken would come straight back.
    if (!other || other.Get() == this)
        return;
    while (!other->IsEmpty()) {
        const Kiln::RefCountedPtr<Card> card = other->TakeTopCard();
        // TakeTopCard is virtual; a null from an override ends the loop instead of repeating it
        // forever.
        if (!card)
            break;
        AddCardToDeck(card.Get(), true);
    }
}

void CardDeck::ClearDeck()
{
    // The pile is already empty while the cards leave, and the local vector keeps them alive until
    // the loop is done.
    const Cards leaving = std::move(cards);
    cards.clear();
    for (const Kiln::RefCountedPtr<Card>& card : leaving)
        if (card->GetParent() == this)
            card->RemoveFromParent();
}

}  // namespace TEV
