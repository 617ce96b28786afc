// The flight's track: a row of days on which every flying ship holds exactly one day and no
// day holds two. It is the single source of the order in which players act (leader first):
// every move is AdvancePlayer for each mover followed by one CommitShipMovement. The track
// grows empty days at its front or back whenever a move or the window it shows needs them,
// so no ship laps another and no two ships tie. It owns the players' avatars beside it and
// lays out days, ships and avatars for the overview; it tells each computer player's flight
// AI where everybody stands after every commit.
#ifndef KQ_FLIGHT_LANE_H
#define KQ_FLIGHT_LANE_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnRefCount.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Kiln {
class Camera3D;
}

namespace KQ {

class FlightAvatar;
class FlightLane;
class Player;
class Ship;
class ShipPart;

// One day slot of the track; its picture fades near ships.
class FlightDay : public TEV::Area {
public:
    FlightDay();
    ~FlightDay() override;
    KILN_CLASS_NAME(TEV::Area)

    // The day's picture, its player link cleared; hidden until the track lays it out.
    void CreateEmptyDay();
    // The picture's width over its height (1 without a picture).
    float GetTextureRatio() const;
    void SetSize(float w, float h) override;
    // Fades the picture by the distance to the nearest ship.
    bool Update(float dt) override;

    Player* GetPlayer() const { return player.Get(); }
    void SetPlayer(Player* value);
    TEV::Area* GetImage() const { return image.Get(); }
    // The track that made the day: its parent while it is on it.
    void SetLane(FlightLane* value) { lane = value; }

private:
    Kiln::WeakPtr<Player> player;
    Ptr<TEV::Area> image;
    FlightLane* lane = nullptr;
};

class FlightLane : public TEV::Area {
public:
    // The words every layout rule of the track reads.
    struct LaneParams {
        // Seconds of the standard animation of the whole flight; avatars take half.
        float animTime;
        // The screen width at which the day curve needs no extra side margin.
        float referenceWidth;
        // The window length at which the side margin reaches its minimum.
        int32_t referenceDays;
        float unread3;
        // Free days kept behind the rearmost ship.
        int32_t daysBehindLast;
        // Share of the occupied span kept free in front of the leader.
        float frontMarginFactor;
        float unit;
        float startAngle;
        float endAngle;
        // Spacing of empty days, as a share of unit.
        float dayPitch;
        // Share of unit not given to an occupied day's extra spacing.
        float shipMargin;
        float overviewCenterT;
        float rearEdge;
        float unread13;
    };
    static constexpr LaneParams LANE_PARAMS{
        2.0f, 1400.0f, 60, 600.0f, 2, 0.45f, 600.0f, 0.9424778f, 3.14159265f, 0.25f, 0.15f, 0.85f, -0.1f, 0.0f,
    };

    // A move made in the model and not yet shown: from and to are day indices.
    struct PendingMove {
        Ptr<Ship> ship;
        Kiln::WeakPtr<Player> player;
        int32_t from = 0;
        int32_t to = 0;
    };

    FlightLane();
    ~FlightLane() override;
    KILN_CLASS_NAME(TEV::Area)

    // Builds the days, places every player of the session by its finish position, creates
    // the avatars and lays everything out without animation. border: the cells of border the
    // close view adds around a ship.
    void InitLaneByPlayers(float border);
    // A new empty day at the front (every index moves one back) or at the back.
    void AddEmptyDay(bool atFront);

    // Moves the player n free days forward (n > 0) or backward at once in the model and
    // records the move. Nothing for n = 0, a null player or a player not on the track.
    void AdvancePlayer(Kiln::WeakPtr<Player> player, int n);
    // Shows the pending moves: fits the window, lays days and ships out, hops the moved
    // ships day by day (animateMoves; otherwise the moves stay for the caller to animate and
    // clear), tells the flight AIs and goes back to the overview.
    void CommitShipMovement(bool animate, bool animateMoves);
    // The player leaves the track; its avatar moves under the column, disabled.
    void RemovePlayer(Player* player);

