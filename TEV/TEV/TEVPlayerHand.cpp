/*
 * Keeps an ordered list of cards that are also child components, and lays them out to fit the
 * hand. Methods that change the list, the sizes or the emphasis mostly end in ArrangeCards, which
 * works out every position, scale and angle afresh. AddCardToVector and SetGaps do not, so their
 * effect shows at the next arrangement. List order is also drawing order, so list and children
 * have to change together.
 */
#include "TEV/TEVPlayerHand.h"

#include "TEV/TEVCardDeck.h"

#include "Kiln/KilnMathConstants.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(PlayerHand, "PlayerHand");

namespace {

}  // namespace

PlayerHand::PlayerHand() : Area(BG_NONE)
{
    SetDefaultKoefs();
}

PlayerHand::PlayerHand(HandDisplayType display, HandAlignType align)
    : Area(BG_NONE), displayType(display), alignType(align)
{
    SetDefaultKoefs();
}

PlayerHand::~PlayerHand() = default;

void PlayerHand::SetDefaultKoefs()
{
    // Negative gaps mean overlap: -0.5 lets a card be twice as wide as its even share of the hand,
    // and -0.1 puts neighbours 0.9 of a card apart.
    sizeGap = -0.5f;
    stepGap = -0.1f;
    tapDirection = 0;
    cardSize = CIwFVec2(0, 0);
    archFactor = 0.2f;
    SetSize(400, 400);
    emphasisScale = 1.2f;
    emphasisLift = 0.5f;
}

void PlayerHand::SetSize(float width, float height)
{
    Component::SetSize(width, height);
    ArrangeCards(0);
}

void PlayerHand::SetDisplayType(HandDisplayType type)
{
    displayType = type;
    ArrangeCards(0);
}

void PlayerHand::SetGaps(float size, float step)
{
    sizeGap = size;
    stepGap = step;
}

void PlayerHand::SetCardSize(float width, float height)
{
    cardSize = CIwFVec2(width, height);
    ArrangeCards(0);
}

void PlayerHand::SetTapDirection(int direction)
{
    if (direction == tapDirection)
        return;
    tapDirection = direction;
    ArrangeCards(0);
}

void PlayerHand::SetCardsFacing(Card::Facing value)
{
    facing = value;
    for (const auto& card : cards)
        card->SetFacing(value);
}

Card* PlayerHand::GetCardOnIndex(int index) const
{
    return index >= 0 && index < int(cards.size()) ? cards[size_t(index)].Get() : nullptr;
}

int PlayerHand::GetCardIndex(const Card* card) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].Get() == card)
            return int(i);
    return -1;
}

void PlayerHand::takeSizeOf(const Card* card)
{
    // A size of (0, 0) means not set yet. The first card then sets the size that the layout uses
    // for the whole hand; a size given through SetCardSize is kept.
    if (cardSize.x == 0.0f && cardSize.y == 0.0f) {
        cardSize = CIwFVec2(card->GetWidth(), card->GetHeight());
        ArrangeCards(0);
    }
}

void PlayerHand::AddCard(Card* card, float duration)
{
    if (!card)
        return;
    card->SetOwner(GetOwner());
    takeSizeOf(card);
    cards.emplace_back(card);
    card->SetFacing(facing);
    Add(Ptr<Component>(card));
    ArrangeCards(duration);
}

void PlayerHand::AddCardOnIndex(Card* card, int index)
{
    // An index equal to the number of cards is allowed and appends.
    if (!card || index < 0 || index > int(cards.size()))
        return;
    takeSizeOf(card);
    // Inserted before the child is added, so that cards[index - 1] is the neighbour the new card
    // has to be drawn after.
    cards.insert(cards.begin() + index, Ptr<Card>(card));
    card->SetFacing(facing);
    // The drawing order follows the hand order.
    if (index == 0)
        AddAsFirst(Ptr<Component>(card));
    else
        AddAfter(Ptr<Component>(card), cards[size_t(index - 1)].Get());
    ArrangeCards(0);
}

