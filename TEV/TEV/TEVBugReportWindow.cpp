/*
 * Runs a form that checks an e-mail address and a description, gathers diagnostic text and hands
 * both to the game's SavedFilesUploader. The constructor loads the layout and looks up its widgets
 * by name; a widget may be missing, so each use checks for null. A push on the send button leads
 * through Send to CreateMessage and Upload, and the outcome comes back through OnUploadedCallback,
 * which shows one of two results in the same dialog. The uploader outlives the window and holds a
 * callback into it, so the destructor has to clear that callback.
 */
#include "TEV/TEVBugReportWindow.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnSavedFilesUploader.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <cmath>
#include <mutex>
#include <regex>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(BugReportWindow, "BugReportWindow");

namespace bug_report {

// Gives null both when the layout has no component of that name and when it has one of another
// type, so callers need a single check.
template <class T>
Ptr<T> take(const BugReportWindow& window, const char* name)
{
    return Ptr<T>(dynamic_cast<T*>(window.Find(name)));
}

void appendLine(Kiln::String& out, const char* label, const Kiln::String& value)
{
    out.AppendFormat("%s%s\n", label, value.c_str());
}

}  // namespace bug_report

// Without a loader the window stays without its form: the widget pointers are not filled and no
// listener is registered here.
BugReportWindow::BugReportWindow(ComponentsLoader* layoutLoader, StringManager* table, const Kiln::String& layout)
    : loader(layoutLoader), strings(table)
{
    if (!loader)
        return;
    // The root and the string table are set before Load, which builds the components under that
    // root.
    loader->SetRootComponent(GetContent());
    loader->SetStringManager(strings);
    // A failed load is only traced. The lookups below still run, and those that find nothing leave
    // null pointers.
    if (!loader->Load(layout))
        S3E_TRACE("TEV", "Bug report: the layout \"%s\" did not load; the form is empty", layout.c_str());
    // The layout's own close button takes the place of the one the window already has. The old one
    // leaves its parent first, or both would stay in the window.
    if (auto* close = dynamic_cast<UITextButton*>(Find("closeButton"))) {
        if (closeButton)
            closeButton->RemoveFromParent();
        closeButton = close;
        closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    }
    okButton = bug_report::take<UITextButton>(*this, "okBtn");
    sendButton = bug_report::take<UITextButton>(*this, "sendBtn");
    for (UITextButton* button : {okButton.Get(), sendButton.Get()})
        if (button)
            button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    context = Ptr<Component>(Find("context"));
    emailLabel = bug_report::take<UITextArea>(*this, "emailLabel");
    reportLabel = bug_report::take<UITextArea>(*this, "reportLabel");
    emailInput = bug_report::take<UIInputBox>(*this, "emailInput");
    reportInput = bug_report::take<UIInputBox>(*this, "reportInput");
    localFiles = bug_report::take<UICheckBox>(*this, "localFilesChB");
    infoDialog = Ptr<Component>(Find("infoDialog"));
    loading = Ptr<Component>(Find("loading"));
    dialogText = bug_report::take<UITextArea>(*this, "dialog_text");
    emailError = bug_report::take<UITextArea>(*this, "emailErrorLabel");
    // The layout's colours are kept before any error can change them; Send puts them back once a
    // field passes its check.
    if (emailLabel)
        emailColour = emailLabel->GetTextColor();
    if (reportLabel)
        reportColour = reportLabel->GetTextColor();
    Game* game = GetTEVGame();
    Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    // The account's address is filled in only if it has the form of an e-mail address, so the
    // player does not start with one that Send would refuse.
    if (account && emailInput && account->email.EmailMatch())
        emailInput->SetText(account->email.c_str());
    for (Component* hidden : {loading.Get(), infoDialog.Get()})
        if (hidden)
            hidden->SetVisible(false);
}

