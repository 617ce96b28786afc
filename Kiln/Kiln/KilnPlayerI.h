// What the message formatter asks of a player: its gender and the name messages call it by.
#ifndef KILN_PLAYER_I_H
#define KILN_PLAYER_I_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

namespace Kiln {

class KilnPlayerI : public RefCount {
public:
    ~KilnPlayerI() override = default;
    virtual void SetGender(Gender gender) = 0;
    virtual Gender GetGender() const = 0;
    virtual String GetMsgName() const = 0;
};

}  // namespace Kiln

#endif
