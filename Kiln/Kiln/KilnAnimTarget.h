// What an animation drives: UI components and cameras implement this to receive the values
// an animation instance computes. Kept free of includes so any class can implement it.
#ifndef KILN_ANIM_TARGET_H
#define KILN_ANIM_TARGET_H

namespace Kiln {

class AnimInstance;

class IAnimTarget {
public:
    virtual ~IAnimTarget() = default;

    // Called once the instance's current data has been computed. The target reads the
    // instance's property hash (compared by pointer), current data and delta flag
    // (Kiln/KilnAnim.h) and applies the value; the result tells whether it was applied.
    virtual bool UpdateFromAnimation(AnimInstance* instance) = 0;
};

}  // namespace Kiln

#endif
