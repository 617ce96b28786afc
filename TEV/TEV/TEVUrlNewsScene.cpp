/*
 * Builds the news overlay once when the scene loads and then lets ShowWebview switch it on or off.
 * Showing picks a readable page, fades the root in and creates the native web view over the dark
 * layer; closing fades the root out and destroys the view. Taps and the back button lead to the
 * same method, so isShown, the accepted gestures and the web view change together.
 */
#include "TEV/TEVUrlNewsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "IwDebug.h"
#include "s3eFile.h"
#include "s3eOSExec.h"
#include "s3eWebView.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UrlNewsScene, "UrlNewsScene");

UrlNewsScene::UrlNewsScene(const Kiln::String& pageUrl, const Kiln::String& linkUrl, const Kiln::String& caption)
    : pageUrl(pageUrl), linkUrl(linkUrl), buttonText(caption)
{
}

UrlNewsScene::~UrlNewsScene()
{
    // The view is a plain handle owned by the scene, and it is still open when the scene goes
    // while the overlay shows.
    if (webView)
        s3eWebViewDestroy(webView);
}

bool UrlNewsScene::IsWebAddress(const Kiln::String& address)
{
    // The scheme must stand at position 0; an empty address or one with the scheme further in is
    // refused.
    return address.find("https://", false) == 0 || address.find("http://", false) == 0;
}

Kiln::String UrlNewsScene::ShownPage(const Kiln::String& address)
{
    // Only the prefix is examined, so a local page may still be missing. ShowWebview checks that
    // the file exists.
    const bool local = address.find("rom://", false) == 0 || address.find("ram://", false) == 0;
    return local ? address : Kiln::String(kBundlePage);
}

void UrlNewsScene::loadResources()
{
    Scene::loadResources();
    Component* root = GetRoot();
    if (!root)
        return;
    // Nothing below the overlay takes a gesture while it shows.
    acceptGestures(true);
    darkLayer = new Area("common/dark_layer.png", Area::BG_IMAGE);
    darkLayer->SetPosition(root->GetX(), root->GetY());
    darkLayer->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(Ptr<Component>(darkLayer.Get()));
    closeImage = new Area("common/close_win.png", Area::BG_IMAGE);
    closeImage->SetSize(90, 90);
    closeImage->SetPosition(darkLayer->GetWidth() - 100, 10);
    darkLayer->Add(Ptr<Component>(closeImage.Get()));
    button = new Area("common/button.png", Area::BG_IMAGE);
    // With the pivot in the middle the position names the button's centre. On a layer 768 high the
    // centre is at 673, so the button spans 583 to 763 and leaves 5 below it.
    button->SetPivot(0.5f, 0.5f);
    button->SetSize(800, 180);
    button->SetPosition(darkLayer->GetWidth() / 2, darkLayer->GetHeight() - 95);
    darkLayer->Add(Ptr<Component>(button.Get()));
    const UIManager* manager = UIManager::Get();
    // The label gets a string, not null, even when there is no manager or no default font.
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    // The text box is smaller than the button: 800 by 180 leaves 740 by 125 for the text.
    buttonLabel = new BMLabel(font, 30, 25, button->GetWidth() - 60, button->GetHeight() - 55, "", false);
    buttonLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    buttonLabel->SetTextAutoresizing(true);
    buttonLabel->SetFontSize2Scale(70);
    buttonLabel->SetColor(CIwColour{0, 204, 255, 255});
    buttonLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    buttonLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    buttonLabel->SetText(buttonText.isEmpty() ? "tell me more" : buttonText.c_str());
    button->Add(Ptr<Component>(buttonLabel.Get()));
    // Comes last because showing needs the dark layer and the button to exist.
    ShowWebview(true);
}

void UrlNewsScene::acceptGestures(bool on)
{
    Component* root = GetRoot();
    if (root) {
        root->AcceptTap(!on);
        root->AcceptDrag(!on);
        root->AcceptSwipe(!on);
    }
    // The images do not exist yet at the first call from loadResources, hence the checks;
    // ShowWebview calls again once they do.
    if (closeImage)
        closeImage->AcceptTap(!on);
    if (button)
        button->AcceptTap(!on);
}

void UrlNewsScene::ShowWebview(bool show)
{
    Component* root = GetRoot();
    // Before loadResources has built the layer a call does nothing.
    if (!root || !darkLayer)
        return;
    isShown = show;
    // Closed, the scene stays on the stack invisible: the scenes below take gestures again.
    acceptGestures(show);
    // A fade still running from an earlier call must not go on working against the new state.
    root->clearAnimations();
    const Kiln::String page = ShownPage(pageUrl);
    // Only showing needs the page, so closing works even when the file is gone. On failure the
    // state and the gestures set just above are turned back, and the root is hidden without a
    // fade.
    if (show && !s3eFileCheckExists(page.c_str())) {
        S3E_TRACE("GAME", "News: \"%s\" cannot be shown and \"%s\" is missing: the overlay stays closed",
                  pageUrl.c_str(), page.c_str());
        isShown = false;
        acceptGestures(false);
        root->SetVisible(false);
        root->SetModelAlpha(0);
        if (webView)
            s3eWebViewDestroy(webView);
        webView = nullptr;
        return;
    }
    if (show) {
        root->SetVisible(true);
        // Set outside the animation, this is where the fade starts; the 255 set after
        // BeginAnimation is where it ends.
        root->SetModelAlpha(0);
        root->BeginAnimation();
        root->SetModelAlpha(255);
        root->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // The button shows only for a link that a tap would open; ProcessGesture makes the same
        // check.
        button->SetVisible(IsWebAddress(linkUrl));
        if (!webView)
            webView = s3eWebViewCreate(S3E_FALSE);
        // The overlay is already visible here, and it stays up without a page until it is closed.
        if (!webView)
            return;
        s3eWebViewNavigate(webView, page.c_str());
        darkLayer->WarpAnimation();
        // Below the close image, above the button.
        Kiln::RectT<int> const rect = darkLayer->GetRectInSurfacePixels(30, 30, 120, 200, true);
        s3eWebViewShow(webView, rect.x, rect.y, rect.width, rect.height, 0);
        return;
    }
    root->BeginAnimation();
    root->SetVisible(false);
    root->SetModelAlpha(0);
    root->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // The native view goes at once and does not wait for the fade. Clearing the pointer keeps the
    // destructor from destroying it a second time, and lets the next show create a new one.
    if (webView)
        s3eWebViewDestroy(webView);
    webView = nullptr;
}

bool UrlNewsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // A null accepter stays null through the cast. The test of tapped below keeps it from matching
    // an image that was never created.
    auto* tapped = dynamic_cast<Component*>(accepter);
    bool const tap = event && event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    if (tap && tapped && tapped == button.Get() && IsWebAddress(linkUrl))
        s3eOSExecExecute(linkUrl.c_str(), S3E_FALSE);
    else if (tap && tapped && tapped == closeImage.Get())
        ShowWebview(false);
    // Every gesture that arrives here counts as handled, including those that did nothing.
    return true;
}

bool UrlNewsScene::OnBackButtonTapped()
{
    if (!isShown)
        return false;
    ShowWebview(false);
    return true;
}

}  // namespace TEV
