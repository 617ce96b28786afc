#include "Kiln/KilnWebViewDrawer.h"

#include "Kiln/KilnRect.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx.h"
#include "s3eWebView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kiln {

namespace {

// One block of a page's text, laid out: where it starts below the text's top (unscrolled)
// and how far it reaches.
struct WebViewBlockLayout {
    Ptr<TextSimple> text;
    float indent = 0;
    float top = 0;
    float height = 0;
};

// What one view's page is laid out as; kept between frames so an unchanged page is not laid
// out again. A long page is laid out a part a frame, from its top.
struct WebViewPageLayout {
    std::string text;  // the page's whole text when it was laid out
    float width = 0;
    std::vector<WebViewBlockLayout> blocks;
    float textHeight = 0;  // of the blocks laid out so far
    std::vector<Ptr<TextSimple>> links;
    uint32_t drawnInFrame = 0;
};

// The fonts: body text, then headings of level 1, 2 and 3 to 6.
constexpr int kFontCount = 4;
constexpr float kFontScales[kFontCount] = {1.0f, 1.5f, 1.3f, 1.15f};

struct WebViewDrawerState {
    const void* owner = nullptr;
    int32_t fontSize = 16;
    Ptr<ResFontFT> fonts[kFontCount];
    bool libraryStarted = false;
    // Set while a frame's pages are drawn.
    Renderer* renderer = nullptr;
    // Made by the frame's first page: most frames show none.
    bool pageStateReady = false;
    RenderState pageState;
    RenderState savedState;
    uint32_t frame = 0;
    std::unordered_map<const s3eWebView*, WebViewPageLayout> pages;
};

WebViewDrawerState g_webViewDrawer;

FontSimple* webViewFont(int which = 0)
{
    WebViewDrawerState& d = g_webViewDrawer;
    if (!d.libraryStarted) {
        ResFontFT::InitLibrary();
        d.libraryStarted = true;
    }
    if (!d.fonts[which]) {
        static const char* const names[kFontCount] = {"webview", "webview_h1", "webview_h2", "webview_h3"};
        d.fonts[which] = ResFontFT::Create(names[which], false);
        d.fonts[which]->AddFont(WebViewDrawer::kFontPath, int32_t(std::lround(float(d.fontSize) * kFontScales[which])),
                                0);
    }
    return d.fonts[which]->GetFont();
}

void webViewDropFont()
{
    WebViewDrawerState& d = g_webViewDrawer;
    d.pages.clear();
    if (!d.libraryStarted)
        return;
    for (Ptr<ResFontFT>& font : d.fonts)
        font = nullptr;
    d.libraryStarted = false;
    ResFontFT::FreeLibrary();
}

// The start of `text` that can show in a box of at most `maxLines` lines of at most
// `lineChars` characters each. What lies past it would be clipped anyway, and a page may be
// long. Cuts only before a line feed or the first byte of a character.
std::string webViewVisiblePart(const char* text, size_t maxLines, size_t lineChars)
{
    std::string out;
    size_t lines = 1, column = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\n') {
            if (++lines > maxLines)
                break;
            column = 0;
        } else if ((c & 0xC0) != 0x80 && ++column > lineChars) {
            if (++lines > maxLines)
                break;
            column = 1;
        }
        out += *p;
    }
    return out;
}

Ptr<TextSimple> webViewText(FontSimple* font, CIwColour colour)
{
    Ptr<TextSimple> t(new TextSimple());
    t->SetFont(font);
    t->SetHAlign(TextStyle::HALIGN_LEFT);
    t->SetVAlign(TextStyle::VALIGN_TOP);
    t->SetMultiline(TextStyle::MULTILINE_WHOLE_WORDS);
    t->SetColor(colour.r, colour.g, colour.b, colour.a);
    return t;
}

