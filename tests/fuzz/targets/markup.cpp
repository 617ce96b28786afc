// Rich-text markup (labels, chat, downloaded texts): parsed, laid out and drawn with a
// bitmap font, with a registered picture and a second font for the names it may use.
#include "FuzzFonts.h"
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnTextSimple.h"

SKELDON_FUZZ_TARGET(markup)
{
    skeldon::fuzz::ManagerScope rm;
    static const Ptr<Kiln::Texture> star = skeldon::fuzz::MakeTexture(20, 10);
    static const Ptr<Kiln::Texture> strip = skeldon::fuzz::MakeTexture(64, 1);
    rm->Add(Kiln::ResTexture::CreateFromTexture(star, "icons/star.png"));
    rm->Add(Kiln::ResTexture::CreateFromTexture(strip, "icons/strip.png"));
    Kiln::FontSimple* font = rm->GetFontBM(skeldon::fuzz::SmallFontFile());
    Ptr<Kiln::TextSimple> text(new Kiln::TextSimple());
    text->SetFont(font);
    text->SetText(Kiln::String(reinterpret_cast<const char*>(data), int(size)), Kiln::TEXT_MODE_MARKUP);
    skeldon::fuzz::DrawText(*text);
    return 0;
}
