/*
 * Shows a popup over a dimmed background for the platform game service, with a sign-in button or,
 * for a signed-in player, buttons for achievements, leaderboard and sign-out. loadResources builds
 * the components and starts the opening animation, and ProcessGesture turns taps and button pushes
 * into service calls. Closing runs in two steps: Close starts the reverse animation, and its end
 * callback removes the scene. The signed-in state is read once while loading, so the buttons do
 * not change while the window is open.
 */
#include "TEV/TEVGooglePlayScene.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVGameServiceStubs.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(GooglePlayScene, "GooglePlayScene");

namespace {

// The close button answers taps this far around it.
constexpr float kCloseReach = 70.0f;
constexpr float kWindowWidth = 1150.0f;
constexpr float kWindowHeight = 1200.0f;

// Null when there is no game or when the adapter is not in the list; AddService destroys an
// adapter that reports itself unavailable. Callers have to check for it.
GooglePlayServices* service()
{
    Game* game = GetTEVGame();
    return game ? game->GetGameSocialServices().Get<GooglePlayServices>() : nullptr;
}

}  // namespace

GooglePlayScene::GooglePlayScene(const Setting& setting) : setting(setting) {}

GooglePlayScene::~GooglePlayScene() = default;

// A missing adapter counts as signed out, so the window then offers the sign-in button.
bool GooglePlayScene::IsSignedIn()
{
    GooglePlayServices* adapter = service();
    return adapter && adapter->signedIn;
}

// Makes a button from its settings and registers this scene as its listener, which is how pushes
// reach ProcessGesture. Size and position are left to the caller, as they differ between the two
// layouts.
Ptr<UITextButton> GooglePlayScene::MakeButton(const Setting::TextArea& look)
{
    Ptr<UITextButton> button = new UITextButton(look.text.c_str(), UITextArea::TextfitType(3), nullptr);
    button->SetBg(look.background);
    button->SetTextColor(look.colour);
    button->SetPadding(look.padding[0], look.padding[1], look.padding[2], look.padding[3]);
    if (BMLabel* label = button->GetLabel())
        label->SetFontSize2Scale(look.fontSize);
    button->SetPivot(0.5f, 0.5f);
    button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    return button;
}

void GooglePlayScene::loadResources()
{
    Scene::loadResources();
    Component* top = GetRoot();
    top->AcceptTap(false);
    const float d = Component::ANIM_DURATION;

    overlay = new Area(20, 20, 20, 230);
    overlay->SetSize(top->GetWidth(), top->GetHeight());
    overlay->SetPivot(0.5f, 0.5f);
    // The values set before BeginAnimation are the starting state and those set after it the
    // target, so the overlay fades from 0 to 255. Swapping the two would lose the fade.
    overlay->SetModelAlpha(0);
    top->Add(Ptr<Component>(overlay.Get()));
    overlay->CenterX();
    overlay->CenterY();
    overlay->BeginAnimation();
    overlay->SetModelAlpha(255);
    overlay->AddAnimationKeyframe(d, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));

    window = new Area(Area::BgType(0));
    window->SetBg(setting.windowBackground);
    window->SetPivot(0.5f, 0.5f);
    window->SetSize(kWindowWidth, kWindowHeight);
    // With the pivot in the middle, this point is the window's centre: half the root's height
    // down, and windowX across.
    window->SetPosition(setting.windowX, top->GetHeight() / 2.0f);
    window->AcceptTap(false);
    window->SetModelAlpha(0);
    // The window grows from a tenth of its size to full size in the same time as the overlay fades
    // in; Close plays both backwards.
    window->SetScaleXY(0.1f, 0.1f);
    top->Add(Ptr<Component>(window.Get()));
    window->BeginAnimation();
    window->SetModelAlpha(255);
    window->SetScaleXY(1.0f, 1.0f);
    window->AddAnimationKeyframe(d, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));

    closeButton = new Area(Area::BgType(0));
    closeButton->SetBg(setting.closeButtonBackground);
    closeButton->SetSize(setting.closeButtonSize[0], setting.closeButtonSize[1]);
    // Measured from the window's right edge: for a button 100 wide, x is 1150 - (100 + 113) = 937.
    // A wider button moves left by its extra width.
    closeButton->SetPosition(window->GetWidth() - (setting.closeButtonSize[0] + 113.0f), 90.0f);
    closeButton->hitMargin = Component::Margin{kCloseReach, kCloseReach, kCloseReach, kCloseReach};
    closeButton->AcceptTap(false);
    window->Add(Ptr<Component>(closeButton.Get()));

    titleLabel =
        new BMLabel(setting.title.font.c_str(), 575.0f, 180.0f, 800.0f, 100.0f, setting.title.text.c_str(), false);
    titleLabel->SetHAlign(Kiln::TextStyle::HorizontalAlign(2));
    titleLabel->SetVAlign(Kiln::TextStyle::VerticalAlign(3));
    titleLabel->SetColor(setting.title.colour);
    titleLabel->SetPivot(0.5f, 0.5f);
    window->Add(Ptr<Component>(titleLabel.Get()));

    // Just one of the two layouts is built, so the button members of the other stay unset.
    // ProcessGesture still hands all four to IsPushOf.
    if (IsSignedIn()) {
        struct Row {
            // A reference to the scene's own member, so the assignment in the loop fills that
            // member and ProcessGesture can recognise the button later.
            Ptr<UITextButton>& button;
            const Setting::TextArea& look;
            float width;
            float y;
        } const rows[] = {
            {achievementsTextButton, setting.achievementsButton, setting.signInButton.size[0], 400.0f},
            {leaderboardTextButton, setting.leaderboardButton, setting.signInButton.size[0], 650.0f},
            {signOutTextButton, setting.signOutButton, setting.signOutButton.size[0], 900.0f},
        };
        // The achievements and leaderboard buttons take the sign-in button's width but keep their
        // own heights; the sign-out button uses its own size for both. The rows lie 250 apart, at
        // 400, 650 and 900.
        for (const Row& row : rows) {
            row.button = MakeButton(row.look);
            row.button->SetSize(row.width, row.look.size[1]);
            window->Add(Ptr<Component>(row.button.Get()));
            row.button->SetY(row.y);
            row.button->CenterX();
        }
    } else {
        signInTextButton = MakeButton(setting.signInButton);
        signInTextButton->SetSize(setting.signInButton.size[0], setting.signInButton.size[1]);
        window->Add(Ptr<Component>(signInTextButton.Get()));
        signInTextButton->CenterX();
        signInTextButton->CenterY();
    }
}

