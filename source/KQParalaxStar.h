// One star or nebula of the challenge map's parallax field. It follows a share of every
// parallax offset proportional to its size, so small stars seem far away; a nebula, large
// as it is, moves like a small star.
#ifndef KQ_PARALAX_STAR_H
#define KQ_PARALAX_STAR_H

#include "TEV/TEVArea.h"

#include "IwGeomFVec2.h"

namespace Kiln {
class Random;
}

namespace KQ {

class ParalaxStar : public TEV::Area {
public:
    enum EType : int32_t {
        SMALL = 0,
        MIDDLE = 1,
        BIG = 2,
        NEBULA = 3,
    };

    // Three draws in order: size, picture, opacity.
    ParalaxStar(const Kiln::Random& random, EType kind);
    ~ParalaxStar() override;

    void SetBasePosition(const CIwFVec2& position);
    void SetBasePosition(float x, float y);
    // Moves by the star's share of the offset.
    void Move(const CIwFVec2& offset);
    // At the rest position plus the star's share of the offset; when animated, over the
    // duration (seconds).
    void SetStarPosition(const CIwFVec2& offset, bool animate, float duration);

    CIwFVec2 GetBasePosition() const { return basePosition; }
    float GetStarSize() const { return size; }
    float GetFactor() const { return factor; }

    CIwFVec2 basePosition{0.0f, 0.0f};
    // The picture's side; a nebula's divided by 15.
    float size = 0.0f;
    // size / 600.
    float factor = 0.0f;

private:
    void CreateSmall(const Kiln::Random& random);
    void CreateMiddle(const Kiln::Random& random);
    void CreateBig(const Kiln::Random& random);
    void CreateNebula(const Kiln::Random& random);
    // The square star of that side showing one of the three pictures from `first` on (big
    // stars 1 to 3, middle 4 to 6, small 7 to 9), with a drawn opacity.
    void make(const Kiln::Random& random, float side, const char* stem, int first, bool nebula);
};

}  // namespace KQ

#endif
