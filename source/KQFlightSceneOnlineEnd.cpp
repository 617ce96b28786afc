// The end of an online game: the result message and the experience page, then the rank
// update with its progress bar, its celebrations and fireworks.
#include "KQFlightSceneScoring.h"

#include "KQAvatar.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQProgressBar.h"
#include "KQRankUpdateData.h"
#include "KQSounds.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVParticle.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace OnlineEnd {

const char* const kFont = "fonts/amorpheus.fnt";
const char* const kFrame = "common/avatar_frame_common.png";
constexpr CIwColour kGold{255, 216, 0, 255};
constexpr CIwColour kGreen{60, 232, 0, 255};
constexpr CIwColour kBlue{0, 174, 239, 255};
// Also the wait before a criterion's value appears, so that the number shows up once its picture
// and text have arrived.
constexpr float kSlideSeconds = 0.5f;
constexpr float kCountSeconds = 1.5f;

struct Screen {
    float width = 0;
    float height = 0;
};

// The size is cut to whole units, so a virtual width of 1080.7 lays out as 1080.
Screen pageScreen()
{
    Screen s;
    FlightScene::VirtualScreenSize(s.width, s.height);
    s.width = float(int(s.width));
    s.height = float(int(s.height));
    return s;
}

// The lower edge of the bar, or 0 without a scene or bar. Visibility is not looked at here, so
// callers may hide the bar first and still keep its height clear.
float statusBarHeight(FlightScene const* scene)
{
    return scene && scene->statusBar ? scene->statusBar->GetY() + scene->statusBar->GetHeight() : 0.0f;
}

// A text centred in its box, with markup off: the string is shown as it is. Callers that want
// another alignment or resizing set it on the result.
Ptr<TEV::BMLabel> label(const char* font, const Kiln::String& text, float x, float y, float w, float h, int size)
{
    Ptr<TEV::BMLabel> l = new TEV::BMLabel(font, text.c_str(), false);
    l->SetPosition(x, y);
    l->SetSize(w, h);
    l->SetFontSize2Scale(size);
    l->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    l->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    return l;
}

// A gold number that can be animated later; value is what it shows at the start, and size is the
// font size, not the box.
Ptr<TEV::AnimNumLabel> counter(float x, float y, float w, float h, bool plus, int value, int size)
{
    Ptr<TEV::AnimNumLabel> n =
        new TEV::AnimNumLabel(kFont, x, y, w, h, 10.0f, plus, value, TEV::AnimNumLabel::STYLE_POP);
    n->SetFontSize2Scale(size);
    n->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    n->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    n->SetColor(kGold);
    return n;
}

// The new x must be set between begin and commit to be animated; y is kept. The component has to
// stand at its starting place already, which callers arrange by putting it outside the page's left
// or right edge first.
void slideTo(TEV::Component& c, float x)
{
    c.BeginAnimation();
    c.SetPosition(x, c.GetY());
    c.CommitAnimation(kSlideSeconds, Kiln::ANIM_EASE_QUAD_OUT);
}

void layers(TEV::Component& c, int32_t layer)
{
    c.SetDrawLayer(layer);
    c.SetAnimLayer(layer);
}

// A page of the online results over the score view; it replaces the page before.
void becomeOverlay(FlightScene* scene, TEV::Component* page)
{
    if (!scene || !scene->GetRoot() || !page)
        return;
    scene->GetRoot()->Add(Ptr<TEV::Component>(page));
    // The test keeps a page that is already the overlay from being taken out right after it was
    // added.
    if (scene->overlay && scene->overlay.Get() != page)
        scene->overlay->RemoveFromParent();
    scene->overlay = page;
}

// A missing game, config or key reads as 0, and 0 or less gives the fallback, so a setting of 0
// does not switch the value off.
int32_t configured(const char* key, int32_t fallback)
{
    Game* game = GetZUDeze();
    Kiln::Config const* config = game ? game->GetConfig() : nullptr;
    int32_t const value = config ? config->GetValueAsInt(key, 0) : 0;
    return value > 0 ? value : fallback;
}

