// The desktop back end of text-input sessions over the windowing library's text input:
// committed text (SDL_TEXTINPUT) and input-method composition (SDL_TEXTEDITING) edit the
// session's buffer; the input method's window follows the caret.
#include "s3eTextInputResponder.h"

#include "IwDebug.h"
#include "s3eSurface.h"
#include "s3eTextInput.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

using s3eTextInput::SessionData;
using s3eTextInput::session;

namespace {

struct ResponderState {
    bool shown = false;
    bool raw = false;
    // The input method is composing: its text is the session's marked range.
    bool imeComposing = false;
    s3eTextInputRect fieldRect = {0, 0, 0, 0};
    s3eTextInputRect imeRect = {0, 0, 0, 0};
};

ResponderState g_responder;

bool hasComposition(const SessionData& s)
{
    return s.compositionStart < s.compositionEnd;
}

bool fullSession()
{
    return g_responder.shown && !g_responder.raw && session().delegate;
}

float pixelsPerPoint()
{
    const float r = s3eSurfaceToWindowRatio();
    return r > 0.0f ? r : 1.0f;
}

// Replaces start..end under the session's maximum length; the bytes actually inserted.
bool replaceLimited(int32 start, int32 end, const char* text, uint64 n, uint64* inserted)
{
    SessionData& s = session();
    s3eTextInput::s3eTextEditBuffer& b = s.buffer;
    const uint64 rest = b.length - (uint64)(end - start);
    const uint64 oldMax = b.maxLength;
    b.maxLength = s.maxLength;
    const bool ok = b.replace(start, end, text, n);
    b.maxLength = oldMax;
    if (ok && inserted)
        *inserted = b.length - rest;
    return ok;
}

void clampRange(int32& start, int32& end)
{
    const int32 len = (int32)session().buffer.length;
    start = start < 0 ? 0 : (start > len ? len : start);
    end = end < start ? start : (end > len ? len : end);
}

// The range a typed or composed text replaces: the marked range, else the selection.
void editRange(int32& start, int32& end)
{
    const SessionData& s = session();
    if (hasComposition(s)) {
        start = s.compositionStart;
        end = s.compositionEnd;
    } else {
        start = s.selectionStart;
        end = s.selectionEnd;
    }
    clampRange(start, end);
}

void bufferChanged()
{
    SessionData& s = session();
    if (!s.delegate)
        return;
    const bool wasInChange = s.inChange;
    s.inChange = true;
    s.delegate->onBufferChange(s.buffer.text ? s.buffer.text : "", s.selectionStart, s.selectionEnd,
                               s.compositionStart, s.compositionEnd);
    s.inChange = wasInChange;
}

void selectionChanged()
{
    SessionData& s = session();
    if (s.delegate)
        s.delegate->onSelectionChange(s.selectionStart, s.selectionEnd, s.compositionStart, s.compositionEnd);
}

// Puts the input method's window at the caret, or over the field when the field gives
// no letter rectangles.
void placeIme()
{
    if (!g_responder.shown)
        return;
    SDL_Rect r;
    float x, y, w, h;
    if (s3eTextInputResponder::caretRect(session().selectionEnd, &x, &y, &w, &h)) {
        r = {(int)x, (int)y, (int)std::ceil(w), (int)std::ceil(h)};
    } else {
        const float k = pixelsPerPoint();
        const s3eTextInputRect& f = g_responder.fieldRect;
        r = {(int)(f.x / k), (int)(f.y / k), (int)(f.width / k), (int)(f.height / k)};
    }
    g_responder.imeRect = {r.x, r.y, r.w, r.h};
    SDL_SetTextInputRect(&r);
}

void afterEdit()
{
    bufferChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

// Code point count to byte offset within a UTF-8 text of n bytes.
int32 byteOffsetOfCodepoint(const char* text, uint64 n, int32 codepoints)
{
    uint64 p = 0;
    for (int32 i = 0; i < codepoints && p < n; ++i) {
        ++p;
        while (p < n && ((unsigned char)text[p] & 0xC0) == 0x80)
            ++p;
    }
    return (int32)p;
}

void handleEditing(const SDL_TextEditingEvent& e)
{
    const char* text = e.text;
    const uint64 n = std::strlen(text);
    if (n == 0) {
        // The input method dropped its composition (or had none).
        g_responder.imeComposing = false;
        if (hasComposition(session()))
            s3eTextInputResponder::setMarkedText(nullptr, 0, 0, 0);
        return;
    }
    g_responder.imeComposing = true;
    const int32 start = e.start < 0 ? 0 : e.start;
    const int32 length = e.length < 0 ? 0 : e.length;
    const int32 l = byteOffsetOfCodepoint(text, n, start);
    const int32 g = byteOffsetOfCodepoint(text, n, start + length);
    s3eTextInputResponder::setMarkedText(text, n, l, g);
}

}  // namespace

namespace s3eTextInputResponder {

bool isShown()
{
    return g_responder.shown;
}

bool isRaw()
{
    return g_responder.raw;
}

void insertText(const char* text, uint64 n)
{
    SessionData& s = session();
    if (!g_responder.shown || !s.delegate || !text)
        return;
    if (g_responder.raw) {
        if (n)
            s.delegate->onRawInput(text, (int32)n);
        return;
    }
    if (n == 1 && text[0] == '\n' && !s.multiLine) {
        s3eTextInput::runShortcut(S3E_TEXT_INPUT_RETURN);
        return;
    }
    if (n == 1 && text[0] == '\t') {
        s3eTextInput::runShortcut(S3E_TEXT_INPUT_TAB);
        return;
    }
    int32 start, end;
    editRange(start, end);
    uint64 inserted = 0;
    if (!replaceLimited(start, end, text, n, &inserted)) {
        placeIme();
        return;
    }
    s.compositionStart = s.compositionEnd = 0;
    s.selectionStart = s.selectionEnd = start + (int32)inserted;
    afterEdit();
}

void deleteBackward()
{
    SessionData& s = session();
    if (!fullSession())
        return;
    int32 start, end;
    if (hasComposition(s)) {
        start = s.compositionStart;
        end = s.compositionEnd;
    } else if (s.selectionStart < s.selectionEnd) {
        start = s.selectionStart;
        end = s.selectionEnd;
    } else {
        end = s.selectionStart;
        start = (int32)s.buffer.cursorToPreviousLetter(end);
    }
    clampRange(start, end);
    if (start == end)
        return;
    if (!replaceLimited(start, end, "", 0, nullptr)) {
        placeIme();
        return;
    }
    s.compositionStart = s.compositionEnd = 0;
    s.selectionStart = s.selectionEnd = start;
    afterEdit();
}

void setMarkedText(const char* text, uint64 n, int32 selStart, int32 selEnd)
{
    SessionData& s = session();
    if (!fullSession())
        return;
    std::string marked = text ? std::string(text, (size_t)n) : std::string();
    uint64 len = marked.size();
    int32 l = text ? selStart : 0;
    int32 g = text ? selEnd : 0;
    if (s3eTextInput::sanitizeLineEndings(marked.data(), &len)) {
        marked.resize((size_t)len);
        l = l < 0 ? 0 : (l > (int32)len ? (int32)len : l);
        g = g < l ? l : (g > (int32)len ? (int32)len : g);
    }
    int32 start, end;
    editRange(start, end);
    if (start == end && len == 0)
        return;  // nothing marked and nothing to mark
    uint64 inserted = 0;
    if (!replaceLimited(start, end, marked.data(), len, &inserted)) {
        placeIme();
        return;
    }
    // Positions in the marked text stay within what was actually kept.
    l = l < 0 ? 0 : (l > (int32)inserted ? (int32)inserted : l);
    g = g < l ? l : (g > (int32)inserted ? (int32)inserted : g);
    // An empty marked text leaves no marked range.
    s.compositionStart = inserted ? start : 0;
    s.compositionEnd = inserted ? start + (int32)inserted : 0;
    s.selectionStart = start + l;
    s.selectionEnd = start + g;
    afterEdit();
}

void unmarkText()
{
    SessionData& s = session();
    if (!fullSession() || !hasComposition(s))
        return;
    s.compositionStart = s.compositionEnd = 0;
    selectionChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

void replaceRange(int32 start, int32 end, const char* text, uint64 n)
{
    SessionData& s = session();
    if (!fullSession())
        return;
    clampRange(start, end);
    uint64 inserted = 0;
    if (!replaceLimited(start, end, text, n, &inserted)) {
        placeIme();
        return;
    }
    const int32 ni = (int32)inserted;
    const int32 d = ni - (end - start);
    // Moves a range (a, b) with the replaced text.
    auto adjust = [&](int32& a, int32& b) {
        if (a >= end) {
            a += d;
            b += d;
        } else if (a >= start && b >= end) {
            a = b = a + ni;
        } else if (a >= start && b <= end) {
            a = b = start;
        } else if (a < start && b <= start) {
            // Wholly before the replaced text: it stays.
        } else if (a < start && b < end) {
            a = b;
        } else {
            b += d;
        }
    };
    adjust(s.selectionStart, s.selectionEnd);
    if (hasComposition(s))
        adjust(s.compositionStart, s.compositionEnd);
    clampRange(s.selectionStart, s.selectionEnd);
    afterEdit();
}

void setSelectedRange(int32 start, int32 end)
{
    SessionData& s = session();
    if (!fullSession())
        return;
    const int32 len = (int32)s.buffer.length;
    s.selectionStart = start < 0 ? 0 : (start > len ? len : start);
    s.selectionEnd = end < 0 ? 0 : (end > len ? len : end);
    selectionChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

bool caretRect(int32 position, float* x, float* y, float* width, float* height)
{
    SessionData& s = session();
    if (!s.delegate || !g_responder.shown)
        return false;
    const s3eTextInputRect c = s.delegate->getCharacterScreenRect(position);
    if (c.x == -1 && c.y == -1 && c.width == 0 && c.height == 0)
        return false;
    const float caretX = position < (int32)s.buffer.length ? (float)c.x : (float)(c.x + c.width);
    const float k = pixelsPerPoint();
    const float top = (float)c.y / k;
    const float bottom = (float)(c.y + c.height) / k;
    if (x)
        *x = caretX / k;
    if (y)
        *y = top;
    if (width)
        *width = 1.0f;
    if (height)
        *height = bottom - top;
    return true;
}

s3eTextInputRect imeRect()
{
    return g_responder.imeRect;
}

}  // namespace s3eTextInputResponder

// ---- The back-end operations of the session ----

void s3eTextInputBackendBegin(const s3eTextInputSessionProperties& properties)
{
    if (g_responder.shown)
        S3E_TRACE("TEXT_INPUT", "ERROR: TIR (keyboard view) already exists!");
    g_responder.shown = true;
    g_responder.raw = properties.rawInput != 0;
    g_responder.imeComposing = false;
    SessionData& s = session();
    s.compositionStart = s.compositionEnd = 0;
    // Keyboard types, return keys and correction traits have no desktop counterpart: the
    // input method is the user's own.
    SDL_StartTextInput();
}

void s3eTextInputBackendEnd()
{
    g_responder.shown = false;
    g_responder.raw = false;
    g_responder.imeComposing = false;
    SDL_StopTextInput();
}

void s3eTextInputBackendReopen()
{
    if (g_responder.shown)
        SDL_StartTextInput();
}

bool s3eTextInputBackendHandleSDLEvent(const SDL_Event* event)
{
    if (!g_responder.shown || !event)
        return false;
    switch (event->type) {
    case SDL_TEXTINPUT:
        g_responder.imeComposing = false;
        s3eTextInputResponder::insertText(event->text.text, std::strlen(event->text.text));
        return true;
    case SDL_TEXTEDITING:
        if (!g_responder.raw)
            handleEditing(event->edit);
        return true;
    default:
        // Editing keys reach the session's key commands: nothing here handles them.
        return false;
    }
}

void s3eTextInputBackendUpdateInputRect(s3eTextInputRect rect)
{
    g_responder.fieldRect = rect;
    placeIme();
}

void s3eTextInputBackendResetComposition()
{
    if (g_responder.imeComposing) {
        g_responder.imeComposing = false;
        SDL_ClearComposition();
    }
    if (fullSession() && hasComposition(session()))
        s3eTextInputResponder::setMarkedText(nullptr, 0, 0, 0);
}

void s3eTextInputBackendNotifyBufferOrSelectionChanged(bool)
{
    placeIme();
}

// The window system starts with text input on; like a touch keyboard it should be up only
// while a session is open, so an input method does not take the game's keys.
extern "C" void s3eTextInputBackendUpdate(void)
{
    if (!g_responder.shown && SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive())
        SDL_StopTextInput();
}
