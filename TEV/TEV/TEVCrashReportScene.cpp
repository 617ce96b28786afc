/*
 * Builds a modal dialog in code and turns its buttons into actions on a list of files and a shared
 * uploader. loadResources lays out the widgets, listens to the buttons and stops the scene that
 * was current. A press arrives in ProcessGesture, becomes an id through buttonIds and goes to
 * OnButtonTapped, which sends, deletes or does neither, then closes. Close restarts the stopped
 * scene and asks the game to remove this one; releaseResources drops the widgets and then their
 * resource group.
 */
#include "TEV/TEVCrashReportScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnSavedFilesUploader.h"
#include "Kiln/KilnSingleton.h"

#include "IwDebug.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(CrashReportScene, "CrashReportScene");

const Kiln::ResourceGroup CrashReportScene::RG_CRASHREPORTSCENE("crashreportscene");

namespace crash_report {

constexpr float kDialogWidth = 1147.0f;
constexpr float kDialogHeight = 905.0f;
constexpr float kButtonWidth = 350.0f;
constexpr float kButtonHeight = 150.0f;

// Gives null while there is no UI manager; the widgets are then created with a null font.
const char* defaultFont()
{
    UIManager* ui = UIManager::Get();
    return ui ? ui->GetDefaultFont() : nullptr;
}

}  // namespace crash_report

CrashReportScene::CrashReportScene(Kiln::SavedFilesUploader* uploader, std::vector<Kiln::String> files)
    : uploader(uploader), files(std::move(files))
{
}

CrashReportScene::~CrashReportScene() = default;

void CrashReportScene::loadResources()
{
    using namespace crash_report;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // Whatever is loaded from here on belongs to this scene's own group, which releaseResources
    // can remove on its own. The default group has to be current again at the end, or later loads
    // would join a group that goes away with this dialog.
    if (resources)
        resources->SetCurrentGroup(RG_CRASHREPORTSCENE);
    Scene::loadResources();
    Component* top = GetRoot();
    dialog = new Area(0, 0, 0, 255);
    dialog->SetSize(kDialogWidth, kDialogHeight);
    dialog->SetPivot(0.5f, 0.5f);
    dialog->SetPosition(top->GetWidth() / 2.0f, top->GetHeight() / 2.0f);
    top->Add(Ptr<Component>(dialog.Get()));

    const char* font = defaultFont();
    title = new BMLabel(font, "Crash report", false);
    title->SetSize(kDialogWidth, 500.0f);
    title->SetPivot(0.5f, 0.5f);
    title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    title->SetVAlign(Kiln::TextStyle::VerticalAlign(3));
    title->SetFontSize2Scale(100);
    title->SetPosition(kDialogWidth / 2.0f, 100.0f);
    dialog->Add(Ptr<Component>(title.Get()));

    messageLabel = new BMLabel(font,
                               "The game probably crashed before. Please send us your feedback and we will be able to "
                               "fix the issue. If the problem remains try delete your unfinished games.",
                               false);
    messageLabel->SetSize(kDialogWidth - 100.0f, 600.0f);
    messageLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    messageLabel->SetVAlign(Kiln::TextStyle::VerticalAlign(0));
    messageLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    messageLabel->SetFontSize2Scale(40);
    messageLabel->SetPosition(50.0f, 200.0f);
    dialog->Add(Ptr<Component>(messageLabel.Get()));

    const char* captions[3] = {"Send", "Delete", "Ignore"};
    // The centres lie one button width apart, so the buttons touch: 1147 / 2 = 573.5 gives 223.5,
    // 573.5 and 923.5. The order of the captions must match buttonIds, because a press is looked
    // up by index.
    const float xs[3] = {kDialogWidth / 2.0f - kButtonWidth, kDialogWidth / 2.0f, kDialogWidth / 2.0f + kButtonWidth};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new UITextButton(captions[i], "common/button.png", UITextArea::TextfitType(0), font);
        buttons[i]->SetSize(kButtonWidth, kButtonHeight);
        buttons[i]->SetPivot(0.5f, 0.5f);
        buttons[i]->SetTextColor(255, 255, 255, 255);
        if (BMLabel* label = buttons[i]->GetLabel())
            label->SetFontSize2Scale(40);
        buttons[i]->SetPosition(xs[i], kDialogHeight - 100.0f);
        buttons[i]->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        dialog->Add(Ptr<Component>(buttons[i].Get()));
    }

    input = new UIInputBox("write message here", "common/input_border.png", UITextArea::TextfitType(0), font);
    input->SetSize(kDialogWidth - 100.0f, 370.0f);
    input->SetPivot(0.5f, 0.5f);
    input->AcceptTap(true);
    input->SetCursorColor(255, 255, 255, 255);
    input->SetTextColor(255, 255, 255, 255);
    input->SetPadding(40.0f, 40.0f, 40.0f, 40.0f);
    if (BMLabel* label = input->GetLabel())
        label->SetFontSize2Scale(35);
    input->SetMultiline(Kiln::TextStyle::Multiline(2));
    if (BMLabel* label = input->GetLabel())
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    // Centred at 540 and 370 high, the box spans 355 to 725. The buttons, centred at 805 and 150
    // high, begin at 730, so there are only 5 units to spare.
    input->SetPosition(kDialogWidth / 2.0f, 540.0f);
    dialog->Add(Ptr<Component>(input.Get()));

    // Only another scene is stopped. If there is none, or this one is already current,
    // stoppedScene stays empty and Close has nothing to restart.
    if (game) {
        Ptr<Kiln::BaseScene> below = game->getCurrentScene();
        if (below && below.Get() != this) {
            stoppedScene = below;
            stoppedScene->Stop();
        }
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void CrashReportScene::releaseResources()
{
    // The widget references go before the group, so this scene holds no widget that uses the
    // group's pictures when they are removed.
    for (Ptr<UITextButton>& button : buttons)
        button = nullptr;
    input = nullptr;
    title = nullptr;
    messageLabel = nullptr;
    dialog = nullptr;
    // Only its own group goes: the default one holds the pictures of the scene below.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_CRASHREPORTSCENE);
    if (UIManager* ui = UIManager::Get())
        ui->ResetUIState(this);
}

bool CrashReportScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // The index is the place in the row, not the id: index 1 is Delete, whose id is 3.
    for (int i = 0; i < 3; ++i) {
        if (UIWindow::IsPushOf(buttons[i].Get(), accepter, event)) {
            OnButtonTapped(buttonIds[i]);
            return true;
        }
    }
    return Scene::ProcessGesture(accepter, event);
}

