// Where a line of text may break, with the rules for Chinese and Japanese punctuation.
#ifndef KILN_TEXT_LINE_BREAK_H
#define KILN_TEXT_LINE_BREAK_H

#include <cstdint>

namespace Kiln {

// CanBreakLineBetween for a pair without a space whose first code point is U+3400 or later.
bool CanBreakLineBetweenWide(uint32_t previous, uint32_t next);

// Whether a line may break between `previous` and `next`. Asked for every symbol of a line
// being wrapped: inline for the usual case. Without a space, only a pair after an ideograph
// may break, and no code point below the first ideograph is one.
inline bool CanBreakLineBetween(uint32_t previous, uint32_t next)
{
    if (previous == 0x20 || next == 0x20)
        return true;
    if (previous < 0x3400)
        return false;
    return CanBreakLineBetweenWide(previous, next);
}
// Only the plain space collapses.
bool IsCollapsibleWhitespace(uint32_t codepoint);

}  // namespace Kiln

#endif
