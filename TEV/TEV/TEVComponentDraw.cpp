// Drawing a component and its subtree: each component prepares the render state (camera,
// transform, sort layer, colour, clip), draws its content, then its children and its
// particles, and restores the state for its siblings.
#include "TEV/TEVComponent.h"

#include "TEV/TEVEventSession.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnUtils.h"

#include "s3eSurface.h"

#include <algorithm>

namespace TEV {

namespace {

// The sort-layer byte: the scene in the upper four bits, the layer (-1 .. 14) in the lower.
uint8_t packSortLayer(int32_t sceneIndex, int32_t layer)
{
    return uint8_t(std::clamp(sceneIndex, 0, 15) * 16 + std::clamp(layer + 1, 0, 15));
}

// Column-major 4x4: a, then b applied to the result (a * b).
void multiplyColumnMajor(const float* a, const float* b, float* out)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

CIwColour withAlpha(CIwColour c, uint8_t alpha)
{
    c.a = alpha;
    return c;
}

}  // namespace

void Component::DrawStatic(DrawParams params)
{
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer)
        return;
    const Kiln::RenderState saved = renderer->currentState;
    if (PrepareRenderState(params)) {
        if (HasVisualState(VS_HIGHLIGHTED))
            params.highlightAlpha = visualStateParams.GetHighlightAlpha();
        if (HasVisualState(VS_GLOWING))
            drawGlow(renderer);
        DrawContent(params);
        DrawChildren(params);
        if (particleManager && particleManager->IsActive())
            drawParticles(params);
    }
    renderer->currentState = saved;
}

void Component::DrawChildren(DrawParams params)
{
    for (size_t i = 0; i < children.size(); ++i) {
        Component* const child = children[i].Get();
        if (child && child->IsVisible())
            walkMarked(*child, [&params](Component& c) { c.DrawStatic(params); });
    }
}

bool Component::PrepareRenderState(DrawParams& params)
{
    if (!(animatedValues[PARAM_WIDTH] > 0.0f) || !(animatedValues[PARAM_HEIGHT] > 0.0f))
        return false;
    Kiln::RenderState& state = params.renderer->currentState;
    if (camera) {
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        state.SetProjViewTransform(&projView[0][0]);
    }
    state.SetModelTransform(GetAnimModelTransformCenter());

    int layer = IsTimelinePlaying() ? animLayer : drawLayer;
    if (layer == kInheritLayer)
        layer = params.layer;
    params.layer = layer;
    state.SetSortKey(packSortLayer(params.sceneIndex, layer));

    params.colour = ApplyComponentColor(params.colour);

    if (!clipEnabled)
        return true;
    if (clipToBounds)
        SetDefaultScissorRect();
    const float aw = animatedValues[PARAM_WIDTH];
    const float ah = animatedValues[PARAM_HEIGHT];
    const Kiln::RectT<int> rect = GetRectInSurfacePixels(clipRect.x, aw - clipRect.width - clipRect.x, clipRect.y,
                                                         ah - clipRect.height - clipRect.y, true);
    bool visible = false;
    state.SetCurrentClipRect(params.renderer->GetViewRect(), rect, true, &visible);
    return visible;
}

CIwColour Component::ApplyComponentColor(CIwColour c) const
{
    const CIwColour own = animatedValues.colour;
    c.r = Kiln::MulChannel(c.r, own.r);
    c.g = Kiln::MulChannel(c.g, own.g);
    c.b = Kiln::MulChannel(c.b, own.b);
    c.a = Kiln::MulChannel(c.a, own.a);
    if (HasVisualState(VS_DIMMED)) {
        const float fade = visualStateParams.GetFadeKoef();
        c.r = uint8_t(float(c.r) * fade);
        c.g = uint8_t(float(c.g) * fade);
        c.b = uint8_t(float(c.b) * fade);
    }
    return c;
}

namespace {

// Whether a quad drawn now would leave every pixel as it was: the shader multiplies every
// term of a fragment by the vertex colour, so a colour of nothing at all (a component faded
// out, premultiplied) gives a fragment of nothing, which each blending mode adds as nothing.
// Such a layer over the whole screen still cost a screen's fill on a software rasteriser.
bool leavesEveryPixel(const Kiln::RenderState& state)
{
    const CIwColour c = state.colour;
    const uint32_t blend = state.Key().blendMode;
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0 && blend != Kiln::Video::None && blend != Kiln::Video::Opaque &&
           blend <= Kiln::Video::Screen;
}

}  // namespace

void Component::DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                                     uint8_t highlightAlpha, int rotation, const CIwFVec2* uvs, bool, bool)
{
    if (!renderer)
        return;
    Kiln::RenderState& state = renderer->currentState;
    state.SetTexture(texture);
    state.SetColor(colour, true);
    // The local quad is a rectangle, given by its first and third corners.
    const auto drawQuad = [&] {
        renderer->DrawRect(localQuad[0].x, localQuad[0].y, localQuad[2].x, localQuad[2].y,
                           uvs ? uvs : Kiln::Renderer::GetRectUVs(rotation));
    };
    if (!leavesEveryPixel(state))
        drawQuad();

    const auto overlay = [&](uint8_t alpha) {
        const uint32_t blend = state.Key().blendMode;
        state.SetBlendMode(Kiln::Video::Add);
        // The additive mode multiplies by alpha itself.
        state.SetColor(withAlpha(colour, alpha), false);
        drawQuad();
        state.SetBlendMode(blend);
    };
    if (highlightAlpha != 0)
        overlay(highlightAlpha);
    if (HasVisualState(VS_FLASHING))
        overlay(GetFlashingAlpha());
}

