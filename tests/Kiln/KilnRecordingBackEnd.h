// Starts kgfx on the recording back end for an engine test.
#ifndef KILN_TEST_RECORDING_BACK_END_H
#define KILN_TEST_RECORDING_BACK_END_H

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <cstdint>

namespace Kiln::test {

// A surface of width × height (0: the back end's default) and the given arenas.
inline bool StartRecordingBackEnd(uint32_t width = 0, uint32_t height = 0, const kgfx::Limits& limits = {})
{
    kgfx::Init init;
    init.type = kgfx::RendererType::Noop;
    init.resolution.width = width;
    init.resolution.height = height;
    init.limits = limits;
    return kgfx::init(init);
}

// While it lives, the recording back end keeps the pixels of the textures made, for tests
// that read them back.
struct KeepTexturePixels {
    KeepTexturePixels() { kgfx::test::setKeepTexturePixels(true); }
    ~KeepTexturePixels() { kgfx::test::setKeepTexturePixels(false); }
    KeepTexturePixels(KeepTexturePixels const&) = delete;
    KeepTexturePixels& operator=(KeepTexturePixels const&) = delete;
};

}  // namespace Kiln::test

#endif
