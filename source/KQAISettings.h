// A computer opponent's tuning: who it is, how hard it plays and how often it errs.
#ifndef KQ_AI_SETTINGS_H
#define KQ_AI_SETTINGS_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace KQ {

class AISettings : public Kiln::RefCount {
public:
    enum EDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

    AISettings() = default;
    ~AISettings() override = default;

    Kiln::String idName;
    EDifficulty difficulty = Normal;
    float stupidity = 0.0f;
};

}  // namespace KQ

#endif
