// The main menu: a cockpit seen from the pilot's seat, one wide picture built in code from
// three atlases, seen through one of three views. The centre holds the menu (an accordion
// of the single-player and multiplayer modes), the profile's name and avatar, the language
// flag, the music switch and the hint line; the left panel the profile and its online
// account; the right panel the extras and the news. The side panels are built on their
// first visit.
#ifndef KQ_MAIN_MENU_SCENE_H
#define KQ_MAIN_MENU_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

#include "IwColour.h"
#include "IwGeomFVec2.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Kiln {
class Camera2D;
class NetMessage;
class ResParticleLib;
}  // namespace Kiln

namespace TEV {
class Accordion;
class Area;
class BMLabel;
class Component;
class Particle;
class StringManager;
class UITextArea;
class UITextButton;
}  // namespace TEV

namespace KQ {

class AchievementsScene;
class Avatar;
class ExitDialog;
class PickLanguageScene;
class QuickMatchScene;
class SoundOptionsScene;
class SyncDialog;
class UpdateProfileScene;

// The root area's height when the menu last loaded (the virtual screen's height); windows
// over the menu place themselves by it.
extern float Height;

class MainMenuScene : public TEV::Scene, public Kiln::DataListener {
public:
    // The view the menu shows: the profile's panel, the menu proper, the extras.
    enum Screen : int32_t { SCREEN_LEFT = 0, SCREEN_CENTER = 1, SCREEN_RIGHT = 2 };

    // The root area is this wide; the views' pictures lie side by side in it.
    static constexpr float kRootWidth = 3554.0f;
    // The pile of boxes in the right view's bottom corner.
    static constexpr float kBoxPileWidth = 467.0f;
    // The root area reaches this far below the virtual screen (the side views look lower).
    static constexpr float kRootExtraHeight = 275.0f;
    // How dark the cockpit turns behind a window over it (of 255).
    static constexpr uint8_t kWindowBackdropAlpha = 225;

    MainMenuScene() : MainMenuScene(SCREEN_CENTER) {}
    // screen: the view to open with (the centre after the intro, the extras after the
    // credits).
    explicit MainMenuScene(int screen);
    ~MainMenuScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    // The unread-news counter and the avatar's online mark follow the game.
    bool update(float ms) override;
    // Between the idle menu's steps (kIdleStepMs) nothing on the screen moves: the frame need
    // not be drawn.
    bool HoldsPicture() const override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // Every entry the player taps: a notice (the welcome) leaves them all uncovered.
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override;
    int GetScreen() const { return screen; }
    enum ButtonId : int32_t {
        CustomGameId = 1,
        PassAndPlayId = 2,
        CampaignId = 3,
        TutorialId = 4,
        ChallengesId = 5,
        OnlineId = 6,
        QuickMatchId = 7,
    };
    // A button's id other than 0 stops the menu (what it opens takes over).
    void OnButtonTapped(int id) override;
    // The menu's entry of that mode.
    TEV::BMLabel* GetEntry(ButtonId id) const;

