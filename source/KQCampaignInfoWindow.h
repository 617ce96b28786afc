// The window the campaign map opens for a tapped station or flight, or on its own once a
// mission has ended with what the mission changed: a title, the description
// with its inline tags expanded for the local player, for a flight a framed line naming the
// kind of journey and the ship class, and one action button per button offered (a station's
// own only while the player stands on it, its shuttle, a flight's mission). The close button
// reports 10, the action buttons 100 plus their index; the map calls OnButtonTapped for 100
// and above and then closes the window.
#ifndef KQ_CAMPAIGN_INFO_WINDOW_H
#define KQ_CAMPAIGN_INFO_WINDOW_H

#include "KQButtonInfo.h"
#include "KQCampaignMissionSummary.h"
#include "KQCampaignNodeStructure.h"
#include "KQCampaignPathStructure.h"
#include "KQDialogButton.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include "IwColour.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TEV {
class BMLabel;
class Button;
class MultiArea;
}  // namespace TEV

namespace KQ {

class CampaignNode;

class CampaignInfoWindow : public TEV::Component {
public:
    enum Kind : int32_t { KIND_PATH = 0, KIND_NODE = 1, KIND_SUMMARY = 2 };
    static constexpr int kCloseButtonId = 10;
    static constexpr int kFirstActionId = 100;
    static constexpr float kWidth = 1417.0f;

    explicit CampaignInfoWindow(const Ptr<CampaignNode>& view);
    explicit CampaignInfoWindow(const Ptr<CampaignPathStructure>& path);
    // The result, the place, the credits won or lost, the campaign's credits before and
    // after and the station reached; its one button closes it.
    explicit CampaignInfoWindow(const CampaignMissionSummary& summary);
    ~CampaignInfoWindow() override;

    // The summary's lines, one per fact, as the window shows them.
    static Kiln::String SummaryText(const CampaignMissionSummary& summary);
    // Buttons in key order; the fourth text is not shown.
    void Init(const Kiln::String& title, const Kiln::String& text, const Kiln::String& markup, const Kiln::String&,
              const std::map<Kiln::String, ButtonInfo>& buttons);
    static Kiln::String ParseText(const Kiln::String& text);
    // The journey piece and the ship-class piece of a flight.
    static Kiln::String PathMarkup(const CampaignPathStructure& path);
    void OnButtonTapped(int id);

    Ptr<CampaignNodeStructure> nodeStructure;
    Ptr<CampaignPathStructure> pathStructure;
    int32_t windowKind = KIND_NODE;
    int32_t textFontSize = 50;
    Ptr<TEV::BMLabel> titleLabel;
    Ptr<TEV::BMLabel> textLabel;
    Ptr<TEV::BMLabel> markupLabel;
    Ptr<TEV::MultiArea> backgroundPanel;
    Ptr<TEV::Button> closeButton;
    std::vector<Ptr<DialogButton>> buttonViews;
    int32_t titleY = 70;
    int32_t textX = 100;
    int32_t textY = 200;
    int32_t markupX = 0;
    int32_t markupY = 0;
    int32_t buttonsX = 0;
    // Space between buttons, and between the text and the first button: the button's image
    // fills its box, so buttons that touch read as one.
    int32_t buttonGap = 24;
    int32_t textGap = 36;
    Kiln::String buttonTexture;
    Kiln::String closeTexture;
    CIwColour titleColor{254, 202, 4, 255};
    int32_t titleFontSize = 100;
    bool isPathWindow = false;
    CIwColour panelColor{0, 174, 239, 230};
    CIwColour accentColor{0, 174, 239, 255};

private:
    void shuttle(const DialogButton& button);
};

}  // namespace KQ

#endif
