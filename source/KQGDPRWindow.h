// The consent window: asks the player to agree to the processing of personal data that the
// online features need. For now it shows the consent text over the menu and records its
// opening; the close button closes it and the choice stays as it was.
#ifndef KQ_GDPR_WINDOW_H
#define KQ_GDPR_WINDOW_H

#include "TEV/TEVUIWindow.h"

namespace TEV {
class UITextArea;
}

namespace KQ {

class GDPRWindow : public TEV::UIWindow {
public:
    GDPRWindow();
    ~GDPRWindow() override;

    // The window's resize, then the text inside its frame.
    void SetSize(float width, float height) override;
    TEV::UITextArea* GetMainText() const { return mainText.Get(); }

private:
    Ptr<TEV::UITextArea> mainText;
};

}  // namespace KQ

#endif
