/*
 * Creates its slots once and lays them out in a line by index. Every setter that affects the
 * layout stores its values and ends in RecountSize, which derives spacing, margins, slot positions
 * and the row's own size from the card size, the factors and the direction.
 */
#include "TEV/TEVCardRow.h"

#include "Kiln/KilnTexture.h"

#include <algorithm>

namespace TEV {

// A negative count becomes 0, so slotCount matches the number of slots, which GetSlot relies on.
CardRow::CardRow(int count) : Area(BG_NONE), slotCount(std::max(count, 0))
{
    for (int i = 0; i < slotCount; ++i) {
        slots.push_back(Ptr<CardSlot>(new CardSlot));
        Add(Kiln::RefCountedPtr<Component>(slots.back().Get()));
    }
    RecountSize();
}

CardRow::~CardRow()
{
    slots.clear();
    sampleCard = nullptr;
}

void CardRow::SetSpacing(float spacingValue, float marginXValue, float marginYValue)
{
    spacingFactor = spacingValue;
    marginXFactor = marginXValue;
    marginYFactor = marginYValue;
    RecountSize();
}

void CardRow::SetDirection(Direction value)
{
    direction = value;
    RecountSize();
}

void CardRow::SetDirection(Direction value, float spacingValue, float marginXValue, float marginYValue)
{
    direction = value;
    // SetSpacing lays the row out, so the new direction has to be stored before it.
    SetSpacing(spacingValue, marginXValue, marginYValue);
}

void CardRow::SetSampleCard(Kiln::Texture* texture)
{
    const Ptr<Kiln::Texture> held(texture);
    sampleCard = held;
    RecountSize();
}

void CardRow::SetCardFacing(Card::Facing facing)
{
    for (const Ptr<CardSlot>& slot : slots)
        if (Card* card = slot->GetCard())
            card->SetFacing(facing);
}

CardSlot* CardRow::GetSlot(int index) const
{
    return index >= 0 && index < slotCount ? slots[size_t(index)].Get() : nullptr;
}

Card* CardRow::GetCard(int index) const
{
    const CardSlot* slot = GetSlot(index);
    return slot ? slot->GetCard() : nullptr;
}

void CardRow::RecountSize()
{
    // Without a sample the last card size stays in force, 0 x 0 at first.
    if (sampleCard) {
        cardWidth = float(sampleCard->getVirtualWidth());
        cardHeight = float(sampleCard->getVirtualHeight());
    }
    const bool vertical = direction == TOP_TO_BOTTOM || direction == BOTTOM_TO_TOP;
    // Both margins follow the length along the row, not each its own axis. A 100 x 150 card with
    // factors of 0.1 gets a spacing and margins of 10 in a horizontal row and 15 in a vertical
    // one.
    const float along = vertical ? cardHeight : cardWidth;
    spacing = along * spacingFactor;
    marginX = along * marginXFactor;
    marginY = along * marginYFactor;
    const int n = slotCount;
    for (int k = 0; k < n; ++k) {
        CardSlot* slot = slots[size_t(k)].Get();
        slot->SetSlotTexture(sampleCard.Get());
        const bool reversed = direction == RIGHT_TO_LEFT || direction == BOTTOM_TO_TOP;
        // The index stays with the slot and only its place is mirrored: in a right-to-left row of
        // three such cards, slot 0 stands at x = 230 and slot 2 at x = 10.
        const float step = float(reversed ? n - 1 - k : k);
        if (vertical)
            slot->SetPosition(marginX, marginY + step * (cardHeight + spacing));
        else
            slot->SetPosition(marginX + step * (cardWidth + spacing), marginY);
    }
    const float count = float(n);
    // An empty row has no gaps rather than -1, so its length is the two margins alone.
    const float gaps = float(std::max(n - 1, 0));
    if (vertical)
        SetSize(cardWidth + 2.0f * marginX, count * cardHeight + gaps * spacing + 2.0f * marginY);
    else
        SetSize(count * cardWidth + gaps * spacing + 2.0f * marginX, cardHeight + 2.0f * marginY);
}

}  // namespace TEV