bool CrashReportScene::OnBackButtonTapped()
{
    // Back acts like Ignore: nothing is sent or deleted.
    Close();
    return true;
}

void CrashReportScene::OnButtonTapped(int id)
{
    switch (id) {
    case BUTTON_SEND:
        Send();
        Close();
        break;
    case BUTTON_DELETE:
        Delete();
        Close();
        break;
    case BUTTON_IGNORE_TOO:
    case BUTTON_IGNORE:
        Close();
        break;
    default:
        break;
    }
}

void CrashReportScene::Send()
{
    // Without an uploader nothing is sent, but OnButtonTapped still closes the dialog.
    if (!uploader)
        return;
    uploader->message = input ? input->GetText() : Kiln::String();
    // The uploader is shared: a bug report sent without its local files before must not
    // leave a crash report without the profiles it is for.
    uploader->packProfiles = true;
    uploader->Upload();
}

void CrashReportScene::Delete()
{
    // A file that is already gone is skipped, and one that cannot be deleted is only traced, so
    // the remaining files still get their turn.
    for (const Kiln::String& path : files)
        if (Kiln::File::fileExists(path.c_str()) && !Kiln::File::fileDelete(path.c_str()))
            S3E_TRACE("TEV", "Crash report: \"%s\" could not be deleted", path.c_str());
}

void CrashReportScene::Close()
{
    if (!game)
        return;
    if (stoppedScene)
        stoppedScene->Play();
    // Cleared so that a second Close does not start the scene below again.
    stoppedScene = nullptr;
    game->RemoveSceneSafely(this);
}

}  // namespace TEV
