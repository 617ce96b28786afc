// The sparks of a welded tile: one short cooling effect where each of its connectors meets a
// neighbour's, started one after another in an order drawn from the game's looks-only
// generator (a replay draws the rules' numbers exactly as the live game did), and the glow
// of a battery tile.
#include "KQGame.h"
#include "KQShipPart.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

namespace KQ {

namespace {

constexpr float kSparkDelayMs = 150.0f;

Kiln::ResourceManager* sparkResources()
{
    return Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
}

// A copy of the library's effect, or null when the library lacks it.
Ptr<Kiln::ParticleEffect> sparkEffect(const char* name)
{
    Ptr<Kiln::ParticleEffect> const model = Kiln::ParticleManager::Get(name, "particles");
    return model ? Ptr<Kiln::ParticleEffect>(new Kiln::ParticleEffect(*model)) : nullptr;
}

}  // namespace

std::vector<ShipPart::WeldingSeam> ShipPart::WeldingSeams(int top, int right, int bottom, int left) const
{
    // The neighbours' values on the tile's own sides: its side s faces the ship's (s + r) mod 4.
    int const onShip[4] = {top, right, bottom, left};
    int own[4] = {0, 0, 0, 0};
    if (rotation >= 0 && rotation <= 3)
        for (int s = 0; s < 4; ++s)
            own[s] = onShip[(s + rotation) % 4];
    float const w = GetWidth(), h = GetHeight();
    std::vector<WeldingSeam> points;
    for (int side = 0; side < 4; ++side) {
        int const v = own[side];
        if (v <= 0)
            continue;
        unsigned const mine = getConnectorInDir(side);
        unsigned const n = unsigned(v) < mine ? unsigned(v) : mine;
        std::vector<float> fractions;
        if (n == 1)
            fractions = {0.5f};
        else if (n == 2)
            fractions = {0.2f, 0.8f};
        else if (n == 3)
            fractions = {0.2f, 0.5f, 0.8f};
        for (float f : fractions) {
            WeldingSeam seam{0.0f, 0.0f, side == 0 || side == 2, v == 2 || mine == 2, 0.0f};
            // Tiles are square: every side measures its fraction along the width.
            if (side == 0)
                seam.x = f * w;
            else if (side == 1)
                seam.x = w, seam.y = f * w;
            else if (side == 2)
                seam.x = f * w, seam.y = h;
            else
                seam.y = f * w;
            points.push_back(seam);
        }
    }
    std::vector<WeldingSeam> order;
    Kiln::BaseGame* game = Kiln::GetGame();
    for (size_t i = 0; !points.empty(); ++i) {
        size_t k = game ? size_t(game->GetLooksRandom().GetRand() * float(points.size())) : 0;
        if (k >= points.size())
            k = points.size() - 1;
        WeldingSeam seam = points[k];
        points.erase(points.begin() + std::ptrdiff_t(k));
        seam.delay = kSparkDelayMs * float(i);
        order.push_back(seam);
    }
    return order;
}

void ShipPart::CreateWeldingParticles(int top, int right, int bottom, int left)
{
    Kiln::ResourceManager* resources = sparkResources();
    if (resources)
        resources->SetCurrentGroup(RG_SHIP);
    float const w = GetWidth(), h = GetHeight();
    for (WeldingSeam const& seam : WeldingSeams(top, right, bottom, left)) {
        if (Kiln::ParticleManager* list = GetParticleManager())
            list->layer = 2;
        Ptr<Kiln::ParticleEffect> const effect = sparkEffect(seam.horizontal ? "particles/welding_cooling_horizontal.p"
                                                                             : "particles/welding_cooling_vertical.p");
        if (!effect)
            continue;
        if (seam.doubled)
            if (Ptr<Kiln::ParticleEmitter> const cooling = effect->findEmitter("cooling")) {
                auto& offset = seam.horizontal ? cooling->getXOffset() : cooling->getYOffset();
                auto& spawn = seam.horizontal ? cooling->getSpawnWidth() : cooling->getSpawnHeight();
                offset.lowMin = offset.lowMax = -4.0f;
                spawn.highMin = spawn.highMax = 8.0f;
            }
        effect->setPosition(seam.x - w / 2, seam.y - h / 2);
        effect->start();
        effect->setDelay(seam.delay);
        AddEffect(effect.Get());
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void ShipPart::CreateCustomParticlesWhenFixed()
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    if (!types || !type ||
        (type.Get() != types->GetNamed(ShipPartTypeManager::Battery2) &&
         type.Get() != types->GetNamed(ShipPartTypeManager::Battery3)))
        return;
    Kiln::ResourceManager* resources = sparkResources();
    if (resources)
        resources->SetCurrentGroup(RG_SHIP);
    if (Ptr<Kiln::ParticleEffect> const glow = sparkEffect("particles/battery.p")) {
        glow->setPosition(0.0f, 0.0f);
        glow->start();
        AddEffect(glow.Get());
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

}  // namespace KQ