void PlayerHand::RemoveCardFromHand(Card* card)
{
    if (!card)
        return;
    // Held until the end: the hand may have the last reference.
    const Ptr<Card> keep(card);
    // A card that is not in the list is still detached from its parent and set back to scale 1.
    const int index = GetCardIndex(card);
    if (index >= 0)
        cards.erase(cards.begin() + index);
    card->RemoveFromParent();
    // Undoes the scale that ArrangeCards gave the card to fit this hand.
    card->SetScaleXY(1, 1);
    ArrangeCards(0);
}

Ptr<Card> PlayerHand::TakeCardOnIndex(int index)
{
    // A bad index gives null and leaves the hand as it is.
    Ptr<Card> card(GetCardOnIndex(index));
    if (card)
        RemoveCardFromHand(card.Get());
    return card;
}

Ptr<Card> PlayerHand::TakeCard(Card* card)
{
    // Checked first because RemoveCardFromHand would detach even a card that belongs elsewhere.
    if (!card || !HasCard(card))
        return nullptr;
    Ptr<Card> held(card);
    RemoveCardFromHand(card);
    return held;
}

void PlayerHand::AddCardToVector(Card* card)
{
    // Extends the list only: the card does not become a child here, and nothing is arranged.
    if (card)
        cards.emplace_back(card);
}

void PlayerHand::DiscardCard(Card* card, CardDeck* deck)
{
    if (!card)
        return;
    const Ptr<Card> keep(card);
    RemoveCardFromHand(card);
    card->SetScaleXY(1, 1);
    if (deck)
        deck->AddCardToDeck(card, true);
}

void PlayerHand::EmphasizeCard(const Card* card)
{
    // A card that is not in the hand gives -1, which ends the emphasis.
    emphasized = cards.empty() ? -1 : GetCardIndex(card);
    ArrangeCards(0);
}

void PlayerHand::BeginAnimationOnAllCards()
{
    // Pairs with CommitAnimationOnAllCards, with the changes to animate made in between, as
    // ArrangeCards does for each card.
    for (const auto& card : cards)
        card->BeginAnimation();
}

void PlayerHand::CommitAnimationOnAllCards(float duration, Kiln::AnimEaseType ease)
{
    for (const auto& card : cards)
        card->CommitAnimation(duration, ease);
}

