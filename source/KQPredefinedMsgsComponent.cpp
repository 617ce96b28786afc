/*
 * Shows a column of ready-made chat lines and sends the one that is tapped. The static
 * Get...Messages methods build the lists; SetMessages stores one and RefreshButtons makes one
 * button per message, in the same order, so that ProcessGesture can find the message by the
 * button's index. The chosen category is a number added to a message's key both for display and
 * for sending, while the stored messages keep the bare key. SetShown holds the visible state,
 * which newly made buttons take over.
 */
#include "KQPredefinedMsgsComponent.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnTime.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cmath>

namespace KQ {

namespace PredefinedMsgs {

// The position in this table is the category number, the same number that is added to the message
// keys; reordering the icons would pair them with other texts.
const char* const kCategoryIcons[PredefinedMsgsComponent::kCategoryCount] = {
    "chatIcons/Standart_ilovethegame.png", "chatIcons/Friendly_ilovethegame.png",
    "chatIcons/Geeky_ilovethegame.png",    "chatIcons/Competetive_ilovethegame.png",
    "chatIcons/Veteran_ilovethegame.png",  "chatIcons/Christmas_ilovethegame.png",
};
constexpr float kButtonWidth = 640.0f;
constexpr float kButtonHeight = 160.0f;
constexpr float kButtonX = 60.0f;
constexpr int kFontSize = 44;

// Goes by the local time, not by a server's.
bool isDecember()
{
    Kiln::Time now;
    now.SetCurrentLocal();
    return now.GetMonth() == 12;
}

// Empty seats are skipped, as is the player on this device.
std::vector<int32_t> othersThanThisPlayer(const GameSession& session)
{
    std::vector<int32_t> users;
    for (int i = 0; i < session.GetPlayersCount(); ++i)
        if (Ptr<Kiln::Player> const player = session.GetPlayer(i))
            if (!player->IsThisPlayer())
                users.push_back(int32_t(player->userID));
    return users;
}

// With two players the greeting can name the other one, so that user's id goes along. With any
// other count a general greeting without ids is used.
void addGreeting(const GameSession& session, std::vector<TEV::NetChatMessage>& out)
{
    if (session.GetPlayersCount() == 2)
        out.push_back(PredefinedMsgsComponent::CreatePredefinedChatMsg(session, "gen_greetings_2p",
                                                                       othersThanThisPlayer(session)));
    else
        out.push_back(PredefinedMsgsComponent::CreatePredefinedChatMsg(session, "gen_greetings_mp", {}));
}

}  // namespace PredefinedMsgs

KILN_DEFINE_CLASS_NAME(PredefinedMsgsComponent, "PredefinedMsgsComponent");

PredefinedMsgsComponent::PredefinedMsgsComponent()
{
    CreateComponents();
}

PredefinedMsgsComponent::~PredefinedMsgsComponent()
{
    messageButtons.clear();
    categoryButtons.clear();
    messages.clear();
    categoriesPanel = nullptr;
}

void PredefinedMsgsComponent::CreateComponents()
{
    // The window is no piece of the game: a replay must give the pieces the same ids.
    TEV::RegistrationPause const noIds;
    categoriesPanel = new TEV::Area("common/chat_categories_bg.png", TEV::Area::BG_IMAGE);
    Add(Ptr<TEV::Component>(categoriesPanel.Get()));
    categoriesPanel->SetVisible(false);
    categoriesPanel->SetModelAlpha(0);
    categoriesPanel->minRealWidth = 1.2f;
    int unlocked = 0;
    for (int k = 0; k < kCategoryCount; ++k) {
        Ptr<TEV::UITextButton> button =
            new TEV::UITextButton("", PredefinedMsgs::kCategoryIcons[k], TEV::UITextArea::TEXTFIT_NONE, nullptr);
        // Category and message buttons report to the same ProcessGesture, which tells them apart
        // by their source.
        button->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
        categoriesPanel->Add(Ptr<TEV::Component>(button.Get()));
        bool const open = IsCategoryUnlocked(k);
        button->SetVisible(open);
        unlocked += open ? 1 : 0;
        categoryButtons.push_back(button);
    }
    // Category 0 is open to everyone, so a count of 1 means there is nothing to choose and the
    // picker stays hidden. This is settled once, when the window is built.
    categoriesShown = unlocked > 1;
}

// Each further category needs five more ranks: category 1 opens at rank 3, category 2 at 8,
// category 3 at 13. The Christmas one follows its own rule, December and rank 3. Without an online
// account the rank conditions are waived, but December still counts.
bool PredefinedMsgsComponent::IsCategoryUnlocked(int category)
{
    if (category == 0)
        return true;
    if (category < 0 || category >= kCategoryCount)
        return false;
    Game const* game = GetZUDeze();
    Ptr<Kiln::OnlineAccount> const account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (category == kChristmasCategory)
        return PredefinedMsgs::isDecember() && (!account || account->rank >= 3);
    return !account || account->rank >= 5 * category - 2;
}

// The factor that makes the column fit its share of the screen, never above 1. If the buttons need
// 1000 and 800 is available, it is 0.8. An empty list needs 0 and gives 1, so there is no division
// by zero.
float PredefinedMsgsComponent::ColumnScale(size_t count, float screenHeight)
{
    float const available = std::trunc(screenHeight) * kColumnShare;
    float const needed = float(count) * kButtonStep;
    return needed > available ? available / needed : 1.0f;
}

// Replaces the whole list; the buttons must be rebuilt at once, as they are matched to the
// messages by index.
void PredefinedMsgsComponent::SetMessages(const std::vector<TEV::NetChatMessage>& list)
{
    messages = list;
    RefreshButtons();
}

void PredefinedMsgsComponent::RefreshButtons()
{
    // Buttons are made anew on each refresh, so the pause is needed here as well as in
    // CreateComponents. It lasts until the method returns.
    TEV::RegistrationPause const noIds;
    // Taking the old buttons out of the window comes first; clearing the vector alone would only
    // drop this list's references to them.
    for (Ptr<TEV::UITextButton>& button : messageButtons)
        button->RemoveFromParent();
    messageButtons.clear();
    // The chosen category is drawn solid, the others at about half strength.
    for (size_t k = 0; k < categoryButtons.size(); ++k)
        categoryButtons[k]->SetModelAlpha(int(k) == selectedCategory ? 255 : 128);

    Game* game = GetZUDeze();
    float screenHeight = 0.0f;
    if (game && game->GetVirtualScreen())
        screenHeight = game->GetVirtualScreen()->GetVirtualHeight();
    float const scale = ColumnScale(messages.size(), screenHeight);
    if (categoriesPanel)
        categoriesPanel->SetPosition(categoriesPanel->GetX(),
                                     kColumnTop - categoriesPanel->GetHeight() * categoriesPanel->GetScaleY() - 8.0f);

    GameSession const* session = GetZUDezeSession();
    Ptr<Player> const here = session ? session->GetKQThisPlayer() : nullptr;
    Kiln::String image("common/chat_picker_");
    // The button picture follows this player's colour, with red when there is no session or no
    // player here.
    image.Append(Kiln::Utils::GetColorAsString(here ? here->colour : Kiln::COLOR_RED));
    image.Append(".png");

    float y = kColumnTop;
    for (const TEV::NetChatMessage& message : messages) {
        Ptr<TEV::UITextButton> button =
            new TEV::UITextButton("", image.c_str(), TEV::UITextArea::TEXTFIT_NONE, nullptr);
        button->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<TEV::Component>(button.Get()));
        button->SetPosition(PredefinedMsgs::kButtonX, y);
        button->SetSize(PredefinedMsgs::kButtonWidth, PredefinedMsgs::kButtonHeight);
        button->SetScaleXY(scale, scale);
        button->SetDrawLayer(1);
        button->SetAnimLayer(1);

        // Works on a copy, so the suffix does not pile up in the stored message. With category 2
        // "gen_like" becomes "gen_like_2", and the game turns that key into the text to show.
        TEV::NetChatMessage shownMessage = message;
        shownMessage.text.AppendFormat("_%d", selectedCategory);
        Kiln::String text = game ? game->GetPredefinedChatMessage(shownMessage, true) : Kiln::String();
        int const iconEnd = text.find('>');
        // A text may begin with an icon tag. "<a>Hello" is split after the '>' into "<a>" for a
        // label of its own and "Hello" for the text label; a text without '>' gets no icon.
        if (iconEnd >= 0) {
            Kiln::String const icon = text.getSubString(0, iconEnd + 1);
            text = text.getSubString(iconEnd + 1);
            Ptr<TEV::BMLabel> iconLabel = new TEV::BMLabel("#roboto", 54.0f, 7.0f, 100.0f, 100.0f, icon.c_str(), true);
            iconLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            iconLabel->minimalRealHeight = 0.0f;
            iconLabel->SetFontSize2Scale(PredefinedMsgs::kFontSize);
            button->Add(Ptr<TEV::Component>(iconLabel.Get()));
        }
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 160.0f, 7.0f, 400.0f, 100.0f, text.c_str(), true);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->minimalRealHeight = 0.0f;
        label->SetFontSize2Scale(PredefinedMsgs::kFontSize);
        label->SetTextAutoresizing(true);
        label->SetDrawLayer(1);
        label->SetAnimLayer(1);
        button->Add(Ptr<TEV::Component>(label.Get()));
        // The new buttons take the window's present state: changing the category in an open window
        // keeps them visible, and setting messages in a closed one does not reveal them.
        button->SetVisible(shown);
        button->SetModelAlpha(shown ? 255 : 0);
        messageButtons.push_back(button);
        // The step shrinks with the buttons, otherwise gaps would open and the column would
        // overrun the height it was scaled for.
        y += kButtonStep * scale;
    }
    // Has to be set before SetSize, which takes the window's height from it and not from its
    // second argument.
    columnBottom = y;
    SetSize(600.0f, 1000.0f);
}

