/*
 * Presents a ranked result as a chain of session states. loadResources builds the widgets, sends
 * the end-of-game message and enters the waiting state; LoadDataFromConfig reads the answer into
 * the scene and starts the criteria, whose points add up in gainedPoints. That sum becomes
 * pointsToMove, which MoveProgressBarState spends one bar segment at a time, alternating with
 * AchieveRankState whenever a threshold is met. finish() ends the chain with the close button,
 * also when no usable update comes. The states keep little of their own: they hand over through
 * segmentStartScore, pointsToMove and rankBeingAdvanced, so these must be set before the next
 * state is entered.
 */
#include "KQRankUpdateScene.h"

#include "KQAvatar.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQKQFinalizeGameSessionMessage.h"
#include "KQKQPlayerStat.h"
#include "KQMissionDescription.h"
#include "KQProgressBar.h"
#include "KQSounds.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(RankUpdateScene, "RankUpdateScene");

namespace RankUpdateLayout {

const char* const kFont = "fonts/amorpheus.fnt";
constexpr Kiln::AnimEaseType kLinear = Kiln::ANIM_EASE_NONE;

// Keyframes of colour and then of everything else, as the criteria's labels chain them.
void keyframePair(TEV::Component* c, float seconds)
{
    c->AddAnimColorKeyframe(seconds, kLinear, kLinear);
    c->AddAnimationKeyframe(seconds, kLinear, kLinear);
}

// Grows in, holds, swells and fades, as a criterion's text and the multiplier do.
void swellAndFade(TEV::Component* c)
{
    // Callers set the scale to 0.01 first, so that the first keyframe pair has something to grow
    // from.
    c->BeginAnimation();
    c->SetScaleXY(1.0f, 1.0f);
    keyframePair(c, 0.5f);
    c->AddAnimationDelay(0.5f);
    c->SetScaleXY(1.5f, 1.5f);
    keyframePair(c, 0.5f);
    c->SetModelAlpha(0);
    c->SetScaleXY(1.0f, 1.0f);
    keyframePair(c, 0.5f);
}

Ptr<TEV::BMLabel> makeLabel(float x, float y, float w, float h, const char* text)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(kFont, x, y, w, h, text, false);
    label->SetFontSize2Scale(60);
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    return label;
}

void counterLabel(TEV::AnimNumLabel* label, Kiln::TextStyle::HorizontalAlign align, CIwColour colour)
{
    label->SetPivot(0.5f, 0.5f);
    label->SetFontSize2Scale(80);
    label->SetHAlign(align);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetColor(colour);
}

void play(const char* name)
{
    Sounds::PlayIfAny(name, 1.0f);
}

// The delay is in milliseconds, as for Delay() and a label's delay field, while keyframes and
// SetValWithAnimationTime take seconds. The two units meet in the steps below and have to be kept
// in line by hand.
void playAfter(const char* name, float ms)
{
    Sounds::PlayDelayedIfAny(name, ms, 1.0f);
}

// Null without a running session; the callers check before they set a state.
TEV::EventSession* session()
{
    return GetZUDezeSession();
}

// The server's numbers are kept where sums of a few of them cannot overflow.
constexpr int32_t kMaxPoints = 100000000;
// Keeps currentRank + 1 and the threshold loop's upper end far inside int32_t.
constexpr int32_t kMaxRank = 1000000;
constexpr float kMaxMultiplier = 100.0f;

// Takes 64 bits so that callers can add or multiply first and clamp afterwards: 90000000 +
// 20000000 comes back as 100000000.
int32_t boundedPoints(int64_t points)
{
    return int32_t(std::clamp<int64_t>(points, -kMaxPoints, kMaxPoints));
}

int32_t boundedPoints(Kiln::Config& node)
{
    return boundedPoints(int64_t(node.AsInt()));
}

// The finite test comes first because clamp would let a NaN through, and converting that to an
// integer is undefined. NaN and infinity become 1, which leaves the sum unchanged; a negative
// multiplier becomes 0.
float boundedMultiplier(float multiplier)
{
    return std::isfinite(multiplier) ? std::clamp(multiplier, 0.0f, kMaxMultiplier) : 1.0f;
}

}  // namespace RankUpdateLayout

using namespace RankUpdateLayout;

RankUpdateScene::RankUpdateScene() = default;

RankUpdateScene::~RankUpdateScene() = default;

// Wraps the raw pointer in a counted one, so the component must already be held by the caller's
// own Ptr. Without a root nothing is added and the component lives just as long as the caller's
// pointer.
void RankUpdateScene::addToRoot(TEV::Component* component)
{
    if (TEV::Component* root = GetRoot())
        root->Add(Ptr<TEV::Component>(component));
}

