/*
 * Fits a requested virtual canvas into a window and derives the scales, margins, scissor and
 * matrices that other code reads from the object. Data flows one way: the platform's surface size
 * and insets are filtered in updateFromSurface, and the four-argument update compares them with
 * the stored ones, resolves the request, picks scales in fitCanvas, bounds the canvas in
 * limitCanvas and places it by its origin. The last two steps write the results, and both read the
 * screen size stored earlier in the same evaluation. Until an evaluation has run, the results hold
 * their defaults, so the inch conversions at the end work with a scale of 1.
 */
#include "Kiln/KilnVirtualScreen.h"

#include "Kiln/KilnRenderer.h"

#include "s3eSurface.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

// Smaller surfaces are passing states of a window being set up or minimised.
const int32_t kMinSurfaceSize = 100;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double v)
{
    return (int)std::lround(v);
}

// x scaled to the other axis with integer arithmetic: x * num / den.
int matched(int x, int num, int den)
{
    // The product is taken in 64 bits, since two int sizes multiplied can overflow. The division
    // truncates: 1280 * 768 / 1366 gives 719, not 719.6.
    return (int)((int64_t)x * num / den);
}

bool sameInsets(const VirtualScreen::Insets& a, const VirtualScreen::Insets& b)
{
    // A byte comparison covers every inset group at once, so a change in the keyboard's height
    // alone also triggers a recompute.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The reported safe-area insets moving along sine waves, for trying layouts.
void animateInsets(VirtualScreen::Insets& insets)
{
    const double t = (double)s3eTimerGetMs() / 2000.0;
    // The negative half of the sine is cut to 0 before the cast to unsigned, so each margin runs
    // from 0 to 150 pixels and then rests at 0. Differing rates and phases keep the four sides out
    // of step.
    auto wave = [](double x) { return (uint32_t)roundToInt(std::max(0.0, std::sin(x)) * 150.0); };
    insets.marginBottom = wave(t);
    insets.marginTop = wave(1.1 * t + 1.0);
    insets.marginLeft = wave(1.2 * t + 2.0);
    insets.marginRight = wave(1.3 * t + 3.0);
}

}  // namespace

// Nothing is computed here: the results keep describing the old canvas until the next evaluation.
// Setting dirty makes that evaluation run even if the same request is stored again.
void VirtualScreen::setVirtualTransform(int width, int height, CanvasFit fit, CanvasOrigin origin)
{
    requestedWidth = width;
    requestedHeight = height;
    canvasFit = fit;
    canvasOrigin = origin;
    dirty = true;
}

void VirtualScreen::setVirtualTransform(int width, int height, bool keepAspect, bool widthFirst, CanvasOrigin origin)
{
    // Without keepAspect, widthFirst has no effect.
    const CanvasFit fit = !keepAspect  ? CANVAS_FIT_STRETCH
                          : widthFirst ? CANVAS_FIT_WIDTH_ASPECT
                                       : CANVAS_FIT_HEIGHT_ASPECT;
    setVirtualTransform(width, height, fit, origin);
}

bool VirtualScreen::update()
{
    return updateFromSurface(s3eSurfaceGetWidth(), s3eSurfaceGetHeight(), s3eScreenInsetsGet());
}

bool VirtualScreen::updateFromSurface(int32_t surfaceWidth, int32_t surfaceHeight, const Insets& reported)
{
    // Returning before anything is stored keeps the last good results, and a pending dirty flag
    // survives until a usable surface arrives.
    if (surfaceWidth < kMinSurfaceSize || surfaceHeight < kMinSurfaceSize)
        return false;

    Insets in = reported;
    // An inset over a quarter of the screen is a glitch of the report, not a real margin.
    const uint32_t quarterW = (uint32_t)(surfaceWidth / 4);
    const uint32_t quarterH = (uint32_t)(surfaceHeight / 4);
    for (uint32* v : {&in.marginLeft, &in.marginRight, &in.reservedLeft, &in.reservedRight})
        if (*v > quarterW)
            *v = 0;
    // The input group is not tested: an on-screen keyboard may well cover more than a quarter of
    // the height.
    for (uint32* v : {&in.marginTop, &in.marginBottom, &in.reservedTop, &in.reservedBottom})
        if (*v > quarterH)
            *v = 0;

    // The difference is taken in signed 64 bits and stopped at 0; in unsigned arithmetic 40 - 60
    // would wrap to a huge margin. A negative extra widens the margin instead. This runs after the
    // quarter test, so the test sees the reported values.
    auto takeOff = [](uint32& v, int32_t extra) { v = (uint32)std::max<int64_t>(0, (int64_t)v - extra); };
    takeOff(in.marginLeft, extraInsetLeft);
    takeOff(in.marginTop, extraInsetTop);
    takeOff(in.marginRight, extraInsetRight);
    takeOff(in.marginBottom, extraInsetBottom);

    return update(surfaceWidth, surfaceHeight, in, false) != 0;
}

