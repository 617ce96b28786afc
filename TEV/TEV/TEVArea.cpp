/*
 * Paints one rectangle behind a component's children, as a stretched image, a flat colour or a
 * grid of patches. The constructors and factories choose a background type and a texture;
 * DrawContent later sends that type to the matching drawing code. With masking on, PrepareMasking
 * first loads the mask's texture and placement into the render state, and nothing is painted if
 * that fails. The drawing code works on the renderer's shared current state, so what it changes
 * there is put back before the walk goes on to other components.
 */
#include "TEV/TEVArea.h"

#include "TEV/TEVCard.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Area, "Area");

// A texture that is found but not valid counts as absent, so callers need to test only for null.
Kiln::Texture* Area::FindTexture(const char* image)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (!resources || !image || !*image)
        return nullptr;
    Kiln::Texture* found = resources->GetTexture(image, true);
    return found && found->isValid() ? found : nullptr;
}

Area::Area(BgType type)
{
    setBgType(type);
    ResetImageUVs();
}

Area::Area(Kiln::Texture* value, BgType type) : Area(type)
{
    keepTexture(value);
    sizeToTexture();
}

Area::Area(const char* image, BgType type) : Area(FindTexture(image), type) {}

Area::Area(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : Area(BG_COLOR)
{
    bgColour = CIwColour{r, g, b, a};
}

Area::~Area()
{
    mask = nullptr;
    keepTexture(nullptr);
}

void Area::sizeToTexture()
{
    if (texture)
        SetSize(float(texture->getVirtualWidth()), float(texture->getVirtualHeight()));
}

Ptr<Area> Area::CreateImage(Kiln::Texture* value)
{
    return Ptr<Area>(new Area(value, BG_IMAGE));
}

Ptr<Area> Area::CreateImage(const char* image)
{
    return Ptr<Area>(new Area(image, BG_IMAGE));
}

Ptr<Area> Area::Create3Patch(Kiln::Texture* value, float u0, float u1)
{
    Ptr<Area> area(new Area(value, BG_3PATCH));
    area->Set3PatchU(u0, u1);
    return area;
}

Ptr<Area> Area::Create3Patch(const char* image, float u0, float u1)
{
    return Create3Patch(FindTexture(image), u0, u1);
}

Ptr<Area> Area::Create9Patch(Kiln::Texture* value, float u0, float u1, float v0, float v1)
{
    Ptr<Area> area(new Area(value, BG_9PATCH));
    area->Set9PatchUV(u0, u1, v0, v1);
    return area;
}

Ptr<Area> Area::Create9Patch(const char* image, float u0, float u1, float v0, float v1)
{
    return Create9Patch(FindTexture(image), u0, u1, v0, v1);
}

Ptr<Area> Area::CreateColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return Ptr<Area>(new Area(r, g, b, a));
}

Ptr<Area> Area::CreateTransparent()
{
    return Ptr<Area>(new Area(BG_NONE));
}

