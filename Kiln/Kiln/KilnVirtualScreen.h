// The virtual screen: the game's fixed design canvas (the virtual resolution) fitted to the
// window. It decides the canvas size after adapting to the window's shape, the scale from
// virtual units to pixels, where the canvas sits, the room around it (the margins), the part
// of the window that may be drawn (the scissor), the matrices between virtual units and
// pixels, and the height of the on-screen keyboard in virtual units. The game object owns
// one and re-evaluates it every frame; scenes and cameras read its state directly.
#ifndef KILN_VIRTUAL_SCREEN_H
#define KILN_VIRTUAL_SCREEN_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnRefCount.h"

#include "IwGeomFMat.h"
#include "IwGeomFVec2.h"
#include "s3eScreenInsets.h"

#include <cstdint>
#include <limits>

namespace Kiln {

class Renderer;

class VirtualScreen : public RefCount {
public:
    // How the requested canvas adapts to the available area. w-scale and h-scale are the
    // available width and height over the requested ones.
    enum CanvasFit {
        CANVAS_FIT_PIXEL = 0,          // as requested, one pixel per unit
        CANVAS_FIT_STRETCH = 1,        // as requested, each axis scaled on its own
        CANVAS_FIT_WIDTH_ASPECT = 2,   // width kept, height follows the window's aspect (within limits)
        CANVAS_FIT_WIDTH = 3,          // as requested, w-scale on both axes
        CANVAS_FIT_HEIGHT_ASPECT = 4,  // height kept, width follows the window's aspect (within limits)
        CANVAS_FIT_HEIGHT = 5,         // as requested, h-scale on both axes
        CANVAS_FIT_EXTEND = 6,         // the longer side grows so that the canvas fills the window
        CANVAS_FIT_LETTERBOX = 7,      // as requested, the smaller scale on both axes
        CANVAS_FIT_INTEGER = 8,        // as requested, a whole number of pixels per unit
    };

    // Where the canvas sits in the free space.
    enum CanvasOrigin {
        CANVAS_ORIGIN_CENTER = 0,
        CANVAS_ORIGIN_TOP_CENTER = 1,
        CANVAS_ORIGIN_RIGHT_CENTER = 2,
        CANVAS_ORIGIN_BOTTOM_CENTER = 3,
        CANVAS_ORIGIN_LEFT_CENTER = 4,
        CANVAS_ORIGIN_TOP_LEFT = 5,
        CANVAS_ORIGIN_TOP_RIGHT = 6,
        CANVAS_ORIGIN_BOTTOM_RIGHT = 7,
        CANVAS_ORIGIN_BOTTOM_LEFT = 8,
    };

    // The screen's insets in pixels as the platform reports them: the safe-area margins, a
    // reserved group, and the input group, whose bottom is the on-screen keyboard's height.
    using Insets = s3eScreenInsetsCallbackData;

    ~VirtualScreen() override = default;

    // Stores the request; the next evaluation recomputes whatever the screen. A negative
    // size is that percentage of the available size.
    void setVirtualTransform(int width, int height, CanvasFit fit, CanvasOrigin origin);
    // Fit 1 without keepAspect, else 2 (width first) or 4 (height first).
    void setVirtualTransform(int width, int height, bool keepAspect, bool widthFirst, CanvasOrigin origin);

    // Follows the platform's surface size and insets; true when anything changed.
    bool update();
    // update() with the surface size and the reported insets given rather than read from the
    // platform: surfaces below 100 pixels are ignored, implausible insets dropped, the extra
    // insets taken off.
    bool updateFromSurface(int32_t surfaceWidth, int32_t surfaceHeight, const Insets& reported);
    // The evaluation itself: 1 when it recomputed, 0 when nothing had changed (unless forced).
    int update(int32_t screenWidth, int32_t screenHeight, const Insets& insets, bool force);

    // Limits drawing to the scissor rectangle when that is not the whole screen.
    void applyScissor(Renderer* renderer) const;

    // The dots per inch of the window's display (240 when it tells nothing plausible).
    static float GetScreenDPI();
    // The rule applied to the display's answer: queryResult is 0 when the query succeeded.
    static float ScreenDPIFromDisplay(int queryResult, float diagonal, float horizontal, float vertical);

    // Physical lengths of virtual lengths at the screen's density.
    float ConvertVirtualWidthToInches(float width) const;
    float ConvertVirtualHeightToInches(float height) const;
    // The larger of a virtual length and the virtual length that a physical size needs.
    float GetBiggerWidth(float width, float inches) const;
    float GetBiggerHeight(float height, float inches) const;

    float GetVirtualWidth() const { return virtualWidth; }
    float GetVirtualHeight() const { return virtualHeight; }
    // Height of the on-screen keyboard above the bottom margin, virtual units.
    float GetKeyboardHeight() const { return insetPoints[3].y; }

    // --- Settings ---
    // The request; negative values are percentages of the available size.
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    CanvasFit canvasFit = CANVAS_FIT_EXTEND;
    CanvasOrigin canvasOrigin = CANVAS_ORIGIN_CENTER;
    // Aspect limits (width / height) of fits 2 and 4.
    float minAspectRatio = 0.0f;
    float maxAspectRatio = std::numeric_limits<float>::infinity();
    // Largest margin in virtual units: beyond it the scissor cuts the screen off.
    float maxMargin = std::numeric_limits<float>::infinity();
    // The available area leaves out the safe-area insets.
    bool useSafeInsets = false;
    // Pixels taken off the reported safe-area insets.
    int32_t extraInsetLeft = 0;
    int32_t extraInsetTop = 0;
    int32_t extraInsetRight = 0;
    int32_t extraInsetBottom = 0;
    // When on, these insets replace the reported ones.
    bool fixedInsetsEnabled = false;
    Insets fixedInsets{};
    // Safe-area insets that move along sine waves, to try layouts.
    bool animatedTestInsets = false;
    // Forces the next evaluation.
    bool dirty = true;

    // --- Results of the last evaluation ---
    // In pixels, each at least 1 once evaluated.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    Insets insets{};
    // The canvas actually used; one side may differ from the request.
    float virtualWidth = 0.0f;
    float virtualHeight = 0.0f;
    // Pixels per virtual unit.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The whole screen in virtual units.
    int32_t virtualScreenWidth = 0;
    int32_t virtualScreenHeight = 0;
    // The canvas's top-left corner from the screen's, virtual units (before the margin cap).
    float canvasOffsetX = 0.0f;
    float canvasOffsetY = 0.0f;
    // Room outside the canvas on each side, virtual units (after the cap).
    float marginLeft = 0.0f;
    float marginTop = 0.0f;
    float marginRight = 0.0f;
    float marginBottom = 0.0f;
    // The reserved and input groups in virtual units, as (left, top) and (right, bottom)
    // points, beyond the margins; point 3's y is the keyboard height.
    CIwFVec2 insetPoints[4];
    // The part of the screen that may be drawn, pixels.
    RectT<int> scissor;
    // Virtual units to pixels and back.
    CIwFMat virtualToPixel;
    CIwFMat pixelToVirtual;

private:
    // The steps of the evaluation after the canvas is placed: margins (capped, with the
    // scissor that cuts what lies beyond) and inset points, then the two transforms and the
    // screen in virtual units, for the screen size just stored.
    void setMarginsAndInsetPoints(float left, float top, float right, float bottom, float sx, float sy,
                                  const Insets& in);
    void setTransforms(int ox, int oy, float sx, float sy);
};

}  // namespace Kiln

#endif
