// The overlay scene of a scripted conversation: it hosts the dialogue controller, hands it
// taps, the continue keys and the answer buttons, and offers a skip button when the
// handler asks for one. The script handler makes it, puts it below the pause scene and
// takes it away; its pictures live in the resource group "kq-dialog" and go with it.
#ifndef KQ_DIALOG_SCENE_H
#define KQ_DIALOG_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"

namespace TEV {
class UITextButton;
}

namespace KQ {

class Dialog;

extern const Kiln::ResourceGroup RG_DIALOG;

class DialogScene : public TEV::Scene {
public:
    // The skip option: whether the scene offers its skip button.
    explicit DialogScene(bool skipOption);
    ~DialogScene() override;

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Enter, Space and the keypad's Enter continue the conversation.
    int ProcessKeyboardEvent(s3eKeyboardEvent* event) override;
    // Skips with the skip option, else continues.
    bool OnBackButtonTapped() override;
    // An answer button.
    void OnButtonTapped(int index) override;
    // The rest of the conversation goes: the script's run stops and the dialogue hides.
    void Skip();

    Dialog* GetDialog() const { return controller.Get(); }
    TEV::UITextButton* GetSkipButton() const { return skipButton.Get(); }
    bool IsSkipped() const { return skipped; }

private:
    Ptr<Dialog> controller;
    bool skipOption = false;
    Ptr<TEV::UITextButton> skipButton;
    bool skipped = false;
};

}  // namespace KQ

#endif
