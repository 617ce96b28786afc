/*
 * Lays out the message window and turns taps into callbacks and closing. loadResources builds the
 * frame, texts and buttons; an entry's index in the list becomes the id its button reports, and
 * its callback is kept under that id. A tap on a button arrives in OnButtonTapped, a tap elsewhere
 * in ProcessGesture, and both can end in Close. The script hold is a single flag, cleared by
 * HandOverScriptHold or by Close, whichever comes first.
 */
#include "KQMessageWindowScene.h"

#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include <algorithm>

namespace KQ {

namespace {

const char* const kFont = "#roboto";

CampaignScriptHandler* scriptHandler()
{
    Game* game = GetZUDeze();
    return game ? game->campaignScriptHandler.Get() : nullptr;
}

}  // namespace

MessageWindowScene::MessageWindowScene(const Kiln::String& title, const Kiln::String& text) : title(title), text(text)
{
}

MessageWindowScene::MessageWindowScene(const Kiln::String& title, const Kiln::String& text,
                                       const std::vector<MessageButtonInfo>& buttons)
    : title(title), text(text), buttons(buttons)
{
}

MessageWindowScene::~MessageWindowScene() = default;

void MessageWindowScene::SetScriptState(bool scriptRunning)
{
    // The flag is what Close and HandOverScriptHold go by. With false the script is left alone, so
    // closing the window does not start a script it never stopped.
    scriptSuspended = scriptRunning;
    if (scriptRunning)
        if (CampaignScriptHandler* handler = scriptHandler())
            handler->SetScriptAbleToProcess(false);
}

bool MessageWindowScene::HandOverScriptHold()
{
    // Read before it is cleared: the caller learns whether there is a hold to take over, and a
    // later Close of this window no longer starts the script under the new one.
    bool const held = scriptSuspended;
    scriptSuspended = false;
    return held;
}

void MessageWindowScene::Close()
{
    // Kept: the game drops its handle while this runs.
    Ptr<MessageWindowScene> const keep(this);
    if (scriptSuspended) {
        // Cleared before the handler is called, so a second Close does not release the script
        // again.
        scriptSuspended = false;
        if (CampaignScriptHandler* handler = scriptHandler())
            handler->SetScriptAbleToProcess(true);
    }
    // A window that another replaced is off the stack already.
    Game* game = GetZUDeze();
    // Without this test a replaced window would close its successor, for example when a button's
    // callback has opened a new message.
    if (game && game->messageWindow.Get() == this)
        game->CloseMessageWindow();
}

void MessageWindowScene::loadResources()
{
    // The window's parts are no pieces of the game: they take no component ids.
    GameSession* session = GetZUDezeSession();
    // Remembered and put back at the end, so a window opened while the session registers
    // components does not turn that off for the pieces made afterwards.
    bool const registering = session && session->IsRegisteringComponents();
    if (session)
        session->SetRegisteringComponents(false);
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_PERMANENT);

    TEV::Scene::loadResources();
    GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    // Without buttons the hot key has nothing else to press, so it taps the root, and
    // ProcessGesture closes the window.
    if (buttons.empty())
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(Kiln::String("confirm"), GetRoot(), this);
    CreatePortraitLayoutComponents();