// Taps are sorted by the component that accepted them, then pushes of the four buttons; anything
// else goes to the base scene.
bool GooglePlayScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        // Taps inside the window never close it; outside it or on the close button they do.
        if (window && accepter == static_cast<Kiln::GestureAccepter*>(window.Get()))
            return true;
        if ((closeButton && accepter == static_cast<Kiln::GestureAccepter*>(closeButton.Get())) ||
            (GetRoot() && accepter == static_cast<Kiln::GestureAccepter*>(GetRoot()))) {
            Close();
            return true;
        }
    }
    if (UIWindow::IsPushOf(signInTextButton.Get(), accepter, event)) {
        // The window closes even when there is no adapter, and it does not wait for the result of
        // the sign-in.
        if (GooglePlayServices* adapter = service())
            adapter->SignIn();
        Close();
        return true;
    }
    if (UIWindow::IsPushOf(signOutTextButton.Get(), accepter, event)) {
        if (GooglePlayServices* adapter = service())
            adapter->SignOut();
        Close();
        return true;
    }
    if (UIWindow::IsPushOf(achievementsTextButton.Get(), accepter, event)) {
        // Goes to every registered service, not just the one whose state the window shows, and
        // leaves the window open. The leaderboard button below does the same.
        if (Game* game = GetTEVGame())
            game->GetGameSocialServices().ShowAchievementsGui();
        return true;
    }
    if (UIWindow::IsPushOf(leaderboardTextButton.Get(), accepter, event)) {
        if (Game* game = GetTEVGame())
            game->GetGameSocialServices().ShowLeaderboardGui(setting.leaderboardName.c_str());
        return true;
    }
    return Scene::ProcessGesture(accepter, event);
}

void GooglePlayScene::Close()
{
    // Repeated taps during the closing animation must not restart it, or the end would be put off.
    // Before loadResources has made the components there is nothing to animate, and the call does
    // nothing.
    if (closing || !window || !overlay)
        return;
    closing = true;
    const float d = Component::ANIM_DURATION;
    // The opening animation may still be running when the player closes, so it is dropped before
    // the fade-out begins.
    overlay->clearAnimations();
    overlay->BeginAnimation();
    overlay->SetModelAlpha(0);
    overlay->CommitAnimation(d, Kiln::AnimEaseType(0));
    window->clearAnimations();
    window->BeginAnimation();
    window->SetModelAlpha(0);
    window->SetScaleXY(0.1f, 0.1f);
    // Set on the window only and before the commit, so that the end of this animation leads to
    // OnCloseAnimEnd once. Without the callback the scene would stay in the game, invisible.
    window->SetAnimationStoppedCallback(fastdelegate::MakeDelegate(this, &GooglePlayScene::OnCloseAnimEnd), nullptr);
    window->CommitAnimation(d, Kiln::AnimEaseType(0));
}

// The scene removes itself here, from within a callback of its own window, so it leaves the
// removal to the game's RemoveSceneSafely and touches no member afterwards.
void GooglePlayScene::OnCloseAnimEnd()
{
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->RemoveSceneSafely(this);
}

}  // namespace TEV
