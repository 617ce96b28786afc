// The flight's eyecandy: the card pictures that fly in beside the track and out again, the
// background's speed, and the little figures that carry boxes between the ships. Nothing here
// draws a number or registers a component: the pictures only decorate the screen, so a game
// replays alike whether they show or not.
#include "KQFlightScene.h"

#include "KQFlightLane.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVSpineSkeleton.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/KilnCamera3D.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

constexpr const char* kEyecandyFolder = "flightScene/eyecandy/";

Kiln::String eyecandyPath(const char* name)
{
    Kiln::String path(kEyecandyFolder);
    path.Append(name);
    return path;
}

// The figure's side: a little more than a cell of this device's player's ship.
float figureSide()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const player = session ? session->GetKQThisPlayer() : nullptr;
    // Without a session, player or ship, or with a cell size that is not positive, the cell counts
    // as 100, so a figure keeps a usable size: a cell of 80 gives a side of 92, the fallback gives
    // 115.
    float const cell = player && player->ship && player->ship->cellSize > 0 ? player->ship->cellSize : 100.0f;
    return 1.15f * cell;
}

Ptr<TEV::Area> figureArea(const Kiln::String& path)
{
    // Held until the function returns, so the area is created and set up while the pause is in
    // force.
    TEV::RegistrationPause const decoration;
    Ptr<TEV::Area> figure = new TEV::Area(path.c_str(), TEV::Area::BG_IMAGE);
    figure->SetName(path);
    figure->SetPivot(0.5f, 0.5f);
    float const side = figureSide();
    figure->SetSize(side, side);
    return figure;
}

// Changes picture and name together, because a figure is named by the picture it shows.
void setFigurePicture(TEV::Area* figure, const Kiln::String& path)
{
    figure->SetTexture(path.c_str());
    figure->SetName(path);
}

}  // namespace

void FlightScene::SetBackgroundSpeed(float speed)
{
    // The stars never stand still: a flight moves at least as fast as at take-off.
    backgroundSpeed = std::max(speed, kMinBackgroundSpeed);
}

// Replaces the current billboard by one that holds the component, parked above the canvas, from
// where EyecandyBillboardIn flies it in. Without a component or a lane it returns at once and
// leaves an existing billboard as it is.
void FlightScene::CreateOffscreenEyecandyBillboard(Ptr<TEV::Component> component, int32_t scaling)
{
    // Every billboard scales with the perspective, whatever the card asks.
    (void)scaling;
    if (!component || !lane)
        return;
    SetView(false, nullptr, true);
    TEV::RegistrationPause const decoration;
    component->SetPivot(0.5f, 0.5f);
    float const width = component->GetWidth();
    // Brings the picture to 600 units wide before the perspective applies: 300 wide is scaled by
    // 2, 1200 wide by 0.5. A width of 0 keeps the scale at 1 instead of dividing by zero.
    float const scale = width > 0 ? 600.0f / width : 1.0f;
    component->SetScaleXY(scale, scale);
    component->SetDrawLayer(-1);
    component->SetAnimLayer(-1);
    // The old billboard must leave its parent here, since the assignment below gives up the
    // scene's pointer to it.
    if (eyecandyBillboard)
        eyecandyBillboard->RemoveFromParent();
    eyecandyBillboard = new TEV::Billboard(component, TEV::Billboard::SCALING_PERSPECTIVE);
    // Through the billboard's own AddTo, which puts its picture on the flat layer.
    eyecandyBillboard->AddTo(Ptr<TEV::Component>(lane.Get()));
    CIwFVec2 const at = ScreenToTrack(750.0f, -150.0f);
    eyecandyBillboard->SetPosition(at.x, at.y);
}

// Turns a canvas point into the lane's own coordinates: the camera gives the world point, then the
// lane's position is taken off. Without a camera only the subtraction remains, so with the lane at
// (100, 50) the point (750, -150) becomes (650, -200).
CIwFVec2 FlightScene::ScreenToTrack(float x, float y) const
{
    if (!lane)
        return CIwFVec2(x, y);
    CIwFVec3 world(x, y, 0.0f);
    if (Kiln::Camera3D* camera = lane->GetCamera3D())
        world = camera->ScreenToWorldCoords(x, y, false);
    return CIwFVec2(world.x - lane->GetX(), world.y - lane->GetY());
}

// The zero offset says that the picture is centred on the point. The size passed on is the scaled
// one, since the picture's own scale is what may be reduced.
CIwFVec2 FlightScene::KeepPictureOnCanvas(CIwFVec2 at, TEV::Component& picture, float largest, float power)
{
    return keepDrawnOnCanvas(
        at, &picture, CIwFVec2(0.0f, 0.0f),
        CIwFVec2(picture.GetWidth() * picture.GetScaleX(), picture.GetHeight() * picture.GetScaleY()), largest, power);
}