CIwColour Area::ColourProduct(CIwColour a, CIwColour b)
{
    // The product is taken in unsigned before the shift: 128 * 255 = 32640, and 32640 >> 8 = 127.
    // A zero channel stays zero.
    const auto mul = [](uint8_t x, uint8_t y) { return uint8_t((unsigned(x) * unsigned(y)) >> 8); };
    return CIwColour{mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

// The pointer and the reference must change together. Patches and masks read the pointer while
// images and colours draw from the reference, so setting only one would leave them showing
// different pictures.
void Area::keepTexture(Kiln::Texture* value)
{
    texture = value;
    textureRef = value ? value->getRef() : Kiln::TextureRef();
}

// DrawContent returns early when the switch is off, so a new drawable type has to be listed here
// as well as in drawBackground.
void Area::setBgType(BgType type)
{
    bgType = type;
    contentSwitch = type == BG_3PATCH || type == BG_9PATCH || type == BG_IMAGE || type == BG_COLOR;
}

// Unlike the constructors, this leaves the area's size alone, so the new picture is stretched over
// the old rectangle.
void Area::SetTexture(Kiln::Texture* value)
{
    keepTexture(value);
}

void Area::SetTexture(const char* image)
{
    keepTexture(FindTexture(image));
}

void Area::Set3PatchU(float u0, float u1)
{
    patchU0 = u0;
    patchU1 = u1;
}

void Area::Set9PatchUV(float u0, float u1, float v0, float v1)
{
    patchU0 = u0;
    patchU1 = u1;
    patchV0 = v0;
    patchV1 = v1;
}

void Area::SetPatchScale(float x, float y)
{
    patchScaleX = x;
    patchScaleY = y;
}

// The corners go round the rectangle from (u0, v0), the order in which Draw9Patch also lists its
// own. Passing u0 greater than u1 mirrors the image horizontally.
void Area::SetImageUVs(float u0, float u1, float v0, float v1)
{
    imageUVs[0] = CIwFVec2(u0, v0);
    imageUVs[1] = CIwFVec2(u1, v0);
    imageUVs[2] = CIwFVec2(u1, v1);
    imageUVs[3] = CIwFVec2(u0, v1);
}

void Area::ResetImageUVs()
{
    SetImageUVs(0.0f, 1.0f, 0.0f, 1.0f);
}

// Passing null only drops the mask; the area that served as one is not made visible again.
void Area::SetMask(Area* value)
{
    mask = value;
    if (value)
        value->SetVisible(false);
}

// The type, colour and all four splits are overwritten on each call, so fields the setting leaves
// at their defaults reset earlier values. The size does not follow the new image.
void Area::SetBg(const BgSetting& setting)
{
    setBgType(setting.type);
    if (!setting.image.isEmpty())
        keepTexture(FindTexture(setting.image.c_str()));
    bgColour = setting.colour;
    Set9PatchUV(setting.u0, setting.u1, setting.v0, setting.v1);
}

float Area::GetImageRatio() const
{
    if (bgType != BG_IMAGE || !texture)
        return 1.0f;
    const Kiln::TextureData& entry = texture->resolve();
    return entry.info.height ? float(entry.info.width) / float(entry.info.height) : 1.0f;
}

void Area::SetSizeByImageRatio(bool cover)
{
    if (bgType == BG_IMAGE && texture)
        SetSizeByRatio(GetImageRatio(), cover);
}

// A null card is ignored. The longer forms test for it themselves because they use the card again
// after this call.
void Area::PlaceCard(Kiln::RefCountedPtr<Card> card)
{
    if (card)
        Add(Kiln::RefCountedPtr<Component>(card.Get()));
}

void Area::PlaceCard(Kiln::RefCountedPtr<Card> card, float x, float y)
{
    if (!card)
        return;
    PlaceCard(card);
    card->SetPosition(x, y);
}

void Area::PlaceCard(Kiln::RefCountedPtr<Card> card, float x, float y, float angle)
{
    if (!card)
        return;
    PlaceCard(card, x, y);
    card->SetAngle(angle);
}

void Area::SetPosAndSizeFullscreenCentered(bool keepImageRatio, float ax, float ay)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (!screen)
        return;
    const float wv = std::trunc(screen->GetVirtualWidth());
    const float hv = std::trunc(screen->GetVirtualHeight());
    const float l = screen->marginLeft, t = screen->marginTop, r = screen->marginRight, b = screen->marginBottom;
    // The larger margin is counted on both sides to keep the rectangle symmetrical about the
    // screen: width 1000 with margins 50 and 30 gives 1100, not 1080.
    float w = wv + 2 * std::max(l, r);
    float h = hv + 2 * std::max(t, b);
    if (keepImageRatio && bgType == BG_IMAGE && texture) {
        const float ratio = GetImageRatio();
        // The side that is too short for the image grows, so the screen stays covered. At 1100 x
        // 600 and ratio 1.5, 1.83 > 1.5 keeps the width and raises the height to about 733.
        if (w / h > ratio)
            h = w / ratio;
        else
            w = h * ratio;
    }
    // With a zero pivot the position read back below is the top left edge, which is what the
    // anchoring works with. The caller's pivot is restored afterwards.
    const CIwFVec2 savedPivot = GetPivot();
    SetPivot(0.0f, 0.0f);
    SetPosAndSizeFullscreen(0, 0, 0, 0);
    // Interpolates from the start edge (0) through the centre (0.5) to the end edge (1).
    const auto anchored = [](float start, float extent, float size, float before, float after, float a) {
        const float end = start + extent - size;
        // The centre is that of the span between the margins. Start -50, extent 1080, size 1100
        // and margins 50 and 30 give end -70 and centre (0 - 100) / 2 = -50, so the area runs from
        // -50 to 1050 around 500.
        const float centre = ((start + before) + (end - after)) / 2;
        return a <= 0.5f ? start + 2 * a * (centre - start) : centre + (2 * a - 1) * (end - centre);
    };
    const float x = anchored(GetX(), GetWidth(), w, l, r, ax);
    const float y = anchored(GetY(), GetHeight(), h, t, b, ay);
    SetPivot(savedPivot.x, savedPivot.y);
    // Turns the edge back into a pivot position: with pivot 0.5 and width 1100, an edge at -50
    // becomes 500.
    SetPosition(x + savedPivot.x * w, y + savedPivot.y * h);
    SetSize(w, h);
}

void Area::DrawContent(DrawParams params)
{
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer)
        return;
    // Most areas of a screen draw no background (bare containers, label bodies): masked or
    // not, such an area leaves the state as it found it, which the walk's switch tells
    // without a line of the area's own fields.
    if (!contentSwitch)
        return;
    Kiln::RenderState& state = renderer->currentState;
    if (maskingEnabled && mask) {
        // A mask changes more of the state than a plain background does, so the whole state is
        // copied, and it is put back even when the mask could not be applied.
        const Kiln::RenderState saved = state;
        if (PrepareMasking(state))
            drawBackground(renderer, params);
        state = saved;
        return;
    }
    // Without a mask, a background sets only the texture and the colour; the blend mode of
    // its overlays is put back by each.
    const Kiln::TextureRef savedTexture = state.texture;
    const Kiln::TextureRef savedAlphaTexture = state.alphaTexture;
    const CIwColour savedColour = state.colour;
    drawBackground(renderer, params);
    state.texture = savedTexture;
    state.alphaTexture = savedAlphaTexture;
    state.colour = savedColour;
}