// The asked height is ignored, since the column decides it. Also lays out the category buttons.
void PredefinedMsgsComponent::SetSize(float width, float)
{
    TEV::PredefinedMsgsWindow::SetSize(width, columnBottom);
    if (!categoriesPanel)
        return;
    int unlocked = 0;
    for (size_t k = 0; k < categoryButtons.size(); ++k) {
        if (!IsCategoryUnlocked(int(k)))
            continue;
        // Counts only open categories, three to a row, so a locked one leaves no gap. The fifth
        // open one has index 4 and lands in column 1 of row 1, counted from 0.
        categoryButtons[k]->SetPosition(float(unlocked % 3) * kCategorySize, float(unlocked / 3) * kCategorySize);
        categoryButtons[k]->SetSize(kCategorySize, kCategorySize);
        ++unlocked;
    }
    categoriesPanel->SetPosition(79.0f, 0.0f);
    categoriesPanel->SetSize(593.0f, unlocked <= 3 ? 155.0f : 310.0f);
}

void PredefinedMsgsComponent::OpenWindow(bool animate)
{
    TEV::PredefinedMsgsWindow::OpenWindow(animate);
    SetShown(true, animate);
}

void PredefinedMsgsComponent::CloseWindow(bool animate)
{
    TEV::PredefinedMsgsWindow::CloseWindow(animate);
    SetShown(false, animate);
}

