/*
 * Moves a field of stars and a few nebula pictures downwards and feeds them in again above the
 * top. GenerateStars has to run once before Update moves anything; until then Update just follows
 * the camera and eases the speed. Nebulas travel between nebulaPool and activeNebulas:
 * takeFromPool brings one in as a child, and Update returns it to the pool once it has left the
 * bottom edge. SetSize should come before GenerateStars, since star positions are drawn from the
 * layer's size.
 */
#include "KQParalaxPlane.h"

#include "KQFlightScene.h"
#include "KQGame.h"

#include "Kiln/KilnRandom.h"

namespace KQ {

namespace {

namespace paralaxplane {

// The looks-only generator of the running game; a fixed one when none runs (tools, tests).
Kiln::Random& looks()
{
    if (Game* game = GetZUDeze())
        return game->GetLooksRandom();
    static Kiln::Random fallback(1);
    return fallback;
}

float draw()
{
    return looks().GetRand();
}

// int(r × extent), with no draw when the extent's integer part is 0.
float drawWithin(float extent)
{
    int const whole = int(extent);
    if (whole == 0)
        return 0.0f;
    // An extent of 300.7 with a draw of 0.5 gives 150. A negative extent gives a result of 0 or
    // below.
    return float(int(draw() * float(whole)));
}

bool fastForwardHeld()
{
    Game* game = GetZUDeze();
    if (!game)
        return false;
    Ptr<Kiln::BaseScene> const main = game->GetMainScene();
    // A main scene of another type gives null here, and the field then runs at normal speed.
    auto const* flight = dynamic_cast<FlightScene const*>(main.Get());
    return flight && flight->fastForwardPressed;
}

}  // namespace paralaxplane

}  // namespace

ParalaxPlane::ParalaxPlane() : TEV::Area(TEV::Area::BG_NONE)
{
    SetIgnoreInput(true);
    starLayer = new TEV::Area(TEV::Area::BG_NONE);
    starLayer->SetIgnoreInput(true);
    Add(Ptr<TEV::Component>(starLayer.Get()));
}

ParalaxPlane::~ParalaxPlane()
{
    activeNebulas.clear();
    nebulaPool.clear();
    starField = nullptr;
    starLayer = nullptr;
}

void ParalaxPlane::SetStarsCamera(Kiln::Camera3D* camera)
{
    starsCamera = camera;
    // Update reads the plain pointer; this counted one keeps the camera alive for it.
    cameraHold = camera;
    starLayer->SetCamera(camera);
}

void ParalaxPlane::SetSize(float width, float height)
{
    // Larger than the plane, so that it still covers the view around the camera: Update sets it
    // 0.8 widths left of and 1.4 heights above the camera's centre. A plane of 1000 by 500 gets a
    // layer of 1500 by 1000.
    starLayer->SetSize(1.5f * width, 2.0f * height);
    TEV::Area::SetSize(width, height);
}

// With ease false the target stays as it was, so Update then eases the current speed from the new
// value back towards that target.
void ParalaxPlane::SetSpeed(float speed, bool ease)
{
    float const value = speed < kMinSpeed ? kMinSpeed : speed;
    if (ease)
        targetSpeed = value;
    else
        currentSpeed = value;
}

float ParalaxPlane::GetNebulaRanXPosition(float width) const
{
    // For a plane 1000 wide, a nebula of 1600 and a draw of 0.25 give -150, so the picture still
    // covers both edges. A nebula of 800 gives 50 and stays inside.
    return -paralaxplane::drawWithin(width - GetWidth());
}

float ParalaxPlane::randomStarX() const
{
    return paralaxplane::drawWithin(starLayer->GetWidth());
}

Ptr<TEV::Area> ParalaxPlane::takeFromPool()
{
    // The pool must not be empty, because the pick indexes it directly.
    size_t const pick = size_t(Kiln::Random::ToIndex(paralaxplane::draw(), int(nebulaPool.size())));
    Ptr<TEV::Area> nebula = nebulaPool[pick];
    nebulaPool.erase(nebulaPool.begin() + std::ptrdiff_t(pick));
    Add(Ptr<TEV::Component>(nebula.Get()));
    activeNebulas.push_back(nebula);
    return nebula;
}

void ParalaxPlane::placeNebulaAbove(const Ptr<TEV::Area>& nebula, float aboveY)
{
    float const x = GetNebulaRanXPosition(nebula->GetWidth());
    // The gap lies between 50 and 199 units. With aboveY -300, a nebula 800 high and a gap of 100,
    // y becomes -1200.
    float const gap = float(int(paralaxplane::draw() * 150.0f) + 50);
    nebula->SetPosition(x, aboveY - nebula->GetHeight() - gap);
}

void ParalaxPlane::GenerateStars(int count, const std::vector<Ptr<TEV::Area>>& nebulas)
{
    // The caller may hand in the plane's own pool, which then needs no copying.
    if (&nebulas != &nebulaPool)
        nebulaPool = nebulas;
    if (!nebulaPool.empty()) {
        for (Ptr<TEV::Area> const& nebula : nebulaPool) {
            nebula->SetDrawLayer(-1);
            nebula->SetAnimLayer(-1);
        }
        Ptr<TEV::Area> const first = takeFromPool();
        // A single picture has no partner to wait above it: it is placed alone.
        Ptr<TEV::Area> const second = nebulaPool.empty() ? Ptr<TEV::Area>() : takeFromPool();
        float const x = GetNebulaRanXPosition(first->GetWidth());
        int spare = int(first->GetHeight() - GetHeight());
        // A spare of 1 makes the offset below 0, so a picture no higher than the plane starts at
        // the top edge.
        if (spare < 1)
            spare = 1;
        first->SetPosition(x, -float(int(paralaxplane::draw() * float(spare))));
        if (second)
            placeNebulaAbove(second, first->GetY());
    }
    if (!starField) {
        starField = new StarField;
        // Through the field's own AddTo: its picture goes to the projection plane.
        starField->AddTo(Ptr<TEV::Component>(starLayer.Get()));
    }
    std::vector<StarField::Star>& stars = starField->stars;
    // Stars are appended, so a further call thickens the field.
    stars.reserve(stars.size() + size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        // Drawn into named values first, so the order of draws does not depend on how they are
        // used below.
        float const r1 = paralaxplane::draw();
        float const r2 = paralaxplane::draw();
        float const r3 = paralaxplane::draw();
        float const r4 = paralaxplane::draw();
        float const r5 = paralaxplane::draw();
        StarField::Star star;
        // The factors run from 2 to 5 and from 3 to 6, so a side lies between 6 and 30.
        star.side = float((int(4.0f * r1) + 2) * (int(4.0f * r2) + 3));
        uint8_t const grey = uint8_t(192 + int(63.0f * r4));
        star.colour = CIwColour{grey, grey, uint8_t(160 + int(95.0f * r3)), uint8_t(192 + int(63.0f * r5))};
        star.x = randomStarX();
        // Starts up to 500 units above the layer, so stars drift in from the first frame.
        star.y = paralaxplane::drawWithin(starLayer->GetHeight()) - 500.0f;
        stars.push_back(star);
    }
    generated = true;
}

bool ParalaxPlane::Update(float ms)
{
    if (starsCamera)
        starLayer->SetPosition(starsCamera->cur.center.x - 0.8f * GetWidth(),
                               starsCamera->cur.center.y - 1.4f * GetHeight());
    float step = ms > kMaxStep ? kMaxStep : ms;
    // Applied after the cap, so a fast-forwarded frame can count for up to 90 ms.
    if (paralaxplane::fastForwardHeld())
        step *= kFastForwardFactor;
    // Closes step / 1500 of the difference: from 200 towards 500, a 50 ms step adds 10. The step
    // stays below 1500, so the speed cannot overshoot.
    if (currentSpeed != targetSpeed)
        currentSpeed += step * (targetSpeed - currentSpeed) / 1500.0f;
    if (!generated)
        return true;
    // A 50 ms step at speed 200 and depth 1 moves the stars 5 units; depth 2 halves that.
    float const move = step * currentSpeed / (depthFactor * 1000.0f) * 0.5f;
    float const layerHeight = starLayer->GetHeight();
    for (StarField::Star& star : starField->stars) {
        float y = star.y + move;
        if (y > layerHeight) {
            // Reused at the top rather than replaced: nothing is allocated per frame.
            star.x = randomStarX();
            y = -100.0f - float(int(paralaxplane::draw() * 50.0f));
        }
        star.y = y;
    }
    // The list's size stands for none retired. At most one nebula is exchanged in a frame.
    size_t retired = activeNebulas.size();
    for (size_t i = 0; i < activeNebulas.size(); ++i) {
        TEV::Area* nebula = activeNebulas[i].Get();
        nebula->SetY(nebula->GetY() + move / 2.0f);
        if (nebula->GetY() > GetHeight())
            retired = i;
    }
    if (retired < activeNebulas.size()) {
        Ptr<TEV::Area> const old = activeNebulas[retired];
        activeNebulas.erase(activeNebulas.begin() + std::ptrdiff_t(retired));
        RemoveChild(Ptr<TEV::Component>(old.Get()));
        // Returned before the next pick, so takeFromPool finds at least one picture, possibly this
        // same one.
        nebulaPool.push_back(old);
        if (!activeNebulas.empty()) {
            float const aboveY = activeNebulas.front()->GetY();
            Ptr<TEV::Area> const next = takeFromPool();
            placeNebulaAbove(next, aboveY);
        } else {
            Ptr<TEV::Area> const next = takeFromPool();
            // With no other nebula to queue behind, it waits above the plane's top edge.
            placeNebulaAbove(next, 0.0f);
        }
    }
    return true;
}

}  // namespace KQ
