/*
 * Makes resources that hold a texture read from a file, built from image data or handed in
 * ready-made. Create builds its texture at once unless a DeferScope is alive; then it passes the
 * request to CreateDeferred, which leaves the decoding for later.
 */
#include "Kiln/KilnResTexture.h"

#include "Kiln/KilnTexture.h"

namespace Kiln {

ResTexture::~ResTexture() = default;

namespace {

// A count rather than a flag, so scopes can nest: two of them take it to 2, and Create goes on
// deferring after the inner one ends, until it is 0 again.
int deferring = 0;

}  // namespace

ResTexture::DeferScope::DeferScope()
{
    ++deferring;
}

ResTexture::DeferScope::~DeferScope()
{
    --deferring;
}

ResTexture* ResTexture::Create(const char* path, bool premultiply)
{
    if (deferring > 0)
        return CreateDeferred(path, premultiply);
    ResTexture* r = new ResTexture;
    r->name = String(path ? path : "");
    r->_CreateTexture(premultiply);
    return r;
}

ResTexture* ResTexture::CreateDeferred(const char* path, bool premultiply)
{
    ResTexture* r = new ResTexture;
    r->name = String(path ? path : "");
    r->texture = Texture::CreateDeferredTextureFromFile(r->name.c_str(), premultiply);
    return r;
}

ResTexture* ResTexture::CreateFromTexture(Texture* texture, const char* name)
{
    ResTexture* r = new ResTexture;
    r->name = String(name ? name : "");
    r->texture = texture;
    return r;
}

ResTexture* ResTexture::CreateFromImageData(const ImageData& image, const char* name)
{
    ResTexture* r = new ResTexture;
    r->name = String(name ? name : "");
    r->texture = Texture::CreateImmutableTextureFromData(image);
    return r;
}

void ResTexture::Cleanup()
{
    texture = nullptr;
}

void ResTexture::_CreateTexture(bool premultiply)
{
    texture = Texture::CreateImmutableTextureFromFile(name.c_str(), premultiply);
}

}  // namespace Kiln
