// The expansion's challenge map: its missions as a vertical chain of planets joined by
// flight lines over drifting stars. The scroll position and the player's progress are kept
// per profile; a newly opened mission plays its unlock with the map's input off until it
// ends. A tapped planet slides the map out for its details panel: the difficulties as star
// buttons, the chosen one's texts, record, flights, game type and opponents, its pictures,
// the mission giver's dialogue (run first while the player has not seen it) and the fly
// button that starts the mission.
#ifndef KQ_SINGLE_CHALLENGE_SCENE_H
#define KQ_SINGLE_CHALLENGE_SCENE_H

#include "KQAvatar.h"
#include "KQChallengesParalax.h"
#include "KQDetailButtonCheckBox.h"
#include "KQExpansionChallengesDescription.h"
#include "KQImagePreview.h"
#include "KQSessionFlightsVisualInfoOld.h"
#include "KQSingleMissionComponent.h"
#include "KQSingleplayerMissionInfo.h"

#include "KQPauseScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUITextButton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiln {
class ResParticleLib;
}  // namespace Kiln

namespace KQ {

class SingleChallengeScene : public TEV::Scene {
public:
    SingleChallengeScene();
    ~SingleChallengeScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The chain's first planet and the distance between planets, below the top inset.
    static constexpr float kFirstPlanetY = 670.0f;
    static constexpr float kPlanetSpacing = 690.0f;
    static constexpr float kFooterHeight = 450.0f;
    // The background and the stars drift at this share of the list's moves.
    static constexpr float kBackgroundDrift = 0.05f;
    static constexpr float kParallaxShare = 0.13333334f;
    static constexpr const char* kScrollFile = "scroll.txt";

    bool update(float dt) override;
    void loadResources() override;
    // Keeps the scroll position and lets conversations run unskippable again.
    void releaseResources() override;
    using TEV::Scene::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Leaves to the main menu, cleaning up the mission and campaign state; always true.
    bool OnBackButtonTapped() override;

    // The mission whose details open when the map shows, its stars before the played level
    // and the stars the level earned (0 after a loss).
    void SetDetailedMissinIndex(uint64_t index, uint64_t starsBefore, uint64_t starsAfter);
    // Opens the details panel of a planet; the achievements of its completed levels are
    // earned, even while the panel is already open.
    void ShowMissionDetails(SingleMissionComponent* planet, bool animated);
    // The planet's highlight-finished callback: the animated build.
    void ShowMissionDetailsAnim();
    void ShowMissionDetailsAnim(bool animated);
    void CreateMissionDetailContainer(SingleMissionComponent* planet);
    void CreateMissionDetailPlanet(SingleMissionComponent* planet);
    void CreateMissionDetailTopWindow(SingleMissionComponent* planet);
    void CreateMissionDetailBottomWindow(SingleMissionComponent* planet);
    void CreateMissionDetailInfoBox(SingleMissionComponent* planet);
    void CreateMissionDetailStarButtons(SingleMissionComponent* planet);
    void SetMissionLabel();
    void ShowMissionDetailsHelperPortrait(bool animated);
    // Loads the difficulty into a fresh mission info and fills the panel; a difficulty whose
    // file does not load cannot be started.
    void SelectCurrentMission(unsigned long difficulty);
    void SetMissionInfoBox();
    void SetDominationText();
    void ShowDominationInfo();
    // Runs the selected difficulty; nothing when its file did not load.
    void StartMission();
    void RunDialogAnimation(bool startAfterDialog);
    void RunDialog();
    void SetCurrentDialogAsSeen();
    void GoBack();
    void OnGoBackAnimationFinished();
    void PlanetAnimationStoppedCallback();
    void BeforeDialogAnimationStoppedCallback();
    void DialogEndAnimationStoppedCallback();
    void DialogHideAnimationStoppedCallback();
    void CreateSelectedMissionInfo(unsigned long difficulty);
    void ShowCurrentMissionDetails(bool animated);
    void HideCurrentMissionDetails();

    // The picture tables the player has looked at, kept in "extrasave.yaml" in the
    // expansion's save folder ("" without an active profile). A missing or damaged file
    // counts as none seen; a write keeps every key the file holds.
    static Kiln::String GetExtraSaveFile();
    static bool IsImageInfoTableSeen(const Kiln::String& table);
    // Also marks "firstExpInfoTable".
    static void SetImageInfoTableAsSeen(const Kiln::String& table);
    static bool IsAnyImageInfoTableSeen();
    static void SetFirstImageInfoTableAsSeen();
    static constexpr const char* kExtraSaveFile = "extrasave.yaml";
    static constexpr const char* kFirstInfoTable = "firstExpInfoTable";
    // The next mission's unlock plays when the map shows.
    void ShowNewUnlockedAnimation() { showNewUnlockedAnimation = true; }

