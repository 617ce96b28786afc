// How a gun tile shoots at meteors: owned by the tile, set by the gun kinds.
#ifndef KQ_GUN_METEOR_BLAST_RULE_H
#define KQ_GUN_METEOR_BLAST_RULE_H

namespace KQ {

class GunMeteorBlastRule {
public:
    virtual ~GunMeteorBlastRule() = default;
};

// A cannon firing along its barrel.
class StandardGunMeteorBlastRule : public GunMeteorBlastRule {};

// A cannon firing both ways.
class BiDirectGunMeteorBlastRule : public GunMeteorBlastRule {};

class CatapultGunMeteorBlastRule : public GunMeteorBlastRule {};

}  // namespace KQ

#endif
