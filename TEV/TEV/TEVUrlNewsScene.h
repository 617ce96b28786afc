// A news page from the web over the game, shown once: a dark layer, the page in a web view,
// a close image in the top right corner and, when the news names a further link, a wide
// button at the bottom that opens it in the system browser. Only web addresses (http and
// https) are opened. This system's web view draws local pages alone (a web address would
// only go to the browser and leave the view empty): the view shows a bundle or documents
// page as it is, and the bundle's own news page in place of any other; when that page cannot
// be read either, the overlay does not open.
#ifndef TEV_URL_NEWS_SCENE_H
#define TEV_URL_NEWS_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

struct s3eWebView;

namespace TEV {

class Area;
class BMLabel;

class UrlNewsScene : public Scene {
public:
    // caption: the button's text; empty gives "tell me more".
    UrlNewsScene(const Kiln::String& pageUrl, const Kiln::String& linkUrl, const Kiln::String& caption);
    ~UrlNewsScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Closes the overlay while it shows; otherwise the key goes on to the scenes below.
    bool OnBackButtonTapped() override;
    // Shows the overlay with its page, or closes it for good.
    void ShowWebview(bool show);

    static constexpr const char* kBundlePage = "rom://news/index.html";

    static bool IsWebAddress(const Kiln::String& address);
    // The page the view shows for the given one: itself when it is local, else the bundle's.
    static Kiln::String ShownPage(const Kiln::String& address);

    bool IsShown() const { return isShown; }
    bool HasWebView() const { return webView != nullptr; }
    s3eWebView* GetWebView() const { return webView; }
    Area* GetCloseImage() const { return closeImage.Get(); }
    Area* GetButton() const { return button.Get(); }
    BMLabel* GetButtonLabel() const { return buttonLabel.Get(); }
    const Kiln::String& GetPageUrl() const { return pageUrl; }
    const Kiln::String& GetLinkUrl() const { return linkUrl; }

private:
    void acceptGestures(bool on);

    Kiln::String pageUrl;
    Kiln::String linkUrl;
    Kiln::String buttonText;
    Ptr<Area> darkLayer;
    Ptr<Area> closeImage;
    Ptr<Area> button;
    Ptr<BMLabel> buttonLabel;
    bool isShown = false;
    s3eWebView* webView = nullptr;
};

}  // namespace TEV

#endif