namespace {

// What a fit mode makes of the request: the virtual size used and the scales.
struct CanvasFitResult {
    float usedW;
    float usedH;
    float sx = 1.0f;
    float sy = 1.0f;
    // One pixel per unit, or an integer scale: the canvas is not limited to the screen.
    bool exact = false;
    // Scales that are one for both axes and are kept when the canvas is limited.
    bool uniform = false;
};

// Expects all four sizes to be at least 1, which update ensures, because they serve as divisors
// here.
CanvasFitResult fitCanvas(VirtualScreen::CanvasFit fit, int aw, int ah, int vw, int vh, float minAspectRatio,
                          float maxAspectRatio)
{
    const float wScale = (float)aw / (float)vw;
    const float hScale = (float)ah / (float)vh;
    auto clampRatio = [&](float r) { return std::min(std::max(r, minAspectRatio), maxAspectRatio); };
    auto withinRatio = [&](float r) { return r >= minAspectRatio && r <= maxAspectRatio; };

    // Starts from the request as it stands; the aspect and extend modes replace one side of it.
    CanvasFitResult f{(float)vw, (float)vh};
    switch (fit) {
    case VirtualScreen::CANVAS_FIT_PIXEL:
        f.exact = true;
        break;
    case VirtualScreen::CANVAS_FIT_STRETCH:
        f.sx = wScale;
        f.sy = hScale;
        break;
    case VirtualScreen::CANVAS_FIT_WIDTH_ASPECT: {
        const int h = matched(vw, ah, aw);
        // A very wide window can truncate h to 0; the ratio then counts as infinite instead of
        // dividing by zero, and the height is raised to 1 at the end.
        const float ratio = h > 0 ? (float)vw / (float)h : std::numeric_limits<float>::infinity();
        f.sx = wScale;
        if (withinRatio(ratio)) {
            f.usedH = (float)h;
            f.sy = wScale;
        } else {
            // Outside the limits the height comes from the nearest allowed ratio and the axes
            // scale differently. With 1600 x 900 available, a width of 1280 and a largest ratio of
            // 1.5, the height is 853, sx is 1.25 and sy about 1.055.
            f.usedH = (float)roundToInt((float)vw / clampRatio(ratio));
            f.sy = (float)ah / std::max(f.usedH, 1.0f);
        }
        break;
    }
    case VirtualScreen::CANVAS_FIT_WIDTH:
        f.sx = f.sy = wScale;
        f.uniform = true;
        break;
    case VirtualScreen::CANVAS_FIT_HEIGHT_ASPECT: {
        const int w = matched(vh, aw, ah);
        const float ratio = (float)w / (float)vh;
        f.sy = hScale;
        if (withinRatio(ratio)) {
            f.usedW = (float)w;
            f.sx = hScale;
        } else {
            f.usedW = (float)roundToInt(clampRatio(ratio) * (float)vh);
            f.sx = (float)aw / std::max(f.usedW, 1.0f);
        }
        break;
    }
    case VirtualScreen::CANVAS_FIT_HEIGHT:
        f.sx = f.sy = hScale;
        f.uniform = true;
        break;
    case VirtualScreen::CANVAS_FIT_EXTEND:
        // The axis with room to spare grows. For 500 x 800 in 1000 x 2000 the scales are 2 and
        // 2.5, so the height becomes 500 * 2000 / 1000 = 1000 and both axes use 2.
        if (hScale > wScale)
            f.usedH = (float)matched(vw, ah, aw);
        else
            f.usedW = (float)matched(vh, aw, ah);
        f.sx = f.sy = std::min(wScale, hScale);
        break;
    case VirtualScreen::CANVAS_FIT_LETTERBOX:
        f.sx = f.sy = std::min(wScale, hScale);
        f.uniform = true;
        break;
    case VirtualScreen::CANVAS_FIT_INTEGER: {
        // k0 is the largest whole scale that fits both axes, 0 when the request is larger than the
        // area. The axis with the smaller leftover relative to its size decides whether k0 + 1
        // comes at least as close, even if the canvas then overflows. For 640 x 360 in 1900 x
        // 1000, k0 is 2 with 620 and 280 pixels left; the height decides, and as 3 misses it by
        // just 80, the scale is 3.
        const int k0 = std::min(aw / vw, ah / vh);
        const int lw = std::abs(aw - k0 * vw);
        const int lh = std::abs(ah - k0 * vh);
        const bool widthDecides = (double)lw < (double)lh * aw / ah;
        const bool larger = widthDecides ? lw >= std::abs(aw - (k0 + 1) * vw) : lh >= std::abs(ah - (k0 + 1) * vh);
        const int k = std::max(larger ? k0 + 1 : k0, 1);
        f.sx = f.sy = (float)k;
        f.exact = true;
        break;
    }
    }
    f.usedW = std::max(f.usedW, 1.0f);
    f.usedH = std::max(f.usedH, 1.0f);
    return f;
}

// The canvas in pixels. Modes that are not exact stay within the available size and,
// unless uniform, take the scales that fill it.
void limitCanvas(CanvasFitResult& f, int aw, int ah, int& cw, int& ch)
{
    cw = std::max(roundToInt(f.sx * f.usedW), 1);
    ch = std::max(roundToInt(f.sy * f.usedH), 1);
    if (f.exact)
        return;
    cw = std::min(cw, aw);
    ch = std::min(ch, ah);
    // Recomputing the scales takes up what integer truncation lost: a height of 719 units for 768
    // pixels gets 768 / 719 rather than the slightly smaller width scale. Uniform modes keep their
    // scale, so a canvas cut here still has its full virtual size and part of it lies outside the
    // area.
    if (!f.uniform) {
        f.sx = (float)aw / f.usedW;
        f.sy = (float)ah / f.usedH;
    }
}

// Where the origin puts the canvas in the free space (fx, fy).
void canvasOriginOffset(VirtualScreen::CanvasOrigin origin, int fx, int fy, int& ox, int& oy)
{
    // Zero stands for left and top. The free space is negative when an exact canvas exceeds the
    // area, and the offsets then move it past the edges: -80 centred gives -40.
    ox = oy = 0;
    switch (origin) {
    case VirtualScreen::CANVAS_ORIGIN_CENTER:
        ox = fx / 2;
        oy = fy / 2;
        break;
    case VirtualScreen::CANVAS_ORIGIN_TOP_CENTER:
        ox = fx / 2;
        break;
    case VirtualScreen::CANVAS_ORIGIN_RIGHT_CENTER:
        ox = fx;
        oy = fy / 2;
        break;
    case VirtualScreen::CANVAS_ORIGIN_BOTTOM_CENTER:
        ox = fx / 2;
        oy = fy;
        break;
    case VirtualScreen::CANVAS_ORIGIN_LEFT_CENTER:
        oy = fy / 2;
        break;
    case VirtualScreen::CANVAS_ORIGIN_TOP_LEFT:
        break;
    case VirtualScreen::CANVAS_ORIGIN_TOP_RIGHT:
        ox = fx;
        break;
    case VirtualScreen::CANVAS_ORIGIN_BOTTOM_RIGHT:
        ox = fx;
        oy = fy;
        break;
    case VirtualScreen::CANVAS_ORIGIN_BOTTOM_LEFT:
        oy = fy;
        break;
    }
}

}  // namespace

