/*
 * Feeds one flight dropdown with list rows and a badge face, and vetoes a choice that would leave
 * no flight in play. Rows and lookups are delegated to CommonSettingsAdapter over the inherited
 * items, while the face is built or refreshed here. The veto in Select reads the current choices
 * of the two sibling lists, so it takes effect only after SetOtherLists has supplied both.
 */
#include "KQFlightSettingsAdapter.h"

#include "KQCommonSettingsAdapter.h"
#include "KQSettingsArea.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"

namespace KQ {

FlightSettingsAdapter::FlightSettingsAdapter(const std::vector<TEV::UIBIgPreviewData>& entries, int flight)
    : TEV::UIBigPreviewDropdown(entries, nullptr), flightNumber(flight)
{
}

FlightSettingsAdapter::~FlightSettingsAdapter() = default;

void FlightSettingsAdapter::SetOtherLists(TEV::UIDropdown* first, TEV::UIDropdown* second)
{
    // Bare pointers, not owned: both lists must stay alive for as long as Select can be called.
    otherLists[0] = first;
    otherLists[1] = second;
}

int FlightSettingsAdapter::GetPositionByCustomData(const Kiln::String& key) const
{
    return CommonSettingsAdapter::FindByCustomData(items, key);
}

int FlightSettingsAdapter::GetPositionByShortName(const Kiln::String& shortName) const
{
    return CommonSettingsAdapter::FindByShortName(items, shortName);
}

const char* FlightSettingsAdapter::GetFlightBadge(int flight)
{
    // Flight 1 and every number outside 2 and 3 share the first badge, so the result is never
    // null.
    switch (flight) {
    case 2:
        return "multiplayerMenu/flightphase_II.png";
    case 3:
        return "multiplayerMenu/flightphase_III.png";
    default:
        return "multiplayerMenu/flightphase_I.png";
    }
}

namespace {

// Whether the list's chosen entry is "no flight".
bool showsNoFlight(const TEV::UIDropdown* list)
{
    auto* adapter = dynamic_cast<TEV::UIBigPreviewDropdown*>(list->GetAdapter());
    // A list without an inner list gives -1, which fails the range test below; a flight with
    // nothing chosen therefore does not count as "no flight".
    const int chosen = list->GetList() ? list->GetList()->GetSelectedPosition() : -1;
    return adapter && chosen >= 0 && chosen < adapter->GetCount() &&
           adapter->GetItem(chosen).reservedText == Kiln::String(FlightSettingsAdapter::kNoFlight);
}

}  // namespace

bool FlightSettingsAdapter::Select(int index)
{
    // Only a valid "no flight" entry can be refused. An index out of range is accepted here, and
    // GetComponent and GetPreviewComponent answer it with null.
    if (index < 0 || index >= GetCount() || items[size_t(index)].reservedText != Kiln::String(kNoFlight))
        return true;
    if (!otherLists[0] || !otherLists[1])
        return true;
    return !(showsNoFlight(otherLists[0]) && showsNoFlight(otherLists[1]));
}

Ptr<TEV::Component> FlightSettingsAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component*,
                                                        bool selected)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return CommonSettingsAdapter::BuildRow(items[size_t(index)], reuse, itemWidth, itemHeight, selected, tooltipStyle,
                                           true);
}

Ptr<TEV::Component> FlightSettingsAdapter::GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* list,
                                                               bool)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    Ptr<TEV::Area> face = reuse && reuse->Is(TEV::Area::CLASS_NAME) ? static_cast<TEV::Area*>(reuse) : nullptr;
    TEV::Area* plan = face ? static_cast<TEV::Area*>(face->GetChildrenByName(Kiln::String("planImg"))) : nullptr;
    TEV::Area* lock = face ? static_cast<TEV::Area*>(face->GetChildrenByName(Kiln::String("lock"))) : nullptr;
    // A face is reused only if both named children are found in it; otherwise a new one is built,
    // so the names set below must match those looked up above.
    if (!face || !plan || !lock) {
        face = new TEV::Area(TEV::Area::BG_IMAGE);
        Ptr<TEV::Area> p = new TEV::Area(TEV::Area::BG_IMAGE);
        p->SetName(Kiln::String("planImg"));
        Ptr<TEV::Area> l = new TEV::Area(SettingsArea::kLockPicture, TEV::Area::BG_IMAGE);
        l->SetName(Kiln::String("lock"));
        face->Add(Ptr<TEV::Component>(p.Get()));
        face->Add(Ptr<TEV::Component>(l.Get()));
        face->SetSize(126.0f, 126.0f);
        p->SetSize(128.0f, 90.0f);
        // With the face at 126 x 126 the plan starts at (26, 66), and the lock, placed from it, at
        // (106, 106).
        p->SetPosition(face->GetWidth() - 100.0f, face->GetHeight() - 60.0f);
        l->SetSize(46.0f, 46.0f);
        l->SetPosition(p->GetX() + 80.0f, p->GetY() + 40.0f);
        plan = p.Get();
        lock = l.Get();
    }
    lock->SetVisible(list && !list->IsEnabled());
    face->SetTexture(GetFlightBadge(flightNumber));
    const TEV::UIBIgPreviewData& e = items[size_t(index)];
    // Set both ways each time, since a reused face may still carry the fading of another entry.
    const bool off = e.reservedText == Kiln::String(kNoFlight);
    const uint8_t alpha = off ? 63 : 255;
    face->SetModelAlpha(alpha);
    face->animatedValues.colour.a = alpha;
    plan->SetVisible(!off);
    if (!off && !e.image.isEmpty())
        plan->SetTexture(e.image.c_str());
    return Ptr<TEV::Component>(face.Get());
}

}  // namespace KQ
