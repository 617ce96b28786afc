// The texture atlas text form: pages with their settings, each followed by its regions.
#include "spine/spine.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace spine {

namespace {

// Carriage returns are trimmed too, so text with Windows line ends reads the same. A string of
// blanks gives an empty one.
std::string atlasTrim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        e--;
    return s.substr(b, e - b);
}

// "key: a, b, c" -> key and the trimmed values.
bool atlasField(const std::string& line, std::string& key, std::vector<std::string>& values)
{
    // Without a colon the outputs stay untouched and the caller takes the line as a name. Nothing
    // after the colon gives no values, and a trailing comma adds none, so callers check the count
    // before indexing.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    key = atlasTrim(line.substr(0, colon));
    values.clear();
    std::stringstream rest(line.substr(colon + 1));
    std::string v;
    while (std::getline(rest, v, ','))
        values.push_back(atlasTrim(v));
    return true;
}

// Takes the whole text or nothing: "12px" is refused because characters remain after the number.
// The range limit also catches values strtol had to cap, and keeps sums such as x + width well
// inside an int. On failure `out` is unchanged.
bool atlasInt(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end || v < -1000000 || v > 1000000)
        return false;
    out = (int)v;
    return true;
}

TextureFilter atlasFilter(const std::string& s)
{
    // The position in this table is cast to the enum, so the order must stay equal to that of
    // TextureFilter. Unlisted names give Unknown and no error.
    static const char* names[] = {"Unknown",
                                  "Nearest",
                                  "Linear",
                                  "MipMap",
                                  "MipMapNearestNearest",
                                  "MipMapLinearNearest",
                                  "MipMapNearestLinear",
                                  "MipMapLinearLinear"};
    for (int i = 0; i < 8; i++)
        if (s == names[i])
            return (TextureFilter)i;
    return TextureFilter_Unknown;
}

}  // namespace

// Failure is reported through `error`, not thrown; the atlas then has no pages or regions.
Atlas::Atlas(const String& path, TextureLoader* loader, bool createTexture) : textureLoader(loader)
{
    int length = 0;
    char* bytes = getExtension()->readFile(path, &length);
    if (!bytes) {
        error = "cannot read " + path.str();
        return;
    }
    const std::string& p = path.str();
    const size_t slash = p.find_last_of("/\\");
    // Texture paths are relative to the atlas file, so its folder is passed along. A path without
    // a separator gives an empty folder, and page names are then used as they are.
    load(bytes, (size_t)length, slash == std::string::npos ? std::string() : p.substr(0, slash), createTexture);
    delete[] bytes;
}

Atlas::Atlas(const char* data, int length, const char* dir, TextureLoader* loader, bool createTexture)
    : textureLoader(loader)
{
    load(data, length > 0 ? (size_t)length : 0, dir ? dir : "", createTexture);
}

Atlas::~Atlas()
{
    for (AtlasPage* page : pages) {
        // Only pages that hold a renderer object have something to unload. This must happen before
        // the page is deleted.
        if (textureLoader && page->getRendererObject())
            textureLoader->unload(page->getRendererObject());
        delete page;
    }
    for (AtlasRegion* r : regions)
        delete r;
}

// A linear search that returns the first match, so of several regions with one name the earliest
// in the text wins. The atlas keeps ownership.
AtlasRegion* Atlas::findRegion(const String& name)
{
    for (AtlasRegion* r : regions)
        if (r->name == name)
            return r;
    return nullptr;
}

