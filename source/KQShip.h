// A player's ship: a rectangular grid of cells built from its plan, each cell holding at
// most one tile, and the aside slots beside the grid. The ship answers every neighbour and
// lookup question of the placement rules, welding, power, crew, damage and the computer
// opponents. Directions: 0 up, 1 right, 2 down, 3 left.
#ifndef KQ_SHIP_H
#define KQ_SHIP_H

#include "KQAdventureCardJunkyard.h"
#include "KQAsideSlots.h"
#include "KQGraphs.h"
#include "KQShipPart.h"
#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCardSlot.h"

#include "Kiln/Serialization/KilnSerializationResult.h"

#include "IwArray.h"
#include "IwGeomVec2.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kiln {
class Serializer;
}
namespace TEV {
class BMLabel;
class CountDownTimerLabel;
}  // namespace TEV

namespace KQ {

class Avatar;
class OrdinalTokenSlot;
class Player;
class ShipMiniature;
class ShipTokenManager;

class ShipSlot : public TEV::CardSlot {
public:
    enum EGraphicsState : int32_t {
        Normal = 0,
        Available = 1,
        AvailableNoPoints = 2,
        DragTarget = 3,
        Welded = 4,
        Forbidden = 5,
        Hidden = 6,
    };

    // Grid index, place and size in the ship.
    ShipSlot(int32_t gridIndex, float x, float y, float width, float height);
    ~ShipSlot() override;
    KILN_CLASS_NAME(TEV::CardSlot)

    // Draws nothing itself: the background and the tile are children.
    void DrawContent(DrawParams) override {}

    // Puts the tile in, covering the cell: it keeps its own size and is scaled to the cell.
    void PutPart(Kiln::RefCountedPtr<ShipPart> part);
    // The tile, or null while the cell is empty, shows a broken-off tile or holds another card.
    Ptr<ShipPart> GetPart() const;
    // The same tile without taking a reference, for the searches that visit every cell (here,
    // so that their loops make no call for it).
    ShipPart* HeldPart() const
    {
        TEV::Card* card = GetCard();
        return ghost || !card || !card->Is(ShipPart::CLASS_NAME) ? nullptr : static_cast<ShipPart*>(card);
    }
    // A broken-off tile leaves the cell: the card taken out, or null when there was none.
    Ptr<TEV::Card> ClearGhostPart();
    // A broken-off tile counts as the cell's tile again.
    void RevertGhostPart();
    // The background colour of a look; white at alpha 150 for a value that names none.
    static CIwColour GetStateColour(EGraphicsState state);
    // Takes the look at once, or animated over the duration (linear).
    void SetState(EGraphicsState state);
    void SetStateAnim(EGraphicsState state, float duration);
    // The standard animated change of look.
    void SetGraphicsState(EGraphicsState state) { SetStateAnim(state, ANIM_DURATION); }
    // The pop-in of a cell that joins the plan: it grows from a dot, overshoots and settles.
    void CreateSlotAnim();
    // A tap while building moves or turns the local player's pending tile; false when the
    // tap is not considered (no session or local ship, a drag, a pending tile that lies nowhere).
    bool onTap(float x, float y);
    // Flight: only the tile shows, at the cell's size, turning about its centre.
    void SetUIFlight(bool flag);
    // The background hides in a miniature and shows again at full size.
    void SetMiniature();
    void SetMaximize();
    void ReleaseTextures();
    // The token slots of the tile's type, in the order of its slot records, handed to the
    // manager.
    void CreateTokenSlots(ShipTokenManager* manager);
    // The first token of the tile of the kind (AnyToken: any) that is not queued for
    // removal, as Token, TokenBattery or TokenCrew; or the first such cargo of the colour.
    template <class T = Token>
    T* GetFirstAvailableToken(Token::TokenType kind) const;
    Token* GetFirstAvailableToken(TokenCargo::CargoType colour) const;
    // The tile breaks off: an artifact's lines work again, its tokens are queued, the cell
    // shows a ghost and a radioactive tile stops radiating.
    void Break(bool animate, float delay);