int32_t RankUpdateScene::ShipConfigOf(const MissionDescription* mission)
{
    return KQFinalizeGameSessionMessage::ShipConfigOf(mission);
}

Kiln::String RankUpdateScene::MultiplierText(float multiplier)
{
    // The last digit of the tenths goes behind the point and the rest before it: 1.29 gives 12 and
    // "1.2 X", while 0.5 gives 5, an empty whole part and ".5 X". The bound at 0 keeps a minus
    // sign out of the digits.
    const int tenths = int(boundedMultiplier(multiplier) * 10.0f);
    std::string digits = std::to_string(tenths);
    const std::string whole = digits.substr(0, digits.size() - 1);
    return Kiln::String((whole + "." + digits.back() + " X").c_str());
}

void RankUpdateScene::loadResources()
{
    TEV::Scene::loadResources();
    if (Kiln::GameStateLogger* logger = Kiln::GameStateLogger::GetIfAny()) {
        logger->LogWithoutTimeStamp("ActualScene", Kiln::String("RankUpdateScene"));
        logger->LogCurrTime();
    }
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    Game* game = GetZUDeze();
    if (game) {
        // Registered before the end-of-game message is sent further down, so that the answer finds
        // its listener.
        game->RegisterNetMsgListener(TEV::ServerUpdateUserRankResponseMessage::CLASS_NAME, this,
                                     Kiln::NetMessages::PRIORITY_HIGH);
        const Kiln::Config* config = game->GetConfig();
        // A missing, zero or negative setting falls back to the default, since a time-out of 0
        // would end the wait at its first step.
        const int configured = config ? config->GetValueAsInt("rankUpdateTimeoutMs", 0) : 0;
        timeoutMs = configured > 0 ? configured : kDefaultTimeoutMs;
    }

    Ptr<TEV::Area> background = new TEV::Area("backgrounds/ranking_scene.png", TEV::Area::BG_IMAGE);
    background->SetPosition(0.0f, 0.0f);
    background->SetSize(1536.0f, 2048.0f);
    addToRoot(background.Get());

    avatar = new Avatar;
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetPosition(768.0f, 1000.0f);
    avatar->SetSize(500.0f, 500.0f);
    avatar->SetViewType(1);
    if (game)
        if (Ptr<TEV::Profile> profile = game->GetActiveProfile()) {
            avatar->SetAvatarFile(profile->avatar);
            avatar->SetAvatarColor(profile->GetFavouriteColor());
        }
    addToRoot(avatar.Get());

    segmentStartScore = 0;
    finalScore = 0;
    progressBar = new ProgressBar;
    progressBar->SetPivot(0.5f, 0.5f);
    progressBar->SetPosition(768.0f, 1450.0f);
    // A provisional span; LoadDataFromConfig replaces it with the distance between two thresholds.
    progressBar->maximum = 300;
    progressBar->UpdateProgressBar(float(segmentStartScore), 0.0f);
    addToRoot(progressBar.Get());

    // Shows the points gained: it climbs with the criteria, takes the multiplied sum and then
    // counts down as the points flow into the bar. Criterion pictures fly to this position, so it
    // is repeated in AddAndAnimateCriterionImage.
    scoreLabel =
        new TEV::AnimNumLabel(kFont, 768.0f, 1320.0f, 200.0f, 100.0f, 100.0f, true, 0, TEV::AnimNumLabel::STYLE_POP);
    counterLabel(scoreLabel.Get(), Kiln::TextStyle::HALIGN_CENTER, CIwColour{250, 250, 64, 255});
    addToRoot(scoreLabel.Get());

    // The points still missing to the next rank; it falls while totalLabel rises by the same
    // amount.
    pointsToNextLabel = new TEV::AnimNumLabel(kFont, 1000.0f, 1600.0f, 800.0f, 100.0f, 100.0f, false, 0,
                                              TEV::AnimNumLabel::STYLE_PLAIN);
    counterLabel(pointsToNextLabel.Get(), Kiln::TextStyle::HALIGN_RIGHT, CIwColour{255, 100, 100, 255});
    addToRoot(pointsToNextLabel.Get());

    totalLabel =
        new TEV::AnimNumLabel(kFont, 60.0f, 1600.0f, 400.0f, 100.0f, 100.0f, false, 0, TEV::AnimNumLabel::STYLE_PLAIN);
    counterLabel(totalLabel.Get(), Kiln::TextStyle::HALIGN_RIGHT, CIwColour{0, 204, 255, 255});
    addToRoot(totalLabel.Get());

    KQFinalizeGameSessionMessage message;
    message.FillFrom(GetZUDezeSession(), GetRunningMissionDescription());
    if (game)
        game->SendMessageObject(message, nullptr, false);
    // Entered last, when the widgets exist and the message is out. The state holds a counted
    // pointer to this scene.
    if (TEV::EventSession* s = session())
        s->SetState(new RecieveRankUpdateFromServer(s, this), true);
}

