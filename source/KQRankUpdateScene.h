// The full-screen scene at the end of a ranked online game: it sends the end-of-game message,
// waits for the server's rank update and presents it. The criteria of the game appear one
// after another with their pictures, texts and points, a multiplier multiplies the sum, the
// gained points flow into the progress bar towards the next rank, and each rank reached is
// celebrated with a star circle that flies to the avatar. A close button leaves the game.
#ifndef KQ_RANK_UPDATE_SCENE_H
#define KQ_RANK_UPDATE_SCENE_H

#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <list>
#include <map>

namespace Kiln {
class Config;
}

namespace TEV {
class AnimNumLabel;
class Area;
class BMLabel;
class EventSession;
}  // namespace TEV

namespace KQ {

class Avatar;
class MissionDescription;
class ProgressBar;

// One criterion of a rank update.
class ScoreCriterion : public Kiln::RefCount {
public:
    enum Kind : int32_t {
        KIND_DEFEAT_PLAYER = 0,
        KIND_WIN_LOSE = 1,
        KIND_MULTIPLIER = 2,
        KIND_OTHER = 4,
    };

    Kiln::String name;
    Kiln::String image;
    Kiln::String text;
    int32_t score = 0;
    float multiplier = 1.0f;
    int32_t kind = KIND_OTHER;
};

class RankUpdateScene : public TEV::Scene {
public:
    // Without the setting "rankUpdateTimeoutMs", how long the scene waits for the server's
    // rank update before it offers the close button.
    static constexpr int kDefaultTimeoutMs = 30000;
    // The updating state's wait for the update, so that the session's loop ends the frame.
    static constexpr int kWaitStepMs = 100;
    // Thresholds above the old rank that an update may name; enough for any gain a game gives.
    static constexpr int32_t kMaxRanksRead = 1000;

    class RecieveRankUpdateFromServer : public TEV::State {
    public:
        RecieveRankUpdateFromServer(TEV::EventSession* session, RankUpdateScene* scene);
        void Init() override {}
        void OneStep(float elapsedMs) override;
        bool IsInteractive() override { return true; }
        void SetStateUI(bool) override {}
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent>) override {}
        bool ProcessEvent(Ptr<TEV::Component>, const Kiln::GestureEvent*) override { return true; }

    private:
        // Kept while the session runs the state, whatever becomes of the scene stack.
        Ptr<RankUpdateScene> scene;
        float waitedMs = 0.0f;
    };

    class RankUpdatingState : public TEV::State {
    public:
        RankUpdatingState(TEV::EventSession* session, RankUpdateScene* scene);
        void Init() override {}
        void OneStep(float elapsedMs) override;
        void AddAndAnimateCriterionImage(Ptr<ScoreCriterion> criterion);
        int32_t GetStep() const { return counter; }

    private:
        void barTest();
        Ptr<RankUpdateScene> scene;
    };

    class MoveProgressBarState : public TEV::State {
    public:
        MoveProgressBarState(TEV::EventSession* session, RankUpdateScene* scene);
        void Init() override;
        void OneStep(float elapsedMs) override;
        int32_t segmentPoints = 0;

    private:
        Ptr<RankUpdateScene> scene;
    };

    class AchieveRankState : public TEV::State {
    public:
        AchieveRankState(TEV::EventSession* session, RankUpdateScene* scene, int32_t rank);
        void Init() override;
        void OneStep(float elapsedMs) override;
        int32_t rank;
        Ptr<TEV::Area> starCircle;
        Ptr<TEV::BMLabel> rankLabel;

    private:
        Ptr<RankUpdateScene> scene;
    };

    class RankUpdateFinishedState : public TEV::State {
    public:
        RankUpdateFinishedState(TEV::EventSession* session, RankUpdateScene* scene);
        void Init() override;
        bool IsInteractive() override { return true; }
        void SetStateUI(bool) override;
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent>) override {}
        bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* event) override;
        Ptr<TEV::Area> closeButton;

    private:
        Ptr<RankUpdateScene> scene;
    };

    RankUpdateScene();
    ~RankUpdateScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    // The server's rank update, once the transport delivers it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // A binary configuration string; one that does not parse leaves a trace line and the
    // close button.
    void LoadDataFromConfigAsString(const Kiln::String& data);
    void LoadDataFromConfig(Ptr<Kiln::Config> update);

    // The end-of-game message's code of the rounds' ship classes.
    static int32_t ShipConfigOf(const MissionDescription* mission);
    // The multiplier as shown: tenths, truncated ("1.5 X", "2.0 X", ".5 X").
    static Kiln::String MultiplierText(float multiplier);

    ProgressBar* GetProgressBar() const { return progressBar.Get(); }
    TEV::AnimNumLabel* GetScoreLabel() const { return scoreLabel.Get(); }
    TEV::AnimNumLabel* GetPointsToNextLabel() const { return pointsToNextLabel.Get(); }
    TEV::AnimNumLabel* GetTotalLabel() const { return totalLabel.Get(); }
    Avatar* GetAvatar() const { return avatar.Get(); }
    const std::list<Ptr<ScoreCriterion>>& GetCriteria() const { return criteria; }
    ScoreCriterion* GetMultiplierCriterion() const { return multiplierCriterion.Get(); }
    bool IsDataLoaded() const { return dataLoaded; }
    int32_t GetThreshold(int32_t rank) const;
    size_t GetThresholdCount() const { return rankThresholds.size(); }

    int32_t segmentStartScore = 0;
    int32_t gainedPoints = 0;
    int32_t finalScore = 0;
    int32_t pointsToMove = 0;
    int32_t rankBeingAdvanced = 0;
    int32_t nextRankThreshold = 0;
    int32_t currentRank = 1;
    int32_t nextRank = 0;

private:
    friend class RankUpdatingState;
    friend class MoveProgressBarState;
    friend class AchieveRankState;
    friend class RankUpdateFinishedState;

    // A rank whose threshold is missing, or not above the one below it, cannot be reached.
    bool HasReachableThreshold(int32_t rank) const;
    void finish();
    void addToRoot(TEV::Component* component);

    Ptr<ProgressBar> progressBar;
    Ptr<TEV::AnimNumLabel> scoreLabel;
    Ptr<TEV::AnimNumLabel> pointsToNextLabel;
    Ptr<TEV::AnimNumLabel> totalLabel;
    Ptr<Avatar> avatar;
    std::list<Ptr<ScoreCriterion>> criteria;
    Ptr<ScoreCriterion> multiplierCriterion;
    bool dataLoaded = false;
    // "playerInfoOld"/"userID": only that account takes the result.
    int32_t updateUserId = -1;
    std::map<int32_t, int32_t> rankThresholds;
    int timeoutMs = kDefaultTimeoutMs;
};

}  // namespace KQ

#endif
