// A flippable playing piece: it draws its front or its back texture by its facing and,
// when the facing changes inside an animation batch, turns over about its vertical axis.
// The side changes exactly when the card stands edge-on, so its mirror side never shows.
// A third facing shows the front only on the device of the player who owns the card: a
// hidden hand card in a multiplayer game. Tiles, adventure cards and everything that decks,
// rows and slots hold are cards.
#ifndef TEV_CARD_H
#define TEV_CARD_H

#include "TEV/TEVComponent.h"

#include <cstdint>

namespace TEV {

class Card : public Component {
public:
    enum Facing : int32_t {
        FaceUp = 0,
        FaceDown = 1,
        // The front on the owner's device, the back elsewhere and without an owner.
        OwnerVisible = 2,
    };

    // The flip's track on the timeline ("facing"), compared by address.
    static const char* const ANIM_FACING_HASH;

    Card();
    Card(Kiln::Texture* front, Kiln::Texture* back);
    ~Card() override;
    KILN_CLASS_NAME(Component)

    Kiln::String GetMsgName() const override { return Component::GetMsgName(); }
    void DrawContent(DrawParams params) override;
    // A side changed outside a batch (or while replaying silently) shows at once, unturned.
    void WarpAnimation() override;
    void BeginAnimation() override;
    // A change of the side shown since BeginAnimation becomes a flip.
    void CommitAnimation(float duration, Kiln::AnimEaseType ease) override;
    bool UpdateFromAnimation(Kiln::AnimInstance* instance) override;

    virtual void SetFrontTexture(Kiln::Texture* texture);
    // Through the resource manager, the other resolution allowed.
    virtual void SetFrontTexture(const char* path);
    virtual void SetBackTexture(Kiln::Texture* texture);
    virtual void SetBackTexture(const char* path);
    // Takes effect at the next draw, or as a flip inside an animation batch.
    virtual void SetFacing(Facing value);
    virtual void SetAnimFacing(Facing value);

    // Up to down, down to up, owner-visible to up; the new facing.
    Facing Flip();
    // The same as one animated batch of the default duration.
    Facing FlipAnimated();
    static Facing Flipped(Facing value);

    bool IsFaceUp() const { return facing == FaceUp; }
    bool IsFaceDown() const { return facing == FaceDown; }
    bool IsOwnerVisible() const { return facing == OwnerVisible; }
    Facing GetFacing() const { return facing; }
    Facing GetAnimFacing() const { return animFacing; }
    Facing GetFacingAtBegin() const { return facingAtBegin; }
    // The side on screen: the flip's while any animation of the card plays.
    Facing GetDisplayedFacing() const;
    // Whether the facing shows the front on this device.
    bool ShowsFront(Facing value) const;
    Kiln::Texture* GetFrontTexture() const { return frontTexture.Get(); }
    Kiln::Texture* GetBackTexture() const { return backTexture.Get(); }

protected:
    // The flip has nothing to bring in line while the side is the one the batch began with.
    bool OwnWarpInLine() const override { return facingAtBegin == facing; }

    Ptr<Kiln::Texture> frontTexture;
    Ptr<Kiln::Texture> backTexture;
    Facing facing = FaceDown;
    Facing facingAtBegin = FaceDown;
    Facing animFacing = FaceDown;
};

}  // namespace TEV

#endif
