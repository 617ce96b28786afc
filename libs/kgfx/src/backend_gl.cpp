// The GL back end: OpenGL 3.3 core in the windowing library's GL context.
#include "backend.h"
#include "gl_functions.h"

#include <SDL.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kgfx {

namespace gl {

// Runs the front end's frames through OpenGL and owns the GL objects that stand behind its handle
// indices. Starting up makes or borrows a context, loads the entry points through it and sets up
// one vertex array and two stream buffers that all draws share. The create methods fill maps keyed
// by handle index; submitting a frame uploads its vertex and index stores, then walks views and
// their draws, looking the objects up in those maps. A second path keeps a copy of the shown
// picture in a texture, to redraw only changed parts or show it again. GL's current bindings,
// masks and scissor are shared between these steps, so their order matters.
const char* Functions::load(void* (*lookup)(const char* name))
{
// Expanded once per entry of the function list: for GetError it looks up "glGetError", casts the
// address to the entry's own signature and leaves load() with that name when the lookup gives
// null. Entries after the missing one are then not assigned. The returned name is a string
// literal, so the caller may hold on to it.
#define KGFX_GL_LOAD(ret, fn, params)                       \
    fn = reinterpret_cast<ret(*) params>(lookup("gl" #fn)); \
    if (!fn)                                                \
        return "gl" #fn;
    KGFX_GL_FUNCTIONS(KGFX_GL_LOAD)
#undef KGFX_GL_LOAD
    return nullptr;
}

}  // namespace gl

namespace {

// Adapts SDL's lookup to the signature load() takes. On some platforms the addresses belong to the
// current context, so a context has to be current before this is called.
void* lookupGl(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// The object methods (textures, frame buffers, shaders, programs) take the context to be current
// already; submit, keepLast, presentLast, setPlatformData and shutdown make it current themselves
// when there is a window. The GL objects belong to this class until they are destroyed or shutdown
// runs, while the window is borrowed and the context may be either.
class GlBackend final : public Backend {
public:
    RendererType type() const override { return RendererType::OpenGL; }

    // Gets a context, loads the entry points, checks the version, then sets the state that no
    // later call changes. Failures before a context exists return at once; those after it go
    // through shutdown, which deletes the context if it was made here.
    bool init(const Init& desc, Caps& caps) override
    {
        // May be null when the caller brings a context. Nothing here makes that context current
        // then, so the caller must have done it.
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
            // The driver reads the variable this sets while it starts, so it has to come before
            // the context is created.
            prepareGlDriver();
            // SDL reads these attributes when it creates the context; set afterwards they would
            // not touch this one.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            // SDL also makes the new context current, so unlike the borrowed one it needs no
            // separate call.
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

        // On a fresh back end the maps are empty and the object names zero at this point, so
        // shutdown calls no GL function through a table that is only partly filled.
        if (const char* missing = gl_.load(lookupGl)) {
            trace("kgfx: OpenGL entry point %s is missing", missing);
            shutdown();
            return false;
        }
        // Contexts older than 3.0 do not know these two queries and leave the zeros in place,
        // which then fails the test below. A borrowed context can be of any version: 3.2 gives 32
        // and is refused, 4.1 gives 41 and passes.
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
        // GL's clip space has depth from -w to w, which is what this flag tells the caller.
        caps.homogeneousDepth = true;
        // False although GL counts rows from the bottom: toGl flips the rectangles of the back
        // buffer and runDraw flips clip-space y for render targets, so callers work from the top
        // left throughout.
        caps.originBottomLeft = false;
        caps.maxTextureSize = (uint32_t)maxTexture;

        // Pixel rows are handed over packed. With GL's default alignment of 4, a row of three R8
        // pixels would be taken as four bytes and the rows after it would shift.
        gl_.PixelStorei(gl::UNPACK_ALIGNMENT, 1);
        gl_.PixelStorei(gl::PACK_ALIGNMENT, 1);
        // Depth test, stencil test and culling stay off, since nothing later turns them on;
        // blending is switched again for each draw. With culling off, the reversed winding that
        // the y flip of render targets causes does no harm.
        gl_.Disable(gl::DEPTH_TEST);
        gl_.Disable(gl::STENCIL_TEST);
        gl_.Disable(gl::CULL_FACE);
        gl_.Disable(gl::BLEND);
        applySwapInterval(desc.resolution.reset);
        // A frame drawn in part starts from a copy of the shown picture of eight bits a channel,
        // which holds the back buffer's pixels only when it has no more.
        if (window_) {
            // Clears old errors, so that the check after the three queries speaks of them alone.
            drainErrors();
            gl::GLint bits[3] = {0, 0, 0};
            gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
            const gl::GLenum sizes[3] = {gl::FRAMEBUFFER_ATTACHMENT_RED_SIZE, gl::FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                                         gl::FRAMEBUFFER_ATTACHMENT_BLUE_SIZE};
            for (int i = 0; i < 3; ++i)
                gl_.GetFramebufferAttachmentParameteriv(gl::FRAMEBUFFER, gl::BACK_LEFT, sizes[i], &bits[i]);
            // A failed query also counts as unsuitable: frames are then always drawn whole, which
            // needs no copy.
            drawsInPart_ = gl_.GetError() == gl::NO_ERROR && bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
        }
        // The core profile draws only with a vertex array bound. One is enough, because runDraw
        // specifies every attribute again for each draw.
        gl_.GenVertexArrays(1, &vao_);
        gl_.BindVertexArray(vao_);
        gl_.GenBuffers(1, &vbo_);
        gl_.GenBuffers(1, &ibo_);
        gl_.BindBuffer(gl::ARRAY_BUFFER, vbo_);
        gl_.BindBuffer(gl::ELEMENT_ARRAY_BUFFER, ibo_);
        // Set once, as no draw changes the equation; runDraw chooses only the factors.
        gl_.BlendEquation(gl::FUNC_ADD);
        return true;
    }

    // Deletes the GL objects while their context still exists, then forgets all names, then lets
    // go of the context. A second call finds no context and only resets fields that are already
    // reset.
    void shutdown() override
    {
        // A null DeleteBuffers means the entry points were not loaded as far as that one, so there
        // is nothing of ours in the context to delete.
        if (context_ && gl_.DeleteBuffers) {
            if (window_)
                SDL_GL_MakeCurrent(window_, context_);
            for (auto& [idx, t] : textures_)
                gl_.DeleteTextures(1, &t.id);
            for (auto& [idx, f] : frameBuffers_)
                gl_.DeleteFramebuffers(1, &f.id);
            for (auto& [idx, sh] : shaders_)
                gl_.DeleteShader(sh);
            for (auto& [idx, p] : programs_)
                gl_.DeleteProgram(p.id);
            for (auto& [flags, sampler] : samplers_)
                gl_.DeleteSamplers(1, &sampler);
            if (vbo_)
                gl_.DeleteBuffers(1, &vbo_);
            if (ibo_)
                gl_.DeleteBuffers(1, &ibo_);
            if (vao_)
                gl_.DeleteVertexArrays(1, &vao_);
            dropKeptPicture();
        }
        // Repeats what dropKeptPicture did, for the case where the block above was skipped.
        keptFrameBuffer_ = keptTexture_ = 0;
        keptWidth_ = keptHeight_ = 0;
        kept_ = presented_ = false;
        textures_.clear();
        frameBuffers_.clear();
        shaders_.clear();
        programs_.clear();
        samplers_.clear();
        vbo_ = ibo_ = vao_ = 0;
        // A borrowed context is left to its owner.
        if (ownsContext_ && context_)
            SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        ownsContext_ = false;
        window_ = nullptr;
    }

    // A null window keeps the one in use. The context given in data is not looked at: the back end
    // stays with the one it started with.
    void setPlatformData(const PlatformData& data) override
    {
        if (data.window)
            window_ = static_cast<SDL_Window*>(data.window);
        if (window_ && context_)
            SDL_GL_MakeCurrent(window_, context_);
    }

    // The new size needs no handling here, because submit asks the window for its drawable size at
    // every frame.
    void reset(const Resolution& resolution) override { applySwapInterval(resolution.reset); }

    // Uploads the frame's stores, draws either the changed parts or the whole views, refreshes the
    // kept picture, reads back if asked and swaps, in that order. Without a context it does
    // nothing and leaves captured alone.
    bool submit(const Frame& frame, bool capture, Pixels& captured, bool drawBackBuffer, const Rect16* changed,
                uint32_t numChanged) override
    {
        if (!context_)
            return false;
        // GL calls go to whichever context is current on the thread, and other code may have
        // switched it since the last frame.
        if (window_)
            SDL_GL_MakeCurrent(window_, context_);
        int width = (int)frame.resolution.width, height = (int)frame.resolution.height;
        // The drawable is the truth about the back buffer (the window may have changed
        // since the last reset); top-left rectangles are flipped against its height.
        if (window_)
            SDL_GL_GetDrawableSize(window_, &width, &height);

        gl_.BindVertexArray(vao_);
        gl_.BindBuffer(gl::ARRAY_BUFFER, vbo_);
        // Giving the buffer a whole new store lets the driver set the old one aside while draws of
        // the last frame still read it, instead of waiting for them. The draws' vertexOffset
        // counts from the start of this store.
        gl_.BufferData(gl::ARRAY_BUFFER, frame.vertexSize, frame.vertexSize ? frame.vertexData : nullptr,
                       gl::STREAM_DRAW);
        // The index buffer binding is part of the vertex array's state, so the vertex array has to
        // be bound first.
        gl_.BindBuffer(gl::ELEMENT_ARRAY_BUFFER, ibo_);
        gl_.BufferData(gl::ELEMENT_ARRAY_BUFFER, frame.indexSize, frame.indexSize ? frame.indexData : nullptr,
                       gl::STREAM_DRAW);

        // A frame that differs from the shown one only in part is drawn only there, over a copy
        // of the shown picture put back in the back buffer (which a swap leaves undefined): on a
        // software renderer the copies cost a small share of drawing every pixel again. It is
        // drawn into the back buffer as a whole frame is, to the same pixels. The first such
        // frame is drawn whole and kept, for the ones after.
        const bool keep = changed && numChanged && drawBackBuffer && window_ && drawsInPart_ &&
                          clearsWholeBackBuffer(frame, width, height) && holdPicture(width, height);
        // Here kept_ still speaks of the frame before. Working out keep came first and matters:
        // after a resize holdPicture makes a new picture and clears kept_, so that frame is drawn
        // whole and copied, and the next one can be drawn in part.
        const bool inPart = keep && kept_;
        if (inPart) {
            // The scissor test clips blits as well, and the last runView may have left it on with
            // a small rectangle.
            gl_.Disable(gl::SCISSOR_TEST);
            copyPicture(keptFrameBuffer_, 0, Rect16{0, 0, uint16_t(width), uint16_t(height)}, height);
            gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
            // Each part as the whole frame leaves it: every view over it in turn.
            for (uint32_t i = 0; i < numChanged; ++i)
                for (const FrameView& v : frame.views)
                    runView(frame, v, width, height, false, &changed[i]);
        } else {
            // A view whose frame buffer index is not in the map draws onto the back buffer, which
            // is how kInvalidHandle gets there. With drawBackBuffer off those views are passed
            // over.
            for (const FrameView& v : frame.views) {
                const auto fb = frameBuffers_.find(v.state->frameBuffer);
                if (fb != frameBuffers_.end()) {
                    gl_.BindFramebuffer(gl::FRAMEBUFFER, fb->second.id);
                    runView(frame, v, fb->second.width, fb->second.height, true, nullptr);
                } else if (drawBackBuffer) {
                    gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
                    runView(frame, v, width, height, false, nullptr);
                }
            }
        }
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        // runView leaves the scissor test on. The copies below, and keepLast after this frame,
        // need it off.
        gl_.Disable(gl::SCISSOR_TEST);
        // Has to happen before the swap, while the back buffer still holds this frame. After
        // drawing in part, the kept picture already matches outside the changed rectangles, so
        // copying those alone brings it up to date.
        if (keep) {
            if (inPart)
                for (uint32_t i = 0; i < numChanged; ++i)
                    copyPicture(0, keptFrameBuffer_, changed[i], height);
            else
                copyPicture(0, keptFrameBuffer_, Rect16{0, 0, uint16_t(width), uint16_t(height)}, height);
        }

        // Also before the swap, for the same reason.
        if (capture)
            readBack(width, height, captured);
        // Tells whether the kept picture is this frame's. When it is not, the texture stays
        // allocated and a later frame of the same size can fill it again.
        kept_ = keep;
        if (window_) {
            SDL_GL_SwapWindow(window_);
            // An undrawn back buffer is no picture to keep.
            presented_ = drawBackBuffer;
        }
        return inPart;
    }

    bool showsLastFrame() const override { return context_ && window_ && presented_; }

    void keepLast() override
    {
        // With kept_ set, the kept picture already is the last frame's, from submit or an earlier
        // call, and a second copy would gain nothing.
        if (!context_ || !window_ || !presented_ || kept_)
            return;
        SDL_GL_MakeCurrent(window_, context_);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        keepPicture(width, height);
    }

    // Leaves kept_ and the picture as they are, so it can be called again and again until the next
    // frame.
    bool presentLast(bool capture, Pixels& captured) override
    {
        if (!context_ || !window_ || !kept_)
            return false;
        SDL_GL_MakeCurrent(window_, context_);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        if (width <= 0 || height <= 0)
            return false;
        // Binds both the read and the draw target; below, only the read side moves to the kept
        // picture, so the blit lands on the back buffer.
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        gl_.Disable(gl::SCISSOR_TEST);
        // A window resized since keeps the picture at its top left, like the frames'
        // rectangles; what it does not cover is black.
        const int w = std::min(width, keptWidth_), h = std::min(height, keptHeight_);
        if (w != width || h != height) {
            // A clear obeys the colour mask, and the last draw may have closed some channels.
            gl_.ColorMask(gl::TRUE, gl::TRUE, gl::TRUE, gl::TRUE);
            gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            gl_.Clear(gl::COLOR_BUFFER_BIT);
        }
        gl_.BindFramebuffer(gl::READ_FRAMEBUFFER, keptFrameBuffer_);
        // Rows count from the bottom, so the tops are lined up by hand. A picture 100 rows high in
        // a window of 80 copies rows 20 to 100 onto 0 to 80, losing the bottom; in a window of 120
        // it copies all rows onto 20 to 120 and leaves the 20 below black.
        gl_.BlitFramebuffer(0, keptHeight_ - h, w, keptHeight_, 0, height - h, w, height, gl::COLOR_BUFFER_BIT,
                            gl::NEAREST);
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        if (capture)
            readBack(width, height, captured);
        SDL_GL_SwapWindow(window_);
        return true;
    }

    // GL's internal format, format and type for each of ours.
    struct GlFormat {
        // An internal format of 0 marks a format this back end cannot make.
        gl::GLenum internal = 0, format = 0, type = 0;
        // Compressed formats are uploaded by byte count, so format and type stay 0 for them.
        bool compressed = false;
    };
    static GlFormat glFormat(TextureFormat f)
    {
        switch (f) {
        // The core profile has no alpha-only format, so A8 is stored in the red channel and
        // createTexture sets a swizzle that brings it back as alpha.
        case TextureFormat::A8:
        case TextureFormat::R8:
            return {gl::R8, gl::RED, gl::UNSIGNED_BYTE};
        case TextureFormat::RG8:
            return {gl::RG8, gl::RG, gl::UNSIGNED_BYTE};
        case TextureFormat::RGB8:
            return {gl::RGB8, gl::RGB, gl::UNSIGNED_BYTE};
        case TextureFormat::RGBA8:
            return {gl::RGBA8, gl::RGBA, gl::UNSIGNED_BYTE};
        case TextureFormat::BGRA8:
            // Stored like RGBA8; the byte order matters only during the upload, where GL reorders
            // it.
            return {gl::RGBA8, gl::BGRA, gl::UNSIGNED_BYTE};
        // The 16-bit pixels are one little-endian word each, red (blue for B5G6R5) in
        // the top bits: GL's packed types read them so on a little-endian machine.
        case TextureFormat::RGB5A1:
            return {gl::RGB5_A1, gl::RGBA, gl::UNSIGNED_SHORT_5_5_5_1};
        case TextureFormat::RGBA4:
            return {gl::RGBA4, gl::RGBA, gl::UNSIGNED_SHORT_4_4_4_4};
        case TextureFormat::R5G6B5:
            return {gl::RGB565, gl::RGB, gl::UNSIGNED_SHORT_5_6_5};
        case TextureFormat::B5G6R5:
            // Reversed packing puts red in the low bits: the word 0xF800 is full blue here and
            // full red in R5G6B5.
            return {gl::RGB565, gl::RGB, gl::UNSIGNED_SHORT_5_6_5_REV};
        // ETC2 decoders read ETC1 data unchanged.
        case TextureFormat::ETC1:
            return {gl::COMPRESSED_RGB8_ETC2, 0, 0, true};
        default:
            return {};
        }
    }

    // Null data allocates storage without defined contents. The texture flags are not used here,
    // because wrapping and filtering come from the sampler object bound at each draw. The map gets
    // its entry only when the driver has accepted everything.
    bool createTexture(uint16_t idx, const TextureInfo& info, uint64_t, const uint8_t* data) override
    {
        const GlFormat f = glFormat(info.format);
        if (!f.internal || !context_)
            return false;
        // The error check at the end should report this texture's errors, not older ones.
        drainErrors();
        GlTexture t;
        t.format = info.format;
        t.width = info.width;
        t.height = info.height;
        t.mips = info.numMips > 1;
        gl_.GenTextures(1, &t.id);
        // runDraw leaves whichever unit it used last active, so the unit is chosen before binding.
        gl_.ActiveTexture(gl::TEXTURE0);
        gl_.BindTexture(gl::TEXTURE_2D, t.id);
        if (f.compressed) {
            if (!data) {
                trace("kgfx: a compressed texture needs its contents");
                gl_.DeleteTextures(1, &t.id);
                return false;
            }
            // GL refuses the upload if the byte count does not match the format and size exactly.
            gl_.CompressedTexImage2D(gl::TEXTURE_2D, 0, f.internal, info.width, info.height, 0,
                                     (gl::GLsizei)textureLevelSize(info.format, info.width, info.height), data);
        } else {
            gl_.TexImage2D(gl::TEXTURE_2D, 0, (gl::GLint)f.internal, info.width, info.height, 0, f.format, f.type,
                           data);
        }
        // Makes shaders see (0, 0, 0, stored value). The swizzle belongs to the texture, so
        // updateTexture need not set it again.
        if (info.format == TextureFormat::A8) {
            gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_SWIZZLE_R, (gl::GLint)gl::ZERO);
            gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_SWIZZLE_G, (gl::GLint)gl::ZERO);
            gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_SWIZZLE_B, (gl::GLint)gl::ZERO);
            gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_SWIZZLE_A, (gl::GLint)gl::RED);
        }
        // Smaller levels are computed from level 0. Without data there is nothing to compute from
        // yet, and updateTexture does it later. A texture with one level is told so, since GL
        // otherwise expects a full chain and treats the texture as incomplete under a mipmap
        // filter.
        if (t.mips && data)
            gl_.GenerateMipmap(gl::TEXTURE_2D);
        else if (!t.mips)
            gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAX_LEVEL, 0);
        gl_.BindTexture(gl::TEXTURE_2D, 0);
        // Lack of memory or an unsupported size shows only in GL's error flag, as the upload calls
        // return nothing.
        if (gl_.GetError() != gl::NO_ERROR) {
            trace("kgfx: the driver refused a %ux%u texture of format %d", info.width, info.height, (int)info.format);
            gl_.DeleteTextures(1, &t.id);
            return false;
        }
        // An entry already at this index would be overwritten without its GL name being deleted,
        // so an index has to be destroyed before it is made again.
        textures_[idx] = t;
        return true;
    }

    // An index that is not alive is ignored. With mipmaps, the whole chain is computed again after
    // each update, however small the rectangle.
    void updateTexture(uint16_t idx, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const uint8_t* data) override
    {
        const auto it = textures_.find(idx);
        if (it == textures_.end())
            return;
        const GlFormat f = glFormat(it->second.format);
        gl_.ActiveTexture(gl::TEXTURE0);
        gl_.BindTexture(gl::TEXTURE_2D, it->second.id);
        gl_.TexSubImage2D(gl::TEXTURE_2D, 0, x, y, width, height, f.format, f.type, data);
        if (it->second.mips)
            gl_.GenerateMipmap(gl::TEXTURE_2D);
        gl_.BindTexture(gl::TEXTURE_2D, 0);
    }

    void destroyTexture(uint16_t idx) override
    {
        const auto it = textures_.find(idx);
        if (it == textures_.end())
            return;
        gl_.DeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }

    bool texturePixels(uint16_t, std::vector<uint8_t>&) override { return false; }

    // Wraps level 0 of an existing texture and takes its size from it. There is a colour
    // attachment only, so depth and stencil clears have nothing to act on in such a target. The
    // back buffer is bound again on both ways out.
    bool createFrameBuffer(uint16_t idx, uint16_t texture) override
    {
        const auto t = textures_.find(texture);
        if (t == textures_.end())
            return false;
        GlFrameBuffer fb;
        fb.width = t->second.width;
        fb.height = t->second.height;
        gl_.GenFramebuffers(1, &fb.id);
        gl_.BindFramebuffer(gl::FRAMEBUFFER, fb.id);
        gl_.FramebufferTexture2D(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, t->second.id, 0);
        const bool complete = gl_.CheckFramebufferStatus(gl::FRAMEBUFFER) == gl::FRAMEBUFFER_COMPLETE;
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        if (!complete) {
            gl_.DeleteFramebuffers(1, &fb.id);
            return false;
        }
        frameBuffers_[idx] = fb;
        return true;
    }

    void destroyFrameBuffer(uint16_t idx) override
    {
        const auto it = frameBuffers_.find(idx);
        if (it == frameBuffers_.end())
            return;
        gl_.DeleteFramebuffers(1, &it->second.id);
        frameBuffers_.erase(it);
    }

    // Fills out from the target's first row on; false, with out untouched, when the index is not
    // alive.
    bool readFrameBuffer(uint16_t idx, Pixels& out) override
    {
        const auto it = frameBuffers_.find(idx);
        if (it == frameBuffers_.end())
            return false;
        const GlFrameBuffer& fb = it->second;
        out.width = (uint32_t)fb.width;
        out.height = (uint32_t)fb.height;
        out.rgba.assign((size_t)fb.width * (size_t)fb.height * 4, 0);
        // Render targets keep their rows top first, so memory order is image order.
        gl_.BindFramebuffer(gl::READ_FRAMEBUFFER, fb.id);
        gl_.ReadBuffer(gl::COLOR_ATTACHMENT0);
        gl_.ReadPixels(0, 0, fb.width, fb.height, gl::RGBA, gl::UNSIGNED_BYTE, out.rgba.data());
        gl_.BindFramebuffer(gl::READ_FRAMEBUFFER, 0);
        return true;
    }

    // Traces the compiler's log and stores nothing on failure, so a later createProgram does not
    // find the index.
    bool createShader(uint16_t idx, ShaderStage stage, const char* text, uint32_t size) override
    {
        if (!context_)
            return false;
        const gl::GLuint id = gl_.CreateShader(stage == ShaderStage::Vertex ? gl::VERTEX_SHADER : gl::FRAGMENT_SHADER);
        const gl::GLint length = (gl::GLint)size;
        // Passing the length means the text need not end in a zero byte.
        gl_.ShaderSource(id, 1, &text, &length);
        gl_.CompileShader(id);
        gl::GLint ok = 0;
        gl_.GetShaderiv(id, gl::COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl_.GetShaderInfoLog(id, sizeof log, nullptr, log);
            trace("kgfx: the %s shader does not compile: %s", stage == ShaderStage::Vertex ? "vertex" : "fragment",
                  log);
            gl_.DeleteShader(id);
            return false;
        }
        shaders_[idx] = id;
        return true;
    }

    void destroyShader(uint16_t idx) override
    {
        const auto it = shaders_.find(idx);
        if (it == shaders_.end())
            return;
        gl_.DeleteShader(it->second);
        shaders_.erase(it);
    }

    // A vertex shader is required. A fragment shader index that is not alive is tolerated, and the
    // program is linked from the vertex shader alone.
    bool createProgram(uint16_t idx, uint16_t vsh, uint16_t fsh, const std::vector<ShaderUniform>& uniforms) override
    {
        const auto vs = shaders_.find(vsh);
        const auto fs = shaders_.find(fsh);
        if (vs == shaders_.end())
            return false;
        GlProgram p;
        p.id = gl_.CreateProgram();
        gl_.AttachShader(p.id, vs->second);
        if (fs != shaders_.end())
            gl_.AttachShader(p.id, fs->second);
        gl_.LinkProgram(p.id);
        // The linked program keeps its own code. Once detached, a shader can be deleted at once
        // while programs made from it live on; an attached one would only be marked for deletion.
        gl_.DetachShader(p.id, vs->second);
        if (fs != shaders_.end())
            gl_.DetachShader(p.id, fs->second);
        gl::GLint ok = 0;
        gl_.GetProgramiv(p.id, gl::LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl_.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
            trace("kgfx: link error: %s", log);
            gl_.DeleteProgram(p.id);
            return false;
        }
        // Locations do not change until a program is linked again, so they are looked up once. A
        // name the linked program does not use gives -1, which runDraw skips.
        p.mvp = gl_.GetUniformLocation(p.id, "kgfx_modelViewProj");
        for (const ShaderUniform& u : uniforms)
            p.uniforms.push_back(GlUniform{u.handle, u.type, gl_.GetUniformLocation(p.id, u.name.c_str())});
        programs_[idx] = std::move(p);
        return true;
    }

    void destroyProgram(uint16_t idx) override
    {
        const auto it = programs_.find(idx);
        if (it == programs_.end())
            return;
        gl_.DeleteProgram(it->second.id);
        programs_.erase(it);
    }