    // The players on the track, leader first.
    std::vector<Ptr<Player>> GetPlayersInOrder() const;
    // Calls visit with each of them in the same order, without a list of its own: every day
    // asks in every frame, so only the days that may hold a player are looked at.
    template <class Visit>
    void ForEachPlayerInOrder(Visit&& visit) const
    {
        for (FlightDay* day : daysWithPlayers())
            if (Player* player = day->GetPlayer())
                visit(*player);
    }
    // A day was given a player: the days that may hold one are listed again when next asked.
    void NoteDayTaken() { takenDaysStale = true; }
    // Whether no ship stands on this day or on any day behind it while some ship is on the
    // track: the days kept free there for moves back.
    bool IsBehindRearmostShip(const FlightDay& day) const;
    std::vector<Ptr<Player>> GetPlayersLaneOrder() const;
    // One entry per day, front first: the player there or null.
    std::vector<Player*> GetLaneAsVector() const;
    // 1 for the leader, 2 for the next ...; -1 off the track.
    int GetPlayerOrder(const Player* player) const;
    // The ship of the nearest occupied day behind or in front of the ship's day; null at the
    // end of the track or for a ship not on it.
    Ship* GetShipBehind(const Ship* ship) const;
    Ship* GetShipBefore(const Ship* ship) const;
    std::vector<Ptr<Player>> GetScoringOrder() const;
    // The rows of the score view, top first; empty: the track's order, then the players who
    // left it in the order they left.
    void SetScoringOrder(const std::vector<Ptr<Player>>& order);
    // The score view of the page (1 the flight's scores): the track moves page screens to the
    // left and each avatar starts a row, its picture's right edge at scoreViewOffset, plain
    // (neither selected nor crossed out), the row drawn scoreRowScale times its size; an
    // avatar without a row is hidden.
    void SetUIScore(int32_t page, bool animate);
    // The avatars' rows from the top: the pitch between two and the first's top.
    float GetScoreRowPitch() const;
    float GetScoreRowTop(size_t rows) const;
    // The avatar of the player (a null player finds one without a player); null when none.
    FlightAvatar* GetAvatarByPlayer(const Player* player) const;
    // Days between two consecutive starters: round + 1.
    int GetInitialGaps() const;
    // The track as one line of markup for the flight log: the ships' names with a day icon
    // for every empty day between them.
    Kiln::String GetLaneLog() const;

    // Lays out the days and the ships that are not moving along the day curve; skipWindow:
    // only the days outside the window stored now.
    void ArrangeTiles(bool animate, bool skipWindow);
    // The overview: the perspective camera frames the visible window, pitched by camTheta;
    // alignLeft puts the curve's start at the screen's left edge (the score view).
    void FitCamera(float duration, bool alignLeft);
    // The canvas rows at the screen's top drawn over the track (the status bar): the
    // overview keeps the ships below them.
    void SetTopClear(float rows) { topClear = rows; }
    // The close view of one ship: the ships and days scale so that the ship fills the
    // screen's width with border cells around it, and the camera looks straight down the
    // ship's axis, clear of the avatar column.
    void FitCameraOnShip(Ship* ship, float border, bool animate);
    // For tests: while `on`, every layout of the overview's avatars is done a second time
    // with every ship's tiles boxed, and the two compared. Counted over all lanes: the
    // layouts, those with a bubble shown, those whose tops differed, and the tiles shown,
    // those boxed and those of them projected anew in the layouts with a bubble.
    struct AvatarTopsCheck {
        bool on = false;
        size_t layouts = 0;
        size_t withBubbles = 0;
        size_t differing = 0;
        size_t tiles = 0;
        size_t boxedTiles = 0;
        size_t projectedTiles = 0;
    };
    static AvatarTopsCheck avatarTopsCheck;