void Area::drawBackground(Kiln::Renderer* renderer, const DrawParams& params)
{
    switch (bgType) {
    case BG_3PATCH:
    case BG_9PATCH:
        Draw9Patch(renderer, params.colour, float(params.highlightAlpha));
        break;
    case BG_IMAGE:
    case BG_COLOR:
        DrawComponentTexture(renderer, textureRef, ColourProduct(params.colour, bgColour), params.highlightAlpha,
                             Kiln::NoRotation, imageUVs);
        break;
    default:
        break;
    }
}

bool Area::PrepareMasking(Kiln::RenderState& state)
{
    Kiln::Texture* maskTexture = mask ? mask->GetTexture() : nullptr;
    if (!maskTexture)
        return false;
    const CIwFMat& m = mask->GetAnimModelTransformCenter();
    // The transform is widened to 4 x 4: each of its three rows gains a 0, and the translation
    // becomes the fourth row, closed by 1.
    const float matrix[16] = {m.m[0][0], m.m[0][1], m.m[0][2], 0, m.m[1][0], m.m[1][1], m.m[1][2], 0,
                              m.m[2][0], m.m[2][1], m.m[2][2], 0, m.t.x,     m.t.y,     m.t.z,     1};
    const float rect[4] = {0, 0, mask->GetWidth(), mask->GetHeight()};
    const Kiln::TextureData& entry = maskTexture->resolve();
    // Corners 0 and 2 are opposite, so they are enough to describe the mask texture's region.
    const float region[4] = {entry.uvs[0].x, entry.uvs[0].y, entry.uvs[2].x, entry.uvs[2].y};
    return state.SetAlphaMask(maskTexture, matrix, rect, region, true);
}