private:
    // GL returns null for a string it cannot give, and that must not reach the trace's %s.
    const char* text(gl::GLenum name)
    {
        const gl::GLubyte* s = gl_.GetString(name);
        return s ? reinterpret_cast<const char*>(s) : "?";
    }

    // Needs a current context. The field starts at -1, so the first call always reaches SDL. The
    // interval is noted before it is tried, so a refused one is neither tried nor traced again at
    // every reset.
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

    // Rectangles count from the top left. On the back buffer GL counts rows from the
    // bottom, so they are flipped; render targets draw with clip-space y flipped instead,
    // which keeps their rows top first in memory and their rectangles unflipped.
    struct GlRect {
        int x, y, w, h;
    };
    // On a back buffer 100 rows high, a rectangle at y 10 with height 20 starts at GL row 100 - 10
    // - 20 = 70. For a render target y stays 10.
    static GlRect toGl(int x, int y, int w, int h, int targetHeight, bool renderTarget)
    {
        return GlRect{x, renderTarget ? y : targetHeight - y - h, w, h};
    }

    // Whether the frame draws only onto the back buffer and its first view clears the colour
    // of all of it, so that nothing of an earlier picture shows in the frame's.
    bool clearsWholeBackBuffer(const Frame& frame, int width, int height) const
    {
        // Drawing in part runs all views onto the back buffer, so a single view into a live frame
        // buffer rules it out.
        for (const FrameView& v : frame.views)
            if (frameBuffers_.count(v.state->frameBuffer))
                return false;
        if (frame.views.empty())
            return false;
        const ViewState& first = *frame.views.front().state;
        // A width or height of 0 means the whole target, as runView reads it.
        const bool whole = (first.width == 0 || first.height == 0) ||
                           (first.x == 0 && first.y == 0 && first.width >= width && first.height >= height);
        return whole && (first.clearFlags & Clear::Color);
    }

    // The kept picture made ready for a frame of that size; false when there is none.
    bool holdPicture(int width, int height)
    {
        if (width <= 0 || height <= 0)
            return false;
        if (!keptFrameBuffer_ || width != keptWidth_ || height != keptHeight_) {
            // Also clears kept_, which makes submit draw the next frame whole instead of patching
            // an empty picture.
            dropKeptPicture();
            if (!makeKeptPicture(width, height)) {
                // Deletes whatever makeKeptPicture had made before it failed, so that the next
                // attempt starts from zero names.
                dropKeptPicture();
                return false;
            }
        }
        return true;
    }

    // Copies a rectangle (top left first) of one picture of the back buffer's size to the same
    // place in another; 0 is the back buffer.
    void copyPicture(gl::GLuint from, gl::GLuint to, const Rect16& r, int height)
    {
        // The kept picture stores its rows bottom first like the back buffer, so the same flipped
        // rectangle fits both and neither counts as a render target. The scissor test has to be
        // off, which submit sees to before each copy and leaves so for keepPicture.
        const GlRect g = toGl(r.x, r.y, r.width, r.height, height, false);
        gl_.ColorMask(gl::TRUE, gl::TRUE, gl::TRUE, gl::TRUE);
        gl_.BindFramebuffer(gl::READ_FRAMEBUFFER, from);
        gl_.BindFramebuffer(gl::DRAW_FRAMEBUFFER, to);
        gl_.BlitFramebuffer(g.x, g.y, g.x + g.w, g.y + g.h, g.x, g.y, g.x + g.w, g.y + g.h, gl::COLOR_BUFFER_BIT,
                            gl::NEAREST);
        // Sets the read and the draw target back to the back buffer together.
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
    }

    // Runs a view's clear and draws; with `part`, only within that rectangle of the target.
    void runView(const Frame& frame, const FrameView& fv, int targetWidth, int targetHeight, bool renderTarget,
                 const Rect16* part)
    {
        const ViewState& view = *fv.state;
        int x = view.x, y = view.y, w = view.width, h = view.height;
        if (w == 0 || h == 0) {
            x = 0;
            y = 0;
            w = targetWidth;
            h = targetHeight;
        }
        // The viewport comes from the view's full rectangle even when only a part is drawn.
        // Narrowing it would scale the geometry; only the scissor below narrows, so pixels fall
        // where a whole frame puts them.
        const GlRect vr = toGl(x, y, w, h, targetHeight, renderTarget);
        gl_.Viewport(vr.x, vr.y, vr.w, vr.h);
        // What the view's clear and draws may reach.
        int cx0 = x, cy0 = y, cx1 = x + w, cy1 = y + h;
        // A view from x 0 to 100 and a part at x 40 of width 30 leave 40 to 70. Where they do not
        // meet, the view is skipped before its clear.
        if (part) {
            cx0 = std::max(cx0, (int)part->x);
            cy0 = std::max(cy0, (int)part->y);
            cx1 = std::min(cx1, (int)part->x + part->width);
            cy1 = std::min(cy1, (int)part->y + part->height);
            if (cx1 <= cx0 || cy1 <= cy0)
                return;
        }
        const GlRect cr = toGl(cx0, cy0, cx1 - cx0, cy1 - cy0, targetHeight, renderTarget);
        // GL clears ignore the viewport but obey the scissor, which is what keeps a view's clear
        // inside its rectangle.
        gl_.Enable(gl::SCISSOR_TEST);
        gl_.Scissor(cr.x, cr.y, cr.w, cr.h);
        // Clears obey the write masks too, so the mask of each buffer to be cleared is opened
        // first; the draws before may have closed colour channels.
        if (view.clearFlags != Clear::None) {
            gl::GLbitfield mask = 0;
            if (view.clearFlags & Clear::Color) {
                // Red is in the top byte: 0x000000ff is opaque black.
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
        }
        // The view owns a slice of frame.order, whose entries index frame.draws. Going through it
        // gives execution order, which can differ from submission order. The clipped rectangle is
        // passed on as the limit of each draw's scissor.
        for (uint32_t i = 0; i < fv.numDraws; ++i)
            runDraw(frame, frame.draws[frame.order[fv.firstDraw + i]], cx0, cy0, cx1 - cx0, cy1 - cy0, targetHeight,
                    renderTarget);
    }

    // Translates one 4-bit factor of the draw state; a code not listed counts as zero.
    static gl::GLenum blendFactor(uint64_t code)
    {
        switch (code) {
        case State::BlendOne:
            return gl::ONE;
        case State::BlendSrcAlpha:
            return gl::SRC_ALPHA;
        case State::BlendInvSrcAlpha:
            return gl::ONE_MINUS_SRC_ALPHA;
        case State::BlendDstColor:
            return gl::DST_COLOR;
        case State::BlendInvSrcColor:
            return gl::ONE_MINUS_SRC_COLOR;
        default:
            return gl::ZERO;
        }
    }

    // Code 0 and codes not listed draw triangle lists.
    static gl::GLenum primitive(uint64_t state)
    {
        switch ((state & State::PtMask) >> State::PtShift) {
        case 1:
            return gl::TRIANGLE_STRIP;
        case 2:
            return gl::LINES;
        case 3:
            return gl::LINE_STRIP;
        case 4:
            return gl::POINTS;
        default:
            return gl::TRIANGLES;
        }
    }

    // Sets program, uniforms, textures, masks, blending, scissor and attributes anew for each
    // draw, as draws from other views or programs may have come in between. The rectangle vx, vy,
    // vw, vh is what the view may reach, counted from the target's top left.
    void runDraw(const Frame& frame, const Draw& d, int vx, int vy, int vw, int vh, int targetHeight, bool renderTarget)
    {
        const auto pit = programs_.find(d.program);
        if (pit == programs_.end())
            return;  // an invalid program draws nothing
        const GlProgram& p = pit->second;
        gl_.UseProgram(p.id);

        // The identity, used when the draw names no matrix. Matrices are column-major, 16 floats
        // each, so matrix 3 starts at float 48.
        float mvp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (d.transform != UINT32_MAX)
            std::memcpy(mvp, &frame.transforms[(size_t)d.transform * 16], sizeof mvp);
        // Negates entries 1, 5, 9 and 13, the row that produces clip-space y. The image's top then
        // lands in row 0 of the texture, which readFrameBuffer and toGl count on.
        if (renderTarget)
            for (int c = 0; c < 4; ++c)
                mvp[c * 4 + 1] = -mvp[c * 4 + 1];
        if (p.mvp >= 0)
            gl_.UniformMatrix4fv(p.mvp, 1, gl::FALSE, mvp);

        // Values the program does not declare, or that the linker dropped, are skipped. The type
        // comes from the program's declaration and the element count from the draw. Samplers match
        // neither branch; they are set with their textures below.
        for (uint32_t i = d.uniformBegin; i < d.uniformEnd; ++i) {
            const UniformValue& v = frame.uniforms[i];
            const GlUniform* u = p.find(v.uniform);
            if (!u || u->location < 0)
                continue;
            const float* values = &frame.uniformFloats[v.offset];
            if (u->type == UniformType::Mat4)
                gl_.UniformMatrix4fv(u->location, v.num, gl::FALSE, values);
            else if (u->type == UniformType::Vec4)
                gl_.Uniform4fv(u->location, v.num, values);
        }

        // One bit per stage: a mask of 5 binds stages 0 and 2.
        for (uint8_t stage = 0; stage < kMaxTextureStages; ++stage) {
            if (!(d.textureMask & (1u << stage)))
                continue;
            const TextureBinding& b = d.textures[stage];
            gl_.ActiveTexture(gl::TEXTURE0 + stage);
            const auto t = textures_.find(b.texture);
            // A texture destroyed since the draw was queued binds 0, so the stage does not go on
            // showing what an earlier draw left there.
            gl_.BindTexture(gl::TEXTURE_2D, t != textures_.end() ? t->second.id : 0);
            // A bound sampler object overrides the texture's own wrap and filter settings, so one
            // texture can be drawn with different flags in the same frame.
            gl_.BindSampler(stage, sampler(b.flags, t != textures_.end() && t->second.mips));
            // The sampler uniform takes the stage number, not the texture's name.
            if (const GlUniform* u = p.find(b.sampler))
                if (u->location >= 0)
                    gl_.Uniform1i(u->location, stage);
        }

        const uint64_t s = d.state;
        gl_.ColorMask((s & State::WriteR) ? gl::TRUE : gl::FALSE, (s & State::WriteG) ? gl::TRUE : gl::FALSE,
                      (s & State::WriteB) ? gl::TRUE : gl::FALSE, (s & State::WriteA) ? gl::TRUE : gl::FALSE);
        // Four factors of 4 bits, lowest first: source colour, destination colour, source alpha,
        // destination alpha. A field of 0x4321 gives them codes 1, 2, 3 and 4. A field of 0 turns
        // blending off.
        const uint64_t blend = (s & State::BlendMask) >> State::BlendShift;
        if (blend) {
            gl_.Enable(gl::BLEND);
            gl_.BlendFuncSeparate(blendFactor(blend & 0xf), blendFactor(blend >> 4 & 0xf),
                                  blendFactor(blend >> 8 & 0xf), blendFactor(blend >> 12 & 0xf));
        } else {
            gl_.Disable(gl::BLEND);
        }

        // The draw's scissor within the view's rectangle (and the part of it drawn).
        int sx0 = vx, sy0 = vy, sx1 = vx + vw, sy1 = vy + vh;
        // The draw's scissor counts from the target's top left, not from the view's, so it is
        // intersected without adding the view's position.
        if (d.scissor != UINT16_MAX) {
            const Rect16& r = frame.scissors[d.scissor];
            sx0 = std::max(sx0, (int)r.x);
            sy0 = std::max(sy0, (int)r.y);
            sx1 = std::min(sx1, (int)r.x + r.width);
            sy1 = std::min(sy1, (int)r.y + r.height);
        }
        // Nothing can be seen, and a negative size would be a GL error.
        if (sx1 <= sx0 || sy1 <= sy0)
            return;
        const GlRect sr = toGl(sx0, sy0, sx1 - sx0, sy1 - sy0, targetHeight, renderTarget);
        // Set even for draws without a scissor of their own, because the draw before may have
        // narrowed it.
        gl_.Scissor(sr.x, sr.y, sr.w, sr.h);

        // Rows follow the order of Attrib, and any not listed are zeros. The row of ones leaves a
        // product unchanged in a shader that multiplies by it.
        static const float kDefaults[(int)Attrib::Count][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
        const uint16_t stride = d.layout.getStride();
        // The attribute's number is also its GL location, so vertex shaders have to place their
        // inputs at the same numbers.
        for (int a = 0; a < (int)Attrib::Count; ++a) {
            const Attrib attrib = (Attrib)a;
            if (d.layout.has(attrib)) {
                gl_.EnableVertexAttribArray((gl::GLuint)a);
                // A byte offset into the bound vertex buffer, passed as a pointer because that is
                // how GL takes it. As it includes the draw's own start, indices and DrawArrays
                // count from the draw's first vertex, so 16-bit indices reach any place in a large
                // frame.
                const uintptr_t offset = d.vertexOffset + d.layout.getOffset(attrib);
                gl_.VertexAttribPointer((gl::GLuint)a, d.layout.getNum(attrib),
                                        d.layout.getType(attrib) == AttribType::Float ? gl::FLOAT : gl::UNSIGNED_BYTE,
                                        d.layout.isNormalized(attrib) ? gl::TRUE : gl::FALSE, stride,
                                        reinterpret_cast<const void*>(offset));
            } else {
                // With its array off, an attribute reads this constant for every vertex.
                gl_.DisableVertexAttribArray((gl::GLuint)a);
                gl_.VertexAttrib4f((gl::GLuint)a, kDefaults[a][0], kDefaults[a][1], kDefaults[a][2], kDefaults[a][3]);
            }
        }
        const gl::GLenum mode = primitive(s);
        // The start is given in bytes, two per index: firstIndex 300 starts at byte 600.
        if (d.indexed)
            gl_.DrawElements(mode, (gl::GLsizei)d.numIndices, gl::UNSIGNED_SHORT,
                             reinterpret_cast<const void*>((uintptr_t)d.firstIndex * 2));
        else
            gl_.DrawArrays(mode, 0, (gl::GLsizei)d.numVertices);
    }

    // One sampler object per distinct set of flags.
    gl::GLuint sampler(uint32_t flags, bool mips)
    {
        // The top bit tells apart the same flags with and without mipmaps, since the two need
        // different minifying filters; sampler flags must therefore leave that bit free. Sampler
        // objects stay cached until shutdown.
        const uint32_t key = flags | (mips ? 0x80000000u : 0);
        auto it = samplers_.find(key);
        if (it != samplers_.end())
            return it->second;
        gl::GLuint id = 0;
        gl_.GenSamplers(1, &id);
        const auto wrap = [](uint32_t mode) {
            switch (mode) {
            case 1:
                return gl::MIRRORED_REPEAT;
            case 2:
                return gl::CLAMP_TO_EDGE;
            case 3:
                return gl::CLAMP_TO_BORDER;
            default:
                return gl::REPEAT;
            }
        };
        // Two bits per axis, for U, V and W from the bottom. A V code of 2 is stored as 8, and 8
        // >> 2 gives 2, clamp to edge.
        gl_.SamplerParameteri(id, gl::TEXTURE_WRAP_S, (gl::GLint)wrap(flags & Sampler::UMask));
        gl_.SamplerParameteri(id, gl::TEXTURE_WRAP_T, (gl::GLint)wrap((flags & Sampler::VMask) >> 2));
        gl_.SamplerParameteri(id, gl::TEXTURE_WRAP_R, (gl::GLint)wrap((flags & Sampler::WMask) >> 4));
        const bool minPoint = (flags & Sampler::MinMask) == Sampler::MinPoint;
        const bool magPoint = (flags & Sampler::MagMask) == Sampler::MagPoint;
        const bool mipPoint = (flags & Sampler::MipMask) == Sampler::MipPoint;
        // A mipmap filter is chosen only for textures that have levels; the mip flag has no effect
        // on the others.
        gl::GLenum minFilter = minPoint ? gl::NEAREST : gl::LINEAR;
        if (mips)
            minFilter = minPoint ? (mipPoint ? gl::NEAREST_MIPMAP_NEAREST : gl::NEAREST_MIPMAP_LINEAR)
                                 : (mipPoint ? gl::LINEAR_MIPMAP_NEAREST : gl::LINEAR_MIPMAP_LINEAR);
        gl_.SamplerParameteri(id, gl::TEXTURE_MIN_FILTER, (gl::GLint)minFilter);
        gl_.SamplerParameteri(id, gl::TEXTURE_MAG_FILTER, (gl::GLint)(magPoint ? gl::NEAREST : gl::LINEAR));
        samplers_.emplace(key, id);
        return id;
    }

    // Reads the back buffer and turns it top row first. On a failure, or for an empty window, out
    // is left as it was, so a caller can tell by its size.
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
        // With three rows, output row 0 comes from GL row 2, row 1 from 1 and row 2 from 0.
        for (int r = 0; r < height; ++r)
            std::memcpy(&out.rgba[(size_t)r * row], &bottomUp[(size_t)(height - 1 - r) * row], row);
    }

    // A copy of the back buffer, so that a window which must be painted again while
    // nothing new is drawn gets its picture back. Taken only when asked: a copy of every
    // frame would cost the software renderer about as much as the frame itself.
    void keepPicture(int width, int height)
    {
        // Covers an empty drawable as well, where holdPicture returns before it has touched kept_.
        if (!holdPicture(width, height)) {
            kept_ = false;
            return;
        }
        copyPicture(0, keptFrameBuffer_, Rect16{0, 0, uint16_t(width), uint16_t(height)}, height);
        kept_ = true;
    }

    // Makes a texture of that size and a frame buffer around it. The size is noted only on
    // success. On failure the names made so far stay in the fields for holdPicture to delete
    // through dropKeptPicture.
    bool makeKeptPicture(int width, int height)
    {
        drainErrors();
        gl_.GenTextures(1, &keptTexture_);
        gl_.ActiveTexture(gl::TEXTURE0);
        gl_.BindTexture(gl::TEXTURE_2D, keptTexture_);
        // No contents yet: kept_ stays false until a copy has filled it, and nobody reads it
        // before that.
        gl_.TexImage2D(gl::TEXTURE_2D, 0, (gl::GLint)gl::RGBA8, width, height, 0, gl::RGBA, gl::UNSIGNED_BYTE, nullptr);
        gl_.TexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAX_LEVEL, 0);
        gl_.BindTexture(gl::TEXTURE_2D, 0);
        gl_.GenFramebuffers(1, &keptFrameBuffer_);
        gl_.BindFramebuffer(gl::FRAMEBUFFER, keptFrameBuffer_);
        gl_.FramebufferTexture2D(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, keptTexture_, 0);
        const bool complete = gl_.CheckFramebufferStatus(gl::FRAMEBUFFER) == gl::FRAMEBUFFER_COMPLETE;
        gl_.BindFramebuffer(gl::FRAMEBUFFER, 0);
        if (!complete || gl_.GetError() != gl::NO_ERROR) {
            // Said once: a driver that refuses it refuses it at every pause.
            if (!keptRefusedTraced_)
                trace("kgfx: no room to keep a %dx%d picture; a covered window stays unpainted", width, height);
            // Not reset by shutdown, so the message comes at most once in the back end's life.
            keptRefusedTraced_ = true;
            return false;
        }
        keptWidth_ = width;
        keptHeight_ = height;
        return true;
    }

    // Copes with a half-made picture and with none at all, since each name is tested and then
    // zeroed. It needs the context current, which is why shutdown calls it before letting the
    // context go.
    void dropKeptPicture()
    {
        if (keptFrameBuffer_)
            gl_.DeleteFramebuffers(1, &keptFrameBuffer_);
        if (keptTexture_)
            gl_.DeleteTextures(1, &keptTexture_);
        keptFrameBuffer_ = keptTexture_ = 0;
        keptWidth_ = keptHeight_ = 0;
        kept_ = false;
    }

    // GL keeps one flag per error kind, so a handful of reads empties it.
    void drainErrors()
    {
        // The bound ends the loop even where every call returns an error, as can happen without a
        // current context.
        for (int i = 0; i < 16 && gl_.GetError() != gl::NO_ERROR; ++i) {
        }
    }

    struct GlTexture {
        gl::GLuint id = 0;
        // Kept so that updateTexture can find the upload format again.
        TextureFormat format = TextureFormat::Unknown;
        uint16_t width = 0, height = 0;
        // Decides both whether updates rebuild the smaller levels and which sampler a draw gets.
        bool mips = false;
    };
    struct GlFrameBuffer {
        gl::GLuint id = 0;
        int width = 0, height = 0;
    };
    struct GlUniform {
        uint16_t handle = kInvalidHandle;
        UniformType type = UniformType::Count;
        // -1 means the linked program has no such uniform.
        gl::GLint location = -1;
    };
    struct GlProgram {
        gl::GLuint id = 0;
        // Location of the transform matrix, or -1 when the shaders do not use one.
        gl::GLint mvp = -1;
        std::vector<GlUniform> uniforms;
        // Null for a uniform the program did not declare. The pointer is good only while the
        // program's entry stays unchanged.
        const GlUniform* find(uint16_t handle) const
        {
            for (const GlUniform& u : uniforms)
                if (u.handle == handle)
                    return &u;
            return nullptr;
        }
    };

    // Loaded again at each init, as the addresses may differ with a new context.
    gl::Functions gl_;
    // Keyed by the front end's handle index, like the three maps after it. An index missing from
    // its map means the object is not alive here, and lookups treat that as a normal case.
    std::unordered_map<uint16_t, GlTexture> textures_;
    std::unordered_map<uint16_t, GlFrameBuffer> frameBuffers_;
    std::unordered_map<uint16_t, gl::GLuint> shaders_;
    std::unordered_map<uint16_t, GlProgram> programs_;
    // Keyed by sampler flags plus the mipmap bit, not by handle.
    std::unordered_map<uint32_t, gl::GLuint> samplers_;
    gl::GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    gl::GLuint keptTexture_ = 0, keptFrameBuffer_ = 0;
    int keptWidth_ = 0, keptHeight_ = 0;
    bool presented_ = false;  // a frame reached the window
    bool kept_ = false;       // the kept picture is the last frame's
    bool keptRefusedTraced_ = false;
    bool drawsInPart_ = false;  // the back buffer has eight bits a colour channel
    // Borrowed from the caller and never destroyed here.
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownsContext_ = false;
    // The interval last asked for; -1 before the first.
    int swapInterval_ = -1;
};

}  // namespace

void prepareGlDriver()
{
#if defined(__linux__)
    // The software rasteriser shares a frame's tiles among as many threads as there are
    // cores. On two cores one frame in ten or more took nearly twice as long: it waited for a
    // thread the system had set aside. With twice as many threads the others take its share,
    // for a little more processor time a frame.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Without the set of allowed cores the environment is left alone and the driver picks its own
    // thread count.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    // Counts the cores this process may run on, which can be fewer than the machine has.
    const int cores = CPU_COUNT(&allowed);
    if (cores < 2)
        return;
    char count[16];
    // Four cores give 8 threads; twelve would give 24 and are held to 16.
    std::snprintf(count, sizeof count, "%d", std::min(2 * cores, 16));
    // The last argument 0 keeps a value already in the environment, so a user's own setting wins.
    setenv("LP_NUM_THREADS", count, 0);
#endif
}

// Makes no GL call; the context and everything in it wait for init.
std::unique_ptr<Backend> createGlBackend()
{
    return std::make_unique<GlBackend>();
}

}  // namespace kgfx