// Moves a track point until what is drawn there lies inside the free part of the canvas, and
// returns the new track point. Offset and size are in units before the perspective. With a picture
// given, its scale may be reduced as well; with null only the point changes.
CIwFVec2 FlightScene::keepDrawnOnCanvas(CIwFVec2 at, TEV::Component* picture, CIwFVec2 offset, CIwFVec2 size,
                                        float largest, float power)
{
    Kiln::Camera3D* camera = lane ? lane->GetCamera3D() : nullptr;
    TEV::Component const* root = GetRoot();
    if (!camera || !root)
        return at;
    float const margin = 20.0f;
    float const left = margin;
    // The right border leaves out one avatar's width, so the picture stays clear of that strip.
    float const right = root->GetWidth() - lane->GetAvatarSize() - margin;
    float const top = StatusBarBottom() + margin;
    float const bottom = root->GetHeight() - margin;
    auto keep = [](float centre, float half, float low, float high) {
        // Something larger than the range is centred in it. The test must come first, because
        // std::clamp needs its lower bound not to exceed the upper one. With a range of 20 to 1000
        // and a half size of 100 the centre stays within 120 to 900.
        return high - low < 2.0f * half ? (low + high) / 2.0f : std::clamp(centre, low + half, high - half);
    };
    // The decks and the card in play on top of the played pile stand in the top left corner,
    // drawn over the picture: it goes below them, or right of them, where the canvas has room.
    TEV::Component const* pile = playedDeck ? playedDeck.Get() : flightDeck.Get();
    // The pile's position compares with canvas coordinates only while it hangs directly under the
    // root; otherwise the decks are ignored.
    bool const decks = pile && pile->GetParent() == root;
    // The part of the pile right of its pivot: at x 200 with pivot 0.5, width 300 and scale 1 the
    // edge is at 350.
    float const decksRight =
        decks ? pile->GetX() + (1.0f - pile->GetPivot().x) * pile->GetWidth() * pile->GetScaleX() : 0.0f;
    float const decksBottom =
        decks ? pile->GetY() + (1.0f - pile->GetPivot().y) * pile->GetHeight() * pile->GetScaleY() : 0.0f;
    auto clearOfDecks = [&](float& x, float& y, float hw, float hh) {
        // Nothing to avoid when the box starts right of the decks or below them.
        if (!decks || x - hw >= decksRight || y - hh >= decksBottom)
            return;
        if (decksBottom + margin + 2.0f * hh <= bottom)
            y = decksBottom + margin + hh;
        else if (decksRight + margin + 2.0f * hw <= right)
            x = decksRight + margin + hw;
    };
    // The perspective's scale changes with the point, so a few rounds settle it.
    for (int round = 0; round < 6; ++round) {
        // The point is relative to the lane, while the camera works in world coordinates.
        CIwFVec3 const world(lane->GetX() + at.x, lane->GetY() + at.y, 0.0f);
        CIwFVec2 const screen = camera->WorldToScreenCoords(world, false);
        // A power of 1 follows the perspective fully and 0 ignores it. The scale is held at 0 or
        // more, since a negative base with a fractional power is not a number.
        float const m = std::pow(std::max(camera->GetScale(world, false), 0.0f), power);
        float w = size.x * m;
        float h = size.y * m;
        float const longer = std::max(w, h);
        // Only ever shrinks, and the smaller scale stays on the picture for the following rounds.
        // The size is reduced along with it, so the same excess is not taken off twice.
        if (picture && longer > largest && longer > 0.0f) {
            float const shrink = largest / longer;
            picture->SetScaleXY(picture->GetScaleX() * shrink, picture->GetScaleY() * shrink);
            size = CIwFVec2(size.x * shrink, size.y * shrink);
            w *= shrink;
            h *= shrink;
        }
        // A turned picture reaches out further: its diagonal is kept inside.
        float const half = std::sqrt(w * w + h * h) / 2.0f;
        float const cx = screen.x + offset.x * m;
        float const cy = screen.y + offset.y * m;
        // Half the diagonal is used on both axes: a picture drawn 300 by 400 keeps its centre 250
        // from each border.
        float x = keep(cx, half, left, right);
        float y = keep(cy, half, top, bottom);
        // Comes after the borders, so that the final position is the one cleared of the decks. It
        // uses the upright box, not the diagonal.
        clearOfDecks(x, y, w / 2.0f, h / 2.0f);
        if (std::fabs(x - cx) < 1.0f && std::fabs(y - cy) < 1.0f)
            break;
        // The correction is found on the canvas and carried back to the track. At the new point
        // the perspective's scale may differ, hence the next round; a correction under one unit on
        // both axes ends the loop early.
        at = ScreenToTrack(screen.x + x - cx, screen.y + y - cy);
    }
    return at;
}