void PlayerHand::ArrangeCards(float duration)
{
    const int n = int(cards.size());
    if (n == 0)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    const bool turned = tapDirection == 1 || tapDirection == -1;
    // When tapped either way, a card's height counts along the hand and its width across it.
    const float along = turned ? cardSize.y : cardSize.x;
    const float across = turned ? cardSize.x : cardSize.y;
    const float arch = h * archFactor;
    // Every display type but the plain line gives up a strip of the height for its curve or slope:
    // at 400 high and a factor of 0.2, cards get 320.
    const float usable = displayType == HAND_LINE ? h : h - arch;
    // A card without a size cannot be fitted: it keeps scale 1.
    const float fit = across > 0.0f ? usable / across : 1.0f;
    const bool animate = duration > 0.0f;

    // A single card is placed apart, as the general path divides by n - 1.
    if (n == 1) {
        Card* card = cards[0].Get();
        if (animate)
            card->BeginAnimation();
        card->SetPivot(0.5f, 0.5f);
        const float half = along * fit / 2;
        const float x = alignType == HAND_ALIGN_LEFT ? half : (alignType == HAND_ALIGN_RIGHT ? w - half : w / 2);
        card->SetPosition(x, h / 2);
        card->SetScaleXY(fit, fit);
        card->SetAngle(0);
        if (animate)
            card->CommitAnimation(duration, Kiln::ANIM_EASE_NONE);
        return;
    }

    float scale = fit;
    // Five cards in a hand 400 wide with a gap of -0.5 may each be (400 / 5) / 0.5 = 160 wide;
    // wider ones are scaled down to that.
    const float bound = (w / float(n)) / (1.0f + sizeGap);
    if (along * scale > bound && along > 0.0f)
        scale = bound / along;
    const float cw = along * scale;
    const float ch = across * scale;
    const bool hasEmphasis = emphasized >= 0 && emphasized < n;
    const float e = float(emphasized);
    const float big = emphasisScale;
    // The distance from the first card's centre to the last one's, before it is compared with the
    // room there is. Five cards 160 wide want 0.9 * 160 * 4 = 576 but have 240, so without
    // emphasis their centres are 60 apart, from 80 to 320.
    float span = (1.0f + stepGap) * cw * float(n - 1) + (hasEmphasis ? cw * (big - 1.0f) : 0.0f);
    const float room = w - cw;
    float spread = 1.0f;
    float x0 = cw / 2;
    if (room > span) {
        // Cards that do not fill the hand use only the middle of the curve: a span of 90 in a room
        // of 300 gives 0.3, so m below runs from 0.35 to 0.65.
        spread = span / room;
        if (alignType == HAND_ALIGN_RIGHT)
            x0 = w - cw / 2 - span;
        else if (alignType == HAND_ALIGN_CENTER)
            x0 = w / 2 - span / 2;
    } else {
        span = room;
    }
    // Emphasis terms; a span of 0 (cards as wide as the hand) leaves no room to share.
    const float v = span > 0.0f ? cw * (big - 1.0f) / (2.0f * span) : 0.0f;
    const float j = v < 0.9f ? 1.0f - v : 0.1f;
    const float g = (n == 2 && emphasized == 1) || span <= 0.0f ? 0.0f : cw * (big + 1.0f) * 0.95f / (2.0f * span);
    const float steps = n > 2 ? float(n - 1) : 1.0f;

    for (int i = 0; i < n; ++i) {
        Card* card = cards[size_t(i)].Get();
        card->SetAnimLayer(card->GetDrawLayer());
        if (animate)
            card->BeginAnimation();
        const float fi = float(i);
        float l;
        if (hasEmphasis)
            l = (fi > e ? g : 0.0f) + (fi >= e ? v : 0.0f) + j * (fi - (fi > e ? 1.0f : 0.0f)) / steps;
        else
            l = fi / float(n - 1);
        const float m = l * spread + (1.0f - spread) / 2;
        const float y0 = h / 2 - arch / 2;
        float y = 0.0f;
        switch (displayType) {
        case HAND_ARCH_TILTED:
            // With a height of 400 and an arch of 80, y is 160 in the middle and 240 at the ends.
            y = y0 + arch * (1.0f - std::sin(Kiln::kPi * m));
            // The tilt goes from a twelfth of pi at m = 0 through zero in the middle to minus a
            // twelfth at m = 1.
            card->SetAngle((1.0f - m) * Kiln::kPi / 6 - Kiln::kPi / 12);
            break;
        case HAND_ARCH:
            y = y0 + arch * (1.0f - std::sin(Kiln::kPi * m));
            card->SetAngle(0);
            break;
        case HAND_LINE_DOWN:
            y = y0 + arch * m;
            card->SetAngle(0);
            break;
        case HAND_LINE_UP:
            y = y0 + arch * (1.0f - m);
            card->SetAngle(0);
            break;
        case HAND_LINE:
            y = h / 2;
            card->SetAngle(0);
            break;
        default:
            break;
        }
        const bool isEmphasized = hasEmphasis && i == emphasized;
        // A lift of 0.5 lets the card grow around its centre. At 1, a card 240 high scaled by 1.2
        // moves by -24, half its growth, so its edge at the larger y stays put.
        if (isEmphasized)
            y += ch * (big - 1.0f) * (0.5f - emphasisLift);
        card->SetPivot(0.5f, 0.5f);
        card->SetPosition(x0 + l * span, y);
        const float s = isEmphasized ? scale * big : scale;
        card->SetScaleXY(s, s);
        // Set again here, so cards that came in through AddCardToVector take the hand's facing
        // too.
        card->SetFacing(facing);
        if (animate)
            card->CommitAnimation(duration, Kiln::ANIM_EASE_NONE);
    }
}

}  // namespace TEV
