#include "TEV/TEVUIOnlineProfileWindow.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIOnlineProfileWindow, "UIOnlineProfileWindow");

namespace {

const char* const kFont = "#roboto";

Ptr<UITextButton> cardButton(const Kiln::String& text)
{
    Ptr<UITextButton> button =
        new UITextButton(text.c_str(), 40, 90, 150, 255, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, kFont);
    button->SetTextColor(255, 255, 255, 255);
    // Nothing to ask the server for until the details are here.
    button->Disable();
    return button;
}

}  // namespace

UIOnlineProfileWindow::UIOnlineProfileWindow(int userId, const Settings& settings)
    : UIWindow(24, 30, 48, 245), userID(userId), settings(settings)
{
}

UIOnlineProfileWindow::~UIOnlineProfileWindow() = default;

void UIOnlineProfileWindow::CreateComponents()
{
    Area* frame = GetContent();
    Component* parent = frame ? static_cast<Component*>(frame) : this;
    if (settings.avatarMaker)
        avatar = settings.avatarMaker(nullptr);
    if (avatar)
        parent->Add(avatar);
    title = new BMLabel(kFont, 0, 0, 100, 100, "", false);
    title->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    title->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    title->SetFontSize2Scale(80);
    parent->Add(Ptr<Component>(title.Get()));
    loadingLabel = new BMLabel(kFont, 0, 0, 100, 100, settings.loadingText.c_str(), false);
    loadingLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    loadingLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    loadingLabel->SetFontSize2Scale(60);
    parent->Add(Ptr<Component>(loadingLabel.Get()));
    friendButton = cardButton(settings.addFriendText);
    ignoreButton = cardButton(settings.ignoreText);
    detailsButton = cardButton(settings.detailsText);
    for (const Ptr<UITextButton>& button : {friendButton, ignoreButton, detailsButton})
        parent->Add(Ptr<Component>(button.Get()));
    layOut();
}

void UIOnlineProfileWindow::InitProfile()
{
    Game* game = GetTEVGame();
    Ptr<Kiln::OnlineAccount> own = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    // A login is the player's own text: the label takes it without markup.
    const Kiln::String name =
        own && own->GetUserID() == userID && !own->login.isEmpty() ? own->login : Kiln::String::Format("#%d", userID);
    if (title)
        title->SetText(name.c_str());
    if (loadingLabel)
        loadingLabel->SetText(settings.loadingText.c_str());
}

void UIOnlineProfileWindow::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    layOut();
}

void UIOnlineProfileWindow::layOut()
{
    const float w = GetWidth();
    const float h = GetHeight();
    const float left = avatar ? 40 + avatar->GetWidth() + 30 : 60;
    if (avatar)
        avatar->SetPosition(40, 25);
    if (title) {
        title->SetPosition(left, 50);
        title->SetSize(w - left - 60, 160);
    }
    if (loadingLabel) {
        loadingLabel->SetPosition(60, h * 0.4f);
        loadingLabel->SetSize(w - 120, 200);
    }
    const float buttonWidth = (w - 60 * 4) / 3;
    float x = 60;
    for (const Ptr<UITextButton>& button : {friendButton, ignoreButton, detailsButton}) {
        if (!button)
            continue;
        button->SetPosition(x, h - 220);
        button->SetSize(buttonWidth, 140);
        x += buttonWidth + 60;
    }
}

}  // namespace TEV
