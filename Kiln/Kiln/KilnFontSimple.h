// The font as text layout and drawing see it: glyphs by code point (a textured rectangle
// and its metrics each), the font-wide metrics, a scale factor and the distance-field
// flag. A bitmap font fills the table when it loads; an outline font overrides LoadGlyph
// and GetKerning and fills it one glyph at a time. Main thread only.
#ifndef KILN_FONT_SIMPLE_H
#define KILN_FONT_SIMPLE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTexture.h"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace Kiln {

struct Glyph {
    // On the page texture, as fractions of its size; all 0 for a glyph without pixels.
    float u = 0;
    float v = 0;
    float uvWidth = 0;
    float uvHeight = 0;
    int32_t codepoint = 0;
    int16_t width = 0;
    int16_t height = 0;
    // From the pen position to the quad's left edge.
    int16_t xOffset = 0;
    // From the baseline to the quad's top edge; negative above the baseline.
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
    int16_t yAdvance = 0;
    Ptr<Texture> texture;
    // Preceding code point -> adjustment in pixels; only non-zero amounts.
    std::map<int32_t, int32_t> kerning;
};

class FontSimple : public RefCount {
public:
    FontSimple();
    ~FontSimple() override;
    FontSimple(const FontSimple&) = delete;
    FontSimple& operator=(const FontSimple&) = delete;

    // Fills `glyph` for the code point; false when the font has no such glyph.
    virtual bool LoadGlyph(int32_t codepoint, Glyph& glyph);
    // The adjustment between `first` and a following `second`.
    virtual int32_t GetKerning(int32_t first, int32_t second) const;

    void Init(const char* name, int32_t size, int32_t baselineDistance, int32_t lineHeight);
    // Keeps the glyph already stored under the same code point.
    void AddGlyph(const Glyph& glyph);
    // Never loads.
    const Glyph* FindGlyph(int32_t codepoint) const;
    // Loads on first use; null when the font cannot provide the glyph. The pointer stays
    // valid while the font lives.
    const Glyph* GetGlyph(int32_t codepoint) const
    {
        // Most characters of most texts, asked for once per layout: no call.
        if (uint32_t(codepoint) < 256 && latin1[codepoint])
            return latin1[codepoint];
        return FindOrLoadGlyph(codepoint);
    }
    // The glyph of a code point below 256 once found, else null; no call, no load.
    const Glyph* GetFoundLatin1Glyph(uint32_t codepoint) const { return codepoint < 256 ? latin1[codepoint] : nullptr; }
    // For loaders that add kerning pairs after the glyphs.
    Glyph* FindGlyphForUpdate(int32_t codepoint);
    // False while no glyph can have a kerning pair: layout then asks no glyph for one.
    bool MayKern() const { return mayKern; }

    const String& GetName() const { return name; }
    int32_t GetSize() const { return size; }
    int32_t GetBaselineDistance() const { return baselineDistance; }
    int32_t GetLineHeight() const { return lineHeight; }
    float GetScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float s) { scaleFactor = s; }
    void SetSDF(bool on) { sdf = on; }
    bool IsSDF() const { return sdf; }
    size_t GetGlyphCount() const { return glyphs.size(); }

private:
    const Glyph* FindOrLoadGlyph(int32_t codepoint) const;

    String name;
    // Node-based, so a glyph's address survives rehashing. Loading on demand changes the
    // table behind a const lookup.
    mutable std::unordered_map<int32_t, Glyph> glyphs;
    // The glyphs of the first 256 code points once found, by code point: layout looks up
    // every character of every text, and glyphs are never removed.
    mutable const Glyph* latin1[256] = {};
    float scaleFactor = 1.0f;
    int32_t size = 0;
    int32_t baselineDistance = 0;
    int32_t lineHeight = 0;
    bool sdf = false;
    // Set for good by the first glyph that gets a pair, or may get one through
    // FindGlyphForUpdate.
    mutable bool mayKern = false;
};

}  // namespace Kiln

#endif
