/*
 * Drives one native web view from the scene's update loop. The show methods navigate and place the
 * view at once, and store the insets or the fixed-rectangle mark that later layouts depend on. The
 * close button and the back button only raise closeRequested, and a changed background or screen
 * size can raise needsLayout; update then acts on one of the two per call, closing first. The
 * native callbacks carry this scene as user data, so Clean unregisters them before it destroys the
 * view. For stand-alone use, SetAsStandaloneScene has to run before loadResources, which opens the
 * page.
 */
#include "TEV/TEVWebViewScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVWebView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eWebView.h"

#include <cmath>
#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(WebViewScene, "WebViewScene");

const Kiln::ResourceGroup RG_WEBVIEW("webview");

namespace {

// The close button's touch area reaches this far while it is placed, and this far after.
constexpr float kCloseReachWhilePlacing = 20.0f;
constexpr float kCloseReach = 30.0f;
// Added above the close button only in portrait on the iPhone X layout; landscape starts at 0.
constexpr float kNotchedTop = 120.0f;
constexpr float kPageGap = 5.0f;
// Times the button's width, measured from the right edge: a button 100 wide leaves a gap of 5.
constexpr float kCloseRightFactor = 1.05f;

// The loops in catchGestures and SetWebViewBG count to 3 by hand, so a gesture added here has to
// be added to their bounds too.
const char* const* webSceneGestures()
{
    static const char* const names[3] = {Kiln::TapGestureEvent::CLASS_NAME, Kiln::DragGestureEvent::CLASS_NAME,
                                         Kiln::SwipeGestureEvent::CLASS_NAME};
    return names;
}

// Keeps CloseWebView from changing scenes when there is no game or the app is already shutting
// down.
bool webSceneAppRunning()
{
    return Kiln::GetGame() && !Kiln::BaseApp::shuttingDown;
}

}  // namespace

WebViewScene::WebViewScene(CloseCallback onClose) : closeCallback(onClose)
{
    // Creation may give null; no callback is registered then, and the later show, resize and close
    // paths skip their native calls.
    view = s3eWebViewCreate(S3E_TRUE);
    if (view) {
        s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, this, view);
        // Matches openLinksExternally, which starts as true: the flag records whether this
        // callback is registered.
        s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, this, view);
    }
}

WebViewScene::~WebViewScene()
{
    Clean();
    address = Kiln::String();
    returnScene = nullptr;
    background = nullptr;
    closeButton = nullptr;
}

// May run more than once: the view is set to null at the end, so a second call, such as the
// destructor's after an explicit one, returns at once.
void WebViewScene::Clean()
{
    if (!view)
        return;
    if (openLinksExternally) {
        openLinksExternally = false;
        s3eWebViewUnRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, view);
    }
    s3eWebViewUnRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, view);
    s3eWebViewClearCache(view);
    s3eWebViewDestroy(view);
    view = nullptr;
}

// Null when there is no root or when it is not an Area; the callers check for both with one test.
Area* WebViewScene::rootArea() const
{
    return dynamic_cast<Area*>(GetRoot());
}

void WebViewScene::SetAsStandaloneScene(Kiln::BaseScene* returnTo, const Kiln::String& url)
{
    if (!returnTo)
        return;
    standalone = true;
    returnScene = returnTo;
    address = url;
}