bool connected()
{
    Game* game = GetZUDeze();
    return game && game->GetNetClient() && game->GetNetClient()->IsConnected();
}

}  // namespace OnlineEnd

KILN_DEFINE_CLASS_NAME(FlightScene::MultiplayerScoringState, "FlightScene::MultiplayerScoringState");

// ---- MultiplayerScoringState ------------------------------------------------------------------

FlightScene::MultiplayerScoringState::MultiplayerScoringState(FlightScene* owner) : VisualState(owner) {}

// Header and container are children of a page that this state does not keep. Removing them empties
// that page, while the page itself stays the scene's overlay until another one replaces it.
FlightScene::MultiplayerScoringState::~MultiplayerScoringState()
{
    for (Ptr<TEV::Component> const& c : {header, container})
        if (c)
            c->RemoveFromParent();
}

// Rounds down to whole lines after 350 units are set aside. A container lower than 350 would give
// a negative count, hence the floor of 0.
int32_t FlightScene::MultiplayerScoringState::LinesThatFit(float containerHeight)
{
    return std::max(int32_t((containerHeight - 350.0f) / kLinePitch), 0);
}

// Sends the result first, even without a scene, then builds an empty page that OneStep fills. A
// repeated call starts again at step 0 with new components, but leaves waitedMs and waitEnded
// alone, so a wait that has run out is not begun anew.
void FlightScene::MultiplayerScoringState::Init()
{
    VisualState::Init();
    step = 0;
    waitLimitMs = OnlineEnd::configured("onlineResultWaitMs", kDefaultWaitMs);
    // The pages say what the bar would: it stays away until a message needs it.
    if (scene && scene->statusBar) {
        scene->statusBar->Clear();
        scene->statusBar->SetVisible(false);
    }
    // The message is made of the final scores alone, so a replay would send the same.
    message.FillFrom(GetZUDezeSession(), GetRunningMissionDescription());
    // A game that loads or replays told the server when it was played.
    if (session && !session->IsLoading())
        SendEndGameInfoEvent();
    if (!scene)
        return;
    // Declared before the first component and kept to the end of the method, so its lifetime spans
    // the building of the whole page.
    TEV::RegistrationPause const noIds;
    OnlineEnd::Screen const s = OnlineEnd::pageScreen();
    float const top = OnlineEnd::statusBarHeight(scene);
    if (header)
        header->RemoveFromParent();
    header = new TEV::Component;
    header->SetSize(s.width, kHeaderHeight);
    OnlineEnd::layers(*header, 3);
    // The title's 80 units start 50 below the bar and end where the counter begins: with the bar's
    // edge at 100, the title takes 150 to 230 and the counter starts at 230.
    Ptr<TEV::BMLabel> title =
        OnlineEnd::label(OnlineEnd::kFont, scene->flightString("gained_experience"), 0, top + 50.0f, s.width, 80, 80);
    OnlineEnd::layers(*title, 1);
    header->Add(Ptr<TEV::Component>(title.Get()));
    // Starts at 0; showCriterion raises its target line by line, so at the end it holds the whole
    // gain.
    experience = OnlineEnd::counter(0, top + 130.0f, s.width, 120, true, 0, 120);
    OnlineEnd::layers(*experience, 1);
    header->Add(Ptr<TEV::Component>(experience.Get()));

    if (container)
        container->RemoveFromParent();
    container = new TEV::Component;
    container->SetName(Kiln::String("exp_container"));
    container->SetPosition(0, kHeaderHeight);
    container->SetSize(s.width, s.height - kHeaderHeight);
    OnlineEnd::layers(*container, 3);
    // Fills the whole container and stays hidden until step 1 finds that no ranked result has come
    // yet.
    waitingText = OnlineEnd::label(OnlineEnd::kFont, scene->flightString("waiting_for_server"), 0, 0, s.width,
                                   s.height - kHeaderHeight, 100);
    waitingText->SetVisible(false);
    container->Add(Ptr<TEV::Component>(waitingText.Get()));
    // One page: the header and the criteria below it.
    Ptr<TEV::Component> page = new TEV::Component;
    page->SetSize(s.width, s.height);
    OnlineEnd::layers(*page, 3);
    page->Add(header);
    page->Add(container);
    OnlineEnd::becomeOverlay(scene, page.Get());
    rowY = 0.0f;
    linesShown = 0;
}