void Area::Draw9Patch(Kiln::Renderer* renderer, CIwColour colour, float highlightAlpha)
{
    if (!texture || !renderer)
        return;
    Kiln::RenderState& state = renderer->currentState;
    const Kiln::TextureRef savedTexture = state.texture;
    const CIwColour savedColour = state.colour;
    const CIwColour product = ColourProduct(colour, bgColour);
    state.SetTexture(texture.Get());
    state.SetColor(product, true);

    const bool nine = bgType == BG_9PATCH;
    // The animated size is used, so the patches are laid out again as the area grows or shrinks.
    const float areaW = animatedValues[PARAM_WIDTH];
    const float areaH = animatedValues[PARAM_HEIGHT];
    const float texW = float(texture->getVirtualWidth()) * patchScaleX;
    const float texH = float(texture->getVirtualHeight()) * patchScaleY;
    // Both end columns together: a texture 90 wide, split at one third and two thirds, gives 30 +
    // 30 = 60.
    const float cw = patchU0 * texW + (1 - patchU1) * texW;
    const float ch = nine ? patchV0 * texH + (1 - patchV1) * texH : texH;
    // The corners fit both ways.
    float s;
    // The larger corner sum is fitted first, then the other is checked. With cw 60 and ch 30, an
    // area of 100 x 60 first gets s = 2, but 120 > 100 lowers it to 100 / 60, making the caps 50
    // wide each and leaving no middle.
    if (ch <= cw) {
        s = areaH / ch;
        if (cw * s > areaW)
            s = areaW / cw;
    } else {
        s = areaW / cw;
        if (ch * s > areaH)
            s = areaH / ch;
    }
    // A nine-patch never draws its corners larger than their own size; a three-patch's caps
    // grow with its height.
    if (nine && s > 1)
        s = 1;
    // The limit applies to each side after scaling, and the middle takes up the space this frees.
    // Zero or less means no limit.
    const auto capped = [this](float v) { return patchCornerMax > 0 && v > patchCornerMax ? patchCornerMax : v; };
    const float left = capped(patchU0 * texW * s);
    const float right = capped((1 - patchU1) * texW * s);
    const float xs[4] = {0, left, areaW - right, areaW};
    const float us[4] = {0, patchU0, patchU1, 1};
    // A three-patch is one row over the whole height and the whole texture.
    float ys[4] = {0, areaH};
    float vs[4] = {0, 1};
    int rows = 1;
    if (nine) {
        const float top = capped(patchV0 * texH * s);
        const float bottom = capped((1 - patchV1) * texH * s);
        const float nineYs[4] = {0, top, areaH - bottom, areaH};
        const float nineVs[4] = {0, patchV0, patchV1, 1};
        std::copy(nineYs, nineYs + 4, ys);
        std::copy(nineVs, nineVs + 4, vs);
        rows = 3;
    }
    const uint8_t flashAlpha = HasVisualState(VS_FLASHING) ? GetFlashingAlpha() : 0;
    // Draws the same cell again, adding its colour to what is there. The blend mode and colour are
    // put back at once because the next cell's base draw relies on them.
    const auto overlay = [&](const auto& draw, uint8_t alpha) {
        const uint32_t savedBlend = state.Key().blendMode;
        const CIwColour savedQuadColour = state.colour;
        state.SetBlendMode(Kiln::Video::Add);
        state.SetColor(CIwColour{product.r, product.g, product.b, alpha}, false);
        draw();
        state.SetBlendMode(savedBlend);
        state.colour = savedQuadColour;
    };
    for (int row = 0; row < rows; ++row) {
        const float y0 = ys[row], y1 = ys[row + 1];
        const float va = vs[row], vb = vs[row + 1];
        for (int col = 0; col < 3; ++col) {
            const float x0 = xs[col], x1 = xs[col + 1];
            const float ua = us[col], ub = us[col + 1];
            const CIwFVec2 uvs[4] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
            const auto draw = [&] { renderer->DrawRect(x0, y0, x1, y1, uvs); };
            draw();
            if (highlightAlpha > 0)
                overlay(draw, uint8_t(highlightAlpha));
            if (HasVisualState(VS_FLASHING))
                overlay(draw, flashAlpha);
        }
    }
    state.texture = savedTexture;
    state.colour = savedColour;
}

}  // namespace TEV
