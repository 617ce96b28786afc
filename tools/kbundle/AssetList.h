// The bundle's asset list (data/assets.tsv): one row per file of the rom:// tree that the
// code or the data names, with its kind, its size and how it is made.
//
//   path <TAB> kind <TAB> size <TAB> recipe <TAB> parameters
//
// path: below the rom:// root, no drive. kind: "image", "sound", or any other word for a
// file made elsewhere (fonts, atlases, particles, skeletons). size: "WxH" for an image
// ("WxH@2x": shown at W x H, drawn with twice the pixels and marked so in its PNG),
// "N ms" (or "Nms") for a sound, "-" otherwise. recipe: the drawing or synthesis recipe,
// "-" when another step of the build makes the file. parameters: "key=value" pairs joined
// by ";" (may be empty or "-"). Blank lines and lines starting with "#" are skipped.
#ifndef KBUNDLE_ASSET_LIST_H
#define KBUNDLE_ASSET_LIST_H

#include <map>
#include <string>
#include <vector>

namespace kbundle {

struct Asset {
    std::string path;
    std::string kind;
    // An image's size in pixels (its shown size times scale).
    int width = 0;
    int height = 0;
    int scale = 1;
    int durationMs = 0;
    std::string recipe;
    std::map<std::string, std::string> params;
    int line = 0;

    // The parameter, or the fallback when the row does not give it.
    std::string param(char const* key, std::string const& fallback = std::string()) const;
    int intParam(char const* key, int fallback) const;
    bool generated() const { return recipe != "-"; }
};

struct AssetList {
    std::vector<Asset> assets;
    // "file:line: why" for each row that could not be read; the good rows are kept.
    std::vector<std::string> errors;
};

AssetList ReadAssetList(std::string const& text, std::string const& fileName);
// errors holds one line when the file cannot be read.
AssetList ReadAssetListFile(std::string const& path);

// A path below the rom:// root in the one spelling the data check compares: no drive, no
// leading "/", no "\", no empty, "." or ".." part.
bool SafeBundlePath(std::string const& path);

// The bundle's atlas list (data/atlases.tsv): which pictures each atlas holds.
//
//   base <TAB> picture
//
// base: the name the code passes to LoadAtlas (pages are base1.png + base1.pack, base2...).
// picture: a bundle picture, packed under its own path so it is found by the name it has as
// a loose file. An atlas holds its pictures in the order of their rows.
struct AtlasDeclaration {
    std::string base;
    std::vector<std::string> pictures;
    int line = 0;  // of its first row
};

struct AtlasList {
    std::vector<AtlasDeclaration> atlases;  // in the order of their first rows
    std::vector<std::string> errors;        // "file:line: why"; the good rows are kept
};

AtlasList ReadAtlasList(std::string const& text, std::string const& fileName);

// A stable 32-bit hash of a text (FNV-1a), for colours, pitches and noise seeds that
// differ from name to name but never from build to build.
unsigned HashName(std::string const& text);

}  // namespace kbundle

#endif