void WebViewScene::loadResources()
{
    // The group is made current before the base class loads, and releaseResources removes it and
    // puts the default group back.
    if (Kiln::ResourceManager* rm = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        rm->SetCurrentGroup(RG_WEBVIEW);
    Scene::loadResources();
    if (standalone)
        ShowBigWebViewWithClose(address);
}

void WebViewScene::releaseResources()
{
    if (Kiln::ResourceManager* rm = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        rm->RemoveGroup(RG_WEBVIEW);
        rm->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
}

void WebViewScene::ensureCloseButton()
{
    if (!closeButton)
        closeButton = new Area(kCloseImage, Area::BG_IMAGE);
}

// The flag is passed straight on to SetAcceptingEvent, so false starts catching and true stops it.
// The close button is skipped while it does not exist, which is why callers create it first.
void WebViewScene::catchGestures(bool remove)
{
    for (int i = 0; i < 3; ++i) {
        if (Component* root = GetRoot())
            root->SetAcceptingEvent(webSceneGestures()[i], remove);
        if (closeButton)
            closeButton->SetAcceptingEvent(webSceneGestures()[i], remove);
    }
}

WebViewInset WebViewScene::placeCornerClose()
{
    WebViewInset inset;
    Area* root = rootArea();
    if (!root)
        return inset;
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    const float screenWidth = screen ? screen->GetVirtualWidth() : root->GetWidth();
    const float screenHeight = screen ? screen->GetVirtualHeight() : root->GetHeight();
    // A square screen counts as portrait here, since only a width greater than the height rules
    // the notch out.
    const float top = !(screenWidth > screenHeight) && Kiln::Utils::IsIPhoneXLayout() ? kNotchedTop : 0.0f;

    ensureCloseButton();
    closeButton->hitMargin = Component::Margin{kCloseReachWhilePlacing, kCloseReachWhilePlacing,
                                               kCloseReachWhilePlacing, kCloseReachWhilePlacing};
    if (closeButton->GetParent() != root)
        root->Add(closeButton);
    // On a screen 640 wide with a button 100 wide, x is 640 - 105 = 535.
    closeButton->SetPosition(std::trunc(screenWidth) - kCloseRightFactor * closeWidth, top);
    closeButton->SetSize(closeWidth, closeHeight);
    closeButton->hitMargin = Component::Margin{kCloseReach, kCloseReach, kCloseReach, kCloseReach};
    closeButton->SetVisible(true);
    // With a button 100 high the page starts at 0 + 100 + 5 = 105, or at 120 + 100 + 5 = 225 below
    // a notch.
    inset.top = top + closeHeight + kPageGap;
    return inset;
}

void WebViewScene::ShowBigWebViewWithClose(const Kiln::String& url)
{
    closeRequested = false;
    Area* root = rootArea();
    if (!root)
        return;
    root->SetBgColor(0, 0, 0, 255);
    root->SetBgType(Area::BG_COLOR);
    root->SetVisible(true);
    const WebViewInset inset = placeCornerClose();
    ShowWebView(url, inset);
    // Has to follow ShowWebView, which clears the flag; set earlier it would be lost, and a screen
    // size change would no longer move the button.
    cornerClose = true;
    catchGestures(false);
}

// Measures the background while it is visible, else the root, so showing or hiding the background
// changes the page's rectangle. Without either the result is an empty rectangle.
Kiln::RectT<int> WebViewScene::GetPixelRect()
{
    Component* target = background && background->IsVisible() ? static_cast<Component*>(background.Get()) : GetRoot();
    if (!target)
        return Kiln::RectT<int>();
    // Running animations are brought to their end first, so that the rectangle is the final one
    // and not one from midway.
    target->WarpAnimation();
    return target->GetRectInSurfacePixels(insets.left, insets.right, insets.top, insets.bottom, true);
}

void WebViewScene::ShowWebView(const Kiln::String& url, const WebViewInset& inset)
{
    // Kept for later: GetPixelRect reads the insets again on each new layout.
    insets = inset;
    cornerClose = false;
    if (Component* root = GetRoot())
        root->SetVisible(true);
    closeRequested = false;
    // The view is shown below at a freshly measured rectangle, so a layout still pending from
    // before is dropped.
    needsLayout = false;
    fixedRect = false;
    if (!view)
        return;
    s3eWebViewNavigate(view, url.c_str());
    const Kiln::RectT<int> rect = GetPixelRect();
    s3eWebViewShow(view, rect.x, rect.y, rect.width, rect.height, 0);
}

void WebViewScene::ShowWebViewAtRect(const Kiln::String& url, const Kiln::RectT<int>& rect)
{
    cornerClose = false;
    if (Component* root = GetRoot())
        root->SetVisible(true);
    closeRequested = false;
    needsLayout = false;
    // Makes backgroundChanged leave the page where the caller put it.
    fixedRect = true;
    if (!view)
        return;
    s3eWebViewNavigate(view, url.c_str());
    s3eWebViewShow(view, rect.x, rect.y, rect.width, rect.height, 0);
}

void WebViewScene::SetWebViewCloseButtonPosition(float x, float y)
{
    ensureCloseButton();
    // Puts the button on the highest draw and animation layers, above a background that may be
    // added to the root later.
    closeButton->SetDrawLayer(Component::kHighestLayer);
    closeButton->SetAnimLayer(Component::kHighestLayer);
    closeButton->hitMargin = Component::Margin{kCloseReachWhilePlacing, kCloseReachWhilePlacing,
                                               kCloseReachWhilePlacing, kCloseReachWhilePlacing};
    if (Component* root = GetRoot())
        root->Add(closeButton);
    closeButton->SetPosition(x, y);
    closeButton->SetSize(closeWidth, closeHeight);
    closeButton->SetVisible(true);
    catchGestures(false);
}

void WebViewScene::SetWebViewCloseButtonSize(float width, float height)
{
    closeWidth = width;
    closeHeight = height;
    if (closeButton)
        closeButton->SetSize(width, height);
}

// The picture is added hidden and does not affect the page until ShowWebViewBG makes it visible.
// It accepts the same gestures as the root, and ProcessGesture swallows them.
void WebViewScene::SetWebViewBG(const char* image, float x, float y, float width, float height)
{
    // A page opened again over the open scene replaces its background.
    if (background)
        background->RemoveFromParent();
    background = new Area(image, Area::BG_IMAGE);
    background->SetPosition(x, y);
    background->SetSize(width, height);
    background->SetVisible(false);
    for (int i = 0; i < 3; ++i)
        background->SetAcceptingEvent(webSceneGestures()[i], false);
    if (Component* root = GetRoot())
        root->Add(background);
}

void WebViewScene::backgroundChanged()
{
    if (!fixedRect)
        needsLayout = true;
}

void WebViewScene::ShowWebViewBG()
{
    if (!background)
        return;
    background->SetVisible(true);
    backgroundChanged();
}

void WebViewScene::HideWebViewBG()
{
    if (!background)
        return;
    background->SetVisible(false);
    backgroundChanged();
}

// Hides the view but keeps it, so another page can be shown later; only Clean destroys it. The
// scene change comes before the callback, so the callback runs with the switch already asked for.
void WebViewScene::CloseWebView()
{
    cornerClose = false;
    if (view) {
        s3eWebViewHide(view);
        s3eWebViewClearCache(view);
    }
    if (Area* root = rootArea()) {
        root->SetBgType(Area::BG_NONE);
        root->SetVisible(false);
    }
    if (closeButton)
        closeButton->SetVisible(false);
    catchGestures(true);
    if (background) {
        background->SetVisible(false);
        backgroundChanged();
    }
    if (standalone && webSceneAppRunning() && returnScene)
        Kiln::GetGame()->changeScene(returnScene);
    if (closeCallback)
        closeCallback();
}

// Registers or unregisters only on a real change, so the callback is not registered twice and the
// flag stays in step with it.
void WebViewScene::SetLinksToOpenInExternBrowser(bool on)
{
    if (on == openLinksExternally)
        return;
    openLinksExternally = on;
    if (!view)
        return;
    if (on)
        s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, this, view);
    else
        s3eWebViewUnRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, view);
}

