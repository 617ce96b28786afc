// Text-input sessions and the edit buffer: the platform-independent half. The back end
// (s3eTextInputBackend*) connects a session to the window system's text input.
#include "s3eTextInput.h"

#include "IwDebug.h"
#include "s3eDevice.h"
#include "s3eKeyboard.h"

#include <SDL.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace s3eTextInput {

namespace {

// The one text-input session. A non-null delegate means a session is running. Selection and
// composition positions are byte offsets into the UTF-8 buffer, not counts of characters.
SessionData g_session;
// Set while s3eTextInputBegin runs. That function calls out to the delegate and the back end, and
// a nested begin from there returns without effect.
bool g_beginRunning = false;
bool g_endRunning = false;

// UTF-8 continuation bytes have 10 as their top two bits. For é, stored as C3 A9, A9 & C0 is 80
// and matches, while the lead byte C3 gives C0 and does not.
bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

int64 clamp64(int64 v, int64 lo, int64 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// One code point at text[pos] within len bytes: its size, or 0 when none decodes.
int32 decodeAt(const char* text, int64 len, int64 pos, utf8proc_int32_t* cp)
{
    if (pos < 0 || pos >= len)
        return 0;
    // Passing only the bytes that remain makes a sequence cut off by the end fail to decode
    // instead of being read past len. Errors come back as negative numbers and are folded into 0.
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text + pos), len - pos, cp);
    return n > 0 ? (int32)n : 0;
}

// The end of the grapheme cluster that starts at pos (pos + 1 when nothing decodes).
int64 nextLetterIn(const char* text, int64 len, int64 pos)
{
    // Returning pos unchanged at the end is the signal the walking loops test for with next == p.
    // Before the end the result is larger than pos, so those loops make progress even over bytes
    // that do not decode.
    if (pos >= len)
        return pos;
    if (pos < 0)
        pos = 0;
    utf8proc_int32_t prev;
    int32 size = decodeAt(text, len, pos, &prev);
    if (size == 0)
        return pos + 1;
    int64 p = pos + size;
    // The break test needs state carried from pair to pair for longer clusters such as flags and
    // joined emoji. With "e" followed by a combining acute accent (65 CC 81), the accent causes no
    // break, so from 0 the result is 3.
    utf8proc_int32_t state = 0;
    while (p < len) {
        utf8proc_int32_t cp;
        size = decodeAt(text, len, p, &cp);
        if (size == 0 || utf8proc_grapheme_break_stateful(prev, cp, &state))
            break;
        prev = cp;
        p += size;
    }
    return p;
}

// Punctuation, spaces and control characters, which include tab and newline, separate words.
// Symbol categories are not listed, so "a+b" is one word, while "a_b" is two because the
// underscore is connector punctuation.
bool isSeparator(int32 cp)
{
    switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
        return true;
    default:
        return false;
    }
}

// Clamps a selection to the buffer: start to 0..length, end to start..length.
void clampSelection(int32& start, int32& end)
{
    // start is clamped first because it is the lower bound for end. With a length of 5, the pair
    // 8, 3 becomes 5, 5.
    const int64 len = (int64)g_session.buffer.length;
    start = (int32)clamp64(start, 0, len);
    end = (int32)clamp64(end, start, len);
}

void callBufferChange()
{
    SessionData& s = g_session;
    if (!s.delegate)
        return;
    // inChange is what lets s3eTextInputInterceptBufferChange act, so the delegate can replace the
    // text only from inside this call. The earlier value is put back, not false, so that a nested
    // notification does not close the window of the outer one.
    const bool wasInChange = s.inChange;
    s.inChange = true;
    s.delegate->onBufferChange(s.buffer.text ? s.buffer.text : "", s.selectionStart, s.selectionEnd, s.compositionStart,
                               s.compositionEnd);
    s.inChange = wasInChange;
}

void callSelectionChange()
{
    SessionData& s = g_session;
    if (s.delegate)
        s.delegate->onSelectionChange(s.selectionStart, s.selectionEnd, s.compositionStart, s.compositionEnd);
}

// The longest prefix of text no longer than limit that ends on a code point boundary.
uint64 cutToCodepoint(const char* text, uint64 n, uint64 limit)
{
    if (n <= limit)
        return n;
    // text[limit] is readable because n is greater than limit here. Example: "aé" is 61 C3 A9;
    // with a limit of 2, text[2] is a continuation byte, so k drops to 1 and only "a" is kept, not
    // half of é.
    uint64 k = limit;
    while (k > 0 && isContinuation((unsigned char)text[k]))
        --k;
    return k;
}

