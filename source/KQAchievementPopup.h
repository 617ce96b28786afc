// The banner of a completed achievement at the top of the screen: its picture in a round
// frame and, on a panel beside it, its title and completed text. Built once per completion
// and handed to the popup queue, which owns it until it has been shown.
#ifndef KQ_ACHIEVEMENT_POPUP_H
#define KQ_ACHIEVEMENT_POPUP_H

#include "TEV/TEVArea.h"

namespace TEV {
class Achievement;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AchievementPopup : public TEV::Area {
public:
    explicit AchievementPopup(TEV::Achievement* achievement);
    ~AchievementPopup() override;
    KILN_CLASS_NAME(TEV::Area)

    // The banner's height on the running screen, at the scale notices are shown at and never
    // under its least size on the device: the room a screen that leaves space for it needs.
    static float ShownHeight();

    TEV::Area* GetPanel() const { return panel.Get(); }
    TEV::Area* GetFrame() const { return frame.Get(); }
    TEV::Area* GetImage() const { return image.Get(); }
    TEV::BMLabel* GetTitleLabel() const { return titleLabel.Get(); }
    TEV::BMLabel* GetDescriptionLabel() const { return descriptionLabel.Get(); }

private:
    TEV::Achievement* achievement;
    Ptr<TEV::Area> panel;
    Ptr<TEV::Area> frame;
    Ptr<TEV::Area> image;
    Ptr<TEV::BMLabel> titleLabel;
    Ptr<TEV::BMLabel> descriptionLabel;
};

}  // namespace KQ

#endif
