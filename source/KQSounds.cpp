#include "KQSounds.h"

namespace KQ {

namespace {

constexpr float kSlotCreateGateMs = 500.0f;

}  // namespace

Sounds::Sounds()
{
    slotCreateTimer.delegate = fastdelegate::MakeDelegate(this, &Sounds::OnSlotCreateTimer);
}

Sounds::~Sounds()
{
    slotCreateTimer.running = false;
}

bool Sounds::Play(const char* name, float factor, bool loop)
{
    (void)loop;
    return TEV::SoundLoader::Play(name, factor);
}

void Sounds::PlayIfAny(const char* name)
{
    if (Sounds* sounds = GetIfAny())
        sounds->Play(name, 1.0f, false);
}

void Sounds::BuildWrongPlace()
{
    Play("BuildWrongPlace", 1.0f, false);
}

void Sounds::BuilSlotCreate()
{
    if (!slotCreateGate)
        return;
    slotCreateGate = false;
    Play("build/slotcreate.ogg", 1.0f, false);
    slotCreateTimer.interval = kSlotCreateGateMs;
    slotCreateTimer.elapsed = 0.0f;
    slotCreateTimer.repeat = false;
    slotCreateTimer.running = true;
}

void Sounds::BuildNomoreSlots()
{
    Play("build/outofslots.ogg", 1.0f, false);
}

void Sounds::OnSlotCreateTimer()
{
    slotCreateTimer.running = false;
    slotCreateTimer.elapsed = 0.0f;
    slotCreateGate = true;
}

}  // namespace KQ