// Tells the owner whether a report was sent and how the local files box was left, so the choice
// can outlive the window. Without that box in the layout, onClosed is not called.
BugReportWindow::~BugReportWindow()
{
    if (onClosed && localFiles)
        onClosed(sent, localFiles->IsChecked());
    onClosed.clear();
    // A result that arrives after the window went reaches nothing.
    if (Game* game = GetTEVGame())
        if (Kiln::SavedFilesUploader* uploader = game->GetSavedFilesUploader())
            uploader->completionDelegate.clear();
}

Component* BugReportWindow::Find(const char* name) const
{
    return loader ? loader->GetComponent(Kiln::String(name)) : nullptr;
}

// Falls back to the English text when there is no table or the table lacks the key. The result is
// a temporary at the call sites: its c_str() is valid only until the end of the full expression,
// so it must not be stored.
Kiln::String BugReportWindow::text(const char* key, const char* english) const
{
    if (strings && strings->HasText(Kiln::String(key)))
        return strings->GetText(Kiln::String(key));
    return Kiln::String(english);
}

// The size can be set before a layout is loaded; the loader lays out its components again only
// once there is a configuration to work from.
void BugReportWindow::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    if (loader && loader->IsConfigLoaded())
        loader->Resize(false);
}

// A push on the send button counts as handled even if Send refuses the form. Gestures on anything
// but the send and OK buttons, the close button included, go on to the base window.
bool BugReportWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(sendButton.Get(), source, event)) {
        Send();
        return true;
    }
    if (IsPushOf(okButton.Get(), source, event)) {
        CloseWindow(true);
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

// Returns true when the upload has started, not when the report has arrived; that is known only in
// OnUploadedCallback. A missing input box counts as an empty field, so the form is then refused.
bool BugReportWindow::Send()
{
    const Kiln::String email = emailInput ? emailInput->GetText() : Kiln::String();
    const Kiln::String description = reportInput ? reportInput->GetText() : Kiln::String();
    // Remembered instead of returning at once, so that one push marks both fields. Example: with
    // both empty, the e-mail label and the report label both turn to the error colour before the
    // return.
    bool emailFault = true;
    if (email.isEmpty() || !email.EmailMatch()) {
        if (emailLabel)
            emailLabel->SetTextColor(kErrorColour);
        if (emailError)
            emailError->SetText(
                email.isEmpty() ? text("bug_report_error_empty_email", "Please enter your e-mail address.").c_str()
                                : text("bug_report_error_invalid_email", "This e-mail address is not valid.").c_str());
    } else {
        emailFault = false;
        if (emailLabel)
            emailLabel->SetTextColor(emailColour);
        if (emailError)
            emailError->SetText("");
    }
    if (description.isEmpty()) {
        if (reportLabel)
            reportLabel->SetTextColor(kErrorColour);
        return false;
    }
    if (reportLabel)
        reportLabel->SetTextColor(reportColour);
    if (emailFault)
        return false;
    // Shown before the uploader is looked up, so every failure below goes through the same
    // callback, which hides the loading sign and opens the result dialog.
    ShowSendingAnimation();
    Game* game = GetTEVGame();
    Kiln::SavedFilesUploader* uploader = game ? game->GetSavedFilesUploader() : nullptr;
    if (!uploader) {
        S3E_TRACE("TEV", "Bug report: no report address is configured; nothing is sent");
        OnUploadedCallback(false);
        return false;
    }
    // Set before Upload so that the callback is in place by the time a result can arrive. It
    // points to this window, which is why the destructor clears it.
    uploader->completionDelegate =
        Kiln::SavedFilesUploader::CompletionDelegate(this, &BugReportWindow::OnUploadedCallback);
    uploader->message = CreateMessage(description, email);
    // The saved profiles are packed unless the box exists and is unchecked.
    uploader->packProfiles = !localFiles || localFiles->IsChecked();
    if (!uploader->Upload()) {
        // Nothing went out (no valid address, or the request could not start): the report
        // was kept on disk, and the window says so instead of spinning for ever.
        OnUploadedCallback(false);
        return false;
    }
    return true;
}

void BugReportWindow::ShowSendingAnimation()
{
    if (context)
        context->SetVisualState(1, false);
    // Disabled for the time of the upload. ShowFailedDialog enables the close button again;
    // neither result method does so for the send button.
    if (sendButton)
        sendButton->Disable();
    if (closeButton)
        closeButton->Disable();
    if (!loading)
        return;
    loading->SetVisible(true);
    // Two keyframes of half a turn each, to -180 degrees after 2 seconds and to -360 after 4. From
    // a start at 0 the last pose looks like the first, so the repeated angle track shows no jump.
    loading->BeginAnimation();
    loading->SetAngle(-float(M_PI));
    loading->AddAnimationKeyframe(2.0f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    loading->SetAngle(-2.0f * float(M_PI));
    loading->AddAnimationKeyframe(2.0f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    loading->SetAnimationRepeatCount(Component::ANIM_ANGLE_HASH, 0);
}

void BugReportWindow::OnUploadedCallback(bool success)
{
    if (success)
        ShowSuccessDialog();
    else
        ShowFailedDialog();
}

void BugReportWindow::ShowSuccessDialog()
{
    // Set only here; the destructor passes it to onClosed.
    sent = true;
    if (dialogText)
        dialogText->SetText(text("bug_report_result_success", "Thank you! Your report was sent.").c_str());
    if (loading)
        loading->SetVisible(false);
    if (infoDialog)
        infoDialog->SetVisible(true);
}

void BugReportWindow::ShowFailedDialog()
{
    if (dialogText)
        dialogText->SetText(
            text("bug_report_result_fail", "The report could not be sent. It was kept on this device.").c_str());
    if (loading)
        loading->SetVisible(false);
    if (infoDialog)
        infoDialog->SetVisible(true);
    // The result dialog's OK closes the window; the close button works again too.
    if (closeButton)
        closeButton->Enable();
}

// Works in two steps: first each given value is replaced wherever it occurs, then the pattern
// replaces values that follow a telling field name, which also reaches credentials not in the
// list.
Kiln::String BugReportWindow::RedactSecrets(const Kiln::String& text, const std::vector<Kiln::String>& secrets)
{
    std::string out(text.c_str(), size_t(text.length()));
    for (const Kiln::String& secret : secrets) {
        // Short values would blank ordinary words; credentials are long.
        if (secret.length() < 4)
            continue;
        const std::string needle(secret.c_str(), size_t(secret.length()));
        // The search goes on 10 characters further, the length of "[redacted]". Starting again at
        // the same place would never end for a secret that is part of the replacement, such as
        // "redacted".
        for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 10))
            out.replace(at, needle.size(), "[redacted]");
    }
    // The first group keeps the field name, the separator and an opening quote; the second is the
    // value, up to a quote, white space or one of & , ; }. Example: token=abc123&x=1 becomes
    // token=[redacted]&x=1. Being static, the expression is compiled once.
    static const std::regex field(
        R"((["']?[A-Za-z_]*(?:password|passwd|token|secret|apikey|api_key|authorization)[A-Za-z_0-9]*["']?\s*[:=]\s*["']?)([^"'\s&,;}]+))",
        std::regex::icase);
    out = std::regex_replace(out, field, "$1[redacted]");
    return Kiln::String(out.c_str(), int(out.size()));
}

// Builds the report section by section, each with a fallback for a null game, account, session or
// client, so a report can be made in any state of the game. Redaction comes last, over the whole
// text.
Kiln::String BugReportWindow::CreateMessage(const Kiln::String& description, const Kiln::String& email)
{
    Game* game = GetTEVGame();
    Kiln::String out;
    const Kiln::String trimmed = description.Trim();
    if (!trimmed.isEmpty())
        out.AppendFormat("\n===== Report =====\n%s\n", trimmed.c_str());
    out.AppendFormat("\n===== Attributes =====\n");
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    out.AppendFormat("ServerVersion: %d\n", config ? config->GetValueAsInt("version") : 0);
    // Without a game the server selected for login is named instead of the active one.
    const int server = game ? game->GetActiveLoginServerIndex() : Kiln::LoginServer::GetSelectedLoginServerIndex();
    bug_report::appendLine(out, "Server: ", Kiln::LoginServer::GetLoginServerURL(server));
    bug_report::appendLine(out, "AppVersion: ", Kiln::Utils::getAppVersion());
    bug_report::appendLine(out, "Platform: ", Kiln::Utils::getDeviceTypeAsStr());
    std::vector<Kiln::String> secrets;
    Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (account) {
        out.AppendFormat("Online UserId: %d\n", account->GetUserID());
        out.AppendFormat("Online GameId: %d\n", int(account->onlineGameId));
        bug_report::appendLine(out, "Online Login: ", account->login);
        bug_report::appendLine(out, "Online Email: ", account->email);
    }
    const Kiln::String mail = email.Trim();
    if (!mail.isEmpty())
        bug_report::appendLine(out, "Email: ", mail);
    Ptr<Kiln::GameSession> session = game ? game->getGameSession() : nullptr;
    if (!session)
        out.AppendFormat("Not in any session.");
    else if (int(session->GetSessionId()) < 2)
        out.AppendFormat("singleplayer game");
    else
        out.AppendFormat("online sessionID: %d", int(session->GetSessionId()));
    out.AppendFormat("\nNetwork status:\n");
    if (Kiln::NetClient* client = game ? game->GetNetClient() : nullptr) {
        const Kiln::NetClientStatus status = client->AnalyzeState();
        // An absolute time in milliseconds; the current UTC time is taken off for the second
        // figure. Example: a retry at 5000 seen at 2000 prints 3000, and one already past prints a
        // negative number.
        const long long next = (long long)status.nextRetryMs;
        out.AppendFormat("    %s\n    '%s'\n    Next reconnect attempt: %lld (in %lld ms)\n",
                         Kiln::NetClientStatus::ToString(status.state), status.text.c_str(), next,
                         next - (long long)s3eTimerGetUTC());
    }
    out.AppendFormat("==========\n\n===== Console log =====\n");
    {
        ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
        // Held while the lines are copied, and released at the end of this block, before the game
        // adds its own data.
        std::lock_guard<std::recursive_mutex> hold(console.GetLock());
        console.GetFormattedLogs(out, "    ");
    }
    if (game) {
        const Kiln::String own = game->CreateBugReportData().Trim();
        if (!own.isEmpty())
            out.AppendFormat("\n===== Game specific data =====\n%s", own.c_str());
    }
    // Nothing that would let a reader sign in as the player leaves the device.
    for (Ptr<Kiln::OnlineAccount> each : {account}) {
        if (!each)
            continue;
        secrets.push_back(each->clientToken);
        secrets.push_back(each->password);
        secrets.push_back(each->password2);
    }
    // Console lines may mention other profiles than the active one, so the credentials of all
    // listed profiles are collected. The active account is skipped here because its values are
    // already in the list.
    if (Ptr<Profiles> list = game ? game->GetProfiles() : nullptr) {
        secrets.push_back(list->pushToken);
        for (const Ptr<Profile>& profile : list->GetSortedProfiles())
            if (profile && profile->onlineAccount && profile->onlineAccount != account) {
                secrets.push_back(profile->onlineAccount->clientToken);
                secrets.push_back(profile->onlineAccount->password);
                secrets.push_back(profile->onlineAccount->password2);
            }
    }
    secrets.push_back(Game::GetFirebaseToken());
    // Runs on the finished text, so the description, the console log and the game's own data are
    // covered too. A section appended after this call would not be.
    return RedactSecrets(out, secrets);
}

}  // namespace TEV
