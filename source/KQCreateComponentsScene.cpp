/*
 * Turns a typed path into built components: loadResources lays out the frame, the path field and
 * the button, ProcessGesture takes over the path once the file exists, and UpdateComponents
 * rebuilds the frame's children from it. A handled key may change the frame's size or uiScale and
 * ends in the same rebuild, so what shows comes from filePath, the frame's size and uiScale
 * together. The confirm button gets its place from the path field, which therefore has to be
 * placed first.
 */
#include "KQCreateComponentsScene.h"

#include "KQGame.h"
#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnFile.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CreateComponentsScene, "CreateComponentsScene");

CreateComponentsScene::CreateComponentsScene() = default;
CreateComponentsScene::~CreateComponentsScene() = default;

void CreateComponentsScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    previewFrame = new TEV::Area(0, 0, 0, 0);
    previewFrame->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(Ptr<TEV::Component>(previewFrame.Get()));
    previewFrame->CenterX();
    previewFrame->CenterY();

    pathInput = new TEV::UIInputBox("config file path", 200, 200, 200, 255, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW,
                                    nullptr);
    pathInput->SetSize(800, 100);
    root->Add(Ptr<TEV::Component>(pathInput.Get()));
    pathInput->CenterX();
    pathInput->CenterY();
    pathInput->SetText(kStartPath);
    if (TEV::BMLabel* label = pathInput->GetLabel())
        label->SetFontSize2Scale(40);

    confirmButton =
        new TEV::UITextButton("Confirm", 50, 50, 200, 255, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    confirmButton->SetSize(350, 100);
    if (TEV::BMLabel* label = confirmButton->GetLabel())
        label->SetFontSize2Scale(40);
    root->Add(Ptr<TEV::Component>(confirmButton.Get()));
    confirmButton->CenterY();
    confirmButton->SetX(pathInput->GetX() + pathInput->GetWidth() + 30);
    confirmButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
}

bool CreateComponentsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // Gestures of other widgets go to the base class. An event from the button is consumed here
    // even when the path is empty or names no file, in which case the fields stay for another try.
    if (!confirmButton || accepter != static_cast<Kiln::GestureAccepter*>(confirmButton.Get()))
        return TEV::Scene::ProcessGesture(accepter, event);
    const Kiln::String typed = pathInput->GetText();
    if (!typed.isEmpty() && Kiln::File::fileExists(typed.c_str())) {
        filePath = typed;
        pathInput->SetVisible(false);
        confirmButton->SetVisible(false);
        UpdateComponents();
    }
    return true;
}

int CreateComponentsScene::ProcessKeyboardEvent(s3eKeyboardEvent* event)
{
    // Keys act on release (m_Pressed is 0), so one press makes one step.
    if (!event || event->m_Pressed != 0 || !previewFrame)
        return false;
    float width = previewFrame->GetWidth();
    float height = previewFrame->GetHeight();
    switch (event->m_Key) {
    case s3eKeyLeft:
        width += 20;
        break;
    case s3eKeyRight:
        width -= 20;
        break;
    case s3eKeyUp:
        height += 20;
        break;
    case s3eKeyDown:
        height -= 20;
        break;
    case s3eKeyD:
        uiScale += 0.1f;
        break;
    case s3eKeyS:
        // Below 0 every layout would come out mirrored; 0 would collapse it.
        uiScale = std::max(uiScale - 0.1f, kMinUIScale);
        break;
    // Nothing changes here, but the rebuild below loads the file again, which picks up edits made
    // to it meanwhile.
    case s3eKeyR:
        break;
    default:
        return false;
    }
    // A frame that shrank to nothing would leave nothing to look at, or turn inside out.
    previewFrame->SetSize(std::max(width, kMinFrameSide), std::max(height, kMinFrameSide));
    previewFrame->CenterX();
    previewFrame->CenterY();
    UpdateComponents();
    return true;
}

void CreateComponentsScene::UpdateComponents()
{
    if (!previewFrame)
        return;
    // The old children go first, so a file that fails to load leaves an empty frame instead of the
    // previous layout.
    previewFrame->RemoveAllChildren();
    TEV::ComponentsLoader loader;
    loader.SetRootComponent(previewFrame.Get());
    loader.SetUIScale(uiScale);
    if (loader.Load(filePath))
        loader.Resize(true);
    else
        S3E_TRACE("GAME", "Component loader: \"%s\" does not load; nothing is built", filePath.c_str());
}

bool CreateComponentsScene::OnBackButtonTapped()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
    // Reported as handled even without a game.
    return true;
}

}  // namespace KQ
