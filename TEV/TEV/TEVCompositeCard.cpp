/*
 * Forwards a card's textures, size and added components to two child areas created in the
 * constructor. Each draw of the card passes the displayed facing through ShowsFront and makes one
 * area visible and the other hidden, before the children draw. Both areas exist until destruction,
 * so the setters use them unchecked; SetSize is the exception.
 */
#include "TEV/TEVCompositeCard.h"

#include "TEV/TEVArea.h"

namespace TEV {

CompositeCard::CompositeCard() : frontArea(new Area(Area::BG_IMAGE)), backArea(new Area(Area::BG_IMAGE))
{
    // The back face draws after the front one; a new card is face down.
    Add(Kiln::RefCountedPtr<Component>(frontArea.Get()));
    Add(Kiln::RefCountedPtr<Component>(backArea.Get()));
    frontArea->SetVisible(false);
}

CompositeCard::~CompositeCard()
{
    frontArea = nullptr;
    backArea = nullptr;
}

void CompositeCard::SetSize(float width, float height)
{
    Card::SetSize(width, height);
    // The base constructor sizes the card before the faces exist.
    if (frontArea)
        frontArea->SetSize(width, height);
    if (backArea)
        backArea->SetSize(width, height);
}

void CompositeCard::DrawContent(DrawParams)
{
    UpdateSidesVisibility();
}

// Overrides any visibility set on the areas from outside. A changed facing reaches the faces at
// the next draw, or at once when this is called directly.
void CompositeCard::UpdateSidesVisibility()
{
    const bool front = ShowsFront(GetDisplayedFacing());
    frontArea->SetVisible(front);
    backArea->SetVisible(!front);
}

void CompositeCard::SetFrontTexture(Kiln::Texture* texture)
{
    frontArea->SetTexture(texture);
}

void CompositeCard::SetFrontTexture(const char* path)
{
    frontArea->SetTexture(path);
}

void CompositeCard::SetBackTexture(Kiln::Texture* texture)
{
    backArea->SetTexture(texture);
}

void CompositeCard::SetBackTexture(const char* path)
{
    backArea->SetTexture(path);
}

Ptr<Area> CompositeCard::GetFrontArea() const
{
    return frontArea;
}

Ptr<Area> CompositeCard::GetBackArea() const
{
    return backArea;
}

// A null component is ignored; the position stays the component's own, unlike in the overload with
// coordinates.
void CompositeCard::AddToFront(Component* component)
{
    if (component)
        component->AddTo(Kiln::RefCountedPtr<Component>(frontArea.Get()));
}

void CompositeCard::AddToFront(Component* component, float x, float y)
{
    if (component)
        component->AddTo(Kiln::RefCountedPtr<Component>(frontArea.Get()), x, y);
}

void CompositeCard::AddToBack(Component* component)
{
    if (component)
        component->AddTo(Kiln::RefCountedPtr<Component>(backArea.Get()));
}

}  // namespace TEV
