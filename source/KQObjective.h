// One row of the objectives window: the objective's picture, its text and a tick or a cross.
#ifndef KQ_OBJECTIVE_H
#define KQ_OBJECTIVE_H

#include "KQMissionDescriptionTypes.h"

#include "TEV/TEVComponent.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class Avatar;

class Objective : public TEV::Component {
public:
    static constexpr float kHeight = 350.0f;
    static constexpr float kResultSize = 120.0f;
    static constexpr const char* kMetImage = "common/dialog_ok.png";
    static constexpr const char* kFailedImage = "common/dialog_cancel.png";

    // The condition must outlive the row.
    Objective(const MissionDescriptionTypes::WinCondition& condition, bool failed, float width);
    ~Objective() override;

    // Each replaces the part made before.
    void CreateAvatar();
    void CreateText();
    void CreateResult(bool failed);
    // Picture and text fade in after the delay (seconds), the sound follows 0.2 s later and
    // the tick or cross 0.4 s later.
    void ShowAnimated(float delay);

    bool IsFailed() const { return failed; }
    Avatar* GetPicture() const { return picture.Get(); }
    TEV::BMLabel* GetText() const { return text.Get(); }
    TEV::Area* GetResult() const { return result.Get(); }

    // The picture's width and height, and the margin the text keeps from each side.
    float pictureSize = 200.0f;

private:
    bool failed;
    Ptr<Avatar> picture;
    Ptr<TEV::BMLabel> text;
    Ptr<TEV::Area> result;
    const MissionDescriptionTypes::WinCondition* condition;
};

}  // namespace KQ

#endif