    // ---- Commands (KQMainMenuSceneCommands.cpp) ----
    // The back key: closes the exit dialog with no; on the centre asks whether to leave;
    // on the extras with the news open closes the news; elsewhere back to the centre.
    bool OnBackButtonTapped() override;
    // The modes. A mode with an unfinished game asks first whether to continue it; the
    // campaign continues its mission without asking.
    void OnCampaignTap();
    void OnTutorialTap();
    void OnCustomGameTap();
    void OnVoidRelChallengesTap();
    void OnPaPTap();
    // Connected: the online lobby; offline: the message and another try to connect; without
    // an online account: the login.
    void OnOnlineTap();
    // A quick match is searched from the menu, over a live connection of the active account.
    void OnQuickMatchTap();
    // The active profile has an online account and a live connection; otherwise the player is
    // sent to log in, told the client is too old, or told the game is connecting.
    bool CanGoOnline();
    void ShowCustomGameScene();
    void LoadCustomGame();
    // Starting the challenges anew gives up the unfinished challenge.
    void ShowVoidRelChallengeScene();
    void LoadVoidRelChallengeGame();
    void ShowPaPScene();
    void LoadPaP();
    void LoadCampaignMission();
    void ShowExitDialog();
    // The bug report rows: the active profile's autosave files (none without a profile).
    std::vector<Kiln::String> GetCrashReportFiles() const;
    // A swipe's distance must pass this to move the view.
    static constexpr float kSwipeDistance = 80.0f;
    // A drifting object explodes at this tap.
    static constexpr int kIfoTapsToExplode = 3;
    ExitDialog* GetExitDialog() const { return exitDialog.Get(); }
    TEV::Component* GetTappedIfo() const { return tappedIfo.Get(); }
    int GetIfoTapCount() const { return ifoTapCount; }
    TEV::Particle* GetExplosion() const { return explosion.Get(); }
    PickLanguageScene* GetLanguageScene() const { return languageScene.Get(); }
    // The quick-match search, made on first use, for an active profile with an online account.
    void ShowQuickMatchScene();
    QuickMatchScene* GetQuickMatchScene() const { return quickMatchScene.Get(); }
    SoundOptionsScene* GetOptionsScene() const { return optionsScene.Get(); }
    AchievementsScene* GetAchievementsScene() const { return achievementsScene.Get(); }
    TEV::BMLabel* GetCreditsLabel() const { return creditsLabel.Get(); }
    TEV::BMLabel* GetMoreGamesLabel() const { return moreGamesLabel.Get(); }
    TEV::BMLabel* GetAchievementsLabel() const { return achievementsLabel.Get(); }
    TEV::BMLabel* GetExtraLabel() const { return extraLabel.Get(); }
    TEV::BMLabel* GetLeftBackLabel() const { return leftBackLabel.Get(); }
    TEV::BMLabel* GetRightBackLabel() const { return rightBackLabel.Get(); }
    TEV::Area* GetNewsClose() const { return newsClose.Get(); }
    // Shows the active profile's and the account's state again (after the options or a
    // profile change).
    virtual void UpdateData();

    // The three views; the first visit of a side view builds its panel. Animated, the
    // camera pans for a second and the nearer pictures move more than the far ones; a
    // change started during another takes over from where things are shown.
    void LookLeft(bool animated);
    void LookCenter(bool animated);
    void LookRight(bool animated);

    // The cockpit's life, each frame: a lamp changes every 0.5 to 2.5 s, a piece of debris
    // drifts past every 5 to 10 s, the hint line changes every 10 s. They only look: their
    // draws come from the looks generator, never from the rules' one.
    void RandomizePanels(float ms);
    void LaunchIFO(float ms);
    void HandleHints(float ms);
    // One lamp draw: the lamp (0 left, 1 centre, 2 right; -1 none changes) and its picture
    // number, 0 to switch it off.
    struct LampChange {
        int lamp;
        int picture;
    };
    static LampChange PickLamp(float r);
    // A drifting object's flight from its draws: start, bend and end, the turn and scale it
    // starts with and ends with, and its seconds. w, h: its size; bottom: the picture's.
    struct Flight {
        CIwFVec2 start, middle, end;
        float angle, scale, seconds, endAngle, endScale;
    };
    static Flight PlanFlight(const std::function<float()>& draw, float w, float h, float bottom);
    static const char* const kDebris[7];
    // The number of online games waiting for the player on the multiplayer header.
    void UpdateNumberOfGamesActiveUserIsOnTurn();
    // The rank on the leaderboard: rounded half up, at least 1; 0 or less hides it.
    void SetLeaderboardScore(float score);