    if (session)
        session->SetRegisteringComponents(registering);
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void MessageWindowScene::releaseResources()
{
    // Not the scene's own release: that drops the default resource group, which holds the
    // pictures and fonts of the scenes the window was shown over.
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->ResetUIState(this);
}

void MessageWindowScene::CreatePortraitLayoutComponents()
{
    TEV::Component* root = GetRoot();
    window = TEV::Area::CreateImage("common/MessageWindow.png");
    window->SetSize(kWidth, kHeight);
    window->SetPivot(0.5f, 0.5f);
    root->Add(Ptr<TEV::Component>(window.Get()));
    window->CenterX();
    window->CenterY();
    window->SetPosition(window->GetX(), root->GetHeight() / 3.0f);

    bool const titled = !title.isEmpty();
    if (titled) {
        titleArea = new TEV::UITextArea(title, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, kFont);
        // Below the frame's rim, its letters clear of the edge.
        titleArea->SetPosition(40.0f, 48.0f);
        // The title ends at 48 + 82 = 130, where the text of a titled window starts.
        titleArea->SetSize(kWidth - 80.0f, 82.0f);
        titleArea->SetTextColor(254, 202, 4, 255);
        if (TEV::BMLabel* label = titleArea->GetLabel()) {
            label->SetFontSize2Scale(64);
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
        window->Add(Ptr<TEV::Component>(titleArea.Get()));
    }
    textArea = new TEV::UITextArea(text, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, kFont);
    textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    textArea->SetTextColor(255, 255, 255, 255);
    textArea->SetPosition(70.0f, titled ? 130.0f : 100.0f);
    // Without buttons the text gets 350 in height instead of 240; under a title it then ends at
    // 480 of the window's 500.
    textArea->SetSize(kWidth - 140.0f, buttons.empty() ? kHeight - 150.0f : kHeight - 260.0f);
    if (TEV::BMLabel* label = textArea->GetLabel()) {
        label->SetFontSize2Scale(48);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    }
    window->Add(Ptr<TEV::Component>(textArea.Get()));

    buttonViews.clear();
    float const n = float(buttons.size());
    // The buttons stand apart by a gap; a row too wide for the frame's inside (80 on each
    // side) takes smaller buttons closer.
    float const slot = std::min(kButtonWidth + kButtonGap, (kWidth - 160.0f) / std::max(1.0f, n));
    // Two buttons keep the slot of 390 and their full size. Three get 940 / 3 = 313.3 each, so the
    // scale is 273.3 / 350, about 0.78, and the gap of 40 remains.
    float const scale = std::min(1.0f, (slot - kButtonGap) / kButtonWidth);
    for (size_t i = 0; i < buttons.size(); ++i) {
        MessageButtonInfo const& info = buttons[i];
        int const id = int(i);
        Ptr<TEV::Button> view;
        if (info.kind == MessageButtonInfo::NORMAL) {
            // The row spreads evenly about the window's middle, 550: two buttons get x 355 and
            // 745, three about 237, 550 and 863.
            view = CreateNormalButton(
                info.label, id, CIwFVec2(kWidth / 2.0f - (n - 1.0f) * slot / 2.0f + float(i) * slot, kHeight - 95.0f),
                CIwFVec2(kButtonWidth, kButtonHeight), 50, true, info.hotkey);
            if (view && scale < 1.0f)
                view->SetScaleXY(scale, scale);
        } else if (info.kind == MessageButtonInfo::TEXT)
            view = CreateTextButton(info.label, id, CIwFVec2(kWidth - kButtonWidth, kHeight - 95.0f),
                                    CIwFVec2(kButtonWidth, kButtonHeight), 50, info.hotkey);
        // Pushed even when null, so that a view's index stays equal to its button's id.
        buttonViews.push_back(view);
        callbacks[id] = info.callback;
    }
}

Ptr<TEV::Button> MessageWindowScene::CreateNormalButton(const Kiln::String& caption, int id, CIwFVec2 position,
                                                        CIwFVec2 size, int fontSize, bool autoresize,
                                                        const Kiln::String& hotkey)
{
    Ptr<TEV::Button> button;
    TEV::ButtonUtils::CreateButtonHelper(window.Get(), button, id, "common/button.png", position.x, position.y, true,
                                         this);
    if (!button)
        return nullptr;
    button->SetSize(size.x, size.y);
    // Inset by 20 at the sides and 10 above and below: a button of 350 by 150 leaves 310 by 130
    // for the caption.
    Ptr<TEV::BMLabel> label =
        new TEV::BMLabel(kFont, 20.0f, 10.0f, size.x - 40.0f, size.y - 20.0f, caption.c_str(), false);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetFontSize2Scale(fontSize);
    label->SetColor(255, 255, 255, 255);
    label->SetTextAutoresizing(autoresize);
    button->Add(Ptr<TEV::Component>(label.Get()));
    if (!hotkey.isEmpty())
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(hotkey, button.Get(), this);
    return button;
}

Ptr<TEV::Button> MessageWindowScene::CreateTextButton(const Kiln::String& caption, int id, CIwFVec2 position,
                                                      CIwFVec2 size, int fontSize, const Kiln::String& hotkey)
{
    Ptr<TEV::Button> button;
    TEV::ButtonUtils::CreateButtonHelper(window.Get(), button, id, Kiln::String(kFont), caption, fontSize,
                                         CIwColour{100, 200, 200, 255}, position.x, position.y, true, this);
    if (!button)
        return nullptr;
    button->SetCaptionAutoresize(true);
    button->SetSize(size.x, size.y);
    if (!hotkey.isEmpty())
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(hotkey, button.Get(), this);
    return button;
}

void MessageWindowScene::OnButtonTapped(int id)
{
    // The callback or Close may drop the last other handle to this window; this one keeps its
    // members alive to the end.
    Ptr<MessageWindowScene> const keep(this);
    if (!buttons.empty()) {
        // The callback runs while the window is still open and still holds the script. If it opens
        // a replacement that takes the hold over, the Close below finds nothing left to do. An
        // empty callback just closes the window.
        fastdelegate::FastDelegate0<void> const callback = callbacks[id];
        if (callback)
            callback();
    }
    Close();
}

bool MessageWindowScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    Ptr<MessageWindowScene> const keep(this);
    // The base scene goes first, so a gesture it handles is not also taken as a tap that closes
    // the window.
    if (TEV::Scene::ProcessGesture(accepter, event))
        return true;
    if (!event || !event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return false;
    // Closing this way runs no callback. Only the first entry counts: a text link behind a normal
    // button does not make outside taps close the window.
    if (buttons.empty() || buttons.front().kind == MessageButtonInfo::TEXT) {
        Close();
        return true;
    }
    return false;
}

void MessageWindowScene::GetNoticeKeepOut(std::vector<TEV::Component*>& out)
{
    if (window)
        out.push_back(window.Get());
}

}  // namespace KQ
