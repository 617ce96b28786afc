// The resource that holds one texture under a name: a picture file, an atlas page or
// region, or a texture made elsewhere. The texture is made with the resource and lives as
// long as it, so loading and unloading do nothing (a deferred one still decodes its file
// when first drawn).
#ifndef KILN_RES_TEXTURE_H
#define KILN_RES_TEXTURE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

namespace Kiln {

class ImageData;
class Texture;

class ResTexture : public Resource {
public:
    ResTexture() = default;
    ~ResTexture() override;

    // Each returns a new resource nobody holds yet; the caller registers it. They never
    // fail: a file that cannot be read gives the invalid texture.
    static ResTexture* Create(const char* path, bool premultiply);
    // A file's texture whose pixels are decoded at its first draw.
    static ResTexture* CreateDeferred(const char* path, bool premultiply);
    // While one lives (on the thread that makes resources), Create makes its textures as
    // CreateDeferred does: for windows and pages built long before they are shown, if ever.
    struct DeferScope {
        DeferScope();
        ~DeferScope();
        DeferScope(const DeferScope&) = delete;
        DeferScope& operator=(const DeferScope&) = delete;
    };
    static ResTexture* CreateFromTexture(Texture* texture, const char* name);
    static ResTexture* CreateFromImageData(const ImageData& image, const char* name);

    const char* GetName() const override { return name.c_str(); }
    Texture* GetTexture() const { return texture.Get(); }
    void Cleanup();
    // Replaces the texture with one loaded from the file the name names.
    void _CreateTexture(bool premultiply);

protected:
    void _Load() override {}
    void _Unload() override {}

private:
    String name;
    Ptr<Texture> texture;
};

}  // namespace Kiln

#endif
