/*
 * Steps and draws particle effects through the kit's manager. DrawContent lends the manager the
 * renderer and calls DrawParticles, the kit calls the registered static callback for a sprite, and
 * DrawSprite turns it into a rotated quad. The quad's corners and the texture coordinates must
 * keep the same order.
 */
#include "TEV/TEVParticle.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResParticleLib.h"
#include "Kiln/KilnTexture.h"

#include <kpfx/Effect.h>

#include <algorithm>
#include <cmath>

namespace TEV {

namespace {

// Single-frame images cover the whole texture, in the corner order of DrawSprite's quad.
const CIwFVec2 kParticleDefaultUVs[4] = {CIwFVec2(0, 0), CIwFVec2(0, 1), CIwFVec2(1, 1), CIwFVec2(1, 0)};

}  // namespace

Particle::ParticleManager::ParticleManager() : TLFX::ParticleManager(kMaxParticles)
{
    SetDrawCallback(DrawSpriteCallback, this);
}

void Particle::ParticleManager::DrawSpriteCallback(void* user, const TLFX::Sprite& sprite)
{
    // The pointer is the one the constructor registered. It must be cast back to exactly this
    // type, since the class has two bases and a base pointer could have another address.
    static_cast<ParticleManager*>(user)->DrawSprite(sprite);
}

void Particle::ParticleManager::DrawSprite(const TLFX::Sprite& sprite)
{
    if (!renderer || !sprite.image)
        return;
    // The engine's libraries make only these images.
    const auto* image = static_cast<const Kiln::ResParticleLib::ParticleImage*>(sprite.image);
    Kiln::Texture* texture = image->GetTexture();
    Kiln::RenderState& state = renderer->currentState;
    state.SetTexture(texture);
    // Alpha runs from 0 to 1 and is scaled to a byte with the fraction cut: 0.5 gives 127.
    state.SetColor(CIwColour{uint8_t(sprite.r), uint8_t(sprite.g), uint8_t(sprite.b), uint8_t(sprite.alpha * 255.0f)},
                   false);
    state.SetBlendMode(sprite.blendMode == kAdditiveBlendMode ? Kiln::Video::Add : Kiln::Video::PremultipliedAlpha);

    const float w = image->GetWidth(), h = image->GetHeight();
    const float theta = sprite.rotation * float(M_PI) / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    // The handle is the image point that lands on the sprite's position and that it turns around,
    // so edges are measured from it. Width 64, handle 32 and scale 2 give -64 to 64.
    const float left = -sprite.handleX * sprite.scaleX, right = (w - sprite.handleX) * sprite.scaleX;
    const float top = -sprite.handleY * sprite.scaleY, bottom = (h - sprite.handleY) * sprite.scaleY;
    const float corners[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        const float a = corners[i][0], b = corners[i][1];
        quad[i] = CIwFVec3(sprite.x + a * c - b * s, sprite.y + a * s + b * c, 1.0f);
    }

    if (image->GetFramesCount() > 1 && texture && w > 0 && h > 0) {
        // Frames lie in a grid of w x h cells over the texture, row by row.
        const float tw = float(texture->getVirtualWidth()), th = float(texture->getVirtualHeight());
        // At least one column, or the modulo below would divide by zero for a frame wider than its
        // texture. A 256 wide texture with 64 wide frames has 4 columns, so frame 5 is column 1,
        // row 1, and spans 0.25 to 0.5 across.
        const unsigned columns = std::max(1u, unsigned(tw / w));
        // A negative frame reads as 0 and a fractional one is cut down: 5.7 shows frame 5.
        const unsigned frame = unsigned(std::max(0.0f, sprite.frame));
        const unsigned column = frame % columns, row = frame / columns;
        const float uL = w * float(column) / tw, uR = w * float(column + 1) / tw;
        const float vT = h * float(row) / th, vB = h * float(row + 1) / th;
        const CIwFVec2 uvs[4] = {CIwFVec2(uL, vT), CIwFVec2(uL, vB), CIwFVec2(uR, vB), CIwFVec2(uR, vT)};
        renderer->DrawQuad(quad, uvs, nullptr, false);
        return;
    }
    renderer->DrawQuad(quad, kParticleDefaultUVs, nullptr, false);
}

Particle::Particle() : manager(new ParticleManager) {}

Particle::~Particle() = default;

void Particle::AddEffect(Kiln::ResParticleLib* library, const char* name, float x, float y, float width, float height)
{
    if (!library || !name)
        return;
    TLFX::Effect* effect = library->GetEffect(name);
    if (!effect)
        return;
    // Our kit plays an effect with the emission area its library defines; a play of its own
    // area size is not offered, so width and height only matter once it is.
    (void)width;
    (void)height;
    manager->AddEffect(*effect, x, y);
}

bool Particle::Update(float ms)
{
    // After a stall of 5000 ms the effects advance by 1000 ms only.
    manager->Update(std::min(ms, kMaxFrameTime));
    return true;
}

void Particle::DrawContent(DrawParams params)
{
    if (!params.renderer)
        return;
    // DrawSprite changes texture, colour and blend mode; without the restore below, whatever is
    // drawn next would inherit them.
    const Kiln::RenderState saved = params.renderer->currentState;
    manager->SetScreenSize(int(GetWidth()), int(GetHeight()));
    manager->SetCurrentRenderer(params.renderer);
    manager->DrawParticles();
    params.renderer->currentState = saved;
}

}  // namespace TEV
