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
#include <cmath>
#include <cstring>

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

// Surface pixels of a corner-relative point of a component.
CIwFVec2 toSurface(Component& c, const CIwFMat& toWorld, float x, float y)
{
    const CIwFVec2 world(x * toWorld.m[0][0] + y * toWorld.m[1][0] + toWorld.t.x,
                         x * toWorld.m[0][1] + y * toWorld.m[1][1] + toWorld.t.y);
    Kiln::Camera* cam = c.GetCamera();
    return cam ? cam->WorldToSurfaceCoords2(world, true) : world;
}

bool intersects(const Kiln::RectT<int>& a, const Kiln::RectT<int>& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The pieces of `r` outside `hole`: above and below it across the whole width, and left
// and right of it in its band.
int subtract(const Kiln::RectT<int>& r, const Kiln::RectT<int>& hole, Kiln::RectT<int>* out)
{
    if (!intersects(r, hole)) {
        out[0] = r;
        return 1;
    }
    int n = 0;
    const int right = r.x + r.width, bottom = r.y + r.height;
    const int holeRight = hole.x + hole.width, holeBottom = hole.y + hole.height;
    const int top = std::max(r.y, hole.y), low = std::min(bottom, holeBottom);
    if (hole.y > r.y)
        out[n++] = Kiln::RectT<int>{r.x, r.y, r.width, hole.y - r.y};
    if (holeBottom < bottom)
        out[n++] = Kiln::RectT<int>{r.x, holeBottom, r.width, bottom - holeBottom};
    if (hole.x > r.x)
        out[n++] = Kiln::RectT<int>{r.x, top, hole.x - r.x, low - top};
    if (holeRight < right)
        out[n++] = Kiln::RectT<int>{holeRight, top, right - holeRight, low - top};
    return n;
}

}  // namespace

void Component::DrawStatic(DrawParams params)
{
    Kiln::Renderer* renderer = params.renderer;
    // Without a size nothing is prepared (nor drawn): there is no state to put back.
    if (!renderer || !hasDrawnSize())
        return;
    // A frame starts with cold caches: the list of children, read after the state is
    // prepared, is asked for now.
    for (size_t i = 0; i < children.size(); i += 64 / sizeof children[0])
        __builtin_prefetch(children.data() + i);
    const Kiln::RenderState saved = renderer->currentState;
    if (PrepareRenderState(params) && (covers.empty() || !drawBesideCovers(params)))
        drawPrepared(params);
    renderer->currentState.Restore(saved);
}

void Component::drawPrepared(DrawParams params)
{
    Kiln::Renderer* renderer = params.renderer;
    if (HasVisualState(VS_HIGHLIGHTED))
        params.highlightAlpha = visualStateParams.GetHighlightAlpha();
    if (HasVisualState(VS_GLOWING))
        drawGlow(renderer);
    // Every child's lines are asked for at once, before the content is drawn: their misses
    // then overlap with each other and with the content instead of coming one after the
    // other as the walk reaches each child.
    for (const Kiln::RefCountedPtr<Component>& child : children)
        if (const Component* c = child.Get())
            c->prefetchForDraw();
    DrawContent(params);
    DrawChildren(params);
    if (particleManager && particleManager->IsActive())
        drawParticles(params);
}

bool Component::coversWithoutRasteriser = false;

void Component::AddCover(Component* cover, const Kiln::RectT<float>& opaque)
{
    // The covers that are gone go with the next one added: a window made again and again
    // leaves no trail.
    covers.erase(std::remove_if(covers.begin(), covers.end(), [](const Cover& c) { return !c.by.Get(); }),
                 covers.end());
    if (cover && cover != this && opaque.width > 0 && opaque.height > 0)
        covers.push_back(Cover{Kiln::SoftLinkPtr<Component>(cover), opaque});
}

