// Bitmap-font descriptors (".fnt", XML): loaded through the resource manager, beside a
// page texture, a font and a sound already registered under names a page may give, then a
// text of every ASCII letter laid out and drawn with it.
#include "FuzzFonts.h"
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResSound.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnTextSimple.h"

SKELDON_FUZZ_TARGET(bitmap_font)
{
    skeldon::fuzz::ManagerScope rm;
    static const Ptr<Kiln::Texture> page = skeldon::fuzz::MakeTexture(64, 64);
    rm->Add(Kiln::ResTexture::CreateFromTexture(page, "fonts/page.png"));
    rm->GetFontBM(skeldon::fuzz::SmallFontFile());
    rm->Add(Kiln::ResSound::Create("fonts/sound.png", false));
    const std::string file = skeldon::fuzz::WriteInput("fonts/fuzz.fnt", data, size);
    Kiln::FontSimple* font = rm->GetFontBM(file.c_str());
    if (font) {
        std::string letters;
        for (char c = 32; c < 127; ++c)
            letters += c;
        Ptr<Kiln::TextSimple> text(new Kiln::TextSimple());
        text->SetFont(font);
        text->SetText(Kiln::String((letters + "\n\xc3\xa9\xe2\x82\xac AVAV To").c_str()), Kiln::TEXT_MODE_PLAIN);
        skeldon::fuzz::DrawText(*text);
    }
    return 0;
}
