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

using s3eTextInput::session;
using s3eTextInput::SessionData;

namespace {

// State of the one text-input session this back end serves. It outlives a session: ending one
// resets the shown, raw and imeComposing flags, while the traits and the input delegate stay until
// they are replaced.
struct ResponderState {
    bool shown = false;
    // Raw sessions pass committed text straight to the session's delegate and leave the buffer
    // alone, so the editing calls, composition and change notices are off for them.
    bool raw = false;
    // The input method is composing: its text is the session's marked range.
    bool imeComposing = false;
    // The field in window pixels, used to place the input method when the caret has no rectangle.
    // imeRect below is the rectangle last given to SDL, in points.
    s3eTextInputRect fieldRect = {0, 0, 0, 0};
    s3eTextInputRect imeRect = {0, 0, 0, 0};
    s3eTextInputResponder::Traits traits;
    // Set while the input delegate is being told of a change: its editing calls are ignored.
    bool immutable = false;
    // Not owned: it is stored and called here but not deleted, so whoever sets it must clear it
    // with null before the object goes away.
    s3eTextInputResponder::InputDelegate* inputDelegate = nullptr;
    // What the input delegate was last told.
    std::string lastText;
    // These become the "before" state that notifyDelegate shows on its next call, so they are
    // refreshed after the delegate has been told.
    int32 lastSelectionStart = 0, lastSelectionEnd = 0;
    int32 lastCompositionStart = 0, lastCompositionEnd = 0;
};

ResponderState g_responder;

// An empty range means no composition. That is why code that ends a composition sets both ends to
// 0.
bool hasComposition(const SessionData& s)
{
    return s.compositionStart < s.compositionEnd;
}

// True when buffer editing is allowed: a session is open, it is not raw, and it has a delegate to
// tell of the changes.
bool fullSession()
{
    return g_responder.shown && !g_responder.raw && session().delegate;
}

// Callers divide by this, so a ratio of zero or less is replaced by 1.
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
    // The bytes outside the replaced range stay, so whatever the new length has beyond them was
    // inserted. With length 10 and range 2..5, rest is 7; a length of 9 afterwards means 2 bytes
    // went in, even if the text offered was longer.
    const uint64 rest = b.length - (uint64)(end - start);
    const uint64 oldMax = b.maxLength;
    // The session's limit applies to this one edit. The buffer's own limit is put back whether or
    // not the edit succeeds.
    b.maxLength = s.maxLength;
    const bool ok = b.replace(start, end, text, n);
    b.maxLength = oldMax;
    if (ok && inserted)
        *inserted = b.length - rest;
    return ok;
}

// Limits a byte range to the text. An end before the start collapses onto the start and is not
// swapped: with 5 bytes of text, (-2, 9) becomes (0, 5) and (4, 2) becomes (4, 4).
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
    // The marked range wins, so new composition text or the final committed text takes the place
    // of the provisional text and does not land beside it.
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
    // The earlier value is restored, not simply false, so a change reported from inside another
    // one does not clear the flag for the outer one.
    const bool wasInChange = s.inChange;
    s.inChange = true;
    s.delegate->onBufferChange(s.buffer.text ? s.buffer.text : "", s.selectionStart, s.selectionEnd, s.compositionStart,
                               s.compositionEnd);
    s.inChange = wasInChange;
}

// For changes that leave the text as it is; edits to the text go through bufferChanged.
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
    // The caret is taken at the end of the selection. The rectangle comes back in points, which is
    // what SDL expects here; sizes are rounded up so that a fractional height such as 14.5 still
    // covers the line.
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

