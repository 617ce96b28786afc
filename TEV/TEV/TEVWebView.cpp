/*
 * Drives a native web view from the component's own events. DrawContent compares transformations
 * and the loading callbacks record the outcome; both only set needsUpdate, which the next Update
 * turns into a call of UpdateWebView. Changes of parent and visibility call UpdateWebView
 * directly. That method is the centre: it creates or destroys the native view, then hides it or
 * places it over the component's rectangle. The callbacks carry a raw pointer to the component, so
 * they have to be unregistered before it goes.
 */
#include "TEV/TEVWebView.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRenderer.h"

#include "s3eOSExec.h"
#include "s3eWebView.h"

#include <cstring>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(WebView, "TEV::WebView");

namespace {

// Laid out as DrawContent fills its array: a 4 by 4 identity, then a 3 by 3 identity followed by
// three zeros, 16 + 12 = 28 floats.
const float kWebViewIdentity[WebView::kTransformFloats] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,
                                                           0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// While the program shuts down the platform layer tears its views down itself.
bool webViewAppRunning()
{
    return Kiln::GetGame() && !Kiln::BaseApp::shuttingDown;
}

}  // namespace

WebView::WebView(const Kiln::String& value) : address(value)
{
    std::memcpy(lastTransform, kWebViewIdentity, sizeof lastTransform);
}

WebView::~WebView()
{
    DestroyWebView();
}

void WebView::SetURL(const Kiln::String& value)
{
    if (value != address)
        address = value;
}

void WebView::SetOpenLinksInExternalBrowser(bool on)
{
    // An unchanged value must stop here, or a live view would have the same callback registered a
    // second time.
    if (on == openLinksExternally)
        return;
    openLinksExternally = on;
    // Without a view the flag alone is enough, because createAndRegister reads it.
    if (!view)
        return;
    if (on)
        s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, this, view);
    else
        s3eWebViewUnRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, view);
}

bool WebView::Update(float ms)
{
    if (needsUpdate)
        UpdateWebView();
    return Component::Update(ms);
}

void WebView::SetVisible(bool visible)
{
    Component::SetVisible(visible);
    UpdateWebView();
}

void WebView::OnParentChange()
{
    Component::OnParentChange();
    UpdateWebView();
}

void WebView::DrawContent(DrawParams params)
{
    if (!params.renderer)
        return;
    const Kiln::RenderState& state = params.renderer->currentState;
    float now[kTransformFloats];
    std::memcpy(now, state.Key().projView, sizeof state.Key().projView);
    // The model part starts right after the 16 floats of projView; both sizes together must fill
    // kTransformFloats, as the whole array is compared.
    std::memcpy(now + 16, state.model, sizeof state.model);
    if (std::memcmp(now, lastTransform, sizeof now) != 0) {
        needsUpdate = true;
        std::memcpy(lastTransform, now, sizeof now);
    }
}

void WebView::createAndRegister()
{
    view = s3eWebViewCreate(S3E_TRUE);
    if (!view)
        return;
    if (openLinksExternally)
        s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, this, view);
    s3eWebViewRegister(S3E_WEBVIEW_FINISHED_LOADING, OnFinishedLoadingCallback, this, view);
    s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoadingCallback, this, view);
}

void WebView::CreateWebView()
{
    if (view)
        return;
    createAndRegister();
    if (view)
        state = STATE_LOADING;
}

void WebView::UpdateWebView()
{
    // Cleared before the work, so a request raised while it runs is kept for the next Update.
    needsUpdate = false;
    if (GetParent() && !address.isEmpty()) {
        if (!view) {
            createAndRegister();
            if (view) {
                // Set before navigating, because the loading callbacks ignore a result that
                // arrives in any other state.
                state = STATE_LOADING;
                s3eWebViewNavigate(view, address.c_str());
            }
        }
    } else if (view) {
        DestroyWebView();
    }
    if (!view)
        return;
    if (!IsVisible()) {
        s3eWebViewHide(view);
        return;
    }
    WarpAnimation();
    const Kiln::RectT<int> rect = GetRectInSurfacePixels(0, 0, 0, 0, true);
    s3eWebViewShow(view, rect.x, rect.y, rect.width, rect.height, 0);
}

void WebView::DestroyWebView()
{
    if (!view)
        return;
    // Mirrors the registration: the navigate callback is there only while the flag is on, which is
    // why SetOpenLinksInExternalBrowser keeps the two in step.
    if (openLinksExternally)
        s3eWebViewUnRegister(S3E_WEBVIEW_FROM_JS, OnURLNavigateCallback, view);
    s3eWebViewUnRegister(S3E_WEBVIEW_FINISHED_LOADING, OnFinishedLoadingCallback, view);
    s3eWebViewUnRegister(S3E_WEBVIEW_FAILED_LOADING, OnFailedLoadingCallback, view);
    if (webViewAppRunning()) {
        s3eWebViewHide(view);
        s3eWebViewDestroy(view);
    }
    // Dropped even when the native calls were left out, so a second call, such as the destructor's
    // after leaving the tree, returns at once.
    view = nullptr;
    state = STATE_NONE;
}

int32 WebView::OnFinishedLoadingCallback(s3eWebView*, void*, void* userData)
{
    auto* self = static_cast<WebView*>(userData);
    // Only the first result after STATE_LOADING counts; later loads inside the page leave the
    // state as it is.
    if (self && self->state == STATE_LOADING) {
        self->state = STATE_LOADED;
        self->needsUpdate = true;
    }
    return 0;
}

int32 WebView::OnFailedLoadingCallback(s3eWebView*, void*, void* userData)
{
    auto* self = static_cast<WebView*>(userData);
    if (self && self->state == STATE_LOADING) {
        self->state = STATE_FAILED;
        self->needsUpdate = true;
    }
    return 0;
}

Kiln::String WebView::ExternalAddressOf(const char* value)
{
    std::string text = value ? value : "";
    if (const size_t at = text.find("s3e://"); at != std::string::npos)
        text.replace(at, 6, "https://");
    return Kiln::String(text.c_str());
}

int32 WebView::OnURLNavigateCallback(s3eWebView*, void* systemData, void*)
{
    const char* asked = static_cast<const char*>(systemData);
    if (!asked)
        return 0;
    // The platform opens only web and mail addresses; anything else is refused there.
    s3eOSExecExecute(ExternalAddressOf(asked).c_str(), S3E_FALSE);
    return 0;
}

}  // namespace TEV
