/*
 * Connects Dear ImGui to the engine renderer through four hooks: making and releasing the font
 * texture, drawing, and the screen's DPI. Drawing takes a view of its own, copies each list's
 * vertices into shared staging arrays and submits its commands one by one with their clip
 * rectangles. The renderer's state, view and target are saved before and put back afterwards, so
 * drawing that follows continues as if nothing had come between.
 */
#include "Kiln/KilnImGuiBackend.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnTextureFormat.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx.h"

#include <imgui.h>

namespace {

Kiln::Renderer* g_renderer = nullptr;
// The owning reference to the font texture; the hook hands out only a raw pointer, which is good
// for as long as this is set.
Ptr<Kiln::Texture> g_imguiFontTexture;

// The drawing code casts a command's TextureId to a Kiln::Texture, so the handle returned here has
// to be such a pointer. Rows are tightly packed at four bytes a pixel.
void* imguiCreateFontTexture(const unsigned char* pixels, int width, int height)
{
    // The image only wraps the atlas's pixels for the upload.
    Kiln::ImageData image(width, height, width * 4, Kiln::TextureFormat::R8G8B8A8, const_cast<uint8_t*>(pixels));
    g_imguiFontTexture = Kiln::Texture::CreateImmutableTextureFromData(image);
    return g_imguiFontTexture.Get();
}

void imguiReleaseFontTexture(void*)
{
    g_imguiFontTexture = nullptr;
}

float imguiScreenDpi()
{
    return Kiln::VirtualScreen::GetScreenDPI();
}

// The state every list starts from: alpha blending, no model transform, UI units to the
// display's top-left origin.
void imguiSetupState(Kiln::Renderer& r, const ImGuiIO& io)
{
    r.currentState.SetBlendMode(Kiln::Video::Alpha);
    // Three axis vectors followed by a zero translation.
    static const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    r.currentState.SetModelTransform(identity);
    float projection[16];
    // Passing the height as bottom and 0 as top makes y grow downwards. The vertices' constant z
    // of 1 lies inside the depth range 0 to 100.
    kgfx::mtxOrtho(projection, 0.0f, io.DisplaySize.x, io.DisplaySize.y, 0.0f, 0.0f, 100.0f, 0.0f,
                   kgfx::getCaps()->homogeneousDepth, kgfx::Handedness::Left);
    r.currentState.SetProjViewTransform(projection);
}

void imguiRenderDrawLists(ImDrawData* drawData)
{
    if (!g_renderer || !ImGui::GetCurrentContext())
        return;
    Kiln::Renderer& r = *g_renderer;
    const ImGuiIO& io = ImGui::GetIO();
    const float sx = io.DisplayFramebufferScale.x;
    const float sy = io.DisplayFramebufferScale.y;
    // A display that truncates to zero pixels either way has nothing to draw on; leaving here also
    // avoids allocating a view.
    if (int(io.DisplaySize.x * sx) == 0 || int(io.DisplaySize.y * sy) == 0)
        return;

    const Kiln::RenderState savedState = r.currentState;
    const uint16_t savedView = r.GetView();
    Kiln::Framebuffer* savedTarget = r.GetRenderTarget();

    const uint16_t view = r.AllocView();
    // View ids are reused every frame: whatever the id did last frame (a clear) is dropped.
    kgfx::resetView(view);
    // Overlapping windows rely on being painted in list order, which sorting by state or depth
    // would break.
    kgfx::setViewMode(view, kgfx::ViewMode::Sequential);
    kgfx::setViewName(view, "ImGUI Layer");
    kgfx::setViewRect(view, 0, 0, uint16_t(r.GetSurfaceWidth()), uint16_t(r.GetSurfaceHeight()));
    r.SetExistingView(view, nullptr);
    imguiSetupState(r, io);

    // One set of arrays serves every list and is overwritten by the next. Without a positions
    // array the loop does not run, and the state is still restored.
    CIwFVec3* positions = ImGui_TEV_StagingPositions();
    CIwFVec2* uvs = ImGui_TEV_StagingUVs();
    CIwColour* colours = ImGui_TEV_StagingColours();
    for (int n = 0; positions && n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        const int count = list->VtxBuffer.Size;
        // An oversized list ends the drawing with a break, not a return, so that the restoring
        // steps below still run.
        if (count > kImGuiTevMaxVertices)
            break;
        for (int i = 0; i < count; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            positions[i] = CIwFVec3(v.pos.x, v.pos.y, 1.0f);
            uvs[i] = CIwFVec2(v.uv.x, v.uv.y);
            // ImGui packs red into the lowest byte: 0x80FF0000 splits into 0, 0, 255 and 128.
            colours[i] = CIwColour{uint8_t(v.col), uint8_t(v.col >> 8), uint8_t(v.col >> 16), uint8_t(v.col >> 24)};
        }
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        unsigned offset = 0;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                // A marker, not a function: the list asks for the starting state again.
                imguiSetupState(r, io);
            } else if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
            } else {
                // ClipRect holds two corners in UI units, while the renderer's rectangle is origin
                // and size in pixels: (10, 20, 110, 70) at scale 2 becomes 20, 40, 200, 100.
                const Kiln::RectT<int> clip{int(cmd.ClipRect.x * sx), int(cmd.ClipRect.y * sy),
                                            int((cmd.ClipRect.z - cmd.ClipRect.x) * sx),
                                            int((cmd.ClipRect.w - cmd.ClipRect.y) * sy)};
                bool visible = false;
                r.currentState.SetCurrentClipRect(r.GetViewRect(), clip, false, &visible);
                if (visible && offset + cmd.ElemCount <= unsigned(list->IdxBuffer.Size)) {
                    r.currentState.SetTexture(static_cast<const Kiln::Texture*>(cmd.TextureId));
                    r.DrawTriangles(count, positions, uvs, colours, false, int32_t(cmd.ElemCount), indices + offset);
                }
            }
            // Counts skipped commands as well, since each one's indices follow the previous one's
            // in the shared buffer.
            offset += cmd.ElemCount;
        }
    }

    r.currentState = savedState;
    r.SetExistingView(savedView, savedTarget);
}

}  // namespace

namespace Kiln {

void InstallImGuiBackendHooks()
{
    ImGuiTevEngineHooks hooks;
    hooks.createFontTexture = imguiCreateFontTexture;
    hooks.releaseFontTexture = imguiReleaseFontTexture;
    hooks.renderDrawLists = imguiRenderDrawLists;
    hooks.screenDpi = imguiScreenDpi;
    ImGui_TEV_SetEngineHooks(hooks);
}

}  // namespace Kiln

void ImGui_TEV_SetRenderer(Kiln::Renderer* renderer)
{
    // The hooks must be in place before device objects are made, because the font texture comes
    // from one of them.
    Kiln::InstallImGuiBackendHooks();
    g_renderer = renderer;
    if (renderer && ImGui_TEV_HasContext() && !g_imguiFontTexture)
        ImGui_TEV_CreateDeviceObjects();
}

Kiln::Renderer* ImGui_TEV_GetRenderer()
{
    return g_renderer;
}
