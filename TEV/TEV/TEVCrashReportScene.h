// The crash report: a modal scene that tells the player the game probably crashed before,
// takes a message and offers Send (the report with the zipped profiles), Delete (the
// unfinished games it was given) and Ignore. The scene below is stopped while it shows.
#ifndef TEV_CRASH_REPORT_SCENE_H
#define TEV_CRASH_REPORT_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace Kiln {
class SavedFilesUploader;
}  // namespace Kiln

namespace TEV {

class Area;
class BMLabel;
class UIInputBox;
class UITextButton;

class CrashReportScene : public Scene {
public:
    KILN_CLASS_NAME(Scene)
    static const Kiln::ResourceGroup RG_CRASHREPORTSCENE;
    enum ButtonId { BUTTON_SEND = 0, BUTTON_IGNORE_TOO = 1, BUTTON_IGNORE = 2, BUTTON_DELETE = 3 };

    // The uploader is the application's (not owned); the files are deleted on Delete.
    CrashReportScene(Kiln::SavedFilesUploader* uploader, std::vector<Kiln::String> files);
    ~CrashReportScene() override;

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;

    // 0 Send, 3 Delete, 1 and 2 Ignore; larger ids are ignored.
    void OnButtonTapped(int id) override;
    void Send();
    void Delete();
    // The scene below plays again and this one leaves the stack.
    void Close();

    UIInputBox* GetInput() const { return input.Get(); }
    UITextButton* GetButton(int index) const { return buttons[index].Get(); }
    const std::vector<Kiln::String>& GetFiles() const { return files; }

private:
    Kiln::SavedFilesUploader* uploader;
    std::vector<Kiln::String> files;
    Ptr<BMLabel> title;
    Ptr<BMLabel> messageLabel;
    Ptr<UIInputBox> input;
    Ptr<UITextButton> buttons[3];
    int buttonIds[3] = {BUTTON_SEND, BUTTON_DELETE, BUTTON_IGNORE};
    Ptr<Area> dialog;
    Ptr<Kiln::BaseScene> stoppedScene;
};

}  // namespace TEV

#endif
