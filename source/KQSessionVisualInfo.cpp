/*
 * Creates four setting pictures with starting images and lets each setter look up a picture path
 * and hand it to Pictures::Show. A lookup that finds nothing yields null, which Show ignores, so
 * the icon keeps what it showed last. On a reused strip that can be the picture of an earlier
 * game.
 */
#include "KQSessionVisualInfo.h"

#include "KQMissionDescription.h"
#include "KQSessionVisualPictures.h"

namespace KQ {

using Pictures = SessionVisualPictures;

SessionVisualInfo::SessionVisualInfo()
{
    gameTypeIcon = Pictures::Picture("multiplayerMenu/realtime.png");
    speedIcon = Pictures::Picture("multiplayerMenu/speed_0.png");
    deckIcon = Pictures::Picture("multiplayerMenu/deck_digital.png");
    flightControlIcon = Pictures::Picture("multiplayerMenu/option_full_control.png");
    for (TEV::Area* icon : {gameTypeIcon.Get(), speedIcon.Get(), deckIcon.Get(), flightControlIcon.Get()})
        Add(Ptr<TEV::Component>(icon));
}

SessionVisualInfo::~SessionVisualInfo() = default;

void SessionVisualInfo::SetSize(float width, float height)
{
    // The order of this list fixes the places from left to right; the width and height passed in
    // do not affect the icons.
    Pictures::LayOutSettings({gameTypeIcon.Get(), speedIcon.Get(), deckIcon.Get(), flightControlIcon.Get()});
    TEV::Area::SetSize(width, height);
}

void SessionVisualInfo::SetGameType(bool realTime, bool quickDuel)
{
    Pictures::Show(gameTypeIcon.Get(), Pictures::GameTypePicture(realTime, quickDuel));
}

void SessionVisualInfo::SetGameSpeed(int32_t speed)
{
    Pictures::Show(speedIcon.Get(), Pictures::SpeedPicture(speed).c_str());
}

void SessionVisualInfo::SetDeck(const Kiln::String& key)
{
    Pictures::Show(deckIcon.Get(), Pictures::DeckPicture(key));
}

void SessionVisualInfo::SetDeck(int32_t kind)
{
    // RoughDeck is the highest kind accepted here, so a higher kind gives null and the deck
    // picture stays as it was.
    Pictures::Show(deckIcon.Get(), Pictures::DeckPictureOfKind(kind, MissionDescription::RoughDeck));
}

void SessionVisualInfo::SetFlightOption(const Kiln::String& key)
{
    Pictures::Show(flightControlIcon.Get(), Pictures::FlightOptionPicture(key));
}

void SessionVisualInfo::SetFlightOption(MissionDescriptionTypes::FlightOption option)
{
    Pictures::Show(flightControlIcon.Get(), Pictures::FlightOptionPictureOf(int32_t(option)));
}

}  // namespace KQ
