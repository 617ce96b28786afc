/*
 * Stacks the banner from back to front (panel, picture, ring), then adds the texts to the panel,
 * and sizes and places the whole last, because the place depends on the final scaled height. While
 * the banner is built, the resource manager's current group, which other code shares, is the popup
 * one. ShownHeight works out the same height from the constants without building a banner, so a
 * change to the sizing in the constructor has to be made there too.
 */
#include "KQAchievementPopup.h"

#include "KQGame.h"
#include "KQIphoneXHelper.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AchievementPopup, "AchievementPopup");

namespace AchievementPopupLayout {
constexpr float kFrameSize = 235.0f;
constexpr float kPanelWidth = 485.0f;
constexpr float kPanelHeight = 176.0f;
constexpr float kImageSize = 200.0f;
constexpr float kFrameX = 5.0f;
// At least this wide on the device, so that the texts stay readable on small screens.
constexpr float kMinimalRealWidth = 1.2f;
// The status line's distance from the canvas's top edge, and the banner's below it.
constexpr float kLineMargin = 12.0f;
}  // namespace AchievementPopupLayout

// The size, the position and the least width are set only when there is an achievement and both
// string tables are found. Otherwise the banner keeps just its pictures, and the label getters
// return null.
AchievementPopup::AchievementPopup(TEV::Achievement* achievement) : TEV::Area(BG_NONE), achievement(achievement)
{
    using namespace AchievementPopupLayout;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(TEV::Game::RG_POPUP);

    frame = TEV::Area::CreateImage("common/ach_frame_common.png");
    frame->SetSize(kFrameSize, kFrameSize);
    panel = TEV::Area::CreateImage("common/ach_popup.png");
    panel->SetSize(kPanelWidth, kPanelHeight);
    panel->SetPivot(0.5f, 0.5f);
    // The pivot is the panel's centre, so this puts its left edge at the frame's width: 242.5 +
    // 235 = 477.5 across, and 117.5 down, level with the frame's middle.
    panel->SetPosition(panel->GetWidth() * 0.5f + frame->GetWidth(), frame->GetHeight() * 0.5f);
    Add(Ptr<TEV::Component>(panel.Get()));
    // With no picture named, image stays null, so GetImage can return null.
    if (achievement && !achievement->postImage.isEmpty()) {
        Kiln::String const path = Kiln::String("achievements/images/") + achievement->postImage;
        image = TEV::Area::CreateImage(path.c_str());
        image->SetSize(kImageSize, kImageSize);
        image->SetPivot(0.5f, 0.5f);
        image->SetPosition(frame->GetWidth() * 0.5f, frame->GetHeight() * 0.5f);
        Add(Ptr<TEV::Component>(image.Get()));
    }
    // After the picture, so that the frame's ring is drawn over its edge.
    frame->SetPosition(kFrameX, 0.0f);
    Add(Ptr<TEV::Component>(frame.Get()));

    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const common = game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;
    Ptr<TEV::StringManager> const texts = game ? game->GetStringManager(Kiln::String("achievementsStrings")) : nullptr;
    if (common && texts && achievement) {
        float const pw = panel->GetWidth();
        titleLabel = new TEV::BMLabel("#roboto", 0, 0, pw, 60, texts->Msg(achievement->name).c_str(), false);
        titleLabel->SetColor(255, 203, 5, 255);
        titleLabel->SetFontSize2Scale(50);
        Ptr<TEV::Profile> const profile = game->GetActiveProfile();
        Kiln::Gender const gender = profile ? profile->gender : Kiln::GENDER_MALE;
        Kiln::String const done =
            texts->Msg(achievement->postDesc, gender, static_cast<int>(achievement->objectivesCount));
        descriptionLabel = new TEV::BMLabel("#roboto", 0, 0, pw - 20, 100, done.c_str(), false);
        descriptionLabel->SetColor(255, 255, 255, 255);
        descriptionLabel->SetFontSize2Scale(40);
        float y = 40.0f;
        // The title is centred at 40 and the description at 110: y changes at the end of the first
        // pass.
        for (TEV::BMLabel* label : {titleLabel.Get(), descriptionLabel.Get()}) {
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetTextAutoresizing(true);
            label->SetPivot(0.5f, 0.5f);
            label->SetPosition(pw * 0.5f - 5, y);
            panel->Add(Ptr<TEV::Component>(label));
            y = 110.0f;
        }

        Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
        // Without a screen the banner's own width, 235 + 485 = 720, stands in for the canvas
        // width.
        float const W = screen ? std::trunc(screen->GetVirtualWidth()) : frame->GetWidth() + pw;
        SetPivot(0.5f, 0.5f);
        // Only the horizontal place is final here; the vertical one waits for the size check
        // below.
        SetPosition(W * 0.5f, GetY());
        SetSize(frame->GetWidth() + pw, frame->GetHeight());
        minRealWidth = kMinimalRealWidth;
        maxWidth = W;
        // Has to follow the size and both limits, and to come before GetFinalScaledHeight is read,
        // since it may enlarge the banner.
        CheckMinimalRealSize();
        // Below the line of what to do across the top of the flight (and of any scene that
        // has one), which the banner would hide for its seconds.
        float const line =
            2.0f * kLineMargin + (screen ? TEV::StatusBar::LineHeightFor(W, std::trunc(screen->GetVirtualHeight()))
                                         : TEV::StatusBar::kDefaultHeight);
        // The pivot is the middle, so half the final height is added to bring the top edge just
        // under the status line.
        SetPosition(GetX(), line + GetFinalScaledHeight() * 0.5f + IphoneXHelper::GetOffsetB());
    }
    // Goes back to the default group, not to whichever group was current before.
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

float AchievementPopup::ShownHeight()
{
    using namespace AchievementPopupLayout;
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    if (!screen)
        return kFrameSize;
    // As the banner is sized (its least width) and shown (the notices' scale).
    float const scale = game->GetUIScaling();
    // Example at scale 1: 720 units that measure 0.9 inch need a factor of 1.2 / 0.9 = 1.33, which
    // makes 960 units. On a canvas 900 wide the factor drops to 900 / 720 = 1.25, and the height
    // is 235 * 1.25 = 293.75.
    float const width = (kFrameSize + kPanelWidth) * scale;
    float const inches = screen->ConvertVirtualWidthToInches(width);
    // A width of zero inches leaves the factor at 1 and avoids the division.
    float factor = inches > 0.0f && inches < kMinimalRealWidth ? kMinimalRealWidth / inches : 1.0f;
    float const W = std::trunc(screen->GetVirtualWidth());
    // The canvas width wins over the least real width.
    if (factor * width > W)
        factor = W / width;
    return kFrameSize * scale * factor;
}

AchievementPopup::~AchievementPopup()
{
    titleLabel = nullptr;
    descriptionLabel = nullptr;
    image = nullptr;
    frame = nullptr;
    panel = nullptr;
}

}  // namespace KQ