void RankUpdateScene::releaseResources()
{
    // The registration was made with this scene's pointer, so it goes before the base class
    // releases the scene's resources.
    if (Game* game = GetZUDeze(); game && game->GetNetClient())
        game->GetNetClient()->RemoveNetMsgListener(this);
    TEV::Scene::releaseResources();
}

bool RankUpdateScene::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(TEV::ServerUpdateUserRankResponseMessage::CLASS_NAME))
        return false;
    // The cast rests on the class name tested just above.
    const auto& report = static_cast<const TEV::ServerUpdateUserRankResponseMessage&>(message);
    Kiln::String data;
    // The tree is written out and parsed again, so a live message takes the same path as a stored
    // string. Saving and loading must name the same compression.
    if (report.updateConfig)
        report.updateConfig->SaveAsBinaryString(data, Kiln::Config::COMPRESSION_NONE);
    LoadDataFromConfigAsString(data);
    return true;
}

void RankUpdateScene::LoadDataFromConfigAsString(const Kiln::String& data)
{
    Ptr<Kiln::Config> update = Kiln::Config::LoadFromBinaryString(data, Kiln::Config::COMPRESSION_NONE);
    // Data that parses to something other than a map is refused as well, because everything after
    // this looks values up by key.
    if (!update || !update->IsMap()) {
        S3E_TRACE("GAME", "Rank update: the server's data does not parse; the scene offers its close button");
        finish();
        return;
    }
    LoadDataFromConfig(update);
}

// Replaces the running state, so each caller makes this its last act.
void RankUpdateScene::finish()
{
    if (TEV::EventSession* s = session())
        s->SetState(new RankUpdateFinishedState(s, this), true);
}

// The 0 for a missing rank looks just like a real threshold of 0; HasReachableThreshold tells the
// two apart.
int32_t RankUpdateScene::GetThreshold(int32_t rank) const
{
    auto found = rankThresholds.find(rank);
    return found == rankThresholds.end() ? 0 : found->second;
}

// Needs both ends of the bar and a positive width. With 1300 for rank 6 and again 1300 for rank 7,
// rank 7 is not reachable, as its bar would have no length.
bool RankUpdateScene::HasReachableThreshold(int32_t rank) const
{
    auto above = rankThresholds.find(rank);
    auto below = rankThresholds.find(rank - 1);
    return above != rankThresholds.end() && below != rankThresholds.end() && above->second > below->second;
}