    std::vector<float> fitCache;
    bool fitCacheDirty = true;
    bool basic = false;
    bool radiated = false;
    // Kept by the building AIs: 0 with a tile, n > 0 steps from the built part, -1
    // unreachable, -2 not buildable.
    int32_t buildDistance = 0;
    // The neighbour links the cell is reached by, and the chance it is still built.
    int32_t accessCount = 0;
    float buildProbability = 0.0f;
    // The estimate of the build chances by time, in steps of building.
    int32_t buildTime = 0;
    int32_t cumulativeBuildTime = 0;
    int32_t index;
    bool ghost = false;
    // The tiles that the broken-off artifact here had switched off: a reverted hit switches
    // them off again, as a computer player's tried hit must leave the ship as it found it.
    std::vector<Ptr<ShipPart>> artifactedBeforeBreak;
    // The fragile tile here broke in a hit not yet taken off the ship: a reverted hit mends it.
    bool fragileBroken = false;
    EGraphicsState graphicsState = Normal;
    Ptr<TEV::Area> background;
};

class Ship : public TEV::Area {
public:
    Ship();
    ~Ship() override;
    KILN_CLASS_NAME(TEV::Area)

    // Takes the plan and builds the cells and the aside slots from it.
    void SetPlan(Kiln::RefCountedPtr<ShipPlan> newPlan);
    void ConstructSlots();
    // The cell size and the grid's top left corner the plan's grid takes in a ship of that
    // size.
    void GridIn(float width, float height, float& cell, float& left, float& top) const;
    void ConstructAsideSlots();
    // A growing plan's cell appears or disappears.
    void CreateSlot(unsigned int gridIndex);
    void RemoveSlot(unsigned int gridIndex);
    static ShipPlan::Type GetTypeFromStr(Kiln::String const& text) { return ShipPlan::GetTypeFromStr(text); }

    // ---- Cells by position: null (or -1) outside the grid or where the plan has no cell ----
    Ptr<ShipSlot> GetSlot(int gridIndex) const;
    Ptr<ShipSlot> GetSlot(int column, int row) const;
    CIwVec2 GetSlotCoords(Kiln::RefCountedPtr<ShipSlot> slot) const;
    ShipSlot* GetSlotByKQCoordinates(int boardColumn, int boardRow) const;
    float GetColX(int boardColumn);
    float GetRowY(int boardRow);
    // The index next to the position in the direction (the position itself for another
    // direction); all bits set outside the grid.
    unsigned int GetPotentialSlotIndex(int column, int row, int direction) const;
    int GetAvailableSlotsCnt() const;
    Ptr<ShipSlot> GetBasicSlot() const;

