/*
 * Stores a font's glyphs in a hash table with a 256-entry pointer cache in front of it for low
 * code points. A lookup tries the cache, then the table; FindOrLoadGlyph goes on to the virtual
 * LoadGlyph, kerns the result against the known glyphs and stores it. The cached and returned
 * pointers aim into the table, so an entry must never be erased.
 */
#include "Kiln/KilnFontSimple.h"

namespace Kiln {

FontSimple::FontSimple()
{
    glyphs.max_load_factor(1.0f);
}

FontSimple::~FontSimple() = default;

bool FontSimple::LoadGlyph(int32_t, Glyph&)
{
    return false;
}

int32_t FontSimple::GetKerning(int32_t, int32_t) const
{
    return 0;
}

void FontSimple::Init(const char* fontName, int32_t fontSize, int32_t baseline, int32_t height)
{
    name = String(fontName ? fontName : "");
    size = fontSize;
    baselineDistance = baseline;
    lineHeight = height;
}

void FontSimple::AddGlyph(const Glyph& glyph)
{
    // A duplicate changes neither the stored glyph nor mayKern, even when it brings pairs of its
    // own.
    if (glyphs.try_emplace(glyph.codepoint, glyph).second && !glyph.kerning.empty())
        mayKern = true;
}

const Glyph* FontSimple::FindGlyph(int32_t codepoint) const
{
    const bool low = codepoint >= 0 && codepoint < 256;
    if (low && latin1[codepoint])
        return latin1[codepoint];
    auto it = glyphs.find(codepoint);
    if (it == glyphs.end())
        return nullptr;
    // Only hits are cached, so a glyph added after a miss is still found.
    if (low)
        latin1[codepoint] = &it->second;
    return &it->second;
}

Glyph* FontSimple::FindGlyphForUpdate(int32_t codepoint)
{
    auto it = glyphs.find(codepoint);
    if (it == glyphs.end())
        return nullptr;
    mayKern = true;
    return &it->second;
}

const Glyph* FontSimple::FindOrLoadGlyph(int32_t codepoint) const
{
    if (const Glyph* found = FindGlyph(codepoint))
        return found;
    Glyph g;
    // Loading fills the table of a logically const font.
    FontSimple* self = const_cast<FontSimple*>(this);
    if (!self->LoadGlyph(codepoint, g))
        return nullptr;
    g.codepoint = codepoint;
    // Pairs with every glyph already known, both ways; the new glyph is not in the table
    // yet, so a character is never paired with itself.
    for (auto& [cp, existing] : glyphs) {
        // A pair is stored on its second glyph: -2 between 65 and a new 86 becomes kerning[65] =
        // -2 on glyph 86.
        const int32_t k = GetKerning(cp, codepoint);
        if (k != 0) {
            g.kerning[cp] = k;
            mayKern = true;
        }
    }
    for (auto& [cp, existing] : glyphs) {
        const int32_t k = GetKerning(codepoint, cp);
        if (k != 0) {
            existing.kerning[codepoint] = k;
            mayKern = true;
        }
    }
    auto [it, inserted] = glyphs.try_emplace(codepoint, std::move(g));
    return &it->second;
}

}  // namespace Kiln
