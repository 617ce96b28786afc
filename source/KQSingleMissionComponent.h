// One challenge mission on the challenge map: its planet with two rings, an alert sign while
// its opening dialogue is pending, a name plate with its name and earned stars, and its
// character's avatar. Its look follows the mission's progress (locked, unlocked, newly
// unlocked, current); it plays the reveal of a newly unlocked mission and the ring
// cross-fade of the current one, and makes the pictures the details panel shows.
#ifndef KQ_SINGLE_MISSION_COMPONENT_H
#define KQ_SINGLE_MISSION_COMPONENT_H

#include "KQAvatar.h"
#include "KQChallengesStars.h"
#include "KQSingleMissionDescription.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"

#include "Kiln/KilnFastDelegate.h"

namespace KQ {

class SingleMissionComponent : public TEV::Component {
public:
    // playUnlock: the owner is about to play this (newly unlocked) mission's reveal, so the
    // plate, rings and alert wait for it.
    SingleMissionComponent(const SingleMissionDescription& description, bool playUnlock);
    ~SingleMissionComponent() override;

    // Marks or unmarks the mission as current and cross-fades the rings in 0.6 s; the
    // highlight-finished callback follows the fade.
    void SetActual(bool on);
    // Takes the alert sign away and clears the pending dialogue; nothing without a sign.
    void SetDialogSeen();
    // The reveal of a newly unlocked mission; the unlock-finished callback follows the fade
    // of the stars' third picture.
    void StartUnlockAnimation();
    // New views for the details panel; the component keeps none of them.
    Ptr<TEV::Area> CreatePlanet();
    Ptr<Avatar> CreateAvatar();
    Ptr<TEV::BMLabel> CreateNameLabel(size_t difficulty, bool wide);
    // count stars, or the mission's own when count is negative.
    Ptr<ChallengesStars> CreateStars(int count, Kiln::ResParticleLib* library);
    Kiln::String GetPlanetImgPath() const;
    Kiln::String GetAvatarImgPath() const;

    static constexpr const char* kPlanetFolder = "campaign/campaignMap/big/";

    fastdelegate::FastDelegate0<> unlockFinished;
    fastdelegate::FastDelegate0<> highlightFinished;
    SingleMissionDescription description;
    Ptr<TEV::Area> alert;
    Ptr<TEV::Area> planet;
    Ptr<TEV::Area> plainRing;
    Ptr<TEV::Area> currentRing;
    // The planet's tap target; null for a locked mission, as are the holder and the label.
    Ptr<TEV::Area> namePlate;
    Ptr<TEV::Component> plateHolder;
    Ptr<TEV::BMLabel> nameLabel;
    Ptr<Avatar> avatar;
    // The line from the previous mission's planet, set by the owner; the reveal lights it.
    Ptr<TEV::Area> flightLine;

private:
    Kiln::String translatedName() const;
};

}  // namespace KQ

#endif
