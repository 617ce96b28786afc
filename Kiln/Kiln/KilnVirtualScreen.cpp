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

int roundToInt(double v)
{
    return (int)std::lround(v);
}

// x scaled to the other axis with integer arithmetic: x * num / den.
int matched(int x, int num, int den)
{
    return (int)((int64_t)x * num / den);
}

bool sameInsets(const VirtualScreen::Insets& a, const VirtualScreen::Insets& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The reported safe-area insets moving along sine waves, for trying layouts.
void animateInsets(VirtualScreen::Insets& insets)
{
    const double t = (double)s3eTimerGetMs() / 2000.0;
    auto wave = [](double x) { return (uint32_t)roundToInt(std::max(0.0, std::sin(x)) * 150.0); };
    insets.marginBottom = wave(t);
    insets.marginTop = wave(1.1 * t + 1.0);
    insets.marginLeft = wave(1.2 * t + 2.0);
    insets.marginRight = wave(1.3 * t + 3.0);
}

}  // namespace

void VirtualScreen::setVirtualTransform(int width, int height, CanvasFit fit, CanvasOrigin origin)
{
    requestedWidth = width;
    requestedHeight = height;
    canvasFit = fit;
    canvasOrigin = origin;
    dirty = true;
}

void VirtualScreen::setVirtualTransform(int width, int height, bool keepAspect, bool widthFirst,
                                        CanvasOrigin origin)
{
    const CanvasFit fit = !keepAspect ? CANVAS_FIT_STRETCH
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
    if (surfaceWidth < kMinSurfaceSize || surfaceHeight < kMinSurfaceSize)
        return false;

    Insets in = reported;
    // An inset over a quarter of the screen is a glitch of the report, not a real margin.
    const uint32_t quarterW = (uint32_t)(surfaceWidth / 4);
    const uint32_t quarterH = (uint32_t)(surfaceHeight / 4);
    for (uint32* v : {&in.marginLeft, &in.marginRight, &in.reservedLeft, &in.reservedRight})
        if (*v > quarterW)
            *v = 0;
    for (uint32* v : {&in.marginTop, &in.marginBottom, &in.reservedTop, &in.reservedBottom})
        if (*v > quarterH)
            *v = 0;

    auto takeOff = [](uint32& v, int32_t extra) { v = (uint32)std::max<int64_t>(0, (int64_t)v - extra); };
    takeOff(in.marginLeft, extraInsetLeft);
    takeOff(in.marginTop, extraInsetTop);
    takeOff(in.marginRight, extraInsetRight);
    takeOff(in.marginBottom, extraInsetBottom);

    return update(surfaceWidth, surfaceHeight, in, false) != 0;
}

