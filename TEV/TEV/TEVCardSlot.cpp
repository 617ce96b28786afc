/*
 * Keeps one card reference beside the child relation: the Put methods store the card, place it and
 * fit it to the slot, and RemoveCard undoes both the reference and the parent.
 */
#include "TEV/TEVCardSlot.h"

#include "Kiln/KilnTexture.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(CardSlot, "CardSlot");

CardSlot::CardSlot() : Area(BG_NONE) {}

CardSlot::CardSlot(Kiln::Texture* placeholder) : Area(BG_NONE), slotTexture(placeholder) {}

CardSlot::~CardSlot()
{
    card = nullptr;
    slotTexture = nullptr;
}

void CardSlot::SetSlotTexture(Kiln::Texture* texture)
{
    const Ptr<Kiln::Texture> held(texture);
    slotTexture = held;
}

void CardSlot::DrawContent(DrawParams params)
{
    Area::DrawContent(params);
    if (slotTexture)
        DrawComponentTexture(params.renderer, slotTexture.Get(), params.colour, params.highlightAlpha);
}

void CardSlot::placeCard(const Kiln::RefCountedPtr<Card>& value)
{
    // A null value empties the slot, and nothing is placed.
    card = value;
    if (!value)
        return;
    const CIwFVec2 pivot = value->GetPivot();
    // The test is exact: a pivot of (0.5, 0.5) puts the card at (50.5, 75.5) in a 100 x 150 slot,
    // any other pivot at (0, 0).
    const bool centred = pivot.x == 0.5f && pivot.y == 0.5f;
    const float x = centred ? GetWidth() * 0.5f + 0.5f : 0.0f;
    const float y = centred ? GetHeight() * 0.5f + 0.5f : 0.0f;
    PlaceCard(value, x, y, cardAngle);
}

void CardSlot::PutCard(Kiln::RefCountedPtr<Card> value)
{
    placeCard(value);
    if (value)
        value->SetSize(GetWidth(), GetHeight());
}

void CardSlot::PutCardScale(Kiln::RefCountedPtr<Card> value)
{
    placeCard(value);
    if (value)
        value->SetScaleBySize(GetWidth(), GetHeight());
}

Kiln::RefCountedPtr<Card> CardSlot::RemoveCard()
{
    if (!card)
        return Kiln::RefCountedPtr<Card>();
    // The slot lets go before the parent changes, so it already reads as empty during
    // ChangeParent, while the local reference keeps the card alive.
    Kiln::RefCountedPtr<Card> removed = std::move(card);
    card = nullptr;
    removed->ChangeParent(Kiln::RefCountedPtr<Component>(), true);
    return removed;
}

}  // namespace TEV
