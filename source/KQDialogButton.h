// An image button with a centred caption that stands for a campaign script item: the
// answers of the dialogue's menu (kind 1, their scene the dialogue scene), and the coloured
// and shuttle buttons of the map's information window (kinds 0 and 2, their scene the
// current one).
#ifndef KQ_DIALOG_BUTTON_H
#define KQ_DIALOG_BUTTON_H

#include "KQShuttleInfo.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"

#include "Kiln/KilnString.h"

#include "IwColour.h"

namespace Kiln {
class BaseScene;
}

namespace KQ {

class CampaignScriptItem;

class DialogButton : public TEV::Button {
public:
    enum Kind : int {
        KIND_COLOURED = 0,
        KIND_ANSWER = 1,
        KIND_SHUTTLE = 2,
    };
    static constexpr const char* kAnswerImage = "campaign/answer.png";
    static constexpr const char* kImportantImage = "campaign/important.png";

    // An answer of the dialogue; the image is not used.
    DialogButton(const Kiln::String& caption, Ptr<CampaignScriptItem> item, int id, int width, int height,
                 const Kiln::String& image);
    // A coloured button: its item is the interpreter's script of that name, else none and the
    // name is kept.
    DialogButton(const Kiln::String& caption, const CIwColour& colour, const Kiln::String& scriptName, int id,
                 int width, const Kiln::String& image);
    ~DialogButton() override;
    KILN_CLASS_NAME(TEV::Button)

    void Init(const Kiln::String& caption, Ptr<CampaignScriptItem> item, int id, int width, int height,
              const Kiln::String& image, Kiln::BaseScene* scene);
    void SetShuttle(const ShuttleInfo& shuttle);
    // A pulsing marker left of the button: the answer the story leans on.
    void AddImportant();
    // The caption label's height, then its width.
    void AutoAdjustSize() override;

    Ptr<CampaignScriptItem> GetScriptItem() const;
    TEV::BMLabel* GetCaptionLabel() const { return captionLabel.Get(); }
    TEV::Area* GetImportantMarker() const { return important.Get(); }
    int GetKind() const { return kind; }
    const Kiln::String& GetScriptName() const { return scriptName; }
    // A flight's mission button runs its mission by name even where a script item has it.
    void SetScriptName(const Kiln::String& name) { scriptName = name; }
    const Kiln::String& GetShuttleDestination() const { return shuttleDestination; }
    int GetShuttleCost() const { return shuttleCost; }

private:
    Ptr<TEV::BMLabel> captionLabel;
    Ptr<CampaignScriptItem> scriptItem;
    CIwColour colour{255, 255, 255, 255};
    Kiln::String scriptName;
    int kind = KIND_COLOURED;
    Kiln::String shuttleDestination;
    int shuttleCost = 0;
    Ptr<TEV::Area> important;
};

}  // namespace KQ

#endif
