/*
 * Lays an overlay over the game while an answer is awaited: a turning connecting image, and a
 * panel for leaving or reconnecting. loadResources builds both, and ShowConnecting, update and
 * ShowInfo switch between them. Two waiting flags drive the rest: setting either asks for the
 * gesture block, and waitingForEvent also starts the time-out and makes ShowInfo open the panel.
 * ProcessGesture serves the two buttons and swallows other gestures while the block is on.
 */
#include "TEV/TEVReconnectScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/Network/KilnNetClient.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ReconnectScene, "ReconnectScene");

const Kiln::ResourceGroup RG_RECONNECTSCENE("reconnectscene");

namespace reconnect_scene {

constexpr float kPanelWidth = 1000;
constexpr float kPanelHeight = 700;
constexpr int kPanelLayer = 7;
constexpr float kButtonWidth = 400;
constexpr float kButtonHeight = 115;
constexpr float kButtonsFromBottom = 190;
// The two buttons span 50 to 450 and 550 to 950 on the 1000 wide panel, which leaves 50 at each
// side and 100 between them.
constexpr float kLeaveX = 50;
constexpr float kReconnectX = 550;
constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kHalfTurnTime = 2.0f;

// Falls back to the manager's default font and then to an empty string, so the result is not null.
// It may point into the given name, which must therefore outlive its use; the callers pass strings
// held in the setting.
const char* fontOr(const Kiln::String& name)
{
    if (!name.isEmpty())
        return name.c_str();
    const UIManager* manager = UIManager::Get();
    return manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
}

}  // namespace reconnect_scene

ReconnectScene::ReconnectScene(Game* owner, const ReconnectSceneSetting& value) : setting(value)
{
    game = owner;
}

ReconnectScene::~ReconnectScene() = default;

// The flag reaches the root inverted: true, as DisableBGGestures passes it, turns off the root's
// acceptance of these four gesture kinds, and false turns it on. Without a root nothing happens.
void ReconnectScene::setRootAccepting(bool on)
{
    if (!root)
        return;
    for (const char* kind : {Kiln::TouchGestureEvent::CLASS_NAME, Kiln::TapGestureEvent::CLASS_NAME,
                             Kiln::DragGestureEvent::CLASS_NAME, Kiln::SwipeGestureEvent::CLASS_NAME})
        root->SetAcceptingEvent(kind, !on);
}

// With mayBlock off neither the flag nor the root changes. Otherwise the flag is set even before
// the root exists, because ProcessGesture tests it on its own.
void ReconnectScene::DisableBGGestures()
{
    if (!mayBlock)
        return;
    blocking = true;
    setRootAccepting(true);
}

void ReconnectScene::EnableBGGestures()
{
    blocking = false;
    setRootAccepting(false);
}

// The wait is recorded even when mayBlock forbids the block, so the time-out in update and the
// panel in ShowInfo work either way.
void ReconnectScene::SetWaitingForEvent()
{
    DisableBGGestures();
    waitingForEvent = true;
}

void ReconnectScene::SetWaitingForSessionLoad()
{
    DisableBGGestures();
    waitingForSessionLoad = true;
}

bool ReconnectScene::InOnlineSession() const
{
    const EventSession* session = GetEventSession();
    return session && session->multiplayer;
}

bool ReconnectScene::IsPanelShown() const
{
    return panel && panel->IsVisible();
}

// The panel must exist already, as the button is placed from its height: 700 - 190 = 510. The
// label comes back through the reference and is centred at 200 across and 47.5 down, with 30 of
// the button's width free on each side.
Ptr<Area> ReconnectScene::makeButton(float x, const Kiln::String& text, Ptr<BMLabel>& label, const char* font)
{
    using namespace reconnect_scene;
    Ptr<Area> button = new Area(setting.buttonTexture.c_str(), Area::BG_IMAGE);
    button->SetSize(kButtonWidth, kButtonHeight);
    button->SetPosition(x, panel->GetHeight() - kButtonsFromBottom);
    button->AcceptTap(false);
    button->AcceptDrag(false);
    panel->Add(Ptr<Component>(button.Get()));
    label = new BMLabel(font, button->GetWidth() / 2, button->GetHeight() / 2 - 10, button->GetWidth() - 60,
                        button->GetHeight(), text.c_str(), false);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetPivot(0.5f, 0.5f);
    label->SetColor(setting.buttonTextColour);
    label->SetFontSize2Scale(setting.buttonFontSize);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->SetTextAutoresizing(true);
    button->Add(Ptr<Component>(label.Get()));
    return button;
}

