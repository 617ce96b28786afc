/*
 * Lays out a mission card in one of three forms and answers questions about it. The constructor
 * fixes the state through GetTimeState, and Init then picks the texture, the labels and their
 * places by it. A coming or running card gets a countdown from startTimer, fed by
 * GetCountdownSeconds and written into timeLabel; an over card hides that label and has no timer.
 * Queries such as IsAvailableByTime and GetLabels read what Init left behind, so a mission that
 * changes state needs a new card.
 */
#include "KQMissionPickerItem.h"

#include "KQMultiplayerMissionInfo.h"
#include "KQTableTexts.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"

#include "Kiln/KilnTime.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(MissionPickerItem, "MissionPickerItem");

namespace {

// Measures multiplied by c grow by 1.2, so a row of 50 becomes 60; measures written without it are
// taken as they stand.
constexpr float c = MissionPickerItem::kScale;
constexpr CIwColour kGold{252, 215, 56, 255};
constexpr float kMinimalRealHeight = 0.04f;
constexpr const char* kStrings = "multiplayermissionStrings";

// The label comes back without a parent: the caller names it and adds it to the card.
Ptr<TEV::BMLabel> cardText(const Kiln::String& text, float x, float y, float w, float h, int size,
                           Kiln::TextStyle::HorizontalAlign align)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", x, y, w, h, "", false);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(align);
    label->SetFontSize2Scale(size);
    label->SetTextAutoresizing(true);
    label->SetDrawLayer(PickerItem::kLayer);
    label->SetAnimLayer(PickerItem::kLayer);
    label->SetText(text, Kiln::TEXT_MODE_PLAIN);
    return label;
}

}  // namespace

MissionPickerItem::MissionPickerItem(const Kiln::String& titleValue, const Kiln::String& descriptionValue,
                                     int indexValue, const MultiplayerMissionInfo* missionValue, bool wideLayout)
    : mission(missionValue)
{
    index = indexValue;
    // Both mission and timeState must be set before Init, which branches on them. A null mission
    // counts as Over, so the card shows the expired text and starts no timer.
    timeState = mission ? GetTimeState(*mission) : Over;
    Init(titleValue, descriptionValue, wideLayout);
}

MissionPickerItem::~MissionPickerItem()
{
    if (timer)
        timer->SetEnabled(false);
}

// The clock is read at the call, in UTC, so the answer can change from one call to the next.
// Whatever is neither Coming nor Running becomes Over.
int MissionPickerItem::GetTimeState(const MultiplayerMissionInfo& mission)
{
    Kiln::Time now;
    now.SetCurrentUTC();
    switch (mission.GetState(now)) {
    case MultiplayerMissionInfo::State::Coming:
        return Coming;
    case MultiplayerMissionInfo::State::Running:
        return Running;
    default:
        return Over;
    }
}

// The result is not clamped here; startTimer raises a negative one to 0. A state other than Coming
// and Running gives 0.
long long MissionPickerItem::GetCountdownSeconds(const MultiplayerMissionInfo& mission, int state)
{
    if (state == Running) {
        if (mission.hasDates)
            return Kiln::Time(mission.expiredTime).GetSecondsDiffFromNowUTC();
        return (long long)(mission.secondsToExpire);
    }
    if (state == Coming) {
        if (mission.hasDates)
            return Kiln::Time(mission.availableTime).GetSecondsDiffFromNowUTC();
        return (long long)(mission.secondsToUnlock);
    }
    return 0;
}

