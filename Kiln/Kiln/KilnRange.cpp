#include "KilnRange.h"

#include <sstream>
#include <string>
#include <utility>

namespace Kiln {

namespace {

// Leading white space skipped, an optional sign and digits; 0 when there is no number.
int streamInt(const std::string& text)
{
    std::istringstream in(text);
    int value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

}  // namespace

void ReadIntRange(const char* cText, int& min, int& max)
{
    std::string const text(cText ? cText : "");
    size_t at = text.find('-');
    size_t width = 1;
    if (at == std::string::npos) {
        at = text.find("..");
        width = 2;
    }
    if (at != std::string::npos && at >= 1) {
        min = streamInt(text.substr(0, at));
        max = streamInt(text.substr(at + width));
    } else {
        min = max = streamInt(text);
    }
    if (max < min)
        std::swap(min, max);
}

}  // namespace Kiln
