// The final scoring display: the score view, a row per shown player with the totals of the
// earlier flights, then one category column a step, the ordering and the log, the scripted
// endings of campaign and tutorial flights and the hand-over to the after-scoring state.
#include "KQFlightSceneScoring.h"

#include "KQAdventureCardsDeck.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHooks.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHelpScene.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQShip.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KQ {

namespace {

constexpr CIwColour kWhite{255, 255, 255, 255};
// Marks a value that the flight's rules make different from the class's rules, and the bonus
// column.
constexpr CIwColour kAmber{249, 198, 4, 255};
// Marks a value that a crew member's trait had a hand in: manager, merchant or lawyer.
constexpr CIwColour kLightBlue{80, 218, 255, 255};
constexpr CIwColour kPenaltyRed{204, 60, 0, 255};

constexpr const char* kNumberFont = "fonts/amorpheus.fnt";
constexpr const char* kNameFont = "fonts/roboto_shadow.fnt";
// The component animation duration, seconds.
constexpr float kFadeSeconds = 0.4f;
// A row's half-price tag stands between its cargo cubes, raised for it, and the strip
// below (which starts 113.5 down): 72-high cubes about 22, the tag of 76 at 0.7 about 86.
constexpr float kHalvedCubesY = 22.0f;
constexpr float kHalfPriceY = 86.0f;
constexpr float kHalfPriceScale = 0.7f;
// A wide screen's rows keep this much of its height free above and below them (the
// buttons there keep clear), and grow at most this much.
constexpr float kWideRowsMargin = 300.0f;
constexpr float kWideMostRowScale = 2.0f;

// The values double as step numbers in OneStep and fix the order of the columns from left to
// right. The step after the last column must stay 8, where OneStep sorts and logs.
enum Category : int32_t {
    OrderColumn = 1,
    BestShipColumn = 2,
    CashColumn = 3,
    CargoColumn = 4,
    BonusColumn = 5,
    PenaltyColumn = 6,
    LostTilesColumn = 7,
};

float tableScreenWidth()
{
    float w = 0;
    float h = 0;
    FlightScene::VirtualScreenSize(w, h);
    return w;
}

// Null without a game or a mission handler; Init tests it before each use.
MissionDescription const* missionOf()
{
    Game* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

// Empty when no campaign script runs, so comparing it with a condition's name simply fails.
Kiln::String specCondition()
{
    Game* game = GetZUDeze();
    return game && game->campaignScript ? game->campaignScript->specConditionName : Kiln::String();
}

// The row's name: a player without one (a device's player with no profile) goes by the
// default name of the seat, so that no row is left nameless.
Kiln::String rowName(GameSession& session, Player const& player)
{
    if (!player.name.isEmpty())
        return player.name;
    static const char* const kSeatNames[] = {"default_seat_name_0", "default_seat_name_1", "default_seat_name_2",
                                             "default_seat_name_3"};
    Game* game = GetZUDeze();
    for (int i = 0; game && i < session.GetPlayersCount() && i < 4; ++i)
        if (session.GetKQPlayer(i).Get() == &player)
            return game->CommonText(kSeatNames[i]);
    return Kiln::String();
}

// A missing player or a player without a ship counts as resigned too.
bool resigned(Player const* player)
{
    return !player || !player->ship || player->ship->resigned;
}

// The pivot is the middle, so x and y give the label's centre, unlike makePicture, which leaves
// the pivot for the caller to set.
Ptr<TEV::BMLabel> makeLabel(const char* font, float x, float y, float w, float h, const char* text, int size,
                            Kiln::TextStyle::HorizontalAlign align, int layer)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, text, false);
    label->SetPosition(x, y);
    label->SetSize(w, h);
    label->SetPivot(0.5f, 0.5f);
    label->SetFontSize2Scale(size);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(align);
    label->SetDrawLayer(layer);
    label->SetAnimLayer(layer);
    return label;
}

Ptr<TEV::Area> makePicture(const char* image, float x, float y, float w, float h, int layer)
{
    Ptr<TEV::Area> picture = new TEV::Area(image, TEV::Area::BG_IMAGE);
    // Named by its picture, which says what the row shows.
    picture->SetName(Kiln::String(image));
    picture->SetPosition(x, y);
    picture->SetSize(w, h);
    picture->SetDrawLayer(layer);
    picture->SetAnimLayer(layer);
    return picture;
}

}  // namespace

// ---- The scene's score view ---------------------------------------------------------------------

void FlightScene::VirtualScreenSize(float& width, float& height)
{
    // Fills in 1536 by 2048 when there is no screen or a side is not positive, so the layout below
    // can divide by and scale with these numbers. Fractions are cut off.
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    width = screen && screen->GetVirtualWidth() > 0 ? std::trunc(screen->GetVirtualWidth()) : 1536.0f;
    height = screen && screen->GetVirtualHeight() > 0 ? std::trunc(screen->GetVirtualHeight()) : 2048.0f;
}

// Leaves the close view and shows the given page; a negative page becomes 0.
void FlightScene::SetScoreView(int32_t page, bool animate)
{
    closeView = false;
    shownShip = nullptr;
    scorePage = std::max(page, 0);
    // The overlay help knows the track and the score table only.
    if (helpScene)
        helpScene->SetHelpButtonVisible(scorePage <= 1);
    refreshFlightUI(animate);
}