    // A box on the canvas, in canvas units.
    struct Box {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        bool operator==(const Box&) const = default;
    };
    // What a state lays over the track (a card's planets): the close view's ship stands clear
    // of it, as of the avatars and their bubbles, while it shows.
    void KeepClearOf(TEV::Component* component);
    void StopKeepingClearOf(TEV::Component* component);
    // The canvas boxes of the tiles of every ship on the visible days, as the camera's goal
    // shows them: what a state lays over the overview (the planets) keeps clear of them.
    std::vector<Box> ShownTileBoxes();
    // What rides on the shown ship above its tiles (a chooser over its bow) keeps clear of
    // the same things as the tiles while it shows; it is dropped once it leaves the ship.
    void KeepClearAsTiles(TEV::Component* component);
    // A bubble shown or a thing laid over the ship after the close view's fit fits it again.
    bool Update(float dt) override;
    // Whether a game session was there at the track's last update: its days, updated right
    // after it, fade only then (looked up once a frame instead of once a day).
    bool HadSessionAtUpdate() const { return sessionAtUpdate; }
    // The canvas height at the screen's foot that the close view leaves free below the ship
    // (a panel about it stands there); the next fit takes it.
    void SetDetailFoot(float height) { detailFoot = std::max(height, kDetailFoot); }
    float GetDetailFoot() const { return detailFoot; }
    // The least foot: room for the collapsed panel.
    static constexpr float kDetailFoot = 160.0f;
    // Every day and ship takes the scale.
    void ScaleShipsAndDays(float scale, bool animate);
    // Each day and its ship takes the scale of its index.
    void ScaleShipsAndDays(const std::vector<float>& scales, bool animate);
    // A scale per day, from 1 up to `most`: each ship on days first to last as large as its
    // neighbours along the track leave room for, each about its own place, so that a ship
    // with room around it is drawn larger than two standing close; a day without a ship
    // takes the least ship's scale.
    std::vector<float> ClearShipScales(int32_t first, int32_t last, float most);
    // The close view: the ship's avatar selected, the detail column, the detail camera.
    void SetUIDetail(Ship* ship, float border, bool animate);
    // Where card pictures stand beside the track, in track space.
    CIwFVec2 GetEyecandyObjPos() const;
    // Back to the pitch the track was placed with.
    void ResetCamTheta() { camTheta = defaultCamTheta; }
    Kiln::Camera3D* GetCamera3D() const { return camera.Get(); }
    Ship* GetFocusedShip() const { return focusedShip.Get(); }
    // The screen point of a point in track space, through the track's camera.
    CIwFVec2 TrackToScreen(float x, float y) const;
    // The avatar column beside the ships (detail: the close view's column).
    void AdjustAvatars(bool detail, bool animate);
    // Back to the overview.
    void SetUIShips(bool animate);
    // Places the ship on the day as the day stands time seconds into its animation (now for
    // a negative time or a replay without animation).
    void FitShipToDay(Ship* ship, int32_t index, float time);
    // The curve's x for a parameter F.
    float GetDayX(float f) const;
    float GetDayRot(float f, float windowLength) const;

    void ResetPlayersHighlighting();
    void HighlightThisPlayer(const Player* player);

    float GetAvatarSize() const { return avatarSize; }
    float GetAvatarColumnBottom() const { return avatarColumnBottom; }
    int32_t GetFirstVisibleDay() const { return firstVisibleDay; }
    int32_t GetLastVisibleDay() const { return lastVisibleDay; }
    int32_t GetMinVisibleDays() const { return minVisibleDays; }
    size_t GetDaysCount() const { return days.size(); }
    FlightDay* GetDay(size_t index) const { return index < days.size() ? days[index].Get() : nullptr; }
    const std::vector<Ptr<FlightAvatar>>& GetAvatars() const { return avatars; }
    const std::vector<Ptr<Player>>& GetRemovedPlayers() const { return removedPlayers; }
    const std::vector<PendingMove>& GetPendingMoves() const { return pendingMoves; }
    // For the card states that animate their moved ships themselves.
    void ClearPendingMoves();

