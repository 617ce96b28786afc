// The card of an online mission in the create-session dialog's mission list: coming (a
// countdown to its start), running (its title, summary and the time left) or over. The
// state is read once, when the card is made; only the countdown moves afterwards.
#ifndef KQ_MISSION_PICKER_ITEM_H
#define KQ_MISSION_PICKER_ITEM_H

#include "KQPickerItem.h"

namespace TEV {
class CountDownTimer;
class CountDownTimerLabel;
}  // namespace TEV

namespace KQ {

class MultiplayerMissionInfo;

class MissionPickerItem : public PickerItem {
public:
    enum TimeState { Coming = 0, Running = 1, Over = 2 };
    static constexpr float kScale = 1.2f;
    static constexpr const char* kCardTexture = "common/button_trimed.png";
    static constexpr const char* kExpansionCardTexture = "common/button_vr_trimed.png";

    // The mission is not owned: it lives in the list the card was made from.
    MissionPickerItem(const Kiln::String& title, const Kiln::String& description, int index,
                      const MultiplayerMissionInfo* mission, bool wideLayout);
    ~MissionPickerItem() override;
    KILN_CLASS_NAME(PickerItem)

    // The card's state for the mission now: dates win over the seconds received.
    static int GetTimeState(const MultiplayerMissionInfo& mission);
    // The seconds the card counts down from in that state.
    static long long GetCountdownSeconds(const MultiplayerMissionInfo& mission, int state);

    bool IsAvailableByTime() const;
    bool IsAvailable() const { return IsAvailableByTime(); }
    bool IsVoidRelic() const;
    bool IsNew() const { return isNew; }
    void SetNew();
    void SetOld();
    int GetTimeStateValue() const { return timeState; }
    TEV::CountDownTimerLabel* GetTimeLabel() const { return timeLabel.Get(); }
    TEV::CountDownTimer* GetTimer() const { return timer.Get(); }
    TEV::Area* GetNewMark() const { return newMark.Get(); }
    // The texts the card shows, in their order; for the checks of the look.
    std::vector<TEV::BMLabel*> GetLabels() const;

    // The mission card (the plain card's Init does not apply to it).
    void Init(const Kiln::String& title, const Kiln::String& description, bool wideLayout);

private:
    void startTimer(long long seconds);

    int timeState = Over;
    Ptr<TEV::Area> newMark;
    bool isNew = false;
    const MultiplayerMissionInfo* mission = nullptr;
    Ptr<TEV::CountDownTimerLabel> timeLabel;
    Ptr<TEV::CountDownTimer> timer;
};

}  // namespace KQ

#endif
