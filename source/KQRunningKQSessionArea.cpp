/*
 * Builds and fills one lobby row for an online game. The constructor creates the strips, labels,
 * countdown and exclamation mark, SetSize lays them out for the real row, and
 * LoadFromMultiplayerSession sets what they show, leaving the reading of the session to
 * SessionEntryFacts. placeName ends the layout and runs again on a load, because the name's room
 * depends on whether the strips are visible. One row can be loaded with one session after another,
 * so a load has to undo what the last one left.
 */
#include "KQRunningKQSessionArea.h"

#include "KQSessionEntryFacts.h"
#include "KQSessionVisualPictures.h"

#include "TEV/TEVMultiplayerLobbySession.h"

namespace KQ {

namespace running_entry {

constexpr const char* kBackground = "multiplayerMenu/session_ingame.png";
const CIwColour kLockedTint{232, 102, 124, 255};
const CIwColour kNoTint{255, 255, 255, 255};

}  // namespace running_entry

namespace re = running_entry;
using Facts = SessionEntryFacts;

float RunningKQSessionArea::StripHeight()
{
    return SessionVisualPictures::StripHeight();
}

RunningKQSessionArea::RunningKQSessionArea()
{
    SetBgType(TEV::Area::BG_IMAGE);
    SetTexture(re::kBackground);
    // This row draws its own texture, so the inherited background, if there is one, is taken out.
    if (background)
        background->RemoveFromParent();
    const float h = GetHeight();

    settingsStrip = new SessionVisualInfo;
    Add(Ptr<TEV::Component>(settingsStrip.Get()), 0.0f, h / 2.0f - 30.0f);

    // The row's own name label in the game's font, in place of the base's.
    nameLabel = new TEV::BMLabel("#roboto", 100.0f, 20.0f, 300.0f, 60.0f, "No Name", false);
    nameLabel->SetColor(Facts::kNameColour);
    nameLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    // One line that shrinks to the row: wrapped, a long name or notice runs into the row's rim.
    nameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    nameLabel->SetTextAutoresizing(true);
    Add(Ptr<TEV::Component>(nameLabel.Get()));

    flightsStrip = new SessionFlightsVisualInfo;
    Add(Ptr<TEV::Component>(flightsStrip.Get()));

    statusLabel = new TEV::BMLabel("#roboto", 900.0f, h / 2.0f - 35.0f, 560.0f, 70.0f, "", true);
    statusLabel->SetColor(255, 100, 50, 255);
    statusLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    statusLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    statusLabel->SetVisible(false);
    Add(Ptr<TEV::Component>(statusLabel.Get()));

    countdownTimer = new TEV::CountDownTimer(true);
    countdownTimer->undefined = false;
    countdownLabel = new TEV::CountDownTimerLabel(false);
    // Only the label joins the row. The timer stays outside it, held by countdownTimer, and
    // reaches the label through this subscription.
    countdownTimer->SubscribeLabel(countdownLabel.Get());
    countdownTimer->SetVisible(false);
    Add(Ptr<TEV::Component>(static_cast<TEV::BMLabel*>(countdownLabel.Get())));

    exclamationMark = SessionVisualPictures::Picture("multiplayerMenu/exclamation_mark.png");
    exclamationMark->SetVisualState(TEV::Component::VS_PULSING, false);
    exclamationMark->SetVisible(false);
    Add(Ptr<TEV::Component>(exclamationMark.Get()));
}

RunningKQSessionArea::~RunningKQSessionArea()
{
    // Undoes the subscription while label and timer are both still held; the members are released
    // only after this body has run.
    if (countdownLabel)
        countdownLabel->RemoveFromTimer();
}

void RunningKQSessionArea::SetSize(float w, float h)
{
    // The strips' icons grown to most of the entry's height, so that their words read on a
    // phone; the name and the status share what is left.
    const float strip = StripHeight();
    const float scale = kStripScale;
    // Takes half the enlarged icon off the row's middle, so that the icons sit centred. In a row
    // 110 high, icons with a side of 50 would grow to 70 and start at 55 - 35 = 20.
    const float stripY = h / 2.0f - SessionVisualPictures::kIconSide * scale / 2.0f;
    settingsStrip->SetPosition(0.0f, stripY);
    settingsStrip->SetSize(SessionVisualPictures::kSettingsStripWidth, strip);
    settingsStrip->SetScaleXY(scale, scale);
    const float flightsX = 700.0f;
    nameLabel->SetFontSize2Scale(40);
    flightsStrip->SetPosition(flightsX, stripY);
    flightsStrip->SetSize(SessionVisualPictures::kFlightsStripWidth, strip);
    flightsStrip->SetScaleXY(scale, scale);
    // The status starts 10 past the enlarged flights strip and ends 60 before the row's right
    // edge. That is where the exclamation mark begins: it is 40 wide around w - 40. The countdown
    // takes the same rectangle.
    const float statusX = flightsX + SessionVisualPictures::kFlightsStripWidth * scale + 10.0f;
    statusLabel->SetPosition(statusX, h / 2.0f - 35.0f);
    statusLabel->SetSize(w - 60.0f - statusX, 70.0f);
    statusLabel->SetTextAutoresizing(true);
    statusLabel->SetFontSize2Scale(50);
    countdownLabel->SetPosition(statusX, h / 2.0f - 35.0f);
    countdownLabel->SetSize(w - 60.0f - statusX, 70.0f);
    countdownLabel->SetFontSize2Scale(45);
    exclamationMark->SetPivot(0.5f, 0.5f);
    exclamationMark->SetPosition(w - 40.0f, h / 2.0f);
    exclamationMark->SetSize(40.0f, 100.0f);
    // placeName reads the row's height and the places of the flights strip and the status label,
    // so it has to follow both their placing and this call.
    TEV::RunningSessionArea::SetSize(w, h);
    placeName();
}

void RunningKQSessionArea::placeName()
{
    const float h = GetHeight();
    const float nameX = SessionVisualPictures::kSettingsStripWidth * kStripScale + 10.0f;
    const float flightsX = flightsStrip->GetX();
    const float statusX = statusLabel->GetX();
    // Without its strips the row's notice takes their room, as far as the status.
    const bool strips = settingsStrip->IsVisible();
    // With strips the name runs from the end of the settings strip to 10 before the flights strip,
    // at 690. Without them it starts at 20 and ends 10 before the status: for a status at 1000 it
    // is 970 wide.
    const float x = strips ? nameX : 20.0f;
    nameLabel->SetPosition(x, h / 2.0f - 25.0f);
    nameLabel->SetSize((strips ? flightsX : statusX) - 10.0f - x, 50.0f);
}

void RunningKQSessionArea::LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> loaded)
{
    if (!loaded)
        return;
    session = loaded.Get();
    SetTexture(re::kBackground);
    // Clears the mark a previous session may have left before ShowTurn is given it.
    exclamationMark->SetVisible(false);
    Facts::ShowTurn(Facts::ReadTurn(*loaded, Facts::LocalUserId()), *this, *statusLabel, *countdownTimer,
                    *exclamationMark);

    // The plain white is set as well, or a reused row would keep the tint of a locked game.
    SetModelColour(loaded->IsInLockedState() ? re::kLockedTint : re::kNoTint);
    const Ptr<Kiln::ConfigMapping> settings = loaded->GetSettings();
    const Facts::Mission mission = Facts::CheckMission(settings.Get());
    Facts::ShowName(*nameLabel, *loaded, mission);
    // Without the mission's files the settings are not shown at all.
    settingsStrip->SetVisible(mission != Facts::Mission::Missing);
    flightsStrip->SetVisible(mission != Facts::Mission::Missing);
    // Has to follow the two SetVisible calls, since placeName picks its layout by the settings
    // strip's visibility, and to precede the return, so that a notice gets the wide place too.
    placeName();
    if (mission == Facts::Mission::Missing)
        return;

    const Facts::Settings s = Facts::ReadSettings(settings.Get());
    settingsStrip->SetDeck(s.deck);
    settingsStrip->SetFlightOption(s.flightOption);
    settingsStrip->SetGameType(s.realTime, s.quickMatch);
    if (s.hasSpeed)
        settingsStrip->SetGameSpeed(s.speed);
    flightsStrip->SetFlights(s.flights[0], s.flights[1], s.flights[2]);
    // The void relics flag goes into the choice of each flight's picture, so all the icons are set
    // again on each load that gets this far.
    for (int i = 0; i < SessionVisualPictures::kFlights; ++i)
        SessionVisualPictures::Show(flightsStrip->flightIcons[i].Get(),
                                    SessionVisualPictures::FlightPicture(i, s.voidRelics));
}

}  // namespace KQ