    // The start values (finish position x (round + 1)) by session order: distinct values,
    // the token holders first in token order, players without a token behind them in session
    // order. finishPositions: -1 (or below) for no token.
    static std::vector<int32_t> StartPositions(const std::vector<int32_t>& finishPositions, int32_t round);
    // The sizes of initial placement, from the screen: the visible days and the avatar side.
    static int32_t MinVisibleDays(float avatarSize, float screenWidth, float screenHeight);

    // Who brings the view back to the overview after a commit: the flight scene, so that its
    // own controls follow; without one the track's overview.
    std::function<void(bool animate)> onCommitOverview;

    float camTheta = 50.0f;
    float defaultCamTheta = 50.0f;
    float scoreViewOffset = 0.0f;
    float scoreRowScale = 1.0f;
    int32_t scorePage = -1;

private:
    int32_t dayOf(const Player* player) const;
    int32_t dayOfShip(const Ship* ship) const;
    // The window a commit would show, days added at the front as it needs.
    void fitWindow(int32_t& first, int32_t& last);
    void updateFlightAIs() const;
    void setDayLayout(FlightDay* day, float t, float y0, float windowLength, bool animate);
    // The day curve's side margin for the window stored now.
    float sideMargin() const;

    // The boxes the close view's ship keeps clear of; the first one a tile's box (in the
    // camera's target) reaches into, of those not passed; the ship's box narrowed clear of
    // one from the side that leaves the ship largest.
    std::vector<Box> closeViewObstacles() const;
    size_t coveringObstacle(Ship& ship, const std::vector<Box>& obstacles, const std::vector<bool>& passed);
    // The overview's avatar tops in track order: each beside its ship, below the one before,
    // its bubbles shown clear of every ship's tiles (below them, or above them where the
    // column below is taken).
    std::vector<float> overviewAvatarTops(const std::vector<Ptr<Player>>& order);
    // The same with every tile boxed (`everyTile`), or only those that may reach across a
    // bubble's column by a bound found from their placing, without their transforms.
    std::vector<float> overviewAvatarTops(const std::vector<Ptr<Player>>& order, bool everyTile);
    // The riders on the ship that show now; those that left it are dropped.
    size_t ridersShown();
    static Box clearedBox(const Box& box, const Box& obstacle, float shipWidth, float shipHeight, float W, float H);

    // The camera's target set now; the running animation stays.
    void syncCamera(bool animating);
    // The score view moved the track away; the other views bring it back.
    void returnFromScoreView(bool animate);