// The session's delegate hears of the new text first, because placeIme then asks it for letter
// rectangles that must match that text.
void afterEdit()
{
    bufferChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

// Code point count to byte offset within a UTF-8 text of n bytes.
int32 byteOffsetOfCodepoint(const char* text, uint64 n, int32 codepoints)
{
    // Steps over a lead byte and then its continuation bytes (10xxxxxx), so the result falls on a
    // character boundary. For "éa" (3 bytes), 1 code point gives 2, and 5 code points stop at 3.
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
        // Null text deletes the marked text from the buffer; unmarkText would keep it.
        if (hasComposition(session()))
            s3eTextInputResponder::setMarkedText(nullptr, 0, 0, 0);
        return;
    }
    g_responder.imeComposing = true;
    const int32 start = e.start < 0 ? 0 : e.start;
    const int32 length = e.length < 0 ? 0 : e.length;
    // SDL gives the selection within the composition in characters, while setMarkedText takes byte
    // offsets, so both ends are converted.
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

// Entry for committed text. It checks shown and delegate itself instead of calling fullSession,
// because raw sessions must get through as well.
void insertText(const char* text, uint64 n)
{
    SessionData& s = session();
    if (!g_responder.shown || !s.delegate || !text || g_responder.immutable)
        return;
    if (g_responder.raw) {
        if (n)
            s.delegate->onRawInput(text, (int32)n);
        return;
    }
    // Just a lone newline counts as the return key. In a multi-line session, or as part of a
    // longer text, it goes on to the buffer.
    if (n == 1 && text[0] == '\n' && !s.multiLine) {
        s3eTextInput::runShortcut(S3E_TEXT_INPUT_RETURN);
        return;
    }
    // A lone tab runs the shortcut in multi-line sessions too, so it does not reach the buffer
    // from here.
    if (n == 1 && text[0] == '\t') {
        s3eTextInput::runShortcut(S3E_TEXT_INPUT_TAB);
        return;
    }
    int32 start, end;
    editRange(start, end);
    uint64 inserted = 0;
    if (!replaceLimited(start, end, text, n, &inserted)) {
        s3eTextInputResponder::notifyDelegate(true);  // so the system reads the unchanged text again
        placeIme();
        return;
    }
    // The replaced range may have been the composition, so that ends here. The caret goes after
    // the bytes actually kept, which can be fewer than n under the length limit.
    s.compositionStart = s.compositionEnd = 0;
    s.selectionStart = s.selectionEnd = start + (int32)inserted;
    afterEdit();
}

// Deletes the first of these that exists: the marked text, the selection, or the letter before the
// caret.
void deleteBackward()
{
    SessionData& s = session();
    if (!fullSession() || g_responder.immutable)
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
        // Steps back a whole letter, not one byte, so a multi-byte character is not cut in half.
        start = (int32)s.buffer.cursorToPreviousLetter(end);
    }
    clampRange(start, end);
    // Nothing to delete, as in an empty buffer, so no change is reported.
    if (start == end)
        return;
    if (!replaceLimited(start, end, "", 0, nullptr)) {
        notifyDelegate(true);
        placeIme();
        return;
    }
    s.compositionStart = s.compositionEnd = 0;
    s.selectionStart = s.selectionEnd = start;
    afterEdit();
}

// Replaces the current composition, or the selection when there is none, with n bytes of
// provisional text and marks it. selStart and selEnd are byte offsets within that text; null text
// removes the composition.
void setMarkedText(const char* text, uint64 n, int32 selStart, int32 selEnd)
{
    SessionData& s = session();
    if (!fullSession() || g_responder.immutable)
        return;
    // A private copy, because the line endings are cleaned up in place and the caller's text is
    // const.
    std::string marked = text ? std::string(text, (size_t)n) : std::string();
    uint64 len = marked.size();
    int32 l = text ? selStart : 0;
    int32 g = text ? selEnd : 0;
    // The clean-up can change the length, so the selection offsets are limited to the new one.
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
        notifyDelegate(true);
        placeIme();
        return;
    }
    // Positions in the marked text stay within what was actually kept.
    l = l < 0 ? 0 : (l > (int32)inserted ? (int32)inserted : l);
    // Example: "abc" marked at 4 with selection 1..3, of which 2 bytes are kept. g drops to 2, the
    // marked range is 4..6 and the selection 5..6.
    g = g < l ? l : (g > (int32)inserted ? (int32)inserted : g);
    // An empty marked text leaves no marked range.
    s.compositionStart = inserted ? start : 0;
    s.compositionEnd = inserted ? start + (int32)inserted : 0;
    s.selectionStart = start + l;
    s.selectionEnd = start + g;
    afterEdit();
}

