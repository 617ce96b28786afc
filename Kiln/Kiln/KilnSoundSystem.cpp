#include "Kiln/KilnSoundSystem.h"

namespace Kiln {

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    Release();
}

void SoundSystem::Init(int count)
{
    channelCount = count > 0 ? count : 0;
}

void SoundSystem::Update(float) {}

void SoundSystem::Stop() {}

void SoundSystem::Release()
{
    channelCount = 0;
}

}  // namespace Kiln
