// The pause overlay every game screen carries: a small menu button in the top-right corner
// with the counter of online games waiting for the player's move, and the menu it opens over
// the darkened screen: a block of two to four wide buttons at the bottom (resume, leave and
// the action that fits the kind of game) and the sound button that opens the sound and
// options overlay. The menu pauses the scene below it, except in online games, where play
// goes on. Every host (flight, both build scenes, the campaign map, the challenge map) makes
// one of its kind in its own loadResources; the back key opens it.
//
// The open menu also lists the other games the player can switch to (the local games with an
// autosave and the running online games the server reports) and, while a mission runs, its
// log panel: caption, settings summary, rules window, expansion objectives and the game's log.
#ifndef KQ_PAUSE_SCENE_H
#define KQ_PAUSE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
class Button;
class LogArea;
class MultiplayerSession;
class ScrollArea;
class StringManager;
class UITextArea;
}  // namespace TEV

namespace Kiln {
class ConfigSequence;
}  // namespace Kiln

namespace KQ {

class InfoWindowComponent;
class SoundOptionsScene;

// The textures the pause overlay loads while it builds itself.
extern const Kiln::ResourceGroup RG_PAUSESCENE;

class PauseScene : public TEV::Scene {
public:
    // The kind of host, fixed at construction.
    enum EType : int32_t {
        KIND_FLIGHT = 0,
        KIND_REALTIME_BUILDING = 1,
        KIND_CAMPAIGN_MAP = 2,
        KIND_TURN_BASED_BUILDING = 3,
        KIND_CHALLENGE_MAP = 4,
    };
    // The ids of the overlay's buttons; a tapped one calls OnButtonTapped with its id.
    enum ButtonId : int32_t {
        ID_MENU = 0,
        ID_RESUME = 1,
        ID_LEAVE = 2,
        ID_RESET_CAMPAIGN = 7,
        ID_FORFEIT_MISSION = 8,
        ID_ONLINE_FORFEIT = 10,
        ID_INFO = 11,
        ID_CANCEL_GAME = 12,
        ID_GIVE_UP = 13,
    };
    static constexpr float kRowPitch = 150.0f;

    // What the menu's buttons depend on, read from the game when they are built.
    struct Situation {
        int32_t kind = KIND_FLIGHT;
        bool mission = false;
        bool tutorial = false;
        bool campaignMission = false;
        bool flightPhase = false;
        // A multiplayer mission that is not pass-and-play.
        bool onlineGame = false;
        // An online game on a downloaded mission definition.
        bool onlineMission = false;
        bool expansionChallenge = false;
        // Every other player of the session has a computer opponent in charge.
        bool opponentsAllAI = false;
        // The turn-based build scene has not shown its turn-based tutorial yet.
        bool turnTutorialPending = false;
    };
    struct ButtonPlan {
        int32_t id = 0;
        // A key of "pausemenuStrings", or the literal caption when literal is set.
        const char* caption = "";
        bool literal = false;
        const char* icon = "";
    };
    struct Layout {
        std::vector<ButtonPlan> buttons;
        // The rows the block's height is made for (resume and leave only on the challenge
        // map, in a block of three).
        int rows = 0;
        float blockHeight = 0.0f;
    };
    // The buttons of the menu, top to bottom, for the situation.
    static Layout PlanButtons(const Situation& situation);
    // The running game's situation as a pause overlay of this kind sees it.
    Situation ReadSituation() const;

    explicit PauseScene(int32_t kind);
    ~PauseScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the closed overlay; the components take no ids from a running session.
    void loadResources() override;
    void releaseResources() override;
    // Always false: the overlay keeps its gestures while the scene below has its input paused.
    bool IsInputPaused() const override { return false; }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Closes the open menu (taken); a closed one lets the scene below have the key.
    bool OnBackButtonTapped() override;
    void OnButtonTapped(int id) override;

    void ShowPauseMenu();
    void HidePauseMenu();
    bool IsMenuShown() const { return menuShown; }
    // The number of online games on the player's turn, the game being played not counted.
    void UpdateOnlineOnTurnCounter();
    // After the turn-based build scene resized and moved the menu button: the sound and the
    // close button follow it.
    void AdjustButtonsSizeAndPosition(float gap);

    // ---- The games to switch to ----
    enum RequestState : int32_t {
        REQUEST_NONE = 0,
        REQUEST_WAITING_FOR_CONNECTION = 1,
        REQUEST_SENT = 2,
    };
    static constexpr float kSessionsListMaxHeight = 500.0f;
    // How long an online game asked for may take to arrive before the screen is given back.
    static constexpr float kDefaultSessionLoadTimeoutMs = 20000.0f;

