/*
 * Builds a row of fixed measures for one running online game and fills it from a session. The
 * placing is all done in the constructor, against a width of 1520 and the height read back after
 * SetSize. LoadFromMultiplayerSession shows the turn and the name first, and fills the strips only
 * if the mission is not missing, the same answer it keeps in isPlayable.
 */
#include "KQRunningMultiplayerSession.h"

#include "KQSessionEntryFacts.h"
#include "KQSessionVisualPictures.h"

#include "TEV/TEVMultiplayerLobbySession.h"

namespace KQ {

using Facts = SessionEntryFacts;
using Pictures = SessionVisualPictures;

RunningMultiplayerSession::RunningMultiplayerSession()
{
    // Comes first because the height and width read back below position the parts.
    SetSize(1520.0f, Pictures::StripHeight());
    SetTexture("multiplayerMenu/session_ingame.png");
    SetBgType(TEV::Area::BG_IMAGE);
    const float h = GetHeight();

    settingsStrip = new SessionVisualInfoOld;
    Add(Ptr<TEV::Component>(settingsStrip.Get()), 0.0f, h / 2.0f - 30.0f);

    // The name ends at 725, just short of the flights strip at 728.
    nameLabel->SetPosition(265.0f, h / 2.0f - 30.0f);
    nameLabel->SetSize(460.0f, 50.0f);
    nameLabel->SetColor(Facts::kNameColour);
    nameLabel->SetTextAutoresizing(true);

    flightsStrip = new SessionFlightsVisualInfoOld;
    Add(Ptr<TEV::Component>(flightsStrip.Get()), 728.0f, h / 2.0f - 30.0f);

    // Status and countdown share one rectangle, from 900 to 1460. The exclamation mark starts
    // right there: its middle is at 1480 and it is 40 wide.
    statusLabel = new TEV::BMLabel("#roboto", 900.0f, h / 2.0f - 35.0f, 560.0f, 70.0f, "", true);
    statusLabel->SetFontSize2Scale(50);
    statusLabel->SetColor(255, 100, 50, 255);
    statusLabel->SetTextAutoresizing(true);
    statusLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    statusLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    Add(Ptr<TEV::Component>(statusLabel.Get()));
    statusLabel->SetVisible(false);

    countdownTimer = new TEV::CountDownTimer(true);
    countdownTimer->undefined = false;
    countdownLabel = new TEV::CountDownTimerLabel(false);
    countdownLabel->SetPosition(900.0f, h / 2.0f - 35.0f);
    countdownLabel->SetSize(560.0f, 70.0f);
    countdownLabel->SetFontSize2Scale(45);
    countdownTimer->SetVisible(false);
    Add(Ptr<TEV::Component>(static_cast<TEV::BMLabel*>(countdownLabel.Get())));
    countdownTimer->SubscribeLabel(countdownLabel.Get());

    exclamationMark = Pictures::Picture("multiplayerMenu/exclamation_mark.png");
    exclamationMark->SetPivot(0.5f, 0.5f);
    exclamationMark->SetSize(40.0f, 100.0f);
    exclamationMark->SetPosition(GetWidth() - 40.0f, h / 2.0f);
    exclamationMark->SetVisualState(TEV::Component::VS_PULSING, false);
    Add(Ptr<TEV::Component>(exclamationMark.Get()));
    exclamationMark->SetVisible(false);
}

RunningMultiplayerSession::~RunningMultiplayerSession()
{
    // The label leaves the timer before either is released.
    if (countdownLabel)
        countdownLabel->RemoveFromTimer();
}

void RunningMultiplayerSession::LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> session)
{
    if (!session)
        return;
    sessionId = session->GetSessionId();
    Facts::ShowTurn(Facts::ReadTurn(*session, Facts::LocalUserId()), *this, *statusLabel, *countdownTimer,
                    *exclamationMark);

    const Ptr<Kiln::ConfigMapping> settings = session->GetSettings();
    const Facts::Mission mission = Facts::CheckMission(settings.Get());
    // For a missing mission the name is still shown, but both strips are hidden and the settings
    // are not read.
    isPlayable = mission != Facts::Mission::Missing;
    Facts::ShowName(*nameLabel, *session, mission);
    settingsStrip->SetVisible(isPlayable);
    flightsStrip->SetVisible(isPlayable);
    if (!isPlayable)
        return;

    const Facts::Settings s = Facts::ReadSettings(settings.Get());
    settingsStrip->SetDeck(s.deck);
    if (s.hasSpeed)
        settingsStrip->SetGameSpeed(s.speed);
    // The strip wants a number where the settings hold a key; a negative result leaves the strip's
    // flight option as it is.
    const int32_t option = Pictures::FlightOptionOfKey(s.flightOption);
    if (option >= 0)
        settingsStrip->SetFlightOption(MissionDescriptionTypes::FlightOption(option));
    settingsStrip->SetGameType(s.realTime, s.quickMatch);
    flightsStrip->SetFlights(s.flights[0], s.flights[1], s.flights[2]);
    // Void relics are only switched on here, never off, which suits a row that is filled once.
    if (s.voidRelics)
        flightsStrip->SetVoidRelics();
}

}  // namespace KQ
