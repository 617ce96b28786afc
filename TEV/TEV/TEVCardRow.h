// A fixed number of card slots in a line, left to right, top to bottom or the reverse,
// spaced and framed by fractions of the card's length along the row. A sample card picture
// gives the card size and is every slot's placeholder.
#ifndef TEV_CARD_ROW_H
#define TEV_CARD_ROW_H

#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"
#include "TEV/TEVCardSlot.h"

#include <cstdint>
#include <vector>

namespace TEV {

class CardRow : public Area {
public:
    enum Direction : int32_t {
        LEFT_TO_RIGHT = 0,
        TOP_TO_BOTTOM = 1,
        RIGHT_TO_LEFT = 2,
        BOTTOM_TO_TOP = 3,
    };

    explicit CardRow(int slotCount);
    ~CardRow() override;

    // Each lays the row out again.
    void SetSpacing(float spacing, float marginX, float marginY);
    void SetDirection(Direction value);
    void SetDirection(Direction value, float spacing, float marginX, float marginY);
    void SetSampleCard(Kiln::Texture* texture);
    // Every held card.
    void SetCardFacing(Card::Facing facing);

    // Null outside 0 .. count - 1 (and, for the card, for an empty slot).
    CardSlot* GetSlot(int index) const;
    Card* GetCard(int index) const;
    int GetSlotCount() const { return slotCount; }
    Direction GetDirection() const { return direction; }
    float GetCardWidth() const { return cardWidth; }
    float GetCardHeight() const { return cardHeight; }
    float GetSpacing() const { return spacing; }
    float GetMarginX() const { return marginX; }
    float GetMarginY() const { return marginY; }

    // Places the slots and sizes the row.
    void RecountSize();

private:
    int slotCount;
    Direction direction = LEFT_TO_RIGHT;
    std::vector<Ptr<CardSlot>> slots;
    Ptr<Kiln::Texture> sampleCard;
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;
    float spacingFactor = 0.1f;
    float marginXFactor = 0.1f;
    float marginYFactor = 0.1f;
    float spacing = 0.0f;
    float marginX = 0.0f;
    float marginY = 0.0f;
};

}  // namespace TEV

#endif
