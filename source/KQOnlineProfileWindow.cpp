/*
 * Adapts the framework's profile card after the framework has done its part: SetSize and
 * UpdateData call the base first and then move the name lines, so that these positions hold.
 * UpdateData also hangs the achievements bar on the count's text area and writes the speed
 * pictures. The bar is not kept in a member but found again by its name, and showsSpeeds decides
 * for both users of the speed markup whether it applies.
 */
#include "KQOnlineProfileWindow.h"

#include "KQGame.h"
#include "KQProgressBar.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnTextSimple.h"
#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "Kiln/KilnStringManager.h"

#include <string>

namespace KQ {

namespace online_profile_card {
constexpr const char* kBarName = "progressbar";
constexpr float kGapAfterResize = 20.0f;
constexpr float kGapAfterData = 30.0f;
}  // namespace online_profile_card

namespace opc = online_profile_card;

Kiln::String OnlineProfileWindow::BuildSpeedMarkup(const std::vector<Kiln::String>& speeds, const char* height)
{
    const std::string h = height ? height : "f";
    const auto image = [&h](const std::string& file) { return "<img src='" + file + "' h='" + h + "' />"; };
    std::string markup;
    bool first = true;
    for (const Kiln::String& entry : speeds) {
        const std::string text = entry.c_str();
        const bool realtime = text.find("true") != std::string::npos;
        // Skips the word before the number, "true" or "false": "true6" gives the real-time picture
        // and speed_6.png, "false12" the turn-based one and speed_12.png.
        const size_t skip = realtime ? 4 : 5;
        const std::string number = text.size() > skip ? text.substr(skip) : std::string();
        markup += image(realtime ? "multiplayerMenu/realtime.png" : "multiplayerMenu/turnbased.png");
        markup += image("multiplayerMenu/speed_" + number + ".png");
        // The divider follows the first entry alone; with three speeds it stands between the first
        // and the second.
        if (first)
            markup += "<n/>" + image("Friendlist/profile_speed_divider_light.png") + "<n/>";
        first = false;
    }
    return Kiln::String(markup.c_str());
}

ProgressBar* OnlineProfileWindow::GetAchievementsBar() const
{
    TEV::UITextArea* value = textOf("ach_value");
    TEV::Component* bar = value ? value->GetChildrenByName(Kiln::String(opc::kBarName)) : nullptr;
    // The cast gives null for a missing child as well as for one of another type.
    return dynamic_cast<ProgressBar*>(bar);
}

bool OnlineProfileWindow::showsSpeeds() const
{
    const Game* game = GetZUDeze();
    const TEV::UITextArea* speeds = textOf("fav_speed_val");
    // Tests detail before reading it, so callers may use detail without a check of their own once
    // this returns true. The same holds for "fav_speed_val".
    return detail && game && detail->gameID == game->GetGameID() && speeds && speeds->IsVisible();
}

Kiln::String OnlineProfileWindow::GetSpeedText()
{
    if (!showsSpeeds() || !detail->favoriteSpeeds)
        return Kiln::String();
    return BuildSpeedMarkup(*detail->favoriteSpeeds, "150");
}

void OnlineProfileWindow::place(float gap)
{
    // The framework centres the avatar in its frame; the name stands right of the frame.
    TEV::Component* frame = GetLayoutComponent("avatar_area");
    TEV::UITextArea* login = textOf("login_lbl");
    if (!avatar || !frame || !login)
        return;
    // A frame ending at 200 puts the name at 220 after a resize and at 230 after new data. The
    // status line takes the same x and keeps its own height.
    login->SetPosition(frame->GetRight() + gap, 50);
    if (TEV::UITextArea* status = textOf("status_lbl"))
        status->SetPosition(login->GetX(), status->GetY());
}

void OnlineProfileWindow::SetSize(float width, float height)
{
    TEV::UIOnlineProfileWindow::SetSize(width, height);
    place(opc::kGapAfterResize);
    if (TEV::UITextArea* title = textOf("game_title"))
        title->SetTextColor(0, 120, 190, 255);
}

void OnlineProfileWindow::UpdateData()
{
    TEV::UIOnlineProfileWindow::UpdateData();
    place(opc::kGapAfterData);
    if (!detail)
        return;
    if (TEV::UITextArea* value = textOf("ach_value")) {
        // The details may arrive more than once: one bar, the latest.
        if (TEV::Component* old = value->GetChildrenByName(Kiln::String(opc::kBarName)))
            old->RemoveFromParent();
        Ptr<ProgressBar> bar = new ProgressBar;
        bar->maximum = detail->achievementsTotalCount;
        bar->UpdateProgressBar(float(detail->completedAchievementsCount), 0);
        bar->SetScaleBySize(180, 45);
        bar->SetName(Kiln::String(opc::kBarName));
        // Stays 0 when there is no label or text object; the bar then stands at 5. A text 60 wide
        // puts it at 65.
        float textWidth = 0;
        if (TEV::BMLabel* label = value->GetLabel()) {
            label->CheckMinimalRealHeight();
            if (Kiln::TextSimple* text = label->GetTextObject())
                textWidth = text->GetTextWidth();
        }
        value->Add(Ptr<TEV::Component>(bar.Get()));
        bar->SetPosition(textWidth + 5, 83);
    }
    if (showsSpeeds() && detail->favoriteSpeeds) {
        TEV::UITextArea* speeds = textOf("fav_speed_val");
        if (TEV::BMLabel* label = speeds->GetLabel()) {
            label->SetFontScaleToHeight(55);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
        // The text is image markup, so HTML is switched on before it is set.
        speeds->SetHtml(true);
        speeds->SetText(BuildSpeedMarkup(*detail->favoriteSpeeds, "f").c_str());
    }
}

}  // namespace KQ
