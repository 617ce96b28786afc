/*
 * Builds a panel with a name input, a save button and a close button, and afterwards only switches
 * their visibility. Show and Hide both go through setViewsVisible, which passes over views that do
 * not exist, so they may be called before loadResources. A tap on save hands the typed name to the
 * virtual OnSave and then hides the dialog whatever the result.
 */
#include "TEV/TEVSaveScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVUIInputBox.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(SaveScene, "SaveScene");

// A null name becomes an empty string, as a string cannot be built from a null pointer by every
// constructor.
SaveScene::SaveScene(const char* panelImage, const char* saveImage, const char* closeImage, const char* font)
    : panelPicture(panelImage ? panelImage : ""),
      savePicture(saveImage ? saveImage : ""),
      closePicture(closeImage ? closeImage : ""),
      fontName(font ? font : "")
{
}

SaveScene::~SaveScene() = default;

void SaveScene::loadResources()
{
    // The dialog is no piece of the game.
    const RegistrationPause pause;
    // The pause lasts until the function returns, so it covers the root made here and the views
    // below.
    Scene::loadResources();
    if (!root)
        return;
    panel = new Area(panelPicture.c_str(), Area::BG_IMAGE);
    panel->SetSize(500, 300);
    root->Add(Ptr<Component>(panel.Get()), 500, 200);
    panel->CenterX();
    ButtonUtils::CreateButtonHelper(panel.Get(), closeButton, BUTTON_CLOSE, closePicture.c_str(), 450, 0, false, this);
    if (closeButton)
        closeButton->SetSize(52, 52);
    ButtonUtils::CreateButtonHelper(panel.Get(), saveButton, BUTTON_SAVE, savePicture.c_str(), 10, 170, false, this);
    if (saveButton) {
        saveButton->SetSize(300, 110);
        saveButton->CenterX();
    }
    nameInput = new UIInputBox("", UITextArea::TEXTFIT_NONE, fontName.c_str());
    nameInput->SetSize(450, 100);
    panel->Add(Ptr<Component>(nameInput.Get()), 20, 52);
    nameInput->Enable();
    nameInput->SetCursorColor(255, 255, 255, 255);
    nameInput->SetTextColor(255, 255, 255, 255);
    // Comes last because it reaches only the views that exist by now.
    Hide();
}

void SaveScene::releaseResources()
{
    Scene::releaseResources();
}

void SaveScene::setViewsVisible(bool visible)
{
    // The root is switched too: Scene::draw then skips the whole tree, and IsAtRest counts it as
    // quiet.
    for (Component* view :
         {root.Get(), static_cast<Component*>(saveButton.Get()), static_cast<Component*>(nameInput.Get()),
          static_cast<Component*>(closeButton.Get()), static_cast<Component*>(panel.Get())})
        if (view)
            view->SetVisible(visible);
}

void SaveScene::Show()
{
    setViewsVisible(true);
}

void SaveScene::Hide()
{
    setViewsVisible(false);
}

bool SaveScene::OnSave(const Kiln::String& name)
{
    EventSession* session = GetEventSession();
    // Without a session this fails with no notice; the notice below is for a write that failed.
    if (!session)
        return false;
    if (session->SaveSessionToFile(name))
        return true;
    // The player must not walk away believing the game is safe.
    if (Game* game = GetTEVGame())
        game->ShowSavedGameNotice(Game::NOTICE_NOT_SAVED, name);
    return false;
}

void SaveScene::OnButtonTapped(int id)
{
    if (id == BUTTON_SAVE) {
        OnSave(nameInput ? Kiln::String(nameInput->GetText()) : Kiln::String());
        Hide();
    } else if (id == BUTTON_CLOSE) {
        Hide();
    }
}

bool SaveScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // An input box gets its gestures directly, past the button and focus handling of
    // Scene::ProcessGesture, which the others still go through.
    if (accepter && accepter->Is(UIInputBox::CLASS_NAME))
        return static_cast<UIInputBox*>(accepter)->ProcessGesture(event);
    return Scene::ProcessGesture(accepter, event);
}

}  // namespace TEV
