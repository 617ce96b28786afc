/*
 * Builds the pieces of the achievements screen and, through an adapter, the rows of its list.
 * Vertical layout hangs on one chain: barTop gives the total bar's place, headerHeight adds the
 * bar and tabs to it, and the body takes what the header leaves of the root. The wide layout has
 * two columns, and its rows are laid out at the narrow size and then scaled up, so the height the
 * adapter reports and the row it builds must use the same formula. Showing the screen also
 * advances an achievement and starts a one-shot timer for the analytics event.
 */
#include "KQAchievementsScene.h"

#include "KQAchievementPopup.h"

#include "KQAchievement.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KQ {

namespace AchievementsSceneLook {
// The band above the total bar holds the title and room for an unlock banner over it, clear
// of the bar: at least this much, more where the banner is drawn larger in units.
constexpr float kBarTop = 250.0f;
constexpr float kBarTopNotched = 365.0f;
// Clear space kept between the foot of an unlock banner and the total bar.
constexpr float kBannerGap = 15.0f;
// From the bar's top to the band's foot: the bar and the tabs.
constexpr float kBarToFoot = 290.0f;
constexpr float kBarToFootNotched = 295.0f;
// In milliseconds; the event goes out only if the scene still exists by then.
constexpr int kAnalyticsDelayMs = 3500;
constexpr float kPointsWidth = 200.0f;
const CIwColour kGold{255, 204, 0, 255};
const CIwColour kBlue{0, 172, 236, 255};
const CIwColour kGrey{150, 172, 178, 255};

Game* game()
{
    return GetZUDeze();
}

// Null when there is no game, so callers check the result before use.
Ptr<TEV::StringManager> table(const char* name)
{
    Game* g = game();
    return g ? g->GetStringManager(Kiln::String(name)) : nullptr;
}

// Falls back to the key itself, so a missing table shows the raw key and not an empty label.
Kiln::String text(const char* tableName, const Kiln::String& key)
{
    Ptr<TEV::StringManager> const t = table(tableName);
    return t ? t->Msg(key) : key;
}

Kiln::VirtualScreen const* screen()
{
    Game* g = game();
    return g ? g->GetVirtualScreen() : nullptr;
}

// The larger of a length in units and a length in inches on this device.
float bigger(float units, float inches)
{
    Kiln::VirtualScreen const* s = screen();
    return s ? s->GetBiggerHeight(units, inches) : units;
}

// Texts can differ by the player's gender; without an active profile the male form is used.
Kiln::Gender gender()
{
    Game* g = game();
    Ptr<TEV::Profile> const profile = g ? g->GetActiveProfile() : nullptr;
    return profile ? profile->gender : Kiln::GENDER_MALE;
}

Ptr<TEV::BMLabel> label(const char* font, float x, float y, float w, float h, const Kiln::String& value)
{
    Ptr<TEV::BMLabel> made = new TEV::BMLabel(font, x, y, w, h, value.c_str(), false);
    return made;
}

void centre(TEV::BMLabel& label)
{
    label.SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label.SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
}

// Row height without the thin extra: the picture's side plus its frame.
float pictureSide()
{
    // At least 143 units, more where 0.4 inch takes more units than that.
    return bigger(143.0f, 0.4f);
}

float rowHeight()
{
    // The 33 units are split by the layout of the row: the picture starts 14 in from the ring's
    // top left corner, which leaves 19 on the other two sides. A picture of 143 gives a row of
    // 176.
    return pictureSide() + 33.0f;
}

// 0.04 inch, so that rows never touch on dense screens.
float rowExtra()
{
    // With zero units as the other choice, the inch length decides; without a screen this is 0.
    return bigger(0.0f, 0.04f);
}

}  // namespace AchievementsSceneLook

// ---- AchievAdapter ----------------------------------------------------------------------

AchievAdapter::AchievAdapter(float rowScale) : rowScale(rowScale) {}

