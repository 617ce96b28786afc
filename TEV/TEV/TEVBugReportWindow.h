// The form through which a player reports a problem, laid out by a layout file: an e-mail
// address, a description, whether to attach the local files, Send, and a result dialog.
// Send checks the two fields, composes the report (the description, the application's and
// the account's attributes, the network state, the in-game log and the game's own data,
// with every credential blanked out) and hands it to the application's report uploader;
// a spinning indicator runs until the result dialog says whether the report went out.
#ifndef TEV_BUG_REPORT_WINDOW_H
#define TEV_BUG_REPORT_WINDOW_H

#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <memory>
#include <vector>

namespace TEV {

class Area;
class ComponentsLoader;
class StringManager;
class UICheckBox;
class UIInputBox;
class UITextArea;

class BugReportWindow : public UIWindow {
public:
    // Takes the loader; the texts come from the table.
    BugReportWindow(ComponentsLoader* loader, StringManager* strings, const Kiln::String& layout);
    ~BugReportWindow() override;
    KILN_CLASS_NAME(UIWindow)

    static constexpr CIwColour kErrorColour{255, 40, 40, 255};

    // (report sent, local files ticked), told once as the window goes; set by its creator.
    fastdelegate::FastDelegate2<bool, bool> onClosed;

    // The window's size, then the layout laid out again in it.
    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    // Checks the fields and, when both pass, sends the report. Whether it went to the
    // uploader.
    bool Send();
    void ShowSendingAnimation();
    // The uploader's result; a failed report was kept on disk, and the text says so.
    void OnUploadedCallback(bool success);
    void ShowSuccessDialog();
    void ShowFailedDialog();
    bool WasSent() const { return sent; }

    // The report text.
    static Kiln::String CreateMessage(const Kiln::String& description, const Kiln::String& email);
    // The text with every secret given, and the value of every "password", "token", "secret"
    // or "key" field written as key=value or "key": "value", replaced by "[redacted]".
    static Kiln::String RedactSecrets(const Kiln::String& text, const std::vector<Kiln::String>& secrets);

    ComponentsLoader* GetLoader() const { return loader.get(); }
    // A component of the layout by name; null when the layout has none.
    Component* Find(const char* name) const;

private:
    Kiln::String text(const char* key, const char* english) const;

    std::unique_ptr<ComponentsLoader> loader;
    StringManager* strings;
    bool sent = false;
    Ptr<Component> context;
    Ptr<UITextArea> emailLabel;
    Ptr<UITextArea> reportLabel;
    Ptr<UIInputBox> emailInput;
    Ptr<UIInputBox> reportInput;
    Ptr<UICheckBox> localFiles;
    Ptr<UITextButton> sendButton;
    Ptr<UITextButton> okButton;
    Ptr<Component> infoDialog;
    Ptr<Component> loading;
    Ptr<UITextArea> dialogText;
    Ptr<UITextArea> emailError;
    CIwColour emailColour{255, 255, 255, 255};
    CIwColour reportColour{255, 255, 255, 255};
};

}  // namespace TEV

#endif
