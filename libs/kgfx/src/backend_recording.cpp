// The recording back end (type Noop): no window, no GL. The front end records what each
// frame ran; this back end only has to answer as a renderer would.
#include "backend.h"

namespace kgfx {

namespace {

class RecordingBackend final : public Backend {
public:
    RendererType type() const override { return RendererType::Noop; }

    bool init(const Init&, Caps& caps) override
    {
        // The same clip-space conventions as the GL back end, so recorded transforms are
        // the ones GL would draw with.
        caps.homogeneousDepth = true;
        caps.originBottomLeft = false;
        caps.maxTextureSize = 16384;
        return true;
    }

    void shutdown() override {}
    void setPlatformData(const PlatformData&) override {}
    void reset(const Resolution&) override {}
    void submit(const Frame&, bool, Pixels&) override {}
};

}  // namespace

std::unique_ptr<Backend> createRecordingBackend()
{
    return std::make_unique<RecordingBackend>();
}

}  // namespace kgfx
