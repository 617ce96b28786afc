/*
 * Turns a change of facing into either an instant switch or a flip about the y axis.
 * BeginAnimation remembers the facing, the setters change the model value, and CommitAnimation
 * compares the side shown then and now and puts a flip track on the timeline when they differ.
 * While the timeline plays, UpdateFromAnimation turns that track's value into a shown side and an
 * angle, and DrawContent picks the texture by that side. WarpAnimation settles the same state at
 * once for a change that got no flip.
 */
#include "TEV/TEVCard.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnTexture.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Card, "Card");

const char* const Card::ANIM_FACING_HASH = "facing";

namespace {

// The single-precision thresholds of the flip value.
constexpr float kFlipHalf = 1.5707964f;
constexpr float kFlipFull = Kiln::kPi;

// While this is true, BeginAnimation and CommitAnimation do nothing, so a changed side is left for
// WarpAnimation to settle.
bool replayingSilently()
{
    EventSession* session = GetEventSession();
    return session && session->IsSilentLoading();
}

}  // namespace

Card::Card() = default;

Card::Card(Kiln::Texture* front, Kiln::Texture* back) : frontTexture(front), backTexture(back) {}

Card::~Card()
{
    frontTexture = nullptr;
    backTexture = nullptr;
}

void Card::SetFrontTexture(Kiln::Texture* texture)
{
    // The new one is held before the old one goes: they may be the same.
    const Ptr<Kiln::Texture> held(texture);
    frontTexture = held;
}

void Card::SetFrontTexture(const char* path)
{
    SetFrontTexture(Area::FindTexture(path));
}

void Card::SetBackTexture(Kiln::Texture* texture)
{
    const Ptr<Kiln::Texture> held(texture);
    backTexture = held;
}

void Card::SetBackTexture(const char* path)
{
    SetBackTexture(Area::FindTexture(path));
}

void Card::SetFacing(Facing value)
{
    if (value != facing)
        noteWalkedChange();
    facing = value;
}

void Card::SetAnimFacing(Facing value)
{
    animFacing = value;
}

Card::Facing Card::Flipped(Facing value)
{
    return value == FaceDown ? FaceUp : value == FaceUp ? FaceDown : FaceUp;
}

Card::Facing Card::Flip()
{
    SetFacing(Flipped(facing));
    return facing;
}

Card::Facing Card::FlipAnimated()
{
    // The facing has to change between begin and commit: CommitAnimation finds a flip only by
    // comparing with the facing stored at the begin.
    BeginAnimation();
    SetFacing(Flipped(facing));
    CommitAnimation(ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    return facing;
}

bool Card::ShowsFront(Facing value) const
{
    if (value == FaceUp)
        return true;
    if (value != OwnerVisible)
        return false;
    const Kiln::Player* owner = GetOwner();
    return owner && owner->IsThisPlayer();
}

Card::Facing Card::GetDisplayedFacing() const
{
    // animFacing counts during any animation, a plain move included, so it must agree with the
    // facing whenever no flip runs.
    return IsTimelinePlaying() ? animFacing : facing;
}

void Card::DrawContent(DrawParams params)
{
    Kiln::Texture* texture = ShowsFront(GetDisplayedFacing()) ? frontTexture.Get() : backTexture.Get();
    if (texture)
        DrawComponentTexture(params.renderer, texture, params.colour, params.highlightAlpha);
}

void Card::WarpAnimation()
{
    Component::WarpAnimation();
    // Sides are compared, not facings: FaceUp to OwnerVisible on the owner's device changes
    // nothing on screen.
    if (ShowsFront(facingAtBegin) == ShowsFront(facing))
        return;
    facingAtBegin = facing;
    SetAnimFacing(facing);
    animatedValues.Set(PARAM_ANGLE_Y, 0.0f);
    // A flip left on the timeline would go on writing its own side and angle over the values just
    // set.
    if (Kiln::AnimTimeline* tl = GetTimeline())
        tl->removeAnimation(ANIM_FACING_HASH);
}

void Card::BeginAnimation()
{
    if (replayingSilently())
        return;
    Component::BeginAnimation();
    // A running flip drives the shown y rotation; as a start value of the batch it would
    // become a second, competing rotation.
    if (Kiln::AnimTimeline* tl = GetTimeline(); tl && tl->GetAnimation(ANIM_FACING_HASH))
        keyframeBase.Set(PARAM_ANGLE_Y, modelValues[PARAM_ANGLE_Y]);
    facingAtBegin = facing;
}

void Card::CommitAnimation(float duration, Kiln::AnimEaseType ease)
{
    if (replayingSilently())
        return;
    Kiln::AnimTimeline* tl = GetOrCreateTimeline();
    const bool frontBefore = ShowsFront(facingAtBegin);
    const bool frontNow = ShowsFront(facing);
    if (frontBefore != frontNow) {
        // The track runs from 0 for the back to pi for the front, so turning face down runs it
        // backwards.
        float from = frontNow ? 0.0f : kFlipFull;
        const float to = frontNow ? kFlipFull : 0.0f;
        Kiln::AnimInstance* previous = tl->GetAnimation(ANIM_FACING_HASH);
        // A flip reversed half-way turns back from where it stands.
        if (previous && previous->isCurrentDataValid() && previous->getCurrentData())
            from = static_cast<Kiln::AnimFrameFloat*>(previous->getCurrentData())->data;
        Kiln::AnimInstance* flip = Kiln::AnimUtil::createAnimInstance(
            Kiln::AnimUtil::createFloatAnim(from, to, duration, Kiln::ANIM_EASE_QUAD_INOUT), this, ANIM_FACING_HASH, 1,
            false, GetCommitDelay(), true);
        addCallbacksIntoAnimation(flip);
        flip->play();
        tl->addAnimation(flip);
        // Removed by pointer, since the new flip on the timeline now bears the same hash.
        if (previous)
            tl->removeAnimation(previous);
    }
    facingAtBegin = facing;
    Component::CommitAnimation(duration, ease);
}

bool Card::UpdateFromAnimation(Kiln::AnimInstance* instance)
{
    if (!instance || instance->getTargetPropertyHash() != ANIM_FACING_HASH)
        return Component::UpdateFromAnimation(instance);
    const Kiln::AnimFrame* data = instance->getCurrentData();
    if (!data)
        return true;
    const float v = static_cast<const Kiln::AnimFrameFloat*>(data)->data;
    // Up to pi/2 the back shows at angle v, beyond it the front at pi - v, so the angle rises to
    // edge-on and falls back to 0. For example, v = 1.0 shows the back at 1.0 and v = 2.0 the
    // front at about 1.14.
    const bool firstHalf = v <= kFlipHalf;
    SetAnimFacing(firstHalf ? FaceDown : FaceUp);
    animatedValues.Set(PARAM_ANGLE_Y, firstHalf ? v : kFlipFull - v);
    return true;
}

}  // namespace TEV
