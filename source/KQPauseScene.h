// The pause overlay of a game scene: a pause button in the corner of the screen, and the
// pause menu it opens (also the back key's answer in a game scene). The menu is a message
// window: go on, end the building for the table (building kinds only), give up the flight
// (while the flight asks whether to go on) or leave the mission.
#ifndef KQ_PAUSE_SCENE_H
#define KQ_PAUSE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace TEV {
class Button;
}

namespace KQ {

class PauseScene : public TEV::Scene {
public:
    enum Kind : int32_t {
        KIND_FLIGHT = 0,
        KIND_REALTIME_BUILDING = 1,
        KIND_CAMPAIGN_MAP = 2,
        KIND_TURN_BASED_BUILDING = 3,
    };
    // The menu's buttons, in their order.
    enum Choice : int32_t {
        CHOICE_RESUME = 0,
        CHOICE_FINISH_BUILDING = 1,
        CHOICE_QUIT = 2,
        CHOICE_GIVE_UP = 3,
        // The campaign map's: the map is left for the main menu; the campaign starts again.
        CHOICE_LEAVE_MAP = 4,
        CHOICE_RESET_CAMPAIGN = 5,
    };
    static constexpr int kPauseButtonId = 1;

    explicit PauseScene(int32_t kind);
    ~PauseScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    void OnButtonTapped(int id) override;
    // Once the menu's window has gone, asks whether the mission is to be left.
    bool update(float ms) override;

    // Opens the menu over the game; a menu already open stays as it is.
    void ShowPauseMenu();
    bool IsMenuShown() const { return menuShown; }
    // What a button of the menu does; the window closes by itself.
    void Choose(int32_t choice);
    // In a flight, while the vote before a card waits for this device's persons.
    bool IsAbleToGiveUpFlight() const;
    // The vote's give-up confirmation; nothing when giving up is not open.
    void GiveUpFlight();

    int32_t kind;
    Ptr<TEV::Button> pauseButton;

private:
    Kiln::String text(const char* key) const;
    void onResume() { Choose(CHOICE_RESUME); }
    void onFinish() { Choose(CHOICE_FINISH_BUILDING); }
    // Leaving ends the mission: it is asked first, in a window of its own.
    void onQuit();
    void onGiveUp() { Choose(CHOICE_GIVE_UP); }
    void onLeaveConfirmed() { Choose(CHOICE_QUIT); }
    void onLeaveCancelled() { Choose(CHOICE_RESUME); }
    void onLeaveMap() { Choose(CHOICE_LEAVE_MAP); }
    // Starting the campaign again loses it: it is asked first.
    void onAskReset();
    void onResetConfirmed() { Choose(CHOICE_RESET_CAMPAIGN); }
    bool menuShown = false;
    bool leaveToAsk = false;
    bool resetToAsk = false;
};

}  // namespace KQ

#endif
