/*
 * Shows the points left as a row of markers whose lit ones form a block at the right end, so a
 * charge darkens the block from its left and a refund lights it again. SetPointsCount rebuilds the
 * row for a turn. Charges and refunds change the count and call the delegates; previews only
 * recolour markers, and redraw restores them from the count. The end-turn animation needs
 * PrepareEndTurnAnimation first, then ProcessEndTurnAnimation again and again until it is reported
 * finished.
 */
#include "KQBuildPointsBelt.h"

#include "KQBuildPoint.h"
#include "KQSounds.h"

#include "TEV/TEVRegistrationPause.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(BuildPointsBelt, "BuildPointsBelt");

namespace {

constexpr float kLeftOffset = 60.0f;
constexpr float kRightAllowance = 40.0f;
constexpr float kGroupGap = 20.0f;
constexpr Kiln::AnimEaseType kBeltEase = Kiln::AnimEaseType(0);
CIwColour const kAlertRed{240, 100, 100, 255};
CIwColour const kWhite{255, 255, 255, 255};

// The total alone does not settle the picture: final turns keep the number of markers but may have
// another per-turn share, so 15 markers have one picture for a share of 12 and one for every other
// share.
const char* backgroundFor(int32_t total, int32_t perTurn)
{
    if (total == 15)
        return perTurn == 12 ? "buildScene/points_belt-15-12-3.png" : "buildScene/points_belt-15-8-3.png";
    if (total == 12)
        return perTurn == 9 ? "buildScene/points_belt-12-9-3.png" : "buildScene/points_belt-12-6-3.png";
    return "buildScene/points_belt.png";
}

}  // namespace

BuildPointsBelt::BuildPointsBelt() : TEV::Area("buildScene/points_belt.png", TEV::Area::BG_IMAGE) {}

BuildPointsBelt::~BuildPointsBelt() = default;

void BuildPointsBelt::redraw()
{
    previewed = 0;
    int32_t const n = int32_t(markers.size());
    for (int32_t i = 0; i < n; ++i) {
        if (i < n - available)
            markers[size_t(i)]->SetUnavailable();
        else
            markers[size_t(i)]->SetAvailable();
    }
}

void BuildPointsBelt::SetPointsCount(int32_t availablePoints, int32_t pointsPerTurn, int32_t pointsToStore,
                                     int32_t markerCount, bool storedPointsLook)
{
    total = std::max(markerCount, 0);
    // A starting value above the markers would leave markers missing on the left.
    available = std::clamp(availablePoints, 0, total);
    perTurn = pointsPerTurn;
    toStore = pointsToStore;
    storedLook = storedPointsLook;
    alertOn = false;
    SetVisible(true);
    markers.clear();
    RemoveAllChildren();
    background = backgroundFor(total, perTurn);
    SetTexture(background.c_str());
    if (total < 1)
        return;
    // At least the turn's own places stay visible, spent or not; places further left show only
    // when filled. With 11 markers, 8 per turn, 3 to store and 5 available, shown is 8: markers 0
    // to 2 are hidden, 3 to 5 dark, 6 to 10 lit, and 8 to 10 have the stored look.
    int32_t const shown = std::max(available, perTurn);
    // Only the device whose player is on turn lays its belt out: the markers must take no
    // component ids, or the ids that events carry would differ between devices.
    TEV::RegistrationPause const noIds;
    for (int32_t i = 0; i < total; ++i) {
        Ptr<BuildPoint> marker = new BuildPoint(BuildPoint::Unavailable);
        markers.push_back(marker);
        marker->SetSize(kMarkerSize, kMarkerSize);
        if (i < total - shown)
            marker->SetVisible(false);
        if (i < total - available)
            marker->SetUnavailable();
        else
            marker->SetAvailable();
        if (storedLook && i >= total - toStore)
            marker->SetExtra();
        Add(Ptr<TEV::Component>(marker.Get()));
    }
    placeMarkers();
}

void BuildPointsBelt::placeMarkers()
{
    int32_t const n = int32_t(markers.size());
    float const step =
        n > 1 ? (GetWidth() - kMarkerSize - kLeftOffset - kRightAllowance - kGroupGap) / float(n - 1) : 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Each group shifts 10 away from the other. At width 1000 with 11 markers and 8 per turn
        // the step is 81, so marker 2 lands at 212 and marker 3 at 313, 101 apart instead of 81.
        float const gap = i < n - perTurn ? -kGroupGap / 2.0f : kGroupGap / 2.0f;
        markers[size_t(i)]->SetPosition(kLeftOffset + float(i) * step + gap, (GetHeight() - kMarkerSize) * 0.5f);
    }
}

void BuildPointsBelt::SetBeltWidth(float width)
{
    SetSize(width, GetHeight());
    placeMarkers();
}

void BuildPointsBelt::SetPointsUnavailable(int32_t points, bool notify)
{
    redraw();
    int32_t const n = int32_t(markers.size());
    // With 11 markers and 5 available, a charge of 2 darkens 6 and 7 and leaves 3. A charge of 6
    // reaches index 11 and returns early, while one of exactly 5 completes the loop and can
    // notify.
    for (int32_t j = 0; j < points; ++j) {
        int32_t const index = n - available + j;
        if (index >= n) {
            // More than is left: the belt empties and nobody hears of it.
            available = 0;
            return;
        }
        markers[size_t(index)]->SetUnavailable();
    }
    available -= std::max(points, 0);
    if (notify && pointsLeftChanged)
        pointsLeftChanged();
    if (notify && available <= toStore && normalPointsConsumed)
        normalPointsConsumed();
}