// Replaces the whole buffer with text supplied by the field. With intercepting set, the field is
// already inside its own onBufferChange, so line endings stay as given and no callback is made,
// which would otherwise recurse.
void resetBuffer(const char* text, int32 selectionStart, int32 selectionEnd, bool intercepting)
{
    SessionData& s = g_session;
    s3eTextEditBuffer& b = s.buffer;
    const uint64 n = text ? std::strlen(text) : 0;
    bool changed = false;
    // A failed replace leaves the old contents in place, so a second attempt can still replace
    // them. The shortened text fits the present capacity and needs no allocation.
    if (!b.replace(0, (int64)b.length, text, n)) {
        // Keep what fits; the storage may not grow.
        const uint64 cut = cutToCodepoint(text, n, b.capacity);
        b.replace(0, (int64)b.length, text, cut);
        S3E_TRACE("TEXT_INPUT", "Text editing buffer is too large and has been truncated");
        changed = true;
    }
    if (!intercepting && b.text && sanitizeLineEndings(b.text, &b.length))
        changed = true;
    // The selection is clamped after the line endings are converted, since that can shorten the
    // text. For "a\r\nb" with the caret at 4, the buffer becomes "a\nb" with length 3 and the
    // caret moves to 3.
    int32 start = selectionStart, end = selectionEnd;
    clampSelection(start, end);
    const bool selectionChanged = start != selectionStart || end != selectionEnd;
    s.selectionStart = start;
    s.selectionEnd = end;
    s.compositionStart = 0;
    s.compositionEnd = 0;
    if (intercepting)
        return;
    // The field hears back only when the session holds something other than what it passed in.
    // onBufferChange carries the selection too, so one call is enough when both differ.
    if (changed)
        callBufferChange();
    else if (selectionChanged)
        callSelectionChange();
}

// Ends the marked range before the session edits or moves the caret itself, and moves
// the given positions with the text when the back end removed the marked text.
void endComposition(int32& a, int32& b)
{
    SessionData& s = g_session;
    // The range and length are read before the back end is called, because the reset may change
    // them. A length that fell by exactly ce - cs is taken to mean the marked text was removed;
    // otherwise the positions stay as they are.
    const int32 cs = s.compositionStart, ce = s.compositionEnd;
    const uint64 before = s.buffer.length;
    s3eTextInputBackendResetComposition();
    if (cs >= ce || s.buffer.length + (uint64)(ce - cs) != before)
        return;
    // Example: the marked range is 3 to 6 and the length fell from 10 to 7. Position 8 lies after
    // the range and becomes 5, position 4 lay inside it and becomes 3, and position 2 is
    // untouched.
    for (int32* p : {&a, &b}) {
        if (*p >= ce)
            *p -= ce - cs;
        else if (*p > cs)
            *p = cs;
    }
}

// A caret or selection move made by an editing command.
bool moveSelection(int32 start, int32 end)
{
    SessionData& s = g_session;
    // A move that changes nothing returns false, so a key such as Left at the start of the text is
    // reported as not consumed by s3eTextInputHandleSDLEvent.
    if (start == s.selectionStart && end == s.selectionEnd)
        return false;
    endComposition(start, end);
    // Ending the composition may have changed the buffer, so the target is checked against the new
    // length before it is stored.
    clampSelection(start, end);
    s.selectionStart = start;
    s.selectionEnd = end;
    callSelectionChange();
    s3eTextInputBackendNotifyBufferOrSelectionChanged(false);
    sendInputRect();
    return true;
}