    // ---- Neighbours ----
    Ptr<ShipSlot> GetNeighbouringSlot(int column, int row, int direction) const;
    Ptr<ShipSlot> GetNeighbouringSlot(Kiln::RefCountedPtr<ShipSlot> const& slot, int direction) const;
    Ptr<ShipPart> GetNeighbouringPart(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const;
    Ptr<ShipSlot> GetNeighbouringConnectedSlot(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const;
    Ptr<ShipPart> GetNeighbouringConnectedPart(ShipSlot* slot, int direction) const;
    Ptr<ShipPart> GetNeighbouringConnectedPart(ShipPart* part, int direction) const;
    Ptr<ShipPart> GetNeighbouringConnectedPart(ShipPart* part, ShipPartType* partType) const;
    // The unused crew on the tile's connected neighbours, all four sides together.
    int32_t GetNeighbouringConnectedCrewMembersCnt(ShipPart* part) const;
    bool IsPartDirectlyConnected(ShipPart* a, ShipPart* b);
    Ptr<ShipPart> GetFirstNeighbouringPart(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const;
    std::vector<Ptr<ShipSlot>> GetAdjacentSlots(ShipSlot* slot) const;

    // ---- Tiles and cells ----
    Ptr<ShipPart> GetPart(Kiln::RefCountedPtr<ShipSlot> const& slot) const;
    Ptr<ShipPart> GetPart(int gridIndex) const;
    Ptr<ShipPart> GetPart(int column, int row) const;
    // The same tile without taking a reference, for the placement rules that ask every cell.
    ShipPart* PartAt(int column, int row) const;
    Ptr<ShipSlot> GetSlot(Kiln::RefCountedPtr<ShipPart> part) const;
    unsigned int GetSlotIndex(Kiln::RefCountedPtr<ShipPart> part) const;
    // The first tile in grid order carrying a crew token of the kind, queued or not.
    ShipPart* GetPartWithToken(TokenCrew::CrewType crewType) const;
    ShipPart* GetPartByWorldPos(float x, float y);
    bool IsValidSlot(Kiln::RefCountedPtr<ShipSlot> slot);
    Ptr<AsideSlot> GetAsideSlot(Kiln::RefCountedPtr<ShipPart> part);
    Ptr<AsideSlot> GetEmptyAsideSlot();
    // The free aside slot a tile dragged to the world point snaps to, or null.
    Ptr<AsideSlot> TrySnapToAsideSlot(float x, float y);
    // 'U' 0, 'R' 1, 'D' 2, 'L' 3 in either case; -1 for any other letter.
    int CharToNumDirection(char letter) const;

    // ---- Tokens: made on first use ----
    // The token slots of every tile, cell by cell in grid order.
    void CreateTokenSlots();
    Ptr<ShipTokenManager> GetTokenManager();
    Ptr<ShipTokenManager> GetTokenManager() const;
    // An alien of the kind is aboard (any cyan kind for NoBlueAlien), unless the flight AI
    // expects to lose its tile.
    bool HasAlien(TokenCrew::CrewType crewType, TokenCrew::BlueAlienType blueAlienType, bool leaveOutQueued) const;

    // ---- Crew and aliens (KQShipCrew.cpp): queued tokens count as gone ----
    // A plain cabin, not radiated, whose own connector faces life support of the kind
    // (AnyCrew: of any alien kind) on a cell not queued for removal.
    bool CanHaveAlien(ShipPart* part, TokenCrew::CrewType alien) const;
    bool CanCarryAlien(TokenCrew::CrewType alien) const;
    // The alien kinds that fit aboard at once, each in a cabin of its own (a greedy choice).
    std::set<TokenCrew::CrewType> GetPossibleAliensList();
    uint32_t GetCrewCount() const;
    uint32_t GetCrewPower();
    uint32_t GetVIPCrewCount();
    // How many of the three alien kinds have a token aboard, queued ones included.
    int32_t GetAliensCount();
    bool HasHumanCrew();
    TokenCrew::BlueAlienType GetBlueAlienType() const;
    // The first token of the alien kind, queued ones included.
    Ptr<Token> GetCyanAlienToken();
    Ptr<Token> GetPurpleAlienToken();
    Ptr<Token> GetBrownAlienToken();
    // The first unqueued energy token on the tile of the first cyan alien.
    Ptr<Token> GetTechieToken();
    // At a card's reveal a techie in the first cabin with a cyan alien adds one energy there,
    // while the ship has an unspent ordinary battery.
    void ChargeTechie();
    void RemoveAliensWithoutLifeSupport();
    // The cyan alien's caption and description fade in above the ship while the player
    // holds a finger on it, and fade out again.
    void ShowCyanAlienInfo();
    void HideCyanAlienInfo();
    // Every occupied tile joined to another occupied one loses one crew member.
    int32_t EpidemicCarnage(bool onlyCount);

    // ---- Powered tiles (KQShipPower.cpp): a powering token stays queued for removal ----
    // Tile -> token, in the order the tiles were powered.
    using PoweredParts = std::vector<std::pair<Ptr<ShipPart>, Ptr<Token>>>;
    // Tiles already fed by one source of power, in the order they were taken.
    using UsedParts = std::vector<ShipPart*>;
    void PowerPart(ShipPart* part, Token* token, bool animate);
    Ptr<Token> UnpowerPart(ShipPart* part);
    Ptr<ShipPart> UnpowerPartPoweredBy(Token* token);
    void UnpowerAllParts(bool animate);
    bool IsPartPowered(ShipPart* part) const;
    Token* GetPowerTokenFromPoweredPart(ShipPart* part) const;
    bool IsPossibleToPowerPart(ShipPart* part) const;
    int32_t GetUsableBatteryCount() const;
    float GetUsableBatteryCountAI() const;
    // One blue cargo cube into each cargo hold joined to a catapult.
    void LoadCatapultNeighbours();
    // A colour other than 0 asks for cargo of that colour, else for the kind.
    Token* GetFirstAvailableTokenInSlot(int gridIndex, Token::TokenType kind, TokenCargo::CargoType colour) const;

    // ---- Engine power and firepower (KQShipPower.cpp) ----
    int32_t GetEnginesPower(bool onlyActivated);
    float GetCannonsPower();
    std::pair<int32_t, int32_t> GetEnginesMinMax();
    std::pair<float, float> GetMultipleEnginesMinMax(float factor);
    std::pair<float, float> GetMultipleEnginesMinMaxWithPoweredParts(float factor, UsedParts& used);
    std::pair<float, float> GetCannonsMinMax();
    float GetEnginePowerFromSolars(UsedParts& used);
    float GetGunPowerFromSolars(UsedParts& used);
    float GetCatapultPower(UsedParts& used);
    // Each token feeds at most one joined tile the test accepts, strongest token first.
    template <class Candidate, class Power>
    float GetPowerFromTokens(UsedParts& used, Candidate candidate, Power power, std::vector<Ptr<Token>> const& tokens);

    PoweredParts poweredParts;
    PoweredParts savedPoweredParts;

    // ---- Staged losses: every rule treats queued cells and tokens as gone ----
    void AddToBeRemoved(Ptr<ShipSlot> const& slot);
    void EraseToBeRemoved(Ptr<ShipSlot> slot);
    void ClearToBeRemoved();
    bool IsToBeRemoved(Ptr<ShipSlot> const& slot) const;
    // Queues the cell's tile and every tile joined to it, without entering queued cells;
    // the cells in flood order, or none when the cell was queued already.
    std::vector<Ptr<ShipSlot>> QueueToBeRemoved(ShipSlot* slot, bool unused = false);
    void AddTokenToRemove(Ptr<Token> token, bool animate);
    bool IsTokenToRemove(Ptr<Token> const& token) const;
    // A null token takes every token off the queue.
    void ClearTokenToRemove(Ptr<Token> token, bool animate);
    void ClearTokensToRemove();
    // Takes every queued token off the ship; the tiles they powered are no longer powered,
    // unless they are to stay powered (a combat zone of the oldest games).
    void RemoveTokensToRemove(bool keepPowered = false);
    // A computer opponent's try: save, stage a choice, rate it, restore exactly the saved
    // token queue and powered tiles.
    void SaveTokensToRemove();
    void RestoreTokensToRemove();
    // Broken-off tiles count again, fragile tiles broken since are whole again, and no token
    // is queued.
    void RevertDamage();
    // Takes the tokens of every queued cell and the cells out of the ship.
    void RemoveToBeRemoved();

    // ---- Breaking (KQShipDamage.cpp) ----
    struct ShipPiece {
        std::vector<Ptr<ShipSlot>> cells;
        bool hasCrew = false;
        bool hasEngine = false;
    };
    struct ShipBreakingResults {
        std::vector<Ptr<ShipSlot>> destroyedSlots;
        std::vector<ShipPiece> pieces;
        std::vector<Ptr<ShipSlot>> fragileSlots;
        int32_t keptPiece = 0;
        bool autoChoice = false;
    };
    // What a hit on the cell destroys and the pieces the rest falls into, in the grid order
    // of their first cells; the cell queue is left as it was found.
    ShipBreakingResults BreakTheShip(Ptr<ShipSlot> hit, int cardsLeft);
    // Adds the cells that exploding cargo among them destroys, in turn.
    void ExplodeExplosiveCargo(std::vector<Ptr<ShipSlot>>& destroyed);
    void BreakTheFragileCargo(Ptr<ShipSlot> const& destroyed, ShipBreakingResults& results);
    // Taking the tile out would leave its joined neighbours in more than one piece.
    bool DivideShipIntoPieces(ShipPart* part, bool ignoreQueue);
    float GetProbablyLostCrewMembers() const;
    // The ship leaves the flight: it flies off (with animate, after the delay) and is parked,
    // hidden, off the board for good.
    void Resign(bool animate, float delay);

    // ---- Placement while building ----
    void FillValidSlotIndicesForPart(Kiln::RefCountedPtr<ShipPart> part, bool highlight);
    void ResetValidSlotIndices(bool restoreLooks);
    // The closest valid cell within 1.2 cell widths of the world position, or null.
    Ptr<ShipSlot> TrySnapToSlot(ShipPart* part, float x, float y);
    // The cell when the tile fits it, or null.
    Ptr<ShipSlot> TrySnapToSlot(ShipPart* part, ShipSlot* slot, bool keepRotation);
    void SetDraggedPartTargetSlot(Kiln::RefCountedPtr<ShipSlot> slot);
    void SetDraggedPartTargetAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot);
    void MarkAllNonTargetableSlots(ShipPart* part);
    // The empty neighbours no tile may take: behind an engine, before a barrel, off the plan.
    void MarkForbiddenNeighbourSlots(ShipSlot* slot);
    // Empty regions that no connector reaches.
    void MarkNonreachableSlots();
    void UnMarkAllTargetableSlots();
    // Every cell marked as closed to tiles looks normal again: once its builder has finished,
    // no tile comes.
    void ClearForbiddenMarks();
    void MarkForbiddenNeighbourSlotsForWholeShip();
    bool IsAbleToBuild() const;
    bool IsAbleToBuildEndTurn() const;
    bool IsSlotTargetable(ShipSlot* slot) const;
    // Taking the tile back leaves every tile joined to it in one piece.
    bool CanRemovePart(Ptr<ShipSlot> slot);
    // Broken-off tiles leave their cells, and their token slots the token manager.
    void ClearGhostParts();

    // ---- Welding while building and growing plans ----
    // Welds one tile lying in a cell; marks the first placement as final.
    void FixPartToSlot(Kiln::RefCountedPtr<ShipPart> part);
    // Welds the pending tile unless it is the one being moved now.
    void FixLastPart(Kiln::RefCountedPtr<ShipPart> moving);
    void FixAllParts();
    // Tiles put aside earlier cost the full price from now on.
    void FixAsideParts();
    void PlayWeldingParticles(ShipPart* part);
    // One add-cell event per hidden cell the tile's connectors point into.
    void SendEventsAddConnectedSlotsToPlan(ShipPart* part);
    std::vector<int> GetConnectedHiddenSlots(ShipPart* part);
    std::vector<int> GetConnectedNonHiddenSlots(ShipPart* part, ShipSlot* slot);
    std::vector<ShipSlot*> GetNonFixedParts();
    std::vector<ShipSlot*> GetRefundableParts();
    std::vector<AsideSlot*> GetAsideSlotNewParts();
    void FirstPartDroped(Player* player);
    void FirstPartRemoved(Player* player);
    // The player who owns the ship, or null.
    Player* GetKQOwner() const;
    // Cells and aside slots take the build gestures.
    void SetBuildAcceptEvents();
    // The turn-based countdown under the avatar: made once, laid out again later.
    void PrepareTimer();
    // The views that exist only while building leave the ship.
    void ClearBuildingComponents();
    // Replaces the avatar shown beside the grid.
    void SetAvatar(Ptr<Avatar> newAvatar);

    // ---- Views and layout (KQShipView.cpp) ----
    // The avatar at the plan's place beside the grid (the other side's with otherSide),
    // scaled to the plan's avatar size in cells; SetAvatarPosition only moves it.
    void SetAvatarSizeAndPosition();
    void SetAvatarPosition(bool useOtherSide) const;
    void scalePlayerNameLabel(float scale, bool below = false) const;
    // The owner's name above the avatar, in the owner's colour.
    void CreatePlayerNameLabel();
    // The name's ink for a colour (0xAABBGGRR): a dark one is lifted towards white until it
    // stands out from the dark board by 4.5 : 1 at least, a light one is kept.
    static CIwColour NameInk(uint32_t abgr);
    void CreateOrdinalTokenSlot();
    // The finish-order slot at the given scale: beside the grid's bottom left corner, or
    // under the grid (a miniature's box has room below, not beside).
    void PlaceFinishOrderSlot(float scale, bool underGrid) const;
    // The rectangle of the grid and its aside slots, in the ship's own units.
    void GetBoardBounds(float& x, float& y, float& width, float& height) const;
    void AdjustPositionOfAvatarAndAsideSlot(bool a, bool b);
    // ordinary: the plan's "position" of each group, else its "positionOtherSide".
    void SetAsideSlotsPosition(bool ordinary) const;
    void SetAsideSlotsGroupLeftOfShip(AsideSlotsGroup* group, CIwFVec2 position, CIwFVec2 size) const;
    void SetAsideSlotsGroupRightOfShip(AsideSlotsGroup* group, CIwFVec2 position, CIwFVec2 size) const;
    void SetAsideSlotLeftOfShip(AsideSlot* slot, CIwFVec2 position) const;
    void SetAsideSlotRightOfShip(AsideSlot* slot, CIwFVec2 position) const;
    // The build screens' display modes: the local ship large, the others in miniatures.
    void SetupModeLarge(float x, float y, float scale, ShipMiniature* miniature, bool animate, bool setLayers);
    void SetupModeMiniature(ShipMiniature* miniature, bool animate);
    void SetupModePreview(ShipMiniature* miniature, bool animate);
    // The build look ends: aside slots, finish-order slot, avatar, name and timer go; the
    // cells show only their tiles.
    void SetUIFlight(bool unused, bool flag);
    // The flight layout: the grid centred in the ship with a margin of 64, the cell size from
    // the height alone; then the axis labels.
    void RepositionSlots();
    void CreateGlow(const char* picture);
    void SetAllPartsLayers(int layer);
    void SetPartsTappableByType(ShipPartType* type);
    void SetPartsTappableAliens();
    void ReleaseTextures();
    // The smallest left edge and the largest bottom edge of all cells.
    std::pair<float, float> GetBottomAndLeftOfShip() const;

    Ptr<TEV::Area> glow;
    Ptr<OrdinalTokenSlot> finishOrderSlot;
    Ptr<TEV::BMLabel> playerNameLabel;

    // ---- Grid decorations (KQShipDecorations.cpp) ----
    // The frame round every cell a growing plan may still grow into; never rebuilt.
    void CreateGrowingPlanVisualBorders();
    // The box above the grid telling the local player how many cells the plan may gain.
    void CreateSlotsLeftNum();
    // Moves the slots-left box aside of any aside slot group in its band.
    void keepSlotsLeftBoxClearOfAsideSlots();
    void SlotsLeftLabelUpdate();
    // Flight: board row and column numbers along the four sides and two highlight strips.
    void CreateAxisLabels();
    void SetAxisLabelsVisible(bool visible);
    void HighlightAxisLabels(int boardColumn, int boardRow, bool animate);
    void HighlightAxisLabel(int index, bool highlight, bool animate);
    void ResetAxisHighlights(bool animate);
    // The point `distance` cells outside the side ('U', 'R', 'D', 'L', any case) in line with
    // the board column or row; opposite takes the other side; (0, 0) for another letter.
    CIwFVec2 GetCoordsOnEdge(char side, int boardIndex, float distance, bool opposite);

    // Left, right, top, bottom; each run in increasing board number.
    std::vector<Ptr<TEV::BMLabel>> axisLabels;
    Ptr<TEV::Area> rowHighlight;
    Ptr<TEV::Area> columnHighlight;
    bool axisHighlightShown = false;
    bool axisLabelsVisible = false;
    Ptr<TEV::Component> growingPlanBorders;
    Ptr<TEV::Area> slotsLeftBox;
    Ptr<TEV::BMLabel> slotsLeftLabel;

    // ---- Projectiles (KQShipProjectiles.cpp): a side letter, capital for a large meteor or a
    // heavy shot, and a board column ("U", "D") or board row ("L", "R") ----
    // The cells holding tiles along the line, nearest to the projectile's side first.
    std::vector<Ptr<ShipSlot>> GetSlotsInRowOrCol(char side, int line) const;
    Ptr<ShipSlot> GetFirstSlotInDirection(char side, int line) const;
    Ptr<ShipPart> GetFirstPartInDirection(char side, int line) const;
    // The cannons that can shoot the large meteor down: only the first one that needs no
    // battery, else those powered or powerable, in grid order.
    std::vector<Ptr<ShipSlot>> FindGunsToBlastMeteor(char side, int line) const;
    // The shields covering the side against a small projectile (none for a capital letter).
    std::vector<Ptr<ShipSlot>> FindShieldsToDeflect(char side) const;
    std::vector<Ptr<ShipSlot>> FindPowerableShieldsToDeflect(char side) const;

    // ---- Durability (KQShipProjectiles.cpp): the opponents' estimate of how well each tile
    // stays with the ship, 1 at the crewed cabin falling along the joined tiles; -1 unrated ----
    void CalculateDurability();
    void CalculateDurabilityForSlot(ShipSlot* slot);
    // No tile lies between the position and the grid's edge on the side.
    bool IsSlotOnEdge(int column, int row, int side) const;
    // The cells whose tiles hold tokens of the kind, least durable first.
    std::vector<Ptr<ShipSlot>> GetDurabilityOrderedSlots(Token::TokenType kind) const;

    // ---- Black hole (KQShipBlackhole.cpp) ----
    // Whether the ship reaches the power; on true escapeParts holds the tiles to keep.
    bool IsAbleToEscapeBlackHole(int requiredPower);
    void CreateGraphNodes();
    void DeleteGraphNodes();
    // Counts the radioactive tiles among those thrown in.
    void AddDropedPartsIntoBlackhole(std::vector<Ptr<ShipPart>> const& parts);

    using GraphNode = Graphs::DFSValuedNode<ShipPart>;
    // Nodes are ranked by their tiles' grid indices, so the search runs the same everywhere.
    // The ship owns graphNodes during one escape check.
    Graphs::NodeSet<ShipPart> graphNodes;
    Graphs::NodeSet<ShipPart> powerableEngineNodes;
    // The tiles kept by the last successful escape check, in grid order.
    std::vector<Ptr<ShipPart>> escapeParts;
    int32_t radioactiveBlackholeDrops = 0;

    // ---- Cargo value and payments (KQShipCargo.cpp) ----
    int GetLoadedCargoPrice() const;
    // The amounts kept, blue, green, yellow, red, when the ship stows its cargo and the offer.
    std::vector<float> TestLoadingCargo(float blue, float green, float yellow, float red) const;
    int GetGainByLoadingCargo(int blue, int green, int yellow, int red) const;
    // Pairs of a colour letter (b, g, y, r) and a digit.
    int GetGainByLoadingCargo(char const* cargo) const;
    int GetGainByLoadingCargo(std::vector<TokenType> const& cargo) const;
    bool IsAbleToPay(AdventureCardJunkyard::ExchangeValue const& price) const;
    bool IsAbleToPay(std::vector<AdventureCardJunkyard::ExchangeValue> const& prices) const;

    // ---- Ship file (KQShipFile.cpp): the plan and each tile with type, rotation, connectors
    // and welding. Reading checks the whole record first: a damaged record, a cell the plan
    // lacks or a type the catalogue lacks leaves the ship as it was and answers non-zero ----
    Kiln::SerializationResult Serialize(Kiln::Serializer& serializer);
    bool SaveToFile(Kiln::String const& path);
    Kiln::SerializationResult LoadFromFile(Kiln::String const& path);
    // Reads fileToLoad once, if set.
    Kiln::SerializationResult LoadFromFile();

    // ---- Statistics and design checks (KQShipStatistics.cpp) ----
    int32_t getPartsCount() const;
    int32_t getEnergyPartsCount() const;
    int32_t getBatteryPartsCount() const;
    int32_t getParticularPartsCount(ShipPartType const* type) const;
    std::vector<Ptr<ShipPart>> GetParticularParts(ShipPartType const* type) const;
    int32_t GetIngotsWeight() const;
    int32_t GetNumberOfPartsAside() const;
    int32_t GetShipPartTypesCount() const;
    bool HasEngine() const;
    bool HasCargo() const;
    bool HasCannonPointingForward() const;
    int32_t GetAmountOfExposedConnectors() const;
    int32_t GetInsurance() const;
    void SavePartsCount();
    void SaveCrewCount();
    int32_t GetSavedPartsCount() const { return savedPartsCount; }
    int32_t GetLostPartsCount() const;
    std::map<ShipPartType*, int32_t> GetLostPartsCountsByType() const;
    float GetLostPartsCountAI() const;
    bool IsCompletelyProtected() const;
    bool IsAmoebaDesign() const;

    int32_t savedPartsCount = 0;
    int32_t savedCrewCount = 0;
    int32_t savedVIPCrewCount = 0;
    int32_t savedAliensCount = 0;
    std::map<ShipPartType*, int32_t> savedSpecialCounts;

    Kiln::String fileToLoad;
    // The file being read, named by the trace lines of a damaged record.
    Kiln::String readingFile;
    Ptr<ShipPlan> plan;
    CIwArray<Ptr<ShipSlot>> slots;
    Ptr<ShipSlot> basicSlot;
    std::unordered_set<uint32_t> validSlotIndices;
    Ptr<AsideSlotsGroups> asideSlotsGroups;
    Ptr<ShipPart> lastPart;
    bool firstPartDropped = false;
    bool firstPartFixed = false;
    float cellSize = 0.0f;
    float gridLeft = 0.0f;
    float gridTop = 0.0f;
    // A tile a building opponent places virtually while it rates a move: the tile queries
    // read testedPart as the tile of testedSlot.
    Ptr<ShipSlot> testedSlot;
    Ptr<ShipPart> testedPart;
    // Tiles a turn-based opponent links into empty cells, without moving them, for the
    // sequence of moves it rates: the tile queries read them as built. Empty outside its
    // search, which unlinks them before anything else may look.
    std::vector<std::pair<Ptr<ShipSlot>, Ptr<ShipPart>>> linkedParts;
    // The tile linked into the cell, or null.
    ShipPart* LinkedPart(const ShipSlot* cell) const;
    Ptr<ShipSlot> draggedPartTarget;
    // The aside slots and the avatar stand on the other side of the grid.
    bool otherSide = false;
    std::vector<Ptr<ShipSlot>> toBeRemoved;
    std::vector<Ptr<Token>> tokensToRemove;
    std::vector<Ptr<Token>> savedTokensToRemove;
    // Set once the ship left the flight; it never comes back.
    bool resigned = false;
    // The cyan alien's panel while it is shown.
    Ptr<TEV::Area> cyanAlienInfo;
    std::vector<Ptr<TEV::Component>> buildingComponents;
    Ptr<Avatar> avatar;
    Ptr<TEV::Area> timerPanel;
    Ptr<TEV::CountDownTimerLabel> timerLabel;

private:
    // The column and row of a cell's index.
    CIwVec2 coordsOf(const ShipSlot& slot) const;
    // The tile of the cell under the tested-slot rule.
    Ptr<ShipPart> partUnderTest(const ShipSlot* slot) const;
    // The same without taking a reference.
    ShipPart* tileUnderTest(const ShipSlot* slot) const;
    // Some cell's tile under the tested-slot rule passes the test.
    template <class Test>
    bool anyTileUnderTest(Test test) const;
    // The cells holding tiles along a projectile's line, nearest first, until the visit
    // answers false.
    template <class Visit>
    void visitLine(char side, int line, Visit visit) const;
    // The grid index of the cell whose tile (ShipSlot::HeldPart) it is, or -1.
    int tileIndex(const ShipPart* part) const;
    // Per-cell counts and tokens kept from call to call, for the questions the computer
    // opponents ask for every option they rate.
    mutable std::vector<int32_t> countsByCell;
    mutable std::vector<Token*> tokensByCell;
    // The cargo aboard's worth, and TestLoadingCargo into b, g, y, r, with the merchant
    // question already answered.
    int loadedCargoPrice(bool merchant) const;
    void testLoadingCargo(float const offer[4], float kept[4]) const;
    // The cell of this ship's grid that holds the tile, or null.
    ShipSlot* cellOf(const ShipPart* part) const;
    // The joins of the grid for one search: the tile of each cell (ShipSlot::GetPart) by
    // grid index and, for each side of it, the grid index of the tile joined there (its own
    // connector on that side, a tile beyond it), or -1.
    struct Joins {
        std::vector<ShipPart*> tiles;
        std::vector<int32_t> next;
        // A tile is radioactive: what it radiates depends on the cells queued for removal.
        bool radioactive = false;
    };
    Joins joins() const;
    // The same into a grid whose storage is kept from search to search.
    void joins(Joins& grid) const;
    // The grid indices joined to the start in flood order, the start first; the flood enters
    // no index marked in `marks` and marks every one it reaches.
    static std::vector<uint32_t> flood(uint32_t start, std::vector<uint8_t>& marks, Joins const& grid);
    // The same, appended to `reached`.
    static void flood(uint32_t start, std::vector<uint8_t>& marks, Joins const& grid, std::vector<uint32_t>& reached);
    // One mark per grid index, set where the cell is queued for removal.
    std::vector<uint8_t> queuedMarks() const;
    void queuedMarks(std::vector<uint8_t>& queued) const;
    // The working storage of BreakTheShip, kept between calls: the computer opponents break
    // the ship for every hit they weigh, and small ships would spend most of that time
    // allocating.
    struct BreakingScratch {
        std::vector<uint8_t> queued;
        Joins grid;
        // Every piece's grid indices one after another in flood order, and where each begins.
        std::vector<uint32_t> members;
        std::vector<size_t> pieceStarts;
        std::vector<Token*> firstToken;
        std::vector<float> cargo;
        // The queue's first cells while restoreQueue empties it.
        std::vector<Ptr<ShipSlot>> before;
    };
    BreakingScratch breakingScratch;
    // The storage ClearToBeRemoved empties the queue into, kept for the next time.
    std::vector<Ptr<ShipSlot>> releasedCells;
    // Takes the cell queue back to its first `count` cells, as emptying it and queueing
    // those again would.
    void restoreQueue(size_t count);
    void listenToPlan(bool on);
    // The growing-plan outline fades out when the plan is full and back when it is not.
    void fadeGrowingPlanBorders();
    // The turn-based countdown lets go of its panel and its timer.
    void releaseTimer();
    // The grid indices of the neighbours on the tile's connector sides, hidden or not.
    std::vector<int> GetConnectedNonHiddenSlotsOrHidden(ShipPart* part, ShipSlot* slot, bool hidden);
    void tintToken(Token& token, bool queued, bool animate);

    mutable Ptr<ShipTokenManager> tokenManager;
};

// The ship whose cell holds the tile, or null.
Ship* GetShipOf(const ShipPart* part);
// The ship of the cell, or null.
Ship* GetShipOf(const ShipSlot* slot);
// The tiles in the ship's cells, in grid order.
std::vector<Ptr<ShipPart>> PartsOf(Ship const& ship);
// The first cell's tile is less durable than the second's.
bool CompareSlotDurability(Ptr<ShipSlot> a, Ptr<ShipSlot> b);
// The tile reads (with an artifact's switch) as the named type.
bool IsOfNamedType(ShipPart const* part, ShipPartTypeManager::Named which);

}  // namespace KQ

#endif