// Reads the update, stores the new rank in the matching account, sets the widgets to the old
// standing and starts the presentation. A null update changes nothing, and the scene goes on
// waiting.
void RankUpdateScene::LoadDataFromConfig(Ptr<Kiln::Config> update)
{
    if (!update)
        return;
    Kiln::Config& tree = *update;
    segmentStartScore = boundedPoints(tree["playerInfoOld"]["rankScore"]);
    // Both start at the old rank, but rankBeingAdvanced moves up with each celebration while
    // currentRank and nextRank stay as read here.
    rankBeingAdvanced = currentRank = std::clamp(tree["playerInfoOld"]["rank"].AsInt(), 0, kMaxRank);
    nextRank = currentRank + 1;

    Kiln::Config& ranks = tree["ranks"];
    auto key = [](int64_t r) { return Kiln::String::Format("rank_%lld", static_cast<long long>(r)); };
    nextRankThreshold = ranks.HasKey(key(nextRank).c_str()) ? boundedPoints(ranks[key(nextRank).c_str()]) : 0;
    // Every threshold from the old rank up, as long as they run on: a large gain may pass
    // many ranks.
    rankThresholds.clear();
    // The first gap ends the reading: with ranks 3, 4 and 6 named, just 3 and 4 are kept and 5
    // cannot be reached. If the old rank itself is missing, the map stays empty and all points go
    // into one bar segment. The counter is 64 bits wide to match the key format.
    for (int64_t r = currentRank; r <= int64_t(currentRank) + RankUpdateScene::kMaxRanksRead; ++r) {
        if (!ranks.HasKey(key(r).c_str()))
            break;
        rankThresholds[int32_t(r)] = boundedPoints(ranks[key(r).c_str()]);
    }

    criteria.clear();
    for (Kiln::Config* element : tree["criterions"].AsSeq()) {
        if (!element || !element->IsMap())
            continue;
        Ptr<ScoreCriterion> criterion = new ScoreCriterion;
        criterion->image = (*element)["image"].AsString();
        criterion->text = (*element)["text"].AsString();
        criterion->name = (*element)["name"].AsString();
        // A multiplier goes to the front, so that the updating state sets it aside before it shows
        // the other criteria. Of two multipliers, the one listed first is taken out last and
        // therefore is the one that stays. A score in the same element is not read.
        if (element->HasKey("multiplier")) {
            criterion->multiplier = boundedMultiplier((*element)["multiplier"].AsFloat());
            criterion->kind = ScoreCriterion::KIND_MULTIPLIER;
            criteria.push_front(criterion);
        } else {
            // The name decides the kind for scored elements alone; without a score the criterion
            // stays KIND_OTHER with 0 points.
            if (element->HasKey("score")) {
                if (criterion->name == "win_lose")
                    criterion->kind = ScoreCriterion::KIND_WIN_LOSE;
                else if (criterion->name == "defeat_player")
                    criterion->kind = ScoreCriterion::KIND_DEFEAT_PLAYER;
                criterion->score = boundedPoints((*element)["score"]);
            }
            criteria.push_back(criterion);
        }
    }

    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    // Kept in the scene because the finished state makes the same comparison before it writes to
    // the account.
    updateUserId = tree["playerInfoOld"]["userID"].AsInt();
    if (profile && profile->onlineAccount && updateUserId == profile->onlineAccount->GetUserID()) {
        Kiln::OnlineAccount& account = *profile->onlineAccount;
        // The server's result is stored and saved before the presentation begins, so it does not
        // depend on the player watching to the end.
        account.rank = tree["playerInfoNew"]["newRank"].AsInt();
        account.OnDataUpdate();
        account.SetRankScore(tree["playerInfoNew"]["newRankScore"].AsInt());
        if (Ptr<TEV::Profiles> profiles = game->GetProfiles())
            profiles->SaveProfilesToMemory();
    }

    // The widgets exist once loadResources has run with a root; an update can be loaded without
    // them, hence the null checks.
    if (avatar)
        avatar->SetRank(currentRank, false);
    if (pointsToNextLabel)
        pointsToNextLabel->SetValNoAnim(GetThreshold(nextRank) - segmentStartScore);
    if (progressBar) {
        // The bar counts from the current rank's threshold, not from 0. With thresholds 1000 and
        // 1300 and an old score of 1120, the maximum is 300, the bar starts at 120 and 180 points
        // are missing.
        progressBar->maximum = GetThreshold(nextRank) - GetThreshold(currentRank);
        progressBar->UpdateProgressBar(float(segmentStartScore - GetThreshold(currentRank)), 0.0f);
    }
    if (totalLabel)
        totalLabel->SetValNoAnim(segmentStartScore);
    // Set before the state changes, because the updating state's first step waits until this is
    // true.
    dataLoaded = true;
    if (TEV::EventSession* s = session())
        s->SetState(new RankUpdatingState(s, this), true);
}

// ---- waiting for the update

RankUpdateScene::RecieveRankUpdateFromServer::RecieveRankUpdateFromServer(TEV::EventSession* session,
                                                                          RankUpdateScene* scene)
    : TEV::State(session), scene(scene)
{
}

// Nothing here looks for the update: LoadDataFromConfig replaces this state when one arrives, and
// that stops the clock.
void RankUpdateScene::RecieveRankUpdateFromServer::OneStep(float elapsedMs)
{
    // A server that never answers would keep the player here: the close button comes after
    // the time-out.
    waitedMs += elapsedMs;
    if (waitedMs >= float(scene->timeoutMs)) {
        S3E_TRACE("GAME", "Rank update: none came in %d ms; the scene offers its close button", scene->timeoutMs);
        scene->finish();
    }
}

// ---- the criteria

RankUpdateScene::RankUpdatingState::RankUpdatingState(TEV::EventSession* session, RankUpdateScene* scene)
    : TEV::State(session), scene(scene)
{
}

// Starts the celebration as a substate when the bar is already full. The threshold test comes
// first so that a bar without length, where 0 >= 0 holds, does not count as full.
void RankUpdateScene::RankUpdatingState::barTest()
{
    ProgressBar* bar = scene->progressBar.Get();
    if (bar && scene->HasReachableThreshold(scene->nextRank) &&
        bar->GetAccomplishedValue() + float(bar->GetNewValue()) >= float(bar->maximum))
        GetSession()->SetSubState(new AchieveRankState(GetSession(), scene.Get(), scene->nextRank), true);
}

