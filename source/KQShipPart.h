// A tile: one square piece of a ship. It shows its type's face with its connectors on the
// four sides, lies face down or face up, and knows where it is (heap, belt, hand, ship
// cell, aside slot). Its type says what it is; its connectors and rotation decide how it
// joins its neighbours.
#ifndef KQ_SHIP_PART_H
#define KQ_SHIP_PART_H

#include "KQShipPartType.h"

#include "TEV/TEVCard.h"

#include "IwGeomFVec2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiln {
class Config;
class Texture;
}  // namespace Kiln

namespace TEV {
class Area;
}

namespace KQ {

class AsideSlot;
class GunMeteorBlastRule;
class Player;
class ShipPartsBelt;
class ShipSlot;
class Token;
class TokenSlot;

// What a tile offers to the belts of turn-based building.
class BeltPart {
public:
    virtual ~BeltPart() = default;
    virtual void OnPartAdded(ShipPartsBelt* belt) = 0;
    virtual void OnPartRemoved(ShipPartsBelt* belt) = 0;
    // The point: where the finger took the tile.
    virtual void PickFromBelt(ShipPartsBelt* belt, CIwFVec2 point) = 0;
    virtual bool IsAbleToDropOnBelt(ShipPartsBelt* belt) = 0;
    // 0 while the item lies on a belt.
    int32_t movable = 1;
};

class ShipPart : public TEV::Card, public BeltPart {
public:
    enum State : int32_t {
        OnHeap = 0,
        OnShip = 1,
        OnAsideSlot = 2,
        OnBelt1 = 3,
        OnBelt2 = 4,
        OnBelt3 = 5,
        InHandUnconfirmed = 6,
        DroppedOnShipUnconfirmedPick = 7,
        DroppedAsideUnconfirmedPick = 8,
        DroppedOnShipPending = 9,
        DroppedAsidePending = 10,
        DroppedOnHeapPending = 11,
        InHandHeapDropPending = 12,
        DroppedOnShipHeapDropPending = 13,
        DroppedAsideHeapDropPending = 14,
        InHand = 15,
    };

