// An area that holds a player's cards and lays them out in a row across its width: on an
// arch (fanned or not), on a slanted line or on a straight line, left-, right- or
// centre-aligned, overlapping as much as needed to fit, with one card optionally emphasised
// (larger, with more room). Every change of its cards or settings arranges them again, at
// once or as a keyframe animation.
#ifndef TEV_PLAYER_HAND_H
#define TEV_PLAYER_HAND_H

#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"

#include "Kiln/KilnEasing.h"

#include <vector>

namespace TEV {

class CardDeck;

class PlayerHand : public Area {
public:
    enum HandDisplayType : int32_t {
        HAND_ARCH_TILTED = 0,
        HAND_ARCH = 1,
        HAND_LINE_DOWN = 2,
        HAND_LINE_UP = 3,
        HAND_LINE = 4,
    };
    // Any other value behaves as left.
    enum HandAlignType : int32_t {
        HAND_ALIGN_LEFT = 0,
        HAND_ALIGN_RIGHT = 1,
        HAND_ALIGN_CENTER = 2,
    };

    PlayerHand();
    PlayerHand(HandDisplayType display, HandAlignType align);
    ~PlayerHand() override;
    KILN_CLASS_NAME(Area)

    // Then the arrangement, without animation.
    void SetSize(float width, float height) override;

    void SetDefaultKoefs();
    void SetDisplayType(HandDisplayType type);
    // Stored; applied at the next arrangement.
    void SetAlignType(HandAlignType type) { alignType = type; }
    void SetGaps(float size, float step);
    void SetCardSize(float width, float height);
    // +-1: the cards lie turned by a quarter.
    void SetTapDirection(int direction);
    void SetTapped() { SetTapDirection(-1); }
    int GetTapDirection() const { return tapDirection; }
    void SetCardsFacing(Card::Facing value);

    const std::vector<Ptr<Card>>& GetCards() const { return cards; }
    bool IsEmpty() const { return cards.empty(); }
    int GetHandSize() const { return int(cards.size()); }
    bool HasCard(const Card* card) const { return GetCardIndex(card) >= 0; }
    Card* GetCardOnIndex(int index) const;
    int GetCardIndex(const Card* card) const;
    int GetEmphasized() const { return emphasized; }
    HandDisplayType GetDisplayType() const { return displayType; }
    CIwFVec2 GetCardSize() const { return cardSize; }

    void AddCard(Card* card, float duration);
    void AddCardAnim(Card* card, float duration) { AddCard(card, duration); }
    // Nothing for a null card or an index outside 0 .. the number of cards.
    void AddCardOnIndex(Card* card, int index);
    // Detaches the card from its parent and resets its scale even when the hand lacks it.
    void RemoveCardFromHand(Card* card);
    Ptr<Card> TakeCardOnIndex(int index);
    // Null, and nothing changes, when the card is not in the hand.
    Ptr<Card> TakeCard(Card* card);
    // The list only: no child, no arrangement.
    void AddCardToVector(Card* card);
    void DiscardCard(Card* card, CardDeck* deck);
    // A card not in the hand clears the emphasis.
    void EmphasizeCard(const Card* card);

    // Above 0, animated over the duration.
    void ArrangeCards(float duration);
    void ArrangeCardsAnim(float duration) { ArrangeCards(duration); }
    void BeginAnimationOnAllCards();
    void CommitAnimationOnAllCards(float duration, Kiln::AnimEaseType ease);

private:
    void takeSizeOf(const Card* card);

    std::vector<Ptr<Card>> cards;
    HandDisplayType displayType = HAND_LINE;
    HandAlignType alignType = HAND_ALIGN_CENTER;
    Card::Facing facing = Card::FaceUp;
    float sizeGap = -0.5f;
    float stepGap = -0.1f;
    int tapDirection = 0;
    CIwFVec2 cardSize{0, 0};
    float archFactor = 0.2f;
    int emphasized = -1;
    float emphasisScale = 1.2f;
    float emphasisLift = 0.5f;
};

}  // namespace TEV

#endif