// Called from Init and again from step 1 when a resend is asked for; the message was filled in
// Init and goes out unchanged. Without a game nothing is sent or counted.
void FlightScene::MultiplayerScoringState::SendEndGameInfoEvent()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    ++sends;
    game->SendMessageObject(message, nullptr, false);
}

// The flag is set before the hand-over and step stays 1, so if this state runs again it offers the
// way out at once instead of waiting a second time.
void FlightScene::MultiplayerScoringState::endWaiting()
{
    waitEnded = true;
    S3E_TRACE("GAME", "Online end of game: no ranked result after %d ms of connected waiting; the player may leave",
              waitLimitMs);
    if (waitingText)
        waitingText->SetVisible(false);
    handOver();
}

// The 2 matches the score view that step 0 opens; the rank page passes 3 for its own. Without a
// session or scene nothing happens and this state stays.
void FlightScene::MultiplayerScoringState::handOver()
{
    if (session && scene)
        session->SetSubState(new AfterScoringState(scene, 2), true);
}

// Step 0 opens the score view and waits for its movement, 1 waits for the ranked result, 2 shows
// one criterion per call, 3 hands over and 4 does nothing more. Each call does one step; Delay
// takes milliseconds and spaces the calls.
void FlightScene::MultiplayerScoringState::OneStep(float)
{
    // The hand-over replaces the session's sub-state while this method is still running. The extra
    // reference keeps the object alive until the return.
    Ptr<MultiplayerScoringState> keep(this);
    // Read afresh on each call, because LoadRankData can set the result at any moment of the wait.
    RankedData* ranked = scene ? scene->GetRankedData() : nullptr;
    switch (step) {
    case 0:
        if (scene)
            scene->SetScoreView(2, true);
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
        step = 1;
        break;
    case 1:
        if (ranked) {
            if (waitingText)
                waitingText->SetVisible(false);
            // Too many lines shrink the whole container instead of being cut off. With room for 6
            // and 8 criteria the scale is 0.75; a container 1200 wide becomes 900 and moves to x =
            // (1200 - 900) / 2 = 150 to stay centred.
            int32_t const room = container ? LinesThatFit(container->GetHeight()) : 0;
            int32_t const count = int32_t(ranked->criteria.size());
            if (container && count > room && count > 0) {
                float const scale = float(room) / float(count);
                container->SetScaleXY(scale, scale);
                container->SetPosition((OnlineEnd::pageScreen().width - container->GetWidth() * scale) / 2.0f,
                                       container->GetY());
            }
            step = 2;
            break;
        }
        if (session && session->IsLoading()) {
            // Nothing to wait for in a replay: the scores stand as they were.
            step = 3;
            break;
        }
        // Tested after the ranked result, so an answer that came late is still shown rather than
        // skipped.
        if (waitEnded) {
            // Back from the way out with no answer yet: the choices again.
            step = 1;
            handOver();
            break;
        }
        if (waitingText)
            waitingText->SetVisible(true);
        // Cleared after one sending, so each request leads to a single repeat.
        if (resend) {
            SendEndGameInfoEvent();
            resend = false;
        }
        // Time without a connection does not count towards the limit: ten steps, four of them
        // offline, add six times kWaitStepMs.
        if (OnlineEnd::connected())
            waitedMs += kWaitStepMs;
        Delay(kWaitStepMs);
        if (waitedMs >= float(waitLimitMs))
            endWaiting();
        break;
    case 2:
        // Also ends the list if the ranked data has gone, which the indexing below relies on.
        if (!ranked || linesShown >= int32_t(ranked->criteria.size())) {
            step = 3;
            break;
        }
        showCriterion(*ranked->criteria[size_t(linesShown)]);
        rowY += kLinePitch;
        ++linesShown;
        // As long as one line needs: 500 ms of sliding in and 1.5 s of counting, so the total has
        // settled before the next line starts.
        Delay(2000);
        break;
    case 3:
        // The step moves on before the hand-over, so a further call falls into the default and
        // does not hand over twice.
        step = 4;
        handOver();
        break;
    default:
        break;
    }
}

