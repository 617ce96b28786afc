#include "KQFlightLane.h"

#include "KQFlightAI.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightDay, "FlightDay");
KILN_DEFINE_CLASS_NAME(FlightLane, "FlightLane");

namespace {

constexpr const char* kDayPicture = "flightScene/flightDay.png";
// A day marker's height as a share of the day pitch.
constexpr float kDayShare = 0.55f;
// The track shown in front of the leader's bow, in units.
constexpr float kFrontRoom = 0.5f;
// Behind the last ship's stern on a wide screen, in units.
constexpr float kWideRearRoom = 0.25f;
// Canvas rows a wide screen's overview leaves under the last ship's stern.
constexpr float kWideFootRoom = 60.0f;
// The least share of the whole window's length a wide screen's view of the ships spans.
constexpr float kWideLeastSpan = 0.6f;
// The pitch of a wide screen's usual overview, in degrees (the narrow one's is 50).
constexpr float kWideCamTheta = 15.0f;
// The most a wide screen's overview enlarges the ships in their places.
constexpr float kWideMostShipScale = 2.5f;
// The least room left between two neighbouring ships so enlarged, in units.
constexpr float kWideShipGap = 0.2f;
// Seconds in which the score rows move to their places.
constexpr float kScoreRowSeconds = 1.5f;

int32_t roundHalfAway(double v)
{
    return int32_t(std::round(v));
}

float dayPitchLength()
{
    return FlightLane::LANE_PARAMS.unit * FlightLane::LANE_PARAMS.dayPitch;
}

// The room an occupied day adds on each side of its own pitch.
float shipRoom()
{
    auto const& p = FlightLane::LANE_PARAMS;
    return p.unit * (1.0f - p.dayPitch - p.shipMargin) / 2.0f;
}

struct ScreenSize {
    float width = 1536.0f;
    float height = 2048.0f;
    Kiln::VirtualScreen const* screen = nullptr;
};

ScreenSize screenSize()
{
    ScreenSize s;
    if (Game* game = GetZUDeze())
        if (Kiln::VirtualScreen const* screen = game->GetVirtualScreen()) {
            s.screen = screen;
            if (screen->GetVirtualWidth() > 0 && screen->GetVirtualHeight() > 0) {
                s.width = std::trunc(screen->GetVirtualWidth());
                s.height = std::trunc(screen->GetVirtualHeight());
            }
        }
    return s;
}

// The corners of every tile of a ship on the canvas, in the cells' order, each tile's four
// as (0, 0), (w, 0), (0, h), (w, h): the tile's transform is fetched once for its four, since
// each fetch walks the tree up to the root. The same arithmetic as a component's own
// conversion of a point, so the corners come out exactly alike.
template <class Visit>
void forEachCorner(TEV::Component& component, Visit&& visit)
{
    CIwFMat const m = component.GetModelTransformCenter();
    float const w = component.GetWidth();
    float const h = component.GetHeight();
    for (int corner = 0; corner < 4; ++corner) {
        float const x = corner % 2 ? w : 0.0f;
        float const y = corner / 2 ? h : 0.0f;
        visit(CIwFVec2(x * m.m[0][0] + y * m.m[1][0] + 0.0f * m.m[2][0] + m.t.x,
                       x * m.m[0][1] + y * m.m[1][1] + 0.0f * m.m[2][1] + m.t.y));
    }
}

template <class Visit>
void forEachTileCorner(Ship& ship, Visit&& visit)
{
    for (unsigned int i = 0; i < ship.slots.size(); ++i) {
        ShipSlot const* cell = ship.slots[i].Get();
        if (ShipPart* const part = cell ? cell->HeldPart() : nullptr)
            forEachCorner(*part, visit);
    }
}

}  // namespace

// ---- FlightDay ---------------------------------------------------------------------------------

FlightDay::FlightDay() = default;

FlightDay::~FlightDay() = default;

void FlightDay::CreateEmptyDay()
{
    player = nullptr;
    if (!image) {
        image = new TEV::Area(kDayPicture, TEV::Area::BG_IMAGE);
        image->SetPivot(0.5f, 0.5f);
        image->SetDrawLayer(0);
        image->SetAnimLayer(0);
        Add(Ptr<TEV::Component>(image.Get()));
    }
    SetVisible(false);
}

float FlightDay::GetTextureRatio() const
{
    Kiln::Texture* texture = image ? image->GetTexture() : nullptr;
    if (!texture || texture->getVirtualHeight() <= 0)
        return 1.0f;
    return float(texture->getVirtualWidth()) / float(texture->getVirtualHeight());
}

void FlightDay::SetSize(float w, float h)
{
    if (image) {
        image->SetSize(w, h);
        image->SetPosition(w / 2.0f, h / 2.0f);
    }
    TEV::Area::SetSize(w, h);
}

void FlightDay::SetPlayer(Player* value)
{
    player = value;
    if (value && lane)
        lane->NoteDayTaken();
}

bool FlightDay::Update(float dt)
{
    FlightLane* const owner = lane && GetParent() == lane ? lane : nullptr;
    if (owner && image && owner->HadSessionAtUpdate()) {
        // Days under a ship vanish; days three pitches away from every ship are opaque. The
        // days behind the rearmost ship run towards the camera, where one would be a large
        // blank shape at the window's edge: they show only once a ship moves back onto them.
        if (owner->IsBehindRearmostShip(*this)) {
            image->SetModelAlpha(0);
            return TEV::Area::Update(dt);
        }
        float const cap = 3.0f * dayPitchLength();
        float d = cap;
        owner->ForEachPlayerInOrder([&](Player const& p) {
            if (!p.ship)
                return;
            float const dx = p.ship->GetX() - GetX();
            float const dy = p.ship->GetY() - GetY();
            d = std::min(d, std::sqrt(dx * dx + dy * dy));
        });
        float const s = d / cap;
        float const alpha = std::clamp(255.0f * (3.0f * s * s - 2.0f * s * s * s), 0.0f, 255.0f);
        image->SetModelAlpha(uint8_t(alpha));
    }
    return TEV::Area::Update(dt);
}

// ---- FlightLane --------------------------------------------------------------------------------

FlightLane::FlightLane() = default;

FlightLane::~FlightLane() = default;

std::vector<int32_t> FlightLane::StartPositions(const std::vector<int32_t>& finishPositions, int32_t round)
{
    int32_t const factor = round + 1;
    std::vector<int32_t> p(finishPositions.size(), 0);
    int32_t highest = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (finishPositions[i] >= 0) {
            p[i] = finishPositions[i] * factor;
            highest = std::max(highest, p[i]);
        }
    // Without a token a player starts behind every token holder, one gap apart, in session
    // order: never on a shared day ahead of the winner.
    int32_t k = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (finishPositions[i] < 0)
            p[i] = highest + factor * ++k;
    // Two holders of one number (a damaged save) still get a day each.
    std::vector<size_t> order(p.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&p](size_t a, size_t b) { return p[a] < p[b]; });
    for (size_t j = 1; j < order.size(); ++j)
        p[order[j]] = std::max(p[order[j]], p[order[j - 1]] + 1);
    return p;
}

int32_t FlightLane::MinVisibleDays(float size, float screenWidth, float screenHeight)
{
    if (screenWidth <= 0)
        return 13;
    return roundHalfAway(((size - 192.0) * 5.0 / 192.0 + 13.5) * screenHeight / screenWidth);
}

int FlightLane::GetInitialGaps() const
{
    GameSession* session = GetZUDezeSession();
    return (session ? session->GetRound() : 0) + 1;
}

void FlightLane::InitLaneByPlayers(float border)
{
    GameSession* session = GetZUDezeSession();
    ScreenSize const screen = screenSize();
    float const W = screen.width;
    float const H = screen.height;
    std::vector<Ptr<Player>> players;
    if (session)
        for (int i = 0; i < session->GetPlayersCount(); ++i) {
            Ptr<Player> player = session->GetKQPlayer(i);
            if (player && player->ship && !player->ship->resigned)
                players.push_back(player);
        }

    // The tallest ship's room decides what is left for the track and the avatars.
    float g = 0.0f;
    for (Ptr<Player> const& player : players)
        if (ShipPlan const* plan = player->ship->plan.Get())
            g = std::max(g, (float(plan->height) - 0.15f) * W / (2.0f * border + float(plan->width)) + 160.0f);
    laneHeight = std::max(H - g, 450.0f);
    if (!players.empty()) {
        float const bar = screen.screen ? screen.screen->GetBiggerHeight(85.0f, 0.18f) : 85.0f;
        float const t = (laneHeight - bar) / (float(players.size()) * 1.2f);
        float const inches = screen.screen ? screen.screen->ConvertVirtualWidthToInches(W) : 0.0f;
        float const u = inches > 0 ? 0.4f * W / inches : 192.0f;
        avatarSize = t > u || t < 192.0f ? std::max(192.0f, std::min(t, u)) : t;
    }
    minVisibleDays = MinVisibleDays(avatarSize, W, H);
    Game* game = GetZUDeze();
    if (game && game->missionHandler && game->missionHandler->GetCurrentShipType() == ShipPlan::TypeIII &&
        defaultCamTheta > 44.0f)
        defaultCamTheta = 44.0f;
    camTheta = defaultCamTheta;

    std::vector<int32_t> finish;
    for (Ptr<Player> const& player : players)
        finish.push_back(player->orderToken);
    std::vector<int32_t> const p = StartPositions(finish, session ? session->GetRound() : 0);
    int32_t n = minVisibleDays;
    int32_t z = 0;
    if (!p.empty()) {
        int32_t const vmin = *std::min_element(p.begin(), p.end());
        int32_t const vmax = *std::max_element(p.begin(), p.end());
        int32_t const e = vmax - vmin + 1;
        n = std::max(roundHalfAway(e * 1.45 + 2.0), minVisibleDays);
        z = std::max(roundHalfAway(e * 0.45), n - 2 - e) - vmin;
        for (int32_t v : p)
            n = std::max(n, z + v + 2);
    }

    for (Ptr<FlightDay> const& day : days)
        day->RemoveFromParent();
    days.clear();
    takenDaysStale = true;
    pendingMoves.clear();
    for (Ptr<FlightAvatar> const& avatar : avatars)
        avatar->RemoveFromParent();
    avatars.clear();
    keptClearOf.clear();
    for (int32_t i = 0; i < n; ++i)
        AddEmptyDay(false);
    firstVisibleDay = 0;
    lastVisibleDay = n - 1;

    for (size_t i = 0; i < players.size(); ++i) {
        Player* player = players[i].Get();
        player->orderToken = p[i];
        days[size_t(z + p[i])]->SetPlayer(player);
        Ship* ship = player->ship.Get();
        if (ship->GetParent() != this)
            Add(Ptr<TEV::Component>(ship));
        ship->SetPivot(0.5f, 0.5f);
        ship->SetUIFlight(true, true);
        Ptr<FlightAvatar> avatar = new FlightAvatar(avatarSize, avatarSize);
        avatar->InitByPlayer(player);
        avatar->SetPosition(0, 0);
        if (GetParent())
            GetParent()->Add(Ptr<TEV::Component>(avatar.Get()));
        avatars.push_back(avatar);
    }
    updateFlightAIs();
    CommitShipMovement(false, false);
    ArrangeTiles(false, false);
    FitCamera(0, false);
    AdjustAvatars(false, false);
}

