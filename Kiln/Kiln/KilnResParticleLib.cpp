/*
 * Loads a particle effects file into a library owned by the resource. While the library parses, it
 * calls back through the two factory methods, which supply the XML parser and images that fetch
 * their textures from the resource manager. Unloading drops the library, and the stored name lets
 * a later load rebuild it.
 */
#include "Kiln/KilnResParticleLib.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "kpfx/PugiXMLLoader.h"

namespace Kiln {

ResParticleLib::EffectsLibrary::~EffectsLibrary() = default;

TLFX::XMLLoader* ResParticleLib::EffectsLibrary::CreateLoader() const
{
    return new TLFX::PugiXMLLoader();
}

TLFX::AnimImage* ResParticleLib::EffectsLibrary::CreateImage() const
{
    return new ParticleImage();
}

ResParticleLib::ParticleImage::~ParticleImage() = default;

bool ResParticleLib::ParticleImage::Load(const char* filename)
{
    ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    texture = rm && filename ? rm->GetTexture(filename, true) : nullptr;
    if (!texture)
        return false;
    // A texture object alone is not enough: its resolved data must exist, with a valid handle and
    // non-zero flags.
    const TextureData* data = texture->resolvePtr();
    return data && data->handle.idx != kgfx::kInvalidHandle && data->flags != 0;
}

ResParticleLib::~ResParticleLib() = default;

ResParticleLib* ResParticleLib::Create(const char* fileName)
{
    auto* res = new ResParticleLib();
    res->Init(fileName);
    return res;
}

bool ResParticleLib::Init(const char* fileName)
{
    name = String(fileName ? fileName : "");
    library = std::make_unique<EffectsLibrary>();
    return library->Load(name.c_str(), true);
}

TLFX::Effect* ResParticleLib::GetEffect(const char* path) const
{
    return library ? library->GetEffect(path) : nullptr;
}

void ResParticleLib::_Load()
{
    // Init already made a library, even if its file failed to load, so this parses again only
    // after _Unload.
    if (!library) {
        library = std::make_unique<EffectsLibrary>();
        library->Load(name.c_str(), true);
    }
}

void ResParticleLib::_Unload()
{
    library.reset();
}

}  // namespace Kiln
