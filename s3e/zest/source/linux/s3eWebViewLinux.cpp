// The web view module on this system: web addresses go to the user's browser; local pages
// (bundle and documents folder) become text with a list of their links, drawn by the engine
// through the draw hook; the script bridge carries the messages that the page's scripts post
// as literal texts. Events are queued per web view and reach its callbacks in the pump.
#include "s3eWebView.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eKeyboard.h"
#include "s3eOSExec.h"
#include "s3ePointer.h"
#include "s3eSurface.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Errors and callbacks of this module are both filed under this device number, so an event and the
// functions registered for it meet only when they use the same one.
const uint32 kWebViewDevice = S3E_DEVICE_ID_WEBVIEW;
const char* const kUndefinedURL = "URL is undefined.";
// A local page larger than this is not shown (it would not be read as text anyway).
const int32 kLargestPage = 4 << 20;

}  // namespace

// What a web view shows of a local page.
struct s3eWebViewLink {
    std::string text;
    std::string address;  // resolved against the page; empty when it leads nowhere
};

// The same coordinates as taps and the view's own place. An area without width or height belongs
// to a link that was not placed and cannot be tapped.
struct s3eWebViewRect {
    int32 x, y, width, height;
};

struct s3eWebViewPageBlock {
    // One of the S3E_WEBVIEW_BLOCK_ values: paragraph, heading or list item.
    int32 kind;
    // For a heading 1 to 6, for a list item its nesting depth from 1 to 8, for a paragraph 0.
    int32 level;
    // The item's number in a numbered list, counted from 1; 0 for a bullet and for whatever is not
    // a list item.
    int32 number;
    std::string text;
};

struct s3eWebViewPage {
    std::string title;
    std::string text;  // the page's texts, block after block
    // The blocks drawn as text; one that is only links is drawn in the link list alone.
    std::vector<s3eWebViewPageBlock> blocks;
    // In the order their closing tags come in the page. The index here is the link number that the
    // draw hook and s3eWebViewSetLinkArea use.
    std::vector<s3eWebViewLink> links;
    // The bodies of the page's script elements, kept as raw text; wvNavigate searches them for
    // bridge messages once the page is loaded.
    std::vector<std::string> scripts;
};

struct s3eWebView {
    bool transparent = false;
    // A view takes part in drawing, taps, wheel and keys only while it is both shown and has a
    // page; either flag alone is not enough.
    bool shown = false;
    int32 x = 0, y = 0, width = 0, height = 0;
    std::string originalURL;  // the address last asked for
    bool hasPage = false;
    std::string pageAddress;  // the rom:// or ram:// address of the page shown
    s3eWebViewPage page;
    // One rectangle for each entry of page.links, reset at each draw. It may be shorter than the
    // links between a page change and the next draw, so readers check both sizes.
    std::vector<s3eWebViewRect> linkAreas;
    // What the draw hook is handed, kept alive while it runs.
    std::vector<const char*> linkTexts;
    // These hold bare pointers into the strings of page, so they go stale as soon as page is
    // replaced; wvDrawnPage builds them anew each time.
    std::vector<s3eWebViewBlock> blockViews;
    s3eWebViewDrawPage drawn{};
    // Scrolling: the offset, and the range the draw hook last told.
    int32 scrollY = 0;
    // The text height less the shown height, or 0 until s3eWebViewSetScrollArea has been called
    // for this page; until then the page cannot be scrolled.
    int32 scrollMax = 0;
    int32 shownHeight = 0;
    int32 lineHeight = 16;
    // A press on the page that may become a drag; a drag is no tap.
    bool pressed = false;
    bool dragged = false;
    int32 pressY = 0;
    // The offset when the press began. A drag is reckoned from here and not step by step, so
    // clamping at an end does not add up to an error.
    int32 pressScrollY = 0;
};

namespace {

struct WebViewModule {
    bool started = false;
    // Held by pointer so that the address handed to the program stays the same when the vector
    // grows. The order is also the stacking order, with the last one on top.
    std::vector<std::unique_ptr<s3eWebView>> views;  // every view made, until the module stops
    s3eWebViewDrawHook hook = nullptr;
    void* hookUser = nullptr;
};

WebViewModule g_webViews;

// Looks the pointer up by value and does not read through it, so a stale or foreign pointer can be
// tested. It costs a walk over the views made so far.
bool wvKnown(const s3eWebView* view)
{
    if (!view)
        return false;
    for (const auto& v : g_webViews.views)
        if (v.get() == view)
            return true;
    return false;
}

// Records the error for s3eWebViewGetError and gives back the failure result, so that callers can
// return it in one step.
s3eResult wvFail(int32 code = S3E_ERROR_PARAM)
{
    s3eErrorSet_internal(kWebViewDevice, code, S3E_ERROR_PRI_NORMAL);
    return S3E_RESULT_ERROR;
}

void wvQueue(s3eWebView* view, s3eWebViewCallback event, const std::string& text)
{
    // The length counts the closing zero, so the event's data is a complete C string even for an
    // empty text. The view is passed as the instance, which limits the event to callbacks
    // registered for that same view.
    s3eCallbacksEnqueue(kWebViewDevice, event, (void*)text.c_str(), (int32)text.size() + 1, view, S3E_FALSE, nullptr,
                        nullptr);
}

bool wvStartsWith(const std::string& s, const char* prefix)
{
    // Comparing with a text shorter than the prefix gives a mismatch, so no length check is needed
    // first.
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string wvLower(std::string s)
{
    // Works byte by byte and leaves the length unchanged. wvAttribute and wvParsePage rely on this
    // when they search the lower-case copy and cut from the text it was made from.
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// The scheme of an address ("http", "s3e", ...), empty when it has none.
std::string wvScheme(const std::string& address)
{
    size_t i = 0;
    while (i < address.size() &&
           (std::isalnum((unsigned char)address[i]) || address[i] == '+' || address[i] == '-' || address[i] == '.'))
        ++i;
    if (i == 0 || i >= address.size() || address[i] != ':' || !std::isalpha((unsigned char)address[0]))
        return std::string();
    return wvLower(address.substr(0, i));
}

// What an address may hold: printable ASCII without blanks, quotes, angle brackets, braces,
// backslashes, carets, backquotes or bars.
bool wvParsable(const std::string& address)
{
    if (address.empty())
        return false;
    // Read as unsigned bytes, so the parts of a UTF-8 letter are 0x80 or more and are refused.
    // Zero is caught by the first test; strchr would otherwise find the end of its own list.
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c))
            return false;
    return true;
}

// A path inside a drive, with "." and ".." worked out; false when ".." would leave it.
bool wvNormalisePath(const std::string& path, std::string* out)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes the size itself, so the part after the last slash is handled too, even
    // when it is empty. For example "a/./b/../c.html" becomes "a/c.html", "../c.html" fails, and
    // an empty path succeeds with an empty result.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i ? "/" : "") + parts[i];
    *out = joined;
    // Success may still mean an empty path, as for "a/..", so a caller that needs a file has to
    // test for that itself.
    return true;
}

