// The pictures of a projectile on a ship: the blinking marker where it will come in, and its
// flight with the cannon fire, the shield's glow, the explosion or the bounce that ends it.
// They change nothing in the ship; their random angles come from the looks generator, so the
// dice of an online game stay in step whatever each device shows.
#include "KQFlightSceneProjectileStates.h"

#include "KQGame.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace KQ {

namespace {

// The width also enters ShowWarning's distance from the board, so a wider marker stands further
// out by half of the extra width.
constexpr float kMarkerWidth = 96.0f;
constexpr float kMarkerHeight = 64.0f;

// Without a game the result is 0.5, the middle of the range: the meteor angle becomes int(16 *
// 0.5) - 8 = 0 and the bounce's turn 0.25 pi - 0.25 pi = 0, so the picture plays without any
// random turn.
float looks()
{
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

// A new picture in the ship, centred on the point.
Ptr<TEV::Area> picture(Ship& ship, const char* path, float width, float height, int layer, const CIwFVec2& at)
{
    Ptr<TEV::Area> const area = new TEV::Area(path, TEV::Area::BG_IMAGE);
    area->SetSize(width, height);
    // With the pivot in the middle, the position given to Add is the picture's centre, which the
    // callers count on when they pass cell centres and edge points.
    area->SetPivot(0.5f, 0.5f);
    area->SetDrawLayer(layer);
    area->SetAnimLayer(layer);
    ship.Add(Ptr<TEV::Component>(area.Get()), at.x, at.y);
    return area;
}

// The centre of the slot's cell, in ship space.
CIwFVec2 cellCentre(Ship& ship, ShipSlot* slot)
{
    // The slot's coordinates are its cell's corner, so half a cell is added on both axes: a cell
    // of 64 at (128, 64) has its centre at (160, 96).
    CIwVec2 const at = ship.GetSlotCoords(slot);
    return CIwFVec2(float(at.x) + 0.5f * ship.cellSize, float(at.y) + 0.5f * ship.cellSize);
}

// The middle of the cell's side that faces the side the projectile comes from.
CIwFVec2 facingSide(Ship& ship, ShipSlot* slot, char letter)
{
    CIwFVec2 c = cellCentre(ship, slot);
    float const half = 0.5f * ship.cellSize;
    // The letter's case tells only the projectile's size, so it is folded away here. The cast
    // keeps a negative char from reaching tolower, where it would be undefined. The right side
    // falls under default, as does an unknown letter.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'u':
        c.y -= half;
        break;
    case 'd':
        c.y += half;
        break;
    case 'l':
        c.x -= half;
        break;
    default:
        c.x += half;
        break;
    }
    return c;
}

// A one-tile burst at the point: after the wait it grows to 1.5 and shows, then grows to 3 and
// fades out; it goes when done.
void burst(Ship& ship, const char* path, const CIwFVec2& at, float wait, float grow, float fade)
{
    Ptr<TEV::Area> const area = picture(ship, path, ship.cellSize, ship.cellSize, 2, at);
    area->SetScaleXY(0.0f, 0.0f);
    area->SetModelAlpha(0);
    // Copying the model values into the shown ones makes the burst start at scale zero and unseen
    // at once; the keyframes below then run from there.
    area->animatedValues = area->modelValues;
    area->BeginAnimation();
    area->AddAnimationDelay(wait);
    area->SetScaleXY(1.5f, 1.5f);
    area->SetModelAlpha(255);
    area->AddAnimationKeyframe(grow, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    area->SetScaleXY(3.0f, 3.0f);
    area->SetModelAlpha(0);
    area->AddAnimationKeyframe(fade, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    area->SetAnimationAutoRemoveCallback();
}

// Ends with the picture still fully visible and the colour track open: the caller appends the
// fade-out itself. For a miss that gives 0.1 + 0.8 + 0.1 = 1.0 times t, as long as the flight
// across the ship.
void fadeInStayOut(TEV::Area& area, float t, float stay)
{
    area.SetModelAlpha(0);
    area.BeginAnimation();
    area.SetModelAlpha(255);
    area.AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.1f * t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                              false);
    area.AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, stay * t);
}

}  // namespace