// Reads line by line with `page` and `region` as the state: no page means the next line names one,
// a page without a region takes page settings, and after that the fields belong to the region.
void Atlas::load(const char* data, size_t length, const std::string& dir, bool createTexture)
{
    std::stringstream in(std::string(data, length));
    std::string raw, key;
    std::vector<std::string> v;
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    // Drops everything read so far, so a bad file leaves an empty atlas and not half of one.
    // Textures are loaded only after parsing, so there is nothing to unload here.
    auto fail = [&](const std::string& why) {
        error = why;
        for (AtlasPage* p : pages)
            delete p;
        for (AtlasRegion* r : regions)
            delete r;
        pages.clear();
        regions.clear();
    };
    auto pair = [&](int& a, int& b) { return v.size() >= 2 && atlasInt(v[0], a) && atlasInt(v[1], b); };
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        lineNumber++;
        const std::string line = atlasTrim(raw);
        const std::string where = " on line " + std::to_string(lineNumber);
        // A blank line closes the page, so the next line with text is the name of a new page.
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        if (!page) {
            page = new AtlasPage(line);
            // Added to the list right away, so that fail() or the destructor frees the page
            // whatever follows. Regions are handled the same way.
            pages.add(page);
            page->texturePath = dir.empty() ? line : dir + "/" + line;
            continue;
        }
        if (!atlasField(line, key, v)) {
            if (line.find(':') != std::string::npos)
                return fail("bad line" + where);
            region = new AtlasRegion;
            regions.add(region);
            region->page = page;
            region->name = line;
            continue;
        }
        // Settings come before the page's first region. Keys that aren't known here are skipped
        // without an error.
        if (!region) {
            // Page settings.
            if (key == "size") {
                if (!pair(page->width, page->height) || page->width < 0 || page->height < 0)
                    return fail("bad page size" + where);
            } else if (key == "filter" && v.size() >= 2) {
                page->minFilter = atlasFilter(v[0]);
                page->magFilter = atlasFilter(v[1]);
            } else if (key == "repeat" && !v.empty()) {
                // The value is searched for letters: "xy" repeats both ways, "x" only across, and
                // "none" has neither letter and so clamps both.
                page->uWrap = v[0].find('x') != std::string::npos ? TextureWrap_Repeat : TextureWrap_ClampToEdge;
                page->vWrap = v[0].find('y') != std::string::npos ? TextureWrap_Repeat : TextureWrap_ClampToEdge;
            } else if (key == "pma" && !v.empty()) {
                page->pma = v[0] == "true";
            }
            continue;
        }
        bool ok = true;
        if (key == "xy")
            ok = pair(region->x, region->y);
        else if (key == "size")
            ok = pair(region->width, region->height);
        else if (key == "bounds")
            ok = v.size() >= 4 && pair(region->x, region->y) && atlasInt(v[2], region->width) &&
                 atlasInt(v[3], region->height);
        else if (key == "offset") {
            // Read as whole numbers into temporaries, because pair() fills ints while the region
            // holds floats.
            int ox = 0, oy = 0;
            ok = pair(ox, oy);
            region->offsetX = (float)ox, region->offsetY = (float)oy;
        } else if (key == "orig")
            ok = pair(region->originalWidth, region->originalHeight);
        else if (key == "offsets") {
            int ox = 0, oy = 0;
            ok = v.size() >= 4 && pair(ox, oy) && atlasInt(v[2], region->originalWidth) &&
                 atlasInt(v[3], region->originalHeight);
            region->offsetX = (float)ox, region->offsetY = (float)oy;
        } else if (key == "rotate") {
            // "true" means 90 degrees and "false" leaves the default; other values must be a whole
            // number of degrees. The rotate flag is set for exactly 90, so 270 shows only in
            // degrees.
            if (!v.empty() && v[0] == "true")
                region->degrees = 90;
            else if (!v.empty() && v[0] != "false")
                ok = atlasInt(v[0], region->degrees);
            region->rotate = region->degrees == 90;
        } else if (key == "index")
            ok = !v.empty() && atlasInt(v[0], region->index);
        else if (key == "split" || key == "pad") {
            Vector<int>& out = key == "split" ? region->splits : region->pads;
            for (const std::string& s : v) {
                int n = 0;
                ok = ok && atlasInt(s, n);
                out.add(n);
            }
        } else {
            // Unknown keys are kept as extra data: names and values grow together, so the same
            // index belongs to both. atof turns text that isn't a number into 0 and raises no
            // error.
            region->names.add(String(key));
            Vector<float> values;
            for (const std::string& s : v)
                values.add((float)std::atof(s.c_str()));
            region->values.add(values);
        }
        if (!ok)
            return fail("bad value of \"" + key + "\"" + where);
        if (region->width < 0 || region->height < 0)
            return fail("negative region size" + where);
    }
    if (pages.empty())
        return fail("no pages");
    if (createTexture && textureLoader)
        for (AtlasPage* p : pages)
            textureLoader->load(*p, p->texturePath);
    for (AtlasRegion* r : regions) {
        // Without an original size, the region counts as untrimmed and its packed size is used.
        if (r->originalWidth == 0 && r->originalHeight == 0) {
            r->originalWidth = r->width;
            r->originalHeight = r->height;
        }
        // A page without a size divides by 1, which avoids a division by zero but leaves the
        // coordinates in pixels.
        const float pw = r->page->width > 0 ? (float)r->page->width : 1,
                    ph = r->page->height > 0 ? (float)r->page->height : 1;
        // A rotated region lies on the page with width and height swapped.
        const bool turned = r->degrees == 90 || r->degrees == 270;
        // On a 256 x 128 page, a 64 x 32 region at (32, 16) turned by 90 degrees gets u = 0.125, v
        // = 0.125, u2 = (32 + 32) / 256 = 0.25 and v2 = (16 + 64) / 128 = 0.625.
        r->u = r->x / pw;
        r->v = r->y / ph;
        r->u2 = (r->x + (turned ? r->height : r->width)) / pw;
        r->v2 = (r->y + (turned ? r->width : r->height)) / ph;
    }
}