uint8_t Component::GetFlashingAlpha() const
{
    float value = 0.0f;
    if (flashingTimeline)
        if (Kiln::AnimInstance* flash = flashingTimeline->GetAnimation(VISUAL_STATE_ANIM_FLASHING_HASH))
            if (Kiln::AnimFrame* data = flash->getCurrentData())
                value = static_cast<Kiln::AnimFrameFloat*>(data)->data;
    return value > 0.0f ? uint8_t(std::min(value, 255.0f)) : 0;
}

void Component::DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                                     uint8_t highlightAlpha, int rotation)
{
    DrawComponentTexture(renderer, texture, colour, highlightAlpha, rotation, nullptr);
}

void Component::DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                                     uint8_t highlightAlpha)
{
    DrawComponentTexture(renderer, texture, colour, highlightAlpha, Kiln::NoRotation, nullptr);
}

void Component::drawGlow(Kiln::Renderer* renderer)
{
    Kiln::Texture* glow = visualStateParams.GetGlowTexture();
    if (!glow)
        return;
    Kiln::RenderState& state = renderer->currentState;
    const Kiln::RenderState saved = state;
    const float w = localQuad[2].x;
    const float h = localQuad[2].y;
    state.SetTexture(glow);
    state.SetColor(visualStateParams.GetGlowColor(), true);
    renderer->DrawRect(-0.025f * w, -0.025f * h, 1.025f * w, 1.025f * h, Kiln::Renderer::GetRectUVs(Kiln::NoRotation));
    state = saved;
}

void Component::drawParticles(const DrawParams& params)
{
    Kiln::RenderState& state = params.renderer->currentState;
    const uint8_t savedSortKey = state.Key().sortKey;
    float savedProjView[16];
    std::copy(std::begin(state.Key().projView), std::end(state.Key().projView), savedProjView);

    state.SetSortKey(packSortLayer(params.sceneIndex, particleManager->layer));
    float model[16];
    Kiln::Utils::GetMat4x4(GetAnimModelTransform(), model);
    float projView[16];
    multiplyColumnMajor(savedProjView, model, projView);
    state.SetProjViewTransform(projView);
    state.SetModelTransform(CIwFMat::g_Identity);
    particleManager->Draw(params.renderer);

    state.SetSortKey(savedSortKey);
    state.SetProjViewTransform(savedProjView);
}

void Component::SetDefaultScissorRect()
{
    const AnimatedValues& v = IsTimelinePlaying() ? animatedValues : modelValues;
    clipRect = Kiln::RectT<float>{0.0f, 0.0f, v[PARAM_WIDTH], v[PARAM_HEIGHT]};
}

Kiln::RectT<int> Component::GetRectInSurfacePixels(float left, float right, float top, float bottom,
                                                   bool clampToSurface)
{
    const float aw = animatedValues[PARAM_WIDTH];
    const float ah = animatedValues[PARAM_HEIGHT];
    const CIwFMat& toWorld = GetAnimModelTransformCenter();
    const auto world = [&](float x, float y) {
        return CIwFVec2(x * toWorld.m[0][0] + y * toWorld.m[1][0] + toWorld.t.x,
                        x * toWorld.m[0][1] + y * toWorld.m[1][1] + toWorld.t.y);
    };
    CIwFVec2 first = world(left, top);
    CIwFVec2 second = world(aw - right, ah - bottom);
    if (Kiln::Camera* cam = GetCamera()) {
        first = cam->WorldToSurfaceCoords2(first, true);
        second = cam->WorldToSurfaceCoords2(second, true);
    }
    if (clampToSurface) {
        const float sw = float(s3eSurfaceGetWidth());
        const float sh = float(s3eSurfaceGetHeight());
        first.x = std::clamp(first.x, 0.0f, sw);
        first.y = std::clamp(first.y, 0.0f, sh);
        second.x = std::clamp(second.x, first.x, std::max(first.x, sw));
        second.y = std::clamp(second.y, first.y, std::max(first.y, sh));
    }
    return Kiln::RectT<int>{int(first.x), int(first.y), int(second.x - first.x), int(second.y - first.y)};
}

Kiln::ParticleManager* Component::GetParticleManager()
{
    if (!particleManager) {
        particleManager = new Kiln::ParticleManager;
        noteWalkedChange();
    }
    return particleManager.Get();
}

void Component::AddEffect(Kiln::ParticleEffect* effect)
{
    if (!effect)
        return;
    if (EventSession* session = GetEventSession(); session && session->IsSilentLoading()) {
        // Nobody else may hold it yet: take and drop a reference so it is freed.
        const Ptr<Kiln::ParticleEffect> dropped(effect);
        return;
    }
    GetParticleManager()->effects.emplace_back(effect);
}

void Component::ClearParticleManager()
{
    particleManager = nullptr;
}

void Component::ClearAllDescendantsParticleManagers()
{
    ClearParticleManager();
    for (size_t i = 0; i < children.size(); ++i)
        if (Component* child = children[i].Get())
            child->ClearAllDescendantsParticleManagers();
}

}  // namespace TEV
