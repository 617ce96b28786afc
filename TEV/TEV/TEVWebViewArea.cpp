/*
 * Keeps two native web views, a main page and a status page, over the same rectangle of the area.
 * Both are created in the constructor and count as hidden until shown; an address set in the
 * meantime is only stored, and showing the view navigates to it. When the main page finishes
 * loading, its callback hides the status view.
 */
#include "TEV/TEVWebViewArea.h"

#include "s3eDevice.h"
#include "s3eWebView.h"

namespace TEV {

namespace {

// The operating-system identifier whose views keep their cache when they go.
constexpr int32 kWebViewKeepsCacheOs = 3;

}  // namespace

WebViewArea::WebViewArea() : Area(BG_NONE)
{
    mainView = s3eWebViewCreate(S3E_TRUE);
    statusView = s3eWebViewCreate(S3E_TRUE);
    // The finished callback is added only after the failed one was accepted, and Clean removes
    // them in the same nested order.
    if (mainView &&
        s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, this, mainView) == S3E_RESULT_SUCCESS)
        s3eWebViewRegister(S3E_WEBVIEW_FINISHED_LOADING, OnFinishedLoading, this, mainView);
    // No finished callback here: only the main page's loading may hide the status view.
    if (statusView)
        s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, this, statusView);
}

WebViewArea::~WebViewArea()
{
    Clean();
}

void WebViewArea::SetUrl(const Kiln::String& value)
{
    mainAddress = value;
    if (mainView && !mainHidden)
        s3eWebViewNavigate(mainView, mainAddress.c_str());
}

void WebViewArea::SetUrlForStatus(const Kiln::String& value)
{
    statusAddress = value;
    if (statusView && !statusHidden)
        s3eWebViewNavigate(statusView, statusAddress.c_str());
}

void WebViewArea::show(s3eWebView* view, bool& hidden, const Kiln::String& address)
{
    // A view already on screen is neither reloaded nor placed again; hiding and showing it does
    // both.
    if (!view || !hidden)
        return;
    hidden = false;
    s3eWebViewNavigate(view, address.c_str());
    WarpAnimation();
    const Kiln::RectT<int> rect = GetRectInSurfacePixels(0, 0, 0, 0, true);
    s3eWebViewShow(view, rect.x, rect.y, rect.width, rect.height, 0);
}

void WebViewArea::ShowWebView()
{
    show(mainView, mainHidden, mainAddress);
}

void WebViewArea::ShowWebViewStatus()
{
    show(statusView, statusHidden, statusAddress);
}

void WebViewArea::HideWebView()
{
    if (mainView && !mainHidden) {
        mainHidden = true;
        s3eWebViewHide(mainView);
    }
}

void WebViewArea::HideWebViewStatus()
{
    if (statusView && !statusHidden) {
        statusHidden = true;
        s3eWebViewHide(statusView);
    }
}

void WebViewArea::ShowAllWebViews()
{
    ShowWebView();
    ShowWebViewStatus();
}

void WebViewArea::HideAllWebViews()
{
    HideWebView();
    HideWebViewStatus();
}

int32 WebViewArea::OnFinishedLoading(s3eWebView*, void*, void* userData)
{
    if (auto* self = static_cast<WebViewArea*>(userData))
        self->HideWebViewStatus();
    return 0;
}

int32 WebViewArea::OnFailedLoading(s3eWebView*, void*, void*)
{
    // A failed load changes nothing, so a status view that is showing stays up.
    return 0;
}

void WebViewArea::Clean()
{
    // The callbacks hold a raw pointer to this area, so they are removed before anything else is
    // taken down.
    if (mainView && s3eWebViewUnRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, mainView) == S3E_RESULT_SUCCESS)
        s3eWebViewUnRegister(S3E_WEBVIEW_FINISHED_LOADING, OnFinishedLoading, mainView);
    if (statusView)
        s3eWebViewUnRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoading, statusView);
    // Clearing the cache needs live views, so it comes ahead of the destroy calls.
    if (s3eDeviceGetInt(s3eDeviceProperty(0)) != kWebViewKeepsCacheOs && mainView &&
        s3eWebViewClearCache(mainView) == S3E_RESULT_SUCCESS && statusView)
        s3eWebViewClearCache(statusView);
    if (mainView && s3eWebViewDestroy(mainView) == S3E_RESULT_SUCCESS && statusView)
        s3eWebViewDestroy(statusView);
    // Both views are gone for this area, whatever the platform answered.
    mainView = nullptr;
    statusView = nullptr;
    // With null pointers and both flags set, a second Clean, such as the destructor's after an
    // explicit one, makes no view calls, and the show, hide and address methods stop at their own
    // tests.
    mainHidden = statusHidden = true;
}

}  // namespace TEV