    ShipPart();
    // Connectors in the order left, top, right, bottom.
    ShipPart(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    ~ShipPart() override;
    KILN_CLASS_NAME(TEV::Card)

    // Reads a tile record: "type", "connectors", "state", "special", "cargoTokens".
    ShipPart& operator=(const Kiln::Config& record);
    // A record's "connectors", left, top, right, bottom.
    static void ReadRecordConnectors(const Kiln::Config& record, uint8_t (&out)[4]);
    // A record's facing, special back and preset cargo.
    void ApplyRecordLooks(const Kiln::Config& record);
    // A new tile of the same kind, connectors, size, layers, rotation and facing.
    Ptr<ShipPart> CreatePartFromPart() const;

    bool IsDraggingCorrelated() const override { return true; }
    void DrawContent(DrawParams params) override;
    // The goods shown on the tile before it is welded keep their places on it at any size.
    void SetSize(float width, float height) override;
    void clearAnimations() override;
    CIwFVec2 GetDraggingCorelationOffset() override;

    virtual float GetEnginePower() { return 0.0f; }
    virtual float GetGunPower() { return 0.0f; }
    virtual void SetActivatedState(bool active, bool animate, Token* token);
    virtual void FillDefault() {}
    virtual void SetUIFlight(bool) {}
    // A belt named "ordinal", "new" or "players" puts the tile in state 3, 4 or 5.
    void OnPartAdded(ShipPartsBelt* belt) override;
    void OnPartRemoved(ShipPartsBelt*) override {}
    void PickFromBelt(ShipPartsBelt* belt, CIwFVec2 point) override;
    // Only a tile taken this turn goes back.
    bool IsAbleToDropOnBelt(ShipPartsBelt*) override { return refundable; }
    virtual int32_t GetActiveImageIndex(Token*) const { return 0; }

    // The type; with `real` false a tile switched off by an artifact reads as "nothing",
    // unless its type is one of the passive ones.
    ShipPartType* getType(bool real) const;

    // The connector facing left, up, right or down after r quarter turns clockwise.
    uint8_t getConnectorLeftRotated(int32_t r) const;
    uint8_t getConnectorTopRotated(int32_t r) const;
    uint8_t getConnectorRightRotated(int32_t r) const;
    uint8_t getConnectorBottomRotated(int32_t r) const;
    // Side d (0 up, 1 right, 2 down, 3 left) before rotation; 0 for any other d. Inline: the
    // searches over the grid ask four sides of every tile.
    uint8_t getConnectorInDir(int32_t d) const
    {
        // Sides clockwise from the top; the stored order is left, top, right, bottom.
        return d >= 0 && d < 4 ? connectors[(d + 1) % 4] : 0;
    }
    uint8_t getConnectorInDirRotated(int32_t d, int32_t r) const
    {
        return d >= 0 && d <= 3 ? getConnectorInDir(((d - r) % 4 + 4) % 4) : 0;
    }
    uint8_t getConnectorInDirPartRotated(int32_t d) const { return getConnectorInDirRotated(d, rotation); }

    void setPartRotation(int32_t r);
    // Until tile moves exist a turn is refused.
    bool RotatePart(bool clockwise);

    void setState(State s);
    // The ship cell the tile lies in, or null.
    ShipSlot* GetShipSlot() const;
    // The index of the ship cell the tile lies in; only for tiles on a ship.
    uint32_t GetSlotIndex() const;

    void setRefundable(bool r);
    bool IsActive() const;
    void ClearNonFlipAnimations() { clearAnimations(); }
    void ReleaseTextures();
    // Whether a projectile from the side destroys the tile: a shot (meteor false) or a large
    // meteor (upper-case side) always, unless the tile is indestructible; otherwise exactly
    // when a connector faces the side.
    bool IsVulnerable(bool meteor, char side) const;
    // The tile's cannon can shoot down a large meteor from the side along the board column
    // or row; false for a tile without a cannon's rule or off a ship.
    bool IsAbleToBlastMeteor(char side, int line) const;

    // In flight, on a ship cell: a radiated tile loses its crew and batteries and is tinted
    // green (unless its cell is queued for removal); it stays radiated while a radioactive
    // tile that is neither queued nor broken stands in its 3 x 3 block.
    void Radiate();
    void Unradiate();
    // An artifact switches the tile off (grey, its crew and batteries gone) or on again.
    void SetArtifacted(bool on);

    // Shows the preset cargo of a tile set's tile in its ordinary holds while building.
    void CreateBuildTokens();
    // Takes the preset cargo's slots away when the ship makes the real ones.
    void RemoveBuildSlots();

    // ---- Moves in building: a request changes the tile at once and sends its event; the
    // Do... operations apply the event when it comes back ----
    bool PickPart(Kiln::RefCountedPtr<Player> player);
    bool DoPickPart(Kiln::RefCountedPtr<Player> player);
    bool DoLocalPickPart(Kiln::RefCountedPtr<Player> player);
    bool DoNonlocalPickPart(Kiln::RefCountedPtr<Player> player);
    void PutToPlayerHand(Player* player, bool marks);
    void PickFromShip(Kiln::RefCountedPtr<Player> player);
    void PickFromSideSlot(Kiln::RefCountedPtr<Player> player);
    bool FlipPart(Kiln::RefCountedPtr<Player> player);
    bool DoFlipPart(Kiln::RefCountedPtr<Player> player);
    bool DropPartOnShipSlot(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player);
    bool DropPartOnShipSlotCheck(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player,
                                 bool applying);
    bool DoDropPartOnShipSlot(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player);
    bool DropPartOnAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player);
    bool DropPartOnAsideSlotCheck(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player,
                                  bool applying);
    bool DoDropPartOnAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player);
    bool DropPartOnHeap(CIwFVec2 position, Kiln::RefCountedPtr<Player> player);
    bool DoDropPartOnHeap(CIwFVec2 position, Kiln::RefCountedPtr<Player> player, bool request);
    void PutToHeap(float x, float y);
    void SendPickPartEvent(Kiln::RefCountedPtr<Player> player);
    void SendFlipPartEvent(Kiln::RefCountedPtr<Player> player);
    void SendDropPartOnShipEvent(Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player);
    void SendDropPartAsideEvent(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player);
    void SendDropPartOnHeapEvent(Kiln::RefCountedPtr<Player> player);
    void updateSide();
    void SetRevealedUnconfirmed(bool v);
    void PartRevealedInfoPlayers();
    // Tokens show only on the face side.
    void SetAnimFacing(Facing value) override;
    // The glow in the colour of the player who revealed the tile, on or off.
    void SetRevealingPlayerVisualState(bool on);
    // Tap, drag and drag-tap-rotate.
    void SetBuildingAcceptEvents();
    // Whether the drag of this tile in progress may go on: another player who took the tile
    // meanwhile ends it.
    bool CheckDraggingValid();

