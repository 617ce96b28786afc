// A component that plays particle effects of an effect library inside the component tree:
// it owns a particle manager, starts effects by name, steps them with the frame time and
// draws each live particle as a textured quad.
#ifndef TEV_PARTICLE_H
#define TEV_PARTICLE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnRefCount.h"

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <kpfx/ParticleManager.h>

namespace Kiln {
class Renderer;
class ResParticleLib;
}  // namespace Kiln

namespace TEV {

class Particle : public Component {
public:
    class ParticleManager : public TLFX::ParticleManager, public Kiln::RefCount {
    public:
        static constexpr int kMaxParticles = 5000;

        ParticleManager();
        void SetCurrentRenderer(Kiln::Renderer* value) { renderer = value; }
        Kiln::Renderer* GetCurrentRenderer() const { return renderer; }
        void SetScreenSize(int width, int height)
        {
            screenWidth = width;
            screenHeight = height;
        }
        // True when no effect plays any more.
        bool IsDead() const { return GetEffectsInUse() == 0; }
        // Turns one particle into a quad for the renderer; nothing without a renderer.
        void DrawSprite(const TLFX::Sprite& sprite);

    private:
        static void DrawSpriteCallback(void* user, const TLFX::Sprite& sprite);

        Kiln::Renderer* renderer = nullptr;
        int screenWidth = 0;
        int screenHeight = 0;
        CIwFVec3 quad[4];
    };

    // The kit's blend mode of particles that add their light to what lies below.
    static constexpr int kAdditiveBlendMode = 4;
    // The longest step one frame may take, milliseconds.
    static constexpr float kMaxFrameTime = 1000.0f;

    Particle();
    ~Particle() override;

    // Starts the library's effect of that name at (x, y); an unknown name adds nothing. The
    // library must outlive the effect's play. width and height are the emission area the
    // caller wants; the kit plays the library's own area (see the cpp).
    void AddEffect(Kiln::ResParticleLib* library, const char* name, float x, float y, float width, float height);
    bool Update(float ms) override;
    void DrawContent(DrawParams params) override;
    bool IsDead() const { return manager->IsDead(); }
    ParticleManager* GetManager() const { return manager.Get(); }

private:
    Ptr<ParticleManager> manager;
};

}  // namespace TEV

#endif
