/*
 * Keeps a pile of loose ship tiles as children of an area and hands them out by position or by
 * random draw. The child hooks keep a count per tile type, while the list of tiles is rebuilt only
 * when the children have changed since it was last asked for. Child order matters throughout: it
 * decides which of two overlapping tiles is found and which tile a given random number picks.
 */
#include "KQHeap.h"

#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Heap, "Heap");

namespace {

constexpr float kHeapFadeSeconds = 0.5f;
constexpr uint8_t kHiddenGrey = 50;

}  // namespace

// The table is sized once, from the type counter at construction; a type with an index beyond it
// is not counted.
Heap::Heap() : TEV::Area(TEV::Area::BG_NONE), typesCounts(size_t(std::max(ShipPartType::_typesCntr, 0)), 0) {}

Heap::~Heap() = default;

void Heap::PlacePart(ShipPart* part, float x, float y)
{
    if (!part)
        return;
    // A tile already in the pile is only moved, and its angle is left alone in either case.
    if (part->GetParent() != this)
        part->ChangeParent(Ptr<TEV::Component>(this), false);
    part->SetPosition(x, y);
}

std::pair<float, float> Heap::GetPartPosition(ShipPart* part, bool useGameRandom)
{
    (void)part;
    (void)useGameRandom;
    return {GetWidth() * 0.5f, GetHeight() * 0.5f};
}

void Heap::SetBuildingAcceptEvents()
{
    // GetParts returns a copy that holds references, so the loop stays valid even if a call
    // changes the children.
    for (Ptr<ShipPart> const& part : GetParts())
        part->SetBuildingAcceptEvents();
}

namespace {

// A tile among the pile's children, told by its class name: a cast that walks the class tree
// costs more than the rest of a look at the pile.
ShipPart* tileOf(TEV::Component* child)
{
    return child && child->Is(ShipPart::CLASS_NAME) ? static_cast<ShipPart*>(child) : nullptr;
}

}  // namespace

const std::vector<ShipPart*>& Heap::tiles() const
{
    // The edit number tells whether the cached list still matches the children. The list holds
    // plain pointers and is refilled in place, so a caller must not keep the returned reference
    // across a change to the pile.
    if (tilesKnown && tilesAtEdit == GetChildrenEdits())
        return tileList;
    tileList.clear();
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (ShipPart* part = tileOf(child.Get()))
            tileList.push_back(part);
    tilesAtEdit = GetChildrenEdits();
    tilesKnown = true;
    return tileList;
}

std::vector<Ptr<ShipPart>> Heap::GetParts() const
{
    std::vector<ShipPart*> const& list = tiles();
    return std::vector<Ptr<ShipPart>>(list.begin(), list.end());
}

size_t Heap::CountParts() const
{
    return tiles().size();
}

void Heap::ShuffleParts()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // A copy, because the loop takes children out and adds them again; it also keeps each child
    // alive in between. Re-adding them one by one leaves the children in the shuffled order, each
    // at its old position and angle.
    std::vector<Ptr<TEV::Component>> order = GetChildren();
    if (!game || order.size() < 2)
        return;
    Shuffle(order, game->GetRandom());
    for (Ptr<TEV::Component> const& child : order) {
        float const x = child->GetX(), y = child->GetY(), angle = child->GetAngle();
        RemoveChild(child);
        Add(child, x, y, angle);
    }
}

void Heap::PlacePartRandomly(Ptr<ShipPart> part)
{
    if (!part)
        return;
    float const angle = GetPartRotation();
    auto const [x, y] = GetPartPosition(part.Get(), false);
    putTile(part.Get(), x, y, angle);
}

void Heap::putTile(ShipPart* part, float x, float y, float angle)
{
    if (part->GetParent() == this) {
        part->SetPosition(x, y);
        part->SetAngle(angle);
        return;
    }
    // Once removed, the tile may have no owner but the caller, who must therefore hold a reference
    // until Add.
    if (part->GetParent())
        part->GetParent()->RemoveChild(Ptr<TEV::Component>(part));
    Add(Ptr<TEV::Component>(part), x, y, angle);
}