int32_t FlightScene::GetScorePage() const
{
    return scorePage;
}

namespace {

// True when at least one player's last flight has a non-zero value in the given PlayerScore
// member. One such player is enough to show the column for every row. The count of scored flights
// is tested before the last score is read.
template <class Field>
bool anyLastScoreHas(Field field)
{
    GameSession* session = GetZUDezeSession();
    for (int i = 0; session && i < session->GetPlayersCount(); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i))
            if (player->GetNumberOfScoredFlights() > 0 && player->GetLastScore().*field != 0)
                return true;
    return false;
}

}  // namespace

bool FlightScene::showMpmBonusInFinalScoring()
{
    return anyLastScoreHas(&PlayerScore::bonuses);
}

bool FlightScene::showMpmPenaltyInFinalScoring()
{
    return anyLastScoreHas(&PlayerScore::penalties);
}

// ---- FinalScoringState --------------------------------------------------------------------------

FlightScene::FinalScoringState::FinalScoringState(FlightScene* owner) : VisualState(owner) {}

// The help must not keep a pointer to a state that is gone.
FlightScene::FinalScoringState::~FinalScoringState()
{
    stopListeningToHelp();
}

// Clears the listener only if it is still this state, so one that registered later is not cut off.
void FlightScene::FinalScoringState::stopListeningToHelp()
{
    if (listenedHelp && listenedHelp->_listener == this)
        listenedHelp->_listener = nullptr;
    listenedHelp = nullptr;
}

// Ends the wait for the help, either because the player closed it or because OneStep's time ran
// out. The flag is cleared first, so a second call does nothing.
void FlightScene::FinalScoringState::OnHelpHide()
{
    if (!waitingForHelp)
        return;
    waitingForHelp = false;
    step = 12;
    // Drops what is left of the long help wait, so step 12 need not sit it out.
    ResetDelay(0.0f);
    stopListeningToHelp();
    if (!scene)
        return;
    // Takes back the tap handling that SetStateUI switched on for the wait.
    if (TEV::Component* root = scene->GetRoot())
        root->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (scene->statusBar)
        scene->statusBar->Clear();
}

// While the help is awaited each gesture that arrives here is swallowed and the status bar flashes
// instead, pointing the player to the hint shown there.
bool FlightScene::FinalScoringState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!waitingForHelp)
        return VisualState::ProcessEvent(target, gesture);
    if (scene)
        scene->FlashStatusBar();
    return true;
}

// The pointer leads into the rows vector, so it must not be kept across a change of that vector.
// Null for a null player and for one who has no row.
FlightScene::FinalScoringState::Row* FlightScene::FinalScoringState::rowOf(const Player* player)
{
    for (Row& row : rows)
        if (player && row.player.Get() == player)
            return &row;
    return nullptr;
}

const FlightScene::FinalScoringState::Row* FlightScene::FinalScoringState::rowOf(const Player* player) const
{
    return const_cast<FinalScoringState*>(this)->rowOf(player);
}

TEV::AnimNumLabel* FlightScene::FinalScoringState::GetTotalLabel(const Player* player) const
{
    Row const* row = rowOf(player);
    return row ? row->total.Get() : nullptr;
}

const std::vector<Ptr<TEV::Component>>& FlightScene::FinalScoringState::GetRowItems(const Player* player) const
{
    // A shared empty list, so the returned reference stays valid for a player without a row.
    static const std::vector<Ptr<TEV::Component>> none;
    Row const* row = rowOf(player);
    return row ? row->items : none;
}

const PlayerScore* FlightScene::FinalScoringState::GetFlightScore(const Player* player) const
{
    Row const* row = rowOf(player);
    return row ? &row->score : nullptr;
}

// Adds an icon centred on the cursor to the player's row. It starts invisible at one and a half
// times its size and, after the delay, settles to full alpha and normal size within half a second.
// Does nothing when the avatar is null or its player has no row.
void FlightScene::FinalScoringState::PlaceCategoryIcon(FlightAvatar* avatar, const char* image, float delaySeconds,
                                                       float y, float side)
{
    Row* row = avatar ? rowOf(avatar->GetPlayer()) : nullptr;
    if (!row || !scene || !scene->lane)
        return;
    // The avatar's picture ends at its local x W: the row runs on to its right.
    float const left = tableScreenWidth();
    // A given side wins; otherwise icons are 96 wide, or 72 during the cargo step.
    float const size = side > 0.0f ? side : step == CargoColumn ? 72.0f : 96.0f;
    Ptr<TEV::Area> icon = makePicture(image, cursor + left, y, size, size, 2);
    icon->SetPivot(0.5f, 0.5f);
    icon->SetModelAlpha(0);
    icon->SetScaleXY(1.5f, 1.5f);
    avatar->Add(Ptr<TEV::Component>(icon.Get()));
    icon->BeginAnimation();
    if (delaySeconds > 0)
        icon->AddAnimationDelay(delaySeconds);
    icon->SetModelAlpha(255);
    icon->SetScaleXY(1.0f, 1.0f);
    icon->AddAnimationKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // Kept with the row so that GetRowItems can list what was placed.
    row->items.push_back(Ptr<TEV::Component>(icon.Get()));
}

