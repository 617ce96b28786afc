// A component that keeps one native web page of the platform over its on-screen rectangle.
// The native view exists while the component is in a tree and has an address; it follows
// the component's place one frame late (a draw that sees a new transformation asks the next
// update to place it again), hides and shows with it, and is destroyed when the component
// leaves the tree. Links of the "s3e" scheme open in the browser as https addresses.
#ifndef TEV_WEB_VIEW_H
#define TEV_WEB_VIEW_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include "s3eTypes.h"

typedef struct s3eWebView s3eWebView;

namespace TEV {

class WebView : public Component {
public:
    // The page's loading, as the loading callbacks report it.
    enum State { STATE_NONE = 0, STATE_LOADING = 1, STATE_LOADED = 2, STATE_FAILED = 3 };
    static constexpr int kTransformFloats = 28;

    explicit WebView(const Kiln::String& address = Kiln::String());
    ~WebView() override;
    KILN_CLASS_NAME(Component)

    void SetVisible(bool visible) override;
    // Draws nothing: it only notices a changed transformation.
    void DrawContent(DrawParams params) override;
    void OnParentChange() override;
    bool Update(float ms) override;

    // Used from the next time the native view is created.
    void SetURL(const Kiln::String& value);
    const Kiln::String& GetURL() const { return address; }
    void SetOpenLinksInExternalBrowser(bool on);
    bool IsOpeningLinksInExternalBrowser() const { return openLinksExternally; }

    void UpdateWebView();
    // A native view with its callbacks, without navigating.
    void CreateWebView();
    void DestroyWebView();

    int GetState() const { return state; }
    bool NeedsUpdate() const { return needsUpdate; }
    s3eWebView* GetNativeView() const { return view; }

    static int32 OnFinishedLoadingCallback(s3eWebView* view, void* systemData, void* userData);
    static int32 OnFailedLoadingCallback(s3eWebView* view, void* systemData, void* userData);
    // systemData: the address a page asked for. Its first "s3e://" becomes "https://" and
    // the result opens outside the program.
    static int32 OnURLNavigateCallback(s3eWebView* view, void* systemData, void* userData);
    // What OnURLNavigateCallback opens for an address.
    static Kiln::String ExternalAddressOf(const char* address);

private:
    void createAndRegister();

    float lastTransform[kTransformFloats];
    int state = STATE_NONE;
    Kiln::String address;
    bool needsUpdate = false;
    bool openLinksExternally = true;
    s3eWebView* view = nullptr;
};

}  // namespace TEV

#endif