    // Sends the running-games request once the connection is up while the menu is shown, and
    // gives the screen back when an online game asked for does not come in time.
    bool update(float ms) override;
    void OnConnectionLost() override;

    void AddSingleMissionsIntoSessionScroll();
    void AddVRMissionToScroll();
    void LoginCheck();
    // The running online games of a report: they replace the running entries listed before
    // (the local ones stay); the game being played and games of another shape are left out.
    void OnRunningSessionsCame(Kiln::ConfigSequence* sessions);
    void SetSessionsHeight();
    // The list's entry under a tap (null: none): an entry that cannot be opened does nothing.
    void OnSessionEntryTapped(TEV::Component* entry);
    void OnSessionTapped(TEV::Component* entry);
    void LoadSession();
    void DoNotLoadSession();
    Ptr<TEV::Area> CreateLoadinlabel() const;
    // Gives back the screen paused for an online game that was asked for.
    void StopSessionLoading();
    // The online game asked for will not come: the screen is given back and the player told.
    void FailSessionLoading();
    bool IsLoadingSession() const { return bool(loadingLabel); }
    void AskForGameSessions();

    // ---- The log panel ----
    Kiln::String GetLogCaption() const;
    void CreateExpansionMissionObjectives();
    void ArrangeLogArea();
    void SetLogHeight(bool withList);

    bool IsAbleToGiveUpFlight() const;
    bool IsAbleToGiveUpGeneraly() const;
    void GiveUpFlight();
    void ForfeitMission();
    void ForfeitOnlineMission();
    void DropMission();
    void CancelCustomGame();
    void AskResetCampaign();
    void ResetCampaign();
    void CleanMission();

    int32_t kind;
    bool menuShown = false;
    float buttonBlockHeight = 0.0f;
    Ptr<TEV::StringManager> texts;
    float rowPitch = 0.0f;
    Ptr<TEV::Component> overlayRoot;
    Ptr<TEV::Area> dimArea;
    Ptr<TEV::Component> buttonBlock;
    Ptr<TEV::Button> resumeButton;
    Ptr<TEV::Button> leaveButton;
    Ptr<TEV::Button> cancelGameButton;
    Ptr<TEV::Button> infoButton;
    Ptr<TEV::Area> soundButton;
    Ptr<TEV::Button> forfeitMissionButton;
    Ptr<TEV::Button> giveUpButton;
    Ptr<TEV::Button> resetCampaignButton;
    Ptr<TEV::Button> onlineButton;
    Ptr<TEV::Button> menuButton;
    Ptr<TEV::Button> closeButton;
    // The log panel's rules window; none until a log panel makes one.
    Ptr<InfoWindowComponent> rulesWindow;
    Ptr<SoundOptionsScene> soundOverlay;
    Ptr<TEV::Area> gamesCounter;
    Ptr<TEV::BMLabel> gamesCounterLabel;
    Ptr<TEV::UITextArea> sessionIdText;
    float bottomMargin = 30.0f;

    Ptr<TEV::ScrollArea> sessionsList;
    Ptr<TEV::BMLabel> sessionsCaption;
    std::vector<Ptr<TEV::MultiplayerSession>> runningSessionModels;
    Ptr<TEV::Component> selectedSession;
    int32_t runningSessionsRequestState = REQUEST_NONE;
    Ptr<TEV::Area> loadingLabel;
    float sessionLoadTimeoutMs = kDefaultSessionLoadTimeoutMs;
    float sessionLoadElapsedMs = 0.0f;

    Ptr<TEV::Area> logPanel;
    Ptr<TEV::BMLabel> logCaption;
    Ptr<TEV::LogArea> logArea;
    Ptr<TEV::Area> objectivesHeader;

private:
    // The "pausemenuStrings" text of the key; the key itself without the table.
    Kiln::String pauseText(const char* key) const;
    void CreateButtons();
    // The counter pops in at its new top-left.
    void animateCounter(float x, float y);
    void setButtonEnabled(TEV::Button* button, bool enabled);
    void showConfirmation(const char* text, void (PauseScene::*confirmed)());
    void createSessionsList(float listTop);
    void createLogPanel();
    void addSessionEntry(Ptr<TEV::Component> entry);
    // Takes the running entries out of the list, the local ones stay.
    void removeRunningEntries();
    bool processSessionsListGesture(const Kiln::GestureEvent* event);
    // Wheel and drags of the sessions list or the log; false for what they leave to others.
    bool processScrollGesture(TEV::ScrollArea& area, const Kiln::GestureEvent* event);
    bool listenerRegistered = false;
};

}  // namespace KQ

#endif
