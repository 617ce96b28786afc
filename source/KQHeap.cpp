#include "KQHeap.h"

#include "KQShipPart.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(Heap, "Heap");

namespace {

constexpr float kHeapFadeSeconds = 0.5f;
constexpr uint8_t kHiddenGrey = 50;

}  // namespace

Heap::Heap() : TEV::Area(TEV::Area::BG_NONE) {}

Heap::~Heap() = default;

void Heap::PlacePart(ShipPart* part, float x, float y)
{
    if (!part)
        return;
    if (part->GetParent() != this)
        part->ChangeParent(Ptr<TEV::Component>(this), false);
    part->SetPosition(x, y);
}

void Heap::fadeParts(uint8_t grey)
{
    for (Ptr<TEV::Component> const& child : GetChildren()) {
        if (!dynamic_cast<ShipPart*>(child.Get()))
            continue;
        child->BeginAnimation();
        child->modelValues.colour = CIwColour{grey, grey, grey, child->modelValues.colour.a};
        child->AddAnimationKeyframe(kHeapFadeSeconds, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    }
}

void Heap::Hide()
{
    hidden = true;
    fadeParts(kHiddenGrey);
}

void Heap::Unhide()
{
    hidden = false;
    fadeParts(255);
}

}  // namespace KQ
