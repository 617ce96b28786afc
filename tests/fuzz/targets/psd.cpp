// Layered PSD images: read as a PSD resource (which writes the layer cache), every layer's
// texture made, then read again from that cache and its textures made again.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResPSD.h"
#include "Kiln/KilnTexture.h"

SKELDON_FUZZ_TARGET(psd)
{
    skeldon::fuzz::Remove("psd");
    const std::string file = skeldon::fuzz::WriteInput("psd/fuzz.psd", data, size);
    for (int load = 0; load < 2; ++load) {
        skeldon::fuzz::ManagerScope rm;
        Kiln::ResPSD* psd = rm->GetPSD(file.c_str());
        if (!psd)
            continue;
        for (const auto& layer : psd->GetLayers()) {
            int32_t x = 0, y = 0;
            if (Kiln::Texture* texture = psd->GetLayerTexture(layer.Get(), &x, &y))
                texture->getVirtualWidth();
            psd->GetLayer(layer->name.c_str());
        }
    }
    kgfx::test::clearFrames();
    return 0;
}