// Parks the component off the canvas, works out a resting point where it can be seen whole and
// flies the billboard there.
void FlightScene::EyecandyBillboardIn(Ptr<TEV::Component> component, int32_t scaling, const CIwFVec2* contentAt)
{
    CreateOffscreenEyecandyBillboard(component, scaling);
    if (!eyecandyBillboard)
        return;
    if (contentAt)
        component->SetPosition(contentAt->x, contentAt->y);
    TEV::Component const* root = GetRoot();
    float const shorter = root ? std::min(root->GetWidth(), root->GetHeight()) : 1536.0f;
    CIwFVec2 to = lane->GetEyecandyObjPos();
    if (auto* skeleton = dynamic_cast<TEV::SpineSkeleton*>(component.Get())) {
        // A skeleton's drawing does not follow its box: what its pose shows is kept on the
        // canvas, as large as it is drawn.
        skeleton->UpdateWorldTransform();
        Kiln::RectT<float> const drawn = skeleton->GetBoundingBox();
        TEV::Component const* holder = eyecandyBillboard->GetContainer();
        if (drawn.width > 0.0f && holder) {
            // The box leaves out the shift of the skeleton's pivot.
            CIwFVec2 const pivot = skeleton->GetPivot();
            float const x = drawn.x - pivot.x * skeleton->GetWidth() * skeleton->GetScaleX();
            float const y = drawn.y - pivot.y * skeleton->GetHeight() * skeleton->GetScaleY();
            // The distance from the holder's centre to the drawing's centre. A drawing that starts
            // at -50 and is 200 wide, in a holder 120 wide, gives -50 + 100 - 60 = -10.
            CIwFVec2 const offset(x + drawn.width / 2.0f - holder->GetWidth() / 2.0f,
                                  y + drawn.height / 2.0f - holder->GetHeight() / 2.0f);
            // With no picture to scale and a huge limit the skeleton is only moved, not shrunk.
            to = keepDrawnOnCanvas(to, nullptr, offset, CIwFVec2(drawn.width, drawn.height), 1e9f, 1.0f);
        }
    } else {
        // The longer side is limited to a third of the canvas's shorter side: 512 on a canvas 1536
        // wide and 2048 high.
        to = KeepPictureOnCanvas(to, *component, shorter / 3.0f);
    }
    eyecandyBillboard->BeginAnimation();
    eyecandyBillboard->SetPosition(to.x, to.y);
    eyecandyBillboard->AddAnimationKeyframe(kEyecandyFlightSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_CUB_INOUT);
    // Zero is raised to kMinBackgroundSpeed by the setter, so this asks for the slowest flight
    // while the card is beside the track.
    SetBackgroundSpeed(0.0f);
}

// Sends the billboard off past the lower left of the canvas. Animations still running are dropped
// first, so a card that is still flying in turns round from where it is.
void FlightScene::EyecandyBillboardOut()
{
    if (!eyecandyBillboard || !lane)
        return;
    TEV::Billboard* billboard = eyecandyBillboard.Get();
    billboard->clearAnimations();
    billboard->BeginAnimation();
    if (closeView && shownShip) {
        // The close view is left before the target is worked out, because ScreenToTrack goes
        // through the lane's camera. The delay holds the billboard back meanwhile.
        SetView(false, nullptr, true);
        billboard->AddAnimationDelay(kEyecandyOutDelaySeconds);
    }
    sendEyecandyTo(-2000.0f, 2500.0f, kEyecandyFlightSeconds);
    billboard->SetModelAlpha(0);
    billboard->AddAnimColorKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    SetBackgroundSpeed(kMinBackgroundSpeed);
}

// Lets the caller choose where the billboard goes and how fast. Unlike EyecandyBillboardOut it
// changes neither the view, the alpha nor the background's speed.
void FlightScene::EyecandyBillboardLeaves(float screenX, float screenY, float seconds)
{
    if (!eyecandyBillboard || !lane)
        return;
    eyecandyBillboard->clearAnimations();
    eyecandyBillboard->BeginAnimation();
    sendEyecandyTo(screenX, screenY, seconds);
}

// Expects a billboard and an animation already begun: both callers check the pointer and call
// BeginAnimation first.
void FlightScene::sendEyecandyTo(float screenX, float screenY, float seconds)
{
    TEV::Billboard* billboard = eyecandyBillboard.Get();
    CIwFVec2 const to = ScreenToTrack(screenX, screenY);
    billboard->SetPosition(to.x, to.y);
    billboard->AddAnimationKeyframe(seconds, Kiln::ANIM_EASE_CUB_INOUT, Kiln::ANIM_EASE_CUB_INOUT);
    billboard->SetAnimationAutoRemoveCallback();
}

