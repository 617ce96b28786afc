// The finish-order token of real-time building: the card a player carries to the slot on
// its ship to end its building. Its drag and drop come with the build scene.
#ifndef KQ_ORDINAL_TOKEN_H
#define KQ_ORDINAL_TOKEN_H

#include "TEV/TEVCard.h"

namespace KQ {

class OrdinalToken : public TEV::Card {
public:
    OrdinalToken();
    ~OrdinalToken() override;
    KILN_CLASS_NAME(TEV::Card)
};

}  // namespace KQ

#endif