int VirtualScreen::update(int32_t W, int32_t H, const Insets& given, bool force)
{
    // Fixed insets win over animated ones and bypass the filtering and extra insets of
    // updateFromSurface.
    Insets in = given;
    if (fixedInsetsEnabled)
        in = fixedInsets;
    else if (animatedTestInsets)
        animateInsets(in);

    W = std::max<int32_t>(W, 1);
    H = std::max<int32_t>(H, 1);
    // Settings such as useSafeInsets, maxMargin and the aspect limits are not compared here; a
    // change to them shows after the next recompute, which dirty or force brings about.
    if (!force && !dirty && W == screenWidth && H == screenHeight && sameInsets(in, insets))
        return 0;
    screenWidth = W;
    screenHeight = H;
    insets = in;
    dirty = false;

    // The available size, and the request resolved against it.
    int aw = W, ah = H;
    if (useSafeInsets) {
        aw -= (int)in.marginLeft + (int)in.marginRight;
        ah -= (int)in.marginTop + (int)in.marginBottom;
    }
    // Insets that leave nothing must not divide by zero below.
    aw = std::max(aw, 1);
    ah = std::max(ah, 1);
    auto resolve = [](int requested, int available) {
        // A request of -50 with 1080 available gives 540; a request of 0 becomes 1, as the fit
        // divides by it.
        const int v = requested < 0 ? matched(available, -requested, 100) : requested;
        return std::max(v, 1);
    };
    const int vw = resolve(requestedWidth, aw);
    const int vh = resolve(requestedHeight, ah);

    CanvasFitResult fit = fitCanvas(canvasFit, aw, ah, vw, vh, minAspectRatio, maxAspectRatio);
    int cw = 0, ch = 0;
    limitCanvas(fit, aw, ah, cw, ch);

    const int fx = aw - cw;
    const int fy = ah - ch;
    int ox = 0, oy = 0;
    canvasOriginOffset(canvasOrigin, fx, fy, ox, oy);
    // Moves the offset from the available area to the whole screen.
    if (useSafeInsets) {
        ox += (int)in.marginLeft;
        oy += (int)in.marginTop;
    }

    // The margins around the canvas, in virtual units.
    const float left = (float)ox / fit.sx;
    const float top = (float)oy / fit.sy;
    // W - aw is the room taken by the insets. With W = 1000, insets of 40 and 60, and a centred
    // canvas of 800, fx is 100 and ox is 90, leaving 1000 + 100 - 900 - 90 = 110 pixels: the inset
    // of 60 plus half the free space.
    const float right = (float)(W + fx - aw - ox) / fit.sx;
    const float bottom = (float)(H + fy - ah - oy) / fit.sy;
    setMarginsAndInsetPoints(left, top, right, bottom, fit.sx, fit.sy, in);
    setTransforms(ox, oy, fit.sx, fit.sy);
    virtualWidth = fit.usedW;
    virtualHeight = fit.usedH;
    return 1;
}

