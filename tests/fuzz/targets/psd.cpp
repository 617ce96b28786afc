// Layered PSD images: read as a PSD resource (which writes the layer cache), every layer's
// texture made, then read again from that cache and its textures made again. Layer names
// come out as UTF-8, and the cache gives back as many layers as the document had.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResPSD.h"
#include "Kiln/KilnTexture.h"

#include <cstdlib>

namespace {

bool isUtf8(const Kiln::String& text)
{
    for (unsigned long at = 0; at < static_cast<unsigned long>(text.length()); at = text.nextCodepointIndex(at))
        if (text.codepointAt(at) < 0)
            return false;
    return true;
}

}  // namespace

SKELDON_FUZZ_TARGET(psd)
{
    skeldon::fuzz::Remove("psd");
    const std::string file = skeldon::fuzz::WriteInput("psd/fuzz.psd", data, size);
    size_t counts[2] = {0, 0};
    for (int load = 0; load < 2; ++load) {
        skeldon::fuzz::ManagerScope rm;
        Kiln::ResPSD* psd = rm->GetPSD(file.c_str());
        if (!psd)
            continue;
        counts[load] = psd->GetLayers().size();
        for (const auto& layer : psd->GetLayers()) {
            if (!isUtf8(layer->name))
                std::abort();
            int32_t x = 0, y = 0;
            if (Kiln::Texture* texture = psd->GetLayerTexture(layer.Get(), &x, &y))
                texture->getVirtualWidth();
            psd->GetLayer(layer->name.c_str());
        }
    }
    if (counts[0] != counts[1])
        std::abort();
    kgfx::test::clearFrames();
    return 0;
}