bool setClipboard(int32 start, int32 end)
{
    // The caller must pass a non-empty range inside the buffer; the shortcut code tests for a
    // selection first. The copy supplies the terminator that SDL expects right after the selected
    // bytes.
    const std::string text(g_session.buffer.text + start, (size_t)(end - start));
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        S3E_TRACE("TEXT_INPUT", "Copy shortcut failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool paste()
{
    SessionData& s = g_session;
    if (!SDL_HasClipboardText())
        return false;
    char* clip = SDL_GetClipboardText();
    if (!clip)
        return false;
    std::string text(clip);
    SDL_free(clip);
    if (text.empty())
        return false;
    // The clipboard text is converted in the private copy, which may get shorter. The string
    // object keeps its old size, so the new length travels separately in n.
    uint64 n = text.size();
    sanitizeLineEndings(text.data(), &n);
    return userEdit(s.selectionStart, s.selectionEnd, text.data(), n);
}

// The command a key chooses, or 0.
int32 commandForKey(const SDL_KeyboardEvent& key)
{
    // Num Lock and Caps Lock are states, not held modifiers, and would make every test below fail
    // while they are on. only() accepts either the left or right key of one kind and rejects
    // mixtures: Ctrl with Num Lock counts as ctrl, Ctrl with Shift matches nothing.
    const uint16 mods = key.keysym.mod & ~(KMOD_NUM | KMOD_CAPS);
    auto only = [mods](uint16 m) { return mods != 0 && (mods & ~m) == 0; };
    const bool none = mods == 0;
    const bool shift = only(KMOD_SHIFT), ctrl = only(KMOD_CTRL), alt = only(KMOD_ALT), cmd = only(KMOD_GUI);
    const bool multiLine = g_session.multiLine;
    SDL_Keycode sym = key.keysym.sym;
    // An event without a key symbol is looked up from its physical key in the current layout.
    if (sym == SDLK_UNKNOWN)
        sym = SDL_GetKeyFromScancode(key.keysym.scancode);
    // The numbers are s3eTextInputShortcut values, and callers cast them without a check. 0 is
    // kept for "no command". Ctrl+D and Ctrl+H yield the same commands as Delete and Backspace.
    switch (sym) {
    case SDLK_BACKSPACE:
        return none ? 200 : 0;
    case SDLK_TAB:
        return none ? 306 : (shift ? 307 : 0);
    case SDLK_RETURN:
        return none ? (multiLine ? 600 : 303) : 0;
    case SDLK_DELETE:
        return none ? 201 : (alt ? 202 : 0);
    case SDLK_LEFT:
        return none ? 100 : (alt ? 102 : (cmd ? 106 : 0));
    case SDLK_RIGHT:
        return none ? 101 : (alt ? 103 : (cmd ? 107 : 0));
    case SDLK_UP:
        return none ? 104 : (cmd ? 108 : 0);
    case SDLK_DOWN:
        return none ? 105 : (cmd ? 109 : 0);
    case SDLK_HOME:
        return none ? 402 : 0;
    case SDLK_END:
        return none ? 403 : 0;
    case SDLK_PAGEUP:
        return none ? 400 : 0;
    case SDLK_PAGEDOWN:
        return none ? 401 : 0;
    // Desktop Linux users expect Control for these; the Command (Super) key works too.
    case SDLK_a:
        return cmd || ctrl ? 500 : 0;
    case SDLK_c:
        return cmd || ctrl ? 301 : 0;
    case SDLK_x:
        return cmd || ctrl ? 300 : 0;
    case SDLK_v:
        return cmd || ctrl ? 302 : 0;
    case SDLK_d:
        return ctrl ? 201 : 0;
    case SDLK_h:
        return ctrl ? 200 : 0;
    default:
        return 0;
    }
}

// Whether the keyboard module holds the key of this event down: its release must reach
// the keyboard module, or the key would stay down there.
bool keyboardHoldsKey(const SDL_KeyboardEvent& key)
{
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_KEYBOARD))
        return false;
    const int32 code = s3eDeviceScanCodeToKey_internal((int32)key.keysym.scancode);
    return code != 0 && (s3eKeyboardGetKeyState(code) & S3E_KEY_STATE_DOWN) != 0;
}

bool runDefault(int32 command)
{
    return s3eTextInputPerformDefaultShortcutAction((s3eTextInputShortcut)command);
}

}  // namespace

SessionData& session()
{
    return g_session;
}

// ---- The edit buffer ----

void s3eTextEditBuffer::initialize()
{
    // Storage left from an earlier session is reused. Capacity excludes the terminator, hence 255
    // for 256 bytes. If the allocation fails, text stays null with capacity 0, a state the editing
    // methods check for.
    if (!text) {
        text = static_cast<char*>(std::malloc(256));
        if (text) {
            text[0] = '\0';
            capacity = 255;
            owned = true;
        } else {
            capacity = 0;
        }
        length = 0;
    }
    maxLength = kUnlimited;
}

void s3eTextEditBuffer::deinitialize(bool release)
{
    length = 0;
    maxLength = kUnlimited;
    // Without release, the allocation is kept for the next session and only emptied. Storage the
    // buffer does not own is never freed here.
    if (release && owned) {
        std::free(text);
        text = nullptr;
        capacity = 0;
        owned = false;
    } else if (text) {
        text[0] = '\0';
    }
}

bool s3eTextEditBuffer::ensureBufferCapacity(uint64 bytes)
{
    if (capacity >= bytes && text)
        return true;
    // Rounds up to whole kilobytes with room for the terminator: 1000 bytes gives a block of 1024
    // and a capacity of 1023, and 1024 bytes gives 2048 and 2047. The test below catches a sum
    // that wrapped around or does not fit size_t.
    const uint64 size = (bytes & ~(uint64)1023) + 1024;
    if (size <= bytes || size > (uint64)SIZE_MAX) {
        S3E_TRACE("TEXT_INPUT_UTILS", "Failed to grow text input buffer");
        return false;
    }
    char* grown;
    // Only owned memory may go to realloc. Borrowed storage is copied into a new block, which the
    // buffer then owns. If either allocation fails, the old text and capacity remain valid.
    if (owned) {
        grown = static_cast<char*>(std::realloc(text, (size_t)size));
    } else {
        grown = static_cast<char*>(std::malloc((size_t)size));
        if (grown) {
            if (text && length)
                std::memcpy(grown, text, (size_t)length);
            grown[length] = '\0';
        }
    }
    if (!grown) {
        S3E_TRACE("TEXT_INPUT_UTILS", "Failed to grow text input buffer");
        return false;
    }
    text = grown;
    capacity = bytes | 1023;
    owned = true;
    return true;
}

