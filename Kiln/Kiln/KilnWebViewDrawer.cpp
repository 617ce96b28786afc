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

// What one view's page is laid out as; kept between frames so an unchanged page is not laid
// out again.
struct WebViewPageLayout {
    Ptr<TextSimple> body;
    std::vector<Ptr<TextSimple>> links;
    uint32_t drawnInFrame = 0;
};

struct WebViewDrawerState {
    const void* owner = nullptr;
    int32_t fontSize = 16;
    Ptr<ResFontFT> font;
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

FontSimple* webViewFont()
{
    WebViewDrawerState& d = g_webViewDrawer;
    if (!d.font) {
        ResFontFT::InitLibrary();
        d.font = ResFontFT::Create("webview", false);
        d.font->AddFont(WebViewDrawer::kFontPath, d.fontSize, 0);
    }
    return d.font->GetFont();
}

void webViewDropFont()
{
    WebViewDrawerState& d = g_webViewDrawer;
    d.pages.clear();
    if (!d.font)
        return;
    d.font = nullptr;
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
    if (!layout.body)
        layout.body = webViewText(font, WebViewDrawer::kTextColour);
    TextSimple& body = *layout.body;
    body.SetText(String(webViewVisiblePart(page->m_Text ? page->m_Text : "", maxLines, lineChars).c_str()),
                 TEXT_MODE_PLAIN);
    body.SetPosAndSize(left, top, width, height);
    const float bodyHeight = !body.GetText().isEmpty() ? body.GetTextHeight() : 0.0f;

    // The links that can show, each in as many lines as it wraps to.
    const int32_t linkCount = std::max(0, page->m_LinkCount);
    if (layout.links.size() > size_t(linkCount))
        layout.links.resize(size_t(linkCount));
    std::vector<float> linkHeights;
    float linksHeight = 0;
    for (int32_t i = 0; i < linkCount && linksHeight <= height; ++i) {
        if (size_t(i) >= layout.links.size())
            layout.links.push_back(webViewText(font, WebViewDrawer::kLinkColour));
        TextSimple& link = *layout.links[size_t(i)];
        const char* text = page->m_Links && page->m_Links[i] ? page->m_Links[i] : "";
        link.SetText(String(webViewVisiblePart(text, maxLines, lineChars).c_str()), TEXT_MODE_PLAIN);
        // Where it stood last frame: only a change of size lays it out again.
        link.SetPosAndSize(left, link.GetPosY(), width, height);
        const float h = !link.GetText().isEmpty() ? link.GetTextHeight() : 0.0f;
        linksHeight += (linkHeights.empty() ? 0 : gap) + h;
        linkHeights.push_back(h);
    }
    float linksTop = top + (bodyHeight > 0 ? bodyHeight + pad : 0);
    linksTop = std::max(top, std::min(linksTop, top + height - linksHeight));

    // The text, cut off above the links.
    RectT<int> bodyClip = view;
    if (!linkHeights.empty())
        bodyClip.height = std::max(0, int(std::floor(linksTop - gap)) - view.y);
    state.SetCurrentClipRect(target, webViewIntersect(view, bodyClip), false, &visible);
    if (visible && bodyHeight > 0)
        body.Draw(renderer);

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

int32_t WebViewDrawer::FontSizeFor(float dpi)
{
    const float scale = std::isfinite(dpi) && dpi > 160.0f ? std::min(dpi, 960.0f) / 160.0f : 1.0f;
    return int32_t(std::lround(16.0f * scale));
}

}  // namespace Kiln