// Must equal the height of the holder made in CreateAchievementView, or rows would overlap or
// drift apart. With a 176 row, no extra and a scale of 1.5 it is 264.
float AchievAdapter::GetAchievementViewHeight(float)
{
    using namespace AchievementsSceneLook;
    return (rowHeight() + rowExtra()) * rowScale;
}

// The best result is mentioned only when it beats the current one. With 10 objectives: progress 3
// and best 5 give "3/10", a gap and the best text in brackets; progress 0 and best 5 give the
// brackets alone; progress 0 and best 0 give "0/10".
Kiln::String AchievAdapter::ProgressText(int progress, int bestProgress, int objectivesCount,
                                         const Kiln::String& bestText)
{
    bool const best = bestProgress > progress;
    std::string out;
    if (!(best && progress == 0))
        out = std::to_string(progress) + "/" + std::to_string(objectivesCount);
    if (best) {
        if (progress >= 1)
            out += "        ";
        out += std::string("(") + bestText.c_str() + ")";
    }
    return Kiln::String(out.c_str());
}

// Returns a holder of the exact size the list expects, with the row's content inside. Everything
// in it is computed in unscaled units; only the holder's size carries rowScale.
Ptr<TEV::Component> AchievAdapter::CreateAchievementView(TEV::Component*, float listWidth, float,
                                                         const TEV::Achievement& achievement)
{
    using namespace AchievementsSceneLook;
    // The row is laid out at the narrow layout's size and drawn larger.
    float const width = listWidth / rowScale;
    float const B = pictureSide();
    float const H = rowHeight();
    bool const completed = achievement.IsCompleted();
    // Indexes both picture tables below, which must keep the order untouched, started, completed.
    // Completion is tested first, so a completed achievement is gold whatever its progress number
    // says.
    int const state = completed ? 2 : achievement.progress >= 1 ? 1 : 0;
    CIwColour const colour = state == 2 ? kGold : state == 1 ? kBlue : kGrey;
    // The row's own rings (not the avatar's frame, which is drawn for an avatar's size).
    static const char* const kFrames[] = {"common/frame_grey.png", "common/frame_blue.png", "common/frame_gold.png"};
    static const char* const kRows[] = {"common/listItem_gray.png", "common/listItem_blue.png",
                                        "common/listItem_gold.png"};

    Ptr<TEV::Component> holder = new TEV::Component();
    holder->SetSize(listWidth, (H + rowExtra()) * rowScale);
    Ptr<TEV::Component> view = holder;
    // The scale goes on an inner component whose pivot is its top left corner, so that it grows to
    // fill the holder exactly: a list 1200 wide at scale 1.5 gives a content width of 800, drawn
    // 1200 wide. At scale 1 the holder takes the content directly.
    if (rowScale != 1.0f) {
        view = new TEV::Component();
        view->SetSize(width, H + rowExtra());
        view->SetPivot(0.0f, 0.0f);
        view->SetScaleXY(rowScale, rowScale);
        holder->Add(view);
    }

    Kiln::String const picture = Kiln::String("achievements/images/") + achievement.GetCurrentImage();
    Ptr<TEV::Area> image = TEV::Area::CreateImage(picture.c_str());
    image->SetPosition(14.0f, 14.0f);
    image->SetSize(B, B);
    view->Add(Ptr<TEV::Component>(image.Get()));
    // Added after the picture, so that the ring is drawn over the picture's edges.
    Ptr<TEV::Area> frame = TEV::Area::CreateImage(kFrames[state]);
    frame->SetPosition(0.0f, 0.0f);
    frame->SetSize(H, H);
    view->Add(Ptr<TEV::Component>(frame.Get()));

    Ptr<TEV::Area> row = TEV::Area::CreateImage(kRows[state]);
    row->SetPosition(frame->GetWidth() + 14.0f, 0.0f);
    // The row takes the width the ring leaves, less a gap of 14: for a width of 1000 and a ring of
    // 176 it starts at 190 and is 810 wide.
    row->SetSize(width - frame->GetWidth() - 14.0f, H);
    view->Add(Ptr<TEV::Component>(row.Get()));
    float const R = row->GetWidth();
    float const Rh = row->GetHeight();

    Ptr<TEV::BMLabel> title =
        label("#roboto", 34.0f, Rh * 0.1f, 800.0f, 38.0f, text("achievementsStrings", achievement.name));
    // Kept for the best result text further down as well; both uses have a fallback for a missing
    // table.
    Ptr<TEV::StringManager> const common = table("gameStrings");
    Kiln::String const points = common ? common->Msg(Kiln::String("points"), int(achievement.points))
                                       : Kiln::String(std::to_string(achievement.points).c_str());
    // Right-aligned on R - 30: the box reaches left over the row so that the text is not cut.
    Ptr<TEV::BMLabel> pointsLabel = label("#roboto", R - 30.0f - kPointsWidth, Rh * 0.1f, kPointsWidth, 38.0f, points);
    pointsLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    for (TEV::BMLabel* one : {title.Get(), pointsLabel.Get()}) {
        one->SetFontSize2Scale(38);
        one->minimalRealHeight = 0.08f;
        one->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        one->SetColor(colour);
        row->Add(Ptr<TEV::Component>(one));
    }

    // The achievement classes for tile kinds do not derive from AchievementBase, so the cast can
    // give null, which counts as not an expansion achievement.
    bool const expansion = [&] {
        auto const* own = dynamic_cast<const AchievementBase*>(&achievement);
        return own && own->isExpansion;
    }();
    if (expansion) {
        Ptr<TEV::Area> icon = TEV::Area::CreateImage("flightScene/dialog_aliencyan.png");
        icon->SetSize(80.0f, 91.44f);
        icon->SetPosition(R - 31.0f - 70.0f, pointsLabel->GetBottom());
        row->Add(Ptr<TEV::Component>(icon.Get()));
    }

    // A bar for a single objective would show nothing the row's colour does not, and a completed
    // row has the tick instead.
    bool const withBar = achievement.objectivesCount >= 2 && !completed;
    float const barHeight = withBar ? 36.0f : 0.0f;
    // Height kept free at the foot of the row for the bar. In a row of 176 it is 35.2 + 36 = 71.2;
    // the bar is centred in it, at 140.4 from the top.
    float const reserve = withBar ? Rh * 0.2f + barHeight : 0.0f;

    // The check may enlarge the title's text, so it has to run before the text is measured; the
    // description is placed by the measured height.
    title->CheckMinimalRealHeight();
    float titleHeight = title->GetTextObject() ? title->GetTextObject()->GetTextHeight() : 0.0f;
    // Written as a negated comparison so that a zero height, or one that is not a number, also
    // falls back to the label's box.
    if (!(titleHeight > 0.0f))
        titleHeight = title->GetHeight();
    float const below = title->GetY() + titleHeight;
    Ptr<TEV::StringManager> const texts = table("achievementsStrings");
    Kiln::String const description =
        texts ? texts->Msg(achievement.GetCurrentText(), gender(), int(achievement.objectivesCount))
              : achievement.GetCurrentText();
    Ptr<TEV::BMLabel> descriptionLabel =
        label("#roboto", 34.0f, below + 20.0f, expansion ? R - 120.0f : R - 68.0f, Rh - below - reserve, description);
    descriptionLabel->SetFontSize2Scale(28);
    descriptionLabel->minimalRealHeight = 0.062f;
    descriptionLabel->SetTextAutoresizing(true);
    row->Add(Ptr<TEV::Component>(descriptionLabel.Get()));

    if (withBar) {
        Ptr<TEV::Area> bar = TEV::Area::CreateImage("achievements/progressBar.png");
        bar->SetPosition(R * 0.5f, Rh - reserve * 0.5f);
        bar->SetSize(R * 0.95f, barHeight);
        bar->SetPivot(0.5f, 0.5f);
        row->Add(Ptr<TEV::Component>(bar.Get()));
        float const W = bar->GetWidth();
        float const Wh = bar->GetHeight();
        int const c = achievement.progress;
        int const b = achievement.bestProgress;
        // The bar's picture is drawn full, and the part not reached is covered. Inside 6 unit
        // borders, a bar 612 wide has 600 to fill: 30 percent gives f = 180, and a best of 50
        // percent gives g = 300.
        float const f = (W - 12.0f) * float(achievement.GetProgressAsFloat()) / 100.0f;
        float x = f;
        if (b > c) {
            float const g = (W - 12.0f) * float(achievement.GetBestProgressAsFloat()) / 100.0f;
            // Half-dark cover from the current progress to the best one, 186 to 306 in that
            // example, so that the best stays visible but dimmer.
            Ptr<TEV::Area> best = TEV::Area::CreateColor(0, 0, 0, 150);
            best->SetPosition(f + 6.0f, 5.0f);
            best->SetSize(g - f, Wh - 10.0f);
            bar->Add(Ptr<TEV::Component>(best.Get()));
            x = g;
        }
        // Solid cover from the further of the two marks to the right border: 306 to 606 in the
        // example.
        Ptr<TEV::Area> rest = TEV::Area::CreateColor(0, 0, 0, 255);
        rest->SetPosition(x + 6.0f, 5.0f);
        rest->SetSize(W - 12.0f - x, Wh - 10.0f);
        bar->Add(Ptr<TEV::Component>(rest.Get()));
        // No edge is drawn on a bar with neither progress nor a best result. When it marks the
        // best, it is faded like the stretch before it.
        if (b > c || c >= 1) {
            Ptr<TEV::Area> edge = TEV::Area::CreateImage("achievements/progressEdge.png");
            edge->SetPosition(x + 1.0f, 0.0f);
            edge->SetSize(7.0f, Wh);
            if (b > c)
                edge->SetModelAlpha(100);
            bar->Add(Ptr<TEV::Component>(edge.Get()));
        }
        // Made in any case; ProgressText ignores it unless the best beats the current progress.
        Kiln::String const bestText =
            common ? common->Msg(Kiln::String("best_result"), b, int(achievement.objectivesCount)) : Kiln::String();
        Ptr<TEV::BMLabel> barText = label("fonts/roboto_shadow.fnt", 0.0f, 0.0f, W, Wh * 0.9f,
                                          ProgressText(c, b, achievement.objectivesCount, bestText));
        barText->SetFontSize2Scale(30);
        barText->minimalRealHeight = 0.06f;
        centre(*barText);
        barText->SetTextAutoresizing(true);
        bar->Add(Ptr<TEV::Component>(barText.Get()));
        barText->SetDrawLayer(5);
        barText->SetAnimLayer(5);
    }

    if (completed) {
        // For a row height of 176 the tick is 79.2 high and starts 66 above the row's foot, so a
        // sixth of it, 13.2, hangs below.
        float const S = H * 0.45f;
        Ptr<TEV::Area> tick = TEV::Area::CreateImage("achievements/dialog_ok.png");
        tick->SetSize(S, S);
        // Inside the row's right edge: a list as wide as the window would cut it there.
        tick->SetPosition(R - S - 6.0f, Rh - S / 1.2f);
        row->Add(Ptr<TEV::Component>(tick.Get()));
        // Nested under completion, so a flag left on an unfinished achievement shows nothing.
        if (achievement.isNew) {
            float const N = H * 0.5f;
            Ptr<TEV::Area> ribbon = TEV::Area::CreateImage("achievements/new_label.png");
            ribbon->SetSize(N, N * 0.5f);
            ribbon->SetPivot(0.5f, 0.5f);
            // Centred by its pivot at half the ring's height, with its left edge on the ring's:
            // for a ring of 176 the ribbon is 88 by 44 and centred at 44, 88.
            ribbon->SetPosition(N * 0.5f, N);
            view->Add(Ptr<TEV::Component>(ribbon.Get()));
            float const m = N * 0.07f;
            Ptr<TEV::BMLabel> word = label("fonts/amorpheus.fnt", m, m, N - 2.0f * m, N * 0.5f - 2.0f * m,
                                           text("gameStrings", Kiln::String("new")));
            word->SetColor(255, 255, 255, 255);
            centre(*word);
            word->SetFontSize2Scale(37);
            word->minimalRealHeight = 0.07f;
            word->SetTextAutoresizing(true);
            ribbon->Add(Ptr<TEV::Component>(word.Get()));
        }
    }
    return holder;
}