// Runs through the member counter: 0 waits for data, 1 pauses, 2 takes one criterion per call, 3
// applies the multiplier and 4 hands the sum to the bar. Delay() sets the pause before the next
// step.
void RankUpdateScene::RankUpdatingState::OneStep(float)
{
    RankUpdateScene& s = *scene;
    switch (counter) {
    case 0:
        // Made current once the update is read; without criteria the points go straight
        // into the bar.
        if (!s.dataLoaded) {
            Delay(kWaitStepMs);
        } else if (s.criteria.empty()) {
            counter = 3;
        } else {
            counter = 1;
        }
        break;
    case 1:
        Delay(2000);
        counter = 2;
        break;
    case 2: {
        // Reached when the last criterion taken was a multiplier, since that branch leaves the
        // counter at 2.
        if (s.criteria.empty()) {
            counter = 3;
            barTest();
            break;
        }
        Ptr<ScoreCriterion> criterion = s.criteria.front();
        s.criteria.pop_front();
        // A score of 0 or less gets no number and leaves the sum alone; its picture and text still
        // appear.
        if (criterion->score >= 1) {
            Ptr<TEV::AnimNumLabel> popup = new TEV::AnimNumLabel(kFont, 768.0f, 500.0f, 150.0f, 80.0f, 100.0f, true,
                                                                 criterion->score, TEV::AnimNumLabel::STYLE_POP);
            popup->SetFontSize2Scale(60);
            popup->SetPivot(0.5f, 0.5f);
            popup->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            popup->SetScaleXY(0.01f, 0.01f);
            popup->SetColor(CIwColour{20, 100, 240, 255});
            s.addToRoot(popup.Get());
            playAfter("RankScoreChange", 2500.0f);
            popup->delay = 2500.0f;
            // The number counts down to 0 while scoreLabel climbs by the same amount: with 40
            // points so far and a score of 25, one runs from 25 to 0 and the other from 40 to 65.
            popup->SetValWithAnimationTime(0, 0.5f);
            popup->BeginAnimation();
            // 2.0 seconds of waiting and 0.5 of growing make the 2500 ms after which the sound and
            // both counters start.
            popup->AddAnimationDelay(2.0f);
            popup->SetScaleXY(1.0f, 1.0f);
            keyframePair(popup.Get(), 0.5f);
            popup->AddAnimationDelay(0.5f);
            keyframePair(popup.Get(), 0.5f);
            popup->SetModelAlpha(0);
            keyframePair(popup.Get(), 0.5f);
            if (s.scoreLabel) {
                s.scoreLabel->delay = 2500.0f;
                s.scoreLabel->SetValWithAnimationTime(s.gainedPoints + criterion->score, 0.5f);
            }
            // Added after the label has read the old sum; the other way round the label would
            // count this criterion twice.
            s.gainedPoints = boundedPoints(int64_t(s.gainedPoints) + criterion->score);
        }
        // Held back until all scores are summed, as it multiplies the whole. It has no picture or
        // pause here, and the counter stays at 2 for the next criterion.
        if (criterion->kind == ScoreCriterion::KIND_MULTIPLIER) {
            s.multiplierCriterion = criterion;
            break;
        }
        if (!criterion->text.isEmpty()) {
            Ptr<TEV::BMLabel> text = makeLabel(768.0f, 600.0f, 800.0f, 200.0f, criterion->text.c_str());
            text->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
            text->SetScaleXY(0.01f, 0.01f);
            s.addToRoot(text.Get());
            swellAndFade(text.Get());
        }
        AddAndAnimateCriterionImage(criterion);
        // As long as the picture's 0.3 seconds of growing and 3.2 of standing still, so the next
        // criterion comes up while this picture flies off.
        Delay(3500);
        if (s.criteria.empty())
            counter = 3;
        barTest();
        break;
    }
    case 3: {
        if (!s.multiplierCriterion) {
            counter = 4;
            break;
        }
        const float multiplier = s.multiplierCriterion->multiplier;
        Ptr<TEV::BMLabel> label = makeLabel(768.0f, 500.0f, 150.0f, 80.0f, MultiplierText(multiplier).c_str());
        label->SetScaleXY(0.01f, 0.01f);
        label->SetColor(CIwColour{240, 100, 100, 255});
        s.addToRoot(label.Get());
        swellAndFade(label.Get());
        AddAndAnimateCriterionImage(s.multiplierCriterion);
        // The product is formed in double and bounded as 64 bits, since 100000000 times 100 does
        // not fit int32_t. Fractions are dropped: 45 points times 1.5 give 67.
        s.gainedPoints = boundedPoints(int64_t(double(s.gainedPoints) * multiplier));
        if (s.scoreLabel) {
            s.scoreLabel->delay = 2500.0f;
            s.scoreLabel->SetValWithAnimationTime(s.gainedPoints, 0.5f);
        }
        // Covers the picture's full run of 0.3 + 3.2 + 0.3 + 0.2 seconds and the counter's change,
        // which ends after 3 seconds, so the bar starts with the screen at rest.
        Delay(4000);
        counter = 4;
        break;
    }
    case 4:
        // Set before the state changes, because MoveProgressBarState::Init takes its first segment
        // out of it.
        s.pointsToMove = s.gainedPoints;
        GetSession()->SetState(new MoveProgressBarState(GetSession(), scene.Get()), true);
        break;
    default:
        break;
    }
}