// A link's target against the page it is on.
std::string wvResolve(const std::string& page, std::string href)
{
    const size_t hash = href.find('#');
    if (hash == 0)
        return std::string();  // a place on the same page
    // An address with a scheme of its own is complete and is kept as written. This has to come
    // before the path handling, which would take it for a file name.
    if (!wvScheme(href).empty())
        return href;
    if (href.empty())
        return std::string();
    // Both drive names are six characters long, and the page address must begin with one of them;
    // the cut at 6 here and below depends on it.
    const std::string drive = page.substr(0, 6);  // "rom://" or "ram://"
    std::string path;
    if (href[0] == '/') {
        path = href.substr(1);
    } else {
        const std::string rest = page.substr(6);
        const size_t slash = rest.rfind('/');
        path = (slash == std::string::npos ? std::string() : rest.substr(0, slash + 1)) + href;
    }
    std::string normal;
    if (!wvNormalisePath(path, &normal))
        return std::string();
    return drive + normal;
}

// ---- Markup to text ----

void wvAppendUtf8(std::string& out, uint32 cp)
{
    // Zero, surrogates and values past the end of Unicode become the replacement character. Zero
    // matters most: the texts are handed on as C strings, and a zero byte would cut them short.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x2026 gives E2 80 A6.
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// Text of the markup with its character references decoded.
std::string wvDecodeEntities(const std::string& s)
{
    static const struct {
        const char* name;
        uint32 cp;
    } named[] = {{"amp", '&'},   {"lt", '<'},   {"gt", '>'},        {"quot", '"'},     {"apos", '\''},   {"nbsp", 0xA0},
                 {"copy", 0xA9}, {"reg", 0xAE}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013}};
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        // A reference has to close within ten bytes of its ampersand. This keeps an ordinary "&"
        // from being paired with a semicolon much further on.
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string ref = s.substr(i + 1, semi - i - 1);
        bool done = false;
        if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string digits = ref.substr(hex ? 2 : 1);
            // At most seven characters, each checked to be a digit of the right base, so
            // std::stoul below can neither throw nor overflow 32 bits: "&#x41;" gives "A".
            if (!digits.empty() && digits.size() <= 7 && std::all_of(digits.begin(), digits.end(), [&](char c) {
                    return hex ? std::isxdigit((unsigned char)c) : std::isdigit((unsigned char)c);
                })) {
                wvAppendUtf8(out, (uint32)std::stoul(digits, nullptr, hex ? 16 : 10));
                done = true;
            }
        } else {
            for (const auto& n : named)
                if (ref == n.name) {
                    wvAppendUtf8(out, n.cp);
                    done = true;
                    break;
                }
        }
        // A decoded reference is skipped as a whole. For an unknown one only the ampersand is
        // written here, and the loop goes on to copy its letters, so "&foo;" comes out unchanged.
        if (done)
            i = semi;
        else
            out += '&';
    }
    return out;
}

// Blanks collapse to one; paragraphs are trimmed and empty ones dropped.
std::string wvTidy(const std::string& raw)
{
    std::string out, line;
    bool blank = false;
    // A line feed goes in front of each line but the first, so the result neither begins nor ends
    // with one.
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            out += (out.empty() ? "" : "\n") + line;
        line.clear();
        blank = false;
    };
    for (char c : raw) {
        if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            // A blank is only remembered, and written when a letter follows it. Blanks at either
            // end of a line are thus dropped: "  a \t b \n\n c " becomes "a b", a line feed and
            // "c".
            blank = !line.empty();
        } else {
            if (blank)
                line += ' ';
            blank = false;
            line += c;
        }
    }
    endLine();
    return out;
}

// Takes what stands between "<" and ">" and returns the attribute's value with its case kept but
// without its quotes. An attribute that is absent and one that is empty both give an empty text.
// The name has to be passed in lower case.
std::string wvAttribute(const std::string& tag, const char* name)
{
    const std::string lower = wvLower(tag);
    const std::string key = name;
    size_t at = 0;
    while ((at = lower.find(key, at)) != std::string::npos) {
        // The name counts only after a blank, so "href" is not found inside "data-href"; the
        // search then moves on past it.
        const bool startsWord = at > 0 && std::isspace((unsigned char)lower[at - 1]);
        size_t i = at + key.size();
        while (i < tag.size() && std::isspace((unsigned char)tag[i]))
            ++i;
        if (!startsWord || i >= tag.size() || tag[i] != '=') {
            at += key.size();
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace((unsigned char)tag[i]))
            ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const size_t close = tag.find(tag[i], i + 1);
            // Without a closing quote the value runs to the end of the tag.
            return tag.substr(i + 1, (close == std::string::npos ? tag.size() : close) - i - 1);
        }
        size_t end = i;
        while (end < tag.size() && !std::isspace((unsigned char)tag[end]) && tag[end] != '>')
            ++end;
        return tag.substr(i, end - i);
    }
    return std::string();
}

