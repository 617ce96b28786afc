// The text-bearing area of the component tree: what every label offers, whatever lays out
// its text.
#ifndef TEV_LABEL_H
#define TEV_LABEL_H

#include "TEV/TEVArea.h"

namespace TEV {

class Label : public Area {
public:
    Label() = default;
    ~Label() override = default;
    KILN_CLASS_NAME(Area)

    // Plain text; null counts as empty.
    virtual void SetText(const char* text) = 0;
    virtual const char* GetText() = 0;
};

}  // namespace TEV

#endif
