// The form through which a player reports a problem, laid out by a layout file: an e-mail
// address, a description, whether to attach the local files, Send, and a result dialog.
// So far the form shows and closes ("closeButton", and "okBtn" of the result dialog); the
// busy indicator ("loading") and the result dialog ("infoDialog") start hidden.
#ifndef TEV_BUG_REPORT_WINDOW_H
#define TEV_BUG_REPORT_WINDOW_H

#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnString.h"

#include <memory>

namespace TEV {

class ComponentsLoader;
class StringManager;

class BugReportWindow : public UIWindow {
public:
    // Takes the loader; the texts come from the table.
    BugReportWindow(ComponentsLoader* loader, StringManager* strings, const Kiln::String& layout);
    ~BugReportWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The window's size, then the layout laid out again in it.
    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    ComponentsLoader* GetLoader() const { return loader.get(); }
    // A component of the layout by name; null when the layout has none.
    Component* Find(const char* name) const;

private:
    std::unique_ptr<ComponentsLoader> loader;
    StringManager* strings;
    Ptr<UITextButton> okButton;
};

}  // namespace TEV

#endif
