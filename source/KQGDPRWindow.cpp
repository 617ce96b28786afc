#include "KQGDPRWindow.h"

#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

namespace KQ {

GDPRWindow::GDPRWindow()
{
    // A tall panel: its corners keep their shape at any size.
    TEV::Area::BgSetting panel;
    panel.type = TEV::Area::BG_9PATCH;
    panel.image = "common/window_panel.png";
    panel.u0 = panel.v0 = 0.25f;
    panel.u1 = panel.v1 = 0.75f;
    content->SetBg(panel);
    Game* game = GetZUDeze();
    const Kiln::String text = game ? game->CommonText("gdpr_win_text") : Kiln::String("gdpr_win_text");
    mainText = new TEV::UITextArea(text, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
    mainText->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    mainText->SetTextColor(255, 255, 255, 255);
    if (TEV::BMLabel* label = mainText->GetLabel()) {
        label->SetFontSize2Scale(44);
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    }
    Add(Ptr<TEV::Component>(mainText.Get()));
    if (game)
        game->GetAnalytics().GDPROpen();
}

GDPRWindow::~GDPRWindow() = default;

void GDPRWindow::SetSize(float width, float height)
{
    TEV::UIWindow::SetSize(width, height);
    if (mainText) {
        mainText->SetPosition(100, 140);
        mainText->SetSize(width - 200, height - 280);
    }
}

}  // namespace KQ
