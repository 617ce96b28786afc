/*
 * Shows the consent window and turns the user's answer into profile, account and connection state.
 * The layout file supplies the controls, which the constructor looks up by name and listens to; a
 * missing control stays null and is skipped by the methods that use it. One window serves two
 * views: FlipState switches between the agreement and the refusal, and ProcessAndClose acts on
 * whichever is showing when the OK button is pushed. The shared state is refusing, for the view,
 * and lifted, for the height taken off the window.
 */
#include "KQGDPRWindow.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <algorithm>

namespace KQ {

const char* const GDPRWindow::kLayoutFile = "ComponentsConf/MainMenuScene/gdpr_agreement_window_new.yaml";

namespace {

// The visual state of a button that cannot be pushed.
constexpr uint8_t kDisabledLook = 1;
// Between the main text and the buttons when the refusal view closes up.
constexpr float kRefusalGap = 60.0f;

}  // namespace

GDPRWindow::GDPRWindow()
{
    Game* game = GetZUDeze();
    // The root and the texts are handed to the loader before Load, which builds the layout from
    // them.
    loader.SetRootComponent(GetContent());
    Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
    loader.SetStringManager(texts.Get());
    if (!loader.Load(Kiln::String(kLayoutFile)))
        S3E_TRACE("GAME", "Consent window: the layout \"%s\" did not load", kLayoutFile);
    auto find = [this](const char* name) { return loader.GetComponent(Kiln::String(name)); };
    agreementCheckBox = dynamic_cast<TEV::UICheckBox*>(find("agreement_ChB"));
    okButton = dynamic_cast<TEV::UITextButton*>(find("okBtn"));
    disagreeButton = dynamic_cast<TEV::UITextButton*>(find("disagreeBtn"));
    privacyLink = dynamic_cast<TEV::UITextButton*>(find("ppLink"));
    mainText = dynamic_cast<TEV::UITextArea*>(find("mainText"));
    if (agreementCheckBox)
        agreementCheckBox->RegisterListener(TEV::UICheckBoxEvent::CLASS_NAME, this);
    // Same state as enableOk(false): consent cannot be given until the box is ticked.
    if (okButton) {
        okButton->SetVisualState(kDisabledLook, false);
        okButton->Disable();
        okButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    }
    for (TEV::UITextButton* button : {disagreeButton.Get(), privacyLink.Get()})
        if (button)
            button->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    // The parts that only the agreement view shows. A part missing from the layout is stored as
    // null, hence the checks in FlipState.
    for (const char* name : {"ppLink", "agreement_ChB", "text_notif"})
        agreementParts.push_back(Ptr<TEV::Area>(dynamic_cast<TEV::Area*>(find(name))));
    if (game)
        game->GetAnalytics().GDPROpen();
}

GDPRWindow::~GDPRWindow() = default;

void GDPRWindow::SetSize(float width, float height)
{
    TEV::UIWindow::SetSize(width, height);
    // Before the layout is loaded there is nothing to fit to the new size.
    if (loader.IsConfigLoaded())
        loader.Resize(false);
}

void GDPRWindow::closeUp(bool on)
{
    // A positive lifted means the window is already closed up, so asking for the present state
    // again does nothing and the height is never taken off twice.
    if (!mainText || !disagreeButton || !okButton || on == (lifted > 0.0f))
        return;
    TEV::Component* content = GetContent();
    if (!on) {
        // The layout's own places come back with the full height.
        float const height = content->GetHeight() + lifted;
        // The height is worked out before this reset, and SetSize then lays everything out again,
        // which also undoes the moved buttons and the shortened text.
        lifted = 0.0f;
        SetSize(content->GetWidth(), height);
        return;
    }
    // Without the link, the box and the note, the buttons come up under the text and the
    // window shrinks by as much: no empty band where those stood. The layout is not laid
    // out again, which would put its own texts back.
    TEV::BMLabel* label = mainText->GetLabel();
    Kiln::TextSimple* laidOut = label ? label->GetTextObject() : nullptr;
    // Text taller than its area counts only as tall as the area.
    float const textHeight =
        laidOut ? std::min(laidOut->GetTextHeight(), mainText->GetHeight()) : mainText->GetHeight();
    // With the button at 900, the text at 100 and 300 high, the lift is 900 - (100 + 300 + 60) =
    // 440. A window 1200 high shrinks to 760, and adding lifted brings back 1200.
    float const lift = disagreeButton->GetY() - (mainText->GetY() + textHeight + kRefusalGap);
    // No room to gain: lifted stays 0, so the way back will not resize either.
    if (!(lift > 0.0f))
        return;
    float const height = content->GetHeight() - lift;
    // The base version is called by name because this class's SetSize would run the loader's
    // Resize. The panel, the text and the buttons must therefore be adjusted by hand.
    TEV::UIWindow::SetSize(content->GetWidth(), height);
    if (TEV::Component* panel = loader.GetComponent(Kiln::String("panel")))
        panel->SetSize(panel->GetWidth(), height);
    // Half the gap goes to the text area, which leaves 30 between its lower edge and the buttons.
    mainText->SetSize(mainText->GetWidth(), textHeight + kRefusalGap / 2);
    for (TEV::UITextButton* button : {disagreeButton.Get(), okButton.Get()})
        button->SetY(button->GetY() - lift);
    lifted = lift;
}

void GDPRWindow::enableOk(bool on)
{
    if (!okButton)
        return;
    okButton->SetVisualState(kDisabledLook, on);
    if (on)
        okButton->Enable();
    else
        okButton->Disable();
}

void GDPRWindow::setText(TEV::UITextArea* area, const char* key)
{
    if (!area)
        return;
    Game* game = GetZUDeze();
    // Without a game the key itself is shown.
    area->SetText((game ? game->CommonText(key) : Kiln::String(key)).c_str());
}

bool GDPRWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(okButton.Get(), source, event)) {
        // The same button confirms either answer; ProcessAndClose tells them apart by refusing.
        ProcessAndClose();
        return true;
    }
    if (IsPushOf(disagreeButton.Get(), source, event)) {
        FlipState();
        return true;
    }
    if (IsPushOf(privacyLink.Get(), source, event)) {
        if (Game* game = GetZUDeze()) {
            // The push is counted even when there is no page to open.
            game->GetAnalytics().GDPRPP();
            Kiln::String const page = game->GetPrivacyLink();
            if (!page.isEmpty())
                s3eOSExecExecute(page.c_str(), S3E_FALSE);
        }
        return true;
    }
    if (agreementCheckBox && event && event->Is(TEV::UICheckBoxEvent::CLASS_NAME) &&
        source == agreementCheckBox->GetAccepterFace()) {
        // Ticking allows consent and unticking withdraws it again before anything is stored.
        enableOk(agreementCheckBox->IsChecked());
        return true;
    }
    return TEV::UIWindow::ProcessGesture(source, event);
}