// Adds one row at rowY: the picture slides in from the left, the text from the right, the value
// appears in place, and the header's total counts up with it. Rows are never removed here; the
// caller moves rowY on.
void FlightScene::MultiplayerScoringState::showCriterion(ScoreCriterion const& c)
{
    if (!container || !scene)
        return;
    TEV::RegistrationPause const noIds;
    Sounds::PlayIfAny("RankShowCriterionImage", 1.0f);
    float const W = OnlineEnd::pageScreen().width;
    float const width = container->GetWidth();
    float const y = rowY;
    Player* const me = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    // May be null. A player criterion then gets no picture, and the text is still made with a null
    // player.
    Ptr<Player> const defeated = c.player.Get();
    float const pictureX = (width - kTextWidth - 225.0f) / 2.0f - 150.0f;
    if (c.type != ScoreCriterion::TYPE_PLAYER) {
        Ptr<TEV::Area> picture = new TEV::Area(c.image.c_str(), TEV::Area::BG_IMAGE);
        // The picture is 185 wide inside a frame of 225, so it sits (225 - 185) / 2 = 20 further
        // in on both axes. Its final x is likewise pictureX + 20, which lines it up with the
        // avatars of player rows.
        picture->SetPosition(-205.0f, y + 20.0f);
        picture->SetSize(185.0f, 185.0f);
        Ptr<TEV::Area> frame = new TEV::Area(OnlineEnd::kFrame, TEV::Area::BG_IMAGE);
        frame->SetSize(225.0f, 225.0f);
        frame->SetPivot(0.5f, 0.5f);
        // Half of 185: with its pivot in the middle, the frame is centred on the picture and
        // stands out 20 on each side.
        frame->SetPosition(92.5f, 92.5f);
        picture->Add(Ptr<TEV::Component>(frame.Get()));
        container->Add(Ptr<TEV::Component>(picture.Get()));
        OnlineEnd::slideTo(*picture, (width - kTextWidth - 185.0f) / 2.0f - 150.0f);
    } else if (defeated) {
        if (Ptr<Avatar> avatar = defeated->CreateAvatar()) {
            avatar->SetViewType(Avatar::VIEW_RANK);
            avatar->SetPosition(-225.0f, y);
            avatar->SetSize(225.0f, 225.0f);
            avatar->SetRank(c.rank, false);
            container->Add(Ptr<TEV::Component>(avatar.Get()));
            OnlineEnd::slideTo(*avatar, pictureX);
        }
    }

    Kiln::String text;
    TEV::StringManager* strings = scene->strings.Get();
    switch (c.type) {
    case ScoreCriterion::TYPE_PLAYER:
        // Without a string manager the key itself is shown, so the row is never blank for that
        // reason.
        text = strings ? strings->Msg(Kiln::String("you_defeated_player"), me, defeated.Get(),
                                      static_cast<const TEV::Component*>(nullptr))
                       : Kiln::String("you_defeated_player");
        break;
    case ScoreCriterion::TYPE_WIN:
        text = scene->flightString("ended_with_positive_credits", me);
        break;
    case ScoreCriterion::TYPE_LOSE:
        text = scene->flightString("ended_with_zero_or_negative_credits", me);
        break;
    case ScoreCriterion::TYPE_MULTIPLIER:
        text = scene->flightString("for_game_length");
        break;
    default:
        // Remaining types, the special multiplier among them, bring their own text.
        text = c.text;
        break;
    }
    // Markup: the players' names come coloured; the server's own texts were escaped.
    Ptr<TEV::BMLabel> line = new TEV::BMLabel(OnlineEnd::kFont, text.c_str(), true);
    // Starts just beyond the right edge of the page and slides to the middle column.
    line->SetPosition(W, y);
    line->SetSize(kTextWidth, 225.0f);
    line->SetTextAutoresizing(true);
    line->SetFontSize2Scale(60);
    line->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    line->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    container->Add(Ptr<TEV::Component>(line.Get()));
    float const lineX = (width - kTextWidth) / 2.0f;
    OnlineEnd::slideTo(*line, lineX);

    float const valueX = lineX + kTextWidth + 50.0f;
    bool const factor = c.type == ScoreCriterion::TYPE_MULTIPLIER || c.type == ScoreCriterion::TYPE_SPECIAL_MULTIPLIER;
    // A factor does not count: its value is its text.
    Ptr<TEV::BMLabel> value;
    if (factor) {
        // %g drops trailing zeros: 1.5 reads "x1.5" and 2 reads "x2".
        value = OnlineEnd::label(OnlineEnd::kFont, Kiln::String::Format("x%g", double(c.multiplier)), valueX, y, 190.0f,
                                 225.0f, 60);
        value->SetColor(OnlineEnd::kGreen);
    } else {
        Ptr<TEV::AnimNumLabel> points = OnlineEnd::counter(valueX, y, 190.0f, 225.0f, true, 0, 60);
        // The same half second as the slide, so counting starts when the row has arrived.
        points->delay = 500.0f;
        points->SetValWithAnimationTime(c.score, OnlineEnd::kCountSeconds);
        value = points.Get();
    }
    // The zero is set before the animation begins and so holds at once. After the delay a keyframe
    // of 0.01 s brings full opacity, which makes the value pop up rather than fade in.
    value->SetModelAlpha(0);
    value->BeginAnimation();
    value->AddAnimationDelay(OnlineEnd::kSlideSeconds);
    value->SetModelAlpha(255);
    value->AddAnimColorKeyframe(0.01f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    container->Add(Ptr<TEV::Component>(value.Get()));
    if (!experience)
        return;
    experience->delay = 500.0f;
    // Builds on the target, not the number on show, so a count still running loses nothing. From
    // 200, 40 points lead to 240 and a factor of 1.5 to 200 + 0.5 * 200 = 300. A factor covers
    // just what came before it, so the order of the criteria matters. The sum is made in 64 bits
    // and clamped before it is narrowed.
    int64_t const target = experience->GetTarget();
    int64_t const next =
        factor ? target + std::llround((double(c.multiplier) - 1.0) * double(target)) : target + c.score;
    experience->SetValWithAnimationTime(
        int32_t(std::clamp<int64_t>(next, -RankedData::kMaxScore, RankedData::kMaxScore)), OnlineEnd::kCountSeconds);
}

// ---- RankUpdateState --------------------------------------------------------------------------

FlightScene::RankUpdateState::RankUpdateState(FlightScene* owner) : VisualState(owner)
{
    // Taken once, when the state is made: later changes to the scene's result are not picked up.
    // Null makes OneStep go straight to the way out.
    ranked = owner ? owner->GetRankedData() : nullptr;
}

FlightScene::RankUpdateState::~RankUpdateState()
{
    if (panel)
        panel->RemoveFromParent();
}

FlightScene::RankedData* FlightScene::RankUpdateState::data() const
{
    return ranked.Get();
}

// The score between a rank's threshold and the next one, which is the bar's full length:
// thresholds 100 and 250 give 150. Without data it is 0.
int32_t FlightScene::RankUpdateState::span(int32_t rank) const
{
    return data() ? data()->Threshold(rank + 1) - data()->Threshold(rank) : 0;
}

// Lays the page out as things stood before the game; OneStep then plays the gain onto it. Without
// data no page is built. Without the particle library the page still works, just without bursts.
void FlightScene::RankUpdateState::Init()
{
    VisualState::Init();
    step = 0;
    fireworks = 0;
    rankedUp = false;
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        particles = resources->GetParticleLib("particles/levelup/levelUp.xml");
    RankedData* d = data();
    if (!scene || !d)
        return;
    // As on the experience page before it: no bar across the top of the page.
    if (scene->statusBar) {
        scene->statusBar->Clear();
        scene->statusBar->SetVisible(false);
    }
    TEV::RegistrationPause const noIds;
    OnlineEnd::Screen const s = OnlineEnd::pageScreen();
    // The two text columns take 940 together: 630 for the caption, a gap of 30 and 280 for the
    // number. x0 centres that block.
    float const x0 = (s.width - 940.0f) / 2.0f;
    if (panel)
        panel->RemoveFromParent();
    panel = new TEV::Component;
    panel->SetSize(s.width, s.height);
    OnlineEnd::layers(*panel, 3);

    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    avatar = new Avatar;
    avatar->SetSize(500.0f, 500.0f);
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetPosition(s.width / 2.0f, 728.0f);
    avatar->SetViewType(Avatar::VIEW_RANK);
    if (profile) {
        avatar->SetAvatarFile(profile->avatar);
        avatar->SetAvatarColor(profile->GetFavouriteColor());
    }
    panel->Add(Ptr<TEV::Component>(avatar.Get()));

    shownRank = d->oldRank;
    bar = new ProgressBar;
    bar->SetPivot(0.5f, 0.5f);
    bar->SetPosition(s.width / 2.0f, 1064.0f);
    // The bar counts from the rank's own threshold. With thresholds 100 and 250 and an old score
    // of 130 it is 150 long and shows 30; a score under the threshold shows 0.
    bar->maximum = span(shownRank);
    bar->UpdateProgressBar(float(std::max(d->oldRankScore - d->Threshold(shownRank), 0)), 0.0f);
    panel->Add(Ptr<TEV::Component>(bar.Get()));

    auto const rightText = [&](const char* key, float y) {
        Ptr<TEV::BMLabel> l = OnlineEnd::label("#roboto", scene->flightString(key), x0, y, 630.0f, 60.0f, 40);
        l->SetTextAutoresizing(true);
        l->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
        panel->Add(Ptr<TEV::Component>(l.Get()));
    };
    rightText("next_rank", 1432.0f);
    nextRankValue = OnlineEnd::label(OnlineEnd::kFont, Kiln::String::Format("%d", d->Threshold(shownRank + 1)),
                                     x0 + 660.0f, 1432.0f, 280.0f, 60.0f, 60);
    nextRankValue->SetColor(OnlineEnd::kGold);
    panel->Add(Ptr<TEV::Component>(nextRankValue.Get()));
    rightText("total_experience", 1300.0f);
    experience = OnlineEnd::counter(x0 + 660.0f, 1300.0f, 280.0f, 60.0f, false, d->oldRankScore, 60);
    panel->Add(Ptr<TEV::Component>(experience.Get()));
    // Stays hidden until rankUpOrFinish reaches a rank that unlocks a set; without the chat
    // strings it is empty.
    chatSet = OnlineEnd::label("#roboto", Kiln::String(), 0, 1600.0f, s.width, 120.0f, 60);
    if (game)
        if (Ptr<TEV::StringManager> chat = game->GetStringManager(Kiln::String("chatStrings")))
            chatSet->SetText(chat->GetText(Kiln::String("chat_set_unlocked")).c_str());
    chatSet->SetColor(OnlineEnd::kBlue);
    chatSet->SetVisible(false);
    panel->Add(Ptr<TEV::Component>(chatSet.Get()));

    // The part of the gain not yet played. fill moves it into shownScore piece by piece, each
    // piece ending at a rank threshold at the latest.
    remaining = d->gainedTotal;
    shownScore = d->oldRankScore;
    // The layout is made for a height of 1800, and lower pages shrink as a whole. A page 1080 by
    // 1350 gets scale 0.75, so it is 810 wide and moves to x = 135.
    if (s.height < 1800.0f) {
        float const scale = s.height / 1800.0f;
        panel->SetScaleXY(scale, scale);
        panel->SetPosition((s.width - s.width * scale) / 2.0f, 0.0f);
    }
    OnlineEnd::becomeOverlay(scene, panel.Get());
    // The full new score is reported here, so it does not depend on the animation being watched to
    // its end. Replays and profiles without an online account report nothing.
    if (game && profile && profile->onlineAccount && session && !session->IsLoading())
        game->GetGameSocialServices().ReportScore(game->GetLeaderboardName().c_str(), d->oldRankScore + d->gainedTotal);
    avatar->SetRank(shownRank, false);
}

// Plays the gain up to the next threshold at most. From 130 with 200 to gain and the threshold at
// 250, this fill adds 120 and leaves 80; if the next threshold is 400, the following fill adds
// those 80. Needs data, which OneStep has checked.
void FlightScene::RankUpdateState::fill()
{
    RankedData* d = data();
    int32_t const next = d->Threshold(shownRank + 1);
    // Never backwards: a loss of rank score, or a threshold below the score, adds nothing.
    increment = std::clamp(shownScore + remaining < next ? remaining : next - shownScore, 0, std::max(remaining, 0));
    remaining -= increment;
    if (bar) {
        bar->BeginProgressBarAnimation();
        // Takes shownScore as it was before this fill, the gain being passed separately, so the
        // score may be raised only after this call.
        bar->UpdateProgressBar(float(std::max(shownScore - d->Threshold(shownRank), 0)), float(increment));
        bar->AddProgressBarAnimationKeyframe(kFillSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    Sounds::PlayIfAny("RankAdvanceProgressBar", 1.0f);
    if (remaining > 0)
        Sounds::PlayDelayedIfAny("RankReachFullProgressBar", kFillSeconds * 1000.0f, 1.0f);
    shownScore += increment;
    if (experience)
        experience->SetValWithAnimationTime(shownScore, kFillSeconds);
}

// Runs after each fill and either raises the rank and goes back to step 1, or ends: with fireworks
// if any rank was gained, otherwise by handing over. A rank reached with nothing left costs one
// more fill, which adds 0 and brings the end.
void FlightScene::RankUpdateState::rankUpOrFinish()
{
    RankedData* d = data();
    // Catches a gain that lands exactly on the threshold, where remaining is 0: 30 held plus 120
    // new equals the span of 150, so the rank still rises.
    bool const full = bar && int32_t(bar->GetAccomplishedValue()) + bar->GetNewValue() == span(shownRank);
    // The bar's accomplished part is what the rank had before this fill.
    // A fill that added nothing reached no threshold: missing or disordered thresholds end
    // the animation instead of ranking up without end.
    bool const gained = increment > 0 && shownRank < d->oldRank + RankedData::kMaxEntries && (remaining > 0 || full);
    if (!gained) {
        if (rankedUp) {
            step = 3;
        } else {
            step = 4;
            handOver();
        }
        return;
    }
    // Raised first, since the threshold text, the bar's length and the avatar below all read the
    // new rank.
    ++shownRank;
    if (nextRankValue)
        nextRankValue->SetText(Kiln::String::Format("%d", d->Threshold(shownRank + 1)).c_str());
    if (bar) {
        // The new rank starts from an empty bar with its own length; the old values would
        // otherwise enter the next test for a full bar.
        bar->ResetProgressBar();
        bar->maximum = span(shownRank);
        bar->UpdateProgressBar(0.0f, 0.0f);
    }
    if (avatar)
        avatar->SetRank(shownRank, true);
    // True for ranks 3, 8, 13 and 18. Nothing hides the line again, so it stays up through later
    // ranks of the same run.
    if (chatSet && shownRank <= 18 && shownRank % 5 == 3)
        chatSet->SetVisible(true);
    if (particles && avatar) {
        TEV::RegistrationPause const noIds;
        Ptr<TEV::Particle> burst = new TEV::Particle;
        burst->SetPivot(0.5f, 0.5f);
        burst->SetPosition(avatar->GetWidth() / 2.0f, 0.0f);
        burst->SetSize(avatar->GetWidth(), avatar->GetHeight());
        burst->SetScaleXY(1.6f, 1.6f);
        burst->AddEffect(particles, "FlashBurst", 0.0f, 0.0f, -1.0f, -1.0f);
        avatar->Add(Ptr<TEV::Component>(burst.Get()));
    }
    Sounds::PlayIfAny("RankCelebrateNewRank", 1.0f);
    rankedUp = true;
    // A short pause for the celebration before the next fill.
    Delay(200);
    step = 1;
}

// Sends up one burst per call and counts it even when nothing can be drawn, so the step ends
// without particles too.
void FlightScene::RankUpdateState::firework()
{
    Game* game = GetZUDeze();
    // Looks only: a copy, so that the game's own draws stay where they were.
    Kiln::Random draws = game ? game->GetRandom() : Kiln::Random();
    OnlineEnd::Screen const s = OnlineEnd::pageScreen();
    int32_t const n = 1 + Kiln::Random::ToIndex(draws.GetRand(), 4);
    int32_t const x = s.width > 0 ? Kiln::Random::ToIndex(draws.GetRand(), std::max(int32_t(s.width), 1)) : 0;
    int32_t const half = int32_t(s.height / 2.0f);
    // Drawn against half the page height to keep bursts in the upper half. The max holds the count
    // passed on at 1 or more.
    int32_t const y = s.height >= 2.0f ? Kiln::Random::ToIndex(draws.GetRand(), std::max(half, 1)) : 0;
    int32_t const side = 1000 + Kiln::Random::ToIndex(draws.GetRand(), 1000);
    if (particles && scene && scene->GetRoot()) {
        TEV::RegistrationPause const noIds;
        Ptr<TEV::Particle> burst = new TEV::Particle;
        burst->SetPivot(0.5f, 0.5f);
        burst->SetPosition(float(x), float(y));
        burst->SetSize(float(side), float(side));
        OnlineEnd::layers(*burst, 0);
        burst->AddEffect(particles, Kiln::String::Format("Firework %d", n).c_str(), 0.0f, 0.0f, -1.0f, -1.0f);
        // Goes to the scene's root, not the panel, so removing the panel does not take a burst
        // with it.
        scene->GetRoot()->Add(Ptr<TEV::Component>(burst.Get()));
    }
    ++fireworks;
    // The count has just been raised, so this holds for the fourth burst alone and the window is
    // asked for at most once per run of the fireworks. It goes by the account's rank, not by
    // shownRank.
    if (fireworks == 4 && game && session && !session->IsLoading())
        if (Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount()) {
            static constexpr int32_t kRateRanks[] = {4, 7, 11, 14, 17, 21, 24, 27, 30};
            if (std::find(std::begin(kRateRanks), std::end(kRateRanks), account->rank) != std::end(kRateRanks))
                game->ShowRateUsWindow(account->rank);
        }
    // Step stays 3 between bursts, 330 ms apart, until kFireworks have gone up.
    if (fireworks < kFireworks) {
        Delay(330);
    } else {
        step = 4;
        handOver();
    }
}

void FlightScene::RankUpdateState::handOver()
{
    if (session && scene)
        session->SetSubState(new AfterScoringState(scene, 3), true);
}

// Steps 1 and 2 alternate, one fill and one decision per rank; step 3 repeats for the fireworks
// and 4 is the end. Methods called from here set step themselves.
void FlightScene::RankUpdateState::OneStep(float)
{
    Ptr<RankUpdateState> keep(this);
    // The limit on step keeps a finished state from handing over again.
    if (!data() && step < 4) {
        // Nothing to animate: straight to the way out.
        step = 4;
        handOver();
        return;
    }
    switch (step) {
    case 0:
        if (scene)
            scene->SetScoreView(3, true);
        Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
        step = 1;
        break;
    case 1:
        fill();
        // As long as the bar's animation, so step 2 reads the bar's values once the fill has
        // ended.
        Delay(kFillSeconds * 1000.0f);
        step = 2;
        break;
    case 2:
        rankUpOrFinish();
        break;
    case 3:
        firework();
        break;
    default:
        break;
    }
}

}  // namespace KQ