// ---- AchievementsScene ------------------------------------------------------------------

AchievementsScene::AchievementsScene(bool wideLayout) : wideLayout(wideLayout)
{
    // The column count and the row scale given to the adapter both follow wideLayout and have to
    // agree.
    listConfig.columns = wideLayout ? 2 : 1;
    listConfig.margin = 30.0f;
    listConfig.rowSpacing = wideLayout ? 15.0f : 5.0f;
    if (wideLayout)
        listConfig.itemSpacing = 30.0f;
}

AchievementsScene::~AchievementsScene()
{
    // The delegate holds a bare pointer to this scene, so the timer is stopped and the delegate
    // cleared before the scene goes.
    analyticsTimer.running = false;
    analyticsTimer.delegate.clear();
}

void AchievementsScene::Show()
{
    // The base class goes first: the achievement advanced next may bring up its banner at once,
    // over this screen.
    TEV::AchievementsScene::Show();
    // Once the screen stands: the banner of this achievement keeps clear of its bar and tabs.
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        if (Ptr<TEV::Achievement> first = achievements->GetAchievement(Kiln::String("first_achievements")))
            first->AchieveObjective();
    // Everything is set before running turns true. Showing the scene again starts the wait from
    // zero.
    analyticsTimer.interval = float(AchievementsSceneLook::kAnalyticsDelayMs);
    analyticsTimer.elapsed = 0.0f;
    analyticsTimer.repeat = false;
    analyticsTimer.delegate = fastdelegate::MakeDelegate(this, &AchievementsScene::SendAnalyticsEvent);
    analyticsTimer.running = true;
}