int VirtualScreen::update(int32_t W, int32_t H, const Insets& given, bool force)
{
    Insets in = given;
    if (fixedInsetsEnabled)
        in = fixedInsets;
    else if (animatedTestInsets)
        animateInsets(in);

    W = std::max<int32_t>(W, 1);
    H = std::max<int32_t>(H, 1);
    if (!force && !dirty && W == screenWidth && H == screenHeight && sameInsets(in, insets))
        return 0;
    screenWidth = W;
    screenHeight = H;
    insets = in;
    dirty = false;

    const int insetLeft = (int)in.marginLeft;
    const int insetTop = (int)in.marginTop;
    int aw = W, ah = H;
    if (useSafeInsets) {
        aw -= insetLeft + (int)in.marginRight;
        ah -= insetTop + (int)in.marginBottom;
    }
    // Insets that leave nothing must not divide by zero below.
    aw = std::max(aw, 1);
    ah = std::max(ah, 1);

    auto resolve = [](int requested, int available) {
        const int v = requested < 0 ? matched(available, -requested, 100) : requested;
        return std::max(v, 1);
    };
    const int vw = resolve(requestedWidth, aw);
    const int vh = resolve(requestedHeight, ah);

    const float wScale = (float)aw / (float)vw;
    const float hScale = (float)ah / (float)vh;
    auto clampRatio = [this](float r) { return std::min(std::max(r, minAspectRatio), maxAspectRatio); };
    auto withinRatio = [this](float r) { return r >= minAspectRatio && r <= maxAspectRatio; };

    float usedW = (float)vw, usedH = (float)vh;
    float sx = 1.0f, sy = 1.0f;
    bool exact = false;
    // Fits whose scale is one for both axes keep it; the others take available / used below.
    bool uniform = false;
    switch (canvasFit) {
    case CANVAS_FIT_PIXEL:
        exact = true;
        break;
    case CANVAS_FIT_STRETCH:
        sx = wScale;
        sy = hScale;
        break;
    case CANVAS_FIT_WIDTH_ASPECT: {
        const int h = matched(vw, ah, aw);
        const float ratio = h > 0 ? (float)vw / (float)h : std::numeric_limits<float>::infinity();
        sx = wScale;
        if (withinRatio(ratio)) {
            usedH = (float)h;
            sy = wScale;
        } else {
            usedH = (float)roundToInt((float)vw / clampRatio(ratio));
            sy = (float)ah / std::max(usedH, 1.0f);
        }
        break;
    }
    case CANVAS_FIT_WIDTH:
        sx = sy = wScale;
        uniform = true;
        break;
    case CANVAS_FIT_HEIGHT_ASPECT: {
        const int w = matched(vh, aw, ah);
        const float ratio = (float)w / (float)vh;
        sy = hScale;
        if (withinRatio(ratio)) {
            usedW = (float)w;
            sx = hScale;
        } else {
            usedW = (float)roundToInt(clampRatio(ratio) * (float)vh);
            sx = (float)aw / std::max(usedW, 1.0f);
        }
        break;
    }
    case CANVAS_FIT_HEIGHT:
        sx = sy = hScale;
        uniform = true;
        break;
    case CANVAS_FIT_EXTEND:
        if (hScale > wScale)
            usedH = (float)matched(vw, ah, aw);
        else
            usedW = (float)matched(vh, aw, ah);
        sx = sy = std::min(wScale, hScale);
        break;
    case CANVAS_FIT_LETTERBOX:
        sx = sy = std::min(wScale, hScale);
        uniform = true;
        break;
    case CANVAS_FIT_INTEGER: {
        const int k0 = std::min(aw / vw, ah / vh);
        const int lw = std::abs(aw - k0 * vw);
        const int lh = std::abs(ah - k0 * vh);
        const bool widthDecides = (double)lw < (double)lh * aw / ah;
        const bool larger = widthDecides ? lw >= std::abs(aw - (k0 + 1) * vw)
                                         : lh >= std::abs(ah - (k0 + 1) * vh);
        const int k = std::max(larger ? k0 + 1 : k0, 1);
        sx = sy = (float)k;
        exact = true;
        break;
    }
    }
    usedW = std::max(usedW, 1.0f);
    usedH = std::max(usedH, 1.0f);

    int cw = std::max(roundToInt(sx * usedW), 1);
    int ch = std::max(roundToInt(sy * usedH), 1);
    if (!exact) {
        cw = std::min(cw, aw);
        ch = std::min(ch, ah);
        if (!uniform) {
            sx = (float)aw / usedW;
            sy = (float)ah / usedH;
        }
    }

    const int fx = aw - cw;
    const int fy = ah - ch;
    int ox = 0, oy = 0;
    switch (canvasOrigin) {
    case CANVAS_ORIGIN_CENTER: ox = fx / 2; oy = fy / 2; break;
    case CANVAS_ORIGIN_TOP_CENTER: ox = fx / 2; break;
    case CANVAS_ORIGIN_RIGHT_CENTER: ox = fx; oy = fy / 2; break;
    case CANVAS_ORIGIN_BOTTOM_CENTER: ox = fx / 2; oy = fy; break;
    case CANVAS_ORIGIN_LEFT_CENTER: oy = fy / 2; break;
    case CANVAS_ORIGIN_TOP_LEFT: break;
    case CANVAS_ORIGIN_TOP_RIGHT: ox = fx; break;
    case CANVAS_ORIGIN_BOTTOM_RIGHT: ox = fx; oy = fy; break;
    case CANVAS_ORIGIN_BOTTOM_LEFT: oy = fy; break;
    }
    if (useSafeInsets) {
        ox += insetLeft;
        oy += insetTop;
    }

    float left = (float)ox / sx;
    float top = (float)oy / sy;
    float right = (float)(W + fx - aw - ox) / sx;
    float bottom = (float)(H + fy - ah - oy) / sy;

    // The reserved and input groups as four points: (left, top) against the left and top
    // margins, (right, bottom) against the right and bottom ones.
    const uint32 pairs[4][2] = {{in.reservedLeft, in.reservedTop},
                                {in.reservedRight, in.reservedBottom},
                                {in.inputLeft, in.inputTop},
                                {in.inputRight, in.inputBottom}};
    for (int i = 0; i < 4; ++i) {
        const bool leading = i % 2 == 0;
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
    scissor = RectT<int>{cutLeft, cutTop, W - cutLeft - cutRight, H - cutTop - cutBottom};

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
    pixelToVirtual.t = CIwFVec3(-(float)ox / sx, -(float)oy / sy, 1.0f);

    virtualScreenWidth = roundToInt((float)W / sx);
    virtualScreenHeight = roundToInt((float)H / sy);
    virtualWidth = usedW;
    virtualHeight = usedH;
    scaleX = sx;
    scaleY = sy;
    return 1;
}

void VirtualScreen::applyScissor(Renderer* renderer) const
{
    if (!renderer || scissor == RectT<int>{0, 0, screenWidth, screenHeight})
        return;
    renderer->currentState.SetCurrentClipRect(renderer->GetViewRect(), scissor, false);
}

float VirtualScreen::GetScreenDPI()
{
    float diagonal = 0, horizontal = 0, vertical = 0;
    const int result = s3eWindowGetDisplayDPI_internal(&diagonal, &horizontal, &vertical);
    return ScreenDPIFromDisplay(result, diagonal, horizontal, vertical);
}

float VirtualScreen::ScreenDPIFromDisplay(int queryResult, float diagonal, float horizontal, float vertical)
{
    if (queryResult != 0)
        return 240.0f;
    auto plausible = [](float v) { return v > 50.0f && v < 5000.0f; };
    if (plausible(horizontal) && plausible(vertical))
        return (horizontal + vertical) / 2.0f;
    if (plausible(diagonal))
        return 0.7f * diagonal;
    return 240.0f;
}

float VirtualScreen::ConvertVirtualWidthToInches(float width) const
{
    return width * scaleX / GetScreenDPI();
}

float VirtualScreen::ConvertVirtualHeightToInches(float height) const
{
    return height * scaleY / GetScreenDPI();
}

float VirtualScreen::GetBiggerWidth(float width, float inches) const
{
    return std::max(width, inches * GetScreenDPI() / scaleX);
}

float VirtualScreen::GetBiggerHeight(float height, float inches) const
{
    return std::max(height, inches * GetScreenDPI() / scaleY);
}

}  // namespace Kiln
