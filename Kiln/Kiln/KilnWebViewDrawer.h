// The engine's drawing of the web views' local pages. This system has no web engine: the
// platform turns a bundle or documents page into its text blocks and a list of its links,
// and the engine draws them over the frame, inside each shown view's rectangle (surface
// pixels): an opaque white page unless the view was made transparent (its letters are then
// light, for the game's dark scenes under it), the paragraphs
// wrapped in the bundle's outline font, headings larger in a colour of their own, list
// items indented behind their bullet or number, scrolled as far as the platform says, the
// links below in a colour of their own. It tells the platform where each link went, so a
// tap there follows it, and how high the text is, so the view scrolls. Main thread only.
#ifndef KILN_WEB_VIEW_DRAWER_H
#define KILN_WEB_VIEW_DRAWER_H

#include "IwColour.h"

#include <cstdint>

namespace Kiln {

class Renderer;

class WebViewDrawer {
public:
    static constexpr const char* kFontPath = "fonts/Roboto_Medium.ttf";
    static constexpr CIwColour kPageColour{255, 255, 255, 255};
    // On the white page.
    static constexpr CIwColour kTextColour{34, 34, 34, 255};
    static constexpr CIwColour kLinkColour{26, 86, 196, 255};
    static constexpr CIwColour kHeadingColour{18, 52, 112, 255};
    // In a transparent view, over the game's own dark scenes.
    static constexpr CIwColour kTextOnSceneColour{232, 236, 244, 255};
    static constexpr CIwColour kLinkOnSceneColour{120, 178, 255, 255};
    static constexpr CIwColour kHeadingOnSceneColour{249, 198, 4, 255};

    // Starts the platform's web view module for `owner` (the game object) and takes its draw
    // hook. A later owner takes over; only the owner that started last stops it.
    static void Start(const void* owner);
    // Gives the hook back, lets the font go and stops the module, when `owner` started it.
    static void Stop(const void* owner);
    // Draws every shown view's page over what the frame holds so far; between the renderer's
    // Begin and End. The renderer's current state is as it was afterwards.
    static void Draw(Renderer* renderer);
    // Whether the last frame drew a view's page.
    static bool ShowsAnything();
    // The text's pixel size: 16 at a density of 160 dots per inch or less, growing with it.
    static int32_t FontSizeFor(float dpi);
};

}  // namespace Kiln

#endif
