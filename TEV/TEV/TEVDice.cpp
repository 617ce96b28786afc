/*
 * Builds the face's picture path from prefix and value, and draws the texture found for it.
 */
#include "TEV/TEVDice.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnTexture.h"

#include <cstdio>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Dice, "Dice");

Dice::Dice() = default;

Dice::Dice(const char* prefix) : imagePrefix(prefix ? prefix : "") {}

Dice::~Dice()
{
    faceTexture = nullptr;
}

Kiln::String Dice::GetFacePath() const
{
    char path[kFacePathSize];
    // Prefix "die_" with value 3 gives "die_3.png".
    std::snprintf(path, sizeof path, "%s%d.png", imagePrefix.c_str(), value);
    return Kiln::String(path);
}

void Dice::DrawContent(DrawParams params)
{
    if (value < 1)
        return;
    // A lookup that finds nothing leaves this null, so the next draw searches again.
    if (!faceTexture)
        faceTexture = Area::FindTexture(GetFacePath().c_str());
    if (faceTexture)
        DrawComponentTexture(params.renderer, faceTexture.Get(), params.colour, params.highlightAlpha);
}

}  // namespace TEV