bool Component::CoveredPixels(Component* cover, const Kiln::RectT<float>& opaque, Kiln::RectT<int>& out)
{
    if (!cover || !cover->covers.empty())
        return false;
    // Whole and at full opacity, down from its scene's root: a clipping parent may cut it.
    for (const Component* c = cover; c; c = c->GetParent())
        if (!c->IsVisible() || c->animatedValues.colour.a != 255 || c->clipEnabled)
            return false;
    if (cover->HasVisualState(VS_DIMMED) || cover->HasVisualState(VS_FLASHING) ||
        !(cover->animatedValues[PARAM_WIDTH] > 0.0f) || !(cover->animatedValues[PARAM_HEIGHT] > 0.0f))
        return false;
    const CIwFMat& toWorld = cover->GetAnimModelTransformCenter();
    // Turned in the screen's plane or out of it (a card half-way through its flip): its
    // corners no longer bound what it hides.
    if (toWorld.m[0][1] != 0.0f || toWorld.m[1][0] != 0.0f || toWorld.m[0][2] != 0.0f || toWorld.m[1][2] != 0.0f)
        return false;
    // The opaque part is given in the cover's model units; its animated size may differ.
    const float sx = cover->animatedValues[PARAM_WIDTH] / std::max(cover->modelValues[PARAM_WIDTH], 1e-6f);
    const float sy = cover->animatedValues[PARAM_HEIGHT] / std::max(cover->modelValues[PARAM_HEIGHT], 1e-6f);
    const CIwFVec2 a = toSurface(*cover, toWorld, opaque.x * sx, opaque.y * sy);
    const CIwFVec2 b = toSurface(*cover, toWorld, (opaque.x + opaque.width) * sx, (opaque.y + opaque.height) * sy);
    // Inwards: a pixel counts only when the cover's opaque part takes all of it.
    const float x0 = std::ceil(std::min(a.x, b.x)), y0 = std::ceil(std::min(a.y, b.y));
    const float x1 = std::floor(std::max(a.x, b.x)), y1 = std::floor(std::max(a.y, b.y));
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0 + y0 + x1 + y1))
        return false;
    const float limit = 1e6f;
    out = Kiln::RectT<int>{int(std::max(x0, -limit)), int(std::max(y0, -limit)),
                           int(std::min(x1, limit) - std::max(x0, -limit)),
                           int(std::min(y1, limit) - std::max(y0, -limit))};
    return out.width > 0 && out.height > 0;
}

bool Component::isAncestorOf(const Component* c) const
{
    for (; c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

bool Component::quadMeetsClip(const Kiln::RenderState& state)
{
    // Only a quad drawn under the component's own transform is known here: content that
    // sets a transform of its own (a label's text) is left to the scissor.
    const CIwFMat& toWorld = GetAnimModelTransformCenter();
    if (state.offsetX != 0.0f || state.offsetY != 0.0f || state.model[9] != toWorld.t.x ||
        state.model[10] != toWorld.t.y || state.model[11] != toWorld.t.z)
        return true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (state.model[r * 3 + c] != toWorld.m[r][c])
                return true;
    const Kiln::RectT<int>& clip = state.Key().clipRect;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const CIwFVec2 p = toSurface(*this, toWorld, localQuad[i].x, localQuad[i].y);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // A pixel or two to spare: the rasteriser's rounding, the glow's margin.
    const float spare = 2.0f + 0.03f * std::max(x1 - x0, y1 - y0);
    if (!std::isfinite(x0 + y0 + x1 + y1))
        return true;
    return x0 - spare < float(clip.x + clip.width) && x1 + spare > float(clip.x) &&
           y0 - spare < float(clip.y + clip.height) && y1 + spare > float(clip.y);
}

bool Component::drawBesideCovers(const DrawParams& params)
{
    Kiln::Renderer* renderer = params.renderer;
    // The covers' rectangles are surface pixels: a picture drawn into a texture has its own.
    // Without a rasteriser (headless) a hidden pixel costs nothing, and the pieces would
    // only cost their walks of the tree.
    if (renderer->IsRenderToTexture() ||
        (renderer->getRendererType() == kgfx::RendererType::Noop && !coversWithoutRasteriser))
        return false;
    Kiln::RenderState& state = renderer->currentState;
    const Kiln::RectT<int> view = renderer->GetViewRect();
    constexpr int kMaxPieces = 16;
    Kiln::RectT<int> pieces[kMaxPieces], next[kMaxPieces];
    int count = 1;
    pieces[0] = state.Key().clipEnabled ? state.Key().clipRect : view;
    bool hidden = false;
    for (Cover& cover : covers) {
        Kiln::RectT<int> hole;
        if (!CoveredPixels(cover.by.Get(), cover.opaque, hole) || isAncestorOf(cover.by.Get()))
            continue;
        int made = 0;
        for (int i = 0; i < count; ++i) {
            if (made + 4 > kMaxPieces)
                return false;
            hidden = hidden || intersects(pieces[i], hole);
            made += subtract(pieces[i], hole, next + made);
        }
        std::copy(next, next + made, pieces);
        count = made;
    }
    if (!hidden)
        return false;
    // Without children or particles the content lies on the component's own quad (its
    // glow a little beyond): a piece beside that draws nothing of it.
    const bool alone = children.empty() && !(particleManager && particleManager->IsActive());
    Kiln::RectT<int> own{0, 0, 0, 0};
    if (alone) {
        const float w = animatedValues[PARAM_WIDTH], h = animatedValues[PARAM_HEIGHT];
        const float mx = w * 0.05f, my = h * 0.05f;
        const CIwFMat& toWorld = GetAnimModelTransformCenter();
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const CIwFVec2 corner :
             {CIwFVec2(-mx, -my), CIwFVec2(w + mx, -my), CIwFVec2(w + mx, h + my), CIwFVec2(-mx, h + my)}) {
            const CIwFVec2 p = toSurface(*this, toWorld, corner.x, corner.y);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const float limit = 1e6f;
        x0 = std::floor(std::clamp(x0, -limit, limit)), y0 = std::floor(std::clamp(y0, -limit, limit));
        x1 = std::ceil(std::clamp(x1, -limit, limit)), y1 = std::ceil(std::clamp(y1, -limit, limit));
        own = Kiln::RectT<int>{int(x0), int(y0), int(x1 - x0) + 1, int(y1 - y0) + 1};
    }
    const Kiln::RenderState prepared = state;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].width <= 0 || pieces[i].height <= 0 || (alone && !intersects(pieces[i], own)))
            continue;
        state = prepared;
        bool visible = false;
        state.SetCurrentClipRect(view, pieces[i], true, &visible);
        if (visible)
            drawPrepared(params);
    }
    return true;
}