    // ---- Notices and online pages ----
    // The last opening of the news is kept in this file ("timestamp": "%y%m%d%H%M%S", UTC);
    // a missing or damaged file, or a value that is not twelve digits, reads as the first.
    static const char* const kNewsTimeFile;
    static const char* const kFirstNewsTime;
    static Kiln::String ReadLastSeenNewsTime();
    static void WriteLastSeenNewsTime();
    // The marker files: the profile's statistics seen, the two account hints seen.
    static const char* const kStatisticsSeenFile;
    static const char* const kOnlineHintSeenFile;
    static const char* const kCloudHintSeenFile;
    // The news page and the statistics page. Their hosts are settings; every value in the
    // query is percent-encoded.
    Kiln::String GetNewsURL(const Kiln::String& lastSeen) const;
    Kiln::String GetLeaderboardURL() const;
    // The news window: opened it grows to the screen and then shows the page; closed it
    // shrinks, the page goes and the unread count is asked for again.
    void ShowNews(bool show);
    void SetNewsWindowHeight(float height);
    void ShowNewsWebView();
    void ShowLeaderboard();
    bool IsNewsShown() const { return newsShown; }
    // One "!" mark at a time: unseen statistics first, then the online-account hint, then
    // the cloud-save hint (on the account's name, once the left panel was built).
    bool ShouldShowUnseenStatisticsMark() const;
    bool ShouldShowOnlineInfoNotif() const;
    bool ShouldShowCloudInfoNotif() const;
    void InitiateUnseenStatistics();
    void MoveUnseenStatisticsMarkToLeft(bool animated);
    void SetStatisticsAsSeen();
    void SetOnlineInfoNotifAsSeen();
    void SetCloudInfoNotifAsSeen();
    TEV::Area* GetNoticeMark() const { return noticeMark.Get(); }
    // The profile overlay, made on first use, showing that style.
    void ShowProfileScene(int style);
    // The account's windows: with create the creation form over the login; else the
    // account's state, or the login (which marks the online-account hint seen).
    void ShowOnlineAccountWindow(bool create);
    // The window of a game service that signs in on its own screen.
    void ShowGooglePlayScene();
    // After a login: asks whether to link the active profile with its online account.
    void ShowSyncDialog();
    // The consent window over the current view.
    void ShowGDPRWindow();
    // The window of other titles and extras, from the cached list.
    void ShowMoreGames();
    SyncDialog* GetSyncDialog() const { return syncDialog.Get(); }
    bool IsGDPRPending() const { return gdprPending; }
    // Session news and quick-match updates are consumed; the updates go on to the search.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    void LoadLeftSideResources();
    void LoadRightSideResources();

    // A name of 14 or more characters (UTF-8) is shown as its first 13 and "...".
    static Kiln::String CutName(const Kiln::String& name);
    // The name shown while no profile is active.
    static const char* const kPlaceholderName;
    static const char* const kDefaultAvatar;
    // The name of the default profile the first start makes.
    static const char* const kFirstProfileName;