// Starts a little above half the ship's longer side and is then cut down by each axis number.
// AnimImpact uses the result both for the glow's size and for the point where the projectile
// stops, so the two stay matched.
float FlightScene::ShieldGlowRadius(const Ship& ship)
{
    float const w = ship.GetWidth(), h = ship.GetHeight();
    float radius = 0.55f * std::max(w, h);
    // A number's half height and a little room: the glow's edge stops short of every number,
    // measured along the side it stands on (no nearer than that in any direction).
    float const keep = 0.3f * ship.cellSize;
    for (Ptr<TEV::BMLabel> const& label : ship.axisLabels)
        if (label) {
            // The larger of the two offsets from the ship's centre counts. On a 640 by 640 ship
            // with cells of 64, the start is 352; a number 352 from the centre lowers it to 352 -
            // 19.2 = 332.8.
            float const across = std::max(std::fabs(label->GetX() - 0.5f * w), std::fabs(label->GetY() - 0.5f * h));
            radius = std::min(radius, across - keep);
        }
    // However near the numbers stand, the glow keeps at least the radius of one cell.
    return std::max(radius, 0.5f * ship.cellSize);
}

// Puts up one marker at a time for the current player's ship, replacing the last. The marker does
// not remove itself: stepImpact in sync mode and stepAfterPlayer take it away.
void FlightScene::ProjectileImpactState::ShowWarning()
{
    if (preview)
        return;
    if (warningMarker) {
        warningMarker->RemoveFromParent();
        warningMarker = nullptr;
    }
    Ship* ship = currShip();
    if (!ship)
        return;
    bool const big = std::isupper(static_cast<unsigned char>(letter)) != 0;
    Kiln::String const path =
        Kiln::String::Format("flightScene/%sHit%s.png", meteors ? "meteor" : "shot", big ? "Large" : "Small");
    // Beyond the axis numbers, which stand half a cell off the board: the marker's long side
    // lies along its line, so its near end stays clear of the number it points at.
    float const beyond = ship->cellSize > 0.0f ? 0.8f + 0.5f * kMarkerWidth / ship->cellSize : 0.8f;
    // With a cell of 64 the distance is 0.8 + 48 / 64 = 1.55 cells to the marker's centre, which
    // leaves its near end 0.8 of a cell from the board. A cell size of zero would divide by zero,
    // hence the plain 0.8 for that case.
    warningMarker = picture(*ship, path.c_str(), kMarkerWidth, kMarkerHeight, 2,
                            ship->GetCoordsOnEdge(letter, line, beyond, false));
    // The marker is drawn pointing right, coming from the left.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'd':
        warningMarker->SetModelValue(TEV::Component::PARAM_ANGLE, 0.5f * Kiln::kPi);
        break;
    case 'r':
        warningMarker->SetModelValue(TEV::Component::PARAM_ANGLE_Y, Kiln::kPi);
        break;
    case 'u':
        warningMarker->SetModelValue(TEV::Component::PARAM_ANGLE, 0.5f * Kiln::kPi);
        warningMarker->SetModelValue(TEV::Component::PARAM_ANGLE_X, Kiln::kPi);
        break;
    default:
        break;
    }
    // The turned angles go into the shown values as well, so the marker stands the right way from
    // its first frame and only its colour is animated.
    warningMarker->animatedValues = warningMarker->modelValues;
    warningMarker->BeginAnimation();
    warningMarker->SetModelAlpha(100);
    warningMarker->AddAnimColorKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    warningMarker->SetModelAlpha(255);
    warningMarker->AddAnimColorKeyframe(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    warningMarker->SetAnimationRepeatCount(TEV::Component::ANIM_COLOR_HASH, 0);
}