// Builds the whole table before the first step: who is shown, each row's earlier flights, the
// strip with name and running total, then the scale and the first order. The category columns are
// left to OneStep, which goes on from the cursor set here.
void FlightScene::FinalScoringState::Init()
{
    VisualState::Init();
    rows.clear();
    shown.clear();
    step = 0;
    GameSession* kq = GetZUDezeSession();
    if (!scene || !kq)
        return;
    TEV::RegistrationPause const noIds;
    scene->finalScoringStarted = true;
    ClearDialogs();
    if (Game* game = GetZUDeze(); game && IsTutorial() && !kq->IsLoading())
        game->GetAnalytics().TutorialStep(Kiln::String("21FinishTheFlight"), 21);

    // Out of the detail view, for good.
    scene->SetAxisLabelsEnabled(false);
    scene->SetCargoPricelistEnabled(false);
    scene->SetGiveUpEnabled(false);
    if (scene->cardsLeftLabel)
        scene->cardsLeftLabel->SetVisible(false);
    scene->RemoveTokensToRemove();
    scene->RemoveToBeRemovedParts();

    // Decided once here, because the cargo column's width and the steps that OneStep skips must
    // agree on it.
    bonusColumn = showMpmBonusInFinalScoring();
    penaltyColumn = showMpmPenaltyInFinalScoring();

    // A campaign flight the local player gave up shows that player alone, unless the whole
    // race is what the campaign judges.
    MissionDescription const* mission = missionOf();
    Ptr<Player> const me = kq->GetKQThisPlayer();
    localOnly =
        mission && mission->isCampaignMission && me && me->ship && me->ship->resigned && specCondition() != "FinalRace";
    for (int i = 0; i < kq->GetPlayersCount(); ++i) {
        Ptr<Player> player = kq->GetKQPlayer(i);
        if (!player)
            continue;
        // When alone, a row is made only if the local player is not played by the computer;
        // otherwise the table stays empty.
        if (localOnly && (player != me || player->HasAI()))
            continue;
        shown.push_back(player.Get());
    }

    float const W = tableScreenWidth();
    float const left = W;
    for (Kiln::WeakPtr<Player> const& weak : shown) {
        Ptr<Player> player = weak.Get();
        rows.push_back(Row{});
        Row& row = rows.back();
        row.player = player.Get();
        FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
        // Starts again for each row. All rows must leave the loop with the same cursor, because
        // the columns placed later use one cursor for all of them.
        cursor = 48.0f;
        int32_t before = 0;
        int32_t const flights = player->GetNumberOfScoredFlights();
        // Stops before the last flight, which the category columns will count up. With three
        // scored flights two earlier totals are drawn at 48 and 148 and the strip starts at 248.
        for (int32_t f = 0; f + 1 < flights; ++f) {
            PlayerScore const& earlier = player->GetScore(f);
            // Added before the avatar is tested, so the sum is complete even when the row cannot
            // be drawn.
            before += earlier.GetTotal();
            if (!avatar)
                continue;
            Ptr<TEV::Area> strip =
                makePicture("final/strip_small.png", cursor + left, 144.0f - 61.0f / 2.0f, 96.0f, 61.0f, 1);
            avatar->Add(Ptr<TEV::Component>(strip.Get()));
            Ptr<TEV::BMLabel> total = makeLabel(kNumberFont, cursor + 48.0f + left, 144.0f, 96.0f, 96.0f,
                                                Kiln::String::Format("%d", earlier.GetTotal()).c_str(), 48,
                                                Kiln::TextStyle::HALIGN_CENTER, 1);
            avatar->Add(Ptr<TEV::Component>(total.Get()));
            static const char* const kClasses[] = {"", "I", "II", "III"};
            int32_t const shipClass = earlier.round;
            // A round of 2 gives the picture flightphase_II.png.
            Kiln::String const badge = Kiln::String("multiplayerMenu/flightphase_") +
                                       (shipClass >= 1 && shipClass <= 3 ? kClasses[shipClass] : "") + ".png";
            // PlaceCategoryIcon draws at the cursor, so it is moved to the middle of the 96 wide
            // strip for the badge and then set 100 further for the next flight.
            float const saved = cursor;
            cursor += 48.0f;
            PlaceCategoryIcon(avatar, badge.c_str(), 0.0f);
            cursor = saved + 100.0f;
        }
        // A row without an avatar moves the cursor as far as a drawn one would: two earlier
        // flights add 200.
        if (!avatar)
            cursor += 100.0f * float(std::max(flights - 1, 0));
        // The row keeps its own copy of the last flight's score, and the columns and the log read
        // from that.
        row.score = player->GetLastScore();
        if (!avatar)
            continue;
        float const stripX = cursor + left;
        avatar->Add(Ptr<TEV::Component>(makePicture("final/strip.png", stripX, 113.5f, kStripWidth, 61.0f, 1).Get()));
        avatar->Add(Ptr<TEV::Component>(makeLabel(kNumberFont, stripX + kStripWidth - 192.0f, 144.0f, 96.0f, 96.0f, "=",
                                                  48, Kiln::TextStyle::HALIGN_RIGHT, 2)
                                            .Get()));
        Ptr<TEV::BMLabel> name = new TEV::BMLabel(kNameFont, rowName(*kq, *player).c_str(), false);
        name->SetPosition(stripX, 113.5f + 61.0f);
        name->SetSize(kStripWidth, 50.0f);
        name->SetTextAutoresizing(true);
        name->SetFontSize2Scale(40);
        name->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        name->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        name->SetDrawLayer(2);
        name->SetAnimLayer(2);
        avatar->Add(Ptr<TEV::Component>(name.Get()));
        // Starts at the sum of the earlier flights without counting up; placeColumn then adds each
        // category to its target.
        row.total = new TEV::AnimNumLabel(kNumberFont, stripX + kStripWidth - 72.0f, 144.0f, 144.0f, 96.0f, kMsPerUnit,
                                          false, before, TEV::AnimNumLabel::STYLE_POP);
        row.total->SetPivot(0.5f, 0.5f);
        row.total->SetFontSize2Scale(60);
        row.total->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        row.total->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        row.total->suffix = "$";
        row.total->SetValNoAnim(before);
        row.total->SetDrawLayer(2);
        row.total->SetAnimLayer(2);
        avatar->Add(Ptr<TEV::Component>(row.total.Get()));
    }

    if (scene->lane) {
        // A wide screen is short and its units are drawn small: its rows grow as far as they
        // fit its height (the buttons above and below keep their room) and its width.
        FlightLane& lane = *scene->lane;
        float const a = lane.GetAvatarSize();
        float const rowWidth = a + cursor + kStripWidth;
        float H = 0.0f;
        float screenWidth = 0.0f;
        FlightScene::VirtualScreenSize(screenWidth, H);
        float scale = 1.0f;
        if (W > H && !rows.empty()) {
            // The scale at which all rows together fill the height left between the margins. For H
            // 1536 and four rows of pitch 200 it is 936 / 800 = 1.17. Upright screens and an empty
            // table skip this and keep 1.
            float const tall = (H - 2.0f * kWideRowsMargin) / (float(rows.size()) * lane.GetScoreRowPitch());
            // The tighter of height and width decides, the width leaving a tenth of the screen
            // free. With W 2048 and a row of 1200 the width allows 1.536, so the 1.17 above is
            // taken. The clamp keeps rows from shrinking below their normal size.
            scale = std::clamp(std::min(tall, 0.9f * W / rowWidth), 1.0f, kWideMostRowScale);
        }
        lane.scoreRowScale = scale;
        // Centres the scaled row, avatar included, and gives the place where the avatar ends. With
        // W 2048, scale 1.17 and a row of 1200, 644 is left over, so the row starts at 322 and the
        // offset adds the scaled avatar to that.
        lane.scoreViewOffset = scale * a + (W - scale * rowWidth) / 2.0f;
    }
    // The cargo column gives up the room of each mission column shown.
    cargoColumnWidth = 384.0f - (bonusColumn ? kCategoryWidth : 0.0f) - (penaltyColumn ? kCategoryWidth : 0.0f);
    // Icons are centred on the cursor, so half of a 96 wide icon puts the first one at the strip's
    // left edge.
    cursor += 48.0f;
    // Orders the rows by the totals of the earlier flights; ranks and winners wait for the final
    // sort in step 8.
    SortPlayersByDisplayedScore(false);
    if (mission && mission->isCampaignMission)
        scene->CreateCampaignStation(true);
}