void AchievementsScene::SendAnalyticsEvent()
{
    // Stopped and cleared before the event is sent, so one Show leads to at most one event.
    analyticsTimer.running = false;
    analyticsTimer.delegate.clear();
    if (Game* g = GetZUDeze())
        g->GetAnalytics().Achievements();
}

Ptr<TEV::Component> AchievementsScene::CreateHeader()
{
    using namespace AchievementsSceneLook;
    bool const notched = Kiln::Utils::IsIPhoneXLayout();
    Ptr<TEV::Area> made =
        TEV::Area::CreateImage(notched ? "achievements/header_iphonex.png" : "achievements/header.png");
    // Uses the same headerHeight that CreateBody subtracts, so header and body together fill the
    // root's height.
    made->SetSize(GetRoot()->GetWidth(), headerHeight());
    Ptr<TEV::BMLabel> heading =
        label("fonts/amorpheus.fnt", 0.0f, 0.0f, made->GetWidth(), IphoneXHelper::GetOffsetC() + 175.0f,
              text("gameStrings", Kiln::String("ach_achievements")));
    centre(*heading);
    heading->SetFontSize2Scale(90);
    heading->SetColor(kGold);
    // Kept as a member because GetNoticeHeadings hands it out later.
    title = Ptr<TEV::Component>(heading.Get());
    made->Add(title);
    return Ptr<TEV::Component>(made.Get());
}