// Accepts the composition as ordinary text. The bytes stay in the buffer and just the marking
// goes, so a selection change is reported and not a buffer change.
void unmarkText()
{
    SessionData& s = session();
    if (!fullSession() || g_responder.immutable || !hasComposition(s))
        return;
    s.compositionStart = s.compositionEnd = 0;
    selectionChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

// Replaces a range named by the caller, so the selection and the composition may lie elsewhere and
// have to be moved along with the text.
void replaceRange(int32 start, int32 end, const char* text, uint64 n)
{
    SessionData& s = session();
    if (!fullSession() || g_responder.immutable)
        return;
    clampRange(start, end);
    uint64 inserted = 0;
    if (!replaceLimited(start, end, text, n, &inserted)) {
        notifyDelegate(true);
        placeIme();
        return;
    }
    const int32 ni = (int32)inserted;
    // Change in length, negative when the text shrinks: replacing 2..5 with 1 byte gives -2.
    const int32 d = ni - (end - start);
    // Moves a range (a, b) with the replaced text.
    auto adjust = [&](int32& a, int32& b) {
        // Behind the replaced text the range shifts whole: with a change of -2, 7..8 becomes 5..6.
        // A caret exactly where text is inserted (start equals end) also lands here and moves past
        // the new text.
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
            // The range encloses the replaced text, so its start stays and its end takes up the
            // difference: 0..8 with a change of -2 becomes 0..6.
            b += d;
        }
    };
    adjust(s.selectionStart, s.selectionEnd);
    // Without a composition both ends are 0, and moving them could make a marked range out of
    // nothing.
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
    if (g_responder.immutable) {
        notifyDelegate(false);
        return;
    }
    const int32 len = (int32)s.buffer.length;
    s.selectionStart = start < 0 ? 0 : (start > len ? len : start);
    s.selectionEnd = end < 0 ? 0 : (end > len ? len : end);
    // The text is unchanged, so the lighter notice is enough. The composition is left as it was.
    selectionChanged();
    s3eTextInput::sendInputRect();
    placeIme();
}