// Replaces the bytes from start to end with n bytes of newText, after clamping the range. A null
// newText deletes. When it returns false the contents and length are unchanged. Text that is too
// long for maxLength is shortened to whole letters.
bool s3eTextEditBuffer::replace(int64 start, int64 end, const char* newText, uint64 n)
{
    if (!newText)
        n = 0;
    start = clamp64(start, 0, (int64)length);
    end = clamp64(end, start, (int64)length);
    // The new text may be part of this buffer, which the edit moves or reallocates.
    std::string own;
    const uintptr_t from = reinterpret_cast<uintptr_t>(newText), base = reinterpret_cast<uintptr_t>(text);
    if (n && text && from >= base && from < base + capacity + 1) {
        own.assign(newText, (size_t)n);
        newText = own.data();
    }
    const uint64 removed = (uint64)(end - start);
    const uint64 tail = length - (uint64)end;
    // Only an edit that lengthens the text has to check the limit and the capacity. A deletion or
    // an equal-sized replacement therefore still works on a buffer that is already over maxLength.
    if (n > removed) {
        uint64 newLength = length - removed + n;
        if (newLength > maxLength) {
            // Keep as much of the new text as fits, whole letters only.
            const uint64 kept = length - removed;
            if (kept >= maxLength)
                return false;
            const uint64 room = maxLength - kept;
            uint64 fit = 0;
            // Example: length 5, limit 5, and 2 bytes replaced by "wxyz". 3 bytes are kept, so the
            // room is 2 and fit stops at 2. Stepping by letters keeps a base character and its
            // combining accents together.
            while (true) {
                const uint64 next = (uint64)nextLetterIn(newText, (int64)n, (int64)fit);
                if (next > room || next == fit)
                    break;
                fit = next;
            }
            if (fit == 0)
                return false;
            n = fit;
            newLength = kept + n;
            // The shortened text may no longer exceed what it replaces, so the edit belongs to the
            // in-place branch. The nested call goes straight there and does not recurse again.
            if (n <= removed)
                return replace(start, end, newText, n);
        }
        // The result is not needed, since the next test covers both a failed growth and missing
        // storage.
        ensureBufferCapacity(newLength);
        if (!text || newLength > capacity)
            return false;
        // The tail must move before the new text is written, or it would be overwritten. Replacing
        // "b" in "abcd" with "XYZ" first moves "cd" from 2 to 4, then fills 1 to 3, giving
        // "aXYZcd".
        std::memmove(text + start + n, text + end, (size_t)tail);
        std::memcpy(text + start, newText, (size_t)n);
        length = newLength;
    } else {
        if (!text) {
            if (n == 0 && length == 0)
                return true;
            return false;
        }
        if (n)
            std::memcpy(text + start, newText, (size_t)n);
        if (n < removed)
            std::memmove(text + start + n, text + end, (size_t)tail);
        length -= removed - n;
    }
    text[length] = '\0';
    return true;
}

int64 s3eTextEditBuffer::cursorToNextLetter(int64 position) const
{
    return nextLetterIn(text, (int64)length, position);
}

int64 s3eTextEditBuffer::cursorToPreviousLetter(int64 position) const
{
    if (position <= 0)
        return 0;
    // Clusters can only be found by walking forward, so the walk starts up to 100 bytes back and
    // remembers the last boundary before position. If it starts inside a character, the
    // undecodable bytes are stepped over one at a time until the walk is in step again.
    int64 p = position > 100 ? position - 100 : 0;
    int64 last = p;
    while (p < position) {
        const int64 next = cursorToNextLetter(p);
        if (next == p)
            break;
        if (next < position)
            last = next;
        p = next;
    }
    return last;
}

bool s3eTextEditBuffer::cursorAtLetterBoundary(int64 position) const
{
    // Offset 0 is a boundary and negative offsets are not. A position beyond the text yields false
    // too, because the walk stops at the length and never reaches it.
    if (position <= 0)
        return position == 0;
    int64 p = position > 100 ? position - 100 : 0;
    while (p < position) {
        const int64 next = cursorToNextLetter(p);
        if (next == p)
            break;
        p = next;
    }
    return p == position;
}

int64 s3eTextEditBuffer::cursorAdvanceCodepoints(int64 position, int64 count) const
{
    // Steps are whole letters as cursorToNextLetter finds them, so a character with a combining
    // accent is one step. Running off the end gives length + 1 and running off the start gives -1,
    // both outside the valid offsets, so callers can tell them from a real position.
    int64 p = position;
    for (; count > 0; --count) {
        const int64 next = cursorToNextLetter(p);
        if (next == p)
            return (int64)length + 1;
        p = next;
    }
    for (; count < 0; ++count) {
        const int64 prev = cursorToPreviousLetter(p);
        if (prev == p || p <= 0)
            return -1;
        p = prev;
    }
    return p;
}

