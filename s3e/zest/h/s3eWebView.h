/* The web view module: pages shown over the game's rendering in rectangles of surface
   pixels, with callbacks (per web view) when a page starts, finishes or fails to load, when
   it follows a link of the program's own "s3e" scheme, and when its script sends a message
   over the "s3ebridge" script bridge.

   On this system there is no web engine. Web addresses (http, https) open in the user's
   browser. Pages of the bundle ("rom://") and of the documents folder ("ram://") are shown
   inside the view as text: the markup is stripped but for its paragraphs, headings and
   lists, and the page's links are listed after its text; the engine draws them through the
   draw hook below and tells where it put each link, so a tap there follows it, and how high
   the text is, so the view scrolls. Scripts are not run: the bridge messages a local page's
   scripts post as literal texts are delivered when the page has loaded, and so are those of
   a script sent with s3eWebViewSendJavaScript. A destroyed web view never calls back. */
#ifndef S3E_WEBVIEW_H
#define S3E_WEBVIEW_H

#include "s3eTypes.h"

typedef struct s3eWebView s3eWebView;

/* Events; the data is a zero-terminated UTF-8 text. */
typedef enum s3eWebViewCallback {
    S3E_WEBVIEW_STARTED_LOADING = 0,  /* the address being loaded */
    S3E_WEBVIEW_FINISHED_LOADING = 1, /* the page's address */
    S3E_WEBVIEW_FAILED_LOADING = 2,   /* the address asked for, or "URL is undefined." */
    S3E_WEBVIEW_FROM_JS = 3,          /* a link of the "s3e" scheme: the whole address */
    S3E_WEBVIEW_FROM_BRIDGE = 4,      /* one piece of a bridge message */
    S3E_WEBVIEW_CALLBACK_MAX = 7
} s3eWebViewCallback;

/* How a web view's callbacks are called. */
typedef int32 (*s3eWebViewCallbackFn)(s3eWebView* view, void* systemData, void* userData);

/* A block of a local page's text, in page order: a paragraph, a heading of level 1 to 6, or
   an item of a list nested m_Level deep (numbered from 1 in an ordered list, else 0). */
typedef enum s3eWebViewBlockKind {
    S3E_WEBVIEW_BLOCK_PARAGRAPH = 0,
    S3E_WEBVIEW_BLOCK_HEADING = 1,
    S3E_WEBVIEW_BLOCK_LIST_ITEM = 2
} s3eWebViewBlockKind;

typedef struct s3eWebViewBlock {
    int32 m_Kind;
    int32 m_Level;
    int32 m_Number;
    const char* m_Text; /* lines separated by line feeds */
} s3eWebViewBlock;

/* What the engine draws for one shown web view with a local page. */
typedef struct s3eWebViewDrawPage {
    s3eWebView* m_View;
    int32 m_X, m_Y, m_Width, m_Height; /* surface pixels */
    s3eBool m_Transparent;             /* else an opaque white background */
    const char* m_Title;               /* may be empty */
    const char* m_Text;                /* paragraphs separated by line feeds */
    int32 m_LinkCount;
    const char* const* m_Links; /* each link's text, in page order */
    int32 m_BlockCount;
    const s3eWebViewBlock* m_Blocks; /* m_Text in its blocks */
    int32 m_ScrollY;                 /* pixels of the text scrolled out at the top */
} s3eWebViewDrawPage;

typedef void (*s3eWebViewDrawHook)(const s3eWebViewDrawPage* page, void* userData);

S3E_BEGIN_C_DECL

s3eBool s3eWebViewAvailable(void);
s3eResult s3eWebViewInit(void);
void s3eWebViewTerminate(void);
s3eResult s3eWebViewRegister(s3eWebViewCallback callback, s3eWebViewCallbackFn fn, void* userData, s3eWebView* view);
s3eResult s3eWebViewUnRegister(s3eWebViewCallback callback, s3eWebViewCallbackFn fn, s3eWebView* view);
/* Not yet shown. */
s3eWebView* s3eWebViewCreate(s3eBool transparentBackground);
s3eResult s3eWebViewDestroy(s3eWebView* view);
s3eResult s3eWebViewNavigate(s3eWebView* view, const char* url);
/* A width or height of 0 covers the whole surface. */
s3eResult s3eWebViewShow(s3eWebView* view, int32 x, int32 y, int32 width, int32 height, uint32 flags);
s3eResult s3eWebViewResize(s3eWebView* view, int32 x, int32 y, int32 width, int32 height);
s3eResult s3eWebViewHide(s3eWebView* view);
s3eResult s3eWebViewClearCache(s3eWebView* view);
s3eResult s3eWebViewSendJavaScript(s3eWebView* view, const char* javaScript);
int32 s3eWebViewGetError(void);
const char* s3eWebViewGetErrorString(void);

/* ---- For the engine, which draws the local pages ---- */

/* The hook that draws a page (null: none). */
void s3eWebViewSetDrawHook(s3eWebViewDrawHook hook, void* userData);
/* Calls the hook for every shown web view with a local page, in creation order; each view's
   link areas are forgotten first, so the hook tells them afresh. */
void s3eWebViewDraw(void);
/* How far the hook's page reaches: the height of its whole text and of the part of the view
   that shows it, and a line's height, in pixels. The wheel, a drag and the keys (arrows, page
   keys, space, Home, End) scroll the view within it. */
void s3eWebViewSetScrollArea(s3eWebView* view, int32 textHeight, int32 shownHeight, int32 lineHeight);
/* Where the hook drew a page's link (surface pixels): a tap there follows it. */
void s3eWebViewSetLinkArea(s3eWebView* view, int32 link, int32 x, int32 y, int32 width, int32 height);
/* A tap at a surface position (the module also hears the pointer itself): true when it hit
   a link of a shown page. */
s3eBool s3eWebViewTap(int32 x, int32 y);

/* ---- Internal ---- */

/* The pieces of a bridge message ("!" then length "!" text, separated by "!"), lengths in
   UTF-16 code units; false when the message is not in that form at all. */
s3eBool s3eWebViewSplitBridgeMessage_internal(const char* message, void (*piece)(const char* text, void* user),
                                              void* user);
/* A page's markup as the view shows it: its text (paragraphs separated by line feeds) and
   how many links it lists; address is the page's own (rom:// or ram://), against which its
   links resolve. The text stays valid until the next call. */
const char* s3eWebViewPageText_internal(const char* markup, uint32 length, const char* address, int32* linkCount);
/* Test hook: what a shown view displays (its address and its page), false when it shows no
   local page. */
s3eBool s3eWebViewGetShownPage_internal(s3eWebView* view, const char** address, const s3eWebViewDrawPage** page);

S3E_END_C_DECL

#endif