// Goes through the markup once, gathering text in raw until a block tag ends the block. Link words
// go to raw and to the link's label alike. The address is the page's own and must begin with a
// drive name, since the links are resolved against it.
s3eWebViewPage wvParsePage(const std::string& html, const std::string& address)
{
    static const char* const blocks[] = {
        "p",  "br", "div",     "li",      "ul",     "ol",     "tr",         "table", "h1", "h2", "h3",   "h4",  "h5",
        "h6", "hr", "section", "article", "header", "footer", "blockquote", "pre",   "dt", "dd", "body", "nav", "main"};
    // Lists nest no deeper than this; deeper ones are drawn at this depth.
    const size_t kDeepestList = 8;
    s3eWebViewPage page;
    std::string raw;
    // What the text being gathered belongs to, and the open lists (their item counts, 0 for a
    // list without numbers; -1 for a numbered one before its first item).
    int32 kind = S3E_WEBVIEW_BLOCK_PARAGRAPH, level = 0, number = 0;
    std::vector<int32> lists;
    // Whether the block being gathered has text outside a link: a block that is only links is
    // left to the link list under the text, or the reader sees the same words twice.
    // Words of a link still open are not listed yet, so they count as plain text.
    bool plainText = false, linkedText = false, openLinkText = false;
    auto endBlock = [&] {
        // The text is taken and the flags are cleared before the test for emptiness, so a block
        // without words leaves nothing behind for the next one.
        const std::string text = wvTidy(raw);
        raw.clear();
        const bool onlyLinks = linkedText && !plainText && !openLinkText;
        plainText = linkedText = openLinkText = false;
        if (text.empty())
            return;
        // Blocks that are only links still count here, so page.text can hold lines that have no
        // entry in page.blocks.
        page.text += (page.text.empty() ? "" : "\n") + text;
        if (!onlyLinks)
            page.blocks.push_back({kind, level, number, text});
    };
    std::string linkText;
    std::string linkHref;
    bool inLink = false;
    // End tags are searched in this copy, and the positions found are used on html itself; both
    // have the same length.
    const std::string lowerHtml = wvLower(html);
    size_t i = 0;
    auto addText = [&](const std::string& t) {
        raw += t;
        // Blanks between tags are no words. Without this test the space between two links would
        // make the block count as plain text and show the links twice.
        const bool words = !wvTidy(t).empty();
        if (inLink)
            linkText += t;
        bool& seen = inLink ? openLinkText : plainText;
        seen = seen || words;
    };
    while (i < html.size()) {
        if (html[i] != '<') {
            const size_t next = html.find('<', i);
            // Decoded one run at a time, after the tags have been split off, so "&lt;b&gt;" stays
            // visible text and is not taken for a tag.
            addText(wvDecodeEntities(html.substr(i, (next == std::string::npos ? html.size() : next) - i)));
            i = next == std::string::npos ? html.size() : next;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        // A tag, to its '>' outside quotes.
        size_t j = i + 1;
        char quote = 0;
        // A ">" inside a quoted value does not end the tag, as in <a title="x > y">. A quote that
        // is not closed takes the tag to the end of the page.
        while (j < html.size() && (quote || html[j] != '>')) {
            if (quote && html[j] == quote)
                quote = 0;
            else if (!quote && (html[j] == '"' || html[j] == '\''))
                quote = html[j];
            ++j;
        }
        const std::string tag = html.substr(i + 1, j - i - 1);
        i = j < html.size() ? j + 1 : html.size();
        const bool closing = !tag.empty() && tag[0] == '/';
        size_t n = closing ? 1 : 0;
        size_t e = n;
        // The name ends at the first character that is neither letter nor digit, so "br/" is read
        // as "br". A declaration such as "!DOCTYPE" gives an empty name and matches nothing below.
        while (e < tag.size() && (std::isalnum((unsigned char)tag[e])))
            ++e;
        const std::string name = wvLower(tag.substr(n, e - n));
        // The contents of these three are not markup and are skipped up to their end tag;
        // otherwise a "<" in a script would be read as a tag. Style is dropped altogether.
        if (!closing && (name == "script" || name == "style" || name == "title")) {
            const std::string endTag = "</" + name;
            size_t end = lowerHtml.find(endTag, i);
            if (end == std::string::npos)
                end = html.size();
            const std::string body = html.substr(i, end - i);
            if (name == "script")
                page.scripts.push_back(body);
            else if (name == "title")
                page.title = wvTidy(wvDecodeEntities(body));
            const size_t close = html.find('>', end);
            i = close == std::string::npos ? html.size() : close + 1;
            continue;
        }
        // A link is not a block: it leaves the loop here without ending the text around it, so a
        // link in the middle of a sentence stays in its line.
        if (name == "a") {
            if (!closing) {
                inLink = true;
                linkText.clear();
                linkHref = wvDecodeEntities(wvAttribute(tag, "href"));
            } else if (inLink) {
                inLink = false;
                std::string t = wvTidy(linkText);
                // A label broken over several lines in the markup keeps its line feeds through
                // wvTidy; the list wants it on one line.
                std::replace(t.begin(), t.end(), '\n', ' ');
                const std::string target = wvResolve(address, linkHref);
                // A link without words, such as one around a picture, is listed under its target.
                // One that leads nowhere is listed too, with an empty address that wvFollow
                // ignores.
                page.links.push_back({t.empty() ? linkHref : t, target});
                // Only now do the link's words count as linked: the link has reached the list, so
                // a block made of nothing else may be left out of the drawn blocks.
                linkedText = linkedText || openLinkText;
                openLinkText = false;
            }
            continue;
        }
        bool block = false;
        for (const char* b : blocks)
            block = block || name == b;
        if (!block)
            continue;
        // The finished block must be stored first: it takes kind, level and number as they stand,
        // and the lines below set them for the block that follows.
        endBlock();
        const bool heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
        if (heading) {
            kind = closing ? S3E_WEBVIEW_BLOCK_PARAGRAPH : S3E_WEBVIEW_BLOCK_HEADING;
            level = closing ? 0 : name[1] - '0';
            number = 0;
        } else if (name == "ul" || name == "ol") {
            if (!closing)
                lists.push_back(name == "ol" ? 0 : -1);
            else if (!lists.empty())
                lists.pop_back();
            kind = S3E_WEBVIEW_BLOCK_PARAGRAPH, level = 0, number = 0;
        } else if (name == "li" && !closing) {
            // An item outside a list counts as a bullet.
            if (!lists.empty() && lists.back() >= 0)
                ++lists.back();
            kind = S3E_WEBVIEW_BLOCK_LIST_ITEM;
            // The depth is the count of open lists, kept within 1 to 8: an item outside a list is
            // drawn at depth 1, one in the tenth list at depth 8.
            level = (int32)std::max<size_t>(1, std::min(lists.size(), kDeepestList));
            number = lists.empty() ? 0 : std::max(lists.back(), 0);
        } else if (name == "li" || (kind == S3E_WEBVIEW_BLOCK_HEADING && name != "br")) {
            kind = S3E_WEBVIEW_BLOCK_PARAGRAPH, level = 0, number = 0;
        }
    }
    // Stores the text after the last block tag; a page without block tags gets its only block
    // here.
    endBlock();
    return page;
}

// ---- The script bridge ----

std::u16string wvToUtf16(const char* s)
{
    std::u16string out;
    const unsigned char* p = (const unsigned char*)s;
    while (*p) {
        uint32 cp = *p;
        int extra = 0;
        if (cp >= 0xF0 && cp < 0xF8)
            cp &= 0x07, extra = 3;
        else if (cp >= 0xE0)
            cp &= 0x0F, extra = 2;
        else if (cp >= 0xC0)
            cp &= 0x1F, extra = 1;
        else if (cp >= 0x80)
            cp = 0xFFFD;
        ++p;
        for (int k = 0; k < extra; ++k) {
            // The closing zero is no continuation byte either, so a letter cut off at the end of
            // the text stops here and the reading does not run past it.
            if ((*p & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        } else {
            out += (char16_t)cp;
        }
    }
    return out;
}

std::string wvToUtf8(const std::u16string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32 cp = s[i];
        // Half a pair standing alone, as when a piece's length cuts between the two, is passed on
        // as it is and wvAppendUtf8 turns it into the replacement character.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        wvAppendUtf8(out, cp);
    }
    return out;
}

bool wvSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The texts a script posts to the bridge as string literals.
std::vector<std::string> wvBridgePosts(const std::string& script)
{
    static const char marker[] = "messageHandlers.s3ebridge.postMessage(";
    std::vector<std::string> posts;
    size_t at = 0;
    while ((at = script.find(marker, at)) != std::string::npos) {
        size_t i = at + sizeof marker - 1;
        // The next search starts behind the marker whatever follows, so each way round the loop
        // makes progress.
        at = i;
        while (i < script.size() && std::isspace((unsigned char)script[i]))
            ++i;
        if (i >= script.size() || (script[i] != '"' && script[i] != '\''))
            continue;  // not a literal: only running the script would tell
        const char quote = script[i++];
        std::string text;
        bool closed = false;
        while (i < script.size()) {
            const char c = script[i++];
            if (c == quote) {
                closed = true;
                break;
            }
            if (c != '\\' || i >= script.size()) {
                text += c;
                continue;
            }
            const char esc = script[i++];
            switch (esc) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'u':
                if (i + 4 <= script.size() && std::all_of(script.begin() + (long)i, script.begin() + (long)i + 4,
                                                          [](char h) { return std::isxdigit((unsigned char)h); })) {
                    wvAppendUtf8(text, (uint32)std::stoul(script.substr(i, 4), nullptr, 16));
                    i += 4;
                }
                break;
            default:
                // Quotes and backslashes after a backslash stand for themselves, so an escaped
                // quote does not end the text.
                text += esc;
            }
        }
        // A text whose quote is not closed before the script ends is dropped.
        if (closed)
            posts.push_back(text);
    }
    return posts;
}

// Carries the view through the plain user pointer of s3eWebViewSplitBridgeMessage_internal. It
// lives on the stack of wvDeliverScript, which is enough because the pieces are reported before
// that call returns.
struct BridgeTarget {
    s3eWebView* view;
};

void wvQueuePiece(const char* text, void* user)
{
    wvQueue(static_cast<BridgeTarget*>(user)->view, S3E_WEBVIEW_FROM_BRIDGE, text);
}

// Nothing is run here: only posted literals are found, and each is split into its pieces, one
// event per piece. A post that does not begin with "!" yields no event.
void wvDeliverScript(s3eWebView* view, const std::string& script)
{
    BridgeTarget target{view};
    for (const std::string& post : wvBridgePosts(script))
        s3eWebViewSplitBridgeMessage_internal(post.c_str(), wvQueuePiece, &target);
}

// ---- Loading ----

bool wvReadLocal(const std::string& address, std::string* out)
{
    s3eFile* f = s3eFileOpen(address.c_str(), "rb");
    if (!f)
        return false;
    const int32 size = s3eFileGetSize(f);
    // A negative size is a failure, and the limit is tested before the buffer is made, so an
    // oversized file costs no memory.
    bool ok = size >= 0 && size <= kLargestPage;
    if (ok) {
        out->resize((size_t)size);
        // An empty file is a valid, empty page. Reading fewer bytes than the size promised is a
        // failure; the file is closed in either case.
        ok = size == 0 || s3eFileRead(out->data(), 1, (uint32)size, f) == (uint32)size;
    }
    s3eFileClose(f);
    return ok;
}

// The file address a local page has for the page itself (as a web engine reports it).
std::string wvFileAddress(const std::string& address)
{
    const char* prefix =
        s3eFileGetDrivePrefix(wvStartsWith(address, "rom://") ? S3E_FILE_DRIVE_ROM : S3E_FILE_DRIVE_RAM);
    if (!prefix || !*prefix)
        return address;
    std::string folder = prefix;
    if (folder.back() != '/')
        folder += '/';
    return "file://" + folder + address.substr(6);
}

// Whatever was measured for the page before must go with it: old link areas would send taps to the
// wrong links, and a press still held would go on dragging the new page from the old offset.
void wvShowText(s3eWebView* view, const std::string& address, s3eWebViewPage page)
{
    view->hasPage = true;
    view->pageAddress = address;
    view->page = std::move(page);
    view->linkAreas.clear();
    view->scrollY = 0;
    view->scrollMax = 0;
    view->pressed = false;
}

// Local pages are loaded at once, other addresses are passed to the browser, and "s3e" addresses
// are only reported. The outcome is told through queued events alone. When a load fails, the page
// shown before stays.
void wvNavigate(s3eWebView* view, const std::string& url)
{
    std::string address = url;
    if (wvStartsWith(address, "rom://") || wvStartsWith(address, "ram://")) {
        view->originalURL = address;
        std::string path;
        std::string query = address.substr(6);
        const size_t cut = query.find_first_of("?#");
        if (cut != std::string::npos)
            query.resize(cut);
        // A page may name only files inside its own drive.
        if (!wvNormalisePath(query, &path) || path.empty()) {
            // Told without a start event, since no loading began. Failures carry the address as it
            // was asked for, while start and finish carry the file address.
            wvQueue(view, S3E_WEBVIEW_FAILED_LOADING, address);
            return;
        }
        const std::string local = address.substr(0, 6) + path;
        const std::string fileAddress = wvFileAddress(local);
        wvQueue(view, S3E_WEBVIEW_STARTED_LOADING, fileAddress);
        std::string html;
        if (!wvReadLocal(local, &html)) {
            wvQueue(view, S3E_WEBVIEW_FAILED_LOADING, address);
            return;
        }
        wvShowText(view, local, wvParsePage(html, local));
        // Queued ahead of the messages from the page's scripts, so they come after the finish
        // event in the queue.
        wvQueue(view, S3E_WEBVIEW_FINISHED_LOADING, fileAddress);
        for (const std::string& script : view->page.scripts)
            wvDeliverScript(view, script);
        return;
    }
    if (!wvParsable(address)) {
        wvQueue(view, S3E_WEBVIEW_FAILED_LOADING, kUndefinedURL);
        return;
    }
    std::string scheme = wvScheme(address);
    if (scheme.empty()) {
        address = "http://" + address;
        scheme = "http";
    }
    if (scheme == "s3e") {
        // The program's own links: told, never loaded.
        wvQueue(view, S3E_WEBVIEW_FROM_JS, address);
        return;
    }
    view->originalURL = address;
    // The page is taken away and no event is queued.
    if (scheme == "about") {
        view->hasPage = false;
        return;
    }
    wvQueue(view, S3E_WEBVIEW_STARTED_LOADING, address);
    // The scheme is tested first, so an address of another kind is not handed to the system and
    // ends in the failure event below.
    if ((scheme == "http" || scheme == "https" || scheme == "mailto") &&
        s3eOSExecExecute_platform(address.c_str(), S3E_FALSE) == S3E_RESULT_SUCCESS) {
        // The browser shows it; the view keeps no page of its own.
        view->hasPage = false;
        view->linkAreas.clear();
        wvQueue(view, S3E_WEBVIEW_FINISHED_LOADING, address);
        return;
    }
    wvQueue(view, S3E_WEBVIEW_FAILED_LOADING, address);
}

void wvPlace(s3eWebView* view, int32 x, int32 y, int32 w, int32 h)
{
    // If either size is 0 the view covers the whole surface and the given position is ignored. The
    // surface size is read at this moment; a later change of it is not followed.
    if (w > 0 && h > 0) {
        view->x = x, view->y = y, view->width = w, view->height = h;
    } else {
        view->x = view->y = 0;
        view->width = s3eSurfaceGetWidth();
        view->height = s3eSurfaceGetHeight();
    }
}

// The page as the draw hook is handed it.
const s3eWebViewDrawPage* wvDrawnPage(s3eWebView* view)
{
    // The pointers built here stay good until the page is replaced or this runs again for the same
    // view. Since the vectors are members, they outlive the call and the hook can read them.
    view->linkTexts.clear();
    for (const s3eWebViewLink& l : view->page.links)
        view->linkTexts.push_back(l.text.c_str());
    view->blockViews.clear();
    for (const s3eWebViewPageBlock& b : view->page.blocks)
        view->blockViews.push_back(s3eWebViewBlock{b.kind, b.level, b.number, b.text.c_str()});
    // Filled by position, so the values must stand in the order in which s3eWebViewDrawPage
    // declares its fields.
    view->drawn = s3eWebViewDrawPage{view,
                                     view->x,
                                     view->y,
                                     view->width,
                                     view->height,
                                     (s3eBool)(view->transparent ? S3E_TRUE : S3E_FALSE),
                                     view->page.title.c_str(),
                                     view->page.text.c_str(),
                                     (int32)view->linkTexts.size(),
                                     view->linkTexts.data(),
                                     (int32)view->blockViews.size(),
                                     view->blockViews.data(),
                                     view->scrollY};
    return &view->drawn;
}

void wvFollow(s3eWebView* view, const s3eWebViewLink& link)
{
    if (link.address.empty())
        return;
    // Reported directly, without the character check of wvNavigate, so a program link on a page
    // reaches the callback even if it holds blanks or letters outside ASCII.
    if (wvScheme(link.address) == "s3e") {
        wvQueue(view, S3E_WEBVIEW_FROM_JS, link.address);
        return;
    }
    wvNavigate(view, link.address);
}

// The shown view with a page at a surface position (the one made last lies on top), or the
// topmost shown one for a position of -1.
s3eWebView* wvPageAt(int32 x, int32 y)
{
    // From the last made to the first, the reverse of the drawing order, so the view found is the
    // one seen on top. Right and lower edges do not belong to a view.
    for (auto it = g_webViews.views.rbegin(); it != g_webViews.views.rend(); ++it) {
        s3eWebView* view = it->get();
        if (!view->shown || !view->hasPage)
            continue;
        if (x < 0 && y < 0)
            return view;
        if (x >= view->x && y >= view->y && x < view->x + view->width && y < view->y + view->height)
            return view;
    }
    return nullptr;
}

void wvScrollTo(s3eWebView* view, int64 y)
{
    // Each change of the offset by pointer, wheel or key comes through here, which keeps it within
    // 0 and scrollMax. The 64-bit argument lets callers add and subtract without overflow.
    view->scrollY = (int32)std::max<int64>(0, std::min<int64>(y, view->scrollMax));
}

// Movement of a press further than this is a drag, not a tap.
const int32 kDragSlop = 8;

void wvPress(int32 x, int32 y)
{
    s3eWebView* view = wvPageAt(x, y);
    if (!view)
        return;
    view->pressed = true;
    view->dragged = false;
    view->pressY = y;
    view->pressScrollY = view->scrollY;
}

void wvMove(int32 y)
{
    for (const auto& v : g_webViews.views) {
        s3eWebView* view = v.get();
        if (!view->pressed)
            continue;
        // Once set, this holds until the next press, so moving back to the starting point does not
        // turn the drag into a tap. Only vertical movement counts.
        if (std::abs(y - view->pressY) > kDragSlop)
            view->dragged = true;
        // The page follows the pointer: pressed at 300 with offset 100 and moved up to 280, the
        // offset becomes 120.
        if (view->dragged)
            wvScrollTo(view, (int64)view->pressScrollY - (y - view->pressY));
    }
}

void wvRelease(int32 x, int32 y)
{
    bool dragged = false;
    for (const auto& v : g_webViews.views) {
        dragged = dragged || (v->pressed && v->dragged);
        // Cleared in all views before the tap is tried, since a tap may follow a link and replace
        // a page.
        v->pressed = false;
    }
    if (!dragged)
        s3eWebViewTap(x, y);
}

// The first button or a touch: a press may start a drag; a release that ends none is a tap.
void wvButton(bool pressed, int32 x, int32 y)
{
    if (pressed)
        wvPress(x, y);
    else
        wvRelease(x, y);
}

int32 wvOnPointer(void* systemData, void*)
{
    const s3ePointerEvent* e = static_cast<const s3ePointerEvent*>(systemData);
    if (!e)
        return 0;
    if (e->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELUP || e->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELDOWN) {
        // A wheel notch moves three lines, in the view under the pointer.
        if (!e->m_Pressed)
            return 0;
        const bool positioned = e->m_x >= 0 && e->m_y >= 0;
        // An event without a position of its own, told by a negative coordinate, uses the
        // pointer's present place.
        s3eWebView* view = wvPageAt(positioned ? e->m_x : s3ePointerGetX(), positioned ? e->m_y : s3ePointerGetY());
        if (view)
            wvScrollTo(view, (int64)view->scrollY +
                                 (e->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELUP ? -3 : 3) * view->lineHeight);
        return 0;
    }
    if (e->m_Button == 0)
        wvButton(e->m_Pressed != 0, e->m_x, e->m_y);
    return 0;
}

int32 wvOnMotion(void* systemData, void*)
{
    if (const s3ePointerMotionEvent* e = static_cast<const s3ePointerMotionEvent*>(systemData))
        wvMove(e->m_y);
    return 0;
}

int32 wvOnTouch(void* systemData, void*)
{
    if (const s3ePointerTouchEvent* e = static_cast<const s3ePointerTouchEvent*>(systemData))
        wvButton(e->m_Pressed != 0, e->m_x, e->m_y);
    return 0;
}

int32 wvOnTouchMotion(void* systemData, void*)
{
    if (const s3ePointerTouchMotionEvent* e = static_cast<const s3ePointerTouchMotionEvent*>(systemData))
        wvMove(e->m_y);
    return 0;
}

// The keys scroll the page on top: a line, a page (the shown height less a line), or to
// either end.
int32 wvOnKey(void* systemData, void*)
{
    const s3eKeyboardEvent* e = static_cast<const s3eKeyboardEvent*>(systemData);
    // Keys have no position, so they go to the topmost shown view that has a page. Releases are
    // ignored.
    s3eWebView* view = e && e->m_Pressed ? wvPageAt(-1, -1) : nullptr;
    if (!view)
        return 0;
    const int64 line = view->lineHeight;
    // One line of the old page stays visible: 400 shown with lines of 20 scrolls by 380. It is at
    // least one line, so the keys work even before the shown height is known.
    const int64 page = std::max<int64>(line, (int64)view->shownHeight - line);
    switch (e->m_Key) {
    case s3eKeyUp:
        wvScrollTo(view, view->scrollY - line);
        break;
    case s3eKeyDown:
        wvScrollTo(view, view->scrollY + line);
        break;
    case s3eKeyPageUp:
        wvScrollTo(view, view->scrollY - page);
        break;
    case s3eKeyPageDown:
    case s3eKeySpace:
        wvScrollTo(view, view->scrollY + page);
        break;
    case s3eKeyHome:
        wvScrollTo(view, 0);
        break;
    case s3eKeyEnd:
        wvScrollTo(view, view->scrollMax);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

extern "C" {

s3eBool s3eWebViewAvailable(void)
{
    return S3E_TRUE;
}

s3eResult s3eWebViewInit(void)
{
    // A second call must not register the handlers again, or one wheel notch would scroll more
    // than once.
    if (g_webViews.started)
        return S3E_RESULT_SUCCESS;
    g_webViews.started = true;
    // No cache of the web's pages exists here, so the cache sizes have nothing to size.
    s3eInternalCallBegin();
    s3ePointerRegister(S3E_POINTER_BUTTON_EVENT, wvOnPointer, nullptr);
    s3ePointerRegister(S3E_POINTER_MOTION_EVENT, wvOnMotion, nullptr);
    s3ePointerRegister(S3E_POINTER_TOUCH_EVENT, wvOnTouch, nullptr);
    s3ePointerRegister(S3E_POINTER_TOUCH_MOTION_EVENT, wvOnTouchMotion, nullptr);
    s3eKeyboardRegister(S3E_KEYBOARD_KEY_EVENT, wvOnKey, nullptr);
    s3eInternalCallEnd();
    return S3E_RESULT_SUCCESS;
}

void s3eWebViewTerminate(void)
{
    if (!g_webViews.started)
        return;
    // The views must be destroyed while they are still listed, because s3eWebViewDestroy refuses a
    // pointer it cannot find there. It does not take the view out of the list, so this loop stays
    // valid.
    for (const auto& v : g_webViews.views)
        s3eWebViewDestroy(v.get());
    s3eInternalCallBegin();
    // These must match the registrations in s3eWebViewInit one for one; a handler added there
    // needs its line here.
    s3ePointerUnRegister(S3E_POINTER_BUTTON_EVENT, wvOnPointer);
    s3ePointerUnRegister(S3E_POINTER_MOTION_EVENT, wvOnMotion);
    s3ePointerUnRegister(S3E_POINTER_TOUCH_EVENT, wvOnTouch);
    s3ePointerUnRegister(S3E_POINTER_TOUCH_MOTION_EVENT, wvOnTouchMotion);
    s3eKeyboardUnRegister(S3E_KEYBOARD_KEY_EVENT, wvOnKey);
    s3eInternalCallEnd();
    // From here on the program's view pointers are dangling; the calls that look a pointer up
    // refuse it.
    g_webViews.views.clear();
    g_webViews.started = false;
}

s3eResult s3eWebViewRegister(s3eWebViewCallback callback, s3eWebViewCallbackFn fn, void* userData, s3eWebView* view)
{
    if (!wvKnown(view))
        return wvFail();
    // The step through a plain function pointer changes only the type, not the address.
    // s3eWebViewUnRegister does the same, so that both name the same function.
    return s3eCallbacksRegisterSpecific(kWebViewDevice, S3E_WEBVIEW_CALLBACK_MAX, callback,
                                        reinterpret_cast<s3eCallback>(reinterpret_cast<void (*)(void)>(fn)), userData,
                                        S3E_FALSE, view);
}

s3eResult s3eWebViewUnRegister(s3eWebViewCallback callback, s3eWebViewCallbackFn fn, s3eWebView* view)
{
    // Only null is refused; the view is not looked up in the list.
    if (!view)
        return wvFail();
    return s3eCallbacksUnRegister(kWebViewDevice, S3E_WEBVIEW_CALLBACK_MAX, callback,
                                  reinterpret_cast<s3eCallback>(reinterpret_cast<void (*)(void)>(fn)), view);
}

s3eWebView* s3eWebViewCreate(s3eBool transparentBackground)
{
    if (!g_webViews.started) {
        wvFail(S3E_ERROR_UNINITIALISED);
        return nullptr;
    }
    auto view = std::make_unique<s3eWebView>();
    view->transparent = transparentBackground != 0;
    // A new view is neither shown nor has a page: it needs s3eWebViewShow and s3eWebViewNavigate
    // before anything is drawn.
    g_webViews.views.push_back(std::move(view));
    return g_webViews.views.back().get();
}

s3eResult s3eWebViewDestroy(s3eWebView* view)
{
    if (!wvKnown(view))
        return wvFail();
    // The view is emptied but stays listed until the module stops, so its pointer still names a
    // live object and a late call with it does no harm to memory.
    view->hasPage = false;
    view->page = s3eWebViewPage{};
    view->shown = false;
    view->originalURL.clear();
    view->linkAreas.clear();
    // Its callbacks go with it, and so does whatever it had queued for them.
    s3eCallbacksUnRegisterDevice(kWebViewDevice, view);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWebViewNavigate(s3eWebView* view, const char* url)
{
    if (!view || !url || !wvKnown(view))
        return wvFail();
    // Success means only that the request was taken. Whether the page loaded is told by the
    // events.
    wvNavigate(view, url);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWebViewShow(s3eWebView* view, int32 x, int32 y, int32 width, int32 height, uint32)
{
    // Negative values are errors; a size of 0 is allowed and stands for the whole surface.
    if (!wvKnown(view) || x < 0 || y < 0 || width < 0 || height < 0)
        return wvFail();
    view->shown = true;
    wvPlace(view, x, y, width, height);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWebViewResize(s3eWebView* view, int32 x, int32 y, int32 width, int32 height)
{
    if (!wvKnown(view) || x < 0 || y < 0 || width < 0 || height < 0)
        return wvFail();
    // For a view that is not shown the new place is dropped, not kept for later: s3eWebViewShow
    // sets its own.
    if (view->shown)
        wvPlace(view, x, y, width, height);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWebViewHide(s3eWebView* view)
{
    if (!wvKnown(view))
        return wvFail();
    // Page and scroll offset are kept, so showing the view again brings it back where it was. The
    // link areas return with the next draw.
    view->shown = false;
    view->linkAreas.clear();
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWebViewClearCache(s3eWebView* view)
{
    return view ? S3E_RESULT_SUCCESS : wvFail();
}

s3eResult s3eWebViewSendJavaScript(s3eWebView* view, const char* javaScript)
{
    if (!view || !javaScript || !wvKnown(view))
        return wvFail();
    // The script is not run; only the literal texts it posts to the bridge arrive as events. A
    // script without any is a success as well.
    wvDeliverScript(view, javaScript);
    return S3E_RESULT_SUCCESS;
}

int32 s3eWebViewGetError(void)
{
    return s3eErrorGet(kWebViewDevice);
}

const char* s3eWebViewGetErrorString(void)
{
    return s3eErrorGetString(kWebViewDevice);
}

void s3eWebViewSetDrawHook(s3eWebViewDrawHook hook, void* userData)
{
    // Null removes the hook; pages then stay loaded but undrawn. The user pointer is passed back
    // as it is.
    g_webViews.hook = hook;
    g_webViews.hookUser = userData;
}

void s3eWebViewDraw(void)
{
    for (const auto& v : g_webViews.views) {
        s3eWebView* view = v.get();
        if (!view->shown || !view->hasPage)
            continue;
        // Reset before the hook runs, so that areas set from within it last until the next draw. A
        // link it leaves out, for instance one scrolled out of sight, keeps an empty area and
        // takes no tap.
        view->linkAreas.assign(view->page.links.size(), s3eWebViewRect{0, 0, 0, 0});
        if (!g_webViews.hook)
            continue;
        g_webViews.hook(wvDrawnPage(view), g_webViews.hookUser);
    }
}

void s3eWebViewSetScrollArea(s3eWebView* view, int32 textHeight, int32 shownHeight, int32 lineHeight)
{
    if (!wvKnown(view))
        return;
    view->shownHeight = std::max(0, shownHeight);
    view->lineHeight = std::max(1, lineHeight);
    // A text 1000 high with 400 shown can scroll by 600; one that fits gives 0.
    view->scrollMax = std::max(0, textHeight - view->shownHeight);
    // The offset is clamped anew, since a larger view or a shorter text may have moved the end
    // above it.
    wvScrollTo(view, view->scrollY);
}

void s3eWebViewSetLinkArea(s3eWebView* view, int32 link, int32 x, int32 y, int32 width, int32 height)
{
    if (!wvKnown(view) || link < 0 || (size_t)link >= view->page.links.size())
        return;
    // Before the first draw of a page the list is still empty; it is filled up with empty areas so
    // that the index below is valid.
    if (view->linkAreas.size() < view->page.links.size())
        view->linkAreas.resize(view->page.links.size(), s3eWebViewRect{0, 0, 0, 0});
    view->linkAreas[(size_t)link] = s3eWebViewRect{x, y, width, height};
}

s3eBool s3eWebViewTap(int32 x, int32 y)
{
    // Negative positions are stopped here, because wvPageAt takes -1, -1 as a request for the
    // topmost view.
    s3eWebView* view = x >= 0 && y >= 0 ? wvPageAt(x, y) : nullptr;
    if (!view)
        return S3E_FALSE;
    // Where areas overlap, the first link in page order wins. A link that leads nowhere still uses
    // up the tap and gives true.
    for (size_t i = 0; i < view->linkAreas.size() && i < view->page.links.size(); ++i) {
        const s3eWebViewRect& r = view->linkAreas[i];
        if (r.width > 0 && r.height > 0 && x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) {
            const s3eWebViewLink link = view->page.links[i];  // following it replaces the page
            wvFollow(view, link);
            return S3E_TRUE;
        }
    }
    return S3E_FALSE;  // on the page, but not on a link
}

// Reads messages of the form "!5!hello!3!abc": an exclamation mark, a length in UTF-16 units,
// another mark, then that many units. This one gives the pieces "hello" and "abc". Blanks around
// marks and lengths are skipped. True means the message began with the mark, even if a later piece
// was cut short.
s3eBool s3eWebViewSplitBridgeMessage_internal(const char* message, void (*piece)(const char* text, void* user),
                                              void* user)
{
    if (!message || !piece)
        return S3E_FALSE;
    const std::u16string s = wvToUtf16(message);
    size_t i = 0;
    while (i < s.size() && wvSpace(s[i]))
        ++i;
    if (i >= s.size() || s[i] != u'!')
        return S3E_FALSE;
    ++i;
    for (;;) {
        while (i < s.size() && wvSpace(s[i]))
            ++i;
        // A length that cannot be read counts as 0.
        uint64 n = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            // The value is capped one above the message's length as soon as it exceeds it, so a
            // long row of digits cannot overflow and wrap round to a length that seems valid.
            n = n * 10 + (uint64)(s[i] - u'0');
            if (n > s.size())
                n = s.size() + 1;  // too long in any case
            ++i;
        }
        while (i < s.size() && wvSpace(s[i]))
            ++i;
        if (i < s.size() && s[i] == u'!')
            ++i;
        // A piece running past the end is not valid: the rest of the message is dropped.
        if (n > s.size() - i)
            return S3E_TRUE;
        // The text passed on lives only for the duration of this call; the receiver has to copy
        // what it wants to keep.
        piece(wvToUtf8(s.substr(i, (size_t)n)).c_str(), user);
        i += (size_t)n;
        while (i < s.size() && wvSpace(s[i]))
            ++i;
        if (i >= s.size() || s[i] != u'!')
            return S3E_TRUE;
        ++i;
    }
}

const char* s3eWebViewPageText_internal(const char* markup, uint32 length, const char* address, int32* linkCount)
{
    // Static so that the returned pointer outlives the call. The next call overwrites it.
    static std::string text;
    // wvResolve needs a drive at the start of the page address. Anything else, null included, is
    // replaced by the top of the rom drive, and relative links are resolved from there.
    const std::string page = address && (wvStartsWith(address, "rom://") || wvStartsWith(address, "ram://"))
                                 ? std::string(address)
                                 : std::string("rom://");
    const s3eWebViewPage parsed = wvParsePage(markup ? std::string(markup, length) : std::string(), page);
    text = parsed.text;
    if (linkCount)
        *linkCount = (int32)parsed.links.size();
    return text.c_str();
}

s3eBool s3eWebViewGetShownPage_internal(s3eWebView* view, const char** address, const s3eWebViewDrawPage** page)
{
    // The view need not be shown; having a page is enough.
    if (!wvKnown(view) || !view->hasPage)
        return S3E_FALSE;
    // Builds the same structure the draw hook gets, in the same buffers, so its pointers last only
    // until the next draw or page change. Either output may be null.
    const s3eWebViewDrawPage* drawn = wvDrawnPage(view);
    if (address)
        *address = view->pageAddress.c_str();
    if (page)
        *page = drawn;
    return S3E_TRUE;
}

}  // extern "C"