void RankUpdateScene::RankUpdatingState::AddAndAnimateCriterionImage(Ptr<ScoreCriterion> criterion)
{
    if (!criterion)
        return;
    Ptr<Avatar> picture = new Avatar;
    if (criterion->kind == ScoreCriterion::KIND_DEFEAT_PLAYER)
        picture->SetCrossed(true);
    if (!criterion->image.isEmpty())
        picture->SetAvatarFile(criterion->image);
    picture->SetPivot(0.5f, 0.5f);
    picture->SetPosition(768.0f, 250.0f);
    picture->SetSize(400.0f, 400.0f);
    picture->SetScaleXY(0.01f, 0.01f);
    scene->addToRoot(picture.Get());

    // Scale, position and colour get keyframes of their own, which lets the last line of this
    // method curve the position alone.
    auto five = [&](float seconds) {
        picture->AddAnimScaleXKeyframe(seconds, kLinear, kLinear);
        picture->AddAnimScaleYKeyframe(seconds, kLinear, kLinear);
        picture->AddAnimPosKeyframe(seconds, kLinear, kLinear);
        picture->AddAnimationKeyframe(seconds, kLinear, kLinear);
        picture->AddAnimColorKeyframe(seconds, kLinear, kLinear);
    };
    picture->BeginAnimation();
    picture->SetScaleXY(1.0f, 1.0f);
    play("RankShowCriterionImage");
    five(0.3f);
    picture->AddAnimationDelay(3.2f);
    picture->SetPosition(1100.0f, 850.0f);
    five(0.3f);
    // The centre of scoreLabel as placed in loadResources; if that label moves, this point has to
    // follow.
    picture->SetPosition(768.0f, 1320.0f);
    picture->SetScaleXY(0.01f, 0.01f);
    picture->SetModelAlpha(0);
    five(0.2f);
    // Through (1100, 850) on a curve into the score counter.
    picture->SetAnimInterpolation(2, TEV::Component::ANIM_POSITION_HASH);
}

// ---- one segment of the bar

RankUpdateScene::MoveProgressBarState::MoveProgressBarState(TEV::EventSession* session, RankUpdateScene* scene)
    : TEV::State(session), scene(scene)
{
}

// Cuts the next segment off pointsToMove: up to the threshold above, or everything when the total
// stays below it. With thresholds 1000, 1300 and 1700 for ranks 5 to 7, a score of 1120 and 700
// points, the segments are 180, 400 and, with no rank 8, the last 120.
void RankUpdateScene::MoveProgressBarState::Init()
{
    TEV::State::Init();
    RankUpdateScene& s = *scene;
    const int32_t r = s.rankBeingAdvanced;
    const int64_t total = int64_t(s.segmentStartScore) + s.pointsToMove;
    // With no rank above to reach, the rest of the points go into this bar.
    if (!s.HasReachableThreshold(r + 1) || total < s.GetThreshold(r + 1))
        segmentPoints = s.pointsToMove;
    else
        segmentPoints = s.GetThreshold(r + 1) - s.segmentStartScore;
    // From here on pointsToMove means what is left beyond this segment; OneStep shows it and
    // decides by it.
    s.pointsToMove -= segmentPoints;
}