int64 s3eTextEditBuffer::cursorCountCodepointsBetween(int64 from, int64 to) const
{
    int64 p = from > 0 ? from : 0;
    const int64 end = to < (int64)length ? to : (int64)length;
    int64 count = 0;
    // Counts the same letters as cursorAdvanceCodepoints. A letter that begins before the end and
    // reaches past it is counted as a whole.
    while (p < end) {
        const int64 next = cursorToNextLetter(p);
        if (next == p)
            break;
        p = next;
        ++count;
    }
    return count;
}

int64 s3eTextEditBuffer::cursorAlignCodepointStart(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    // Moves back to the lead byte, while cursorAlignCodepointEnd moves on past the last byte. For
    // offset 1 inside a two-byte é at 0, the results are 0 and 2. This aligns to code points, not
    // to letters.
    while (p > 0 && p < (int64)length && isContinuation((unsigned char)text[p]))
        --p;
    return p;
}

int64 s3eTextEditBuffer::cursorAlignCodepointEnd(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    while (p < (int64)length && isContinuation((unsigned char)text[p]))
        ++p;
    return p;
}

int32 s3eTextEditBuffer::getCodepointAfter(int64 position, int32* size) const
{
    utf8proc_int32_t cp = 0;
    const int32 n = text ? decodeAt(text, (int64)length, position, &cp) : 0;
    // The size tells success from failure: a zero byte in the text returns 0 with size 1, while
    // undecodable input returns 0 with size 0.
    if (size)
        *size = n;
    return n ? cp : 0;
}

int32 s3eTextEditBuffer::getCodepointBefore(int64 position, int32* size) const
{
    if (size)
        *size = 0;
    if (!text || position <= 0 || position > (int64)length)
        return 0;
    // Looks back for a lead byte, at most 4 bytes as that is the longest UTF-8 sequence. The
    // decoded size must be exactly k, so that the character ends at position; a stray continuation
    // byte after "a" fails this and gives size 0.
    for (int32 k = 1; k <= 4 && position - k >= 0; ++k) {
        if (isContinuation((unsigned char)text[position - k]))
            continue;
        utf8proc_int32_t cp = 0;
        const int32 n = decodeAt(text, position, position - k, &cp);
        if (n != k)
            return 0;
        if (size)
            *size = n;
        return cp;
    }
    return 0;
}

int64 s3eTextEditBuffer::cursorToWordStart(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    // Back over separators, then over the word.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 continues while it sees separators and pass 1 while it sees word characters. In
        // "foo, bar" from offset 5, pass 0 goes back to 3 and pass 1 to 0. Bytes that do not
        // decode count as separators and are crossed one at a time.
        while (p > 0) {
            int32 size;
            const int32 cp = getCodepointBefore(p, &size);
            const bool separator = size == 0 || isSeparator(cp);
            if (separator != (pass == 0))
                break;
            p -= size ? size : 1;
        }
    }
    return p;
}

int64 s3eTextEditBuffer::cursorToWordEnd(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    // The mirror of cursorToWordStart: from offset 3 in "foo, bar" it crosses the comma and space
    // to 5, then the word to 8.
    for (int pass = 0; pass < 2; ++pass) {
        while (p < (int64)length) {
            int32 size;
            const int32 cp = getCodepointAfter(p, &size);
            const bool separator = size == 0 || isSeparator(cp);
            if (separator != (pass == 0))
                break;
            p += size ? size : 1;
        }
    }
    return p;
}

int64 s3eTextEditBuffer::cursorToLineStart(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    // Lines are divided by '\n' alone; wrapping on the screen is not known here. In "ab\ncd",
    // offset 5 leads to 3, just after the newline, and cursorToLineEnd from 0 leads to 2, just
    // before it.
    while (p > 0) {
        int32 size;
        const int32 cp = getCodepointBefore(p, &size);
        if (size && cp == '\n')
            break;
        p -= size ? size : 1;
    }
    return p;
}

int64 s3eTextEditBuffer::cursorToLineEnd(int64 position) const
{
    int64 p = clamp64(position, 0, (int64)length);
    while (p < (int64)length) {
        int32 size;
        const int32 cp = getCodepointAfter(p, &size);
        if (size && cp == '\n')
            break;
        p += size ? size : 1;
    }
    return p;
}

// ---- Free functions ----

