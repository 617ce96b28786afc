// An area with two native web pages of the platform at its on-screen rectangle: a main page
// and a status page shown while the main one loads; each is shown and hidden on request, and
// the status page hides itself once the main page has loaded.
#ifndef TEV_WEB_VIEW_AREA_H
#define TEV_WEB_VIEW_AREA_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include "s3eTypes.h"

typedef struct s3eWebView s3eWebView;

namespace TEV {

class WebViewArea : public Area {
public:
    WebViewArea();
    ~WebViewArea() override;

    // Navigates at once when that page is shown.
    void SetUrl(const Kiln::String& value);
    void SetUrlForStatus(const Kiln::String& value);
    void ShowWebView();
    void ShowWebViewStatus();
    void HideWebView();
    void HideWebViewStatus();
    void ShowAllWebViews();
    void HideAllWebViews();
    // Lets both native views go; the destructor runs it.
    void Clean();

    bool IsMainHidden() const { return mainHidden; }
    bool IsStatusHidden() const { return statusHidden; }
    s3eWebView* GetMainView() const { return mainView; }
    s3eWebView* GetStatusView() const { return statusView; }

    static int32 OnFinishedLoading(s3eWebView* view, void* systemData, void* userData);
    static int32 OnFailedLoading(s3eWebView* view, void* systemData, void* userData);

private:
    void show(s3eWebView* view, bool& hidden, const Kiln::String& address);

    s3eWebView* mainView = nullptr;
    s3eWebView* statusView = nullptr;
    Kiln::String mainAddress;
    Kiln::String statusAddress;
    bool mainHidden = true;
    bool statusHidden = true;
};

}  // namespace TEV

#endif