void VirtualScreen::setMarginsAndInsetPoints(float left, float top, float right, float bottom, float sx, float sy,
                                             const Insets& in)
{
    // The reserved and input groups as four points: (left, top) against the left and top
    // margins, (right, bottom) against the right and bottom ones.
    const uint32 pairs[4][2] = {{in.reservedLeft, in.reservedTop},
                                {in.reservedRight, in.reservedBottom},
                                {in.inputLeft, in.inputTop},
                                {in.inputRight, in.inputBottom}};
    for (int i = 0; i < 4; ++i) {
        const bool leading = i % 2 == 0;
        // Uses the margins before they are capped. A keyboard of 300 pixels at scale 2 with a
        // bottom margin of 50 units reaches 300 / 2 - 50 = 100 units into the canvas; one that
        // stays within the margin gives 0.
        const float x = (float)pairs[i][0] / sx - (leading ? left : right);
        const float y = (float)pairs[i][1] / sy - (leading ? top : bottom);
        insetPoints[i] = CIwFVec2(std::max(x, 0.0f), std::max(y, 0.0f));
    }

    canvasOffsetX = left;
    canvasOffsetY = top;

    // Margins beyond the largest are cut off the screen.
    auto cap = [this](float& margin, float scale) {
        if (!(margin > maxMargin))
            return 0;
        // With a largest margin of 20, a margin of 50 units at scale 2 loses 60 pixels. The
        // parameter itself is lowered, so the members stored below get the capped value.
        const int cut = roundToInt(scale * (margin - maxMargin));
        margin = maxMargin;
        return cut;
    };
    const int cutLeft = cap(left, sx);
    const int cutTop = cap(top, sy);
    const int cutRight = cap(right, sx);
    const int cutBottom = cap(bottom, sy);
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    scissor = RectT<int>{cutLeft, cutTop, screenWidth - cutLeft - cutRight, screenHeight - cutTop - cutBottom};
}

