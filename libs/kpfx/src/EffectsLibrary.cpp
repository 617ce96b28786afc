/*
 * Fills a library from one effect file and finds its contents again by path or index. Load empties
 * the library, opens the file, loads the images and only then reads the effects, because the
 * reader is handed the library to look images up in. The vectors own the objects, while the path
 * map holds plain pointers into them, so the two must change together.
 */
#include "kpfx/EffectsLibrary.h"

#include "kpfx/AnimImage.h"
#include "kpfx/Effect.h"
#include "kpfx/PugiXMLLoader.h"

namespace TLFX {

EffectsLibrary::EffectsLibrary() = default;
EffectsLibrary::~EffectsLibrary() = default;

// The caller owns the loader; Load puts it in a unique_ptr at once.
XMLLoader* EffectsLibrary::CreateLoader() const
{
    return new PugiXMLLoader();
}

void EffectsLibrary::ClearAll()
{
    // Pointers go before what they point to: the path map, then the effects, then the images their
    // emitters use.
    effectsByPath.clear();
    effects.clear();
    images.clear();
}

bool EffectsLibrary::Load(const char* filename, bool compile)
{
    ClearAll();
    std::unique_ptr<XMLLoader> loader(CreateLoader());
    if (!loader || !filename || !loader->Open(filename))
        return false;
    for (const ImageRecord& record : loader->ReadImages()) {
        std::unique_ptr<AnimImage> image(CreateImage());
        if (!image)
            continue;
        image->SetFilename(record.url.c_str());
        // "fx/smoke.png" is named "smoke.png"; a url without a slash is its own name.
        size_t slash = record.url.rfind('/');
        image->SetName(slash == std::string::npos ? record.url.c_str() : record.url.c_str() + slash + 1);
        image->SetWidth(record.width);
        image->SetHeight(record.height);
        image->SetFramesCount(record.frames);
        image->SetIndex(record.index);
        if (record.maxRadius != 0)
            image->SetMaxRadius(record.maxRadius);
        // The settings are in place before Load runs. An image that fails is dropped, and GetImage
        // then gives null for its index.
        if (image->Load(record.url.c_str()))
            images.push_back(std::move(image));
    }
    for (auto& effect : loader->ReadEffects(*this)) {
        if (compile)
            effect->CompileAll();
        AddEffect(std::move(effect));
    }
    return true;
}

void EffectsLibrary::AddEffect(std::unique_ptr<Effect> effect)
{
    if (!effect)
        return;
    // The pointer is taken before the move and stays good as the vector grows, since only the
    // unique_ptr moves.
    effectsByPath.emplace(effect->path, effect.get());
    effects.push_back(std::move(effect));
}

Effect* EffectsLibrary::GetEffect(const char* path) const
{
    if (!path)
        return nullptr;
    auto it = effectsByPath.find(std::string_view(path));
    return it == effectsByPath.end() ? nullptr : it->second;
}

Emitter* EffectsLibrary::GetEmitter(const char* path) const
{
    if (!path)
        return nullptr;
    std::string_view p(path);
    // "Folder/Effect/Smoke" splits at the last slash into the effect "Folder/Effect" and the
    // emitter "Smoke".
    size_t slash = p.rfind('/');
    if (slash == std::string_view::npos)
        return nullptr;
    auto it = effectsByPath.find(p.substr(0, slash));
    if (it == effectsByPath.end())
        return nullptr;
    for (auto& e : it->second->emitters)
        if (e->name == p.substr(slash + 1))
            return e.get();
    return nullptr;
}

// Compares each image's own index, since dropped images make it differ from the position in the
// vector.
AnimImage* EffectsLibrary::GetImage(int index) const
{
    for (auto& image : images)
        if (image->GetIndex() == index)
            return image.get();
    return nullptr;
}

}  // namespace TLFX
