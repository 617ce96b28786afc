// The resource kind for particle-kit effect files: one effects library, whose images take
// their textures from the resource manager, and effects found by path.
#ifndef KILN_RES_PARTICLE_LIB_H
#define KILN_RES_PARTICLE_LIB_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

#include "kpfx/AnimImage.h"
#include "kpfx/EffectsLibrary.h"

#include <memory>

namespace TLFX {
class Effect;
class XMLLoader;
}  // namespace TLFX

namespace Kiln {

class Texture;

class ResParticleLib : public Resource {
public:
    class EffectsLibrary : public TLFX::EffectsLibrary {
    public:
        ~EffectsLibrary() override;
        TLFX::XMLLoader* CreateLoader() const override;
        TLFX::AnimImage* CreateImage() const override;
    };

    // A particle image drawn with an engine texture, taken from the resource manager.
    class ParticleImage : public TLFX::AnimImage {
    public:
        ~ParticleImage() override;
        // True when the texture loaded.
        bool Load(const char* filename) override;
        // The radius is never worked out from the pixels.
        void FindRadius() override {}
        Texture* GetTexture() const { return texture.Get(); }

    private:
        Ptr<Texture> texture;
    };

    ResParticleLib() = default;
    ~ResParticleLib() override;

    // Never null: a file that is missing or does not parse gives a library without effects.
    static ResParticleLib* Create(const char* fileName);
    // Names the resource and loads a new library from the file; the load's result.
    bool Init(const char* fileName);

    // The effect of that path ("Folder/Effect"), or null (also while unloaded).
    TLFX::Effect* GetEffect(const char* path) const;
    const EffectsLibrary* GetLibrary() const { return library.get(); }
    const char* GetName() const override { return name.c_str(); }

protected:
    void _Load() override;
    void _Unload() override;

private:
    String name;
    std::unique_ptr<EffectsLibrary> library;
};

}  // namespace Kiln

#endif