    void LoadCampaignScriptState();
    void CreateCloseButton();
    void CreateMissionButtons();
    // The stored position, 0 (and the file made) when there is none; a value that does not
    // parse, is not finite or lies outside the list counts as 0.
    float GetLastScrollValue();
    void SaveScrollValue();
    void SetScrollToNewUnlockedStation();
    void PlayUnlockAnimation();
    // Progress-file writers; an index beyond the file's entries changes nothing.
    void UnsaveShowUnlockAnimationMissionState();
    void SaveShowUnlockAnimationMissionState(unsigned long index);
    void SaveActualMissionState(unsigned long index);
    void DisableScroll();
    void EnableScroll();
    void OnUnlockNewMissionAnimationFinished();
    void MoveBackground();
    // The sum of every mission's best domination per difficulty; no record counts 0.
    int CalcTotalDomination() const;
    void DebugLoadResources();
    void AddSingleplayerMissionsFromFolder();
    void Close();
    SingleMissionComponent* GetActualMission() const;

    // "scroll.txt" in the expansion's save folder; "" without an active profile.
    static Kiln::String GetScrollFilePath();

    Kiln::ResParticleLib* levelUpParticles = nullptr;
    bool runDialogNextUpdate = false;
    bool startAfterDialog = false;
    float animationDuration = 0.6f;
    bool detailsShown = false;
    bool inputEnabled = true;
    bool showNewUnlockedAnimation = false;
    ExpansionChallengesDescription missionList;
    Ptr<TEV::Area> background;
    float backgroundOffset = 0.0f;
    Ptr<TEV::UIScrollArea> scrollArea;
    std::vector<Ptr<SingleMissionComponent>> missionPlanets;
    // Chain pieces beside the planets, for tests and the pictures: lines in planet order.
    std::vector<Ptr<TEV::Area>> flightLines;
    Ptr<TEV::Area> footer;
    unsigned currentMissionIndex = 0;
    unsigned selectedDifficulty = 1;
    Ptr<ChallengesParalax> paralax;
    bool detailedMission = false;
    uint64_t detailedMissionIndex = 0;
    uint64_t detailedStarsBefore = 0;
    uint64_t detailedStarsAfter = 0;
    Ptr<TEV::UITextButton> debugButton;
    Ptr<TEV::Area> debugWindow;
    Ptr<TEV::Area> alterEgo;
    Ptr<TEV::Area> logoText;
    Ptr<TEV::Area> logoPicture;
    Ptr<TEV::UITextButton> closeButton;
    // On the game's scene stack while the map is loaded.
    Ptr<PauseScene> pauseScene;
    // The debug window's entries: the mission info files of the expansion.
    std::vector<Kiln::String> debugMissionFiles;

    // The details panel; rebuilt on every opening but for the back arrow.
    fastdelegate::FastDelegate0<> planetAnimationStopped;
    fastdelegate::FastDelegate0<> beforeDialogAnimationStopped;
    fastdelegate::FastDelegate0<> dialogEndAnimationStopped;
    fastdelegate::FastDelegate0<> dialogHideAnimationStopped;
    Ptr<TEV::Area> chatIcon;
    Ptr<TEV::UITextButton> flyButton;
    Ptr<ImagePreview> picturePreview;
    // The selected difficulty's file, loaded afresh for each choice; null before one.
    std::unique_ptr<SingleplayerMissionInfo> missionInfo;
    bool missionInfoLoaded = false;
    Ptr<SessionFlightsVisualInfoOld> flightsWidget;
    Ptr<TEV::Area> gameTypeIcon;
    Ptr<TEV::BMLabel> gameTypeLabel;
    Ptr<TEV::Area> backArrow;
    Ptr<TEV::Area> exclamationMark;
    Ptr<TEV::Component> detailsContainer;
    Ptr<TEV::BMLabel> missionNameLabel;
    std::vector<Ptr<DetailButtonCheckBox>> starButtons;
    Ptr<SingleMissionComponent> selectedMission;
    Ptr<TEV::Area> planetCopy;
    Ptr<Avatar> missionAvatar;
    CIwFVec2 planetHome{0.0f, 0.0f};
    std::vector<Ptr<Avatar>> opponentAvatars;
    Ptr<TEV::BMLabel> newCaption;
    Ptr<TEV::BMLabel> newText;
    Ptr<TEV::BMLabel> rulesCaption;
    Ptr<TEV::BMLabel> rulesText;
    Ptr<TEV::BMLabel> objectivesCaption;
    Ptr<TEV::BMLabel> objectivesText;
    Ptr<TEV::BMLabel> dominationLabel;
    Ptr<TEV::Area> dominationIcon;

private:
    void openScriptDebugScene();
    void leaveToMenu();
};

}  // namespace KQ

#endif