// The extra flag matters for the human (luggage) and the cyan alien (diplomat) only; the other
// kinds have one picture each.
Kiln::String FlightScene::GetEyecandyAstronautImgPath(int32_t crewKind, bool extra)
{
    const char* name = "";
    switch (crewKind) {
    case TokenCrew::Human:
        name = extra ? "astronaut_luggage" : "astronaut";
        break;
    case TokenCrew::PurpleAlien:
        name = "alien_purple";
        break;
    case TokenCrew::BrownAlien:
        name = "alien_orange";
        break;
    case TokenCrew::CyanAlien:
        name = extra ? "alien_cyan_diplomat" : "alien_cyan";
        break;
    case TokenCrew::HumanVip:
        name = "astronaut_vip";
        break;
    default:
        break;
    }
    Kiln::String path = eyecandyPath(name);
    path.Append(".png");
    return path;
}

// The default covers the plain human as well as any kind not listed.
Kiln::String FlightScene::GetEyecandyCatapultImgPath(int32_t crewKind)
{
    switch (crewKind) {
    case TokenCrew::PurpleAlien:
        return Kiln::String("flightScene/eyecandy/alien_purple_catapult_flying.png");
    case TokenCrew::BrownAlien:
        return Kiln::String("flightScene/eyecandy/alien_brown_catapult_flying.png");
    case TokenCrew::CyanAlien:
        return Kiln::String("flightScene/eyecandy/alien_cyan_catapult_flying.png");
    case TokenCrew::HumanVip:
        return Kiln::String("flightScene/eyecandy/astronaut_vip_catapult_flying.png");
    default:
        return Kiln::String("flightScene/eyecandy/astronaut_catapult_flying.png");
    }
}

Ptr<TEV::Area> FlightScene::GetEyecandyAstronaut(int32_t crewKind, bool extra)
{
    return figureArea(GetEyecandyAstronautImgPath(crewKind, extra));
}

Ptr<TEV::Area> FlightScene::GetEyecandyCatapultAstronaut(int32_t crewKind)
{
    return figureArea(GetEyecandyCatapultImgPath(crewKind));
}

// Clears the previous load first, so calling it again replaces the box instead of stacking a
// second one. A crew token gets no box and leaves the picture alone.
void FlightScene::PlaceCargoOnAstronaut(TEV::Area* figure, int32_t crewKind, const TokenType& type)
{
    if (!figure)
        return;
    figure->RemoveAllChildren();
    if (type.kind == Token::Crew)
        return;
    bool const human = crewKind == TokenCrew::Human || crewKind == TokenCrew::HumanVip;
    if (human) {
        bool const vip = crewKind == TokenCrew::HumanVip;
        bool const battery = type.kind == Token::Battery;
        const char* path =
            vip ? (battery ? "flightScene/eyecandy/astronaut_vip_battery.png"
                           : "flightScene/eyecandy/astronaut_vip_cargo.png")
                : (battery ? "flightScene/eyecandy/astronaut_battery.png" : "flightScene/eyecandy/astronaut_cargo.png");
        setFigurePicture(figure, Kiln::String(path));
        // A battery is carried in the arms: the picture shows it, no box.
        if (battery)
            return;
    }
    TEV::RegistrationPause const decoration;
    // Both human kinds ask for the human's box picture, an alien for the one of its own kind.
    Kiln::String const boxPath = type.GetEyeCandyImgPath(human ? TokenCrew::Human : TokenCrew::CrewType(crewKind));
    Ptr<TEV::Area> box = new TEV::Area(boxPath.c_str(), TEV::Area::BG_IMAGE);
    box->SetName(boxPath);
    box->SetSize(figure->GetWidth(), figure->GetHeight());
    box->SetPivot(0.5f, 0.5f);
    figure->Add(Ptr<TEV::Component>(box.Get()));
    box->CenterX();
    box->CenterY();
    if (human) {
        // The figure stands in front of its box.
        int const layer = figure->GetDrawLayer(0);
        // The box goes one layer below the figure's, read before the figure is raised.
        box->SetDrawLayer(layer - 1);
        box->SetAnimLayer(layer - 1);
        figure->UpperDrawLayer(1);
        figure->UpperAnimLayer(1);
    }
}

// Undoes PlaceCargoOnAstronaut: the children go, and the plain picture comes back because a loaded
// human was given another one.
void FlightScene::RemoveCargoFromAstronaut(TEV::Area* figure, int32_t crewKind, bool extra)
{
    if (!figure)
        return;
    figure->RemoveAllChildren();
    setFigurePicture(figure, GetEyecandyAstronautImgPath(crewKind, extra));
}

}  // namespace KQ