Ptr<ShipPart> Heap::GetPart(float x, float y)
{
    // Searched from the last child backwards, so of two overlapping tiles the later one is found.
    for (auto it = GetChildren().rbegin(); it != GetChildren().rend(); ++it)
        if (auto* part = dynamic_cast<ShipPart*>(it->Get()); part && part->IsOn(x, y))
            return Ptr<ShipPart>(part);
    return nullptr;
}

// The draw is over the matching tiles in child order.
Ptr<ShipPart> Heap::GetRandomPart(Kiln::Random* random, bool revealed)
{
    drawnAmong.clear();
    for (ShipPart* part : tiles())
        if (part->revealed == revealed)
            drawnAmong.push_back(part);
    // Returning before GetRand means that a draw with no candidates uses up no random number.
    if (!random || drawnAmong.empty())
        return nullptr;
    return Ptr<ShipPart>(drawnAmong[size_t(Kiln::Random::ToIndex(random->GetRand(), int(drawnAmong.size())))]);
}

Ptr<ShipPart> Heap::GetRandomPart(Kiln::Random* random)
{
    std::vector<ShipPart*> const& list = tiles();
    if (!random || list.empty())
        return nullptr;
    return Ptr<ShipPart>(list[size_t(Kiln::Random::ToIndex(random->GetRand(), int(list.size())))]);
}

int32_t* Heap::typeEntry(const ShipPartType* type)
{
    // Null stands for a type that is not counted: none given, a negative index or one past the
    // table. Callers skip it or report 0.
    if (!type || type->typeIndex < 0 || size_t(type->typeIndex) >= typesCounts.size())
        return nullptr;
    return &typesCounts[size_t(type->typeIndex)];
}

void Heap::CalcTypesCounts()
{
    // Counts afresh from the tiles present. The hooks count a tile under the type it has at that
    // moment, so a type changed while it lies here shows only after a recount.
    std::fill(typesCounts.begin(), typesCounts.end(), 0);
    for (Ptr<ShipPart> const& part : GetParts())
        if (int32_t* entry = typeEntry(part->getType(false)))
            ++*entry;
}

void Heap::CalcTypeCnt(ShipPartType* type)
{
    int32_t* entry = typeEntry(type);
    if (!entry)
        return;
    *entry = 0;
    for (Ptr<ShipPart> const& part : GetParts())
        if (part->getType(false) == type)
            ++*entry;
}

int Heap::GetTypesCnt(ShipPartType* type) const
{
    int32_t const* entry = const_cast<Heap*>(this)->typeEntry(type);
    return entry ? *entry : 0;
}

void Heap::OnAddChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    auto* part = dynamic_cast<ShipPart*>(child.Get());
    if (!part)
        return;
    if (int32_t* entry = typeEntry(part->getType(false)))
        ++*entry;
    // A tile joining a hidden pile is dark at once, without a fade; one joining a visible pile
    // gets full brightness, whatever colour it had before.
    uint8_t const grey = hidden ? kHiddenGrey : 255;
    part->SetModelColour(CIwColour{grey, grey, grey, 255});
}

void Heap::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    auto* part = dynamic_cast<ShipPart*>(child.Get());
    if (!part)
        return;
    // Stops at zero, so a tile leaving under a type with no count cannot push the entry negative.
    if (int32_t* entry = typeEntry(part->getType(false)); entry && *entry > 0)
        --*entry;
}

void Heap::fadeParts(uint8_t grey)
{
    for (Ptr<TEV::Component> const& child : GetChildren()) {
        if (!dynamic_cast<ShipPart*>(child.Get()))
            continue;
        child->BeginAnimation();
        // The tile's own alpha is carried over, so the fade changes only its brightness.
        child->SetModelColour(CIwColour{grey, grey, grey, child->modelValues.colour.a});
        child->AddAnimationKeyframe(kHeapFadeSeconds, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
}

void Heap::Hide()
{
    // Kept besides the fade, which reaches only the tiles present now; OnAddChild reads the flag
    // for those that come later.
    hidden = true;
    fadeParts(kHiddenGrey);
}

void Heap::Unhide()
{
    hidden = false;
    fadeParts(255);
}

}  // namespace KQ