float AchievementsScene::barTop() const
{
    using namespace AchievementsSceneLook;
    bool const notched = Kiln::Utils::IsIPhoneXLayout();
    // The banner may cover the title, which starts at the top.
    float const banner = IphoneXHelper::GetOffsetB() + AchievementPopup::ShownHeight() + kBannerGap;
    // Example without a notch and with a zero offset: a banner of 235 needs 235 + 15 = 250, just
    // the minimum; one of 320 pushes the bar down to 335.
    return std::max(notched ? kBarTopNotched : kBarTop, banner);
}

float AchievementsScene::headerHeight() const
{
    using namespace AchievementsSceneLook;
    // At the least bar positions this is 250 + 290 = 540, or 365 + 295 = 660 with a notch. It
    // grows with the banner, at the body's expense.
    return barTop() + (Kiln::Utils::IsIPhoneXLayout() ? kBarToFootNotched : kBarToFoot);
}

void AchievementsScene::GetNoticeHeadings(std::vector<TEV::Component*>& out)
{
    // Adds nothing until CreateHeader has run. The pointers are bare, and the scene keeps its own
    // reference to the title.
    if (title)
        out.push_back(title.Get());
}

Ptr<TEV::Component> AchievementsScene::CreateBody()
{
    Ptr<TEV::Area> made = TEV::Area::CreateColor(0, 0, 0, 255);
    made->SetSize(std::trunc(GetRoot()->GetWidth()), GetRoot()->GetHeight() - headerHeight());
    return Ptr<TEV::Component>(made.Get());
}

