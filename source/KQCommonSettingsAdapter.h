// The entries of the create-session dialog's settings lists (game type, speeds, tile set,
// deck, flight control, start mode): each entry a row of picture, title and description in
// the opened list, and the closed list's face a settings row with the chosen short name. In
// tooltip style the rows sit on a dark card, as the session panel's setting tooltips show
// them. The slot and flight adapters build their rows with BuildRow too.
#ifndef KQ_COMMON_SETTINGS_ADAPTER_H
#define KQ_COMMON_SETTINGS_ADAPTER_H

#include "TEV/TEVUIDropdownAdapter.h"

#include <vector>

namespace KQ {

class CommonSettingsAdapter : public TEV::UIBigPreviewDropdown {
public:
    static constexpr const char* kBorder = "multiplayerMenu/border_9p.png";
    static constexpr const char* kBorderSelected = "multiplayerMenu/border_selected_9p.png";
    static constexpr const char* kTooltipCard = "multiplayerMenu/detail_without_border_black.png";

    explicit CommonSettingsAdapter(const std::vector<TEV::UIBIgPreviewData>& entries);
    ~CommonSettingsAdapter() override;

    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
    Ptr<TEV::Component> GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                            bool selected) override;

    // The first entry whose key, or short name, is the text; -1 when none.
    int GetPositionByCustomData(const Kiln::String& key) const;
    int GetPositionByShortName(const Kiln::String& shortName) const;

    // An entry's row of w x h: "title", "desc" and "image" in "bg" (or in the row itself
    // without one). A given row is refilled.
    static Ptr<TEV::Component> BuildRow(const TEV::UIBIgPreviewData& entry, TEV::Component* reuse, float w, float h,
                                        bool selected, bool tooltip, bool withBg);
    static int FindByCustomData(const std::vector<TEV::UIBIgPreviewData>& entries, const Kiln::String& key);
    static int FindByShortName(const std::vector<TEV::UIBIgPreviewData>& entries, const Kiln::String& shortName);

    bool tooltipStyle = false;
    float itemWidth = 1200.0f;
    float itemHeight = 230.0f;
    bool wideLayout = false;
};

}  // namespace KQ

#endif