bool sanitizeLineEndings(char* text, uint64* length)
{
    if (!text || !length)
        return false;
    const uint64 n = *length;
    uint64 w = 0;
    bool changed = false;
    // Rewriting in place works because w never passes r: each replacement is no longer than what
    // it replaces. "a\r\nb\v" with length 5 becomes "a\nb\n" with length 4. The pair C2 85 is the
    // UTF-8 form of U+0085, the next-line control.
    for (uint64 r = 0; r < n; ++r) {
        const unsigned char c = (unsigned char)text[r];
        if (c == '\v' || c == '\f') {
            text[w++] = '\n';
            changed = true;
        } else if (c == '\r') {
            if (r + 1 < n && text[r + 1] == '\n')
                ++r;
            text[w++] = '\n';
            changed = true;
        } else if (c == 0xC2 && r + 1 < n && (unsigned char)text[r + 1] == 0x85) {
            ++r;
            text[w++] = '\n';
            changed = true;
        } else {
            text[w++] = (char)c;
        }
    }
    // The terminator and length are written only when the text shrank. The return value can be
    // true with an unchanged length, for instance when a lone '\r' became '\n'.
    if (w < n) {
        text[w] = '\0';
        *length = w;
    }
    return changed;
}

bool isKeyTypingEvent(const SDL_Event* event)
{
    if (!event || (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP))
        return false;
    if (event->key.keysym.mod & KMOD_GUI)
        return false;
    const int sc = (int)event->key.keysym.scancode;
    auto within = [sc](int lo, int hi) { return sc >= lo && sc <= hi; };
    if (sc == SDL_SCANCODE_TAB || sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_ESCAPE ||
        sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_APPLICATION || sc == SDL_SCANCODE_POWER)
        return false;
    // The ranges rely on the order of SDL's scancodes. Caps Lock to Num Lock, for example, also
    // spans the function keys, the navigation block and the arrows.
    if (within(SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR) || within(SDL_SCANCODE_F13, SDL_SCANCODE_VOLUMEDOWN) ||
        within(SDL_SCANCODE_ALTERASE, SDL_SCANCODE_EXSEL) ||
        within(SDL_SCANCODE_KP_MEMSTORE, SDL_SCANCODE_KP_MEMDIVIDE) ||
        within(SDL_SCANCODE_KP_CLEAR, SDL_SCANCODE_AUDIOFASTFORWARD))
        return false;
    return true;
}

bool userEdit(int32 start, int32 end, const char* text, uint64 n)
{
    SessionData& s = g_session;
    if (start == end && n == 0)
        return false;
    endComposition(start, end);
    // Ending the composition can leave nothing to edit. If 3 to 6 was marked and removed, a
    // deletion of 4 to 6 collapses to 3, 3.
    if (start == end && n == 0)
        return false;
    s3eTextEditBuffer& b = s.buffer;
    const int64 st = clamp64(start, 0, (int64)b.length);
    const int64 en = clamp64(end, st, (int64)b.length);
    const uint64 rest = b.length - (uint64)(en - st);
    const uint64 oldMax = b.maxLength;
    // The session's length limit applies to the user's edits only; text set by the field goes
    // through resetBuffer under the buffer's own limit. The old limit is restored even when the
    // edit fails.
    b.maxLength = s.maxLength;
    const bool ok = b.replace(st, en, text, n);
    b.maxLength = oldMax;
    if (!ok)
        return false;
    // The caret is derived from the final length because replace may have shortened the text.
    // Inserting 4 bytes at the end of 5 with a limit of 7 leaves rest at 5 and length at 7, so the
    // caret is 5 + 2 = 7.
    const int32 caret = (int32)(st + (int64)(b.length - rest));
    s.selectionStart = caret;
    s.selectionEnd = caret;
    callBufferChange();
    s3eTextInputBackendNotifyBufferOrSelectionChanged(true);
    sendInputRect();
    return true;
}

bool runShortcut(s3eTextInputShortcut shortcut)
{
    SessionData& s = g_session;
    if (!s.delegate)
        return false;
    // The delegate is asked first. Any answer other than the two tested here requests the default
    // action.
    const int32 answer = s.delegate->onShortcut(shortcut);
    if (answer == S3E_TEXT_INPUT_SHORTCUT_HANDLED)
        return true;
    if (answer == S3E_TEXT_INPUT_SHORTCUT_NOT_HANDLED)
        return false;
    return s3eTextInputPerformDefaultShortcutAction(shortcut);
}

void sendInputRect()
{
    // The delegate is tested again because callers reach this after callbacks that may have ended
    // the session.
    SessionData& s = g_session;
    if (s.delegate)
        s3eTextInputBackendUpdateInputRect(s.delegate->getInputScreenRect());
}

}  // namespace s3eTextInput

using namespace s3eTextInput;

// ---- The session interface ----