// Order matters in the animated case: a component is made visible before it fades in, but hidden
// only after the keyframe that ends the fade-out. Hidden earlier, it would vanish at once and the
// fade would not be seen. Without animation the same calls take effect directly.
void PredefinedMsgsComponent::FadeButton(TEV::Component* component, bool show, bool animate)
{
    if (!component)
        return;
    // Drops a fade still under way, so that a quick close and reopen does not leave the earlier
    // hide to run after the show.
    component->clearAnimations();
    if (show)
        component->SetVisible(true);
    if (animate)
        component->BeginAnimation();
    component->SetModelAlpha(show ? 255 : 0);
    if (animate)
        component->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    if (!show)
        component->SetVisible(false);
    if (animate)
        component->AddAnimationKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void PredefinedMsgsComponent::SetShown(bool show, bool animate)
{
    // Stored before the fades because RefreshButtons reads it for buttons made later.
    shown = show;
    for (Ptr<TEV::UITextButton>& button : messageButtons)
        FadeButton(button.Get(), show, animate);
    FadeButton(categoriesPanel.Get(), show && categoriesShown, animate);
}

bool PredefinedMsgsComponent::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event || !event->Is(TEV::UIButtonEvent::CLASS_NAME))
        return TEV::PredefinedMsgsWindow::ProcessGesture(source, event);
    // The second bound guards the lookup in messages, which relies on both lists having the same
    // order.
    for (size_t i = 0; i < messageButtons.size() && i < messages.size(); ++i) {
        if (source != messageButtons[i]->GetAccepterFace())
            continue;
        Game* game = GetZUDeze();
        GameSession const* session = GetZUDezeSession();
        if (game && session && session->GetThisPlayer()) {
            Kiln::String text = messages[i].text;
            // Must be the same suffix as in RefreshButtons, or the others would get a different
            // line from the one shown on the button.
            text.AppendFormat("_%d", selectedCategory);
            game->SendLobbySessionChat(session->GetSessionId(), text, messages[i].customData.Get());
            InvokeListeners(TEV::UIPredefinedMsgEvent::CLASS_NAME, &msgEvent);
        }
        // The window closes even when there was no session or player to send for.
        CloseWindow(true);
        return true;
    }
    for (size_t k = 0; k < categoryButtons.size(); ++k) {
        if (source != categoryButtons[k]->GetAccepterFace())
            continue;
        selectedCategory = int(k);
        // Rebuilds the texts for the new category and leaves the window open. The category buttons
        // themselves are kept, only their strength changes.
        RefreshButtons();
        return true;
    }
    return TEV::PredefinedMsgsWindow::ProcessGesture(source, event);
}