// Gives the caret as a bar one point wide in window points. Null outputs are skipped; false means
// there is no session or no rectangle for the letter.
bool caretRect(int32 position, float* x, float* y, float* width, float* height)
{
    SessionData& s = session();
    if (!s.delegate || !g_responder.shown)
        return false;
    const s3eTextInputRect c = s.delegate->getCharacterScreenRect(position);
    if (c.x == -1 && c.y == -1 && c.width == 0 && c.height == 0)
        return false;
    // Before a letter the caret is at its left edge; at the end of the text it is at the right
    // edge of the rectangle returned. With x 100, width 12 and ratio 2, that is 50 or 56 points.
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

void setInputDelegate(InputDelegate* delegate)
{
    g_responder.inputDelegate = delegate;
}

// Tells the input delegate of a change made already. Since its "will change" calls should see the
// earlier state, that state is put into the session for their duration and the real one restored
// before the "did change" calls.
void notifyDelegate(bool textChanged)
{
    InputDelegate* d = g_responder.inputDelegate;
    if (g_responder.immutable || !d || !fullSession())
        return;
    // Must be set before the swap: editing calls made by the delegate would otherwise work on the
    // borrowed old text. It also stops this function from re-entering itself.
    g_responder.immutable = true;
    SessionData& s = session();
    s3eTextInput::s3eTextEditBuffer& b = s.buffer;
    const int32 sel[4] = {s.selectionStart, s.selectionEnd, s.compositionStart, s.compositionEnd};
    char* const realText = b.text;
    const uint64 realLength = b.length, realCapacity = b.capacity;
    // The delegate first sees what it was told last time.
    s.selectionStart = g_responder.lastSelectionStart;
    s.selectionEnd = g_responder.lastSelectionEnd;
    s.compositionStart = g_responder.lastCompositionStart;
    s.compositionEnd = g_responder.lastCompositionEnd;
    // The old text is lent by pointer, without copying. For a selection change the text is already
    // the right one and stays in place.
    if (textChanged) {
        b.text = g_responder.lastText.data();
        b.length = b.capacity = g_responder.lastText.size();
    }
    d->selectionWillChange();
    if (textChanged)
        d->textWillChange();
    // The real pointer has to be back before lastText is reassigned below, since that may free the
    // memory the buffer was borrowing.
    b.text = realText;
    b.length = realLength;
    b.capacity = realCapacity;
    s.selectionStart = sel[0];
    s.selectionEnd = sel[1];
    s.compositionStart = sel[2];
    s.compositionEnd = sel[3];
    d->selectionDidChange();
    if (textChanged)
        d->textDidChange();
    g_responder.lastSelectionStart = sel[0];
    g_responder.lastSelectionEnd = sel[1];
    g_responder.lastCompositionStart = sel[2];
    g_responder.lastCompositionEnd = sel[3];
    if (textChanged)
        g_responder.lastText.assign(b.text ? b.text : "", (size_t)b.length);
    g_responder.immutable = false;
}

// Translates the session's numeric properties into keyboard traits. Values outside the listed
// cases fall to the defaults.
Traits traitsFor(const s3eTextInputSessionProperties& p)
{
    Traits t;
    t.secure = p.secure != 0;
    const bool raw = p.rawInput != 0;
    // For raw input capitalisation, smart punctuation and correction keep the defaults of Traits,
    // whatever the properties ask.
    if (!raw) {
        switch (p.autocapitalisation) {
        case 1:
            t.autocapitalization = Autocapitalization::Sentences;
            break;
        case 2:
            t.autocapitalization = Autocapitalization::Words;
            break;
        case 3:
            t.autocapitalization = Autocapitalization::AllCharacters;
            break;
        default:
            t.autocapitalization = Autocapitalization::Off;
        }
        t.smartQuotes = t.smartDashes = t.smartInsertDelete = p.smartPunctuation != 0;
        t.autocorrection = t.spellChecking = p.autocorrection != 0;
    }
    // In these sessions return is ordinary input, as insertText does not turn it into a shortcut,
    // so the key gets no action label.
    if (raw || p.multiLine) {
        t.returnKey = ReturnKey::Default;
    } else {
        switch (p.returnKey) {
        case 2:
            t.returnKey = ReturnKey::Go;
            break;
        case 3:
            t.returnKey = ReturnKey::Next;
            break;
        case 4:
            t.returnKey = ReturnKey::Send;
            break;
        case 5:
            t.returnKey = ReturnKey::Search;
            break;
        default:
            t.returnKey = ReturnKey::Done;
        }
    }
    const bool plainAscii = p.asciiOnly || p.secure || raw;
    // Raw input counts as type 0, which falls to the default case and, since plainAscii includes
    // raw, gives the ASCII keyboard.
    switch (raw ? 0 : p.inputType) {
    case 1:
        t.keyboard = (p.asciiOnly || p.secure) ? KeyboardType::ASCIICapableNumberPad : KeyboardType::NumberPad;
        break;
    case 2:
        t.keyboard = KeyboardType::DecimalPad;
        break;
    case 3:
        t.keyboard = KeyboardType::NumbersAndPunctuation;
        break;
    case 4:
        t.keyboard = KeyboardType::URL;
        t.content = ContentType::URL;
        break;
    case 5:
        t.keyboard = KeyboardType::PhonePad;
        t.content = ContentType::TelephoneNumber;
        break;
    case 6:
        t.keyboard = KeyboardType::EmailAddress;
        t.content = ContentType::EmailAddress;
        break;
    default:
        t.keyboard = plainAscii ? KeyboardType::ASCIICapable : KeyboardType::Default;
    }
    return t;
}

// The reference stays valid, but its contents change when the next session begins.
const Traits& traits()
{
    return g_responder.traits;
}

int32 beginningOfDocument()
{
    return 0;
}

// Positions are byte offsets into the UTF-8 text, so the end is the byte length.
int32 endOfDocument()
{
    return (int32)session().buffer.length;
}

std::string textInRange(Range range)
{
    clampRange(range.start, range.end);
    const s3eTextInput::s3eTextEditBuffer& b = session().buffer;
    if (!b.text || range.start >= range.end)
        return std::string();
    return std::string(b.text + range.start, (size_t)(range.end - range.start));
}

// Accepts the two ends in either order: in a text of 10 bytes, 12 and 3 give 3..10. On false the
// output is not written.
bool textRange(const int32* from, const int32* to, Range* out)
{
    if (!from || !to || !out)
        return false;
    const int32 len = endOfDocument();
    int32 a = *from < 0 ? 0 : (*from > len ? len : *from);
    int32 b = *to < 0 ? 0 : (*to > len ? len : *to);
    out->start = a < b ? a : b;
    out->end = a < b ? b : a;
    return true;
}

int32 comparePositions(int32 a, int32 b)
{
    return a < b ? -1 : (a == b ? 0 : 1);
}

// Distance in code points, negative when going backwards. The buffer's count is given its ends in
// ascending order, hence the swap and the sign.
int32 offsetBetween(int32 from, int32 to)
{
    const s3eTextInput::s3eTextEditBuffer& b = session().buffer;
    if (from <= to)
        return (int32)b.cursorCountCodepointsBetween(from, to);
    return -(int32)b.cursorCountCodepointsBetween(to, from);
}

bool positionFromPosition(int32 position, int32 offset, int32* out)
{
    const int64 p = session().buffer.cursorAdvanceCodepoints(position, offset);
    // A move that leaves the text fails and is not limited to the edge; out then keeps its old
    // value.
    if (p < 0 || p > endOfDocument())
        return false;
    if (out)
        *out = (int32)p;
    return true;
}

// In right-to-left text a step to the right goes towards the start: from 5, one step right gives
// 4. Up and down leave the position where it is, apart from limiting it to the text.
int32 positionInDirection(int32 position, Direction direction, int32 offset)
{
    const bool rtl = isRightToLeft();
    int64 p = position;
    if (direction == Direction::Right)
        p += rtl ? -offset : offset;
    else if (direction == Direction::Left)
        p += rtl ? offset : -offset;
    const int64 len = endOfDocument();
    return (int32)(p < 0 ? 0 : (p > len ? len : p));
}

bool farthestPosition(Range range, Direction direction, int32* out)
{
    const bool rtl = isRightToLeft();
    if (direction == Direction::Up || direction == Direction::Down)
        return false;
    // Right leads to the end in left-to-right text and to the start in right-to-left text; left is
    // the reverse.
    const bool toEnd = (direction == Direction::Right) != rtl;
    if (out)
        *out = toEnd ? range.end : range.start;
    return true;
}

// The range from the position to the edge of the text in that direction. Up and down have no
// answer because lines are not known here.
bool characterRangeByExtending(int32 position, Direction direction, Range* out)
{
    if (direction == Direction::Up || direction == Direction::Down)
        return false;
    const bool towardsEnd = (direction == Direction::Right) != isRightToLeft();
    if (out) {
        out->start = towardsEnd ? position : 0;
        out->end = towardsEnd ? endOfDocument() : position;
    }
    return true;
}

Range selectedRange()
{
    const SessionData& s = session();
    return Range{s.selectionStart, s.selectionEnd};
}

bool markedRange(Range* out)
{
    const SessionData& s = session();
    if (!hasComposition(s))
        return false;
    if (out)
        *out = Range{s.compositionStart, s.compositionEnd};
    return true;
}

bool isRightToLeft()
{
    return session().rightToLeft != 0;
}

}  // namespace s3eTextInputResponder

