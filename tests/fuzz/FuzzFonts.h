// A small bitmap font for the targets that lay text out: 95 ASCII glyphs of 8 x 10 on one
// 128 x 128 page, with a few kerning pairs, written once as a ".fnt" descriptor.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_FONTS_H
#define SKELDON_TESTS_FUZZ_FUZZ_FONTS_H

#include "FuzzPlatform.h"

#include <fstream>
#include <string>

namespace skeldon::fuzz {

// The descriptor's name in the documents folder; its page is "fonts/small_0.png".
inline const char* SmallFontFile()
{
    static const bool written = [] {
        WritePng("fonts/small_0.png", 128, 128);
        std::ofstream out(Home() / "fonts/small.fnt");
        out << "<?xml version=\"1.0\"?>\n<font>\n<info face=\"small\" size=\"12\"/>\n"
               "<common lineHeight=\"14\" base=\"11\" scaleW=\"128\" scaleH=\"128\" pages=\"1\"/>\n"
               "<pages><page id=\"0\" file=\"small_0.png\"/></pages>\n<chars count=\"95\">\n";
        for (int c = 32; c < 127; ++c) {
            const int i = c - 32;
            out << "<char id=\"" << c << "\" x=\"" << (i % 16) * 8 << "\" y=\"" << (i / 16) * 10
                << "\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"1\" xadvance=\"9\" page=\"0\"/>\n";
        }
        out << "</chars>\n<kernings count=\"2\"><kerning first=\"65\" second=\"86\" amount=\"-2\"/>"
               "<kerning first=\"84\" second=\"111\" amount=\"-1\"/></kernings>\n</font>\n";
        return true;
    }();
    (void)written;
    return "fonts/small.fnt";
}

}  // namespace skeldon::fuzz

#endif
