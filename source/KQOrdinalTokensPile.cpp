/*
 * Keeps a pile of numbered tokens as child components and switches it between a stacked and a
 * fanned-out layout. createPile fills it and arms the shrink timer's delegate; a tap goes to
 * fanOut, which starts that timer, and the timer's end goes to stack. Both layouts rely on the
 * child order that OnAddChild restores after each addition, highest number first. isOpen tells the
 * other methods which layout holds, and so whether touches are narrowed to the lowest token.
 */
#include "KQOrdinalTokensPile.h"

#include "KQGame.h"
#include "KQOrdinalToken.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KQ {

KILN_DEFINE_CLASS_NAME(OrdinalTokensPile, "OrdinalTokensPile");

namespace {

constexpr float kShrinkAfterMs = 2300.0f;
constexpr Kiln::AnimEaseType kPileLinear = Kiln::AnimEaseType(0);
// Numbers of 100 and above are not finish-order numbers.
constexpr int32_t kTokenNumbersBelow = 100;
constexpr float kPi = 3.14159265358979f;

// A null child or one that is not an OrdinalToken counts as 0, so in descending order it comes
// after the numbered tokens.
int32_t tokenNumber(const Ptr<TEV::Component>& c)
{
    auto const* token = dynamic_cast<OrdinalToken const*>(c.Get());
    return token ? token->GetNumber() : 0;
}

// Without a running game the draw is a constant 0, so each token then gets the same scatter.
float looksDraw()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetLooksRandom().GetRand() : 0.0f;
}

}  // namespace

bool TokensWeakOrderingComparator::operator()(const Ptr<TEV::Component>& a, const Ptr<TEV::Component>& b) const
{
    // The strict comparison makes equal numbers equivalent, as std::stable_sort requires, and they
    // keep their order.
    return tokenNumber(a) > tokenNumber(b);
}

OrdinalTokensPile::OrdinalTokensPile(int32_t count) : tokenCount(count) {}

OrdinalTokensPile::~OrdinalTokensPile()
{
    // The delegate holds a plain pointer to this pile, so the timer is stopped and unbound before
    // the pile goes.
    shrinkTimer.running = false;
    shrinkTimer.delegate = {};
}

void OrdinalTokensPile::createPile()
{
    shrinkTimer.interval = kShrinkAfterMs;
    shrinkTimer.repeat = false;
    shrinkTimer.running = false;
    shrinkTimer.delegate = fastdelegate::MakeDelegate(this, &OrdinalTokensPile::OnTokensShrunk);
    Ptr<OrdinalToken> last;
    // Counts down, so last ends as token 1, whose size the pile takes. With a count of 0 it stays
    // null and the size is left alone.
    for (int32_t n = tokenCount; n >= 1; --n) {
        last = new OrdinalToken(n);
        Add(Ptr<TEV::Component>(last.Get()));
        setTokenPosition(last);
    }
    touchOnlyLowest();
    if (last)
        SetSize(last->GetWidth(), last->GetHeight());
}

void OrdinalTokensPile::FitScreen()
{
    std::vector<Ptr<TEV::Component>> const& children = GetChildren();
    for (Ptr<TEV::Component> const& child : children)
        if (auto* token = dynamic_cast<OrdinalToken*>(child.Get()))
            token->FitScreen();
    // While fanned out the height spans the whole fan, so just the width follows the token.
    if (!children.empty())
        SetSize(children.back()->GetWidth(), isOpen ? GetHeight() : children.back()->GetHeight());
}

void OrdinalTokensPile::setTokenPosition(Ptr<OrdinalToken> token)
{
    if (!token)
        return;
    // ToIndex gives 0 to 3 here, so x lies between -2 and 1.
    float const x = float(Kiln::Random::ToIndex(looksDraw(), 4) - 2);
    if (isOpen) {
        std::vector<Ptr<TEV::Component>> const& children = GetChildren();
        size_t const n = children.size();
        // With three children the y values are 200, 100 and 0: the last child, the lowest number,
        // stays at the pile's origin.
        for (size_t i = 0; i < n; ++i)
            children[i]->SetPosition(x, float(n - 1 - i) * 100.0f);
        return;
    }
    // The tilt lies between -10 and 9 degrees, converted to radians below.
    float const degrees = float(Kiln::Random::ToIndex(looksDraw(), 20) - 10);
    float const y = float(Kiln::Random::ToIndex(looksDraw(), 3));
    token->SetPosition(x, y);
    token->SetAngle(degrees * kPi / 180.0f);
}

OrdinalToken* OrdinalTokensPile::GetLowestToken() const
{
    OrdinalToken* lowest = nullptr;
    for (Ptr<TEV::Component> const& child : GetChildren()) {
        auto* token = dynamic_cast<OrdinalToken*>(child.Get());
        if (token && token->GetNumber() < kTokenNumbersBelow && (!lowest || token->GetNumber() < lowest->GetNumber()))
            lowest = token;
    }
    return lowest;
}