void FlightLane::AddEmptyDay(bool atFront)
{
    Ptr<FlightDay> day = new FlightDay;
    day->SetLane(this);
    day->CreateEmptyDay();
    // A marker well inside its pitch: the day nearest the camera, drawn largest, stays
    // smaller than a ship.
    float const h = dayPitchLength() * kDayShare;
    day->SetSize(h * day->GetTextureRatio(), h);
    day->SetPivot(0.5f, 0.5f);
    float const x = GetWidth() / 2.0f;
    float const unit = LANE_PARAMS.unit;
    takenDaysStale = true;
    if (days.empty()) {
        day->SetPosition(x, unit / 2.0f);
        days.push_back(day);
        Add(Ptr<TEV::Component>(day.Get()));
        SetSize(GetWidth(), unit);
        return;
    }
    if (atFront) {
        // Nothing moves on screen: the days go one pitch down as the track goes one up.
        for (Ptr<FlightDay> const& d : days)
            d->SetPosition(d->GetX(), d->GetY() + dayPitchLength());
        day->SetPosition(x, unit / 2.0f);
        days.insert(days.begin(), day);
        SetPosition(GetX(), GetY() - dayPitchLength());
        ++firstVisibleDay;
        ++lastVisibleDay;
        for (PendingMove& move : pendingMoves) {
            ++move.from;
            ++move.to;
        }
    } else {
        day->SetPosition(x, days.back()->GetY() + dayPitchLength());
        days.push_back(day);
    }
    Add(Ptr<TEV::Component>(day.Get()));
    SetSize(GetWidth(), days.back()->GetY() + 4.0f * unit);
}

const std::vector<FlightDay*>& FlightLane::daysWithPlayers() const
{
    if (takenDaysStale) {
        takenDays.clear();
        for (Ptr<FlightDay> const& day : days)
            if (day->GetPlayer())
                takenDays.push_back(day.Get());
        takenDaysStale = false;
    }
    return takenDays;
}

bool FlightLane::IsBehindRearmostShip(const FlightDay& day) const
{
    // From the back: this day before any day with a ship, and some ship further forward.
    for (size_t i = days.size(); i-- > 0;) {
        if (days[i]->GetPlayer())
            return false;
        if (days[i].Get() == &day) {
            for (FlightDay* taken : daysWithPlayers())
                if (taken->GetPlayer())
                    return true;
            return false;
        }
    }
    return false;
}

int32_t FlightLane::dayOf(const Player* player) const
{
    if (!player)
        return -1;
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i]->GetPlayer() == player)
            return int32_t(i);
    return -1;
}

void FlightLane::AdvancePlayer(Kiln::WeakPtr<Player> player, int n)
{
    if (n == 0 || !player)
        return;
    int32_t a = dayOf(player.Get());
    if (a < 0) {
        S3E_TRACE("GAME", "Player %d is not on the track; the move of %d days is ignored", int(player->GetID().value),
                  n);
        return;
    }
    int32_t const count = int32_t(days.size());
    int32_t c = a;
    auto isFree = [this](int32_t i) { return !days[size_t(i)]->GetPlayer(); };
    for (int step = 0; step < n; ++step) {
        int32_t found = -1;
        for (int32_t i = std::min(c, count) - 1; i >= 0; --i)
            if (isFree(i)) {
                found = i;
                break;
            }
        c = found >= 0 ? found : std::min(c, 0) - 1;
    }
    for (int step = 0; step < -n; ++step) {
        int32_t found = -1;
        for (int32_t i = std::max(c + 1, 0); i < count; ++i)
            if (isFree(i)) {
                found = i;
                break;
            }
        c = found >= 0 ? found : std::max(count, c + 1);
    }
    if (c < 0) {
        for (int32_t i = 0; i < -c; ++i)
            AddEmptyDay(true);
        a -= c;
        c = 0;
    }
    while (int32_t(days.size()) <= c)
        AddEmptyDay(false);
    days[size_t(a)]->SetPlayer(nullptr);
    days[size_t(c)]->SetPlayer(player.Get());
    Ptr<Ship> ship = player->ship;
    for (PendingMove& move : pendingMoves)
        if (move.ship == ship) {
            move.from = a;
            move.to = c;
            return;
        }
    pendingMoves.push_back(PendingMove{ship, player.Get(), a, c});
}

void FlightLane::fitWindow(int32_t& first, int32_t& last)
{
    int32_t front = -1;
    int32_t rear = -1;
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i]->GetPlayer()) {
            if (front < 0)
                front = int32_t(i);
            rear = int32_t(i);
        }
    if (front < 0) {
        // Nobody on the track: the window stays as it is, and no day is added.
        first = firstVisibleDay;
        last = lastVisibleDay;
    } else {
        int32_t const end = rear + LANE_PARAMS.daysBehindLast;
        int32_t const length = std::max(minVisibleDays, roundHalfAway(1.45 * double(end - front + 1)));
        if (end - length < -1) {
            int32_t const add = length - end - 1;
            for (int32_t i = 0; i < add; ++i)
                AddEmptyDay(true);
            first = 0;
            last = length - 1;
        } else {
            first = end - length + 1;
            last = end;
        }
    }
    while (int32_t(days.size()) <= last)
        AddEmptyDay(false);
}

