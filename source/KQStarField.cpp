#include "KQStarField.h"

#include "TEV/TEVBillboard.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnFloat4.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"

#include <cmath>

namespace KQ {

StarField::Picture::Picture(const StarField& owner)
    : TEV::Area("backgrounds/star.png", TEV::Area::BG_IMAGE), field(owner)
{
    SetIgnoreInput(true);
    // Any size: the stars are drawn where the field placed them, not on the picture's own
    // rectangle, which only has to be there for the picture to be drawn at all.
    SetSize(1.0f, 1.0f);
    SetDrawLayer(-1);
    SetAnimLayer(-1);
}

void StarField::Picture::DrawContent(DrawParams params)
{
    drawn = 0;
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer)
        return;
    Kiln::RenderState& state = renderer->currentState;
    const Kiln::RenderState saved = state;
    state.SetTexture(GetTexture());
    const CIwFVec2* const uvs = GetImageUVs();
    const uint32_t blend = state.Key().blendMode;
    // A colour of nothing at all leaves every pixel as it was under the blending modes that
    // add (see Component::DrawComponentTexture).
    const bool addsNothingWhenClear =
        blend != Kiln::Video::None && blend != Kiln::Video::Opaque && blend <= Kiln::Video::Screen;
    const std::vector<Placed>& placed = field.GetPlaced();
    const size_t count = std::min(placed.size(), field.stars.size());
    for (size_t i = 0; i < count; ++i) {
        const Placed& at = placed[i];
        if (!at.shown)
            continue;
        const Star& star = field.stars[i];
        // The tint a star's own picture took: the layer's, then the star's colour, then the
        // picture's background colour.
        const CIwColour tint{
            Kiln::MulChannel(params.colour.r, star.colour.r), Kiln::MulChannel(params.colour.g, star.colour.g),
            Kiln::MulChannel(params.colour.b, star.colour.b), Kiln::MulChannel(params.colour.a, star.colour.a)};
        state.SetColor(ColourProduct(tint, GetBgColor()), true);
        const CIwColour c = state.colour;
        if (addsNothingWhenClear && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0)
            continue;
        // The square of the star's side centred on its point, scaled there.
        const float left = -0.5f * star.side * at.scale + at.x;
        const float top = -0.5f * star.side * at.scale + at.y;
        const float right = star.side * at.scale + left;
        const float bottom = star.side * at.scale + top;
        const CIwFVec3 corners[4] = {
            {left, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}, {left, bottom, 0.0f}};
        renderer->DrawQuad(corners, uvs, nullptr, false);
        ++drawn;
    }
    state = saved;
}

StarField::StarField() : picture(new Picture(*this))
{
    SetIgnoreInput(true);
    SetSize(1.0f, 1.0f);
}

StarField::~StarField()
{
    // The picture goes with its field instead of staying on the flat layer.
    if (picture)
        picture->RemoveFromParent();
    picture = nullptr;
}

void StarField::AddTo(Kiln::RefCountedPtr<TEV::Component> newParent)
{
    TEV::Component::AddTo(newParent);
    if (TEV::Billboard::_projectionPlane)
        picture->AddTo(TEV::Billboard::_projectionPlane);
}

bool StarField::Update(float)
{
    size_t const count = stars.size();
    if (placed.size() != count) {
        placed.resize(count);
        worlds.resize(count);
        screens.resize(count);
        scales.resize(count);
    }
    TEV::Component* const layer = GetParent();
    if (!layer)
        return true;
    // The world point of a star is where a billboard at its position would find its anchor:
    // the layer's transform applied to the point, written as the transform writes it.
    const CIwFMat& toWorld = layer->GetAnimModelTransformCenter();
    const auto toWorldX = [&](const auto& x, const auto& y) {
        return x * toWorld.m[0][0] + y * toWorld.m[1][0] + 0.0f * toWorld.m[2][0] + toWorld.t.x;
    };
    const auto toWorldY = [&](const auto& x, const auto& y) {
        return x * toWorld.m[0][1] + y * toWorld.m[1][1] + 0.0f * toWorld.m[2][1] + toWorld.t.y;
    };
    // Four stars at a time, the rest alone; each lane sums as the one-star form does.
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Kiln::Float4 x = Kiln::Gather4(&stars[i], &Star::x), y = Kiln::Gather4(&stars[i], &Star::y);
        const Kiln::Float4 wx = toWorldX(x, y), wy = toWorldY(x, y);
        for (size_t lane = 0; lane < 4; ++lane)
            worlds[i + lane] = CIwFVec3(wx[lane], wy[lane], 0.0f);
    }
    for (; i < count; ++i) {
        const Star& star = stars[i];
        worlds[i] = CIwFVec3(toWorldX(star.x, star.y), toWorldY(star.x, star.y), 0.0f);
    }
    Kiln::Camera* const camera = GetCamera();
    if (camera) {
        camera->WorldToScreenCoordsBatch(worlds.data(), screens.data(), count, true);
        camera->GetScaleBatch(worlds.data(), scales.data(), count, true);
    }
    if (camera) {
        // The square roots four at a time.
        for (i = 0; i + 4 <= count; i += 4) {
            Kiln::Float4 root = Kiln::Sqrt4(Kiln::Float4{scales[i], scales[i + 1], scales[i + 2], scales[i + 3]});
            for (size_t lane = 0; lane < 4; ++lane)
                scales[i + lane] = root[lane];
        }
        for (; i < count; ++i)
            scales[i] = std::sqrt(scales[i]);
    }
    for (i = 0; i < count; ++i) {
        Placed& at = placed[i];
        const CIwFVec2 screen = camera ? screens[i] : CIwFVec2(worlds[i].x, worlds[i].y);
        if (std::isinf(screen.x) && screen.x > 0.0f) {
            at.shown = false;
            continue;
        }
        at.shown = true;
        at.x = screen.x;
        at.y = screen.y;
        at.scale = camera ? scales[i] : 1.0f;
    }
    return true;
}

}  // namespace KQ