// Sets up what belongs to the state being on show: the tap handling and the hint when it is
// waiting for the help, and the music unless the session is loading silently.
void FlightScene::FinalScoringState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!on)
        return;
    if (waitingForHelp && scene) {
        if (TEV::Component* root = scene->GetRoot())
            root->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        GameSession* kq = GetZUDezeSession();
        Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
        if (scene->strings)
            scene->SetStatus(scene->strings->Msg(Kiln::String("tutorial_stat_view_help")), me.Get());
    }
    if (Game* game = GetZUDeze(); game && !(session && session->IsSilentLoading()))
        game->StartScenePlaylist(Kiln::String("finalscoring"));
}

// Adds a number that counts up from 0 to the value in the middle of the current column and keeps
// it among the row's items. Returns null, with nothing placed, when the player has no avatar.
TEV::AnimNumLabel* FlightScene::FinalScoringState::placeValue(Row& row, float width, int32_t value, CIwColour colour)
{
    FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(row.player.Get()) : nullptr;
    if (!avatar)
        return nullptr;
    // The avatar's picture ends at its local x W: the row runs on to its right.
    float const left = tableScreenWidth();
    // A column starts 50 before the cursor, so its middle lies at the cursor plus half of the
    // width less 100: a column 384 wide puts the number 142 to the right.
    Ptr<TEV::AnimNumLabel> label =
        new TEV::AnimNumLabel(kNumberFont, cursor + left + (width - 100.0f) / 2.0f, 144.0f, width, 96.0f, kMsPerUnit,
                              true, 0, TEV::AnimNumLabel::STYLE_POP);
    label->SetPivot(0.5f, 0.5f);
    label->SetFontSize2Scale(48);
    label->SetTextAutoresizing(true);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetColor(colour);
    label->SetDrawLayer(2);
    label->SetAnimLayer(2);
    // The time grows with the value, so all numbers count at the same pace and a larger one takes
    // longer. placeColumn's wait uses the same product.
    label->SetValWithAnimationTime(value, float(std::abs(value)) * kMsPerUnit / 1000.0f);
    avatar->Add(Ptr<TEV::Component>(label.Get()));
    row.items.push_back(Ptr<TEV::Component>(label.Get()));
    return label.Get();
}