void BuildPointsBelt::SetPointsAvailable(int32_t points)
{
    // Redrawn before the tests, so a refused refund still clears the preview.
    redraw();
    int32_t const n = int32_t(markers.size());
    if (!changesEnabled || points < 0 || available + points > n)
        return;
    for (int32_t k = 1; k <= points; ++k)
        markers[size_t(n - available - k)]->SetAvailable();
    available += points;
    if (pointsLeftChanged)
        pointsLeftChanged();
    if (available > toStore && normalPointsAdded)
        normalPointsAdded();
}

void BuildPointsBelt::SetAllPointsUnavailable()
{
    SetPointsUnavailable(total, false);
}

void BuildPointsBelt::UsePoints(int32_t points)
{
    if (!changesEnabled)
        return;
    int32_t const n = int32_t(markers.size());
    int32_t const used = n - available;
    previewed = points;
    for (int32_t i = 0; i < n; ++i) {
        BuildPoint& marker = *markers[size_t(i)];
        if (i < used) {
            marker.SetUnavailable();
        } else if (i < used + points) {
            // SetUsing tints by the state it leaves, so the marker goes back to Available first;
            // one still in Using would keep its old tint.
            marker.SetAvailable();
            marker.SetUsing();
        } else {
            marker.SetAvailable();
        }
    }
}

void BuildPointsBelt::UnusePoints(int32_t points)
{
    int32_t const n = int32_t(markers.size());
    if (points < 0 || available + points > n)
        return;
    int32_t const used = n - available;
    previewed = -points;
    for (int32_t i = 0; i < n; ++i) {
        BuildPoint& marker = *markers[size_t(i)];
        if (i < used - points) {
            marker.SetUnavailable();
        } else if (i < used) {
            marker.SetUnavailable();
            marker.SetUsing();
        } else {
            marker.SetAvailable();
        }
    }
}

void BuildPointsBelt::AbortUsing()
{
    redraw();
}

void BuildPointsBelt::PrepareEndTurnAnimation()
{
    animationStep = 0;
    int32_t const n = int32_t(markers.size());
    for (int32_t j = 0; j < toStore; ++j) {
        int32_t const index = n - perTurn - 1 - j;
        if (index >= 0 && index < n)
            markers[size_t(index)]->SetVisible(false);
    }
}

void BuildPointsBelt::ProcessEndTurnAnimation()
{
    if (!storedLook || available == 0 || animationStep > perTurn)
        return;
    int32_t const n = int32_t(markers.size());
    int32_t const carried = std::min(available, toStore);
    auto at = [&](int32_t index) -> BuildPoint* {
        return index >= 0 && index < n ? markers[size_t(index)].Get() : nullptr;
    };
    int32_t const k = animationStep;
    // Each step moves the lit block one place left: its right end goes dark and the place before
    // its left end lights up. With 11 markers, 8 per turn and 2 carried, step 0 darkens 10 and
    // lights 8, and step 7 darkens 3 and lights 1, leaving 1 and 2 lit.
    if (k < perTurn) {
        if (BuildPoint* leaving = at(n - 1 - k)) {
            leaving->SetUnavailable();
            // The first toStore steps leave the rightmost places, which keep the stored look;
            // further left it was only lent by the passing block.
            if (k >= toStore)
                leaving->SetNormal();
        }
        if (BuildPoint* arriving = at(n - 1 - k - carried)) {
            arriving->SetAvailable();
            arriving->SetExtra();
            arriving->SetVisible(true);
        }
        animationStep = k + 1;
        return;
    }
    // One more step gives the block its plain look; a value past perTurn is what marks the end.
    animationStep = perTurn + 1;
    for (int32_t j = 0; j < carried && j < toStore; ++j)
        if (BuildPoint* settled = at(n - perTurn - 1 - j))
            settled->SetNormal();
}

bool BuildPointsBelt::IsEndTurnAnimationFinished() const
{
    if (!storedLook || available == 0)
        return true;
    return animationStep > perTurn;
}

void BuildPointsBelt::NotEnoughtPointsAlert()
{
    ++alerts;
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildWrongPlace();
    for (Ptr<BuildPoint> const& marker : markers) {
        // Read before the flash starts so that the flash can end on it: a tinted preview marker
        // gets its tint back, not white.
        CIwColour const was = marker->modelValues.colour;
        marker->clearAnimations();
        marker->BeginAnimation();
        marker->SetModelColour(kAlertRed);
        marker->AddAnimationKeyframe(0.4f, kBeltEase, kBeltEase);
        marker->AddAnimationDelay(0.1f);
        marker->SetModelColour(was);
        marker->AddAnimationKeyframe(0.4f, kBeltEase, kBeltEase);
    }
}

void BuildPointsBelt::NotEnoughtPointsAlert(bool on)
{
    if (alertOn == on)
        return;
    alertOn = on;
    for (Ptr<BuildPoint> const& marker : markers) {
        marker->clearAnimations();
        marker->BeginAnimation();
        marker->SetModelColour(on ? kAlertRed : kWhite);
        marker->CommitAnimation(0.4f, kBeltEase);
    }
}

}  // namespace KQ
