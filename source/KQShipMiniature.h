// A small live view of another player's ship in the build scenes. A detailed miniature
// draws the ship as a grid of coloured cells that follows the ship tile by tile; every
// miniature has a glow that can mark its ship (the player on turn), and shows the
// finish-order token once that player has finished. A tap shows the ship large.
#ifndef KQ_SHIP_MINIATURE_H
#define KQ_SHIP_MINIATURE_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnSoftLink.h"

#include <vector>

namespace Kiln {
class Texture;
}

namespace KQ {

class Ship;
class ShipSlot;

// One cell of a miniature; its component colour says what the cell holds.
class ShipMiniatureSlot : public TEV::Component {
public:
    ShipMiniatureSlot();
    ~ShipMiniatureSlot() override;
    // The cell picture, tinted; nothing when the picture cannot be had.
    void DrawContent(DrawParams params) override;
    // The cell's colour from the ship's slot; nothing for a null ship or slot.
    void SynchronizeWith(Ship* ship, ShipSlot* slot);
    // The colour a cell takes for the slot: the tile type's, grey for an empty cell,
    // transparent for a cell a growing plan does not have yet.
    static CIwColour CellColour(const ShipSlot& slot);

private:
    Ptr<Kiln::Texture> texture;
    bool textureMissing = false;
};

class ShipMiniature : public TEV::Area {
public:
    ShipMiniature();
    ~ShipMiniature() override;
    KILN_CLASS_NAME(TEV::Area)

    // Taps again, with a margin of 10 on every side.
    void SetAcceptEvents();
    // Shows the ship at (x, y) in a width x height frame; only a detailed miniature draws
    // and follows the ship's cells. Nothing for a null ship.
    void Create(Kiln::RefCountedPtr<Ship> ship, float x, float y, float width, float height, bool detailed);
    void CreateGlow();
    void ShowGlow();
    void HideGlow();
    // Fits the glow around the ship's board.
    void AdjustGlowToShip();
    // Redraws the cells from the ship; nothing without a ship or a plan.
    void SynchronizeWithShip();
    bool Update(float dtMs) override;
    // The finish-order token's picture; only the first call adds it.
    void ShowOrdinalToken(int number);

    // Out of line: the soft link casts to the ship, which is complete only there.
    Ship* GetShip() const;
    bool IsSynchronising() const { return synchronising; }
    // A miniature that is not detailed shows the ship itself fitted into it.
    void SetSynchronising(bool on) { synchronising = on; }
    // Shows the ship large while building runs or has finished; false otherwise.
    bool onTap(float x, float y);
    void ShowShipInScene();
    // Dimmed or hidden while another ship is shown large.
    bool dimmed = false;

    const std::vector<Ptr<ShipMiniatureSlot>>& GetCells() const { return cells; }
    float GetCellSize() const { return cellSize; }
    float GetOffsetX() const { return offsetX; }
    float GetOffsetY() const { return offsetY; }
    TEV::Area* GetGlow() const { return glow.Get(); }
    bool IsTokenShown() const { return tokenShown; }

private:
    // The player owns both the ship and its miniature.
    Kiln::SoftLinkPtr<Ship> ship;
    std::vector<Ptr<ShipMiniatureSlot>> cells;
    float cellSize = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    Ptr<TEV::Area> glow;
    Ptr<TEV::Component> token;
    bool synchronising = false;
    bool tokenShown = false;
};

}  // namespace KQ

#endif
