// A scene that shows one native web page over a black full-screen backdrop with a close
// button, over a given background picture, or at a given rectangle. As a stand-alone scene it
// takes the main scene's place, shows its page full-screen once loaded and returns to the
// scene it replaced when closed (close button, back button or CloseWebView). A page that
// fails to load gives way to the bundle's offline page.
#ifndef TEV_WEB_VIEW_SCENE_H
#define TEV_WEB_VIEW_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRect.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"

#include "s3eTypes.h"

typedef struct s3eWebView s3eWebView;

namespace TEV {

class Area;

// Distances from the edges of the target area inwards.
struct WebViewInset {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

extern const Kiln::ResourceGroup RG_WEBVIEW;

class WebViewScene : public Scene {
public:
    using CloseCallback = fastdelegate::FastDelegate0<>;
    static constexpr const char* kOfflinePage = "rom://no_connection.html";
    static constexpr const char* kCloseImage = "common/close_default.png";

    explicit WebViewScene(CloseCallback onClose = CloseCallback());
    ~WebViewScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    void releaseResources() override;
    bool update(float ms) override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;

    // A null scene changes nothing.
    void SetAsStandaloneScene(Kiln::BaseScene* returnTo, const Kiln::String& url);
    void ShowBigWebViewWithClose(const Kiln::String& url);
    void ShowWebView(const Kiln::String& url, const WebViewInset& inset);
    // Surface pixels, exactly.
    void ShowWebViewAtRect(const Kiln::String& url, const Kiln::RectT<int>& rect);
    Kiln::RectT<int> GetPixelRect();
    void SetWebViewCloseButtonPosition(float x, float y);
    void SetWebViewCloseButtonSize(float width, float height);
    void SetWebViewBG(const char* image, float x, float y, float width, float height);
    void ShowWebViewBG();
    void HideWebViewBG();
    void CloseWebView();
    void SetLinksToOpenInExternBrowser(bool on);
    // Lets the native view go, as destruction does.
    void Clean();

    static int32 OnFailedLoading(s3eWebView* view, void* systemData, void* userData);
    static int32 OnURLNavigateCallback(s3eWebView* view, void* systemData, void* userData);

    s3eWebView* GetNativeView() const { return view; }
    Area* GetCloseButton() const { return closeButton.Get(); }
    Area* GetBackground() const { return background.Get(); }
    bool IsCloseRequested() const { return closeRequested; }
    bool NeedsLayout() const { return needsLayout; }
    bool IsStandalone() const { return standalone; }

private:
    Area* rootArea() const;
    void ensureCloseButton();
    // The whole-screen page's close button in the screen's top right corner; the page's
    // insets below it.
    WebViewInset placeCornerClose();
    // The root area and the close button catch (or stop catching) taps, drags and swipes.
    void catchGestures(bool remove);
    void backgroundChanged();

    bool openLinksExternally = true;
    s3eWebView* view = nullptr;
    WebViewInset insets;
    bool closeRequested = false;
    bool needsLayout = true;
    bool fixedRect = false;
    // The page fills the screen under a close button in its corner (ShowBigWebViewWithClose).
    bool cornerClose = false;
    Ptr<Area> closeButton;
    Ptr<Area> background;
    CloseCallback closeCallback;
    bool standalone = false;
    Ptr<Kiln::BaseScene> returnScene;
    Kiln::String address;
    float closeWidth = 100;
    float closeHeight = 100;
};

}  // namespace TEV

#endif
