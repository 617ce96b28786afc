// The stars of one flight star plane as one component instead of three per star. Each star is
// a point of the field's parent (the plane's star layer), projected every update through the
// camera as a billboard would be: drawn at the screen point, scaled by the square root of the
// camera's scale there. One picture component in the flat layer under the track draws them
// all, a run of quads of one texture that the renderer keeps in one batch.
#ifndef KQ_STAR_FIELD_H
#define KQ_STAR_FIELD_H

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"

#include "IwColour.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <vector>

namespace KQ {

class StarField : public TEV::Component {
public:
    struct Star {
        // In the parent's space.
        float x = 0.0f;
        float y = 0.0f;
        // The picture's width and height.
        float side = 0.0f;
        CIwColour colour{255, 255, 255, 255};
    };
    // Where the last update put a star on the flat layer.
    struct Placed {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        // False behind the camera.
        bool shown = false;
    };

    // Draws the field's stars; never hit.
    class Picture : public TEV::Area {
    public:
        explicit Picture(const StarField& field);
        bool IsOn(float, float) override { return false; }
        void DrawContent(DrawParams params) override;
        // How many stars the last draw drew.
        size_t GetDrawnCount() const { return drawn; }

    private:
        const StarField& field;
        size_t drawn = 0;
    };

    StarField();
    ~StarField() override;

    // The picture joins the flat layer (see TEV::Billboard::_projectionPlane) when one is set.
    void AddTo(Kiln::RefCountedPtr<TEV::Component> newParent) override;
    using TEV::Component::AddTo;
    // Projects every star; nothing is allocated once the list has its size.
    bool Update(float ms) override;

    Picture* GetPicture() const { return picture.Get(); }
    const std::vector<Placed>& GetPlaced() const { return placed; }

    std::vector<Star> stars;

private:
    Ptr<Picture> picture;
    std::vector<Placed> placed;
    // The update's scratch, one entry a star.
    std::vector<CIwFVec3> worlds;
    std::vector<CIwFVec2> screens;
    std::vector<float> scales;
};

}  // namespace KQ

#endif
