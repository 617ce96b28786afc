// Where a line of text may break, with the rules for Chinese and Japanese punctuation.
#ifndef KILN_TEXT_LINE_BREAK_H
#define KILN_TEXT_LINE_BREAK_H

#include <cstdint>

namespace Kiln {

// Whether a line may break between `previous` and `next`.
bool CanBreakLineBetween(uint32_t previous, uint32_t next);
// Only the plain space collapses.
bool IsCollapsibleWhitespace(uint32_t codepoint);

}  // namespace Kiln

#endif