Ptr<TEV::Component> AchievementsScene::CreateTotalProgressBar(int completed, int total)
{
    using namespace AchievementsSceneLook;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // The current group is remembered and put back at the end, so the caller's choice survives;
    // the bar's pictures are created under the default group in between.
    Kiln::ResourceGroup const previous = resources ? resources->GetCurrentGroup() : Kiln::RG_DEFAULT;
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    float const rootWidth = GetRoot()->GetWidth();
    Ptr<TEV::Area> bar = TEV::Area::CreateImage("achievements/progressBarBig.png");
    if (wide) {
        bar->SetSize(rootWidth * 0.5f, 67.0f);
        bar->SetPosition((rootWidth - bar->GetWidth()) * 0.5f, barTop());
    } else {
        bar->SetPosition(174.0f, barTop());
        bar->SetSize(1194.0f, 67.0f);
    }
    float const inner = bar->GetWidth() - 10.0f;
    // An empty list gives 0 and avoids dividing by zero. With an inner width of 1184, 37 of 148
    // fills 296.
    float const t = total > 0 ? float(completed) / float(total) * inner : 0.0f;
    Ptr<TEV::Area> cover = TEV::Area::CreateImage("achievements/progressBarBigCover.png");
    // As in the rows, the full bar is covered where it is not reached: from 301 for 888 units in
    // that example, ending 5 short of the bar's right edge.
    cover->SetPosition(t + 5.0f, 3.0f);
    cover->SetSize(inner - t, 60.0f);
    bar->Add(Ptr<TEV::Component>(cover.Get()));
    Ptr<TEV::Area> edge = TEV::Area::CreateImage("achievements/progressEdge.png");
    edge->SetPosition(t - 1.0f, 0.0f);
    edge->SetSize(13.0f, 67.0f);
    bar->Add(Ptr<TEV::Component>(edge.Get()));
    Ptr<TEV::StringManager> const common = table("gameStrings");
    Kiln::String const count = common ? common->Msg(Kiln::String("achievements_progress"), completed, total)
                                      : Kiln::String((std::to_string(completed) + "/" + std::to_string(total)).c_str());
    Ptr<TEV::BMLabel> words = label("fonts/roboto_shadow.fnt", 0.0f, 0.0f, bar->GetWidth(), 67.0f, count);
    // The size is a whole number, so the scaled value is cut, not rounded.
    words->SetFontSize2Scale(wideLayout ? int(36 * kWideScale) : 36);
    words->minimalRealHeight = 0.07f;
    centre(*words);
    bar->Add(Ptr<TEV::Component>(words.Get()));
    if (resources)
        resources->SetCurrentGroup(previous);
    return Ptr<TEV::Component>(bar.Get());
}

