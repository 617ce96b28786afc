// The end of a campaign flight: the destination station beside the track, and the landing
// of the ships that the campaign's rule lets in.
#include "KQFlightSceneScoring.h"

#include "KQCampaignScript.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnStringManager.h"

#include <cmath>
#include <vector>

namespace KQ {

namespace {

constexpr float kLandingPi = 3.14159265f;
// Ships land this many seconds apart, each with its own sound.
constexpr float kLandingGap = 0.5f;

// Alpha is set after BeginAnimation and before the keyframe, so it is the value the fade ends at.
// A delay of zero adds no delay entry.
void landingFade(TEV::Component& component, uint8_t alpha, float delay, float seconds)
{
    component.BeginAnimation();
    if (delay > 0)
        component.AddAnimationDelay(delay);
    component.SetModelAlpha(alpha);
    component.AddAnimColorKeyframe(seconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

}  // namespace

// The flag only picks which station name of the mission is used; placing the picture and stopping
// the background are the same for both. Every early return leaves campaignStation as it was,
// possibly null, and the landing state checks for that.
void FlightScene::CreateCampaignStation(bool destination)
{
    Game* game = GetZUDeze();
    GameSession* kq = GetZUDezeSession();
    MissionHandler* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler || !kq || !lane)
        return;
    MissionDescription const& mission = handler->GetMissionDescription();
    bool const finalRoute = mission.name == "finalRoute";
    Ptr<Player> const me = kq->GetKQThisPlayer();
    // Outside finalRoute, a player of this device who has resigned gets no station. On finalRoute
    // resigning does not matter, but the current ship type must be TypeIII.
    if (me && me->ship && me->ship->resigned && !finalRoute)
        return;
    if (finalRoute && handler->GetCurrentShipType() != ShipPlan::TypeIII)
        return;
    Kiln::String const node = destination ? mission.campaignEndStation : mission.campaignStartStation;
    if (node.isEmpty())
        return;
    // Held to the end of the function, so it spans the creation of both the picture and the
    // billboard around it.
    TEV::RegistrationPause const noIds;
    Ptr<TEV::Area> picture =
        new TEV::Area((Kiln::String("campaign/campaignMap/big/") + node + ".png").c_str(), TEV::Area::BG_IMAGE);
    picture->SetSize(600.0f, 600.0f);
    picture->SetPivot(0.5f, 0.5f);
    // The former station leaves its parent before the pointer is overwritten; otherwise it would
    // stay on the lane with this member no longer leading to it.
    if (campaignStation)
        campaignStation->RemoveFromParent();
    campaignStation = new TEV::Billboard(Ptr<TEV::Component>(picture.Get()), TEV::Billboard::SCALING_SQRT);
    campaignStation->SetDrawLayer(0);
    campaignStation->SetAnimLayer(0);
    lane->Add(Ptr<TEV::Component>(campaignStation.Get()));
    // The station stands large, yet wholly on the canvas.
    TEV::Component const* root = GetRoot();
    // Without a root the shorter side counts as 1536, so 768 is passed on as its half.
    float const shorter = root ? std::min(root->GetWidth(), root->GetHeight()) : 1536.0f;
    CIwFVec2 const at = KeepPictureOnCanvas(lane->GetEyecandyObjPos(), *picture, shorter / 2.0f, 0.5f);
    campaignStation->SetPosition(at.x, at.y);
    SetBackgroundSpeed(0.0f);
}

FlightScene::CampaignLandingAnimState::CampaignLandingAnimState(FlightScene* owner) : VisualState(owner) {}

FlightScene::CampaignLandingAnimState::~CampaignLandingAnimState() = default;

// Results lie between -3/2 pi and 1/2 pi. With dx = 100, dy = -100 the angle is -pi/4; with dx =
// 100, dy = 100 it is -3/4 pi. A ship already at the target keeps its current angle.
float FlightScene::CampaignLandingAnimState::LandingAngle(float dx, float dy, float current)
{
    // The heading atan(dx / dy), a half turn further round when the target lies below; atan2
    // gives it without dividing by dy, and the turn stays on the same side at dy = 0.
    if (dy == 0.0f)
        return dx > 0.0f ? -kLandingPi / 2.0f : dx < 0.0f ? -1.5f * kLandingPi : current;
    float angle = std::atan2(-dx, -dy);
    // Only a target below and to the left gets here: dx = -100, dy = 100 gives 3/4 pi, which
    // becomes -5/4 pi, the same heading reached by the other way round.
    if (dy > 0.0f && angle > 0.0f)
        angle -= 2.0f * kLandingPi;
    return angle;
}

void FlightScene::CampaignLandingAnimState::OneStep(float)
{
    if (!scene)
        return;
    // Keeps this state alive until the function returns, even if FinishFlight or ClearStates in
    // the last step drops the other references to it.
    Ptr<CampaignLandingAnimState> keep(this);
    Game* game = GetZUDeze();
    GameSession* kq = GetZUDezeSession();
    TEV::RegistrationPause const noIds;
    // Each call runs one step, which sets the next step and the wait before it. With a station the
    // waits add up to 6.5 seconds, without one to 2.
    switch (step) {
    case 0:
        scene->SetView(false, nullptr, true);
        for (int i = 0; kq && scene->lane && i < kq->GetPlayersCount(); ++i)
            if (FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(kq->GetKQPlayer(i).Get()))
                landingFade(*avatar, 0, 0.0f, 0.5f);
        step = 1;
        Delay(1500);
        break;
    case 1: {
        // With no station there is nowhere to land, so the landing rule, the ship flights and the
        // blackout are all passed over and the flight just finishes.
        if (!scene->campaignStation || !scene->lane) {
            step = 3;
            Delay(500);
            break;
        }
        // An empty or unlisted rule lets everyone land. For an order of A, B, C, "OnlyWinner"
        // keeps A and "OnlyLoser" keeps C; the mission fails here if this device's player is not
        // the one kept.
        Kiln::String const rule = game && game->campaignScript ? game->campaignScript->landingRule : Kiln::String();
        std::vector<Ptr<Player>> const order = scene->lane->GetScoringOrder();
        Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
        std::vector<Kiln::WeakPtr<Player>> leaving;
        bool failed = false;
        // Nobody scored: there is no winner or loser to keep, and nothing fails.
        if ((rule == "OnlyWinner" || rule == "OnlyLoser") && !order.empty()) {
            bool const winner = rule == "OnlyWinner";
            Ptr<Player> const kept = winner ? order.front() : order.back();
            failed = kept != me;
            for (Ptr<Player> const& player : order)
                if (player != kept)
                    leaving.push_back(player.Get());
        } else if (rule == "Noone") {
            failed = true;
            for (Ptr<Player> const& player : order)
                leaving.push_back(player.Get());
        }
        if (failed && kq)
            kq->SetMissionAsFailed();
        // Must come before the loop below, which sends off whichever ships the lane lists at that
        // moment.
        if (!leaving.empty())
            scene->RemovePlayers(leaving, nullptr, true);
        CIwFVec2 const target(scene->campaignStation->GetX(), scene->campaignStation->GetY());
        float gap = 0.0f;
        for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
            Ship* ship = player ? player->ship.Get() : nullptr;
            if (!ship)
                continue;
            // The gap is in seconds but the sound takes milliseconds: the third ship has a gap of
            // 1.0 and a sound delay of 1000.
            Sounds::PlayDelayedIfAny("FlightPlanetsIn", gap * 1000.0f, 1.0f);
            float const dx = target.x - ship->GetX();
            float const dy = target.y - ship->GetY();
            ship->BeginAnimation();
            if (gap > 0)
                ship->AddAnimationDelay(gap);
            ship->SetAngle(LandingAngle(dx, dy, ship->GetAngle()));
            ship->SetPosition(target.x, target.y);
            ship->SetScaleXY(0.0001f, 0.0001f);
            // The tilt about Y goes to 30 degrees for the first keyframe and back to zero for the
            // second, so the two values must be set in this order, each before its own keyframe.
            ship->SetModelValue(TEV::Component::PARAM_ANGLE_Y, kLandingPi / 6.0f);
            ship->AddAnimRotYKeyframe(1.5f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
            ship->SetModelValue(TEV::Component::PARAM_ANGLE_Y, 0.0f);
            ship->AddAnimationKeyframe(4.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(0));
            // Grows only for a ship that was sent off; a player without a ship leaves no hole in
            // the series 0, 0.5, 1.0.
            gap += kLandingGap;
        }
        step = 2;
        Delay(500);
        break;
    }
    case 2: {
        if (Kiln::Camera3D* camera = scene->lane ? scene->lane->GetCamera3D() : nullptr) {
            camera->BeginAnimation(true);
            CIwFVec2 const at = scene->campaignStation
                                    ? CIwFVec2(scene->campaignStation->GetX(), scene->campaignStation->GetY())
                                    : CIwFVec2(0.0f, 0.0f);
            // The fields written between BeginAnimation and CommitAnimation are where the camera
            // ends up: close to the station, over 4.8 seconds.
            camera->center = CIwFVec3(at.x + 30.0f, at.y + 250.0f, 0.0f);
            camera->dist = 0.1f;
            camera->theta = 60.0f;
            camera->dirty = true;
            camera->CommitAnimation(4.8f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
        }
        float width = 0;
        float height = 0;
        VirtualScreenSize(width, height);
        blackout = new TEV::Area(0, 0, 0, 255);
        blackout->SetSize(width, height);
        blackout->SetDrawLayer(7);
        blackout->SetAnimLayer(7);
        // Starts fully transparent, so that the fade below has something to rise from.
        blackout->SetModelAlpha(0);
        if (scene->GetRoot())
            scene->GetRoot()->Add(Ptr<TEV::Component>(blackout.Get()));
        // The 3 seconds of delay and 1.5 of fading equal the 4500 waited below, so the flight
        // finishes once the screen is black. Changing one means changing the other.
        landingFade(*blackout, 255, 3.0f, 1.5f);
        step = 3;
        Delay(4500);
        break;
    }
    case 3:
        // Advanced before the calls below, so a further OneStep lands in the default branch and
        // cannot finish the flight twice.
        step = 4;
        scene->FinishFlight();
        // The session is looked up again after FinishFlight instead of reusing kq, which was
        // fetched before it and might no longer be current.
        if (GameSession* still = GetZUDezeSession())
            still->ClearStates();
        break;
    default:
        break;
    }
}

}  // namespace KQ