namespace {

// The delegate's answer for "no rectangle". The whole pattern must match, so an empty rectangle
// elsewhere still counts as a place.
bool noLetterRect(const s3eTextInputRect& r)
{
    return r.x == -1 && r.y == -1 && r.width == 0 && r.height == 0;
}

// Square distance from a point to a rectangle (0 inside it).
float squareDistance(float px, float py, const s3eTextInputRect& r)
{
    const float halfW = (float)r.width / 2, halfH = (float)r.height / 2;
    // Distance beyond the edge along one axis, negative inside. For a rectangle at 10,0 sized 20
    // by 10 and the point 33,14 the excesses are 3 and 4, giving 25. The square is enough for
    // comparing.
    float dx = std::fabs(px - ((float)r.x + halfW)) - halfW;
    float dy = std::fabs(py - ((float)r.y + halfH)) - halfH;
    dx = dx > 0 ? dx : 0;
    dy = dy > 0 ? dy : 0;
    return dx * dx + dy * dy;
}

// The start of the letter within the range whose rectangle is strictly nearest the point
// (window coordinates, turned into the field's pixels in px, py), and that rectangle; false
// without a shown input or a rectangle for the range's first letter.
bool nearestLetter(float x, float y, s3eTextInputResponder::Range range, float* px, float* py, int32* nearest,
                   s3eTextInputRect* rect)
{
    // The delegate is used without a check, so callers must have made sure there is one.
    SessionData& s = session();
    if (!g_responder.shown)
        return false;
    const float k = pixelsPerPoint();
    *px = (float)(int32)(x * k);
    *py = (float)(int32)(y * k);
    *rect = s.delegate->getCharacterScreenRect(range.start);
    if (noLetterRect(*rect))
        return false;
    float best = squareDistance(*px, *py, *rect);
    *nearest = range.start;
    // Goes letter by letter, because a position inside a multi-byte character has no rectangle of
    // its own. Later letters without a rectangle are passed over.
    for (int32 p = (int32)s.buffer.cursorToNextLetter(range.start); p < range.end;
         p = (int32)s.buffer.cursorToNextLetter(p)) {
        const s3eTextInputRect c = s.delegate->getCharacterScreenRect(p);
        if (noLetterRect(c))
            continue;
        const float d = squareDistance(*px, *py, c);
        // On equal distance the earlier letter stays.
        if (d < best) {
            best = d;
            *nearest = p;
            *rect = c;
        }
    }
    return true;
}

}  // namespace

