// How a gun tile shoots at meteors: owned by the tile, set by the gun kinds.
#ifndef KQ_GUN_METEOR_BLAST_RULE_H
#define KQ_GUN_METEOR_BLAST_RULE_H

namespace KQ {

class GunMeteorBlastRule {
public:
    virtual ~GunMeteorBlastRule() = default;
};

}  // namespace KQ

#endif