// Shows one cube for each piece of cargo, in as many lines as make the cubes largest. A halved row
// gets a single line, since the price tag needs the room below.
void FlightScene::FinalScoringState::placeCargoCubes(Row& row, float width, bool halved)
{
    FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(row.player.Get()) : nullptr;
    if (!avatar)
        return;
    PlayerScore const& s = row.score;
    // A negative count is taken as 0, matching the loop below, which draws nothing for it.
    int32_t const n = std::max(s.red, 0) + std::max(s.yellow, 0) + std::max(s.green, 0) + std::max(s.blue, 0);
    if (n == 0)
        return;
    // Icons are centred on the cursor, so the column runs from 50 before it: the cubes keep
    // to the span a 72 cube at either end of it took, and to the icon line's 96 units.
    constexpr float kGap = 4.0f;
    constexpr float kMost = 72.0f;
    constexpr float kLineHeight = 96.0f;
    // The column less 100 for the centres, plus one whole cube of 72: 384 gives 356.
    float const band = width - 28.0f;
    float const middle = cursor + (width - 100.0f) / 2.0f;
    int32_t lines = 1;
    float side = 0.0f;
    // Tries one to three lines and takes another line only if it gains more than half a unit. Ten
    // cubes in a band of 356 give 32 in one line, 46 in two (limited by the height) and about 29
    // in three, so two lines of 46 are used.
    for (int32_t l = 1; l <= (halved ? 1 : 3); ++l) {
        // Rounds up, so the lines can hold all the cubes: ten cubes on three lines need four a
        // line.
        int32_t const perLine = (n + l - 1) / l;
        float const across = (band - kGap * float(perLine - 1)) / float(perLine);
        float const down = (kLineHeight - kGap * float(l - 1)) / float(l);
        float const fits = std::min({kMost, across, down});
        if (fits > side + 0.5f) {
            side = fits;
            lines = l;
        }
    }
    int32_t const perLine = (n + lines - 1) / lines;
    float const pitch = side + kGap;
    float const start = cursor;
    // The centre of the first line, set so that the lines together are centred on the icon line.
    // Two lines with a pitch of 50 start 25 above it.
    float const top = (halved ? kHalvedCubesY : kIconY) - pitch * float(lines - 1) / 2.0f;
    // Each cube shows as its value is counted: red is worth most and takes longest.
    float const d = s.gaveUp ? 0.1f : 0.2f;
    float delay = 0.0f;
    struct Cubes {
        int32_t count;
        const char* image;
        float weight;
    };
    // The weight times d is how long a cube holds back the next one: at 0.2 two reds and a yellow
    // appear after 0, 0.8 and 1.6 seconds. A ship that gave up uses 0.1 and so runs twice as fast.
    Cubes const kinds[] = {{s.red, "flightScene/cargoRed.png", 4.0f},
                           {s.yellow, "flightScene/cargoYellow.png", 3.0f},
                           {s.green, "flightScene/cargoGreen.png", 2.0f},
                           {s.blue, "flightScene/cargoBlue.png", 1.0f}};
    int32_t placed = 0;
    for (Cubes const& kind : kinds)
        for (int32_t i = 0; i < kind.count; ++i, ++placed) {
            int32_t const line = placed / perLine;
            // The last line may be shorter and is centred by its own count: eleven cubes make
            // lines of six and five, the five starting half a pitch further in.
            int32_t const inLine = std::min(perLine, n - line * perLine);
            cursor = middle + pitch * (float(placed % perLine) - float(inLine - 1) / 2.0f);
            PlaceCategoryIcon(avatar, kind.image, delay, top + pitch * float(line), side);
            delay += kind.weight * d;
        }
    // The cursor was moved for each icon and must be back in place for the value and for the other
    // rows.
    cursor = start;
}

