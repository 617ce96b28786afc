// Outline fonts (TrueType and OpenType files, the bundle's and downloaded language packs'):
// added to a font chain, plain and as a distance field, and a text of ASCII and other
// letters laid out and drawn with it, which rasterises its glyphs.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnTextSimple.h"

SKELDON_FUZZ_TARGET(outline_font)
{
    skeldon::fuzz::ManagerScope rm;
    const std::string file = skeldon::fuzz::WriteInput("fonts/fuzz.ttf", data, size);
    for (bool sdf : {false, true}) {
        Ptr<Kiln::ResFontFT> font(Kiln::ResFontFT::Create(sdf ? "fuzz-sdf" : "fuzz", sdf));
        font->AddFont(file.c_str(), 18, 0);
        Ptr<Kiln::TextSimple> text(new Kiln::TextSimple());
        text->SetFont(font->GetFont());
        text->SetText(Kiln::String("AVAWTo fi\xc3\xa9\xc3\x9f\xe2\x82\xac \xf0\x9f\x98\x80 \xd7\xa9\xd7\x9c"),
                      Kiln::TEXT_MODE_PLAIN);
        skeldon::fuzz::DrawText(*text);
    }
    return 0;
}