void FlightLane::CommitShipMovement(bool animate, bool animateMoves)
{
    int32_t first = 0;
    int32_t last = 0;
    fitWindow(first, last);
    // The moves in track order, leader first, whatever order they were made in.
    std::stable_sort(pendingMoves.begin(), pendingMoves.end(),
                     [](const PendingMove& a, const PendingMove& b) { return a.to < b.to; });
    auto owner = [](const PendingMove& move) { return move.player.Get(); };
    // The days hold the state before the moves while the new days take their old places.
    for (PendingMove const& move : pendingMoves)
        days[size_t(move.to)]->SetPlayer(nullptr);
    for (PendingMove const& move : pendingMoves)
        days[size_t(move.from)]->SetPlayer(owner(move));
    ArrangeTiles(false, true);
    firstVisibleDay = first;
    lastVisibleDay = last;
    for (PendingMove const& move : pendingMoves)
        days[size_t(move.from)]->SetPlayer(nullptr);
    for (PendingMove const& move : pendingMoves)
        days[size_t(move.to)]->SetPlayer(owner(move));
    ArrangeTiles(animate, false);
    if (animateMoves) {
        for (PendingMove const& move : pendingMoves) {
            Ship* ship = move.ship.Get();
            if (!ship)
                continue;
            FitShipToDay(ship, move.from, 0);
            int32_t const distance = std::abs(move.to - move.from);
            if (distance == 0)
                continue;
            if (!ship->IsTimelinePlaying())
                ship->BeginAnimation();
            float const each = LANE_PARAMS.animTime / float(distance);
            int32_t const dir = move.to > move.from ? 1 : -1;
            for (int32_t k = 1; k <= distance; ++k) {
                FitShipToDay(ship, move.from + dir * k, each * float(k));
                if (animate)
                    ship->AddAnimationKeyframe(each, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            }
        }
        pendingMoves.clear();
    }
    updateFlightAIs();
    if (onCommitOverview)
        onCommitOverview(animate);
    else
        SetUIShips(animate);
}

void FlightLane::updateFlightAIs() const
{
    std::vector<Player*> const lane = GetLaneAsVector();
    for (Ptr<Player> const& player : GetPlayersInOrder())
        if (player->HasAI() && player->flightAI)
            player->flightAI->UpdatePlayerPositions(lane);
}

void FlightLane::RemovePlayer(Player* player)
{
    if (!player || std::find(removedPlayers.begin(), removedPlayers.end(), Ptr<Player>(player)) != removedPlayers.end())
        return;
    removedPlayers.push_back(player);
    for (Ptr<FlightDay> const& day : days)
        if (day->GetPlayer() == player)
            day->SetPlayer(nullptr);
    // A move of the player that was not shown yet goes with it.
    pendingMoves.erase(std::remove_if(pendingMoves.begin(), pendingMoves.end(),
                                      [player](const PendingMove& m) { return m.ship == player->ship; }),
                       pendingMoves.end());
}

std::vector<Ptr<Player>> FlightLane::GetPlayersInOrder() const
{
    std::vector<Ptr<Player>> players;
    for (Ptr<FlightDay> const& day : days)
        if (Player* player = day->GetPlayer())
            players.push_back(player);
    return players;
}

std::vector<Ptr<Player>> FlightLane::GetPlayersLaneOrder() const
{
    return GetPlayersInOrder();
}

std::vector<Ptr<Player>> FlightLane::GetScoringOrder() const
{
    return scoringOrder;
}

void FlightLane::ClearPendingMoves()
{
    pendingMoves.clear();
}

std::vector<Player*> FlightLane::GetLaneAsVector() const
{
    std::vector<Player*> lane;
    lane.reserve(days.size());
    for (Ptr<FlightDay> const& day : days)
        lane.push_back(day->GetPlayer());
    return lane;
}

int FlightLane::GetPlayerOrder(const Player* player) const
{
    int order = 0;
    for (Ptr<FlightDay> const& day : days)
        if (Player* p = day->GetPlayer()) {
            ++order;
            if (p == player)
                return order;
        }
    return -1;
}

int32_t FlightLane::dayOfShip(const Ship* ship) const
{
    if (!ship)
        return -1;
    for (size_t i = 0; i < days.size(); ++i)
        if (Player* p = days[i]->GetPlayer())
            if (p->ship.Get() == ship)
                return int32_t(i);
    return -1;
}

Ship* FlightLane::GetShipBehind(const Ship* ship) const
{
    int32_t const at = dayOfShip(ship);
    if (at < 0)
        return nullptr;
    for (size_t i = size_t(at) + 1; i < days.size(); ++i)
        if (Player* p = days[i]->GetPlayer())
            return p->ship.Get();
    return nullptr;
}

Ship* FlightLane::GetShipBefore(const Ship* ship) const
{
    int32_t const at = dayOfShip(ship);
    for (int32_t i = at - 1; i >= 0; --i)
        if (Player* p = days[size_t(i)]->GetPlayer())
            return p->ship.Get();
    return nullptr;
}

FlightAvatar* FlightLane::GetAvatarByPlayer(const Player* player) const
{
    for (Ptr<FlightAvatar> const& avatar : avatars)
        if (avatar->GetPlayer() == player)
            return avatar.Get();
    return nullptr;
}

Kiln::String FlightLane::GetLaneLog() const
{
    Kiln::String line;
    int32_t rear = -1;
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i]->GetPlayer())
            rear = int32_t(i);
    bool met = false;
    for (int32_t i = 0; i <= rear; ++i) {
        if (Player* player = days[size_t(i)]->GetPlayer()) {
            met = true;
            line.Append(Kiln::String("<div color='000000'>.</div>"));
            line.Append(player->GetMsgName());
            line.Append(Kiln::String("<div color='000000'>.</div>"));
        } else if (met) {
            line.Append(Kiln::String(" <img src='flightScene/flightDayLog.png' height='f' /> "));
        }
    }
    return line;
}

// ---- Layout ------------------------------------------------------------------------------------

float FlightLane::sideMargin() const
{
    auto const& p = LANE_PARAMS;
    float const w = GetWidth();
    float const room = float(p.referenceDays - minVisibleDays);
    float const span = float(lastVisibleDay - firstVisibleDay);
    float const share = room != 0 ? 1.0f - (span - float(minVisibleDays)) / room : 1.0f;
    return w > 0 ? w * (1.0f - p.referenceWidth / w) * 0.5f * share + p.unit / 2.0f : p.unit / 2.0f;
}

float FlightLane::GetDayX(float f) const
{
    auto const& p = LANE_PARAMS;
    float const margin = sideMargin();
    float const angle = p.startAngle + f * (p.endAngle - p.startAngle);
    return margin + std::sin(angle) * (GetWidth() - 2.0f * margin);
}

float FlightLane::GetDayRot(float f, float windowLength) const
{
    auto const& p = LANE_PARAMS;
    if (windowLength == 0)
        return 0;
    float const margin = sideMargin();
    float const angle = p.startAngle + f * (p.endAngle - p.startAngle);
    return std::atan(std::cos(angle) * (p.endAngle - p.startAngle) * (GetWidth() - 2.0f * margin) / windowLength);
}