// A page laid out no further than this many characters a frame: a long page takes a few
// frames to reach its end, and no frame stalls on it.
constexpr size_t kLayoutBudget = 32768;
// Nor is one block laid out past this many lines of the widest letters.
constexpr size_t kBlockLines = 2000;

// Lays out the page's next blocks, within the frame's budget (at least one block).
void webViewLayOutBlocks(WebViewPageLayout& layout, const s3eWebViewDrawPage& page, float width, float size)
{
    const size_t lineChars = size_t(width / (size * 0.2f)) + 1;
    size_t spent = 0;
    while (layout.blocks.size() < size_t(page.m_BlockCount) && (spent < kLayoutBudget || layout.blocks.empty())) {
        const s3eWebViewBlock& block = page.m_Blocks[layout.blocks.size()];
        const bool heading = block.m_Kind == S3E_WEBVIEW_BLOCK_HEADING;
        const bool item = block.m_Kind == S3E_WEBVIEW_BLOCK_LIST_ITEM;
        const int font = heading ? std::min(std::max(block.m_Level, 1), 3) : 0;
        std::string text = block.m_Text ? block.m_Text : "";
        if (item)
            text = (block.m_Number > 0 ? std::to_string(block.m_Number) + ". " : std::string("\xE2\x80\xA2 ")) + text;
        text = webViewVisiblePart(text.c_str(), kBlockLines, lineChars);
        spent += text.size();
        WebViewBlockLayout laid;
        laid.indent = item ? std::round(size * 1.25f * float(std::max(block.m_Level, 1))) : 0.0f;
        const bool onScene = page.m_Transparent != 0;
        const CIwColour headingColour = onScene ? WebViewDrawer::kHeadingOnSceneColour : WebViewDrawer::kHeadingColour;
        const CIwColour textColour = onScene ? WebViewDrawer::kTextOnSceneColour : WebViewDrawer::kTextColour;
        laid.text = webViewText(webViewFont(font), heading ? headingColour : textColour);
        laid.text->SetText(String(text.c_str()), TEXT_MODE_PLAIN);
        laid.text->SetPosAndSize(0, 0, std::max(1.0f, width - laid.indent), float(1 << 20));
        laid.height = laid.text->GetTextHeight();
        // Paragraphs and items apart by half a line, a heading by a whole line above it.
        const float gap = layout.blocks.empty() ? 0.0f : std::round(size * (heading ? 1.0f : 0.5f));
        laid.top = layout.textHeight + gap;
        layout.textHeight = laid.top + laid.height;
        layout.blocks.push_back(laid);
    }
}

