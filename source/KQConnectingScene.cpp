/*
 * Runs the overlay on one countdown: Show(true) sets the time and starts the fade-in, update takes
 * the elapsed milliseconds off it, and once none is left update calls Show(false), which fades
 * out. loadResources has to build the label and the hidden root before Show has anything to fade.
 * Until then SetText just stores the key, which the label picks up when it is built.
 */
#include "KQConnectingScene.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ConnectingScene, "ConnectingScene");

ConnectingScene::ConnectingScene(const Kiln::String& key, float timeMs) : timeLeft(timeMs), textKey(key) {}

ConnectingScene::~ConnectingScene() = default;

Kiln::String ConnectingScene::keyText() const
{
    // Without a game or its string table the key itself is returned, so the label still has
    // something to show.
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("gameStrings") : nullptr;
    return strings ? strings->Msg(textKey) : textKey;
}

void ConnectingScene::loadResources()
{
    // The overlay is no piece of the game.
    TEV::RegistrationPause const pause;
    TEV::Scene::loadResources();
    auto* top = dynamic_cast<TEV::Area*>(GetRoot());
    if (!top)
        return;
    top->SetBgType(TEV::Area::BG_IMAGE);
    top->SetTexture("common/dark_layer.png");
    // Nothing underneath reacts while the overlay shows.
    top->AcceptTap(false);
    top->AcceptDrag(false);
    top->AcceptSwipe(false);
    messageLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, top->GetWidth(), top->GetHeight(),
                                    keyText().c_str(), false);
    messageLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    messageLabel->SetColor(255, 220, 0, 255);
    messageLabel->SetFontSize2Scale(80);
    messageLabel->SetTextAutoresizing(true);
    messageLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    messageLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    top->Add(Ptr<TEV::Component>(messageLabel.Get()));
    top->SetVisible(false);
    top->SetModelAlpha(0);
    // The member starts as true, so without this line the first update with no time left would
    // start a fade-out of an overlay that is already hidden.
    shown = false;
}

void ConnectingScene::Show(bool show, float timeMs)
{
    TEV::Component* top = GetRoot();
    if (show) {
        if (top) {
            top->SetVisible(true);
            top->clearAnimations();
            top->BeginAnimation();
            top->SetModelAlpha(255);
            top->CommitAnimation(kFadeSeconds, Kiln::ANIM_EASE_NONE);
        }
        timeLeft = timeMs;
        shown = true;
        return;
    }
    if (top) {
        // From what shows now: a fade-in still under way must not play on to full opacity.
        top->RemoveAnimation(nullptr);
        top->BeginAnimation();
        top->SetModelAlpha(0);
        top->SetVisible(false);
        top->CommitAnimation(kFadeSeconds, Kiln::ANIM_EASE_NONE);
    }
    shown = false;
}

void ConnectingScene::SetText(const Kiln::String& key)
{
    textKey = key;
    if (messageLabel)
        messageLabel->SetText(keyText().c_str());
}

bool ConnectingScene::update(float ms)
{
    if (timeLeft > 0.0f)
        timeLeft -= ms;
    // Show(true, 1500) followed by two updates of 1000 goes from 1500 to 500 to -500; the second
    // hides the overlay and puts the time back to 0. Testing shown keeps a hidden overlay from
    // fading out again on every frame.
    if (timeLeft <= 0.0f && shown) {
        Show(false, 0.0f);
        timeLeft = 0.0f;
    }
    return TEV::Scene::update(ms);
}

bool ConnectingScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    return TEV::Scene::ProcessGesture(accepter, event);
}

}  // namespace KQ
