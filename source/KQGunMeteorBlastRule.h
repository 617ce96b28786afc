// How a gun tile shoots at large meteors: owned by the tile, set by the gun kinds. A rule
// answers for the tile on its ship, given the meteor's side letter and its board column
// ("U", "D") or board row ("L", "R"); small meteors (lower-case letters) are never shot.
#ifndef KQ_GUN_METEOR_BLAST_RULE_H
#define KQ_GUN_METEOR_BLAST_RULE_H

namespace KQ {

class Ship;
class ShipPart;

class GunMeteorBlastRule {
public:
    virtual ~GunMeteorBlastRule() = default;
    virtual bool IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const;
};

// A cannon firing along its barrel: a front meteor only in its own column, one from the
// sides or the rear also in the neighbouring rows or columns.
class StandardGunMeteorBlastRule : public GunMeteorBlastRule {
public:
    ~StandardGunMeteorBlastRule() override = default;
    bool IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const override;
};

// A cannon firing both ways: it covers the side it faces and the next side clockwise.
class BiDirectGunMeteorBlastRule : public GunMeteorBlastRule {
public:
    ~BiDirectGunMeteorBlastRule() override = default;
    bool IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const override;
};

// The catapult turns toward the meteor: any side, its own line only.
class CatapultGunMeteorBlastRule : public GunMeteorBlastRule {
public:
    ~CatapultGunMeteorBlastRule() override = default;
    bool IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const override;
};

}  // namespace KQ

#endif
