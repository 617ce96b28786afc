#include "KQShipPartsBelt.h"

#include "KQShipPart.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipPartsBelt, "ShipPartsBelt");

const char* const ShipPartsBelt::kOrdinal = "ordinal";
const char* const ShipPartsBelt::kNew = "new";
const char* const ShipPartsBelt::kPlayers = "players";

ShipPartsBelt::ShipPartsBelt(const Kiln::String& beltName) : TEV::Area(TEV::Area::BG_NONE)
{
    SetName(beltName);
}

ShipPartsBelt::~ShipPartsBelt() = default;

std::vector<Ptr<ShipPart>> ShipPartsBelt::GetParts() const
{
    std::vector<Ptr<ShipPart>> out;
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
            out.emplace_back(part);
    return out;
}

void ShipPartsBelt::Clear()
{
    for (Ptr<ShipPart> const& part : GetParts())
        RemoveChild(Ptr<TEV::Component>(part.Get()));
}

void ShipPartsBelt::AddShipPart(ShipPart* part, float position, bool option1, bool option2, bool option3)
{
    (void)position, (void)option1, (void)option2, (void)option3;
    if (!part || part->GetParent() == this)
        return;
    part->ChangeParent(Ptr<TEV::Component>(this), false);
    part->OnPartAdded(this);
}

void ShipPartsBelt::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
        part->OnPartRemoved(this);
}

}  // namespace KQ