void FlightLane::setDayLayout(FlightDay* day, float t, float y0, float windowLength, bool animate)
{
    day->SetVisible(true);
    if (animate)
        day->BeginAnimation();
    float const f = windowLength != 0 ? (t - y0) / windowLength : 0.0f;
    day->SetPosition(GetDayX(f), t);
    day->SetAngle(GetDayRot(f, windowLength));
    if (animate)
        day->AddAnimationKeyframe(LANE_PARAMS.animTime, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void FlightLane::ArrangeTiles(bool animate, bool skipWindow)
{
    if (days.empty())
        return;
    auto const& p = LANE_PARAMS;
    int32_t const f = std::clamp(firstVisibleDay, 0, int32_t(days.size()) - 1);
    int32_t const l = std::clamp(lastVisibleDay, f, int32_t(days.size()) - 1);
    float const pitch = dayPitchLength();
    float const room = shipRoom();
    float const y0 = days[size_t(f)]->GetY();
    float const n = float(GetPlayersInOrder().size());
    float const windowLength = pitch * float(l - f) + 2.0f * room * n;
    float t = y0 - pitch * float(f);
    for (int32_t i = 0; i < int32_t(days.size()); ++i) {
        FlightDay* day = days[size_t(i)].Get();
        Player* player = day->GetPlayer();
        if (skipWindow && i >= f && i <= l) {
            t += pitch + (player ? 2.0f * room : 0.0f);
            continue;
        }
        if (player)
            t += room;
        setDayLayout(day, t, y0, windowLength, animate);
        if (!player) {
            t += pitch;
            continue;
        }
        t += room + pitch;
        Ship* ship = player->ship.Get();
        bool const moving = std::any_of(pendingMoves.begin(), pendingMoves.end(),
                                        [ship](const PendingMove& m) { return m.ship.Get() == ship; });
        if (!ship || moving)
            continue;
        ship->RemoveAnimation(nullptr);
        if (animate)
            ship->BeginAnimation();
        ship->SetPosition(day->GetX(), day->GetY());
        ship->SetAngle(day->GetAngle());
        if (animate)
            ship->AddAnimationKeyframe(p.animTime, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
}

void FlightLane::FitShipToDay(Ship* ship, int32_t index, float time)
{
    FlightDay* day = GetDay(size_t(std::max(index, 0)));
    if (!ship || !day)
        return;
    GameSession* session = GetZUDezeSession();
    if (time < 0 || (session && session->GetLoadingMode() == TEV::EventSession::LOADING_SILENT) ||
        !day->IsTimelinePlaying()) {
        ship->SetPosition(day->GetX(), day->GetY());
        ship->SetAngle(day->GetAngle());
        return;
    }
    CIwFVec2 const at = day->GetAnimatedPosInTime(time, true);
    ship->SetPosition(at.x, at.y);
    ship->SetAngle(day->GetAnimatedRotInTime(time, true));
}

void FlightLane::syncCamera(bool animating)
{
    if (!camera)
        return;
    if (!animating && !camera->IsAnimating())
        camera->cur = Kiln::Camera3D::Params{camera->theta, camera->phi, camera->fov, camera->center, camera->dist};
    camera->dirty = true;
}

CIwFVec2 FlightLane::TrackToScreen(float x, float y) const
{
    CIwFVec3 const world(GetX() + x, GetY() + y, 0.0f);
    if (!camera)
        return CIwFVec2(world.x, world.y);
    return camera->WorldToScreenCoords(world, false);
}

void FlightLane::ScaleShipsAndDays(float scale, bool animate)
{
    ScaleShipsAndDays(std::vector<float>(days.size(), scale), animate);
}

void FlightLane::ScaleShipsAndDays(const std::vector<float>& scales, bool animate)
{
    auto apply = [animate](TEV::Component* c, float scale) {
        if (!c)
            return;
        if (animate) {
            c->RemoveAnimation(TEV::Component::ANIM_SCALEX_HASH);
            c->RemoveAnimation(TEV::Component::ANIM_SCALEY_HASH);
            c->BeginAnimation();
        }
        c->SetScaleXY(scale, scale);
        if (animate)
            c->AddAnimationKeyframe(LANE_PARAMS.animTime, Kiln::ANIM_EASE_CUB_INOUT, Kiln::ANIM_EASE_NONE);
    };
    for (size_t i = 0; i < days.size(); ++i) {
        Ptr<FlightDay> const& day = days[i];
        float const scale = i < scales.size() ? scales[i] : 1.0f;
        apply(day.Get(), scale);
        if (Player* player = day->GetPlayer())
            apply(player->ship.Get(), scale);
    }
}

std::vector<float> FlightLane::ClearShipScales(int32_t first, int32_t last, float most)
{
    // Each ship's tile corners about its place at scale 1; neighbours along the track are the
    // ships on the next occupied days. Two neighbours stand clear while their reaches toward
    // each other, along the line between their places, leave the gap between them: a ship
    // wider than it is long may stand nearer than its corners' circle would allow.
    struct Shape {
        size_t day;
        CIwFVec2 centre;
        std::vector<CIwFVec2> corners;
    };
    std::vector<Shape> shapes;
    for (int32_t i = first; i <= last && i < int32_t(days.size()); ++i) {
        Player const* player = i >= 0 ? days[size_t(i)]->GetPlayer() : nullptr;
        Ship* ship = player ? player->ship.Get() : nullptr;
        float const scale = ship ? ship->GetScaleX() : 0.0f;
        if (!ship || scale <= 0.0f)
            continue;
        Shape shape{size_t(i), CIwFVec2(GetX() + ship->GetX(), GetY() + ship->GetY()), {}};
        forEachTileCorner(*ship, [&](CIwFVec2 const& at) {
            shape.corners.emplace_back((at.x - shape.centre.x) / scale, (at.y - shape.centre.y) / scale);
        });
        if (!shape.corners.empty())
            shapes.push_back(std::move(shape));
    }
    auto reach = [](Shape const& shape, float ux, float uy) {
        float r = 0.0f;
        for (CIwFVec2 const& c : shape.corners)
            r = std::max(r, c.x * ux + c.y * uy);
        return r;
    };
    // The most each pair of neighbours may take, both at once; a ship takes the less of its
    // two pairs' (a pair's bound holds for both of its ships, so any two scales under it keep
    // them apart).
    float const gap = kWideShipGap * LANE_PARAMS.unit;
    std::vector<float> pairBound(shapes.size() > 1 ? shapes.size() - 1 : 0, most);
    for (size_t i = 1; i < shapes.size(); ++i) {
        float const dx = shapes[i].centre.x - shapes[i - 1].centre.x;
        float const dy = shapes[i].centre.y - shapes[i - 1].centre.y;
        float const apart = std::hypot(dx, dy);
        float const ux = apart > 0.0f ? dx / apart : 0.0f, uy = apart > 0.0f ? dy / apart : 0.0f;
        float const reaches = reach(shapes[i - 1], ux, uy) + reach(shapes[i], -ux, -uy);
        if (reaches > 0.0f)
            pairBound[i - 1] = std::min(most, (apart - gap) / reaches);
    }
    std::vector<float> scales(days.size(), 0.0f);
    float least = most;
    for (size_t i = 0; i < shapes.size(); ++i) {
        float scale = most;
        if (i > 0)
            scale = std::min(scale, pairBound[i - 1]);
        if (i + 1 < shapes.size())
            scale = std::min(scale, pairBound[i]);
        scale = std::max(1.0f, scale);
        scales[shapes[i].day] = scale;
        least = std::min(least, scale);
    }
    // The days without a ship keep the look of the least enlarged ship's.
    for (float& scale : scales)
        if (scale <= 0.0f)
            scale = shapes.empty() ? 1.0f : least;
    return scales;
}

void FlightLane::FitCamera(float duration, bool alignLeft)
{
    if (days.empty())
        return;
    if (!camera) {
        camera = new Kiln::Camera3D;
        SetCamera(camera.Get());
    }
    auto const& p = LANE_PARAMS;
    constexpr double pi = 3.14159265358979323846;
    int32_t const f = std::clamp(firstVisibleDay, 0, int32_t(days.size()) - 1);
    int32_t const l = std::clamp(lastVisibleDay, f, int32_t(days.size()) - 1);
    ScreenSize const screen = screenSize();
    // A wide screen is short: at the usual pitch the far ships of a track that runs up the
    // screen shrink to specks. Its usual view looks down more steeply, so that every ship
    // is drawn near the same size and its shape shows; a card's own pitch holds.
    bool const wide = screen.width > screen.height;
    // Its ships, spread over the track's length on the short height, are drawn larger in
    // their places as far as their neighbours leave room; a close view's scale goes.
    // Elsewhere every ship keeps its own size, checked without a list made per fit.
    if (wide && camTheta == defaultCamTheta && topClear > 0.0f) {
        std::vector<float> const shipScales = ClearShipScales(f, l, kWideMostShipScale);
        if (focusedShip || shownShipScales != shipScales)
            ScaleShipsAndDays(shipScales, duration > 0);
        shownShipScales = shipScales;
    } else {
        bool const unscaled =
            shownShipScales.size() == days.size() &&
            std::all_of(shownShipScales.begin(), shownShipScales.end(), [](float scale) { return scale == 1.0f; });
        if (focusedShip || !unscaled)
            ScaleShipsAndDays(1.0f, duration > 0);
        shownShipScales.assign(days.size(), 1.0f);
    }
    float const theta = wide && camTheta == defaultCamTheta ? std::min(camTheta, kWideCamTheta) : camTheta;
    double yF = GetY() + days[size_t(f)]->GetY() - dayPitchLength();
    double yB = GetY() + days[size_t(l)]->GetY() + p.unit * p.rearEdge;
    if (theta < 50.0f)
        yF += (50.0 - theta) * (yB - yF) * p.frontMarginFactor / 50.0;
    // A ship's tiles may reach past its day: the whole of every ship is shown, `front` ahead
    // of the leader's bow and `rear` behind the last stern.
    auto reach = [&](double front, double rear, double& first, double& last) {
        for (int32_t i = f; i <= l; ++i) {
            Player const* player = days[size_t(i)]->GetPlayer();
            Ship* ship = player ? player->ship.Get() : nullptr;
            if (!ship)
                continue;
            forEachTileCorner(*ship, [&](CIwFVec2 const& at) {
                double const y = double(at.y);
                first = std::min(first, y - front);
                last = std::max(last, y + rear);
            });
        }
    };
    // A wide screen is short: its view holds the ships alone, from the leader's bow to the
    // last one's stern, not the free days around them, so that they are drawn larger; but
    // never much nearer than the whole window's view, so that a ship or two alone stay ships
    // on a track. The leader's bow stays a little clear of the status bar across the
    // screen's top (measured on the screen below where the bar is known).
    double const leastSpan = kWideLeastSpan * (yB - yF);
    reach(double(kFrontRoom * p.unit), 0.0, yF, yB);
    double tightF = 1e30, tightB = -1e30;
    bool tight = wide && camTheta == defaultCamTheta && topClear > 0.0f;
    if (tight) {
        reach(0.0, double(kWideRearRoom * p.unit), tightF, tightB);
        tight = tightB - tightF >= leastSpan;
    }
    if (tight) {
        yF = tightF;
        yB = tightB;
    }
    // The vertical field of view is the target's own; the sines hang on it and the pitch
    // alone, which seldom change between fits.
    float const fov = camera->fov;
    if (fitAngles.fov != fov || fitAngles.theta != theta) {
        double const v = double(fov) * pi / 180.0;
        double const h = v / 2.0;
        double const th = double(theta) * pi / 180.0;
        fitAngles = FitAngles{fov,
                              theta,
                              std::sin(pi / 2.0 - h + th),
                              std::sin(v),
                              std::sin(th + pi / 2.0),
                              std::sin(pi / 2.0 - h - th),
                              std::sin(h)};
    }
    float const projection = camera->GetProjDist(false);
    auto frame = [&] {
        double const D = std::abs(yF - yB) * fitAngles.nearSide / fitAngles.field / fitAngles.farSide;
        camera->theta = theta;
        camera->phi = 0.0f;
        camera->dist = projection > 0 ? float(fitAngles.distanceShare * D / projection) : 1.0f;
        // The track stands at x 0 but in the score view, which moves it away from the camera.
        camera->center = CIwFVec3(GetDayX(p.overviewCenterT), float(yF + fitAngles.centreShare * D), 0.0f);
        camera->dirty = true;
    };
    if (duration != 0)
        camera->BeginAnimation(true);
    frame();
    // What stands across the screen's top (the status bar) leaves the leader's bow clear,
    // and a wide screen's ships reach from there to its foot: measured on the screen, the
    // camera comes nearer or goes back and slides along the track, a few rounds as the
    // perspective settles.
    // With no ship left on the visible days their markers are what must stay clear.
    auto span = [&](float& top, float& bottom, float& topScale) {
        top = 1e9f;
        bottom = -1e9f;
        auto measure = [&](CIwFVec2 const& world) {
            CIwFVec3 const at(world.x, world.y, 0.0f);
            float const y = camera->WorldToScreenCoords(at, false).y;
            if (y < top) {
                top = y;
                topScale = camera->GetScale(at, false);
            }
            bottom = std::max(bottom, y);
        };
        for (int32_t i = f; i <= l; ++i) {
            Player const* player = days[size_t(i)]->GetPlayer();
            if (Ship* ship = player ? player->ship.Get() : nullptr)
                forEachTileCorner(*ship, measure);
        }
        if (top > bottom)
            for (int32_t i = f; i <= l; ++i)
                forEachCorner(*days[size_t(i)], measure);
        return top <= bottom;
    };
    float const foot = screen.height - kWideFootRoom;
    float const leastDist = tight ? kWideLeastSpan * camera->dist : 0.0f;
    for (int round = 0; round < 8 && topClear > 0.0f; ++round) {
        float top = 0.0f, bottom = 0.0f, topScale = 0.0f;
        if (!span(top, bottom, topScale) || topScale <= 0.0f)
            break;
        if (tight ? std::fabs(top - topClear) < 2.0f && std::fabs(bottom - foot) < 2.0f : top >= topClear)
            break;
        if (tight && bottom > top) {
            camera->dist = std::max(
                leastDist, camera->dist * std::clamp((bottom - top) / std::max(foot - topClear, 1.0f), 0.5f, 2.0f));
            camera->dirty = true;
            if (!span(top, bottom, topScale) || topScale <= 0.0f)
                break;
        }
        // The camera looks along y: sliding it back moves everything down the screen.
        camera->center.y -= (topClear - top) / topScale;
        camera->dirty = true;
    }
    if (alignLeft) {
        float const wx = camera->ScreenToWorldCoords(0.0f, 0.0f, false).x;
        camera->center.x += GetDayX(0.0f) + p.unit / 2.0f - wx;
        camera->dirty = true;
    }
    if (duration != 0)
        camera->CommitAnimation(duration, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_QUAD_INOUT);
    syncCamera(duration != 0);
    focusedShip = nullptr;
}

bool FlightLane::Update(float dt)
{
    bool const result = TEV::Area::Update(dt);
    sessionAtUpdate = GetZUDezeSession() != nullptr;
    if (focusedShip && !focusedShip->resigned && camera) {
        std::vector<Box> const now = closeViewObstacles();
        size_t const riders = ridersShown();
        if (now != fitObstacles || riders != fitRiders) {
            std::vector<bool> const passed(now.size(), false);
            fitRiders = riders;
            if (coveringObstacle(*focusedShip, now, passed) < now.size())
                FitCameraOnShip(focusedShip.Get(), focusedBorder, true);
            else
                fitObstacles = now;
        }
    } else if (camera && !focusedShip && scorePage < 0 && GetX() == 0.0f) {
        // The overview: a bubble shown or gone since the avatars were laid out moves them.
        std::vector<Ptr<Player>> const order = GetPlayersInOrder();
        std::vector<float> const tops = overviewAvatarTops(order);
        for (size_t i = 0; i < order.size(); ++i) {
            FlightAvatar* avatar = GetAvatarByPlayer(order[i].Get());
            if (!avatar || std::fabs(avatar->GetY() - tops[i]) < 1.0f)
                continue;
            avatar->RemoveAnimation(TEV::Component::ANIM_POSITION_HASH);
            avatar->BeginAnimation();
            avatar->SetPosition(avatar->GetX(), tops[i]);
            avatar->AddAnimationKeyframe(LANE_PARAMS.animTime / 4.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        }
    }
    return result;
}

void FlightLane::KeepClearOf(TEV::Component* component)
{
    if (component && std::find(keptClearOf.begin(), keptClearOf.end(), component) == keptClearOf.end())
        keptClearOf.push_back(Ptr<TEV::Component>(component));
}

void FlightLane::StopKeepingClearOf(TEV::Component* component)
{
    keptClearOf.erase(std::remove(keptClearOf.begin(), keptClearOf.end(), component), keptClearOf.end());
}

std::vector<FlightLane::Box> FlightLane::ShownTileBoxes()
{
    std::vector<Box> boxes;
    if (!camera || days.empty())
        return boxes;
    int32_t const f = std::clamp(firstVisibleDay, 0, int32_t(days.size()) - 1);
    int32_t const l = std::clamp(lastVisibleDay, f, int32_t(days.size()) - 1);
    for (int32_t i = f; i <= l; ++i) {
        Player const* player = days[size_t(i)]->GetPlayer();
        Ship* ship = player ? player->ship.Get() : nullptr;
        if (!ship || !ship->IsVisible())
            continue;
        for (unsigned int c = 0; c < ship->slots.size(); ++c) {
            ShipSlot const* cell = ship->slots[c].Get();
            ShipPart* const part = cell ? cell->HeldPart() : nullptr;
            if (!part || !part->IsVisible())
                continue;
            Box tile{1e9f, -1e9f, 1e9f, -1e9f};
            forEachCorner(*part, [&](CIwFVec2 const& world) {
                CIwFVec2 const at = camera->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), false);
                tile.left = std::min(tile.left, at.x);
                tile.right = std::max(tile.right, at.x);
                tile.top = std::min(tile.top, at.y);
                tile.bottom = std::max(tile.bottom, at.y);
            });
            boxes.push_back(tile);
        }
    }
    return boxes;
}

void FlightLane::KeepClearAsTiles(TEV::Component* component)
{
    if (component && std::find(keptClearAsTiles.begin(), keptClearAsTiles.end(), component) == keptClearAsTiles.end())
        keptClearAsTiles.push_back(Ptr<TEV::Component>(component));
}

size_t FlightLane::ridersShown()
{
    keptClearAsTiles.erase(std::remove_if(keptClearAsTiles.begin(), keptClearAsTiles.end(),
                                          [](Ptr<TEV::Component> const& c) { return !c->GetParent(); }),
                           keptClearAsTiles.end());
    return size_t(std::count_if(keptClearAsTiles.begin(), keptClearAsTiles.end(),
                                [](Ptr<TEV::Component> const& c) { return c->IsVisible(); }));
}

namespace {

// A component's box on the canvas as laid out, not as an animation shows it now.
FlightLane::Box canvasBox(TEV::Component& component)
{
    FlightLane::Box box{1e9f, -1e9f, 1e9f, -1e9f};
    CIwFVec2 corners[4];
    component.GetWorldCornersCenter2(corners);
    for (CIwFVec2 const& at : corners) {
        box.left = std::min(box.left, at.x);
        box.right = std::max(box.right, at.x);
        box.top = std::min(box.top, at.y);
        box.bottom = std::max(box.bottom, at.y);
    }
    return box;
}

bool overlap(FlightLane::Box const& a, FlightLane::Box const& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::vector<FlightLane::Box> FlightLane::closeViewObstacles() const
{
    std::vector<Box> boxes;
    float bottom = 0.0f;
    for (Ptr<FlightAvatar> const& avatar : avatars)
        bottom = std::max(bottom, avatar->GetY() + avatarSize);
    float const W = screenSize().width;
    if (bottom > 0.0f)
        boxes.push_back(Box{W - avatarSize, W, 0.0f, bottom});
    for (Ptr<FlightAvatar> const& avatar : avatars) {
        if (!avatar->IsVisible())
            continue;
        for (TEV::Component* bubble : {static_cast<TEV::Component*>(avatar->GetMainBubble()),
                                       static_cast<TEV::Component*>(avatar->GetSecondBubble())})
            if (bubble && bubble->IsVisible())
                boxes.push_back(canvasBox(*bubble));
    }
    for (Ptr<TEV::Component> const& component : keptClearOf)
        if (component->IsVisible() && component->GetParent())
            boxes.push_back(canvasBox(*component));
    return boxes;
}

size_t FlightLane::coveringObstacle(Ship& ship, const std::vector<Box>& obstacles, const std::vector<bool>& passed)
{
    // A little room between a tile and what stands beside it.
    constexpr float gap = 12.0f;
    std::vector<TEV::Component*> shown;
    for (Ptr<ShipPart> const& part : PartsOf(ship))
        if (part && part->IsVisible())
            shown.push_back(part.Get());
    for (Ptr<TEV::Component> const& rider : keptClearAsTiles)
        if (rider->IsVisible() && rider->GetParent() == &ship)
            shown.push_back(rider.Get());
    // The column and row numbers name the cells a projectile comes along: a die or a bubble
    // over them hides the very number the player looks for. Only the digit's middle counts,
    // not the label's whole box.
    size_t const tiles = shown.size();
    if (ship.axisLabelsVisible)
        for (Ptr<TEV::BMLabel> const& label : ship.axisLabels)
            shown.push_back(label.Get());
    for (size_t n = 0; n < shown.size(); ++n) {
        TEV::Component* part = shown[n];
        float const inset = n < tiles ? 0.0f : 0.3f;
        Box tile{1e9f, -1e9f, 1e9f, -1e9f};
        for (int corner = 0; corner < 4; ++corner) {
            float const w = part->GetWidth(), h = part->GetHeight();
            CIwFVec2 const local(corner % 2 ? (1.0f - inset) * w : inset * w,
                                 corner / 2 ? (1.0f - inset) * h : inset * h);
            CIwFVec2 const world = part->GetWorldPosCenter2(local);
            CIwFVec2 const at = camera->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), false);
            tile.left = std::min(tile.left, at.x - gap);
            tile.right = std::max(tile.right, at.x + gap);
            tile.top = std::min(tile.top, at.y - gap);
            tile.bottom = std::max(tile.bottom, at.y + gap);
        }
        for (size_t i = 0; i < obstacles.size(); ++i)
            if (!passed[i] && overlap(tile, obstacles[i]))
                return i;
    }
    return obstacles.size();
}

FlightLane::Box FlightLane::clearedBox(const Box& box, const Box& obstacle, float shipWidth, float shipHeight, float W,
                                       float H)
{
    // The ship keeps at least a quarter of the canvas's side it shrinks along.
    Box below = box;
    below.top = std::max(box.top, obstacle.bottom);
    Box right = box;
    right.left = std::max(box.left, obstacle.right);
    Box left = box;
    left.right = std::min(box.right, obstacle.left);
    Box best = box;
    float bestZoom = 0.0f;
    for (Box const& b : {below, right, left}) {
        float const w = b.right - b.left;
        float const h = b.bottom - b.top;
        if (w < 0.25f * W || h < 0.25f * H)
            continue;
        float const zoom = std::max(shipWidth / w, shipHeight / h);
        if (bestZoom == 0.0f || zoom < bestZoom) {
            bestZoom = zoom;
            best = b;
        }
    }
    return best;
}

void FlightLane::FitCameraOnShip(Ship* ship, float border, bool animate)
{
    if (!ship)
        return;
    if (!camera) {
        camera = new Kiln::Camera3D;
        SetCamera(camera.Get());
    }
    if (focusedShip.Get() == ship && focusedRot == ship->GetAngle() && focusedBorder == border &&
        focusedFoot == detailFoot && fitObstacles == closeViewObstacles())
        return;
    GameSession* session = GetZUDezeSession();
    if (session && session->GetLoadingMode() == TEV::EventSession::LOADING_SILENT)
        animate = false;
    if (ship->resigned)
        border = 0.5f;
    ScreenSize const screen = screenSize();
    float const W = screen.width;
    float const H = screen.height;
    auto const& p = LANE_PARAMS;
    float const cell = ship->cellSize;
    float const ws = ship->GetWidth() - 2.0f * ship->gridLeft + 2.0f * border * cell;
    float const hs = ship->GetHeight() - 2.0f * ship->gridTop + 2.0f * border * cell;
    float const scale = ship->resigned || ws <= 0 ? 1.0f : p.unit * (1.0f - p.shipMargin) / (H / W) / ws;
    ScaleShipsAndDays(scale, animate);
    // A taller foot takes its height from the ship's: the ship stands above it, smaller.
    float const raise = detailFoot - kDetailFoot;
    float const tall = std::max(0.75f * H - raise, 0.25f * H);
    float zoom = std::max(ws * scale / W, hs * scale / tall);
    float const along = scale * (ship->GetHeight() * 0.5f - ship->gridTop + std::max(border - 0.5f, 0.0f) * cell);
    float o = zoom * H * 0.5f - detailFoot * zoom - along;
    float const r = ship->GetAngle();
    CIwFVec3 const c(GetX() + ship->GetX(), GetY() + ship->GetY(), 0.0f);
    CIwFVec3 target(c.x - o * std::sin(r), c.y - o * std::cos(r), c.z);
    float const dx = target.x - camera->cur.center.x;
    float const dy = target.y - camera->cur.center.y;
    float const distance = std::sqrt(dx * dx + dy * dy);
    // The same ship fitted again (its panel or a bubble changed) moves straight there.
    bool const wasFocused = focusedShip != nullptr && focusedShip.Get() != ship;
    float const d = wasFocused ? p.animTime * std::min(distance / 6000.0f, 1.0f) : p.animTime;
    camera->RemoveAnimation(nullptr);
    constexpr float toDegrees = 180.0f / 3.14159265f;
    if (animate) {
        camera->BeginAnimation(false);
        if (wasFocused) {
            camera->theta = 0.0f;
            camera->phi = (camera->cur.phi + r * toDegrees) / 2.0f;
            camera->center =
                CIwFVec3((camera->cur.center.x + target.x) / 2.0f, (camera->cur.center.y + target.y) / 2.0f, target.z);
            camera->dist =
                std::min(1.5f, distance * distance * distance / (2.0f * H * H * H)) + ship->GetWidth() / W + 0.1f;
            camera->AddAnimationKeyframe(d / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        }
    }
    camera->theta = 0.0f;
    camera->phi = r * toDegrees;
    camera->center = target;
    camera->dist = zoom;
    camera->dirty = true;
    // The ship stands clear of what is drawn over the track: each thing that covers one of
    // its tiles in turn narrows the ship's box from the side that leaves the ship largest.
    Box box{0.0f, W, H - detailFoot - tall, H - detailFoot};
    std::vector<Box> const obstacles = closeViewObstacles();
    std::vector<bool> passed(obstacles.size(), false);
    for (size_t round = 0; round <= obstacles.size(); ++round) {
        zoom = std::max(ws * scale / (box.right - box.left), hs * scale / (box.bottom - box.top));
        o = zoom * (box.bottom - H * 0.5f) - along;
        float const a = zoom * ((box.left + box.right) * 0.5f - W * 0.5f);
        target = CIwFVec3(c.x - (o * std::sin(r) + a * std::cos(r)), c.y - (o * std::cos(r) - a * std::sin(r)), c.z);
        camera->center = target;
        camera->dist = zoom;
        camera->dirty = true;
        size_t const covering = coveringObstacle(*ship, obstacles, passed);
        if (covering >= obstacles.size())
            break;
        passed[covering] = true;
        box = clearedBox(box, obstacles[covering], ws * scale, hs * scale, W, H);
    }
    syncCamera(animate);
    fitObstacles = obstacles;
    if (animate) {
        if (wasFocused)
            camera->AddAnimationKeyframe(d / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        else
            camera->AddAnimationKeyframe(d, Kiln::ANIM_EASE_CUB_INOUT, Kiln::ANIM_EASE_CUB_INOUT);
        camera->animNesting = -1;
    }
    focusedShip = ship;
    focusedRot = ship->GetAngle();
    focusedBorder = border;
    focusedFoot = detailFoot;
}

void FlightLane::SetUIDetail(Ship* ship, float border, bool animate)
{
    for (Ptr<FlightAvatar> const& avatar : avatars) {
        Player const* player = avatar->GetPlayer();
        avatar->SetSelected(player && ship && player->ship.Get() == ship, true);
    }
    if (focusedShip && focusedShip->resigned) {
        focusedShip->SetVisible(false);
        animate = false;
    }
    if (ship && ship->resigned) {
        ship->SetVisible(true);
        animate = false;
    }
    returnFromScoreView(animate);
    AdjustAvatars(true, animate);
    FitCameraOnShip(ship, border, animate);
    scorePage = -1;
}

CIwFVec2 FlightLane::GetEyecandyObjPos() const
{
    if (days.empty())
        return CIwFVec2(0.0f, 0.0f);
    double const f = firstVisibleDay;
    double const l = lastVisibleDay;
    int32_t const index = std::clamp(int32_t(std::round(f + 0.82 * (l - f))), 0, int32_t(days.size()) - 1);
    FlightDay const* day = days[size_t(index)].Get();
    return CIwFVec2(day->GetX() - (std::cos(day->GetAngle()) * 400.0f + 200.0f), day->GetY());
}

FlightLane::AvatarTopsCheck FlightLane::avatarTopsCheck;

std::vector<float> FlightLane::overviewAvatarTops(const std::vector<Ptr<Player>>& order)
{
    std::vector<float> tops = overviewAvatarTops(order, false);
    if (avatarTopsCheck.on) {
        TopsSearch const search = lastTopsSearch;
        avatarTopsCheck.layouts += 1;
        avatarTopsCheck.withBubbles += search.bubbled;
        avatarTopsCheck.tiles += search.tiles;
        avatarTopsCheck.boxedTiles += search.boxedTiles;
        avatarTopsCheck.projectedTiles += search.projectedTiles;
        if (overviewAvatarTops(order, true) != tops)
            avatarTopsCheck.differing += 1;
        lastTopsSearch = search;
    }
    return tops;
}

namespace {

// A ship's tiles' screen x as a ratio of two affine functions of a point in the ship's own
// space, the tiles' depth left out as their corners' is.
struct ShipScreenX {
    float num[3], numAt;
    float den[3], denAt;
};

ShipScreenX shipScreenX(TEV::Component& ship, Kiln::Camera& camera)
{
    CIwFVec4 n, d;
    camera.ScreenXRatio(n, d, false);
    CIwFMat const& m = ship.GetModelTransformCenter();
    ShipScreenX map{};
    for (int i = 0; i < 3; ++i) {
        map.num[i] = n.x * m.m[i][0] + n.y * m.m[i][1];
        map.den[i] = d.x * m.m[i][0] + d.y * m.m[i][1];
    }
    map.numAt = n.x * m.t.x + n.y * m.t.y + n.w;
    map.denAt = d.x * m.t.x + d.y * m.t.y + d.w;
    return map;
}

// The sides of a ship's tiles' screen x, for the bubbles' columns: per column, x - X times the
// divisor for its left edge X (less gap and slack) and for its right (more), each affine in
// the ship's space.
struct ColumnSides {
    ShipScreenX map;
    struct Side {
        float k[3], at;
    };
    std::vector<std::pair<Side, Side>> columns;

    void Set(const ShipScreenX& to, const std::vector<std::pair<float, float>>& edges, float gap)
    {
        map = to;
        columns.clear();
        const auto side = [&](float X) {
            Side s;
            for (int i = 0; i < 3; ++i)
                s.k[i] = map.num[i] - X * map.den[i];
            s.at = map.numAt - X * map.denAt;
            return s;
        };
        for (auto const& [left, right] : edges) {
            // Slack for the rounding of the two ways to the screen.
            float const margin = gap + 1.0f + 1e-3f * (std::fabs(left) + std::fabs(right));
            columns.emplace_back(side(left - margin), side(right + margin));
        }
    }

    // Whether everything in the box (centre c, half extents e) is in front of the eye and on
    // the screen outside every column.
    bool Clear(const CIwFVec3& c, const CIwFVec3& e) const
    {
        const auto reach = [&](const float* k, float at, float& spread) {
            spread = std::fabs(k[0]) * e.x + std::fabs(k[1]) * e.y + std::fabs(k[2]) * e.z;
            return at + k[0] * c.x + k[1] * c.y + k[2] * c.z;
        };
        float spread;
        if (!(reach(map.den, map.denAt, spread) - spread > 0.0f))
            return false;
        for (auto const& [left, right] : columns) {
            if (reach(left.k, left.at, spread) + spread <= 0.0f)
                continue;
            if (reach(right.k, right.at, spread) - spread >= 0.0f)
                continue;
            return false;
        }
        return true;
    }
};

}  // namespace

size_t FlightLane::tileBoundsOf(Ship& ship)
{
    auto found = std::find_if(tileBounds.begin(), tileBounds.end(),
                              [&](ShipTileBounds const& bounds) { return bounds.ship == &ship; });
    if (found == tileBounds.end()) {
        ShipTileBounds bounds;
        bounds.ship = &ship;
        tileBounds.push_back(std::move(bounds));
        found = tileBounds.end() - 1;
    }
    found->seen = true;
    found->cells.resize(ship.slots.size());
    return size_t(found - tileBounds.begin());
}

std::vector<float> FlightLane::overviewAvatarTops(const std::vector<Ptr<Player>>& order, bool everyTile)
{
    ScreenSize const screen = screenSize();
    float const H = screen.height;
    float const s = avatarSize;
    float const q = 0.9f * s;
    float const removed = float(removedPlayers.size());
    // A little room between a bubble and the tiles it passes.
    constexpr float gap = 12.0f;
    lastTopsSearch = TopsSearch{};
    // The bubbles shown beside each avatar (their tops from the avatar's), first: only the
    // tiles across their columns can ever be under one, however far it moves up or down.
    std::vector<Box>& bubbles = bubbleBoxes;
    bubbles.clear();
    std::vector<size_t>& bubblesEnd = bubbleBoxesEnd;
    bubblesEnd.clear();
    for (Ptr<Player> const& player : order) {
        FlightAvatar* avatar = GetAvatarByPlayer(player.Get());
        if (avatar && avatar->IsVisible())
            for (TEV::Component* bubble : {static_cast<TEV::Component*>(avatar->GetMainBubble()),
                                           static_cast<TEV::Component*>(avatar->GetSecondBubble())})
                if (bubble && bubble->IsVisible()) {
                    Box box = canvasBox(*bubble);
                    box.top -= avatar->GetY();
                    box.bottom -= avatar->GetY();
                    bubbles.push_back(box);
                }
        bubblesEnd.push_back(bubbles.size());
    }
    // The tiles' boxes only matter when a bubble is shown, and only those of the ships that
    // reach across a bubble's column: the others are counted, as the searches below run for
    // at most as many rounds as there are tiles shown.
    std::vector<Box>& tiles = tileBoxes;
    tiles.clear();
    size_t shownTiles = 0;
    if (!bubbles.empty() && camera) {
        // The bubbles' columns, those that overlap joined.
        std::vector<std::pair<float, float>>& columns = bubbleColumns;
        columns.clear();
        for (Box const& bubble : bubbles)
            columns.emplace_back(bubble.left, bubble.right);
        std::sort(columns.begin(), columns.end());
        size_t joined = 0;
        for (size_t k = 1; k < columns.size(); ++k)
            if (columns[k].first <= columns[joined].second)
                columns[joined].second = std::max(columns[joined].second, columns[k].second);
            else
                columns[++joined] = columns[k];
        columns.resize(joined + 1);
        if (!everyTile) {
            Kiln::Camera::ConversionKey const conversion = camera->GetConversionKey(false);
            if (!(conversion == boxesConversion) || columns != boxesColumns) {
                boxesConversion = conversion;
                boxesColumns = columns;
                ++boxesGeneration;
            }
        }
        // Every shown tile's corners, then all of them onto the screen at once; a ship, or
        // else a tile, whose box stays clear of every column is only counted. A ship whose
        // boxes are kept adds its corners to neither.
        tileCorners.clear();
        shipPasses.clear();
        for (ShipTileBounds& bounds : tileBounds)
            bounds.seen = false;
        ColumnSides sides;
        for (Ptr<Player> const& player : order) {
            Ship* ship = player->ship.Get();
            if (!ship)
                continue;
            ShipPass pass;
            if (!everyTile)
                pass.bounds = tileBoundsOf(*ship);
            ShipTileBounds* bounds = everyTile ? nullptr : &tileBounds[pass.bounds];
            // While the cells' tiles are known the list of the shown ones is made only for a
            // ship whose boxes are made anew.
            std::vector<std::pair<ShipPart*, TileBound*>>& shown = shownTilesOfShip;
            shown.clear();
            size_t shownOfShip = 0;
            for (size_t k = 0; k < ship->slots.size(); ++k) {
                ShipSlot* const cell = ship->slots[k].Get();
                // The cell that still holds the tile it held needs no look at the card's class.
                ShipPart* const held = bounds ? bounds->cells[k].part.Get() : nullptr;
                ShipPart* const part = !cell                                             ? nullptr
                                       : held && !cell->ghost && cell->GetCard() == held ? held
                                                                                         : cell->HeldPart();
                if (!part || !part->IsVisible()) {
                    if (bounds) {
                        TileBound& bound = bounds->cells[k];
                        if (bound.part) {
                            bound.part = nullptr;
                            bounds->boxesKept = false;
                        }
                    }
                    continue;
                }
                ++shownOfShip;
                if (!bounds) {
                    shown.emplace_back(part, nullptr);
                    continue;
                }
                TileBound& bound = bounds->cells[k];
                if (bound.part.Get() != part || bound.cell != part->GetParent() || bound.cell != cell ||
                    cell->GetParent() != ship || bound.partCount != part->GetModelChangeCount() ||
                    bound.cellCount != cell->GetModelChangeCount()) {
                    bound.part = Ptr<ShipPart>(part);
                    bound.cell = part->GetParent();
                    bound.partCount = part->GetModelChangeCount();
                    bound.cellCount = cell->GetModelChangeCount();
                    bound.known = bound.cell == cell && cell->GetParent() == ship &&
                                  part->GetModelBoundIn(ship, 2, bound.centre, bound.half);
                    bounds->boxesKept = false;
                }
                if (!bound.known) {
                    // The cells after it are not looked at: what they hold now is not known.
                    // Those up to it hold the tiles shown now.
                    bounds->boxesKept = false;
                    for (size_t j = 0; j <= k; ++j)
                        if (ShipPart* const before = bounds->cells[j].part.Get())
                            shown.emplace_back(before, nullptr);
                    bounds = nullptr;
                }
            }
            shownTiles += shownOfShip;
            pass.corners = pass.cornersEnd = tileCorners.size();
            if (shownOfShip == 0) {
                shipPasses.push_back(pass);
                continue;
            }
            uint64_t const stamp = ship->GetModelTransformStamp();
            if (bounds && bounds->boxesKept && bounds->boxesStamp == stamp &&
                bounds->boxesGeneration == boxesGeneration) {
                pass.corners = SIZE_MAX;
                shipPasses.push_back(pass);
                continue;
            }
            if (bounds) {
                for (TileBound& bound : bounds->cells)
                    if (bound.part)
                        shown.emplace_back(bound.part.Get(), &bound);
                // The box round all the ship's shown tiles.
                CIwFVec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
                for (auto const& [part, bound] : shown) {
                    low = CIwFVec3(std::min(low.x, bound->centre.x - bound->half.x),
                                   std::min(low.y, bound->centre.y - bound->half.y),
                                   std::min(low.z, bound->centre.z - bound->half.z));
                    high = CIwFVec3(std::max(high.x, bound->centre.x + bound->half.x),
                                    std::max(high.y, bound->centre.y + bound->half.y),
                                    std::max(high.z, bound->centre.z + bound->half.z));
                }
                pass.keep = true;
                bounds->boxesStamp = stamp;
                bounds->boxesGeneration = boxesGeneration;
                sides.Set(shipScreenX(*ship, *camera), columns, gap);
                CIwFVec3 const centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
                CIwFVec3 const half((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f);
                if (sides.Clear(centre, half)) {
                    shipPasses.push_back(pass);
                    continue;
                }
            }
            for (auto const& [part, bound] : shown) {
                if (bounds && sides.Clear(bound->centre, bound->half))
                    continue;
                CIwFVec2 corners[4];
                part->GetWorldCornersCenter2(corners);
                for (CIwFVec2 const& world : corners)
                    tileCorners.emplace_back(world.x, world.y, 0.0f);
            }
            pass.cornersEnd = tileCorners.size();
            shipPasses.push_back(pass);
        }
        tileCornersOnScreen.resize(tileCorners.size());
        camera->WorldToScreenCoordsBatch(tileCorners.data(), tileCornersOnScreen.data(), tileCorners.size(), false);
        // In track order, each ship's boxes as kept or as made now; those made now are kept
        // while the ship's tiles were all known.
        for (ShipPass const& pass : shipPasses) {
            ShipTileBounds* const bounds = pass.bounds < tileBounds.size() ? &tileBounds[pass.bounds] : nullptr;
            if (pass.corners == SIZE_MAX) {
                if (bounds)
                    tiles.insert(tiles.end(), bounds->boxes.begin(), bounds->boxes.end());
                continue;
            }
            size_t const from = tiles.size();
            for (size_t first = pass.corners; first + 4 <= pass.cornersEnd; first += 4) {
                Box tile{1e9f, -1e9f, 1e9f, -1e9f};
                for (size_t k = first; k < first + 4; ++k) {
                    CIwFVec2 const at = tileCornersOnScreen[k];
                    tile = Box{std::min(tile.left, at.x - gap), std::max(tile.right, at.x + gap),
                               std::min(tile.top, at.y - gap), std::max(tile.bottom, at.y + gap)};
                }
                tiles.push_back(tile);
            }
            if (bounds) {
                bounds->boxes.assign(tiles.begin() + std::ptrdiff_t(from), tiles.end());
                bounds->boxesKept = pass.keep;
            }
        }
        // Ships no longer in the race let go of their tiles.
        if (!everyTile)
            tileBounds.erase(std::remove_if(tileBounds.begin(), tileBounds.end(),
                                            [](ShipTileBounds const& bounds) { return !bounds.seen; }),
                             tileBounds.end());
        lastTopsSearch = TopsSearch{true, shownTiles, tiles.size(), tileCorners.size() / 4};
    }
    std::vector<float> tops;
    float y = (screen.screen ? screen.screen->GetBiggerHeight(120.0f, 0.25f) : 120.0f) - 1.2f * s;
    for (size_t i = 0; i < order.size(); ++i) {
        float const left = float(order.size() - 1 - i);
        Ship* ship = order[i]->ship.Get();
        // The ship's centre on the screen: the avatar follows it down, keeping its pitch.
        float const sy = ship ? TrackToScreen(ship->GetX(), ship->GetY()).y : y;
        // No higher than one pitch below the avatar before.
        float const highest = y + 1.2f * s;
        y = std::max(highest, sy - s / 2.0f);
        float const lowest = H - 1.2f * s * left - 1.5f * s - q * removed - 2.0f * s / 3.0f;
        // The bubbles shown beside it pass below any tile they would cover.
        Box const* const bubblesBegin = bubbles.data() + (i == 0 ? 0 : bubblesEnd[i - 1]);
        Box const* const bubblesStop = bubbles.data() + bubblesEnd[i];
        bool const bubbled = bubblesBegin != bubblesStop;
        auto const covers = [&](float top) {
            for (Box const* bubble = bubblesBegin; bubble != bubblesStop; ++bubble)
                for (Box const& tile : tiles)
                    if (overlap(Box{bubble->left, bubble->right, bubble->top + top, bubble->bottom + top}, tile))
                        return true;
            return false;
        };
        float const wanted = std::min(y, lowest);
        for (size_t round = 0; round <= shownTiles && bubbled && y < lowest; ++round) {
            float below = y;
            for (Box const* bubble = bubblesBegin; bubble != bubblesStop; ++bubble)
                for (Box const& tile : tiles)
                    if (overlap(Box{bubble->left, bubble->right, bubble->top + y, bubble->bottom + y}, tile))
                        below = std::max(below, tile.bottom - bubble->top);
            if (below == y)
                break;
            y = below;
        }
        y = std::min(y, lowest);
        // Where the column below is taken (by the avatars after it or of those who left), the
        // bubbles pass above the tiles instead, if the avatar before leaves room there.
        if (bubbled && covers(y)) {
            float up = wanted;
            for (size_t round = 0; round <= shownTiles && up >= highest; ++round) {
                float above = up;
                for (Box const* bubble = bubblesBegin; bubble != bubblesStop; ++bubble)
                    for (Box const& tile : tiles)
                        if (overlap(Box{bubble->left, bubble->right, bubble->top + up, bubble->bottom + up}, tile))
                            above = std::min(above, tile.top - bubble->bottom);
                if (above == up)
                    break;
                up = above;
            }
            if (up >= highest && !covers(up))
                y = up;
        }
        tops.push_back(y);
    }
    return tops;
}

void FlightLane::AdjustAvatars(bool detail, bool animate)
{
    ScreenSize const screen = screenSize();
    float const H = screen.height;
    float const s = avatarSize;
    float const q = 0.9f * s;
    float y = (screen.screen ? screen.screen->GetBiggerHeight(120.0f, 0.25f) : 120.0f) - 1.2f * s;
    std::vector<Ptr<Player>> const order = GetPlayersInOrder();
    std::vector<float> const tops = detail ? std::vector<float>() : overviewAvatarTops(order);
    float const removed = float(removedPlayers.size());
    for (size_t i = 0; i < order.size(); ++i) {
        FlightAvatar* avatar = GetAvatarByPlayer(order[i].Get());
        if (!avatar)
            continue;
        float const left = float(order.size() - 1 - i);
        avatar->SetChatBubblesOnRight(false);
        avatar->clearAnimations();
        if (animate)
            avatar->BeginAnimation();
        avatar->SetModelAlpha(255);
        avatar->SetScaleXY(1.0f, 1.0f);
        if (detail) {
            y += 1.2f * s;
            y = std::min(y, H - 1.2f * s * left - 1.5f * s - q * removed - 2.0f * s / 3.0f);
        } else {
            y = tops[i];
        }
        avatar->SetPosition(0, y);
        if (animate)
            avatar->AddAnimationKeyframe(LANE_PARAMS.animTime / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    float ry = detail ? y + 1.1f * s : H - 1.116f * s - q * removed;
    for (Ptr<Player> const& player : removedPlayers) {
        FlightAvatar* avatar = GetAvatarByPlayer(player.Get());
        if (!avatar)
            continue;
        avatar->SetChatBubblesOnRight(false);
        avatar->SetEnabled(false, false);
        avatar->clearAnimations();
        if (animate)
            avatar->BeginAnimation();
        avatar->SetModelAlpha(255);
        avatar->SetScaleXY(1.0f, 1.0f);
        avatar->SetPosition(0, ry);
        ry += q;
        if (animate)
            avatar->AddAnimationKeyframe(LANE_PARAMS.animTime / 2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    avatarColumnBottom = detail ? ry + 0.1f * q : y + 1.2f * s;
}

void FlightLane::SetUIShips(bool animate)
{
    for (Ptr<Player> const& player : GetPlayersInOrder())
        if (player->ship && !player->ship->resigned)
            player->ship->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    for (Ptr<FlightAvatar> const& avatar : avatars)
        avatar->SetSelected(false, true);
    returnFromScoreView(animate);
    if (focusedShip && focusedShip->resigned) {
        focusedShip->SetVisible(false);
        FitCamera(0, false);
        AdjustAvatars(false, false);
    } else {
        FitCamera(animate ? LANE_PARAMS.animTime : 0.0f, false);
        AdjustAvatars(false, animate);
    }
    scorePage = -1;
}

void FlightLane::returnFromScoreView(bool animate)
{
    if (GetX() == 0.0f)
        return;
    if (animate)
        BeginAnimation();
    SetPosition(0.0f, GetY());
    if (animate)
        CommitAnimation(LANE_PARAMS.animTime, Kiln::ANIM_EASE_QUAD_INOUT);
}

void FlightLane::SetScoringOrder(const std::vector<Ptr<Player>>& order)
{
    scoringOrder = order;
}

float FlightLane::GetScoreRowPitch() const
{
    // A row holds the category pictures above the strip and the name below it; an avatar
    // taller than that still ends before the next row. A wide screen, short, keeps less
    // room between two rows, so that they can grow.
    ScreenSize const screen = screenSize();
    return std::max(avatarSize + 40.0f, screen.width > screen.height ? 250.0f : 300.0f);
}

float FlightLane::GetScoreRowTop(size_t rows) const
{
    ScreenSize const screen = screenSize();
    return std::max(200.0f, (screen.height - float(rows) * GetScoreRowPitch() * scoreRowScale) / 2.0f);
}

void FlightLane::SetUIScore(int32_t page, bool animate)
{
    if (page == scorePage)
        return;
    ScreenSize const screen = screenSize();
    float const W = screen.width;
    float const duration = animate ? LANE_PARAMS.animTime : 0.0f;
    float const fromX = GetX();
    float const fromY = GetY();
    float const fromScale = GetScaleX();
    FitCamera(0, false);
    // A screen's width at the far edge of the view, so that the whole track leaves it.
    float shift = W;
    if (camera) {
        float const far = camera->GetScale(camera->ScreenToWorldCoords(W / 2.0f, 0.0f, false), false);
        if (far > 0)
            shift = W / far;
    }
    float const toX = -float(page) * shift;
    float const toY = GetY();
    float const toScale = GetScaleX();
    if (duration > 0) {
        SetScaleXY(fromScale, fromScale);
        SetPosition(fromX, fromY);
        BeginAnimation();
    }
    SetScaleXY(toScale, toScale);
    SetPosition(toX, toY);
    if (duration > 0)
        CommitAnimation(duration, Kiln::ANIM_EASE_QUAD_INOUT);

    std::vector<Ptr<Player>> order = scoringOrder;
    if (order.empty()) {
        order = GetPlayersInOrder();
        order.insert(order.end(), removedPlayers.begin(), removedPlayers.end());
    }
    float const pitch = GetScoreRowPitch() * scoreRowScale;
    float y = GetScoreRowTop(order.size());
    for (Ptr<FlightAvatar> const& avatar : avatars) {
        avatar->SetChatBubblesOnRight(true);
        // Every row starts with the same picture: the track's marks of the acting ship and of
        // a ship that gave up would make one avatar reach into the next row and shrink
        // another under a cross that the row's order column already shows.
        avatar->SetSelected(false, true);
        if (std::find(order.begin(), order.end(), Ptr<Player>(avatar->GetPlayer())) != order.end())
            continue;
        // An avatar without a row (only the local one is shown) keeps its place unseen.
        avatar->clearAnimations();
        if (duration > 0)
            avatar->BeginAnimation();
        avatar->SetModelAlpha(0);
        if (duration > 0)
            avatar->CommitAnimation(kScoreRowSeconds, Kiln::ANIM_EASE_NONE);
    }
    for (Ptr<Player> const& player : order) {
        FlightAvatar* avatar = GetAvatarByPlayer(player.Get());
        if (!avatar)
            continue;
        avatar->SetEnabled(true, false);
        avatar->clearAnimations();
        if (duration > 0)
            avatar->BeginAnimation();
        avatar->SetModelAlpha(255);
        // The picture ends at the avatar's local x W, at the offset on the page's screen.
        avatar->SetScaleXY(scoreRowScale, scoreRowScale);
        avatar->SetPosition(scoreViewOffset - float(page - 1) * W - scoreRowScale * W, y);
        if (duration > 0)
            avatar->CommitAnimation(kScoreRowSeconds, Kiln::ANIM_EASE_NONE);
        y += pitch;
    }
    scorePage = page;
}

void FlightLane::ResetPlayersHighlighting()
{
    for (Ptr<FlightAvatar> const& avatar : avatars)
        if (avatar->GetPicture())
            avatar->GetPicture()->ResetFrameHighlight();
}

void FlightLane::HighlightThisPlayer(const Player* player)
{
    for (Ptr<FlightAvatar> const& avatar : avatars)
        if (Avatar* picture = avatar->GetPicture()) {
            if (player && avatar->GetPlayer() == player)
                picture->SetFrameHighlight(true);
            else
                picture->ResetFrameHighlight();
        }
}

}  // namespace KQ
