/*
 * Turns a sound's name into a file path and a volume through a lookup table, then hands both to
 * the engine's sound player. The named effects pass a fixed name and factor to Play, which first
 * asks whether sound may play, then resolves the name, then looks for a player. The table is
 * therefore read on the first lookup, not at construction. Besides the table, two things outlast a
 * call: the gate and timer that thin out the slot sound, and the handle of the looping hum, which
 * its stop method needs for the fade.
 */
#include "KQSounds.h"

#include "KQGameSession.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSoundInstance.h"
#include "Kiln/KilnSoundPlayer.h"
#include "Kiln/KilnSoundSystem.h"

#include "IwDebug.h"

namespace KQ {

namespace {

constexpr float kSlotCreateGateMs = 500.0f;

// Nothing plays while a saved game replays behind the loading screen, or with the sound
// volume at 0.
bool soundMayPlay()
{
    // No session is no obstacle: sounds outside a session depend on the volume alone.
    if (GameSession* session = GetZUDezeSession(); session && session->IsSilentLoading())
        return false;
    Kiln::BaseGame* game = Kiln::GetGame();
    // Without a game or its options the volume is unknown, and that counts as silence.
    const Kiln::Options* options = game ? game->GetOptions() : nullptr;
    return options && options->GetSoundVolume() > 0.0f;
}

// Null when there is no sound system, so callers test the result before they use it.
Kiln::SoundPlayer* soundPlayer()
{
    Kiln::SoundSystem* system = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny();
    return system ? &system->GetPlayer() : nullptr;
}

}  // namespace

Sounds::Sounds()
{
    // The delegate holds a bare pointer to this object; the timer is a member, so it goes when the
    // object does.
    slotCreateTimer.delegate = fastdelegate::MakeDelegate(this, &Sounds::OnSlotCreateTimer);
}

Sounds::~Sounds()
{
    // The timer unregisters itself as it goes; the hum, if any, plays on.
    slotCreateTimer.running = false;
}

void Sounds::LoadConfig(const char* path)
{
    // The first call decides for good, even when its file failed to load, because the fallback
    // below is a table too. A later call with another path changes nothing.
    if (effectTable)
        return;
    effectTable = path ? Kiln::Config::LoadFromFile(path, Kiln::Config::COMPRESSION_LZ4) : nullptr;
    if (!effectTable || !effectTable->IsMap()) {
        // Once: every name then stands for its own file, without a new parse on every play.
        S3E_TRACE("SOUND", "The sound table \"%s\" is missing or no mapping; sounds play by file name",
                  path ? path : "");
        effectTable = new Kiln::ConfigMapping;
    }
}

Kiln::String Sounds::GetNameFromConfig(const char* name, float* volume)
{
    LoadConfig(GetConfigFilename().c_str());
    return Resolve(effectTable.Get(), name, volume);
}

Ptr<Kiln::SoundInstance> Sounds::Play(const char* name, float factor, bool loop)
{
    // Asked before the lookup, so a muted game does not load the table for a sound it will not
    // play.
    if (!soundMayPlay())
        return nullptr;
    // Stays 1 if the lookup writes no volume. The two factors multiply: an entry at 0.8 played
    // with factor 0.5 comes out at 0.4.
    float volume = 1.0f;
    const Kiln::String path = GetNameFromConfig(name, &volume);
    Kiln::SoundPlayer* player = soundPlayer();
    if (!player)
        return nullptr;
    Kiln::SoundPlayer::Options options;
    options.loop = loop;
    options.volume = volume * factor;
    return player->Play(path.c_str(), options);
}

void Sounds::PlayDelayed(const char* name, float delayMs, float factor)
{
    // Tested at the request, not when the delay ends. No handle is returned, so a caller cannot
    // stop the sound through this class once it is queued.
    if (!soundMayPlay())
        return;
    float volume = 1.0f;
    const Kiln::String path = GetNameFromConfig(name, &volume);
    Kiln::SoundPlayer* player = soundPlayer();
    if (!player)
        return;
    Kiln::SoundPlayer::Options options;
    options.volume = volume * factor;
    player->PlayDelayed(path.c_str(), delayMs, options);
}

void Sounds::PlayIfAny(const char* name, float factor)
{
    if (Sounds* sounds = GetIfAny())
        sounds->Play(name, factor, false);
}

void Sounds::PlayDelayedIfAny(const char* name, float delayMs, float factor)
{
    if (Sounds* sounds = GetIfAny())
        sounds->PlayDelayed(name, delayMs, factor);
}

void Sounds::Button()
{
    Play("Button", 1.0f, false);
}

void Sounds::InfoWindow()
{
    Play("InfoWindow", 1.0f, false);
}

void Sounds::MerchantKnock()
{
    Play("knock", 0.5f, false);
}

void Sounds::StartSelectAI()
{
    Play("StartSelectAI", 1.0f, false);
}

void Sounds::PaPNextPlayerWindow()
{
    Play("PaPNextPlayerWindow", 1.0f, false);
}

void Sounds::PaPNextPlayerWindowClose()
{
    Play("PaPNextPlayerWindowClose", 1.0f, false);
}

void Sounds::BuildShowAdventureCards()
{
    Play("BuildShowAdventureCards", 1.0f, false);
}

void Sounds::BuildHideAdventureCards()
{
    Play("BuildHideAdventureCards", 1.0f, false);
}

void Sounds::BuildStartCountdown()
{
    Play("BuildStartCountdown", 1.0f, false);
}

void Sounds::BuildTickCountdown()
{
    Play("BuildTickCountdown", 1.0f, false);
}

void Sounds::BuildTakePart()
{
    Play("BuildTakePart", 1.0f, false);
}

void Sounds::BuildDropPartOnShip()
{
    Play("BuildDropPartOnShip", 1.0f, false);
}

void Sounds::BuildDropPartOnAsideSlot()
{
    Play("BuildDropPartOnAsideSlot", 1.0f, false);
}

void Sounds::BuildTakeOrdinal()
{
    Play("BuildTakeOrdinal", 1.0f, false);
}

void Sounds::BuildFlipPart()
{
    Play("BuildFlipPart", 1.0f, false);
}

void Sounds::BuildWelding()
{
    Play("BuildWelding", 1.0f, false);
}

void Sounds::BuildWrongPlace()
{
    Play("BuildWrongPlace", 1.0f, false);
}

void Sounds::BuildNotEnoughtPoints()
{
    // A file path instead of a table name; it takes the same route through the lookup.
    Play("build/wrongplace3.ogg", 1.0f, false);
}

void Sounds::BuildEndTurn()
{
    Play("BuildEndTurn", 1.0f, false);
}

void Sounds::BuilSlotCreate()
{
    // Calls at 0, 200 and 400 ms give one sound, at 0. The dropped calls return before the timer
    // is touched, so they do not lengthen the wait, and a call at 600 ms plays again.
    if (!slotCreateGate)
        return;
    // The gate closes whether or not Play makes a sound, so a muted call also starts the wait.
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
    // Reopens the gate and leaves the timer stopped at zero, ready for the next sound to start it.
    slotCreateTimer.running = false;
    slotCreateTimer.elapsed = 0.0f;
    slotCreateGate = true;
}

void Sounds::FlightStart()
{
    Play("FlightStart", 1.0f, false);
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
    Play("FlightBlackhole", 1.0f, false);
}

void Sounds::FlightBlackHoleLoop()
{
    // The handle is kept because a loop does not end by itself. It is empty when the sound may not
    // play, which is why the stop method tests it.
    blackHoleLoop = Play("FlightBlackholeLoop", 0.3f, true);
}

void Sounds::FlightBlackHoleLoopStop()
{
    // The handle stays: a second stop fades a sound that has ended, which does nothing.
    if (blackHoleLoop)
        blackHoleLoop->FadeOut(kBlackHoleFadeMs);
}

void Sounds::FlightBlackHoleTilesLoose()
{
    Play("FlightBlackholeSuck", 1.0f, false);
}

}  // namespace KQ