// The first call animates the segment and advances the score; the second, after the pause, chooses
// between a celebration and the end.
void RankUpdateScene::MoveProgressBarState::OneStep(float)
{
    RankUpdateScene& s = *scene;
    const int32_t r = s.rankBeingAdvanced;
    if (counter == 0) {
        if (s.scoreLabel)
            s.scoreLabel->SetValWithAnimationTime(s.pointsToMove, 0.7f);
        if (s.pointsToNextLabel)
            s.pointsToNextLabel->SetValWithAnimationTime(s.GetThreshold(r + 1) - (s.segmentStartScore + segmentPoints),
                                                         0.7f);
        if (s.totalLabel)
            s.totalLabel->SetValWithAnimationTime(s.segmentStartScore + segmentPoints, 0.7f);
        if (ProgressBar* bar = s.progressBar.Get()) {
            bar->BeginProgressBarAnimation();
            // Given as the filled part above the rank's threshold and the points to add, so it has
            // to run before segmentStartScore moves on below.
            bar->UpdateProgressBar(float(s.segmentStartScore - s.GetThreshold(r)), float(segmentPoints));
            bar->AddProgressBarAnimationKeyframe(0.7f, kLinear, kLinear);
        }
        play("RankAdvanceProgressBar");
        // Points left over mean that this segment fills the bar, so the sound is timed to the end
        // of its 0.7 second run.
        if (s.pointsToMove >= 1)
            playAfter("RankReachFullProgressBar", 700.0f);
        // Moved on after the labels and the bar have used the old start; the next segment's Init
        // begins from here, and the finished state writes finalScore to the account.
        s.segmentStartScore += segmentPoints;
        s.finalScore = s.segmentStartScore;
        Delay(1000);
        counter = 1;
        return;
    }
    ProgressBar* bar = s.progressBar.Get();
    const bool reachable = s.HasReachableThreshold(r + 1);
    // A gain that ends right on the threshold leaves no points over, just like one that falls
    // short, so the bar's own values must tell them apart: 120 + 180 equals 1300 - 1000, and the
    // rank is reached.
    const bool exactlyFull =
        reachable && s.pointsToMove == 0 && bar &&
        int32_t(bar->GetAccomplishedValue()) + bar->GetNewValue() == s.GetThreshold(r + 1) - s.GetThreshold(r);
    // With a reachable rank, Init leaves points over just when the segment ran up to the
    // threshold, so a remainder is proof that the bar is full.
    if ((reachable && s.pointsToMove > 0) || exactlyFull) {
        s.rankBeingAdvanced = r + 1;
        GetSession()->SetState(new AchieveRankState(GetSession(), scene.Get(), s.rankBeingAdvanced), true);
    } else {
        s.finish();
    }
}

// ---- a rank reached

RankUpdateScene::AchieveRankState::AchieveRankState(TEV::EventSession* session, RankUpdateScene* scene, int32_t rank)
    : TEV::State(session), rank(rank), scene(scene)
{
}

void RankUpdateScene::AchieveRankState::Init()
{
    TEV::State::Init();
    starCircle = new TEV::Area("common/stars_circle.png", TEV::Area::BG_IMAGE);
    starCircle->SetSize(512.0f, 512.0f);
    starCircle->SetDrawLayer(7);
    starCircle->SetAnimLayer(7);
    starCircle->SetVisible(false);
    starCircle->SetScaleXY(0.1f, 0.1f);
    // The circle is a child of the root and not of the bar, so its starting point is converted to
    // world coordinates. It stays invisible until the first step.
    if (ProgressBar* bar = scene->progressBar.Get()) {
        const CIwFVec2 corner =
            bar->GetWorldPos2(CIwFVec2(bar->GetX() + bar->GetWidth(), bar->GetY() + bar->GetHeight()));
        starCircle->SetPosition(corner.x, corner.y);
    }
    starCircle->SetPivot(0.5f, 0.5f);
    scene->addToRoot(starCircle.Get());

    const float w = starCircle->GetWidth();
    const float h = starCircle->GetHeight();
    const Kiln::String number = Kiln::String::Format("%d", int(rank));
    // Placed in the circle's own coordinates, since the label becomes its child: half of the width
    // and height is the centre.
    rankLabel = new TEV::BMLabel(kFont, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, number.c_str(), false);
    rankLabel->SetFontSize2Scale(200);
    rankLabel->SetColor(CIwColour{50, 50, 50, 255});
    rankLabel->SetPivot(0.5f, 0.5f);
    rankLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    rankLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    starCircle->Add(Ptr<TEV::Component>(rankLabel.Get()));
}