    // ---- Welding looks: sparks where connectors meet, drawn from the looks-only generator ----
    struct WeldingSeam {
        float x, y;
        bool horizontal, doubled;
        float delay;
    };
    // Neighbour connectors top, right, bottom, left as seen on the ship; the seams in the
    // order their sparks start.
    std::vector<WeldingSeam> WeldingSeams(int top, int right, int bottom, int left) const;
    void CreateWeldingParticles(int top, int right, int bottom, int left);
    void CreateCustomParticlesWhenFixed();

    int32_t leftBelt = 1;
    int32_t pendingPicks = 0;
    int32_t pendingHeapDrops = 0;
    bool dropLocked = false;
    // Soft links: the cell holds the tile as its child, so owning links back would keep both
    // alive for ever.
    Kiln::SoftLinkPtr<ShipSlot> droppedOnShip;
    Kiln::SoftLinkPtr<AsideSlot> droppedOnAsideSlot;
    CIwFVec2 pickPosition{0.0f, 0.0f};
    CIwFVec2 minDragOffset{0.2f, 0.2f};
    State state = OnHeap;
    State stateBeforePick = OnHeap;
    State beltState = OnBelt2;
    Ptr<ShipPartType> type;
    bool special = false;
    bool lastTurnClockwise = true;
    bool faceUp = false;
    bool revealedUnconfirmed = false;
    bool refundable = true;
    bool fixed = false;
    bool alterEgoCopy = false;
    bool revealed = false;
    int64_t revealTime = 0;
    Player* revealingPlayer = nullptr;
    bool useFlightImage = false;
    bool sendEvents = true;
    // Left, top, right, bottom.
    uint8_t connectors[4] = {0, 0, 0, 0};
    int64_t heapDropTime = 0;
    int32_t rotation = 0;
    // The rotation before the last one a lesson gave it (a ghost or demonstration tile).
    int32_t previousRotation = 0;
    Kiln::Texture* faceTexture = nullptr;
    // The number badge, drawn upright over the face whatever the tile's turn.
    Kiln::Texture* badgeTexture = nullptr;
    bool badgeLooked = false;
    Kiln::Texture* connectorTextures[3] = {nullptr, nullptr, nullptr};
    Ptr<TEV::Area> activeOverlay;
    bool radiated = false;
    bool artifacted = false;
    float durability = -1.0f;
    float loosingProbability = 0.0f;
    std::unique_ptr<GunMeteorBlastRule> blastRule;
    std::vector<int32_t> buildTokens;
    std::vector<Ptr<TokenSlot>> buildTokenSlots;

private:
    // "parts/" and the face picture: the flight one when asked for, a board-game tile's own,
    // an ingot's with its weight before the extension.
    Kiln::String facePicture() const;
    // "parts/badge_" and what the badge reads (an ingot its weight), or empty for none.
    Kiln::String badgePicture() const;
    // The cached dragging offset must be computed again.
    bool dragOffsetDirty = true;
    CIwFVec2 dragOffset{0.0f, 0.0f};
};

}  // namespace KQ

#endif