void s3eTextInputBegin(s3eTextInputDelegate* delegate, const char* text, int32 selectionStart, int32 selectionEnd,
                       s3eTextInputSessionProperties properties)
{
    if (g_beginRunning)
        return;
    struct Guard {
        Guard() { g_beginRunning = true; }
        ~Guard() { g_beginRunning = false; }
    } guard;
    S3E_TRACE("TEXT_INPUT", "s3eTextInputBegin");
    if (!delegate) {
        S3E_TRACE("TEXT_INPUT", "Can't begin text session, null delegate");
        return;
    }
    SessionData& s = g_session;
    s.buffer.initialize();
    // Ends whatever session is running, so its delegate gets onSessionEnd before the new one is
    // installed. This also empties the buffer while keeping its storage.
    s3eTextInputEnd(nullptr);
    s.delegate = delegate;
    s.rawInput = properties.rawInput != 0;
    s.multiLine = properties.multiLine != 0;
    // Zero or a negative value selects the largest 32-bit number as the limit. The limit counts
    // bytes, not characters.
    s.maxLength = properties.maxLength > 0 ? (uint64)properties.maxLength : 4294967295u;
    s.rightToLeft = properties.rightToLeft;
    delegate->onSessionStart();
    if (s.delegate != delegate)
        return;  // the field ended the session at once
    resetBuffer(text, selectionStart, selectionEnd, false);
    // resetBuffer may call the delegate when it had to change the text or selection, and the
    // delegate can end the session there. The back end starts last, once the text and selection
    // are in place.
    if (s.delegate != delegate)
        return;
    s3eTextInputBackendBegin(properties);
    sendInputRect();
    S3E_TRACE("TEXT_INPUT", "s3eTextInputBegin - success");
}

bool s3eTextInputEnd(s3eTextInputDelegate* delegate)
{
    if (g_endRunning)
        return false;
    S3E_TRACE("TEXT_INPUT", "s3eTextInputEnd");
    SessionData& s = g_session;
    // A null argument ends whichever session is running; otherwise only its own delegate may end
    // it.
    if (!s.delegate || (delegate && delegate != s.delegate)) {
        S3E_TRACE("TEXT_INPUT", "s3eTextInputEnd - not ending, bad delegate");
        return false;
    }
    struct Guard {
        Guard() { g_endRunning = true; }
        ~Guard() { g_endRunning = false; }
    } guard;
    s3eTextInputDelegate* d = s.delegate;
    // The delegate is still set during this call, so the session counts as active and its text can
    // still be read. The guard turns a nested s3eTextInputEnd into a no-op.
    d->onSessionEnd();
    s.delegate = nullptr;
    s3eTextInputBackendEnd();
    s.rawInput = false;
    s.multiLine = false;
    s.inChange = false;
    s.buffer.deinitialize(false);
    s.selectionStart = s.selectionEnd = 0;
    s.compositionStart = s.compositionEnd = 0;
    S3E_TRACE("TEXT_INPUT", "s3eTextInputEnd - success");
    return true;
}

void s3eTextInputReopen(s3eTextInputDelegate* delegate)
{
    if (delegate && delegate == g_session.delegate)
        s3eTextInputBackendReopen();
}

void s3eTextInputNotifyChange(s3eTextInputDelegate* delegate, int32 selectionStart, int32 selectionEnd)
{
    SessionData& s = g_session;
    if (!delegate || delegate != s.delegate)
        return;
    int32 start = selectionStart, end = selectionEnd;
    // This overload moves only the selection. The field is told about it only if its values had to
    // be clamped, since otherwise it already knows them.
    clampSelection(start, end);
    s.selectionStart = start;
    s.selectionEnd = end;
    if (start != selectionStart || end != selectionEnd)
        callSelectionChange();
    s3eTextInputBackendNotifyBufferOrSelectionChanged(false);
    sendInputRect();
}

void s3eTextInputNotifyChange(s3eTextInputDelegate* delegate, const char* text, int32 selectionStart,
                              int32 selectionEnd)
{
    SessionData& s = g_session;
    if (!delegate || delegate != s.delegate)
        return;
    resetBuffer(text, selectionStart, selectionEnd, false);
    s3eTextInputBackendResetComposition();
    s3eTextInputBackendNotifyBufferOrSelectionChanged(true);
    sendInputRect();
}

void s3eTextInputInterceptBufferChange(s3eTextInputDelegate* delegate, const char* text, int32* selectionStart,
                                       int32* selectionEnd)
{
    SessionData& s = g_session;
    // Accepted only while onBufferChange is running, so a field can filter what was typed. The
    // clamped selection is written back through the pointers; a null pointer counts as 0.
    if (!delegate || delegate != s.delegate || !s.inChange)
        return;
    resetBuffer(text, selectionStart ? *selectionStart : 0, selectionEnd ? *selectionEnd : 0, true);
    if (selectionStart)
        *selectionStart = s.selectionStart;
    if (selectionEnd)
        *selectionEnd = s.selectionEnd;
    s3eTextInputBackendResetComposition();
    s3eTextInputBackendNotifyBufferOrSelectionChanged(true);
    sendInputRect();
}