void MissionPickerItem::Init(const Kiln::String& titleValue, const Kiln::String& descriptionValue, bool)
{
    title = titleValue;
    description = descriptionValue;
    const float w = kWidth * c;
    const float h = kHeight * c;
    SetSize(w, h);
    SetBgType(BG_IMAGE);
    SetTexture(kCardTexture);
    SetBgColor(255, 255, 255, 255);
    SetDrawLayer(kLayer);
    SetAnimLayer(kLayer);
    const TableTexts texts(kStrings);
    // Without the missions' texts the card stays as it is.
    if (texts.table) {
        const char* texture = IsVoidRelic() ? kExpansionCardTexture : kCardTexture;
        SetTexture(texture);
        normalTexture = texture;
        selectedTexture = texture;
    }

    // The label is made for every state and the switch below adapts it. As placed here it shares
    // the title's row: both stand at (84, 48) and are 1020 by 60, the title aligned left and the
    // time right.
    timeLabel = new TEV::CountDownTimerLabel(kGold, kGold, Kiln::String("#roboto"), false);
    timeLabel->SetSize(850 * c, 50 * c);
    timeLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    timeLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    timeLabel->SetDrawLayer(kLayer);
    timeLabel->SetAnimLayer(kLayer);
    timeLabel->minimalRealHeight = kMinimalRealHeight;
    timeLabel->SetFontSize2Scale(int(45 * c));
    timeLabel->SetTextAutoresizing(true);
    timeLabel->SetColor(kGold);
    Add(Ptr<TEV::Component>(timeLabel.Get()), 70 * c, 40 * c);

    switch (timeState) {
    case Running: {
        startTimer(mission ? GetCountdownSeconds(*mission, Running) : 0);
        Ptr<TEV::BMLabel> titleLabel =
            cardText(title, 70 * c, 40 * c, 850 * c, 50 * c, int(45 * c), Kiln::TextStyle::HALIGN_LEFT);
        // GetLabels finds the texts by these names, so a renamed label would drop out of its list.
        titleLabel->SetName(Kiln::String("title"));
        titleLabel->SetColor(kGold);
        AddArea(Ptr<TEV::Area>(titleLabel.Get()));
        Ptr<TEV::BMLabel> descriptionLabel =
            cardText(description, 70 * c, 85 * c, 850 * c, 125 * c, 30, Kiln::TextStyle::HALIGN_LEFT);
        descriptionLabel->SetName(Kiln::String("description"));
        descriptionLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        descriptionLabel->minimalRealHeight = kMinimalRealHeight;
        AddArea(Ptr<TEV::Area>(descriptionLabel.Get()));
        break;
    }
    case Coming: {
        // A coming card has no title, so the time takes the whole card, inset by 70 at the left
        // and right and by 50 at the top and bottom.
        timeLabel->SetPosition(70, 50);
        timeLabel->SetSize(w - 140, h - 100);
        timeLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        // The table's parameter becomes the place where the label writes the time.
        const Kiln::String key("new_mission_in");
        timeLabel->format = texts.table ? texts.table->Msg(key, Kiln::String("%time")) : key;
        startTimer(mission ? GetCountdownSeconds(*mission, Coming) : 0);
        break;
    }
    default: {
        Ptr<TEV::BMLabel> over = cardText(texts.Msg(Kiln::String("mission_expired")), 50, 50, w - 100, h - 100, 45,
                                          Kiln::TextStyle::HALIGN_CENTER);
        over->SetName(Kiln::String("expired"));
        over->minimalRealHeight = kMinimalRealHeight;
        AddArea(Ptr<TEV::Area>(over.Get()));
        // Hiding the label also keeps it out of GetLabels. The timer stays null here, which
        // IsAvailableByTime and the destructor allow for.
        timeLabel->SetVisible(false);
        break;
    }
    }

    newMark = new TEV::Area("multiplayerMenu/exclamation_mark.png", BG_IMAGE);
    newMark->SetSize(40, 100);
    newMark->SetDrawLayer(kLayer);
    newMark->SetAnimLayer(kLayer);
    Add(Ptr<TEV::Component>(newMark.Get()), w - 40 - 10, 53);
    // The mark pulses from the start but is hidden, so SetNew and SetOld have just its visibility
    // to switch.
    newMark->SetVisible(false);
    newMark->SetVisualState(TEV::Component::VS_PULSING, false);
}

// Needs timeLabel, so Init creates the label first. A time already past, say -12 seconds, counts
// from 0.
void MissionPickerItem::startTimer(long long seconds)
{
    timer = new TEV::CountDownTimer(true);
    timer->SubscribeLabel(timeLabel.Get());
    timer->undefined = false;
    timer->running = true;
    timer->SetSecondsForCountDown(std::max(0LL, seconds));
    timer->SetVisible(true);
    timeLabel->SetVisible(true);
}

// A coming card stays unavailable even after its countdown has reached zero, because timeState is
// not read again.
bool MissionPickerItem::IsAvailableByTime() const
{
    return timeState == Running && timer && timer->seconds > 0;
}

bool MissionPickerItem::IsVoidRelic() const
{
    return mission && mission->IsVoidRelic();
}

void MissionPickerItem::SetNew()
{
    isNew = true;
    if (newMark)
        newMark->SetVisible(true);
}

void MissionPickerItem::SetOld()
{
    isNew = false;
    if (newMark)
        newMark->SetVisible(false);
}

// The pointers belong to the card and must not outlive it. A visible running card gives time,
// title, description; a coming one just the time; an over one just the expired text.
std::vector<TEV::BMLabel*> MissionPickerItem::GetLabels() const
{
    std::vector<TEV::BMLabel*> labels;
    if (timeLabel && timeLabel->IsVisible())
        labels.push_back(timeLabel.Get());
    for (const char* name : {"title", "description", "expired"})
        if (auto* label = dynamic_cast<TEV::BMLabel*>(GetArea(Kiln::String(name))))
            labels.push_back(label);
    return labels;
}

}  // namespace KQ