Ptr<TEV::Component> AchievementsScene::CreateTabLabel(const Kiln::String& category, bool selected, int newCount, float)
{
    using namespace AchievementsSceneLook;
    Ptr<TEV::Area> tab =
        TEV::Area::CreateImage(selected ? "achievements/tabActive.png" : "achievements/tabInactive.png");
    // The selected tab is 28 units taller than the others. Its label box is 30 units taller as
    // well.
    tab->SetSize(wideLayout ? 650.0f : 292.0f, selected ? 179.0f : 151.0f);
    // Extends the touch area of the shorter tab upwards.
    if (!selected)
        tab->hitMargin.top = 20.0f;
    float const w = tab->GetWidth();
    Ptr<TEV::BMLabel> name =
        label("#roboto", 0.05f * w, 0.0f, 0.9f * w, selected ? 116.0f : 86.0f, text("achievementsStrings", category));
    centre(*name);
    name->SetFontSize2Scale(wideLayout ? int(34 * kWideScale) : 34);
    name->minimalRealHeight = 0.08f;
    name->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    name->SetTextAutoresizing(true);
    if (selected)
        name->SetColor(0, 172, 236, 255);
    else
        name->SetColor(kGrey);
    tab->Add(Ptr<TEV::Component>(name.Get()));
    // No badge for zero new achievements. It sits 28 above the tab's top edge and ends 32 short of
    // its right one.
    if (newCount > 0) {
        Ptr<TEV::Area> badge = TEV::Area::CreateImage("achievements/new_count.png");
        badge->SetPosition(w - 96.0f, -28.0f);
        badge->SetSize(64.0f, 64.0f);
        tab->Add(Ptr<TEV::Component>(badge.Get()));
        Ptr<TEV::BMLabel> number =
            label("fonts/amorpheus.fnt", 8.0f, 6.0f, 36.0f, 38.0f, Kiln::String(std::to_string(newCount).c_str()));
        number->SetColor(0, 0, 0, 255);
        centre(*number);
        number->SetFontSize2Scale(38);
        number->minimalRealHeight = 0.085f;
        number->SetTextAutoresizing(true);
        badge->Add(Ptr<TEV::Component>(number.Get()));
    }
    return Ptr<TEV::Component>(tab.Get());
}

Ptr<TEV::Component> AchievementsScene::CreateCloseButton()
{
    Ptr<TEV::Area> button = TEV::Area::CreateImage("common/close_frame.png");
    button->SetSize(90.0f, 85.0f);
    button->minRealWidth = 0.15f;
    // May enlarge the button, so it comes before the position, which uses the final width to keep
    // 12 units from the right edge.
    button->CheckMinimalRealSize();
    button->SetPosition(GetRoot()->GetWidth() - button->GetFinalScaledWidth() - 12.0f,
                        IphoneXHelper::GetOffsetB() + 12.0f);
    // Lets a touch up to 50 units outside the small picture count on every side.
    button->hitMargin = TEV::Component::Margin{50.0f, 50.0f, 50.0f, 50.0f};
    return Ptr<TEV::Component>(button.Get());
}

Ptr<TEV::AchievementsAdapter> AchievementsScene::CreateAchievementsAdapter()
{
    // The scale reaches the rows only through this constructor: the adapter uses it for their
    // height and their drawing alike.
    return Ptr<TEV::AchievementsAdapter>(new AchievAdapter(wideLayout ? kWideScale : 1.0f));
}

}  // namespace KQ