void GDPRWindow::FlipState()
{
    Game* game = GetZUDeze();
    TEV::BMLabel* label = mainText ? mainText->GetLabel() : nullptr;
    if (refusing == 0) {
        refusing = 1;
        for (const Ptr<TEV::Area>& part : agreementParts)
            if (part)
                part->SetVisible(false);
        // The text must be in place before closeUp, which measures its laid-out height.
        setText(mainText.Get(), "gdpr_win_disagree");
        if (label)
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        closeUp(true);
        // A refusal needs no tick, so the button is enabled whatever the box says.
        enableOk(true);
        setText(okButton.Get(), "gdpr_ok_btn");
        setText(disagreeButton.Get(), "gdpr_wont_agree_btn");
        if (game)
            game->GetAnalytics().GDPRN();
        return;
    }
    refusing = 0;
    for (const Ptr<TEV::Area>& part : agreementParts)
        if (part)
            part->SetVisible(true);
    // Comes before the texts are set, because the new layout pass puts the layout file's own texts
    // back.
    closeUp(false);
    setText(mainText.Get(), "gdpr_win_text");
    if (label)
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    // The box kept its state while hidden, so an earlier tick enables the button at once.
    enableOk(agreementCheckBox && agreementCheckBox->IsChecked());
    setText(okButton.Get(), "gdpr_dok_btn");
    setText(disagreeButton.Get(), "gdpr_disagree_btn");
    if (game)
        game->GetAnalytics().GDPRY();
}

void GDPRWindow::ProcessAndClose()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    Kiln::OnlineAccount* account = profile ? profile->onlineAccount.Get() : nullptr;
    if (game && refusing) {
        if (account)
            account->termsAgreement = 1;
        // Only a linked profile is put into offline mode on refusal, whereas consent clears the
        // mode for any profile.
        if (profile && profile->linked)
            profile->SetOfflineMode(true);
        game->LogoutOnline();
        // Saved last, so that the changed mode and answer are what gets stored.
        if (Ptr<TEV::Profiles> profiles = game->GetProfiles())
            profiles->SaveProfilesToMemory();
        game->GetAnalytics().GDPRNo();
    } else if (game) {
        if (profile)
            profile->SetOfflineMode(false);
        if (account)
            account->termsAgreement = 0;
        if (Ptr<TEV::Profiles> profiles = game->GetProfiles())
            profiles->SaveProfilesToMemory();
        // Connecting waits until offline mode is cleared and the consent is saved.
        if (Kiln::NetClient* client = game->GetNetClient(); client && profile)
            client->OpenConnectionAutomatic(profile.Get());
        game->GetAnalytics().GDPRYes();
    }
    // Reached in every case; without a game the window closes and nothing is recorded.
    CloseWindow(true);
}

}  // namespace KQ