// ---- Attachments from atlas regions ----

RegionAttachment* AtlasAttachmentLoader::newRegionAttachment(Skin&, const String& name, const String& path)
{
    // The region is found by path, not by the attachment's name. Without an atlas or a match the
    // result is null, so callers must check it.
    AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region)
        return nullptr;
    auto* a = new RegionAttachment(name);
    // Keeps a plain pointer to a region owned by the atlas, so the atlas has to outlive the
    // attachment.
    a->setRendererObject(region);
    a->setUVs(region->u, region->v, region->u2, region->v2, region->rotate);
    a->setRegionOffsetX(region->offsetX);
    a->setRegionOffsetY(region->offsetY);
    a->setRegionWidth((float)region->width);
    a->setRegionHeight((float)region->height);
    a->setRegionOriginalWidth((float)region->originalWidth);
    a->setRegionOriginalHeight((float)region->originalHeight);
    return a;
}

MeshAttachment* AtlasAttachmentLoader::newMeshAttachment(Skin&, const String& name, const String& path)
{
    AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region)
        return nullptr;
    auto* a = new MeshAttachment(name);
    a->setRendererObject(region);
    // A mesh gets the region's bounds and rotation separately; no vertex coordinates are worked
    // out here.
    a->setRegionU(region->u);
    a->setRegionV(region->v);
    a->setRegionU2(region->u2);
    a->setRegionV2(region->v2);
    a->setRegionRotate(region->rotate);
    a->setRegionDegrees(region->degrees);
    a->setRegionOffsetX(region->offsetX);
    a->setRegionOffsetY(region->offsetY);
    a->setRegionWidth((float)region->width);
    a->setRegionHeight((float)region->height);
    a->setRegionOriginalWidth((float)region->originalWidth);
    a->setRegionOriginalHeight((float)region->originalHeight);
    return a;
}

// Bounding boxes, like the paths, points and clipping shapes below, draw no texture, so they need
// no region and are created even without an atlas.
BoundingBoxAttachment* AtlasAttachmentLoader::newBoundingBoxAttachment(Skin&, const String& name)
{
    return new BoundingBoxAttachment(name);
}

PathAttachment* AtlasAttachmentLoader::newPathAttachment(Skin&, const String& name)
{
    return new PathAttachment(name);
}
PointAttachment* AtlasAttachmentLoader::newPointAttachment(Skin&, const String& name)
{
    return new PointAttachment(name);
}

ClippingAttachment* AtlasAttachmentLoader::newClippingAttachment(Skin&, const String& name)
{
    return new ClippingAttachment(name);
}

}  // namespace spine
