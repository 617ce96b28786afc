// A card whose two faces are child areas instead of single textures: each face has its own
// background picture and any components put on it (labels, icons, pictures). The card's
// facing, owner rule and flip are unchanged; a side is shown by showing its area and hiding
// the other. Being children, the faces turn with the card.
#ifndef TEV_COMPOSITE_CARD_H
#define TEV_COMPOSITE_CARD_H

#include "TEV/TEVCard.h"

namespace TEV {

class Area;

class CompositeCard : public Card {
public:
    CompositeCard();
    ~CompositeCard() override;

    void SetSize(float width, float height) override;
    // Decides which face shows; the faces draw after it as children, in the same frame.
    void DrawContent(DrawParams params) override;
    // The faces' backgrounds; the card's own textures stay unset.
    void SetFrontTexture(Kiln::Texture* texture) override;
    void SetFrontTexture(const char* path) override;
    void SetBackTexture(Kiln::Texture* texture) override;
    void SetBackTexture(const char* path) override;

    Ptr<Area> GetFrontArea() const;
    Ptr<Area> GetBackArea() const;
    void AddToFront(Component* component);
    void AddToFront(Component* component, float x, float y);
    void AddToBack(Component* component);
    // Shows exactly one face, by the displayed facing.
    void UpdateSidesVisibility();

private:
    Ptr<Area> frontArea;
    Ptr<Area> backArea;
};

}  // namespace TEV

#endif