void s3eTextInputNotifyPositionChange(s3eTextInputDelegate* delegate)
{
    if (delegate && delegate == g_session.delegate)
        sendInputRect();
}

bool s3eTextInputIsActive()
{
    return g_session.delegate != nullptr;
}

bool s3eTextInputPerformDefaultShortcutAction(s3eTextInputShortcut shortcut)
{
    SessionData& s = g_session;
    if (!s.delegate)
        return false;
    const s3eTextEditBuffer& b = s.buffer;
    // With a selection, moves to the left start from its beginning and moves to the right from its
    // end. For 2 to 4 in "abcdef", caret left gives 1 and caret right gives 5.
    const int32 ss = s.selectionStart, se = s.selectionEnd;
    const int32 len = (int32)b.length;
    const bool selected = ss < se;
    auto at = [](int64 p) { return (int32)p; };
    switch (shortcut) {
    case S3E_TEXT_INPUT_CARET_LEFT: {
        const int32 p = at(b.cursorToPreviousLetter(ss));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_RIGHT: {
        const int32 p = at(b.cursorToNextLetter(se));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_WORD_START: {
        const int32 p = at(b.cursorToWordStart(ss));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_WORD_END: {
        const int32 p = at(b.cursorToWordEnd(se));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_LINE_START: {
        const int32 p = at(b.cursorToLineStart(ss));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_LINE_END: {
        const int32 p = at(b.cursorToLineEnd(se));
        return moveSelection(p, p);
    }
    case S3E_TEXT_INPUT_CARET_TEXT_START:
        return moveSelection(0, 0);
    case S3E_TEXT_INPUT_CARET_TEXT_END:
        return moveSelection(len, len);
    case S3E_TEXT_INPUT_DELETE_BACKWARD:
        // With no selection, the range runs from the neighbouring letter to the caret. At the
        // start of the text that range is empty, and userEdit returns false.
        return selected ? userEdit(ss, se, "", 0) : userEdit(at(b.cursorToPreviousLetter(ss)), ss, "", 0);
    case S3E_TEXT_INPUT_DELETE_FORWARD:
        return selected ? userEdit(ss, se, "", 0) : userEdit(se, at(b.cursorToNextLetter(se)), "", 0);
    case S3E_TEXT_INPUT_DELETE_WORD_BACKWARD:
        return selected ? userEdit(ss, se, "", 0) : userEdit(at(b.cursorToWordStart(ss)), ss, "", 0);
    case S3E_TEXT_INPUT_DELETE_WORD_FORWARD:
        return selected ? userEdit(ss, se, "", 0) : userEdit(se, at(b.cursorToWordEnd(se)), "", 0);
    case S3E_TEXT_INPUT_CUT:
        // The text is deleted only after the clipboard has accepted it, so a failed copy loses
        // nothing.
        return selected && setClipboard(ss, se) && userEdit(ss, se, "", 0);
    case S3E_TEXT_INPUT_COPY:
        return selected && setClipboard(ss, se);
    case S3E_TEXT_INPUT_PASTE:
        return paste();
    case S3E_TEXT_INPUT_SELECT_ALL:
        return moveSelection(0, len);
    case S3E_TEXT_INPUT_NEW_LINE:
        return userEdit(ss, se, "\n", 1);
    default:
        return false;
    }
}

extern "C" s3eBool s3eTextInputHandleSDLEvent(const void* sdlEvent)
{
    const SDL_Event* e = static_cast<const SDL_Event*>(sdlEvent);
    SessionData& s = g_session;
    if (!e || !s.delegate)
        return S3E_FALSE;
    // The back end sees the event first. S3E_TRUE means the event was consumed; raw-input sessions
    // let key events through after this point.
    if (s3eTextInputBackendHandleSDLEvent(e))
        return S3E_TRUE;
    if (e->type == SDL_KEYUP) {
        if (s.rawInput)
            return S3E_FALSE;
        return isKeyTypingEvent(e) && !keyboardHoldsKey(e->key) ? S3E_TRUE : S3E_FALSE;
    }
    if (e->type != SDL_KEYDOWN || s.rawInput)
        return S3E_FALSE;
    const int32 command = commandForKey(e->key);
    // No text is inserted here from a plain key press. Typing keys are still consumed, while
    // others, such as F1, are passed on.
    if (command == 0)
        return isKeyTypingEvent(e) ? S3E_TRUE : S3E_FALSE;
    const int32 answer = s.delegate->onShortcut((s3eTextInputShortcut)command);
    if (answer == S3E_TEXT_INPUT_SHORTCUT_HANDLED)
        return S3E_TRUE;
    if (answer == S3E_TEXT_INPUT_SHORTCUT_NOT_HANDLED)
        return S3E_FALSE;
    // A default action that changes nothing returns false, and so the key is passed on instead of
    // being consumed.
    return runDefault(command) ? S3E_TRUE : S3E_FALSE;
}
