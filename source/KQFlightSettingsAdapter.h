// The entries of one of the three flight lists of the create-session dialog: rows as the
// other settings lists have, and a face of the flight's badge with the chosen ship plan on
// it, faded when the flight is not played. It refuses "no flight" when both other flights
// are already off, so that a session always has a flight.
#ifndef KQ_FLIGHT_SETTINGS_ADAPTER_H
#define KQ_FLIGHT_SETTINGS_ADAPTER_H

#include "TEV/TEVUIDropdownAdapter.h"

#include <vector>

namespace TEV {
class UIDropdown;
}

namespace KQ {

class FlightSettingsAdapter : public TEV::UIBigPreviewDropdown {
public:
    static constexpr const char* kNoFlight = "none";

    FlightSettingsAdapter(const std::vector<TEV::UIBIgPreviewData>& entries, int flight);
    ~FlightSettingsAdapter() override;

    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    Ptr<TEV::Component> GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                            bool selected) override;
    bool Select(int index) override;

    // Given once all three lists are filled; until then every selection is taken.
    void SetOtherLists(TEV::UIDropdown* first, TEV::UIDropdown* second);
    int GetPositionByCustomData(const Kiln::String& key) const;
    int GetPositionByShortName(const Kiln::String& shortName) const;
    // The badge of flight 1 to 3.
    static const char* GetFlightBadge(int flight);

    bool tooltipStyle = false;
    int flightNumber = 1;
    TEV::UIDropdown* otherLists[2] = {nullptr, nullptr};
    bool wideLayout = false;
    float itemWidth = 1200.0f;
    float itemHeight = 230.0f;
};

}  // namespace KQ

#endif