// Shows the circle flying to the avatar, then empties the bar, then hides the circle and updates
// the rank shown, with a second between the steps; the last call picks the next state.
void RankUpdateScene::AchieveRankState::OneStep(float)
{
    RankUpdateScene& s = *scene;
    switch (counter) {
    case 0:
        starCircle->SetVisible(true);
        starCircle->BeginAnimation();
        rankLabel->BeginAnimation();
        starCircle->SetScaleXY(1.0f, 1.0f);
        if (s.avatar)
            starCircle->SetPosition(s.avatar->GetX(), s.avatar->GetY());
        starCircle->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, kLinear, kLinear);
        rankLabel->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, kLinear, kLinear);
        play("RankCelebrateNewRank");
        Delay(1000);
        counter = 1;
        break;
    case 1:
        if (ProgressBar* bar = s.progressBar.Get()) {
            bar->BeginProgressBarAnimation();
            bar->ResetProgressBar();
            bar->AddProgressBarAnimationKeyframe(0.01f, kLinear, kLinear);
            // The emptied bar now spans the distance from the new rank to the one above: for rank
            // 6 in a table of 1300 and 1700 that is 400.
            bar->maximum = s.GetThreshold(rank + 1) - s.GetThreshold(rank);
        }
        Delay(1000);
        counter = 2;
        break;
    case 2:
        starCircle->BeginAnimation();
        rankLabel->BeginAnimation();
        starCircle->AddAnimationKeyframe(0.4f, kLinear, kLinear);
        starCircle->SetScaleXY(0.1f, 0.1f);
        starCircle->SetVisible(false);
        rankLabel->AddAnimationKeyframe(0.4f, kLinear, kLinear);
        if (s.avatar)
            s.avatar->SetRank(rank, false);
        if (s.pointsToNextLabel)
            s.pointsToNextLabel->SetValNoAnim(s.GetThreshold(rank + 1) - s.GetThreshold(rank));
        // MoveProgressBarState has set this already, but barTest enters with nextRank and has not.
        // The next segment's Init reads it, so it must be right before the state changes.
        s.rankBeingAdvanced = rank;
        Delay(1000);
        counter = 3;
        break;
    default:
        // Leftover points start another segment from the new rank. The alternation ends because
        // each round climbs one rank and the thresholds read are limited in number.
        if (s.pointsToMove >= 1)
            GetSession()->SetState(new MoveProgressBarState(GetSession(), scene.Get()), true);
        else
            s.finish();
        break;
    }
}

// ---- the end

RankUpdateScene::RankUpdateFinishedState::RankUpdateFinishedState(TEV::EventSession* session, RankUpdateScene* scene)
    : TEV::State(session), scene(scene)
{
}

void RankUpdateScene::RankUpdateFinishedState::Init()
{
    TEV::State::Init();
    Game* game = GetZUDeze();
    // An update that never came, did not parse or is another player's leaves the account as
    // it was.
    if (scene->dataLoaded && game)
        if (Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount();
            account && account->GetUserID() == scene->updateUserId) {
            // Replaces the values stored on loading with the rank and score at which the
            // presentation arrived.
            account->rank = scene->rankBeingAdvanced;
            account->OnDataUpdate();
            account->SetRankScore(scene->finalScore);
        }
    closeButton = new TEV::Area("final/button.png", TEV::Area::BG_IMAGE);
    closeButton->SetPosition(768.0f, 1800.0f);
    closeButton->SetSize(400.0f, 130.0f);
    closeButton->SetPivot(0.5f, 0.5f);
    Ptr<TEV::BMLabel> caption = new TEV::BMLabel("#roboto", 30.0f, 25.0f, 340.0f, 70.0f, "close", false);
    caption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    caption->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    caption->SetColor(CIwColour{0, 204, 255, 255});
    closeButton->Add(Ptr<TEV::Component>(caption.Get()));
    scene->addToRoot(closeButton.Get());
    // Transparent before the animation begins, so that the full alpha set after it is the target
    // of the fade.
    closeButton->SetModelAlpha(0);
    closeButton->BeginAnimation();
    closeButton->SetModelAlpha(255);
    closeButton->AddAnimationKeyframe(0.5f, kLinear, kLinear);
}

// Taps are accepted from here on; the check covers a call before Init has made the button.
void RankUpdateScene::RankUpdateFinishedState::SetStateUI(bool)
{
    if (closeButton)
        closeButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

// Reports true whatever was touched, but just a tap on the button itself leaves the mission.
bool RankUpdateScene::RankUpdateFinishedState::ProcessEvent(Ptr<TEV::Component> component,
                                                            const Kiln::GestureEvent* event)
{
    if (component.Get() == closeButton.Get() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        if (Game* game = GetZUDeze())
            game->QuitMission();
    return true;
}

}  // namespace KQ
