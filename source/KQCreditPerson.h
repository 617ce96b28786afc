// One contributor's row in the credits: a random-coloured avatar and the name beside it.
#ifndef KQ_CREDIT_PERSON_H
#define KQ_CREDIT_PERSON_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class Avatar;

class CreditPerson : public TEV::Area {
public:
    // A compact row is the desktop layout's smaller one.
    CreditPerson(const Kiln::String& name, int fontSize, bool compact);
    ~CreditPerson() override;

    Avatar* GetAvatar() const { return avatar.Get(); }
    TEV::BMLabel* GetNameLabel() const { return nameLabel.Get(); }
    // The avatar's colour, 1 to 4.
    int GetColorIndex() const { return colorIndex; }

private:
    Ptr<Avatar> avatar;
    Ptr<TEV::BMLabel> nameLabel;
    int colorIndex = 1;
};

}  // namespace KQ

#endif