// Fills one column in every row, raises the running totals and returns the longest counting time
// in milliseconds, which OneStep waits for before the next column. It leaves the cursor where it
// was; OneStep moves it on.
float FlightScene::FinalScoringState::placeColumn(int32_t category)
{
    GameSession* kq = GetZUDezeSession();
    float wait = 0.0f;
    float const width = category == CargoColumn ? cargoColumnWidth : kCategoryWidth;
    for (Row& row : rows) {
        PlayerScore& s = row.score;
        FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(row.player.Get()) : nullptr;
        int32_t value = 0;
        switch (category) {
        case OrderColumn:
            PlaceCategoryIcon(avatar, "final/order.png", 0.0f);
            // The cross is laid over the order icon at the same place for a player who gave up.
            if (s.gaveUp)
                PlaceCategoryIcon(avatar, "flightScene/dialog_cancel.png", 0.0f);
            value = s.GetOrder(s.flightRules);
            placeValue(row, width, value, value != s.GetOrder(s.classRules) ? kAmber : kWhite);
            break;
        case BestShipColumn:
            value = s.GetBestShip(s.flightRules);
            // Only a row whose score carries the bestShip flag shows the icon and the number; the
            // others leave the column empty.
            if (s.bestShip) {
                PlaceCategoryIcon(avatar, "final/finest.png", 0.0f);
                placeValue(row, width, value, value != s.GetBestShip(s.classRules) ? kAmber : kWhite);
            }
            break;
        case CashColumn:
            PlaceCategoryIcon(avatar, "final/cash.png", 0.0f);
            value = s.GetCash(s.flightRules);
            // Light blue needs both a manager and at least one kind of alien aboard.
            placeValue(row, width, value, s.manager && s.alienKinds >= 1 ? kLightBlue : kWhite);
            break;
        case CargoColumn: {
            value = s.GetCargo(s.flightRules);
            // A ship that gave up sells at half price: its tag goes under the cubes.
            bool const halved = s.gaveUp && value != 0 && avatar && scene && scene->lane;
            placeCargoCubes(row, width, halved);
            // The class's price is asked of a copy, so the row's own score, whose merchantPaid
            // picks the colour below, stays as the flight's rules left it.
            PlayerScore standard = s;
            int32_t const standardValue = standard.GetCargo(s.classRules);
            if (value != 0)
                placeValue(row, width, value, s.merchantPaid ? kLightBlue : value != standardValue ? kAmber : kWhite);
            // Only this device's player counts towards the achievement here, and a value of 0 is
            // reported too.
            if (Player const* owner = row.player.Get(); owner && owner->IsThisPlayer())
                if (TEV::Achievement* sold = scene->achievement("n_cargo_deliver_value"))
                    sold->AchieveObjectives(value);
            if (halved) {
                Ptr<TEV::Area> badge =
                    makePicture("final/cargo_half_price.png", cursor + tableScreenWidth() + (width - 100.0f) / 2.0f,
                                kHalfPriceY, 178.0f, 76.0f, 3);
                badge->SetPivot(0.5f, 0.5f);
                badge->SetScaleXY(kHalfPriceScale, kHalfPriceScale);
                avatar->Add(Ptr<TEV::Component>(badge.Get()));
                row.items.push_back(Ptr<TEV::Component>(badge.Get()));
            }
            break;
        }
        case BonusColumn:
            PlaceCategoryIcon(avatar, "final/mission_m.png", 0.0f);
            value = s.bonuses;
            placeValue(row, width, value, kAmber);
            break;
        case PenaltyColumn:
            PlaceCategoryIcon(avatar, "final/mission_m_penalty.png", 0.0f);
            value = s.penalties;
            placeValue(row, width, value, kPenaltyRed);
            break;
        case LostTilesColumn: {
            PlaceCategoryIcon(avatar, "flightScene/dialog_lost_part.png", 0.0f);
            value = s.GetLostTiles(s.flightRules);
            CIwColour const colour = value != s.GetLostTiles(s.classRules) ? kAmber : s.lawyer ? kLightBlue : kWhite;
            placeValue(row, width, value, colour);
            break;
        }
        default:
            break;
        }
        if (row.total) {
            // Adds to the target and not to the number on show, so a count still running loses
            // nothing. Every category's value goes in, whether or not a label was placed for it.
            int32_t target = row.total->GetTarget() + value;
            // Without negative scores the lost tiles stop the total at 0.
            if (category == LostTilesColumn && !(kq && kq->IsNegativeScoreEnabled()))
                target = std::max(target, 0);
            // The time follows the distance still to go from the number now on show, which keeps
            // the pace of the column's own labels.
            row.total->SetValWithAnimationTime(
                target, std::fabs(float(target) - row.total->GetCurrent()) * kMsPerUnit / 1000.0f);
        }
        wait = std::max(wait, float(std::abs(value)) * kMsPerUnit);
    }
    return wait;
}

// Puts the shown players in the order of their totals and hands that to the lane. Only the final
// call, and only with the whole table shown, also sets each player's rank and winner flag, which
// showWinnerLine reads later.
void FlightScene::FinalScoringState::SortPlayersByDisplayedScore(bool final)
{
    if (!scene || !scene->lane)
        return;
    std::vector<Ptr<Player>> order;
    if (localOnly) {
        for (Kiln::WeakPtr<Player> const& player : shown)
            if (player)
                order.push_back(Ptr<Player>(player.Get()));
    } else {
        // Players who left the track are appended after those still on it, so they come last among
        // equal totals. The search avoids listing one twice.
        order = scene->lane->GetPlayersInOrder();
        for (Ptr<Player> const& removed : scene->lane->GetRemovedPlayers())
            if (std::find(order.begin(), order.end(), removed) == order.end())
                order.push_back(removed);
        // Only the shown players take part.
        order.erase(std::remove_if(order.begin(), order.end(), [&](Ptr<Player> const& p) { return !rowOf(p.Get()); }),
                    order.end());
        auto const target = [&](Ptr<Player> const& p) {
            // Compares the targets, so it does not matter whether the labels have finished
            // counting. A player without a label counts as 0.
            TEV::AnimNumLabel const* total = GetTotalLabel(p.Get());
            return total ? total->GetTarget() : 0;
        };
        // An exchange sort that swaps only for a strictly larger later total: ties keep the
        // track's order.
        for (size_t pass = 0; pass < order.size(); ++pass)
            for (size_t i = 0; i + 1 < order.size(); ++i)
                if (target(order[i + 1]) > target(order[i]))
                    std::swap(order[i], order[i + 1]);
        if (final && !order.empty()) {
            int32_t const best = target(order.front());
            for (size_t i = 0; i < order.size(); ++i) {
                order[i]->SetScoreOrder(int32_t(i) + 1);
                // Everyone level with the best total wins, but a best of 0 or less has no winner.
                // Totals of 30, 30 and 12 give two winners with the ranks 1 and 2; three totals of
                // 0 give none.
                order[i]->winner = best > 0 && target(order[i]) >= best;
            }
        }
    }
    scene->lane->SetScoringOrder(order);
    scene->lane->scorePage = -1;
}

