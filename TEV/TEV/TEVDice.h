// One face of a die, shown as the picture "<prefix><value>.png". The die holds no random
// logic: its owner rolls and writes the value; to change the face it sets the value and
// clears the face texture, so the next draw loads the new picture.
#ifndef TEV_DICE_H
#define TEV_DICE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

namespace TEV {

class Dice : public Component {
public:
    // Longer face paths are cut to 63 characters.
    static constexpr int kFacePathSize = 64;

    Dice();
    explicit Dice(const char* prefix);
    ~Dice() override;
    KILN_CLASS_NAME(Component)

    // Nothing below 1; the face picture is loaded on first need and kept.
    void DrawContent(DrawParams params) override;
    // The picture of the current value: "<prefix><value>.png".
    Kiln::String GetFacePath() const;

    // The face shown; owners set it directly.
    int value = 0;
    Kiln::String imagePrefix;
    Ptr<Kiln::Texture> faceTexture;
};

}  // namespace TEV

#endif
