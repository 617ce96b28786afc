#include "KQHeapReal.h"

#include "KQShipPart.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(HeapReal, "HeapReal");

namespace {

constexpr float kHeapPi = 3.1415927f;
// The finish-order tokens stand in the top left corner of the pile's area.
constexpr float kTokensCornerWidth = 350.0f;
constexpr float kTokensCornerHeight = 100.0f;

// Half the width a tile of side `side` takes across when turned by `angle`: a tilted tile
// reaches further out than its side's half.
float tiltedHalf(float side, float angle)
{
    return 0.5f * side * (std::fabs(std::cos(angle)) + std::fabs(std::sin(angle)));
}

// The widest any tilt makes it: a tile dropped again keeps its tilt and gains another.
float widestHalf(float side)
{
    return tiltedHalf(side, kHeapPi / 4.0f);
}

// A draw in [lo, hi): none when the span is empty.
int drawBetween(Kiln::Random* random, int lo, int hi)
{
    if (hi - lo == 0 || !random)
        return lo;
    return lo + int(random->GetRand() * float(hi - lo));
}

Kiln::Random* heapRandom(bool useGameRandom)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    return useGameRandom ? &game->GetRandom() : &game->GetLooksRandom();
}

}  // namespace

HeapReal::HeapReal(float left, float top, float right, float bottom)
    : top(top), bottom(bottom), right(right), left(left)
{
}

void HeapReal::SetOffsets(float top_, float bottom_, float left_, float right_)
{
    top = top_;
    bottom = bottom_;
    left = left_;
    right = right_;
}

float HeapReal::GetPartRotation()
{
    Kiln::Random* random = heapRandom(false);
    int const degrees = random ? int(random->GetRand() * 60.0f) - 30 : 0;
    return float(degrees) * kHeapPi / 180.0f;
}

void HeapReal::ReplaceParts()
{
    for (Ptr<ShipPart> const& part : GetParts())
        PlacePartRandomly(part);
}

std::pair<float, float> HeapReal::GetPartPositionPortrait(ShipPart* part, bool useGameRandom)
{
    (void)part;
    Kiln::Random* random = heapRandom(useGameRandom);
    float const t = float(GetTileSize());
    // Whatever tilt the tile then takes, it stays inside the pile's sides; a pile too narrow
    // for that has it in the middle.
    float const reach = std::ceil(widestHalf(t));
    int const x =
        GetWidth() < 2.0f * reach ? int(GetWidth() * 0.5f) : drawBetween(random, int(reach), int(GetWidth() - reach));
    float y = float(drawBetween(random, int(t / 1.2f), int(GetHeight() - t / 1.2f)));
    if (float(x) < kTokensCornerWidth && y < t / 1.2f + kTokensCornerHeight)
        y = t / 1.2f + kTokensCornerHeight;
    return {float(x), y};
}

void HeapReal::PlacePartPortrait(ShipPart* part, float x, float y)
{
    if (!part)
        return;
    float const t = float(GetTileSize());
    part->SetSize(t, t);
    part->SetScaleXY(1.0f, 1.0f);
    if (y > GetHeight() - t / 1.2f)
        y = GetHeight() - t / 1.2f;
    else if (y < t / 1.2f)
        y = t / 1.2f;
    // The tilt first, so that the tile as turned stays inside the pile's sides (a pile too
    // narrow for it gets it in the middle).
    float const angle = part->GetAngle() + GetPartRotation();
    float const reach = tiltedHalf(t, angle);
    x = reach * 2.0f > GetWidth() ? GetWidth() * 0.5f : std::clamp(x, reach, GetWidth() - reach);
    if (x < kTokensCornerWidth && y < t / 1.2f + kTokensCornerHeight)
        y = t / 1.2f + kTokensCornerHeight;
    putTile(part, x, y, angle);
}

std::pair<float, float> HeapReal::GetPartPositioLandscape(ShipPart* part, bool useGameRandom)
{
    (void)part;
    Kiln::Random* random = heapRandom(useGameRandom);
    float const t = float(GetTileSize());
    int const x = drawBetween(random, int(left + t * 0.5f), int(GetWidth() - t * 0.5f - right));
    int const y = drawBetween(random, int(top + t * 0.5f), int(GetHeight() - t * 0.5f - bottom));
    return {float(x), float(y)};
}

void HeapReal::PlacePartLandscape(ShipPart* part, float x, float y)
{
    if (!part)
        return;
    float const t = float(GetTileSize());
    part->SetSize(t, t);
    part->SetScaleXY(1.0f, 1.0f);
    if (y > GetHeight() - t * 0.5f - bottom)
        y = GetHeight() - t * 0.5f - bottom;
    else if (y < t * 0.5f + top)
        y = t * 0.5f + top;
    if (x > GetWidth() - t * 0.5f - right)
        x = GetWidth() - t * 0.5f - right;
    else if (x < t * 0.5f + left)
        x = t * 0.5f + left;
    putTile(part, x, y, part->GetAngle() + GetPartRotation());
}

}  // namespace KQ
