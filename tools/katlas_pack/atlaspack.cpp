// Packs the bundle's texture atlases: for every atlas of the list, its pictures (already made
// in the bundle folder) into pages base1.png + base1.pack, base2 ... in the same folder.
//
// Usage: katlas_pack ATLAS_LIST BUNDLE_DIR [--page N]
#include "AssetList.h"
#include "AtlasPack.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    int pageSize = kbundle::kAtlasPageSize;
    if (argc == 5 && std::string(argv[3]) == "--page")
        pageSize = std::atoi(argv[4]);
    if ((argc != 3 && argc != 5) || pageSize < 16 || pageSize > 8192) {
        std::fprintf(stderr, "usage: katlas_pack ATLAS_LIST BUNDLE_DIR [--page N (16 to 8192)]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "katlas_pack: %s: cannot be opened\n", argv[1]);
        return 1;
    }
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kbundle::AtlasList const list = kbundle::ReadAtlasList(text, argv[1]);
    int failures = 0;
    for (std::string const& e : list.errors) {
        std::fprintf(stderr, "katlas_pack: %s\n", e.c_str());
        ++failures;
    }
    for (kbundle::AtlasDeclaration const& atlas : list.atlases) {
        std::string why;
        if (!kbundle::BuildAtlas(atlas, argv[2], pageSize, kbundle::kAtlasPadding, why)) {
            std::fprintf(stderr, "katlas_pack: %s:%d: atlas \"%s\": %s\n", argv[1], atlas.line, atlas.base.c_str(),
                         why.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