    bool IsLoaded() const { return loaded; }
    // Left untouched this long, with nothing on the scenes above it moving, the menu asks for
    // its frames at the idle rate: its own planets, lamps and drifting debris move slowly
    // enough for it, and an idle title need not spend a core's every sixtieth of a second.
    // A touch, a key or anything moving above it brings the default rate back at once.
    static constexpr float kIdleAfterMs = 3000.0f;
    static constexpr int kIdleFrameRate = 30;
    // At the idle rate what moves on the menu (the planets, the lamps, the debris) moves in
    // steps this far apart, and the frames between show the picture of the step before
    // without drawing it (a step turns the planets by a 480th of a turn). A frame that is
    // drawn costs a software renderer most of a core's sixtieth of a second; four a second
    // keep an idle window near rest.
    static constexpr float kIdleStepMs = 250.0f;
    bool IsAtIdleFrameRate() const { return idleRate; }
    // True while the first start's welcome is held back for the window that names the pilot.
    bool IsWelcomeWaiting() const { return welcomeWaits; }
    bool IsLeftSideLoaded() const { return leftSideLoaded; }
    bool IsRightSideLoaded() const { return rightSideLoaded; }
    // The top piece of the left or the right side panel's frame, once built.
    TEV::Area* GetSideFrameTop(bool right) const { return right ? rightTop.Get() : leftTop.Get(); }
    Avatar* GetAvatar() const { return avatar.Get(); }
    TEV::BMLabel* GetProfileNameLabel() const { return profileNameLabel.Get(); }
    TEV::BMLabel* GetHeaderNameLabel() const { return headerNameLabel.Get(); }
    TEV::Area* GetMusicSwitch() const { return musicSwitch.Get(); }
    TEV::BMLabel* GetHintLabel() const { return hintLabel.Get(); }
    TEV::Area* GetGameBox() const { return gameBox.Get(); }
    TEV::Area* GetNewsBadge() const { return newsBadge.Get(); }
    TEV::BMLabel* GetNewsBadgeLabel() const { return newsBadgeLabel.Get(); }
    TEV::Area* GetGamesBadge() const { return gamesBadge.Get(); }
    TEV::BMLabel* GetScoreLabel() const { return scoreLabel.Get(); }
    TEV::Accordion* GetMenu() const { return menu.Get(); }
    TEV::BMLabel* GetSingleplayerHeader() const { return singleplayerHeader.Get(); }
    TEV::BMLabel* GetMultiplayerHeader() const { return multiplayerHeader.Get(); }
    TEV::Area* GetLanguageFlag() const { return languageFlag.Get(); }
    TEV::Area* GetServicesButton() const { return servicesButton.Get(); }
    TEV::BMLabel* GetAccountNameLabel() const { return accountNameLabel.Get(); }
    TEV::Area* GetRateUsDisplay() const { return rateUsDisplay.Get(); }
    TEV::BMLabel* GetBugReportLabel() const { return bugReportLabel.Get(); }
    TEV::BMLabel* GetMissionListSwitch() const { return missionListSwitch.Get(); }
    // Opens the list of the campaign's missions and scripts.
    TEV::BMLabel* GetScriptListLabel() const { return scriptListLabel.Get(); }
    UpdateProfileScene* GetProfileScene() const { return profileScene.Get(); }
    const std::vector<Kiln::String>& GetCockpitHints() const { return cockpitHints; }
    const std::vector<Kiln::String>& GetDykHints() const { return dykHints; }
    const std::vector<Kiln::String>& GetGeneralHints() const { return generalHints; }
    TEV::Area* GetAvatarHolder() const { return avatarHolder.Get(); }
    TEV::Area* GetLamp(int i) const { return (i == 0 ? panelLeft : i == 1 ? panelCenter : panelRight).Get(); }
    Kiln::Camera2D* GetCamera() const { return camera.Get(); }

private:
    // A "gameStrings" text.
    Kiln::String CommonText(const char* key) const;
    // The root area's height: the virtual screen's and the room the side views look into.
    float rootHeight() const;
    // 100 on a notched screen, else 0.
    float notch() const;
    float screenWidth() const;
    float sideBeyond() const;
    // A window wider than high: the menu stands between the avatar and the game box instead
    // of above them, where its open list has no room.
    bool landscape() const;
    // The centre view's plan for the root's height and the window's shape: where the menu
    // stands, how its lines are sized and where the avatar and the game box stand beside it.
    struct CentreLayout {
        float top = 0;
        float height = 0;
        bool centred = false;
        float entryHeight = 120;
        float headerWidth = 1200;
        float plateWidth = 820;
        // The open list passes between the avatar and the game box, not above them.
        bool beside = false;
        float avatarX = 1200;
        float boxX = 2190;
    };
    CentreLayout centreLayout() const;
    // The menu's box and its lines sized as the layout says (at the build and after a resize).
    void layOutMenu();
    // The avatar's name, the extras' label and the hint line where the layout puts them.
    void layOutCentreLabels();
    // Where the centre view shows the avatar's middle and the game box.
    CIwFVec2 centreAvatarAt() const;
    CIwFVec2 centreBoxAt() const;
    // The space behind a side panel; made once.
    void makeLeftBackground();
    void makeRightBackground();
    // A side panel's frame: its top, bottom and middle pieces.
    struct Frame {
        const char* top;
        const char* bottom;
        const char* middle;
        float x, width, middleX, middleWidth;
    };
    void buildFrame(const Frame& frame, TEV::Component* behind, Ptr<TEV::Area>& top, Ptr<TEV::Area>& bottom,
                    Ptr<TEV::Area>& middle);
    // Each side panel's space and frame; made once.
    void makeLeftFrame();
    void makeRightFrame();
    // A window wider than the centre view sees the side panels beside it.
    void makeSidesSeenFromTheCentre();
    // What the header shows of the active profile, or the placeholders without one.
    struct Shown {
        Kiln::String name;
        Kiln::String avatarFile;
        Kiln::String account;
        Kiln::Color colour;
        bool hasAccount;
    };
    Shown shownProfile();
    void buildCentre(bool firstGenerationIPad);
    // Draws the component only where the centre view's frame does not hide it.
    void coverWithCentreFrame(TEV::Component& behind) const;
    void buildMenu();
    // The expansion's entry, under the single-player modes.
    void CreateVRBtn();
    void buildHeader(const Shown& shown, bool firstGenerationIPad);
    void buildCounters();
    void buildDebugEntries();
    void buildVersionLine();
    void buildSocialButtons(bool firstGenerationIPad);
    void openNewsLink();
    void showMusicState();
    // The counter of unread news, with the number; animated it pops up.
    void ShowUnreadNewsCounter(int count, bool animated);
    void HideUnreadNewsCounter(bool animated);
    void MoveUnreadNewsCounterCenter();
    void MoveUnreadNewsCounterRight();
    // The view table's values for one view.
    void look(Screen to, bool animated);
    // Asks for the idle rate, or the default one back (kIdleAfterMs).
    void updateFrameRate(float ms);
    // A draw of the looks generator.
    float looks() const;
    // Onto the current view, for the window's width.
    void placeCamera();

