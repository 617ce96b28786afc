// The resource kind for pre-rendered bitmap fonts: an XML ".fnt" descriptor with its page
// images. The whole glyph table is built when the resource is made; loading the resource
// loads its page textures.
#ifndef KILN_RES_FONT_BM_H
#define KILN_RES_FONT_BM_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnResFont.h"
#include "Kiln/KilnString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiln {

class FontSimple;

class ResFontBM : public ResFont {
public:
    ResFontBM();
    ~ResFontBM() override;

    // Three names for one operation: a new resource (nobody holds it yet) built from the
    // descriptor. A missing or malformed descriptor gives a resource without a font.
    static ResFontBM* Create(const char* path);
    static ResFontBM* CreateBM(const char* path);
    static ResFontBM* CreateSD(const char* path);

    // The descriptor "<folder>/<file>". The two flags are kept for callers; they change nothing.
    void Init(const char* folder, const char* file, bool = false, bool = false);
    void _CreateFont(const char* path, bool = false, bool = false);

    // Both arguments are ignored; null when the descriptor could not be read.
    FontSimple* GetFont(const char* name, int32_t size) const override;
    const char* GetName() const override { return name.c_str(); }
    void Cleanup();

    // The page texture resources, in descriptor order.
    size_t GetPageCount() const { return pages.size(); }
    Resource* GetPage(size_t index) const { return index < pages.size() ? pages[index].Get() : nullptr; }

protected:
    void _Load() override;
    void _Unload() override;

private:
    std::vector<Ptr<Resource>> pages;
    Ptr<FontSimple> font;
    String name;
};

}  // namespace Kiln

#endif