void ReconnectScene::loadResources()
{
    using namespace reconnect_scene;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // The textures below are to belong to this scene's group. The default group is set again at
    // the end, or later loads elsewhere would land in this one.
    if (resources)
        resources->SetCurrentGroup(RG_RECONNECTSCENE);
    {
        // The overlay is no piece of the game session.
        const RegistrationPause pause;
        Scene::loadResources();
        if (root) {
            // A waiting flag may have been set before there was a root, when the block could not
            // reach it, so it is applied again here.
            if ((waitingForEvent || waitingForSessionLoad) && mayBlock)
                DisableBGGestures();
            Game* owner = dynamic_cast<Game*>(game);
            // The scale works on the panel as a whole, so the sizes and positions inside it stay
            // in unscaled units.
            const float scale = owner ? owner->GetUIScaling() : 1.0f;
            panel = new Area(setting.panelTexture.c_str(), Area::BG_IMAGE);
            panel->SetBgType(Area::BgType(setting.panelBgType));
            panel->SetSize(kPanelWidth, kPanelHeight);
            panel->SetPivot(0.5f, 0.5f);
            panel->SetPosition(root->GetWidth() / 2, root->GetHeight() / 2);
            root->Add(Ptr<Component>(panel.Get()));
            panel->SetDrawLayer(kPanelLayer);
            panel->SetAnimLayer(kPanelLayer);
            panel->SetScaleXY(scale, scale);

            titleLabel = new BMLabel(fontOr(setting.titleFont), panel->GetWidth() / 2, 100, 800, 100,
                                     setting.title.c_str(), false);
            titleLabel->SetPivot(0.5f, 0.5f);
            titleLabel->SetFontSize2Scale(setting.titleFontSize);
            titleLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            titleLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            titleLabel->SetColor(setting.titleColour);
            titleLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
            titleLabel->SetTextAutoresizing(true);
            panel->Add(Ptr<Component>(titleLabel.Get()));

            const char* textFont = fontOr(setting.textFont);
            messageLabel = new BMLabel(textFont, panel->GetWidth() / 2, 300, 900, 130, setting.message.c_str(), false);
            messageLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            messageLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            messageLabel->SetPivot(0.5f, 0.5f);
            messageLabel->SetColor(setting.messageColour);
            messageLabel->SetFontSize2Scale(setting.messageFontSize);
            panel->Add(Ptr<Component>(messageLabel.Get()));

            leaveButton = makeButton(kLeaveX, setting.menuText, leaveLabel, textFont);
            // Alone on the panel, the leave button moves to the middle. The reconnect button is
            // still built, only hidden, and ProcessGesture checks that it is visible.
            if (!setting.showReconnectButton)
                leaveButton->CenterX();
            reconnectButton = makeButton(kReconnectX, setting.reconnectText, reconnectLabel, textFont);
            reconnectButton->SetVisible(setting.showReconnectButton);
            panel->SetVisible(false);

            connectingImage = new Area(setting.connectingTexture.c_str(), Area::BG_IMAGE);
            connectingImage->SetSize(setting.connectingWidth, setting.connectingHeight);
            connectingImage->SetPivot(0.5f, 0.5f);
            connectingImage->SetPosition(setting.connectingX, setting.connectingY);
            root->Add(Ptr<Component>(connectingImage.Get()));
            connectingImage->SetVisible(true);
            // One full turn is made of two half turns of equal time with no easing. It ends at an
            // angle that looks like the start, so a repeat shows no jump or change of speed.
            connectingImage->BeginAnimation();
            connectingImage->SetAngle(-kHalfTurn);
            connectingImage->AddAnimRotKeyframe(kHalfTurnTime, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            connectingImage->SetAngle(-2 * kHalfTurn);
            connectingImage->AddAnimRotKeyframe(kHalfTurnTime, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            connectingImage->SetAnimationRepeatCount(Component::ANIM_ANGLE_HASH, 0);

            connectingDelay = setting.connectingDelay;
            // With a delay the image stays hidden until ShowConnecting is called and update has
            // counted the delay down; without one it shows from the start.
            connectingImage->SetVisible(connectingDelay <= 0);
            delayTimer = 0;
        }
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void ReconnectScene::releaseResources()
{
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
}

bool ReconnectScene::update(float ms)
{
    // Time counts only after ShowConnecting. With a delay of 500 and steps of 16, the 31st step
    // reaches 496 and the 32nd, at 512, shows the image.
    if (connectingPending && connectingDelay > 0) {
        delayTimer += ms;
        if (delayTimer > connectingDelay) {
            delayTimer = 0;
            connectingPending = false;
            showConnectingImage(true);
        }
    }
    // A sent event the server leaves unanswered must not hold the player for ever: past the
    // time-out the panel lets the player leave or connect again.
    if (waitingForEvent && !IsPanelShown() && setting.acknowledgementTimeout > 0) {
        // Counting runs only while the panel is hidden. ShowInfo and the reconnect button both set
        // the timer back to 0, so an attempt to reconnect that stays unanswered brings the panel
        // up again after another full time-out. A time-out of 0 or less turns this off.
        acknowledgementTimer += ms;
        if (acknowledgementTimer >= setting.acknowledgementTimeout)
            ShowInfo();
    }
    return Scene::update(ms);
}

void ReconnectScene::showConnectingImage(bool on)
{
    if (connectingImage)
        connectingImage->SetVisible(on);
}

// With a delay this only marks the image as pending. A ShowInfo that comes before the delay has
// passed clears the mark, so a short wait shows no image. A second call while one is pending does
// not restart the count.
void ReconnectScene::ShowConnecting()
{
    if (connectingDelay > 0) {
        connectingPending = true;
        return;
    }
    showConnectingImage(true);
}

// Ends the connecting phase, including a delay still running, and then goes by waitingForEvent:
// without it the block is lifted, with it the panel opens. That flag is not cleared here, so the
// time-out can run again once the panel is hidden.
void ReconnectScene::ShowInfo()
{
    connectingPending = false;
    delayTimer = 0;
    acknowledgementTimer = 0;
    showConnectingImage(false);
    if (!waitingForEvent) {
        // Nothing to press: the game under the scene must take its gestures again.
        waitingForSessionLoad = false;
        EnableBGGestures();
        return;
    }
    if (panel)
        panel->SetVisible(true);
    DisableBGGestures();
}

bool ReconnectScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    Game* owner = dynamic_cast<Game*>(game);
    // Buttons act only on a tap while the panel is visible; a null event counts as no tap.
    const bool onPanel = IsPanelShown() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    if (onPanel && leaveButton && accepter == leaveButton.Get()) {
        // Held: quitting takes this scene off the stack.
        const Ptr<ReconnectScene> keep(this);
        if (owner)
            owner->QuitGame();
        return true;
    }
    if (onPanel && reconnectButton && reconnectButton->IsVisible() && accepter == reconnectButton.Get()) {
        // The image shows at once here, without the delay, since the player has asked for the
        // connection. Hiding the panel lets update count the time-out again.
        showConnectingImage(true);
        panel->SetVisible(false);
        acknowledgementTimer = 0;
        Kiln::NetClient* client = owner ? owner->GetNetClient() : nullptr;
        if (client)
            client->OpenConnectionAutomatic(owner->GetActiveProfile().Get());
        return true;
    }
    // Other gestures on a button, and taps on one while the panel is hidden, end here and do not
    // reach the scene.
    if (accepter == leaveButton.Get() || accepter == reconnectButton.Get())
        return true;
    if (blocking)
        return true;
    return Scene::ProcessGesture(accepter, event);
}

}  // namespace TEV