// Makes a message that carries a key instead of a text. The attached data marks it as predefined
// and gives the player count; "users" is added only when ids were passed, so a reader must not
// expect it. The id -1 and the time 0 are fixed fillers, and the author is set only with an online
// account.
TEV::NetChatMessage PredefinedMsgsComponent::CreatePredefinedChatMsg(const GameSession& session, const char* key,
                                                                     const std::vector<int32_t>& users)
{
    TEV::NetChatMessage message;
    message.messageID = -1;
    Game const* game = GetZUDeze();
    if (Ptr<Kiln::OnlineAccount> const account = game ? game->GetActiveProfileOnlineAccount() : nullptr)
        message.authorID = int32_t(account->GetUserID());
    message.text = Kiln::String(key);
    message.timestamp = 0;
    Ptr<Kiln::ConfigMapping> data = new Kiln::ConfigMapping;
    data->Add("predefined", new Kiln::ConfigScalar(true));
    if (!users.empty()) {
        Ptr<Kiln::ConfigSequence> list = new Kiln::ConfigSequence;
        for (int32_t user : users)
            list->Add(new Kiln::ConfigScalar(int(user)));
        data->Add("users", list.Get());
    }
    data->Add("players_count", new Kiln::ConfigScalar(int(session.GetPlayersCount())));
    message.customData = Ptr<Kiln::Config>(data.Get());
    return message;
}

// Null unless the friend list exists and has a chat panel, so a caller needs just the one check.
TEV::FriendList* PredefinedMsgsComponent::GameChatPanel()
{
    Game const* game = GetZUDeze();
    TEV::FriendList* friends = game ? game->GetFriendList() : nullptr;
    return friends && friends->HasChatPanel() ? friends : nullptr;
}

std::vector<TEV::NetChatMessage> PredefinedMsgsComponent::GetBuildMessages(const GameSession& session, bool turnBased)
{
    std::vector<TEV::NetChatMessage> out;
    PredefinedMsgs::addGreeting(session, out);
    out.push_back(CreatePredefinedChatMsg(session, "gen_good_luck", {}));
    out.push_back(CreatePredefinedChatMsg(session, "gen_like", {}));
    // The two remarks about components are offered only in turn-based games.
    if (turnBased) {
        out.push_back(CreatePredefinedChatMsg(session, "build_bad_components", {}));
        out.push_back(CreatePredefinedChatMsg(session, "build_good_components", {}));
    }
    return out;
}

std::vector<TEV::NetChatMessage> PredefinedMsgsComponent::GetFlightMessages(const GameSession& session)
{
    std::vector<TEV::NetChatMessage> out;
    PredefinedMsgs::addGreeting(session, out);
    for (const char* key : {"gen_good_luck", "gen_like", "flight_epic", "flight_doomed"})
        out.push_back(CreatePredefinedChatMsg(session, key, {}));
    return out;
}

// Which keys are used depends on whether another round follows: "tmpeval_" between rounds,
// "final_" at the end. The winners' ids go along with the message about winning or congratulating,
// while the closing "goodgame" line carries none and is added in every case.
std::vector<TEV::NetChatMessage> PredefinedMsgsComponent::GetFinalMessages(const GameSession& session)
{
    std::vector<int32_t> winners;
    bool thisPlayerWon = false;
    for (int i = 0; i < session.GetPlayersCount(); ++i) {
        Ptr<Player> const player = session.GetKQPlayer(i);
        // An empty seat can give a null player, so that is tested before the winner mark.
        if (!player || !player->winner)
            continue;
        winners.push_back(int32_t(player->userID));
        thisPlayerWon = thisPlayerWon || player->IsThisPlayer();
    }
    Game const* game = GetZUDeze();
    bool const between = game && game->missionHandler && game->missionHandler->IsNextRoundAvailable();
    std::vector<TEV::NetChatMessage> out;
    // A winner on this device gets the winner's line and not the congratulations, even when
    // sharing the win.
    if (thisPlayerWon)
        out.push_back(CreatePredefinedChatMsg(session, between ? "tmpeval_winning" : "final_winning", winners));
    else if (winners.size() >= 2)
        out.push_back(CreatePredefinedChatMsg(session, between ? "tmpeval_congrats" : "final_congrats", winners));
    out.push_back(CreatePredefinedChatMsg(session, between ? "tmpeval_goodgame" : "final_goodgame", {}));
    return out;
}

}  // namespace KQ