    Ptr<Kiln::Camera3D> camera;
    Ptr<Ship> focusedShip;
    // The scales the overview last gave the days and their ships.
    std::vector<float> shownShipScales;
    // The overview fit's sines of its field of view and pitch, for the angles they were taken
    // at: from them and the span of the track shown come the camera's distance and centre.
    struct FitAngles {
        float fov = -1.0f;
        float theta = -1.0f;
        double nearSide = 0.0;
        double field = 0.0;
        double farSide = 0.0;
        double distanceShare = 0.0;
        double centreShare = 0.0;
    };
    FitAngles fitAngles;
    float focusedRot = 0.0f;
    float focusedBorder = 0.0f;
    float focusedFoot = kDetailFoot;
    float detailFoot = kDetailFoot;
    std::vector<Box> fitObstacles;
    // overviewAvatarTops' corners of the shown tiles (in the world and on the screen), the
    // tiles' boxes and an avatar's bubbles' boxes, kept for their room: the avatars are laid
    // out every frame.
    std::vector<CIwFVec3> tileCorners;
    std::vector<CIwFVec2> tileCornersOnScreen;
    std::vector<Box> tileBoxes;
    std::vector<Box> bubbleBoxes;
    // Where each avatar's bubbles end in bubbleBoxes, in track order.
    std::vector<size_t> bubbleBoxesEnd;
    // The bubbles' columns on the screen (left and right edges), sorted, overlaps joined.
    std::vector<std::pair<float, float>> bubbleColumns;
    // Per ship and cell, a box round the cell's tile in the ship's space, kept while neither
    // the tile nor its cell is placed anew (by their change counts and parents): a tile moves
    // on the ship seldom, the ship and the camera nearly every frame.
    struct TileBound {
        Ptr<ShipPart> part;
        TEV::Component* cell = nullptr;
        uint8_t partCount = 0;
        uint8_t cellCount = 0;
        bool known = false;
        CIwFVec3 centre;
        CIwFVec3 half;
    };
    // The ship is only compared: a cache keeps no ship alive. Its tiles are held, so that a
    // ship made where a gone one was finds none of its tiles known.
    // Its tiles' boxes on the screen, as the last layout made them, are kept while they would
    // come out the same: every tile known and none placed, shown or hidden anew since, the
    // ship's transform not rebuilt (its stamp), the camera's conversion and the bubbles'
    // columns as they were (the pass's generation). Most frames move none of these.
    struct ShipTileBounds {
        const Ship* ship = nullptr;
        std::vector<TileBound> cells;
        bool seen = false;
        bool boxesKept = false;
        uint64_t boxesStamp = 0;
        uint64_t boxesGeneration = 0;
        std::vector<Box> boxes;
    };
    std::vector<ShipTileBounds> tileBounds;
    std::vector<std::pair<ShipPart*, TileBound*>> shownTilesOfShip;
    size_t tileBoundsOf(Ship& ship);
    // What the boxes on the screen were made for: the camera's conversion and the bubbles'
    // columns; the generation moves on when either differs.
    Kiln::Camera::ConversionKey boxesConversion;
    std::vector<std::pair<float, float>> boxesColumns;
    uint64_t boxesGeneration = 0;
    // Per ship of the layout, in track order: its entry in tileBounds (or none) and its
    // corners in tileCorners (none: its kept boxes are taken).
    struct ShipPass {
        size_t bounds = SIZE_MAX;
        size_t corners = SIZE_MAX;
        size_t cornersEnd = 0;
        // Its tiles were all known: the boxes made now are kept.
        bool keep = false;
    };
    std::vector<ShipPass> shipPasses;
    // What the last layout of the avatars searched: whether a bubble showed, the tiles shown,
    // those boxed and those of them put onto the screen anew (not kept from the layout before).
    struct TopsSearch {
        bool bubbled = false;
        size_t tiles = 0;
        size_t boxedTiles = 0;
        size_t projectedTiles = 0;
    };
    TopsSearch lastTopsSearch;
    std::vector<Ptr<TEV::Component>> keptClearOf;
    std::vector<Ptr<TEV::Component>> keptClearAsTiles;
    bool sessionAtUpdate = false;
    size_t fitRiders = 0;
    std::vector<Ptr<FlightDay>> days;
    // The days, in track order, that had a player when listed or were given one since (a
    // player is only ever set through SetPlayer, so every day holding one is among them).
    const std::vector<FlightDay*>& daysWithPlayers() const;
    mutable std::vector<FlightDay*> takenDays;
    mutable bool takenDaysStale = true;
    std::vector<Ptr<FlightAvatar>> avatars;
    std::vector<Ptr<Player>> removedPlayers;
    std::vector<Ptr<Player>> scoringOrder;
    // In track order at the time of each first move, one entry per ship: never keyed by an
    // address, so that a replay animates alike.
    std::vector<PendingMove> pendingMoves;
    int32_t firstVisibleDay = 0;
    int32_t lastVisibleDay = 0;
    int32_t minVisibleDays = 13;
    float avatarSize = 192.0f;
    float laneHeight = 450.0f;
    float avatarColumnBottom = 0.0f;
    float topClear = 0.0f;
};

}  // namespace KQ

#endif
