#include "TEV/TEVTextAnimator.h"

#include "TEV/TEVBMLabel.h"

namespace TEV {

template class TextAnimator<BMLabel>;

namespace {

// Bytes of the UTF-8 character that starts with this byte (a stray continuation byte
// counts alone).
int utf8Length(unsigned char lead)
{
    if (lead >= 0xf0)
        return 4;
    if (lead >= 0xe0)
        return 3;
    if (lead >= 0xc0)
        return 2;
    return 1;
}

// An entity is short: "&amp;", "&#x1F600;".
constexpr int kLongestEntity = 12;

}  // namespace

void RevealedText::Set(const Kiln::String& value)
{
    text = value;
    pieces.clear();
    visibleCount = 0;
    const char* s = text.c_str();
    int const n = text.length();
    int i = 0;
    while (i < n) {
        int length = 1;
        bool tag = false;
        if (s[i] == '<') {
            int end = i + 1;
            while (end < n && s[end] != '>')
                ++end;
            // A "<" that opens no tag is a character of the text.
            if (end < n) {
                length = end + 1 - i;
                tag = true;
            }
        } else if (s[i] == '&') {
            int end = i + 1;
            while (end < n && end - i <= kLongestEntity && s[end] != ';' && s[end] != '&' && s[end] != '<' &&
                   s[end] != ' ')
                ++end;
            if (end < n && s[end] == ';')
                length = end + 1 - i;
        } else {
            length = utf8Length(static_cast<unsigned char>(s[i]));
        }
        if (i + length > n)
            length = n - i;
        pieces.push_back(Piece{i, length, tag});
        if (!tag)
            ++visibleCount;
        i += length;
    }
}

Kiln::String RevealedText::Reveal(int shown) const
{
    Kiln::String out;
    const char* s = text.c_str();
    int visible = 0;
    bool hiding = false;
    for (const Piece& piece : pieces) {
        if (piece.tag) {
            // Each hidden run closes before a tag, so the text's own spans stay balanced
            // and the transparent colour is the innermost one wherever it applies.
            if (hiding)
                out.Append(kHiddenClose);
            hiding = false;
            out.Append(s + piece.start, static_cast<unsigned long>(piece.length));
            continue;
        }
        if (visible >= shown && !hiding) {
            out.Append(kHiddenOpen);
            hiding = true;
        }
        out.Append(s + piece.start, static_cast<unsigned long>(piece.length));
        ++visible;
    }
    if (hiding)
        out.Append(kHiddenClose);
    return out;
}

}  // namespace TEV
