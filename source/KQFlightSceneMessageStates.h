// The modal sub-states every flight state may push over itself: a message that opens like a
// shutter and waits for a tap, a dialog with "yes" and "no" (or "ok" alone) whose "yes" tells
// the state below, and a named item of the campaign script run in the middle of a flight.
// Each switches back to the state that pushed it when it is done.
#ifndef KQ_FLIGHT_SCENE_MESSAGE_STATES_H
#define KQ_FLIGHT_SCENE_MESSAGE_STATES_H

#include "KQFlightSceneStates.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Player;
}

namespace KQ {

class FlightScene::ConfirmMessageState : public FlightScene::VisualState {
public:
    // The waits, milliseconds: opening, closing, the close after it opened without a tap.
    static constexpr float kOpenMs = 900.0f;
    static constexpr float kUnattendedMs = 1000.0f;
    static constexpr float kTapWaitMs = 999999.0f;

    ConfirmMessageState(FlightScene* scene, const char* text);
    ~ConfirmMessageState() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return tapless; }

    int32_t GetStep() const { return step; }
    const Kiln::String& GetText() const { return text; }

private:
    void leaveRoot();

    int32_t step = 0;
    Ptr<TEV::Area> topHalf;
    Ptr<TEV::Area> bottomHalf;
    Ptr<TEV::Area> backdrop;
    Ptr<TEV::BMLabel> label;
    Kiln::String text;
    bool tapless = false;
};

class FlightScene::DialogMessageState : public FlightScene::VisualState {
public:
    enum ButtonSet : int32_t {
        YesNo = 0,
        OkOnly = 1,
    };
    static constexpr float kWaitMs = 999999.0f;

    DialogMessageState(FlightScene* scene, Ptr<VisualState> caller, const Kiln::String& title,
                       const Kiln::String& message, ButtonSet buttons);
    // Titled "warning".
    DialogMessageState(FlightScene* scene, Ptr<VisualState> caller, const Kiln::String& message, ButtonSet buttons);
    ~DialogMessageState() override;
    void Init() override;
    void OneStep(float) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return false; }
    // Closes as "no" does, without the sound and without telling the calling state.
    void CloseDialog();

    // "yes" with two buttons; null with "ok" alone.
    TEV::Component* GetYesButton() const { return firstButton.Get(); }
    // "no", or "ok" alone.
    TEV::Component* GetNoButton() const { return secondButton.Get(); }
    const Kiln::String& GetTitle() const { return title; }
    const Kiln::String& GetMessage() const { return message; }
    int32_t GetStep() const { return step; }

private:
    void close(bool confirm);

    int32_t step = 0;
    ButtonSet buttons;
    Ptr<TEV::Area> window;
    Ptr<TEV::Area> firstButton;
    Ptr<TEV::Area> secondButton;
    Ptr<VisualState> caller;
    Kiln::String title;
    Kiln::String message;
    // "yes" was pressed: the calling state hears of it once the dialog has switched back.
    bool confirmed = false;
};

class FlightScene::CampaignScriptState : public FlightScene::VisualState {
public:
    CampaignScriptState(FlightScene* scene, const Kiln::String& item);
    ~CampaignScriptState() override;
    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool FastForwardEnabled() override { return false; }

    const Kiln::String& GetItem() const { return item; }
    int32_t GetStep() const { return step; }

private:
    int32_t step = 0;
    Kiln::String item;
    Kiln::String savedStatus;
    std::vector<TEV::Player*> savedStatusPlayers;
};

}  // namespace KQ

#endif
