// The row of build-point markers of turn-based building: the points the player on turn may
// still spend, a preview of what a dragged tile would cost or give back, and a flash when a
// move costs more than is left. So far it keeps the counts; its markers come with the
// turn-based scene's layout.
#ifndef KQ_BUILD_POINTS_BELT_H
#define KQ_BUILD_POINTS_BELT_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>

namespace KQ {

class BuildPointsBelt : public TEV::Area {
public:
    BuildPointsBelt();
    ~BuildPointsBelt() override;
    KILN_CLASS_NAME(TEV::Area)

    // A new turn: the points to spend, the turn's points, the most that carry over, the
    // number of markers and whether the carried-over markers look apart.
    void SetPointsCount(int32_t available, int32_t perTurn, int32_t toStore, int32_t total, bool storedLook);
    // A charge; more than is left leaves nothing. With notify, the scene hears when only
    // points that may be stored are left.
    void SetPointsUnavailable(int32_t points, bool notify);
    // A refund; the scene hears when more than may be stored is left again.
    void SetPointsAvailable(int32_t points);
    fastdelegate::FastDelegate0<> normalPointsConsumed;
    fastdelegate::FastDelegate0<> normalPointsAdded;
    // A preview while a tile is dragged: what a drop would charge (Use) or give back (Unuse).
    void UsePoints(int32_t points);
    void UnusePoints(int32_t points);
    void AbortUsing();
    void NotEnoughtPointsAlert();

    int32_t GetAvailablePoints() const { return available; }
    // Positive: a charge is previewed; negative: a refund.
    int32_t GetPreviewedPoints() const { return previewed; }
    int32_t GetAlertCount() const { return alerts; }

private:
    int32_t available = 0;
    int32_t perTurn = 0;
    int32_t toStore = 0;
    int32_t total = 0;
    bool storedLook = true;
    int32_t previewed = 0;
    int32_t alerts = 0;
};

}  // namespace KQ

#endif
