/*
 * Hosts a dialogue controller as an overlay and turns taps, keys, the back button and answer
 * buttons into calls on it. The controller is built in the constructor, joins the scene's root
 * when resources load, and is detached and dropped on release; input handlers test for it because
 * it can be gone. Skipping stops the campaign script and asks the script handler to hide the
 * dialogue, after which the scene accepts no more gestures.
 */
#include "KQDialogScene.h"

#include "KQAnalytics.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQGame.h"

#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3eKeyboard.h"

namespace KQ {

const Kiln::ResourceGroup RG_DIALOG("kq-dialog");

namespace {

CampaignScriptHandler* scriptHandler()
{
    Game* game = GetZUDeze();
    return game ? game->campaignScriptHandler.Get() : nullptr;
}

}  // namespace

DialogScene::DialogScene(bool skipOption) : skipOption(skipOption)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // What the controller loads while it is built is filed under the dialogue's group, so that
    // releaseResources can remove it as a whole. The default group is made current again straight
    // afterwards, or later loads would land in the dialogue's group and vanish with it.
    if (resources)
        resources->SetCurrentGroup(RG_DIALOG);
    // The dialogue is no piece of a game: its components take no component ids.
    {
        TEV::RegistrationPause const noIds;
        controller = new Dialog;
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

DialogScene::~DialogScene() = default;

void DialogScene::loadResources()
{
    TEV::RegistrationPause const noIds;
    TEV::Scene::loadResources();
    if (controller)
        GetRoot()->Add(Ptr<TEV::Component>(controller.Get()));
    if (!skipOption)
        return;
    // The key itself is the caption when there is no game or no string table.
    Kiln::String text("dialog_skip");
    if (Game* game = GetZUDeze())
        if (Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("gameStrings")))
            text = strings->Msg(text);
    skipButton = new TEV::UITextButton(text.c_str(), TEV::UITextArea::TEXTFIT_NONE, "#roboto");
    skipButton->SetSize(300.0f, 100.0f);
    skipButton->SetTextColor(255, 255, 255, 255);
    GetRoot()->Add(Ptr<TEV::Component>(skipButton.Get()), 0.0f, 0.0f);
    skipButton->SetDrawLayer(8);
    skipButton->SetAnimLayer(8);
    skipButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
}

void DialogScene::releaseResources()
{
    // Not the framework scene's release: that would drop the default group, which holds the
    // pictures of the scene the dialogue was shown over.
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->ResetUIState(this);
    if (controller) {
        // The member is emptied before Clear runs, so a call that comes back into the scene
        // meanwhile finds no controller. The local reference keeps the dialogue alive until it has
        // left its parent.
        Ptr<Dialog> const gone = controller;
        controller = nullptr;
        gone->Clear();
        if (TEV::Component* parent = gone->GetParent())
            parent->RemoveChild(Ptr<TEV::Component>(gone.Get()));
    }
    skipButton = nullptr;
    // The group goes only after the scene has let go of the controller and the skip button that
    // use its pictures.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_DIALOG);
    if (CampaignScriptHandler* handler = scriptHandler())
        handler->HideDialog(false);
}

bool DialogScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (skipped || !event)
        return false;
    if (skipButton && event->Is(TEV::UIButtonEvent::CLASS_NAME) && accepter == skipButton->GetAccepterFace()) {
        // Held: the skip takes the scene off the stack.
        Ptr<DialogScene> const keep(this);
        Skip();
        return TEV::Scene::ProcessGesture(accepter, event);
    }
    // The cast picks out the controller's GestureAccepter base, so that the two pointers compared
    // have the same type. A tap on the controller is consumed here and does not reach the base
    // scene.
    if (controller && event->Is(Kiln::TapGestureEvent::CLASS_NAME) &&
        accepter == static_cast<Kiln::GestureAccepter*>(controller.Get())) {
        auto const* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        controller->onTap(tap->x, tap->y);
        return true;
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

int DialogScene::ProcessKeyboardEvent(s3eKeyboardEvent* event)
{
    if (!event || !controller)
        return 0;
    switch (event->m_Key) {
    case s3eKeyEnter:
    case s3eKeySpace:
    case s3eKeyNumPadEnter:
        controller->OnKeyContinue();
        return 1;
    default:
        return 0;
    }
}

bool DialogScene::OnBackButtonTapped()
{
    if (!controller)
        return false;
    if (skipOption) {
        Ptr<DialogScene> const keep(this);
        Skip();
    } else {
        // The back button has no position of its own, so it counts as a tap at the origin.
        controller->onTap(0.0f, 0.0f);
    }
    return true;
}

void DialogScene::OnButtonTapped(int index)
{
    if (controller) {
        // Held: the answer's branch may end the dialogue.
        Ptr<Dialog> const keep = controller;
        keep->OnButtonTapped(index);
    }
}

// The current item is read before the script is cleaned, and the dialogue is hidden last. A skip
// during a replay is not reported to the analytics. The caller must hold a reference to the scene:
// HideDialog may release the scene's other owners, and the skipped flag is written after it.
void DialogScene::Skip()
{
    Game* game = GetZUDeze();
    if (game && !CampaignScriptHandler::IsReplaying())
        game->GetAnalytics().SetDialogSkip();
    CampaignScriptHandler* handler = scriptHandler();
    if (handler && game && game->campaignScript) {
        // The replay of a saved mission must stop where the player stopped the script.
        Ptr<CampaignScriptItem> const next = game->campaignScript->GetCurrentItem();
        if (next && next->command)
            handler->AddDialogSkipDecision(next->command->commandId);
        game->campaignScript->Clean();
    }
    if (handler)
        handler->HideDialog(true);
    skipped = true;
}

}  // namespace KQ
