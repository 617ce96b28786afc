// The row of build-point markers of turn-based building: the points the player on turn may
// still spend, a preview of what a dragged tile would cost or give back, and a flash when a
// move costs more than is left. The available markers are always the rightmost ones; the
// last "to store" markers look apart, being the points that may carry over, and at the end
// of a turn the points left slide marker by marker into the stored group at the left.
#ifndef KQ_BUILD_POINTS_BELT_H
#define KQ_BUILD_POINTS_BELT_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>
#include <vector>

namespace KQ {

class BuildPoint;

class BuildPointsBelt : public TEV::Area {
public:
    BuildPointsBelt();
    ~BuildPointsBelt() override;
    KILN_CLASS_NAME(TEV::Area)

    // A new turn: the points to spend (clamped to the markers), the turn's points, the most
    // that carry over, the number of markers and whether the carried-over markers look apart.
    void SetPointsCount(int32_t available, int32_t perTurn, int32_t toStore, int32_t total, bool storedLook);
    // A charge; more than is left leaves nothing and tells nobody. With notify, the scene
    // hears when only points that may be stored are left.
    void SetPointsUnavailable(int32_t points, bool notify);
    // A refund; one past the markers is ignored. The scene hears when more than may be
    // stored is left.
    void SetPointsAvailable(int32_t points);
    void SetAllPointsUnavailable();
    fastdelegate::FastDelegate0<> normalPointsConsumed;
    fastdelegate::FastDelegate0<> normalPointsAdded;
    // Every change of the points left by a charge or a refund, for the texts that count them.
    fastdelegate::FastDelegate0<> pointsLeftChanged;
    // A preview while a tile is dragged: what a drop would charge (Use) or give back (Unuse).
    void UsePoints(int32_t points);
    void UnusePoints(int32_t points);
    void AbortUsing();
    // The leftover points slide into the stored group: prepare once, then a step every 35 ms.
    void PrepareEndTurnAnimation();
    void ProcessEndTurnAnimation();
    bool IsEndTurnAnimationFinished() const;
    // A red flash of the row with the warning sound.
    void NotEnoughtPointsAlert();
    // A steady red tint while a dragged tile is over a target the player cannot pay for.
    void NotEnoughtPointsAlert(bool on);

    int32_t GetAvailablePoints() const { return available; }
    int32_t GetTotalPoints() const { return total; }
    // The most points that carry over from turn to turn, as the rules last set it.
    int32_t GetPointsToStore() const { return toStore; }
    const Kiln::String& GetBackgroundName() const { return background; }
    const std::vector<Ptr<BuildPoint>>& GetMarkers() const { return markers; }
    // Positive: a charge is previewed; negative: a refund; 0: none.
    int32_t GetPreviewedPoints() const { return previewed; }
    int32_t GetAlertCount() const { return alerts; }
    bool IsAlertOn() const { return alertOn; }

    // While false, previews of charges and refunds do nothing: tiles moved back to their
    // belts at the end of a turn give nothing back.
    bool changesEnabled = true;

    static constexpr float kMarkerSize = 70.0f;
    // A new width: the markers spread along it again.
    void SetBeltWidth(float width);

private:
    void redraw();
    void placeMarkers();

    std::vector<Ptr<BuildPoint>> markers;
    int32_t total = 0;
    int32_t perTurn = 0;
    int32_t toStore = 0;
    bool storedLook = true;
    int32_t available = 0;
    int32_t animationStep = 0;
    int32_t previewed = 0;
    Kiln::String background = "buildScene/points_belt.png";
    bool alertOn = false;
    int32_t alerts = 0;
};

}  // namespace KQ

#endif