namespace s3eTextInputResponder {

// The text position nearest a window point, optionally within a range. The range is limited to the
// text; one that runs backwards gives false.
bool closestPosition(float x, float y, const Range* within, int32* out)
{
    SessionData& s = session();
    if (!s.delegate)
        return false;
    Range r = within ? *within : Range{0, endOfDocument()};
    const int32 len = endOfDocument();
    r.start = r.start < 0 ? 0 : (r.start > len ? len : r.start);
    r.end = r.end < 0 ? 0 : (r.end > len ? len : r.end);
    if (r.start > r.end)
        return false;
    // An empty range has one possible answer, so no rectangle is needed. This also covers an empty
    // text.
    if (r.start == r.end) {
        if (out)
            *out = r.start;
        return true;
    }
    float px = 0, py = 0;
    int32 nearest = 0;
    s3eTextInputRect rect;
    if (!nearestLetter(x, y, r, &px, &py, &nearest, &rect))
        return false;
    // The range's first letter answers its start; any other the side of it the point is on.
    int32 answer = r.start;
    // With a letter at x 40 and width 10 the middle is 45: a point at 44 answers the position
    // before the letter, one at 46 the position after it.
    if (nearest != r.start)
        answer = px < (float)rect.x + (float)rect.width / 2 ? nearest : (int32)s.buffer.cursorToNextLetter(nearest);
    if (out)
        *out = answer;
    return true;
}

// The range of the letter nearest the point. The point need not lie on it, so a touch beside the
// text still finds a letter.
bool characterRangeAtPoint(float x, float y, Range* out)
{
    SessionData& s = session();
    if (!s.delegate || s.buffer.length == 0)
        return false;
    float px = 0, py = 0;
    int32 nearest = 0;
    s3eTextInputRect rect;
    if (!nearestLetter(x, y, Range{0, endOfDocument()}, &px, &py, &nearest, &rect))
        return false;
    if (out)
        *out = Range{nearest, (int32)s.buffer.cursorToNextLetter(nearest)};
    return true;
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
    // The window system's text input has no keyboard types, return keys or correction
    // switches: the traits are kept for whoever asks, the input method is the user's own.
    g_responder.traits = s3eTextInputResponder::traitsFor(properties);
    SessionData& s = session();
    // Drops a range left by an earlier session, which the first typed text would otherwise
    // replace.
    s.compositionStart = s.compositionEnd = 0;
    // The starting text is the delegate's "before" state for the first change.
    g_responder.lastText.assign(s.buffer.text ? s.buffer.text : "", (size_t)s.buffer.length);
    g_responder.lastSelectionStart = g_responder.lastSelectionEnd = 0;
    g_responder.lastCompositionStart = g_responder.lastCompositionEnd = 0;
    SDL_StartTextInput();
}

void s3eTextInputBackendEnd()
{
    g_responder.shown = false;
    g_responder.raw = false;
    g_responder.imeComposing = false;
    SDL_StopTextInput();
}

// Turns SDL's text input on again for a session that is still open; without one nothing happens.
void s3eTextInputBackendReopen()
{
    if (g_responder.shown)
        SDL_StartTextInput();
}

// True means the event was consumed. Without an open session text events are left to others.
bool s3eTextInputBackendHandleSDLEvent(const SDL_Event* event)
{
    if (!g_responder.shown || !event)
        return false;
    switch (event->type) {
    case SDL_TEXTINPUT:
        // Committed text ends the input method's composition. The marked range is still set at
        // this point, so insertText replaces it with the final text.
        g_responder.imeComposing = false;
        s3eTextInputResponder::insertText(event->text.text, std::strlen(event->text.text));
        return true;
    case SDL_TEXTEDITING:
        // Raw sessions have no buffer to hold provisional text, so the event is consumed without
        // effect.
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
    // Both sides are cleared: first the input method's own composition, if it has one, then the
    // marked text in the buffer, which is deleted and not committed.
    if (g_responder.imeComposing) {
        g_responder.imeComposing = false;
        SDL_ClearComposition();
    }
    if (fullSession() && hasComposition(session()))
        s3eTextInputResponder::setMarkedText(nullptr, 0, 0, 0);
}

// For changes made outside the editing calls above: the input delegate learns of them and the
// input method's window moves to the new caret.
void s3eTextInputBackendNotifyBufferOrSelectionChanged(bool textChanged)
{
    s3eTextInputResponder::notifyDelegate(textChanged);
    placeIme();
}

// The window system starts with text input on; like a touch keyboard it should be up only
// while a session is open, so an input method does not take the game's keys.
extern "C" void s3eTextInputBackendUpdate(void)
{
    // Asked in this order because text input is nearly always off already: every call into
    // the window system costs the pump a few microseconds of cold memory.
    if (!g_responder.shown && SDL_IsTextInputActive() && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}
