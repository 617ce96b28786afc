// The on/off button of one flight on the setup screen, with the picture of the flight's
// ship plan inside it while the flight is played.
#ifndef KQ_SHIP_TYPE_BTN_H
#define KQ_SHIP_TYPE_BTN_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace KQ {

class ShipTypeBtn : public TEV::Area {
public:
    ShipTypeBtn(const Kiln::String& inactiveImage, const Kiln::String& activeImage, bool active);
    ~ShipTypeBtn() override;
    KILN_CLASS_NAME(TEV::Area)

    void SetActivated(bool on);
    bool IsActive() const { return active; }
    TEV::Area* GetTypeImage() const { return typeImage.Get(); }

private:
    Kiln::String inactiveImage;
    Kiln::String activeImage;
    bool active;
    Ptr<TEV::Area> typeImage;
};

}  // namespace KQ

#endif
