// The front end: the view table, the frame and the hand-over to the back end.
#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include "backend.h"

#include <bitset>
#include <memory>
#include <utility>

namespace kgfx {

CallbackI::~CallbackI() = default;

namespace {

struct Context {
    std::unique_ptr<Backend> backend;
    CallbackI* callback = nullptr;
    Caps caps;
    Resolution resolution;
    uint32_t debug = Debug::None;
    uint32_t frameNumber = 0;
    bool ignoredFlagsTraced = false;
    ViewState views[kMaxViews];
    std::bitset<kMaxViews> touched;
    Frame frame;  // reused, so that a frame allocates nothing
};

// What tests look at; it outlives the context so that a whole run can be inspected.
// Recorded frames are recycled through `spare`, so that once warm the recording
// allocates nothing either (the frame loop's own tests count allocations).
struct TestState {
    bool recording = false;
    bool capture = false;
    std::vector<test::RecordedFrame> frames;
    std::vector<test::RecordedFrame> spare;
    uint32_t resets = 0;
    Pixels captured;
    test::FrameHook hook = nullptr;
    void* hookUser = nullptr;
};

// Room made at init, outside any frame.
constexpr size_t kRecordedViewsReserve = 8;

Context* g_ctx = nullptr;
TestState g_test;

const char* const kRendererNames[] = {
    "Noop", "Agc", "Direct3D9", "Direct3D11", "Direct3D12", "Gnm",
    "Metal", "Nvn", "OpenGLES", "OpenGL", "Vulkan",
};

// MSAA and anisotropy change nothing here; say so once rather than every reset.
void noteIgnoredFlags(uint32_t flags)
{
    if (g_ctx->ignoredFlagsTraced || !(flags & (Reset::MsaaMask | Reset::MaxAnisotropy)))
        return;
    g_ctx->ignoredFlagsTraced = true;
    trace("kgfx: MSAA and anisotropy reset flags (0x%x) are accepted and ignored", flags);
}

void prepareRecording()
{
    TestState& t = g_test;
    while (!t.frames.empty()) {
        t.spare.push_back(std::move(t.frames.back()));
        t.frames.pop_back();
    }
    t.frames.reserve(test::kMaxRecordedFrames);
    t.spare.reserve(test::kMaxRecordedFrames);
    while (t.spare.size() < test::kMaxRecordedFrames) {
        t.spare.emplace_back();
        t.spare.back().views.reserve(kRecordedViewsReserve);
    }
}

void record(const Frame& f)
{
    TestState& t = g_test;
    if (t.frames.size() >= test::kMaxRecordedFrames) {
        t.spare.push_back(std::move(t.frames.front()));
        t.frames.erase(t.frames.begin());
    }
    if (t.spare.empty())
        t.spare.emplace_back();
    t.frames.push_back(std::move(t.spare.back()));
    t.spare.pop_back();

    test::RecordedFrame& r = t.frames.back();
    r.number = f.number;
    r.width = f.resolution.width;
    r.height = f.resolution.height;
    r.resetFlags = f.resolution.reset;
    r.views.resize(f.views.size());
    for (size_t i = 0; i < f.views.size(); ++i) {
        const ViewState& s = *f.views[i].state;
        test::RecordedView& rv = r.views[i];
        rv.id = f.views[i].id;
        rv.name.assign(s.name);
        rv.mode = s.mode;
        rv.x = s.x;
        rv.y = s.y;
        rv.width = s.width;
        rv.height = s.height;
        rv.clearFlags = s.clearFlags;
        rv.clearRgba = s.clearRgba;
        rv.clearDepth = s.clearDepth;
        rv.clearStencil = s.clearStencil;
        rv.frameBuffer = s.frameBuffer;
    }
}

ViewState* view(ViewId id)
{
    return g_ctx && id < kMaxViews ? &g_ctx->views[id] : nullptr;
}

}  // namespace

void trace(const char* format, ...)
{
    if (!g_ctx || !g_ctx->callback)
        return;
    va_list args;
    va_start(args, format);
    g_ctx->callback->traceVargs(__FILE__, (uint16_t)__LINE__, format, args);
    va_end(args);
}

const char* getRendererName(RendererType type)
{
    const size_t i = (size_t)type;
    return i < sizeof(kRendererNames) / sizeof(kRendererNames[0]) ? kRendererNames[i] : "Unknown";
}

bool init(const Init& desc)
{
    if (g_ctx)
        return false;
    std::unique_ptr<Context> ctx(new Context);
    ctx->callback = desc.callback;
    g_ctx = ctx.get();  // the back end's start traces through it

    RendererType type = desc.type;
    if (type == RendererType::Count) {
        type = RendererType::OpenGL;
    } else if (type != RendererType::Noop && type != RendererType::OpenGL) {
        trace("kgfx: the %s renderer is not available here, using OpenGL", getRendererName(type));
        type = RendererType::OpenGL;
    }
    ctx->backend = type == RendererType::Noop ? createRecordingBackend() : createGlBackend();
    ctx->caps = Caps{};
    ctx->caps.rendererType = type;
    if (!ctx->backend->init(desc, ctx->caps)) {
        trace("kgfx: the %s renderer could not start", getRendererName(type));
        g_ctx = nullptr;
        return false;
    }
    ctx->resolution = desc.resolution;
    if (ctx->resolution.format == TextureFormat::Count)
        ctx->resolution.format = TextureFormat::RGBA8;

    ctx->frame.views.reserve(kMaxViews);
    prepareRecording();
    g_test.resets = 0;
    g_test.captured = Pixels{};
    noteIgnoredFlags(ctx->resolution.reset);
    ctx.release();
    return true;
}

void shutdown()
{
    if (!g_ctx)
        return;
    g_ctx->backend->shutdown();
    delete g_ctx;
    g_ctx = nullptr;
}

void setPlatformData(const PlatformData& data)
{
    if (g_ctx)
        g_ctx->backend->setPlatformData(data);
}

void reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat format)
{
    if (!g_ctx)
        return;
    Resolution& r = g_ctx->resolution;
    r.width = width;
    r.height = height;
    r.reset = flags;
    if (format != TextureFormat::Count)
        r.format = format;
    ++g_test.resets;
    noteIgnoredFlags(flags);
    g_ctx->backend->reset(r);
}