    int screen;
    bool leftSideLoaded = false;
    bool rightSideLoaded = false;
    CIwColour sideTextColour{255, 255, 255, 255};
    bool loaded = false;
    Ptr<TEV::StringManager> gameStrings;
    float hintTimer = 2000.0f;
    float panelTimer = 2000.0f;
    float debrisTimer = 0.0f;
    // The game's input count the last frame saw, how long it has stayed so with all calm,
    // and whether the idle rate was asked for.
    uint32_t seenInputs = 0;
    float untouchedMs = 0.0f;
    bool idleRate = false;
    // At the idle rate: the time the menu's moving things have not been given yet, and whether
    // this frame's update left them where they were.
    float heldMs = 0.0f;
    bool heldStill = false;
    // The scenes on the stack at the last step: one that comes or goes is drawn at once,
    // still or not.
    unsigned stepSceneCount = 0;
    unsigned ScenesShown() const;
    // Nothing touched and nothing moving on the other scenes (the idle rate's condition).
    bool IsCalm() const;
    std::vector<Kiln::String> dykHints;
    std::vector<Kiln::String> cockpitHints;
    std::vector<Kiln::String> generalHints;
    // The hint table was read into the lists (also when it has no "DYK_" keys).
    bool hintsListed = false;
    Ptr<UpdateProfileScene> profileScene;
    Kiln::ResParticleLib* explosionLib = nullptr;
    Ptr<Kiln::Camera2D> camera;

    // The centre view and the backgrounds.
    Ptr<TEV::Area> bgCenter;
    Ptr<TEV::Area> planetLens;
    Ptr<TEV::Area> planet;
    Ptr<TEV::Area> planetTwin;
    Ptr<TEV::Area> centerTop;
    Ptr<TEV::Accordion> menu;
    // The modes' lines' height, for the lines added after the menu's first build.
    float menuEntryHeight = 120.0f;
    Ptr<TEV::BMLabel> singleplayerHeader;
    Ptr<TEV::BMLabel> campaignEntry;
    Ptr<TEV::BMLabel> customGameEntry;
    Ptr<TEV::BMLabel> tutorialEntry;
    Ptr<TEV::BMLabel> challengesEntry;
    Ptr<TEV::BMLabel> multiplayerHeader;
    Ptr<TEV::BMLabel> passAndPlayEntry;
    Ptr<TEV::BMLabel> onlineEntry;
    Ptr<TEV::BMLabel> quickMatchEntry;
    Ptr<TEV::Area> centerBottom;
    Ptr<TEV::Area> languageFlag;
    Ptr<TEV::BMLabel> profileNameLabel;
    Ptr<TEV::Area> avatarHolder;
    Ptr<Avatar> avatar;
    Ptr<TEV::Area> musicSwitch;
    Ptr<TEV::BMLabel> hintLabel;
    Ptr<TEV::Area> gameBox;
    Ptr<TEV::Area> panelLeft;
    Ptr<TEV::Area> panelCenter;
    Ptr<TEV::Area> panelRight;
    Ptr<TEV::Area> gamesBadge;
    Ptr<TEV::BMLabel> gamesBadgeLabel;
    Ptr<TEV::Area> newsBadge;
    Ptr<TEV::BMLabel> newsBadgeLabel;

