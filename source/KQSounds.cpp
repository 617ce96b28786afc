#include "KQSounds.h"

#include "Kiln/KilnSoundInstance.h"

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

void Sounds::PlayDelayedIfAny(const char* name, float delaySeconds, float factor)
{
    if (Sounds* sounds = GetIfAny())
        sounds->PlayDelayed(name, delaySeconds * 1000.0f, factor);
}

void Sounds::Button()
{
    PlayIfAny("Button");
}

void Sounds::StartSelectAI()
{
    PlayIfAny("StartSelectAI");
}

void Sounds::BuildWrongPlace()
{
    Play("BuildWrongPlace", 1.0f, false);
}

void Sounds::BuildTakeOrdinal()
{
    Play("BuildTakeOrdinal", 1.0f, false);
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

void Sounds::FlightOpenspace()
{
    Play("FlightOpenspace", 1.0f, false);
}

void Sounds::FlightStardust()
{
    Play("FlightStardust", 1.0f, false);
}

void Sounds::FlightEpidemic()
{
    Play("FlightEpidemic", 1.0f, false);
}

void Sounds::FlightSabotage()
{
    Play("FlightSabotage", 1.0f, false);
}

void Sounds::FlightAbandonedStation()
{
    Play("FlightAbandonedStation", 1.0f, false);
}

void Sounds::FlightAbandonedShip()
{
    Play("FlightAbandonedShip", 1.0f, false);
}

void Sounds::FlightPlanets()
{
    Play("FlightPlanets", 1.0f, false);
}

void Sounds::FlightSmugglers()
{
    Play("FlightSmugglers", 1.0f, false);
}

void Sounds::FlightSlavers()
{
    Play("FlightSlavers", 1.0f, false);
}

void Sounds::FlightPirates()
{
    Play("FlightPirates", 1.0f, false);
}

void Sounds::FlightMeteoric()
{
    Play("FlightMeteoric", 1.0f, false);
}

void Sounds::FlightCombatZone()
{
    Play("FlightCombatZone", 1.0f, false);
}

void Sounds::FlightBlackHole()
{
    Play("FlightBlackHole", 1.0f, false);
}

void Sounds::FlightBlackHoleLoop()
{
    FlightBlackHoleLoopStop();
    blackHoleLoop = PlayLooped("FlightBlackHoleLoop", 1.0f);
}

void Sounds::FlightBlackHoleLoopStop()
{
    if (blackHoleLoop && blackHoleLoop->IsPlaying())
        blackHoleLoop->FadeOut(kBlackHoleFadeMs);
    blackHoleLoop = nullptr;
}

void Sounds::FlightBlackHoleTilesLoose()
{
    Play("FlightBlackHoleTilesLoose", 1.0f, false);
}

}  // namespace KQ
