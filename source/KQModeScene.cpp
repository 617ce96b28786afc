/*
 * Shows a plain page with a mode's name and a notice over a background, and sends the player back
 * to the menu. loadResources records the mode and builds the page; ProcessGesture turns a tap into
 * OnBackButtonTapped, so both ways out share one path.
 */
#include "KQModeScene.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

// The pointer is stored, not the text, so titleKey must stay valid until loadResources has read
// it; a string literal does.
ModeScene::ModeScene(int32_t mode, const char* titleKey) : mode(mode), titleKey(titleKey) {}

ModeScene::~ModeScene() = default;

void ModeScene::loadResources()
{
    TEV::Scene::loadResources();
    Game* game = GetZUDeze();
    // A scene made with kNoMode leaves the last used mode untouched.
    if (game && mode != kNoMode)
        game->lastUsedMode = mode;
    TEV::Component* root = GetRoot();
    root->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    background = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    background->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(background);

    const Kiln::String name = game ? game->CommonText(titleKey) : Kiln::String(titleKey);
    title =
        new TEV::BMLabel("#roboto", 100, root->GetHeight() * 0.35f, root->GetWidth() - 200, 200, name.c_str(), false);
    title->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    title->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    title->SetFontSize2Scale(110);
    root->Add(Ptr<TEV::Component>(title.Get()));
    title->SetTextAutoresizing(true);

    const Kiln::String later = game ? game->CommonText("mode_later") : Kiln::String("mode_later");
    // The title is 200 high, so starting 240 below its top leaves a gap of 40.
    notice = new TEV::BMLabel("#roboto", 150, root->GetHeight() * 0.35f + 240, root->GetWidth() - 300, 300,
                              later.c_str(), false);
    notice->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    notice->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    notice->SetFontSize2Scale(60);
    root->Add(Ptr<TEV::Component>(notice.Get()));
    notice->SetTextAutoresizing(true);
}

bool ModeScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return OnBackButtonTapped();
    return TEV::Scene::ProcessGesture(accepter, event);
}

// Has an effect only after loadResources, which creates both labels.
void ModeScene::HideStandInPage()
{
    if (title)
        title->SetVisible(false);
    if (notice)
        notice->SetVisible(false);
}

bool ModeScene::OnBackButtonTapped()
{
    if (Game* game = GetZUDeze())
        game->GoToMenu();
    return true;
}

}  // namespace KQ