RectT<int> webViewIntersect(const RectT<int>& a, const RectT<int>& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return RectT<int>{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void webViewFill(Renderer* renderer, const RectT<int>& r, CIwColour colour)
{
    RenderState& state = renderer->currentState;
    state.SetTexture(nullptr);
    state.SetColor(colour, true);
    renderer->DrawRect(float(r.x), float(r.y), float(r.x + r.width), float(r.y + r.height), Renderer::rectUVs);
    state.SetColor(CIwColour{255, 255, 255, 255}, false);
}

// Where a text was drawn: its lines' boxes and whatever its letters reach past them
// (descenders, overhangs).
RectT<int> webViewDrawnArea(TextSimple& t)
{
    float x0 = t.GetTextX(), y0 = t.GetTextY();
    float x1 = x0 + t.GetTextWidth(), y1 = y0 + t.GetTextHeight();
    std::vector<Symbol*> symbols;
    if (text::Node* root = t.GetRootNode())
        root->GetSymbols(symbols);
    for (const Symbol* s : symbols) {
        if (s->rect[2] <= 0 || s->rect[3] <= 0)
            continue;
        x0 = std::min(x0, s->rect[0]), y0 = std::min(y0, s->rect[1]);
        x1 = std::max(x1, s->rect[0] + s->rect[2]), y1 = std::max(y1, s->rect[1] + s->rect[3]);
    }
    const int ix0 = int(std::floor(t.GetPosX() + x0)), iy0 = int(std::floor(t.GetPosY() + y0));
    return RectT<int>{ix0, iy0, int(std::ceil(t.GetPosX() + x1)) - ix0, int(std::ceil(t.GetPosY() + y1)) - iy0};
}

// The draw hook: the page, then its text, then its links under the text. The links keep to
// the view: when the text runs past the view's bottom they move up over it, so every link
// that fits stays visible and tappable.
void webViewDrawPage(const s3eWebViewDrawPage* page, void*)
{
    WebViewDrawerState& d = g_webViewDrawer;
    Renderer* renderer = d.renderer;
    if (!renderer || !page || page->m_Width <= 0 || page->m_Height <= 0)
        return;
    if (!d.pageStateReady) {
        d.savedState = renderer->currentState;
        // Surface pixels, over everything the scenes drew.
        d.pageState = RenderState();
        const kgfx::Caps* caps = kgfx::getCaps();
        float proj[16];
        kgfx::mtxOrtho(proj, 0, float(renderer->GetSurfaceWidth()), float(renderer->GetSurfaceHeight()), 0, -1, 1, 0,
                       caps && caps->homogeneousDepth);
        d.pageState.SetProjViewTransform(proj);
        d.pageState.SetSortKey(255);
        d.pageStateReady = true;
    }
    RenderState& state = renderer->currentState;
    state = d.pageState;
    const RectT<int> view{page->m_X, page->m_Y, page->m_Width, page->m_Height};
    const RectT<int> target = renderer->GetViewRect();
    bool visible = false;
    state.SetCurrentClipRect(target, view, false, &visible);
    if (!visible)
        return;
    if (!page->m_Transparent)
        webViewFill(renderer, view, WebViewDrawer::kPageColour);

    FontSimple* font = webViewFont();
    const float size = float(d.fontSize);
    const float pad = std::round(size * 0.5f);
    const float gap = std::round(size * 0.25f);
    const float left = float(view.x) + pad;
    const float top = float(view.y) + pad;
    const float width = float(view.width) - 2 * pad;
    const float height = float(view.height) - 2 * pad;
    if (!font || width < 1 || height < 1)
        return;
    // No letter is narrower than a fifth of the size, no line lower than the size.
    const size_t lineChars = size_t(width / (size * 0.2f)) + 1;
    const size_t maxLines = size_t(height / size) + 2;

    WebViewPageLayout& layout = d.pages[page->m_View];
    layout.drawnInFrame = d.frame;
    const char* const pageText = page->m_Text ? page->m_Text : "";
    if (layout.width != width || layout.text != pageText) {
        layout.text = pageText;
        layout.width = width;
        layout.blocks.clear();
        layout.textHeight = 0;
    }
    webViewLayOutBlocks(layout, *page, width, size);
    const bool laidOut = layout.blocks.size() >= size_t(std::max(0, page->m_BlockCount));

    // The links that can show, each in as many lines as it wraps to.
    const int32_t linkCount = std::max(0, page->m_LinkCount);
    if (layout.links.size() > size_t(linkCount))
        layout.links.resize(size_t(linkCount));
    std::vector<float> linkHeights;
    float linksHeight = 0;
    for (int32_t i = 0; i < linkCount && linksHeight <= height; ++i) {
        if (size_t(i) >= layout.links.size())
            layout.links.push_back(webViewText(
                font, page->m_Transparent ? WebViewDrawer::kLinkOnSceneColour : WebViewDrawer::kLinkColour));
        TextSimple& link = *layout.links[size_t(i)];
        const char* text = page->m_Links && page->m_Links[i] ? page->m_Links[i] : "";
        link.SetText(String(webViewVisiblePart(text, maxLines, lineChars).c_str()), TEXT_MODE_PLAIN);
        // Where it stood last frame: only a change of size lays it out again.
        link.SetPosAndSize(left, link.GetPosY(), width, height);
        const float h = !link.GetText().isEmpty() ? link.GetTextHeight() : 0.0f;
        linksHeight += (linkHeights.empty() ? 0 : gap) + h;
        linkHeights.push_back(h);
    }
    const float textHeight = layout.textHeight;
    float linksTop = top + (textHeight > 0 ? textHeight + pad : 0);
    linksTop = std::max(top, std::min(linksTop, top + height - linksHeight));

    // The text, scrolled, cut off above the links; the platform learns how far it reaches,
    // and, while the rest is still to be laid out, that there is more.
    RectT<int> bodyClip = view;
    if (!linkHeights.empty())
        bodyClip.height = std::max(0, int(std::floor(linksTop - gap)) - view.y);
    const float shown = linkHeights.empty() ? height : std::max(0.0f, float(bodyClip.y + bodyClip.height) - top);
    s3eWebViewSetScrollArea(page->m_View, int32_t(std::ceil(textHeight + (laidOut ? 0 : shown))), int32_t(shown),
                            int32_t(std::lround(size * 1.25f)));
    const float scroll = float(std::max(0, page->m_ScrollY));
    state.SetCurrentClipRect(target, webViewIntersect(view, bodyClip), false, &visible);
    if (visible) {
        for (WebViewBlockLayout& block : layout.blocks) {
            const float y = top + block.top - scroll;
            if (y > float(bodyClip.y + bodyClip.height) || y + block.height < float(view.y) || block.height <= 0)
                continue;
            block.text->SetPosition(left + block.indent, y);
            block.text->Draw(renderer);
        }
    }

    state.SetCurrentClipRect(target, view, false);
    float y = linksTop;
    for (size_t i = 0; i < linkHeights.size(); ++i) {
        TextSimple& link = *layout.links[i];
        link.SetPosition(left, y);
        if (linkHeights[i] > 0) {
            link.Draw(renderer);
            const RectT<int> area = webViewIntersect(view, webViewDrawnArea(link));
            if (area.width > 0 && area.height > 0)
                s3eWebViewSetLinkArea(page->m_View, int32_t(i), area.x, area.y, area.width, area.height);
        }
        y += linkHeights[i] + gap;
    }
}

}  // namespace

void WebViewDrawer::Start(const void* owner)
{
    WebViewDrawerState& d = g_webViewDrawer;
    if (!owner)
        return;
    d.owner = owner;
    d.fontSize = FontSizeFor(VirtualScreen::GetScreenDPI());
    s3eWebViewInit();
    s3eWebViewSetDrawHook(webViewDrawPage, nullptr);
}

void WebViewDrawer::Stop(const void* owner)
{
    WebViewDrawerState& d = g_webViewDrawer;
    if (!owner || owner != d.owner)
        return;
    d.owner = nullptr;
    s3eWebViewSetDrawHook(nullptr, nullptr);
    webViewDropFont();
    s3eWebViewTerminate();
}

void WebViewDrawer::Draw(Renderer* renderer)
{
    WebViewDrawerState& d = g_webViewDrawer;
    if (!renderer || !d.owner)
        return;
    d.renderer = renderer;
    d.pageStateReady = false;
    ++d.frame;
    s3eWebViewDraw();
    d.renderer = nullptr;
    if (d.pageStateReady)
        renderer->currentState = d.savedState;
    // Views no longer shown let their layout go.
    for (auto it = d.pages.begin(); it != d.pages.end();)
        it = it->second.drawnInFrame == d.frame ? std::next(it) : d.pages.erase(it);
}

bool WebViewDrawer::ShowsAnything()
{
    return !g_webViewDrawer.pages.empty();
}

int32_t WebViewDrawer::FontSizeFor(float dpi)
{
    const float scale = std::isfinite(dpi) && dpi > 160.0f ? std::min(dpi, 960.0f) / 160.0f : 1.0f;
    return int32_t(std::lround(16.0f * scale));
}

}  // namespace Kiln