uint32_t frame()
{
    if (!g_ctx)
        return 0;
    Frame& f = g_ctx->frame;
    f.number = ++g_ctx->frameNumber;
    f.resolution = g_ctx->resolution;
    f.views.clear();
    for (uint16_t id = 0; id < kMaxViews; ++id)
        if (g_ctx->touched[id])
            f.views.push_back(FrameView{id, &g_ctx->views[id]});

    if (g_test.recording || g_ctx->backend->type() == RendererType::Noop)
        record(f);
    Pixels captured;
    g_ctx->backend->submit(f, g_test.capture, captured);
    if (g_test.capture && !captured.rgba.empty())
        g_test.captured = std::move(captured);

    g_ctx->touched.reset();
    const uint32_t number = f.number;
    if (g_test.hook)
        g_test.hook(number, g_test.hookUser);
    return number;
}

void setDebug(uint32_t flags)
{
    if (g_ctx)
        g_ctx->debug = flags;
}

RendererType getRendererType()
{
    return g_ctx ? g_ctx->caps.rendererType : RendererType::Noop;
}

const Caps* getCaps()
{
    return g_ctx ? &g_ctx->caps : nullptr;
}

void resetView(ViewId id)
{
    if (ViewState* v = view(id))
        *v = ViewState{};
}

void setViewName(ViewId id, const char* name)
{
    if (ViewState* v = view(id))
        v->name = name ? name : "";
}

void setViewMode(ViewId id, ViewMode mode)
{
    if (ViewState* v = view(id))
        v->mode = mode;
}

void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (ViewState* v = view(id)) {
        v->x = x;
        v->y = y;
        v->width = width;
        v->height = height;
    }
}

void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil)
{
    if (ViewState* v = view(id)) {
        v->clearFlags = flags;
        v->clearRgba = rgba;
        v->clearDepth = depth;
        v->clearStencil = stencil;
    }
}

void touch(ViewId id)
{
    if (g_ctx && id < kMaxViews)
        g_ctx->touched.set(id);
}

// ---- Test side ----

namespace test {

void setRecording(bool on)
{
    g_test.recording = on;
}

const std::vector<RecordedFrame>& frames()
{
    return g_test.frames;
}

void clearFrames()
{
    prepareRecording();
}

uint32_t resetCount()
{
    return g_test.resets;
}

void setCaptureBackBuffer(bool on)
{
    g_test.capture = on;
}

void setFrameHook(FrameHook hook, void* user)
{
    g_test.hook = hook;
    g_test.hookUser = user;
}

bool backBuffer(Image& out)
{
    if (g_test.captured.rgba.empty())
        return false;
    out.width = g_test.captured.width;
    out.height = g_test.captured.height;
    out.rgba = g_test.captured.rgba;
    return true;
}

}  // namespace test

}  // namespace kgfx