    // The right panel.
    Ptr<TEV::BMLabel> extraLabel;
    Ptr<TEV::BMLabel> rightBackLabel;
    Ptr<TEV::BMLabel> rulesLabel;
    Ptr<TEV::Area> rulesTapArea;
    Ptr<TEV::Area> boxPile;
    Ptr<TEV::Area> companyLogo;
    Ptr<TEV::Area> facebookButton;
    Ptr<TEV::Area> twitterButton;
    Ptr<TEV::Area> makerButton;
    Ptr<TEV::Area> newsButton;
    Ptr<TEV::BMLabel> newsLabel;
    Ptr<TEV::Area> newsSurface;
    Ptr<TEV::Area> bgRight;
    Ptr<TEV::Area> rightTop;
    Ptr<TEV::Area> rightBottom;
    Ptr<TEV::Area> rightMiddle;
    Ptr<TEV::Area> rateUsDisplay;
    Ptr<TEV::BMLabel> rateUsLabel;
    Ptr<TEV::BMLabel> creditsLabel;
    Ptr<TEV::UITextArea> versionLine;
    Ptr<TEV::BMLabel> moreGamesLabel;
    Ptr<TEV::Area> newsTop;
    Ptr<TEV::Area> newsClose;
    Ptr<TEV::Area> newsMiddle;
    Ptr<TEV::Area> newsBottom;

    // The left panel.
    Ptr<TEV::BMLabel> leftBackLabel;
    Ptr<TEV::BMLabel> profilesLabel;
    Ptr<TEV::BMLabel> achievementsLabel;
    Ptr<TEV::BMLabel> leaderboardLabel;
    Ptr<TEV::BMLabel> scoreLabel;
    Ptr<TEV::Area> profilePanel;
    Ptr<TEV::BMLabel> headerNameLabel;
    Ptr<TEV::Area> bgLeft;
    Ptr<TEV::Area> leftTop;
    Ptr<TEV::Area> leftBottom;
    Ptr<TEV::Area> leftMiddle;
    Ptr<TEV::Area> accountBox;
    Ptr<TEV::BMLabel> onlineAsLabel;
    Ptr<TEV::BMLabel> accountNameLabel;
    Ptr<TEV::UITextButton> manageButton;
    Ptr<TEV::Area> servicesButton;
    Ptr<TEV::Area> servicesRope;
    Ptr<TEV::Area> accountRope;
    Ptr<TEV::Area> accountButton;

    // Debug mode only.
    Ptr<TEV::BMLabel> bugReportLabel;
    Ptr<TEV::BMLabel> missionListSwitch;
    Ptr<TEV::BMLabel> scriptListLabel;

    // The notice mark and what it marks.
    enum Notice : int32_t { NOTICE_NONE, NOTICE_STATISTICS, NOTICE_ONLINE, NOTICE_CLOUD };
    Ptr<TEV::Area> noticeMark;
    Notice notice = NOTICE_NONE;
    void makeNoticeMark(TEV::Component* on, float x, float y);
    // Where the mark on the profile's name stands in the name's label.
    float nameMarkX() const;
    void dropNoticeMark();
    bool newsShown = false;
    // The consent window follows the synchronisation dialog's OK.
    bool gdprPending = false;
    Ptr<SyncDialog> syncDialog;

    // The welcome notice while this menu shows it; it goes with the menu.
    Ptr<TEV::Component> welcome;
    // Held back while the first start's profile window is open; shown once it has closed.
    bool welcomeWaits = false;
    // The hint line stands down while the welcome is up (a small window's notice lies on it).
    bool hintHeldForWelcome = false;
    void showWelcome();
    // The notice would cover the screen that takes over from the menu.
    void hideWelcome();

    // ---- Commands ----
    bool processTap(TEV::Component* tapped, Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event);
    void tapIfo(TEV::Component* ifo);
    // A swipe on the root: true when it was taken.
    bool processSwipe(const Kiln::GestureEvent* event);
    // The popup asking whether to continue the unfinished game (when its events file is
    // there), else anew at once.
    void offerContinue(const Kiln::String& eventsFile, const Kiln::String& saveName, void (MainMenuScene::*anew)(),
                       void (MainMenuScene::*resume)());
    Ptr<PickLanguageScene> languageScene;
    Ptr<QuickMatchScene> quickMatchScene;
    Ptr<SoundOptionsScene> optionsScene;
    Ptr<AchievementsScene> achievementsScene;
    Ptr<ExitDialog> exitDialog;
    Ptr<TEV::Component> tappedIfo;
    int ifoTapCount = 0;
    Ptr<TEV::Particle> explosion;
};

}  // namespace KQ

#endif