void OrdinalTokensPile::SetAcceptEvents()
{
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (auto* token = dynamic_cast<OrdinalToken*>(child.Get()))
            token->SetAcceptEvents(true);
}

void OrdinalTokensPile::SetState(EState value)
{
    state = value;
    // For VS_PULSING, true takes the pulsing off and false puts it on.
    if (value == Open) {
        for (Ptr<TEV::Component> const& child : GetChildren())
            child->SetVisualState(VS_PULSING, true);
    } else if (value == Closed) {
        if (OrdinalToken* lowest = GetLowestToken())
            lowest->SetVisualState(VS_PULSING, false);
    }
}

void OrdinalTokensPile::touchOnlyLowest()
{
    for (Ptr<TEV::Component> const& child : GetChildren())
        child->ClearAcceptingEvent();
    if (OrdinalToken* lowest = GetLowestToken())
        lowest->SetAcceptEvents(true);
}

void OrdinalTokensPile::fanOut(bool landscape)
{
    MissionDescription const* mission = GetRunningMissionDescription();
    if ((mission && mission->isTutorial) || GetChildren().empty())
        return;
    isOpen = true;
    // Starting again from 0 gives a second tap the full 2.3 seconds.
    shrinkTimer.elapsed = 0.0f;
    shrinkTimer.running = true;
    std::vector<Ptr<TEV::Component>> const children = GetChildren();
    size_t const n = children.size();
    // With tokens 100 high and four of them, the step is 120 and the y values are 360, 240, 120
    // and 0.
    float const step = 1.2f * children.front()->GetHeight();
    for (size_t i = 0; i < n; ++i) {
        TEV::Component& child = *children[i];
        if (auto* token = dynamic_cast<OrdinalToken*>(&child))
            token->SetAcceptEvents(true);
        if (landscape) {
            child.SetDrawLayer(8);
            child.SetAnimLayer(8);
        }
        child.clearAnimations();
        child.BeginAnimation();
        child.SetPosition(child.GetX(), step * float(n - 1 - i));
        child.AddAnimationKeyframe(ANIM_DURATION, kPileLinear, kPileLinear);
    }
    float const oldHeight = GetHeight();
    if (!landscape) {
        SetSize(GetWidth(), (step + children.back()->GetHeight()) * float(n));
        return;
    }
    SetSize(GetWidth(), step * float(n));
    // Kept for stack(true), which puts the pile back here.
    savedY = GetY();
    float const sy = GetScaleY();
    // Moves the pile by half of its growth in scaled height. Growing from 100 to 480 at scale 1
    // adds 190 to y.
    SetPosition(GetX(), GetY() + (GetHeight() * sy) / 2.0f - (oldHeight * sy) / 2.0f);
}

void OrdinalTokensPile::stack(bool landscape)
{
    isOpen = false;
    for (Ptr<TEV::Component> const& child : GetChildren()) {
        child->ClearAcceptingEvent();
        child->clearAnimations();
        child->BeginAnimation();
        child->SetPosition(child->GetX(), 0.0f);
        child->AddAnimationKeyframe(ANIM_DURATION, kPileLinear, kPileLinear);
    }
    // The loop above made each token deaf to touches, so the lowest gets them back last.
    if (OrdinalToken* lowest = GetLowestToken())
        lowest->SetAcceptEvents(true);
    if (!landscape)
        return;
    if (!GetChildren().empty())
        SetSize(GetWidth(), GetChildren().back()->GetHeight());
    SetPosition(GetX(), savedY);
}

void OrdinalTokensPile::OnTap()
{
    fanOut(false);
}

void OrdinalTokensPile::OnTokensShrunk()
{
    stack(false);
}

void OrdinalTokensPile::OnTapLandscape()
{
    fanOut(true);
}

void OrdinalTokensPile::OnTokensShrunkLandscape()
{
    stack(true);
}

void OrdinalTokensPile::OnAddChild(Kiln::RefCountedPtr<TEV::Component>)
{
    // A copy, because MoveChildToIndex reorders the list of children while the loop runs.
    std::vector<Ptr<TEV::Component>> sorted = GetChildren();
    std::stable_sort(sorted.begin(), sorted.end(), TokensWeakOrderingComparator());
    for (size_t i = 0; i < sorted.size(); ++i)
        MoveChildToIndex(sorted[i].Get(), int(i));
    // An open pile keeps its other tokens touchable, so narrowing waits until it is stacked.
    if (!isOpen)
        touchOnlyLowest();
}

void OrdinalTokensPile::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    OrdinalToken* lowest = GetLowestToken();
    if (lowest)
        lowest->SetAcceptEvents(true);
    // A token taken from a closed pile must not go on pulsing; the next lowest takes the pulse
    // over.
    if (child)
        child->SetVisualState(VS_PULSING, true);
    if (state == Closed && lowest)
        lowest->SetVisualState(VS_PULSING, false);
}

}  // namespace KQ
