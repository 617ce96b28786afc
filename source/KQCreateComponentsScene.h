// A developer's preview of a layout definition file: the developer types its path and
// confirms, and the file's components are built in a frame whose size (arrow keys) and UI
// scale (D, S) change from the keyboard; R reads the file again. Opened from the developer
// console's "KQ" tab.
#ifndef KQ_CREATE_COMPONENTS_SCENE_H
#define KQ_CREATE_COMPONENTS_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {
class Area;
class UIInputBox;
class UITextButton;
}  // namespace TEV

namespace KQ {

class CreateComponentsScene : public TEV::Scene {
public:
    static constexpr const char* kStartPath = "ComponentsConf/common/message_window.yaml";
    static constexpr float kMinFrameSide = 20.0f;
    static constexpr float kMinUIScale = 0.1f;

    CreateComponentsScene();
    ~CreateComponentsScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    int ProcessKeyboardEvent(s3eKeyboardEvent* event) override;
    // Back to the main menu.
    bool OnBackButtonTapped() override;

    // Builds the file's components anew in the frame, at its size and the UI scale.
    void UpdateComponents();
    const Kiln::String& GetFilePath() const { return filePath; }
    TEV::Area* GetPreviewFrame() const { return previewFrame.Get(); }
    TEV::UIInputBox* GetPathInput() const { return pathInput.Get(); }
    TEV::UITextButton* GetConfirmButton() const { return confirmButton.Get(); }
    float GetUIScale() const { return uiScale; }

private:
    Kiln::String filePath;
    Ptr<TEV::Area> previewFrame;
    Ptr<TEV::UIInputBox> pathInput;
    Ptr<TEV::UITextButton> confirmButton;
    float uiScale = 1.0f;
};

}  // namespace KQ

#endif
