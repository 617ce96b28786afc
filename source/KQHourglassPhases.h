// The hourglass of real-time building with its phases: the sand timer on its background,
// the red background of the final phase and the seconds label a tap shows. It owns the
// race's rules: how long a phase lasts, the one flip and who may make it, the time-left
// event when the sand runs out, time's up at the end, and catching up with flips made on
// other devices or recorded in the log.
#ifndef KQ_HOURGLASS_PHASES_H
#define KQ_HOURGLASS_PHASES_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>

namespace TEV {
class BMLabel;
}

namespace KQ {

class Hourglass;
class Player;

class HourglassPhases : public TEV::Area {
public:
    // The first phase's length: ship class I, II, III.
    enum EType : int32_t { TypeShort = 0, TypeMedium = 1, TypeLong = 2 };

    static constexpr float PHASE_DURATION_MS = 59940.0f;
    static constexpr float LAST_PHASE_DURATION_MS = 89910.0f;

    explicit HourglassPhases(EType type = TypeShort);
    HourglassPhases(EType type, float width, float height);
    ~HourglassPhases() override;
    KILN_CLASS_NAME(TEV::Area)

    // The hourglass type of a round's ship class.
    static EType TypeForShipClass(int32_t shipClass);

    // The current phase starts with the flip; its length follows the rules, not the argument.
    void Start(float unused);
    void Pause();
    void Resume();
    // Milliseconds; a negative time ends the running phase at once.
    void SetRemainingTime(float ms);
    float GetPhaseDurationAccordingToType() const;
    // A flip for the player, or a forced one for null; a refused flip changes nothing.
    void NextPhase(Player* player, float unused = 0.0f);
    bool IsNextPhaseAvailable(Player* player) const;
    // Follows a flip made elsewhere: at once, or when the running phase ends.
    void NextPhaseASAP(int target);
    // A finish-order token was laid: the first turns the glass to the final phase (as soon
    // as it may); one laid in that phase ends nobody's time, live or replayed (the log says
    // where the time ran out).
    void FinishOrderTokenLaid();
    bool IsTimedOut() const;
    void ShowTime() const;
    void SetAcceptEvents();
    virtual bool onTap(float x, float y);
    bool Update(float dtMs) override;

    // The hourglass's callbacks.
    void timeElapsed();
    void OnLastTenSec();
    void OnHalfTimeElapsedHandler();

    int32_t GetPhasesLeft() const { return phasesLeft; }
    EType GetType() const { return type; }

    fastdelegate::FastDelegate1<int> lastTenSecondsHook;
    fastdelegate::FastDelegate1<int> halfTimeHook;
    Ptr<Hourglass> hourglass;
    Ptr<TEV::Area> background;
    Ptr<TEV::Area> redBackground;
    Ptr<TEV::BMLabel> timeLabel;

private:
    void bindHourglass();
    bool flipAllowed(Player* player) const;

    EType type;
    int32_t phasesLeft = 1;
    int32_t asapTarget = -1;
};

}  // namespace KQ

#endif
