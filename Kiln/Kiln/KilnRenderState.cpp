/*
 * Fills in a render state and decides whether two states can share a batch. Setters that write the
 * batch key finish with KeyChanged, which gives the key a new version; colour, model transform and
 * texture handles lie outside the key and leave the version alone. NeedsFlush compares the key
 * first, cheap scalars before matrices, and looks at the textures last.
 */
#include "Kiln/KilnRenderState.h"

#include "IwGeomFMat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

namespace {

// Float comparison on purpose: a NaN always differs. Four floats at a time where the
// processor has SSE (an unordered not-equal compare is exactly !(a == b)).
template <int N>
bool FloatsDiffer(const float (&a)[N], const float (&b)[N])
{
    // The vector loop loads four floats per step, so any other length would read past the end of
    // the arrays.
    static_assert(N % 4 == 0, "whole groups of four");
#if defined(__SSE2__)
    __m128 differ = _mm_setzero_ps();
    for (int i = 0; i < N; i += 4)
        differ = _mm_or_ps(differ, _mm_cmpneq_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    // Each lane that differed in some group has its sign bit set, and movemask gathers the four
    // sign bits into an int.
    return _mm_movemask_ps(differ) != 0;
#else
    bool differ = false;
    for (int i = 0; i < N; ++i)
        differ |= !(a[i] == b[i]);
    return differ;
#endif
}

// Out of line, so that the comparison of equal handles calls nothing.
[[gnu::noinline]] bool BackEndTexturesDiffer(const RenderState& a, const RenderState& b)
{
    // Compared stage by stage: one differing pair among base, alpha and mask is enough.
    return !SameBackEndTexture(a.texture, b.texture) || !SameBackEndTexture(a.alphaTexture, b.alphaTexture) ||
           !SameBackEndTexture(a.maskTexture, b.maskTexture);
}

}  // namespace

uint64_t GetBgfxBlendMode(uint32_t blendMode)
{
    using namespace kgfx::State;
    // The premultiplied modes take the source as it is, since its colour already contains alpha;
    // Alpha and Add scale it by source alpha here. Multiply and Screen share their factors with
    // their premultiplied forms.
    switch (blendMode) {
    case Video::PremultipliedAlpha:
        return blendFunction(BlendOne, BlendInvSrcAlpha);
    case Video::PremultipliedAdd:
        return blendFunction(BlendOne, BlendOne);
    case Video::PremultipliedMultiply:
    case Video::Multiply:
        return blendFunction(BlendDstColor, BlendInvSrcAlpha);
    case Video::PremultipliedScreen:
    case Video::Screen:
        return blendFunction(BlendOne, BlendInvSrcColor);
    case Video::Alpha:
        return blendFunction(BlendSrcAlpha, BlendInvSrcAlpha);
    case Video::Add:
        return blendFunction(BlendSrcAlpha, BlendOne);
    default:
        return 0;
    }
}

void RenderState::SetProjViewTransform(const float* matrix16)
{
    // Reads sixteen floats from the caller. The key gets a new version even when the values are
    // the same, unlike the setters that go through SetKeyField.
    std::memcpy(key.projView, matrix16, sizeof key.projView);
    KeyChanged();
}

void RenderState::SetSdfParams(const float params[4])
{
    std::memcpy(key.sdfParams, params, sizeof key.sdfParams);
    KeyChanged();
}

void RenderState::SetSdfOutlineColor(const float colour[4])
{
    std::memcpy(key.sdfOutlineColor, colour, sizeof key.sdfOutlineColor);
    KeyChanged();
}

void RenderState::SetModelTransform(const float* matrix12)
{
    // No KeyChanged: the model transform is not part of the key, so changing it does not break a
    // batch.
    std::memcpy(model, matrix12, sizeof model);
}

void RenderState::SetModelTransform(const CIwFMat& matrix)
{
    // The rotation's nine floats, then the translation: the same order as the array form.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model[r * 3 + c] = matrix.m[r][c];
    model[9] = matrix.t.x;
    model[10] = matrix.t.y;
    model[11] = matrix.t.z;
}

void RenderState::SetColor(CIwColour c, bool premultiply)
{
    if (premultiply) {
        // Integer division rounds down: r 200 with a 128 gives 25600 / 255 = 100.
        c.r = MulChannel(c.r, c.a);
        c.g = MulChannel(c.g, c.a);
        c.b = MulChannel(c.b, c.a);
    }
    colour = c;
}

CIwColour RenderState::GetColor(bool unpremultiply) const
{
    if (!unpremultiply)
        return colour;
    // At alpha 0 the straight colour cannot be recovered, and the divisions below would divide by
    // zero.
    if (colour.a == 0)
        return CIwColour{0, 0, 0, 0};
    CIwColour c = colour;
    // Undoes the premultiply with the same rounding down, so a round trip can lose a little: 100
    // at alpha 128 comes back as 199, not 200. The result fits a byte as long as the channel does
    // not exceed alpha.
    c.r = uint8_t(unsigned(colour.r) * 255 / colour.a);
    c.g = uint8_t(unsigned(colour.g) * 255 / colour.a);
    c.b = uint8_t(unsigned(colour.b) * 255 / colour.a);
    return c;
}

void RenderState::SetColorBlend(CIwColour c, bool premultiply)
{
    if (premultiply) {
        c.r = MulChannel(c.r, c.a);
        c.g = MulChannel(c.g, c.a);
        c.b = MulChannel(c.b, c.a);
    }
    // White with full alpha leaves the colour unchanged, as x * 255 / 255 is x.
    colour.r = MulChannel(colour.r, c.r);
    colour.g = MulChannel(colour.g, c.g);
    colour.b = MulChannel(colour.b, c.b);
    colour.a = MulChannel(colour.a, c.a);
}

void RenderState::SetCurrentClipRect(const RectT<int>& bounds, const RectT<int>& rect, bool intersectCurrent,
                                     bool* visible)
{
    // An inactive clip rectangle is ignored even with intersectCurrent, because its contents mean
    // nothing while clipping is off.
    const RectT<int> base = intersectCurrent && key.clipEnabled ? key.clipRect : bounds;
    const int baseRight = base.x + base.width;
    const int baseBottom = base.y + base.height;
    const int rectRight = rect.x + rect.width;
    const int rectBottom = rect.y + rect.height;

    RectT<int> r;
    // The origin is clamped into base, then the size is measured from the clamped origin. With
    // base (0, 0, 100, 50) and rect (80, 10, 40, 20), the right edge 120 is cut to 100, giving
    // (80, 10, 20, 20). A rect wholly to the left ends before r.x and gets width 0.
    r.x = rect.x < base.x ? base.x : std::min(rect.x, baseRight);
    r.y = rect.y < base.y ? base.y : std::min(rect.y, baseBottom);
    r.width = rectRight < r.x ? 0 : std::min(rectRight, baseRight) - r.x;
    r.height = rectBottom < r.y ? 0 : std::min(rectBottom, baseBottom) - r.y;
    if (visible)
        *visible = r.width > 0 && r.height > 0;
    key.clipRect = r;
    // Compared with bounds, not base, so an inherited smaller clip stays enabled even when rect
    // covers all of it.
    key.clipEnabled = !(r == bounds);
    KeyChanged();
}

bool RenderState::SetAlphaMask(const Texture* mask, const float* t, const float rect[4], const float maskUVs[4],
                               bool flag)
{
    // x and y of the column-major transform applied to (x, y, 0, 1).
    auto apply = [t](float x, float y, float& ox, float& oy) {
        ox = t[0] * x + t[4] * y + t[12];
        oy = t[1] * x + t[5] * y + t[13];
    };
    // Three corners are enough, since an affine transform turns the rectangle into a
    // parallelogram: p0 is the origin, e1 the edge along x and e2 the edge along y.
    float p0x, p0y, p1x, p1y, p3x, p3y;
    apply(rect[0], rect[1], p0x, p0y);
    apply(rect[2], rect[1], p1x, p1y);
    apply(rect[0], rect[3], p3x, p3y);
    const float e1x = p1x - p0x, e1y = p1y - p0y;
    const float e2x = p3x - p0x, e2y = p3y - p0y;
    // Zero when the edges are parallel or one has no length; the division then gives a non-finite
    // value, which the test below catches.
    const float det = e1x * e2y - e1y * e2x;
    const float inv = 1.0f / det;
    // A NaN corner is as flat as a zero determinant.
    if (!std::isfinite(inv))
        return false;

    // The first two rows invert the corner transform, turning a screen point into fractions s
    // along e1 and t along e2. The last two map these to uMin + s * (uMax - uMin) and the same for
    // v. With corners (10, 20), (110, 20) and (10, 70), det is 5000 and the point (60, 45) gives s
    // = t = 0.5, the middle of the mask.
    const float m[16] = {
        (e2x * p0y - e2y * p0x) * inv,
        e2y * inv,
        -e2x * inv,
        0,
        (e1y * p0x - e1x * p0y) * inv,
        -e1y * inv,
        e1x * inv,
        0,
        maskUVs[0],
        maskUVs[2] - maskUVs[0],
        0,
        0,
        maskUVs[1],
        0,
        maskUVs[3] - maskUVs[1],
        0,
    };
    std::memcpy(key.maskMatrix, m, sizeof key.maskMatrix);
    // A null mask still installs the matrix and UV rectangle, with an empty texture reference.
    maskTexture = mask ? mask->getRef() : TextureRef();
    key.maskFlag = flag;
    std::memcpy(key.clipMask, maskUVs, sizeof key.clipMask);
    KeyChanged();
    return true;
}

void RenderState::RemoveAlphaMask()
{
    maskTexture = TextureRef();
    // Resetting the rectangle and matrix keeps leftovers of different old masks from making two
    // states differ after both masks are removed.
    std::memset(key.clipMask, 0, sizeof key.clipMask);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(key.maskMatrix, kIdentity, sizeof key.maskMatrix);
    key.maskFlag = true;
    KeyChanged();
}

bool RenderState::NeedsFlush(const RenderState& o) const
{
    const BatchKey& a = key;
    const BatchKey& b = o.key;
    // The cheap scalar fields first; the answer does not depend on the order of the tests.
    if (a.vertexLayout != b.vertexLayout || a.bgfxState != b.bgfxState || a.sortKey != b.sortKey ||
        a.maskFlag != b.maskFlag || a.sdfEnabled != b.sdfEnabled || a.clipEnabled != b.clipEnabled ||
        a.blendMode != b.blendMode || a.shader != b.shader || !(a.alphaThreshold == b.alphaThreshold))
        return true;
    // Both states have the same clipEnabled here, so the rectangles matter only when clipping is
    // on.
    if (a.clipEnabled && !(a.clipRect == b.clipRect))
        return true;
    // All of them are compared, with no branch between the comparisons.
    const bool projViewDiffers = FloatsDiffer(a.projView, b.projView);
    const bool clipMaskDiffers = FloatsDiffer(a.clipMask, b.clipMask);
    const bool maskMatrixDiffers = FloatsDiffer(a.maskMatrix, b.maskMatrix);
    if (projViewDiffers | clipMaskDiffers | maskMatrixDiffers)
        return true;
    // While SDF is off in both states, differing outline colours or parameters do not split the
    // batch.
    if (a.sdfEnabled) {
        const bool outlineDiffers = FloatsDiffer(a.sdfOutlineColor, b.sdfOutlineColor);
        const bool paramsDiffer = FloatsDiffer(a.sdfParams, b.sdfParams);
        if (outlineDiffers | paramsDiffer)
            return true;
    }
    // Equal handles, the usual case, need no look-up in the table.
    if (((texture.handle ^ o.texture.handle) | (alphaTexture.handle ^ o.alphaTexture.handle) |
         (maskTexture.handle ^ o.maskTexture.handle)) == 0)
        return false;
    // Different handles can still stand for one back-end texture, so unequal handles alone do not
    // force a flush.
    return BackEndTexturesDiffer(*this, o);
}

}  // namespace Kiln
