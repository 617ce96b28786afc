/*
 * Builds a square picture of a star or nebula from random draws and shifts it by a share of the
 * parallax offset. The constructor picks a Create method by kind, make sets size, picture and
 * opacity, and the share follows from the size. SetStarPosition works from basePosition, while
 * Move adds to wherever the star is now.
 */
#include "KQParalaxStar.h"

#include "Kiln/KilnRandom.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

ParalaxStar::ParalaxStar(const Kiln::Random& random, EType kind) : TEV::Area(TEV::Area::BG_NONE)
{
    switch (kind) {
    case SMALL:
        CreateSmall(random);
        break;
    case MIDDLE:
        CreateMiddle(random);
        break;
    case BIG:
        CreateBig(random);
        break;
    case NEBULA:
        CreateNebula(random);
        break;
    }
    // Comes after the Create call, which sets size. A nebula of side 300 has size 20 and so factor
    // 0.033, like a star of side 20.
    factor = size / 600.0f;
}

ParalaxStar::~ParalaxStar() = default;

void ParalaxStar::CreateSmall(const Kiln::Random& random)
{
    // Sides run from 5 to 19.
    make(random, float(int(random.GetRand() * 15.0f) + 5), "backgrounds/star%02d.png", 7, false);
}

void ParalaxStar::CreateMiddle(const Kiln::Random& random)
{
    make(random, float(int(random.GetRand() * 20.0f) + 20), "backgrounds/star%02d.png", 4, false);
}

void ParalaxStar::CreateBig(const Kiln::Random& random)
{
    make(random, float(int(random.GetRand() * 50.0f) + 30), "backgrounds/star%02d.png", 1, false);
}

void ParalaxStar::CreateNebula(const Kiln::Random& random)
{
    make(random, float(int(random.GetRand() * 150.0f) + 250), "backgrounds/nebula_transparent%02d.png", 1, true);
}

void ParalaxStar::make(const Kiln::Random& random, float side, const char* stem, int first, bool nebula)
{
    int const picture = first + Kiln::Random::ToIndex(random.GetRand(), 3);
    float const r = random.GetRand();
    // For stars the negative sum wraps in uint8_t: a draw of 0 gives -126, which becomes 130, and
    // the range runs up to 229. Nebulas get 100 to 179.
    uint8_t const opacity = nebula ? uint8_t(int(r * 80.0f) + 100) : uint8_t(int(r * 100.0f) - 126);
    size = side;
    SetSize(side, side);
    SetBgType(TEV::Area::BG_IMAGE);
    SetTexture(Kiln::String::Format(stem, picture).c_str());
    SetModelAlpha(opacity);
    if (nebula)
        size /= 15.0f;
}

void ParalaxStar::SetBasePosition(const CIwFVec2& position)
{
    basePosition = position;
    SetPosition(position.x, position.y);
}

void ParalaxStar::SetBasePosition(float x, float y)
{
    SetBasePosition(CIwFVec2(x, y));
}

void ParalaxStar::Move(const CIwFVec2& offset)
{
    SetPosition(GetX() + offset.x * factor, GetY() + offset.y * factor);
}

void ParalaxStar::SetStarPosition(const CIwFVec2& offset, bool animate, float duration)
{
    if (animate)
        BeginAnimation();
    // Measured from the rest position, so repeated calls do not add up.
    SetPosition(basePosition.x + offset.x * factor, basePosition.y + offset.y * factor);
    if (animate)
        CommitAnimation(duration, Kiln::ANIM_EASE_NONE);
}

}  // namespace KQ
