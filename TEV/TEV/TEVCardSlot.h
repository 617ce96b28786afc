// An area that holds at most one card, centred and sized (or scaled) to the slot, over an
// optional placeholder picture. Ship slots, aside slots and token slots are card slots.
#ifndef TEV_CARD_SLOT_H
#define TEV_CARD_SLOT_H

#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"

namespace TEV {

class CardSlot : public Area {
public:
    CardSlot();
    explicit CardSlot(Kiln::Texture* placeholder);
    ~CardSlot() override;
    KILN_CLASS_NAME(Area)

    // The area's background, then the placeholder over the slot.
    void DrawContent(DrawParams params) override;

    // Holds the card as a child at the slot's centre (its origin unless the card's pivot is
    // the centre), turned by the slot's angle and sized to the slot. A card held before is
    // forgotten, not detached.
    void PutCard(Kiln::RefCountedPtr<Card> card);
    // The same, but the card keeps its size and is scaled to the slot's.
    void PutCardScale(Kiln::RefCountedPtr<Card> card);
    // The card leaves the slot to no parent, where it is seen; null when empty.
    Kiln::RefCountedPtr<Card> RemoveCard();

    Card* GetCard() const { return card.Get(); }
    bool IsEmpty() const { return !card; }
    void SetSlotTexture(Kiln::Texture* texture);
    Kiln::Texture* GetSlotTexture() const { return slotTexture.Get(); }
    void SetCardAngle(float radians) { cardAngle = radians; }
    float GetCardAngle() const { return cardAngle; }

private:
    void placeCard(const Kiln::RefCountedPtr<Card>& value);

    Kiln::RefCountedPtr<Card> card;
    Ptr<Kiln::Texture> slotTexture;
    float cardAngle = 0.0f;
};

}  // namespace TEV

#endif
