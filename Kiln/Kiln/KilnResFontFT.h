// Outline fonts: glyphs rasterised on first use from TrueType/OpenType files (or resampled
// from colour bitmap strikes), as plain coverage or as a signed distance field, and packed
// into the resource's glyph atlas. One font chains several files; a character missing from
// one is looked up in the next. Main thread only.
#ifndef KILN_RES_FONT_FT_H
#define KILN_RES_FONT_FT_H

#include "Kiln/KilnAtlasTool.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnResFont.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// FreeType's handle types, declared here so its headers stay out of ours.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Kiln {

// The FreeType library of the process: made by ResFontFT::InitLibrary, gone after FreeLibrary.
extern FT_LibraryRec_* _library;
// Page width and height of the atlases of outline-font resources made afterwards.
extern int32_t FT_ATLAS_SIZE[2];
// A stored setting; nothing reads it.
extern int32_t FT_SNAP_SIZE;

class FontFT : public FontSimple {
public:
    // One font file of the chain.
    class FontFTInternal {
    public:
        // FreeType's flag for colour glyphs, used with fonts that carry a colour bitmap table.
        static constexpr int32_t kLoadColor = 1 << 20;

        // Opens the file; on failure the entry keeps a null face and finds nothing.
        FontFTInternal(const char* path, int32_t size, int32_t yAdjust, bool sdf);
        ~FontFTInternal();
        FontFTInternal(const FontFTInternal&) = delete;
        FontFTInternal& operator=(const FontFTInternal&) = delete;

        // 0, -1 for an empty or unreadable file (or no library), else FreeType's error.
        int32_t CreateFTFaceFromFile(const char* path);
        // Rasterises the character into the atlas; false when this file cannot provide it.
        bool LoadGlyph(MultiAtlas* atlas, int32_t codepoint, Glyph& glyph);

        // Resamples packed four-channel 8-bit pixels with a Lanczos kernel of radius `a`.
        static void LanczosResample(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh,
                                    int32_t a);
        // Turns coverage values in [0, 1] into a distance field in place: 0.5 on the outline,
        // 0 five or more pixels inside, 1 five or more pixels outside. Returns `img`.
        static float* make_distance_mapd(float* img, int32_t w, int32_t h);

        // Null when the file did not open as a font, or once the library that made it is gone.
        FT_FaceRec_* GetFace() const;
        const String& GetPath() const { return path; }
        int32_t GetSize() const { return size; }
        int32_t GetLoadFlags() const { return loadFlags; }
        int32_t GetRenderMode() const { return renderMode; }
        float GetScale() const { return scale; }
        int32_t GetYAdjust() const { return yAdjust; }
        bool IsSDF() const { return sdf; }
        bool HasKerning() const { return hasKerning; }

    private:
        String path;
        FT_FaceRec_* face = nullptr;
        int32_t size;
        int32_t loadFlags = 0;
        int32_t renderMode = 0;
        float scale = 1.0f;
        int32_t yAdjust;
        bool sdf;
        bool hasKerning = false;
        // The open file the face reads its tables and glyphs from, for as long as it lives:
        // only what FreeType keeps is in memory, not the whole file.
        struct FileStream;
        std::unique_ptr<FileStream> stream;
        // The library the face belongs to: a face of an earlier library is never touched.
        uint32_t libraryGeneration = 0;
    };

    // The atlas is the owning resource's; it is not owned here.
    explicit FontFT(MultiAtlas* atlas);
    ~FontFT() override;

    // Appends a file to the chain. The first file of the chain sets the font's metrics.
    void AddFont(const char* path, int32_t size, int32_t yAdjust, bool sdf);
    // Puts a file at the front of the chain; metrics already set stay.
    void AddPriorityFont(const char* path, int32_t size, int32_t yAdjust, bool sdf);

    bool LoadGlyph(int32_t codepoint, Glyph& glyph) override;
    int32_t GetKerning(int32_t first, int32_t second) const override;

    const std::list<FontFTInternal>& GetFontFiles() const { return fonts; }
    MultiAtlas* GetAtlas() const { return atlas; }
    // The resource going away: glyphs with pixels can no longer be made.
    void DetachAtlas() { atlas = nullptr; }

private:
    void InitMetrics(bool sdf);

    MultiAtlas* atlas;
    std::list<FontFTInternal> fonts;
};

class ResFontFT : public ResFont {
public:
    ResFontFT();
    ~ResFontFT() override;
    ResFontFT(const ResFontFT&) = delete;
    ResFontFT& operator=(const ResFontFT&) = delete;

    // Start and stop the FreeType library; they nest, so only the last FreeLibrary stops it.
    // Stopping it releases every face.
    static void InitLibrary();
    static void FreeLibrary();
    static int32_t GetSnapSize();
    static void SetSnapSize(int32_t size);
    static void SetAtlasSize(int32_t width, int32_t height);

    // A resource with an empty chain.
    static ResFontFT* Create(const char* name, bool sdf);
    void Init(const char* name, bool sdf);
    ResFontFT* AddFont(const char* path, int32_t size, int32_t yAdjust);
    ResFontFT* AddPriorityFont(const char* path, int32_t size, int32_t yAdjust);

    const char* GetName() const override { return name.c_str(); }
    FontFT* GetFont() const { return font.Get(); }
    // Name and size play no part.
    FontFT* GetFont(const char* name, int32_t size) const override;
    const std::vector<Ptr<Texture>>& GetTextures() const { return atlas.GetTextures(); }
    bool IsSDF() const { return sdf; }

protected:
    // Glyphs are made on demand: nothing to load or unload.
    void _Load() override {}
    void _Unload() override {}

private:
    MultiAtlas atlas;
    Ptr<FontFT> font;
    String name;
    bool sdf = false;
};

}  // namespace Kiln

#endif
