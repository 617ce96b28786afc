// The consent window: asks the player to agree to the processing of personal data that the
// online features need. Ticking the box and confirming enables the online account and
// connects; refusing first explains what that means and then, confirmed, puts the profile
// offline and logs out. Its parts come from a layout file; a part the file lacks is simply
// absent.
#ifndef KQ_GDPR_WINDOW_H
#define KQ_GDPR_WINDOW_H

#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVUIWindow.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Area;
class UICheckBox;
class UITextArea;
class UITextButton;
}  // namespace TEV

namespace KQ {

class GDPRWindow : public TEV::UIWindow {
public:
    static const char* const kLayoutFile;

    GDPRWindow();
    ~GDPRWindow() override;

    // The window's resize, then the layout's parts for the new size.
    void SetSize(float width, float height) override;
    using TEV::UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The agreement view and the refusal view, one into the other.
    void FlipState();
    // Carries out the choice of the view shown and closes the window.
    void ProcessAndClose();

    bool IsRefusing() const { return refusing != 0; }
    TEV::UICheckBox* GetAgreementCheckBox() const { return agreementCheckBox.Get(); }
    TEV::UITextButton* GetOkButton() const { return okButton.Get(); }
    TEV::UITextButton* GetDisagreeButton() const { return disagreeButton.Get(); }
    TEV::UITextButton* GetPrivacyLink() const { return privacyLink.Get(); }
    TEV::UITextArea* GetMainText() const { return mainText.Get(); }
    const std::vector<Ptr<TEV::Area>>& GetAgreementParts() const { return agreementParts; }

private:
    // OK is offered only while the box is ticked (or in the refusal view).
    void enableOk(bool on);
    // The refusal view's shorter window, or the agreement view's full one.
    void closeUp(bool on);
    void setText(TEV::UITextArea* area, const char* key);

    int32_t refusing = 0;
    // How far the refusal view raised the buttons and shortened the window.
    float lifted = 0.0f;
    TEV::ComponentsLoader loader;
    Ptr<TEV::UICheckBox> agreementCheckBox;
    Ptr<TEV::UITextButton> okButton;
    Ptr<TEV::UITextButton> disagreeButton;
    Ptr<TEV::UITextButton> privacyLink;
    std::vector<Ptr<TEV::Area>> agreementParts;
    Ptr<TEV::UITextArea> mainText;
};

}  // namespace KQ

#endif
