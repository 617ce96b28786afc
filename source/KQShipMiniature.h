// A small view of another player's ship in the build scenes, with that player's avatar. So
// far it stands where the scene puts it and remembers the ship it shows; drawing the copy of
// the ship's tiles and its glow come with the build scenes.
#ifndef KQ_SHIP_MINIATURE_H
#define KQ_SHIP_MINIATURE_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnSoftLink.h"

namespace KQ {

class Ship;

class ShipMiniature : public TEV::Area {
public:
    ShipMiniature();
    ~ShipMiniature() override;
    KILN_CLASS_NAME(TEV::Area)

    // Shows the ship at (x, y) in a width x height frame, keeping in step with it.
    void Create(Kiln::RefCountedPtr<Ship> ship, float x, float y, float width, float height, bool withAvatar);
    // Fits the glow to the ship shown; there is no glow yet.
    void AdjustGlowToShip() {}

    // Out of line: the soft link casts to the ship, which is complete only there.
    Ship* GetShip() const;
    bool IsSynchronising() const { return synchronising; }
    // Until the miniature draws a copy of its own, the ship itself shows fitted into it.
    void SetSynchronising(bool on) { synchronising = on; }
    // Shows the ship large in the build scene; false outside one.
    bool onTap(float x, float y);
    // Dimmed or hidden while another ship is shown large.
    bool dimmed = false;
    bool HasAvatar() const { return withAvatar; }

private:
    // The player owns both the ship and its miniature.
    Kiln::SoftLinkPtr<Ship> ship;
    bool synchronising = false;
    bool withAvatar = false;
};

}  // namespace KQ

#endif