void Component::prefetchForDraw() const
{
    // The vtable pointer, then the fields from the parent link to the animated transform: a
    // byte every line's width and the last byte lie on every line between (a fixed count).
    __builtin_prefetch(this);
    const char* const first = reinterpret_cast<const char*>(&parent);
    const char* const last = reinterpret_cast<const char*>(&animatedCache.center + 1) - 1;
#pragma GCC unroll 8
    for (const char* p = first; p < last; p += 64)
        __builtin_prefetch(p);
    __builtin_prefetch(last);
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
    if (!hasDrawnSize())
        return false;
    Kiln::RenderState& state = params.renderer->currentState;
    if (camera) {
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        // The same matrix again keeps the state's version: the renderer then knows the
        // batch it checked still matches without comparing it again.
        if (std::memcmp(state.Key().projView, &projView[0][0], sizeof state.Key().projView) != 0)
            state.SetProjViewTransform(&projView[0][0]);
    }
    // Down the draw walk the parent has just been brought up to date: a tree of hundreds of
    // components would otherwise check every ancestor again for each of them.
    state.SetModelTransform(parent && params.checked == parent ? upToDateBelow(true).center
                                                               : GetAnimModelTransformCenter());
    params.checked = this;

    // The timeline is asked only when the answer picks between two layers.
    int layer = drawLayer;
    if (animLayer != drawLayer && IsTimelinePlaying())
        layer = animLayer;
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
    DrawComponentTexture(renderer, texture ? texture->getRef() : Kiln::TextureRef(), colour, highlightAlpha, rotation,
                         uvs);
}

void Component::DrawComponentTexture(Kiln::Renderer* renderer, Kiln::TextureRef texture, CIwColour colour,
                                     uint8_t highlightAlpha, int rotation, const CIwFVec2* uvs)
{
    if (!renderer)
        return;
    Kiln::RenderState& state = renderer->currentState;
    // Drawn in a clipped piece beside a cover, a quad wholly outside the piece draws nothing.
    if (state.Key().clipEnabled && !renderer->IsRenderToTexture() && !quadMeetsClip(state))
        return;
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
    state.Restore(saved);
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
