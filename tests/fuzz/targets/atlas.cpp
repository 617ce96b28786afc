// Atlas packs (one region a line: name x y width height [rot]): loaded over a 64 x 64 page
// image, beside a font registered under a name a region may take, then every region asked
// for by name.
#include "FuzzFonts.h"
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnTexture.h"
#include "Kiln/KilnTextureAtlasHelper.h"

#include <sstream>

SKELDON_FUZZ_TARGET(atlas)
{
    static const bool page = (skeldon::fuzz::WritePng("atlas/fuzz1.png", 64, 64), true);
    (void)page;
    skeldon::fuzz::ManagerScope rm;
    rm->GetFontBM(skeldon::fuzz::SmallFontFile());
    const std::string pack = skeldon::fuzz::WriteInput("atlas/fuzz1.pack", data, size);
    Kiln::TextureAtlasHelper::LoadAtlasPage(*rm, Kiln::String(pack.c_str()), Kiln::String("atlas/fuzz1.png"), true,
                                            Kiln::String("fonts/"));
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int n = 0; n < 64 && std::getline(lines, line); ++n) {
        Kiln::TextureAtlasHelper::PackRegion region;
        if (!Kiln::TextureAtlasHelper::ParsePackLine(Kiln::StringView(line.c_str()), region))
            continue;
        const std::string name = "fonts/" + std::string(region.name.getData(), region.name.getLength());
        if (Kiln::Texture* texture = rm->GetTexture(name.c_str(), true))
            texture->getVirtualWidth();
    }
    return 0;
}