bool WebViewScene::update(float ms)
{
    Scene::update(ms);
    // The close asked for by a gesture or the back button happens here, not inside the event
    // handler. A layout still pending waits for a later update.
    if (closeRequested) {
        CloseWebView();
        if (background) {
            background->SetVisible(false);
            backgroundChanged();
        }
        closeRequested = false;
    } else if (needsLayout) {
        // Several changes between two updates end in a single resize.
        needsLayout = false;
        const Kiln::RectT<int> rect = GetPixelRect();
        if (view)
            s3eWebViewResize(view, rect.x, rect.y, rect.width, rect.height);
    }
    return true;
}

bool WebViewScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (accepter && closeButton && accepter == static_cast<Kiln::GestureAccepter*>(closeButton.Get())) {
        closeRequested = true;
        return true;
    }
    // Gestures on the backdrop or picture count as handled and do nothing, so they do not reach
    // the base class.
    if (accepter && ((background && accepter == static_cast<Kiln::GestureAccepter*>(background.Get())) ||
                     (GetRoot() && accepter == static_cast<Kiln::GestureAccepter*>(GetRoot()))))
        return true;
    return Scene::ProcessGesture(accepter, event);
}

// A second press before the next update returns false, since the close is already under way.
bool WebViewScene::OnBackButtonTapped()
{
    if (closeRequested)
        return false;
    closeRequested = true;
    return true;
}

void WebViewScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    Scene::OnScreenSizeChanged(screen);
    // The whole-screen page keeps its close button in the new corner and follows the new
    // size at once: no frame shows it at the old one.
    if (cornerClose && !closeRequested && view && GetRoot() && GetRoot()->IsVisible()) {
        // The insets are taken anew because the notch offset depends on orientation: turning a
        // notched screen to landscape brings the top from 225 to 105 with the default button.
        insets = placeCornerClose();
        const Kiln::RectT<int> rect = GetPixelRect();
        s3eWebViewResize(view, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    needsLayout = true;
}

// The event's data is read as the address that failed. A null address also leads to the offline
// page, as it cannot be compared.
int32 WebViewScene::OnFailedLoading(s3eWebView* failed, void* systemData, void*)
{
    // The offline page itself missing must not send the view round in a circle.
    const char* asked = static_cast<const char*>(systemData);
    if (!failed || (asked && std::strcmp(asked, kOfflinePage) == 0))
        return 0;
    EventSession* session = GetEventSession();
    // Component registration is off only around this navigation and is switched on again right
    // after it.
    if (session)
        session->SetRegisteringComponents(false);
    s3eWebViewNavigate(failed, kOfflinePage);
    if (session)
        session->SetRegisteringComponents(true);
    return 0;
}

int32 WebViewScene::OnURLNavigateCallback(s3eWebView* target, void* systemData, void* userData)
{
    return WebView::OnURLNavigateCallback(target, systemData, userData);
}

}  // namespace TEV
