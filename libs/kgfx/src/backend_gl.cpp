// The GL back end: OpenGL 3.3 core in the windowing library's GL context.
#include "backend.h"
#include "gl_functions.h"

#include <SDL.h>

#include <cstring>

namespace kgfx {

namespace gl {

const char* Functions::load(void* (*lookup)(const char* name))
{
#define KGFX_GL_LOAD(ret, fn, params)                                                              \
    fn = reinterpret_cast<ret(*) params>(lookup("gl" #fn));                                        \
    if (!fn)                                                                                       \
        return "gl" #fn;
    KGFX_GL_FUNCTIONS(KGFX_GL_LOAD)
#undef KGFX_GL_LOAD
    return nullptr;
}

}  // namespace gl

namespace {

void* lookupGl(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

class GlBackend final : public Backend {
public:
    RendererType type() const override { return RendererType::OpenGL; }

    bool init(const Init& desc, Caps& caps) override
    {
        window_ = static_cast<SDL_Window*>(desc.platformData.window);
        SDL_GLContext given = desc.platformData.context;
        if (!given) {
            if (!window_) {
                trace("kgfx: the OpenGL renderer needs a window");
                return false;
            }
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL)) {
                trace("kgfx: the window was not created for OpenGL");
                return false;
            }
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            context_ = SDL_GL_CreateContext(window_);
            if (!context_) {
                trace("kgfx: no OpenGL 3.3 core context: %s", SDL_GetError());
                return false;
            }
            ownsContext_ = true;
        } else {
            context_ = given;
            if (window_)
                SDL_GL_MakeCurrent(window_, context_);
        }

        if (const char* missing = gl_.load(lookupGl)) {
            trace("kgfx: OpenGL entry point %s is missing", missing);
            shutdown();
            return false;
        }
        gl::GLint major = 0, minor = 0;
        gl_.GetIntegerv(gl::MAJOR_VERSION, &major);
        gl_.GetIntegerv(gl::MINOR_VERSION, &minor);
        if (major * 10 + minor < 33) {
            trace("kgfx: OpenGL %d.%d is too old, 3.3 is needed", major, minor);
            shutdown();
            return false;
        }
        trace("kgfx: OpenGL %s on %s (%s)", text(gl::VERSION), text(gl::RENDERER), text(gl::VENDOR));

        gl::GLint maxTexture = 0;
        gl_.GetIntegerv(gl::MAX_TEXTURE_SIZE, &maxTexture);
        caps.homogeneousDepth = true;
        caps.originBottomLeft = false;
        caps.maxTextureSize = (uint32_t)maxTexture;

        gl_.PixelStorei(gl::UNPACK_ALIGNMENT, 1);
        gl_.PixelStorei(gl::PACK_ALIGNMENT, 1);
        gl_.Disable(gl::DEPTH_TEST);
        gl_.Disable(gl::STENCIL_TEST);
        gl_.Disable(gl::CULL_FACE);
        gl_.Disable(gl::BLEND);
        applySwapInterval(desc.resolution.reset);
        return true;
    }

    void shutdown() override
    {
        if (ownsContext_ && context_)
            SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        ownsContext_ = false;
        window_ = nullptr;
    }

    void setPlatformData(const PlatformData& data) override
    {
        if (data.window)
            window_ = static_cast<SDL_Window*>(data.window);
        if (window_ && context_)
            SDL_GL_MakeCurrent(window_, context_);
    }

    void reset(const Resolution& resolution) override { applySwapInterval(resolution.reset); }

    void submit(const Frame& frame, bool capture, Pixels& captured) override
    {
        if (!context_)
            return;
        if (window_)
            SDL_GL_MakeCurrent(window_, context_);
        int width = (int)frame.resolution.width, height = (int)frame.resolution.height;
        // The drawable is the truth about the back buffer (the window may have changed
        // since the last reset); top-left rectangles are flipped against its height.
        if (window_)
            SDL_GL_GetDrawableSize(window_, &width, &height);

        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        for (const FrameView& v : frame.views)
            runView(*v.state, width, height);

        if (capture)
            readBack(width, height, captured);
        if (window_)
            SDL_GL_SwapWindow(window_);
    }

private:
    const char* text(gl::GLenum name)
    {
        const gl::GLubyte* s = gl_.GetString(name);
        return s ? reinterpret_cast<const char*>(s) : "?";
    }

    void applySwapInterval(uint32_t flags)
    {
        const int interval = (flags & Reset::Vsync) ? 1 : 0;
        if (interval == swapInterval_)
            return;
        swapInterval_ = interval;
        // Not every window system lets the interval be set; only a lost vsync is worth a word.
        if (SDL_GL_SetSwapInterval(interval) != 0 && interval == 1)
            trace("kgfx: vsync not available: %s", SDL_GetError());
    }

    void runView(const ViewState& view, int targetWidth, int targetHeight)
    {
        int x = view.x, y = view.y, w = view.width, h = view.height;
        if (w == 0 || h == 0) {
            x = 0;
            y = 0;
            w = targetWidth;
            h = targetHeight;
        }
        // GL counts rows from the bottom.
        const int glY = targetHeight - y - h;
        gl_.Viewport(x, glY, w, h);
        if (view.clearFlags == Clear::None)
            return;

        gl_.Enable(gl::SCISSOR_TEST);
        gl_.Scissor(x, glY, w, h);
        gl::GLbitfield mask = 0;
        if (view.clearFlags & Clear::Color) {
            const uint32_t c = view.clearRgba;
            gl_.ColorMask(gl::TRUE, gl::TRUE, gl::TRUE, gl::TRUE);
            gl_.ClearColor((float)(c >> 24 & 0xff) / 255.0f, (float)(c >> 16 & 0xff) / 255.0f,
                           (float)(c >> 8 & 0xff) / 255.0f, (float)(c & 0xff) / 255.0f);
            mask |= gl::COLOR_BUFFER_BIT;
        }
        if (view.clearFlags & Clear::Depth) {
            gl_.DepthMask(gl::TRUE);
            gl_.ClearDepth(view.clearDepth);
            mask |= gl::DEPTH_BUFFER_BIT;
        }
        if (view.clearFlags & Clear::Stencil) {
            gl_.StencilMask(0xff);
            gl_.ClearStencil(view.clearStencil);
            mask |= gl::STENCIL_BUFFER_BIT;
        }
        gl_.Clear(mask);
        gl_.Disable(gl::SCISSOR_TEST);
    }

    void readBack(int width, int height, Pixels& out)
    {
        if (width <= 0 || height <= 0)
            return;
        std::vector<uint8_t> bottomUp((size_t)width * (size_t)height * 4);
        drainErrors();
        gl_.BindFramebuffer(gl::READ_FRAMEBUFFER, 0);
        gl_.ReadBuffer(gl::BACK);
        if (gl_.GetError() != gl::NO_ERROR)  // a single-buffered surface has only a front buffer
            gl_.ReadBuffer(gl::FRONT);
        gl_.ReadPixels(0, 0, width, height, gl::RGBA, gl::UNSIGNED_BYTE, bottomUp.data());
        if (gl_.GetError() != gl::NO_ERROR) {
            trace("kgfx: reading the back buffer failed");
            return;
        }
        out.width = (uint32_t)width;
        out.height = (uint32_t)height;
        out.rgba.resize(bottomUp.size());
        const size_t row = (size_t)width * 4;
        for (int r = 0; r < height; ++r)
            std::memcpy(&out.rgba[(size_t)r * row], &bottomUp[(size_t)(height - 1 - r) * row], row);
    }

    // GL keeps one flag per error kind, so a handful of reads empties it.
    void drainErrors()
    {
        for (int i = 0; i < 16 && gl_.GetError() != gl::NO_ERROR; ++i) {
        }
    }

    gl::Functions gl_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsContext_ = false;
    int swapInterval_ = -1;
};

}  // namespace

std::unique_ptr<Backend> createGlBackend()
{
    return std::make_unique<GlBackend>();
}

}  // namespace kgfx