// Writes a block for each player in scoring order, so it must follow the final sort. Without a
// session or its log it writes nothing.
void FlightScene::FinalScoringState::logScores()
{
    GameSession* kq = GetZUDezeSession();
    if (!scene || !kq || !kq->log)
        return;
    TEV::Log& log = *kq->log;
    scene->AddLogEntry("enter");
    log.UnIndent();
    scene->AddLogEntry("scoring");
    // This indent stays open when the method ends; step 13 closes it before the line that finishes
    // the flight.
    log.Indent();
    int r = 1;
    for (Ptr<Player> const& player : scene->lane ? scene->lane->GetScoringOrder() : std::vector<Ptr<Player>>()) {
        Row* row = rowOf(player.Get());
        if (!row)
            continue;
        PlayerScore& s = row->score;
        // Added up from the player's scored flights, the last one included, and not read off the
        // total label.
        int32_t total = 0;
        for (int32_t f = 0; f < player->GetNumberOfScoredFlights(); ++f)
            total += player->GetScore(f).GetTotal();
        scene->AddLogEntry("enter");
        if (scene->strings)
            log.AddEntry(scene->strings->Msg(Kiln::String("player_phase_result"), player.Get(), r, total));
        log.Indent();
        scene->AddLogEntry("score_prev_flights", player.Get(), s.previousTotal);
        scene->AddLogEntry("score_order", player.Get(), s.GetOrder(s.flightRules));
        scene->AddLogEntry("score_beautiful_ship", player.Get(), s.GetBestShip(s.flightRules));
        scene->AddLogEntry("score_earned", player.Get(), s.GetCash(s.flightRules));
        scene->AddLogEntry("score_cargo", player.Get(), s.GetCargo(s.flightRules));
        scene->AddLogEntry("score_lost_parts", player.Get(), s.GetLostTiles(s.flightRules));
        // Bonus and penalty are logged only when they are not 0, while the other categories get a
        // line in any case.
        if (s.bonuses != 0)
            scene->AddLogEntry("score_mpm", player.Get(), s.bonuses);
        if (s.penalties != 0)
            scene->AddLogEntry("score_mpm_penalty", player.Get(), s.penalties);
        log.UnIndent();
        // Counts only players who have a row. Equal totals still get different numbers, in scoring
        // order.
        ++r;
    }
}

// Names the winners in the status bar, or says that there are none. It relies on the winner flags
// that the final sort has set.
void FlightScene::FinalScoringState::showWinnerLine()
{
    Game* game = GetZUDeze();
    // A campaign row shown alone has no winners to name; a game that goes on has none yet.
    if (localOnly || !scene || !scene->statusBar || !scene->strings || !scene->lane || !game || !game->missionHandler ||
        game->missionHandler->IsNextRoundAvailable())
        return;
    // The same players go into two lists: one fills the text, the other is passed with it to the
    // status bar.
    Kiln::StringManager::PlayerList winners;
    std::vector<TEV::Player*> about;
    for (Ptr<Player> const& player : scene->lane->GetScoringOrder())
        if (player->winner && rowOf(player.Get())) {
            winners.push_back(Ptr<Kiln::KilnPlayerI>(player.Get()));
            about.push_back(player.Get());
        }
    Kiln::String const text = winners.empty()
                                  ? scene->strings->Msg(Kiln::String("no_game_winner"))
                                  : scene->strings->Msg(Kiln::String("game_winners"), int(winners.size()), winners);
    scene->statusBar->SetLabel(text, about);
}