void VirtualScreen::setTransforms(int ox, int oy, float sx, float sy)
{
    // Products with the identity: built directly, so they hold before the identity is set.
    virtualToPixel = CIwFMat();
    virtualToPixel.m[0][0] = sx;
    virtualToPixel.m[1][1] = sy;
    virtualToPixel.m[2][2] = 1.0f;
    virtualToPixel.t = CIwFVec3((float)ox, (float)oy, -1.0f);
    pixelToVirtual = CIwFMat();
    pixelToVirtual.m[0][0] = 1.0f / sx;
    pixelToVirtual.m[1][1] = 1.0f / sy;
    pixelToVirtual.m[2][2] = 1.0f;
    // Inverts pixel = virtual * scale + offset, so the offset has to be divided by the scale as
    // well: at scale 2 and offset 100, unit 30 maps to pixel 160 and back to 160 / 2 - 50 = 30.
    pixelToVirtual.t = CIwFVec3(-(float)ox / sx, -(float)oy / sy, 1.0f);

    virtualScreenWidth = roundToInt((float)screenWidth / sx);
    virtualScreenHeight = roundToInt((float)screenHeight / sy);
    scaleX = sx;
    scaleY = sy;
}

void VirtualScreen::applyScissor(Renderer* renderer) const
{
    if (!renderer || scissor == RectT<int>{0, 0, screenWidth, screenHeight})
        return;
    renderer->currentState.SetCurrentClipRect(renderer->GetViewRect(), scissor, false);
}

float VirtualScreen::GetScreenDPI()
{
    // Starting at 0 makes any value the query leaves unset fail the plausibility test.
    float diagonal = 0, horizontal = 0, vertical = 0;
    const int result = s3eWindowGetDisplayDPI_internal(&diagonal, &horizontal, &vertical);
    return ScreenDPIFromDisplay(result, diagonal, horizontal, vertical);
}

float VirtualScreen::ScreenDPIFromDisplay(int queryResult, float diagonal, float horizontal, float vertical)
{
    if (queryResult != 0)
        return 240.0f;
    auto plausible = [](float v) { return v > 50.0f && v < 5000.0f; };
    // Both axes must be plausible to be averaged; otherwise the diagonal is tried, where 400 gives
    // 280. The bounds are exclusive, and a NaN fails them too.
    if (plausible(horizontal) && plausible(vertical))
        return (horizontal + vertical) / 2.0f;
    if (plausible(diagonal))
        return 0.7f * diagonal;
    return 240.0f;
}

float VirtualScreen::ConvertVirtualWidthToInches(float width) const
{
    // The scale turns units into pixels first: 240 units at scale 2 on a 240 dpi display are 2
    // inches. The display is queried on each call.
    return width * scaleX / GetScreenDPI();
}

float VirtualScreen::ConvertVirtualHeightToInches(float height) const
{
    return height * scaleY / GetScreenDPI();
}

float VirtualScreen::GetBiggerWidth(float width, float inches) const
{
    // The reverse conversion sets a lower bound: half an inch at 240 dpi and scale 2 needs 60
    // units, so a width of 50 becomes 60 and one of 80 stays.
    return std::max(width, inches * GetScreenDPI() / scaleX);
}

float VirtualScreen::GetBiggerHeight(float height, float inches) const
{
    return std::max(height, inches * GetScreenDPI() / scaleY);
}

}  // namespace Kiln