// All times are fractions of t, so the tracks stay in step when it changes: unless it misses, the
// projectile reaches its end point at 0.5 t. Sound delays count in thousandths of the animation's
// unit, so 500.0f * t falls on that same moment. The slot is null for a miss. The gun and shield
// lists and the vulnerable flag must still be those of this strike.
void FlightScene::ProjectileImpactState::AnimImpact(Ptr<Ship> ship, Ptr<ShipSlot> slot, float t)
{
    if (preview || !ship)
        return;
    bool const big = std::isupper(static_cast<unsigned char>(letter)) != 0;
    char const side = char(std::tolower(static_cast<unsigned char>(letter)));
    float const tile = ship->cellSize;

    // 1. The cannon that fires; a catapult throws slower and turns to face the meteor.
    Ptr<ShipSlot> const gun = blastingGuns.empty() ? nullptr : GetGunToBlastMeteor();
    Ptr<ShipPart> const gunPart = gun ? gun->GetPart() : nullptr;
    auto* catapult = dynamic_cast<ShipPartCatapult*>(gunPart.Get());
    if (catapult) {
        // The stretch comes before any track is built, so flight, bolt, bursts and sounds all slow
        // down together: with t = 1 the meteor is met at 0.85 instead of 0.5.
        t *= 1.7f;
        catapult->RotateAgainstProjectile(letter);
    }
    Ptr<ShipSlot> const shield = deflectingShields.empty() ? nullptr : GetPoweredShield();

    // 2. The projectile.
    char const* path =
        meteors ? (big ? "flightScene/eyecandy/meteor_large.png" : "flightScene/eyecandy/meteor_small.png")
                : (big ? "flightScene/eyecandy/enemy_bolt_big.png" : "flightScene/eyecandy/enemy_bolt_small.png");
    Sounds::PlayDelayedIfAny(
        meteors ? (big ? "FlightLargeMeteorFlying" : "FlightSmallMeteorFlying") : "FlightBlastFlying", 0.0f, 1.0f);
    float const size = meteors || big ? tile : 0.75f * tile;
    // Distance in cells from the ship's edge: a shielded ship needs the longest run-up because the
    // projectile stops at the glow and not at the tile.
    float const far = slot ? (shield ? 5.0f : 3.0f) : 2.0f;
    CIwFVec2 const start = ship->GetCoordsOnEdge(letter, line, far, false);
    Ptr<TEV::Area> const shot = picture(*ship, path, size, size, 1, start);
    if (!meteors) {
        float const angle = side == 'u'   ? Kiln::kPi
                            : side == 'r' ? 0.5f * Kiln::kPi
                            : side == 'l' ? -0.5f * Kiln::kPi
                                          : 0.0f;
        shot->SetModelValue(TEV::Component::PARAM_ANGLE, angle);
    } else {
        // A meteor gets a whole number of radians, from -8 up to 7 for draws below 1; a bounce
        // later picks a second such angle, and the difference makes it tumble.
        shot->SetModelValue(TEV::Component::PARAM_ANGLE, float(int(16.0f * looks()) - 8));
    }
    shot->animatedValues = shot->modelValues;

    // 3. A miss flies straight across the ship's line.
    if (!slot) {
        fadeInStayOut(*shot, t, 0.8f);
        shot->SetModelAlpha(0);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.1f * t, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
        // The last argument picks the opposite edge, so the projectile starts two cells before the
        // ship and ends two cells behind it. Position and colour are separate tracks that run side
        // by side.
        CIwFVec2 const end = ship->GetCoordsOnEdge(letter, line, 2.0f, true);
        shot->SetPosition(end.x, end.y);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_POSITION_HASH, t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
        shot->SetAnimationAutoRemoveCallback();
        return;
    }

    // 4. Where it ends, and what else happens.
    CIwFVec2 end = facingSide(*ship, slot.Get(), letter);
    // The tile may be empty of a part, and the part may lack a type; both are checked before the
    // type is asked whether it can be destroyed.
    Ptr<ShipPart> const met = slot->GetPart();
    bool const indestructible = met && met->getType(true) && met->getType(true)->IsIndestructibleType();
    if (gun) {
        // A blasted meteor is stopped one cell outside the edge, before it touches the ship.
        end = ship->GetCoordsOnEdge(letter, line, 1.0f, false);
        if (catapult) {
            Sounds::PlayDelayedIfAny("FlightCatapultFire", 0.0f, 1.0f);
            catapult->StartFireAnim(0.0f);
        }
        CIwFVec2 const from = catapult ? cellCentre(*ship, gun.Get()) : facingSide(*ship, gun.Get(), letter);
        bool const doubleGun = IsOfNamedType(gunPart.Get(), ShipPartTypeManager::GunDouble);
        Ptr<TEV::Area> const bolt =
            picture(*ship, doubleGun ? "flightScene/eyecandy/bolt_2.png" : "flightScene/eyecandy/bolt_1.png",
                    tile / 3.0f, tile / 3.0f, 2, from);
        bolt->SetModelValue(TEV::Component::PARAM_ANGLE, gunPart ? gunPart->GetAngle() : 0.0f);
        bolt->animatedValues = bolt->modelValues;
        bolt->SetModelAlpha(0);
        // The copy above was taken while the bolt was still opaque, so the shown alpha is cleared
        // separately; otherwise the bolt would be seen before it is fired.
        bolt->animatedValues.colour.a = 0;
        bolt->BeginAnimation();
        // The bolt waits 0.2 t, is switched on by a keyframe of zero length and flies for 0.3 t,
        // so it meets the meteor at 0.5 t.
        bolt->AddAnimationDelay(0.2f * t);
        bolt->SetModelAlpha(255);
        bolt->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
        bolt->SetPosition(end.x, end.y);
        bolt->AddAnimationKeyframe(TEV::Component::ANIM_POSITION_HASH, 0.3f * t, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
        bolt->SetAnimationAutoRemoveCallback();
        // The catapult has had its own sound at the start of its throw; a cannon is heard when the
        // bolt leaves it, at 0.2 t.
        if (!catapult)
            Sounds::PlayDelayedIfAny("FlightPlayerFire", 200.0f * t, 1.0f);
    } else if (shield) {
        Sounds::PlayDelayedIfAny("FlightShieldRunning", 0.0f, 1.0f);
        float const w = ship->GetWidth(), h = ship->GetHeight();
        float const r = ShieldGlowRadius(*ship);
        CIwFVec2 const entry = ship->GetCoordsOnEdge(letter, line, 0.0f, false);
        if (side == 'u' || side == 'd') {
            float const dx = entry.x - 0.5f * w;
            // The stop lies where the projectile's line crosses a circle of about 0.89 r, plus
            // half the picture, so its edge and not its centre touches the glow. With r = 100, dx
            // = 0 and size 64 that is 89.4 + 32 = 121.4 from the middle. A line that passes
            // outside the circle would give a negative root, so it is held at zero.
            float const reach = std::sqrt(std::max(0.0f, 0.8f * r * r - dx * dx)) + 0.5f * size;
            end = CIwFVec2(entry.x, 0.5f * h + (side == 'u' ? -reach : reach));
        } else {
            float const dy = entry.y - 0.5f * h;
            float const reach = std::sqrt(std::max(0.0f, 0.8f * r * r - dy * dy)) + 0.5f * size;
            end = CIwFVec2(0.5f * w + (side == 'l' ? -reach : reach), entry.y);
        }
        Ptr<ShipPart> const shieldPart = shield->GetPart();
        CIwFVec2 const from = cellCentre(*ship, shield.Get());
        // The glow swells from the generator's cell to cover the ship in 0.2 t, holds for 0.6 t
        // and shrinks back in 0.2 t. It is thus at full size when the projectile arrives at 0.5 t.
        Ptr<TEV::Area> const glow = picture(*ship, "flightScene/eyecandy/shield_glow.png", 2.0f * r, 2.0f * r, 1, from);
        glow->SetModelValue(TEV::Component::PARAM_ANGLE, shieldPart ? shieldPart->GetAngle() : 0.0f);
        glow->SetScaleXY(0.0f, 0.0f);
        glow->SetModelAlpha(0);
        glow->animatedValues = glow->modelValues;
        glow->BeginAnimation();
        glow->SetPosition(0.5f * w, 0.5f * h);
        glow->SetScaleXY(1.0f, 1.0f);
        glow->SetModelAlpha(255);
        glow->AddAnimationKeyframe(0.2f * t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        glow->AddAnimationDelay(0.6f * t);
        glow->SetPosition(from.x, from.y);
        glow->SetScaleXY(0.0f, 0.0f);
        glow->SetModelAlpha(0);
        glow->AddAnimationKeyframe(0.2f * t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        glow->SetAnimationAutoRemoveCallback();
    } else if (!meteors && indestructible) {
        // Only shots are heard here; a meteor that bounces off such a part gets its sound in the
        // bounce branch below, so it is not played twice.
        Sounds::PlayDelayedIfAny("FlightPlatingBounce", 500.0f * t, 1.0f);
    }

    bool const blasted = gun != nullptr;
    // The vulnerable flag comes from stepEvaluate for the same tile; a firing gun or a powered
    // shield overrides it.
    bool const hit = met && vulnerable && !shield && !blasted;
    // 5-7. The flight to the end point, then the explosion or the bounce.
    shot->SetModelAlpha(0);
    shot->BeginAnimation();
    shot->SetModelAlpha(255);
    shot->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.1f * t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                               false);
    shot->SetPosition(end.x, end.y);
    shot->AddAnimationKeyframe(TEV::Component::ANIM_POSITION_HASH, 0.5f * t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                               false);
    if (hit || (blasted && meteors)) {
        // The burst begins at 0.45 t and is at its brightest at 0.55 t, so it covers the
        // projectile's disappearance at 0.5 t; it is gone by 0.75 t.
        burst(*ship, blasted ? "flightScene/eyecandy/exploding_meteor.png" : "flightScene/eyecandy/explosion.png", end,
              0.45f * t, 0.1f * t, 0.2f * t);
        if (blasted) {
            burst(*ship, "flightScene/eyecandy/meteor_shards.png", end, 0.5f * t, 0.2f * t, 0.3f * t);
            Sounds::PlayDelayedIfAny("FlightMeteorDestroyed", 500.0f * t, 1.0f);
        }
        // The projectile is gone where it burst.
        shot->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.4f * t);
        // The fade-in and the wait add up to 0.5 t, and the keyframe of zero length then hides the
        // projectile on arrival.
        shot->SetModelAlpha(0);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
    } else if (meteors) {
        Sounds::PlayDelayedIfAny(indestructible ? "FlightPlatingBounce" : "FlightMeteorBounce", 500.0f * t, 1.0f);
        // Back toward where it came from, turned by a random angle.
        float const turn = looks() * 0.5f * Kiln::kPi - 0.25f * Kiln::kPi;
        // The turn lies within 45 degrees to either side of the way back. The direction is brought
        // to a length of 300, so the bounce is equally long wherever the flight began; a zero
        // length is left alone to avoid dividing by it.
        CIwFVec2 back = CIwFVec2(start.x - end.x, start.y - end.y);
        float const length = std::sqrt(back.x * back.x + back.y * back.y);
        if (length > 0.0f)
            back = CIwFVec2(back.x / length * 300.0f, back.y / length * 300.0f);
        float const c = std::cos(turn), s = std::sin(turn);
        // A plain rotation about the end point: a way back of (0, -300) turned by +45 degrees
        // leads to an offset of about (212, -212).
        shot->SetPosition(end.x + c * back.x - s * back.y, end.y + s * back.x + c * back.y);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_POSITION_HASH, 0.5f * t, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
        shot->SetModelValue(TEV::Component::PARAM_ANGLE, float(int(16.0f * looks()) - 8));
        // The spin lasts the whole t, through flight and bounce alike, while the position track
        // has two legs of 0.5 t. The colour track fades out over the last 0.1 t, so all three end
        // together.
        shot->AddAnimationKeyframe(TEV::Component::ANIM_ANGLE_HASH, t, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                   false);
        shot->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.8f * t);
        shot->SetModelAlpha(0);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.1f * t, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
    } else {
        // A shot that was deflected or blasted ends where it stopped.
        shot->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.4f * t);
        // The shot stays visible until it stops at 0.5 t and then fades within another 0.1 t.
        shot->SetModelAlpha(0);
        shot->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.1f * t, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
    }
    shot->SetAnimationAutoRemoveCallback();
}

}  // namespace KQ