// Does one step at each call and sets the delay before the next. Step 0 opens the table, 1 to 7
// place the columns, 8 sorts and logs, 9 and 10 show a campaign's dialog, 11 and 12 belong to the
// tutorial, and 13 hands over.
void FlightScene::FinalScoringState::OneStep(float)
{
    if (!scene || !session)
        return;
    // Holds a reference for the length of the call, so the state stays alive even if setting a
    // sub-state lets go of it.
    Ptr<FinalScoringState> keep(this);
    TEV::RegistrationPause const noIds;
    switch (step) {
    case 0:
        if (scene->statusBar)
            scene->statusBar->Clear();
        scene->SetScoreView(1, true);
        if (scene->playedDeck) {
            scene->playedDeck->BeginAnimation();
            scene->playedDeck->SetModelAlpha(0);
            scene->playedDeck->CommitAnimation(kFadeSeconds, Kiln::ANIM_EASE_NONE);
        }
        // Waits until the lane has finished moving and half a second more, so the first column
        // does not appear on rows still in motion.
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f + 500.0f);
        step = OrderColumn;
        break;
    case OrderColumn:
    case BestShipColumn:
    case CashColumn:
    case CargoColumn:
    case BonusColumn:
    case PenaltyColumn:
    case LostTilesColumn: {
        float const wait = placeColumn(step);
        // Moves once for the whole table, after all rows have been filled.
        cursor += step == CargoColumn ? cargoColumnWidth : kCategoryWidth;
        // The two tests run in this order so that both mission columns can be passed over: with
        // neither shown, the step goes from 4 through 5 and 6 to 7.
        int32_t next = step + 1;
        if (next == BonusColumn && !bonusColumn)
            ++next;
        if (next == PenaltyColumn && !penaltyColumn)
            ++next;
        step = next;
        Delay(wait + 500.0f);
        break;
    }
    case 8: {
        // Must come first: the log numbers the players by this order, and step 13 names the
        // winners it marks.
        SortPlayersByDisplayedScore(true);
        if (TEV::FriendList* friends = PredefinedMsgsComponent::GameChatPanel())
            if (GameSession* kq = GetZUDezeSession())
                friends->SetPredefinedChatMessages(PredefinedMsgsComponent::GetFinalMessages(*kq));
        logScores();
        if (scene->lane)
            scene->lane->SetUIScore(1, true);
        Delay(500);
        Kiln::String const condition = specCondition();
        Ptr<Player> const me = GetZUDezeSession() ? GetZUDezeSession()->GetKQThisPlayer() : nullptr;
        // A player who resigned gets no winner's dialog and goes on like any other flight, whereas
        // the final race's dialog is shown either way.
        if (condition == "OnlyWinner" && !resigned(me.Get())) {
            step = 9;
            Delay(500);
        } else if (condition == "FinalRace") {
            step = 10;
            Delay(500);
        } else {
            step = IsTutorial() ? 11 : 13;
        }
        break;
    }
    case 9:
    case 10: {
        // The hook is chosen before the step is overwritten. The step already stands at 13 when
        // the dialog's state is pushed, so the scoring goes on there afterwards.
        Kiln::String const hook(step == 9 ? CampaignScriptHooks::kOnlyWinnerDlg : CampaignScriptHooks::kFinalRaceDlg);
        step = 13;
        session->SetSubState(new CampaignScriptState(scene, hook), true);
        break;
    }
    case 11: {
        // This step can run twice: the first time it starts the wait, the second time the wait has
        // run out. Closing the help in between moves the step to 12, so the second run does not
        // happen.
        if (waitingForHelp) {
            // Nobody opened the help in all that time: the ending follows anyway.
            OnHelpHide();
            break;
        }
        // The player reads the results with the help's overlay and goes on by closing it.
        // Without the help (or in a replay, where nobody closes it) the ending follows at once.
        GameSession* kq = GetZUDezeSession();
        if (scene->helpScene && kq && !kq->IsLoading()) {
            // Set before the sub-state is pushed, since SetStateUI, OnHelpHide and ProcessEvent
            // all act on this flag.
            waitingForHelp = true;
            listenedHelp = scene->helpScene;
            listenedHelp->_listener = this;
            Delay(kHelpWaitMs);
        } else {
            step = 12;
        }
        session->SetSubState(new CampaignScriptState(scene, Kiln::String("tutorialResults")), true);
        break;
    }
    case 12: {
        step = 13;
        GameSession* kq = GetZUDezeSession();
        Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
        std::vector<Ptr<Player>> const order =
            scene->lane ? scene->lane->GetScoringOrder() : std::vector<Ptr<Player>>();
        // Judged by the last flight's score alone, unlike the order below, which rests on the
        // totals. A missing local player counts as zero.
        bool const zero = !me || me->GetLastScore().GetTotal() < 1;
        // Zero is tested first, so a player who leads the table with less than 1 from this flight
        // gets the zero ending and not the winner's.
        bool const won = !zero && !order.empty() && order.front() == me && !me->HasAI();
        session->SetSubState(new CampaignScriptState(scene, Kiln::String(zero  ? "tutorialFinishZero"
                                                                         : won ? "tutorialFinishPlayerWon"
                                                                               : "tutorialFinishPlayerLost")),
                             true);
        break;
    }
    case 13: {
        // Step 14 has no case, so any later call does nothing and the hand-over happens once.
        step = 14;
        scene->AddLogEntry("enter");
        if (GameSession* kq = GetZUDezeSession(); kq && kq->log)
            kq->log->UnIndent();
        scene->AddLogEntry("flight_finished");
        scene->RecordFlightEndAchievements();
        // Once the choices' state is made: a quick duel against a computer player ends here.
        Ptr<AfterScoringState> const after(new AfterScoringState(scene, 1));
        showWinnerLine();
        session->SetSubState(Ptr<TEV::State>(after.Get()), true);
        break;
    }
    default:
        break;
    }
}

}  // namespace KQ
