/*
 * Draws one lobby session as an entry of icons, a name and four seats. The constructor builds
 * every picture once and puts its seats and marks into the base's lists;
 * LoadFromMultiplayerSession then changes textures and visibility, as entries are reused for other
 * sessions. It first shows all pictures and then hides those that do not apply, so a step that
 * hides something must come after SetEnabled. A session whose mission is missing keeps its name
 * but loses its pictures.
 */
#include "KQOpenMultiplayerSessionArea.h"

#include "KQSessionEntryFacts.h"
#include "KQSessionVisualPictures.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVMultiplayerLobbyV2.h"

#include "Kiln/KilnEasing.h"

namespace KQ {

namespace open_entry {

constexpr float kWidth = 452.0f;
constexpr float kHeight = 205.0f;
// Seven icons side by side with a gap between each, none over another.
constexpr float kIconSide = 56.0f;
// Leaves 4 between icons 56 wide. The seventh starts at 12 + 6 * 60 = 372 and ends at 428, inside
// the width of 452.
constexpr float kIconPitch = 60.0f;
constexpr float kIconX = 12.0f;
constexpr float kIconY = 20.0f;
constexpr float kSeatSide = 50.0f;
constexpr float kSeatY = 143.0f;
constexpr float kSeatX[OpenMultiplayerSessionArea::kSeats] = {50.0f, 110.0f, 170.0f, 230.0f};
constexpr float kMarkSide = 39.0f;
constexpr float kFlightsX[OpenMultiplayerSessionArea::kFlights] = {kIconX + 4 * kIconPitch, kIconX + 5 * kIconPitch,
                                                                   kIconX + 6 * kIconPitch};
// The real-time picture grows by this and pulses around its centre.
constexpr float kPulseScale = 1.4f;
constexpr const char* kBackground = "multiplayerMenu/session.png";
constexpr const char* kJoinedBackground = "multiplayerMenu/session_green.png";
constexpr const char* kClosedBackground = "multiplayerMenu/session_red.png";
constexpr const char* kSeatActive = "multiplayerMenu/slot_active_small.png";
constexpr const char* kSeatRequired = "multiplayerMenu/slot_required_small.png";
constexpr const char* kSeatOptional = "multiplayerMenu/slot_optional_small.png";
constexpr const char* kSeatReserved = "multiplayerMenu/slot_reserved_small.png";
constexpr const char* kMarkOffline = "multiplayerMenu/user_in_game_offline.png";

Ptr<TEV::Area> icon(TEV::Component& entry, const char* picture, float x, float y, float side)
{
    Ptr<TEV::Area> area = SessionVisualPictures::Picture(picture);
    area->SetPosition(x, y);
    area->SetSize(side, side);
    entry.Add(Ptr<TEV::Component>(area.Get()));
    return area;
}

// The speed every session has unless it says otherwise.
int32_t defaultSpeed(bool realTime)
{
    // The speed icon is hidden for this value: a real-time session at speed 3 shows none, one at
    // speed 6 does.
    return realTime ? 3 : 1;
}

}  // namespace open_entry

namespace oe = open_entry;
using Facts = SessionEntryFacts;
using Pictures = SessionVisualPictures;

OpenMultiplayerSessionArea::OpenMultiplayerSessionArea()
{
    SetSize(oe::kWidth, oe::kHeight);
    SetBgType(TEV::Area::BG_IMAGE);
    SetTexture(oe::kBackground);

    gameTypeIcon = oe::icon(*this, "multiplayerMenu/realtime.png", oe::kIconX, oe::kIconY, oe::kIconSide);
    speedIcon = oe::icon(*this, "multiplayerMenu/speed_6.png", oe::kIconX + oe::kIconPitch, oe::kIconY, oe::kIconSide);
    deckIcon =
        oe::icon(*this, "multiplayerMenu/deck_digital.png", oe::kIconX + 2 * oe::kIconPitch, oe::kIconY, oe::kIconSide);
    flightControlIcon = oe::icon(*this, "multiplayerMenu/option_full_control.png", oe::kIconX + 3 * oe::kIconPitch,
                                 oe::kIconY, oe::kIconSide);
    // Runs backwards, so the first flight is added after the others and comes last among them in
    // the child order.
    for (int i = kFlights - 1; i >= 0; --i)
        flightIcons[i] =
            oe::icon(*this, Pictures::FlightPicture(i, false), oe::kFlightsX[i], oe::kIconY, oe::kIconSide);

    // Taken out and added again to come after the icons in the child order.
    nameLabel->RemoveFromParent();
    Add(Ptr<TEV::Component>(nameLabel.Get()));
    nameLabel->SetColor(Facts::kNameColour);
    nameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    nameLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    nameLabel->SetPosition(22.0f, 93.0f);
    nameLabel->SetSize(410.0f, 45.0f);
    nameLabel->SetFontSize2Scale(40);
    nameLabel->SetTextAutoresizing(true);

    for (int i = 0; i < kSeats; ++i) {
        slotIcons[i] = oe::icon(*this, oe::kSeatActive, oe::kSeatX[i], oe::kSeatY, oe::kSeatSide);
        userMarks[i] = Pictures::Picture(oe::kMarkOffline);
        userMarks[i]->SetSize(oe::kMarkSide, oe::kMarkSide);
        userMarks[i]->SetPivot(0.5f, 0.5f);
        // The mark is a child of its seat, so this is the seat's own centre, (25, 25); 39 wide in
        // 50, it leaves 5.5 on each side.
        userMarks[i]->SetPosition(oe::kSeatSide / 2.0f, oe::kSeatSide / 2.0f);
        slotIcons[i]->Add(Ptr<TEV::Component>(userMarks[i].Get()));
        // The base's seat and mark at this index give way.
        if (size_t(i) < slotBoxes.size()) {
            if (slotBoxes[size_t(i)])
                slotBoxes[size_t(i)]->RemoveFromParent();
            slotBoxes[size_t(i)] = slotIcons[i];
        }
        if (size_t(i) < slotDots.size()) {
            if (slotDots[size_t(i)])
                slotDots[size_t(i)]->RemoveFromParent();
            slotDots[size_t(i)] = userMarks[i];
        }
    }
}

OpenMultiplayerSessionArea::~OpenMultiplayerSessionArea() = default;

// Shows the marks of empty seats as well; showSeats has to run afterwards to hide them again.
void OpenMultiplayerSessionArea::setPictures(bool shown)
{
    for (int i = 0; i < kSeats; ++i) {
        slotIcons[i]->SetVisible(shown);
        userMarks[i]->SetVisible(shown);
    }
    for (TEV::Area* icon : {gameTypeIcon.Get(), speedIcon.Get(), deckIcon.Get(), flightControlIcon.Get()})
        icon->SetVisible(shown);
    for (const Ptr<TEV::Area>& flight : flightIcons)
        flight->SetVisible(shown);
}

void OpenMultiplayerSessionArea::SetEnabled()
{
    setPictures(true);
}

void OpenMultiplayerSessionArea::SetDisabled()
{
    setPictures(false);
}

const char* OpenMultiplayerSessionArea::MarkPicture(Kiln::KilnOnlineState::OnlineState state)
{
    switch (state) {
    case Kiln::KilnOnlineState::IN_LOBBY:
        return "multiplayerMenu/user_in_game_online.png";
    case Kiln::KilnOnlineState::IN_SESSION:
    case Kiln::KilnOnlineState::IN_GAME:
        return "multiplayerMenu/user_in_game_elsewhere_online.png";
    // Every state not named above, offline among them, gets the offline mark.
    default:
        return oe::kMarkOffline;
    }
}

void OpenMultiplayerSessionArea::UpdateUserStatusByOnlineState(Ptr<TEV::Area> mark,
                                                               Kiln::KilnOnlineState::OnlineState state)
{
    if (!mark)
        return;
    mark->SetTexture(MarkPicture(state));
    mark->SetVisible(true);
}

void OpenMultiplayerSessionArea::showGameType(bool realTime, bool quickDuel)
{
    TEV::Area& icon = *gameTypeIcon;
    icon.SetTexture(Pictures::GameTypePicture(realTime, quickDuel));
    if (!realTime) {
        // An entry reused from a real-time session stands still again.
        icon.SetVisualState(TEV::Component::VS_PULSING, true);
        icon.SetScaleXY(1.0f, 1.0f);
        icon.SetPivot(0.0f, 0.0f);
        icon.SetPosition(oe::kIconX, oe::kIconY);
        return;
    }
    icon.SetScaleXY(oe::kPulseScale, oe::kPulseScale);
    // Grown round its slot's centre, drawn a little to the left, where the entry has room.
    icon.SetPosition(oe::kIconX + oe::kIconSide / 2.0f - 7.0f, oe::kIconY + oe::kIconSide / 2.0f);
    icon.SetPivot(0.5f, 0.5f);
    icon.GetVisualStateParams().SetPulsing(0.9f, Kiln::AnimEaseType(2), 1.2f, 0.95f);
    icon.SetVisualState(TEV::Component::VS_PULSING, false);
}

// Resets all seats, counts the settings of seats 2 to 4 by kind, and paints the seats from these
// counts. The pictures are therefore grouped by kind from left to right and do not follow the seat
// numbers in the settings. The marks of the users come last, over the finished seats.
void OpenMultiplayerSessionArea::showSeats(const TEV::MultiplayerSession& session)
{
    for (int i = 0; i < kSeats; ++i) {
        // The first seat is the owner's and keeps this picture; the loops further down begin at
        // index 1.
        slotIcons[i]->SetTexture(i < 2 ? oe::kSeatRequired : oe::kSeatOptional);
        userMarks[i]->SetTexture(oe::kMarkOffline);
        userMarks[i]->SetVisible(false);
    }
    const Ptr<Kiln::ConfigMapping> settings = session.GetSettings();
    int reserved = 0;
    int required = 0;
    int closed = 0;
    for (int seat = 2; seat <= kSeats; ++seat) {
        const char* key = seat == 2 ? "user_2" : seat == 3 ? "user_3" : "user_4";
        // Without settings, seats 3 and 4 both count as closed and two seats remain.
        if (!settings || !settings->HasKey(key)) {
            // The create dialog writes no key for a closed seat: the session's last seats
            // are closed when their keys are missing.
            if (seat >= 3)
                ++closed;
            continue;
        }
        switch (TEV::MultiplayerLobbyV2::GetSlotStatusFromString(settings->GetValueAsString(key))) {
        case TEV::MultiplayerLobbyV2::SLOT_RESERVED:
            ++reserved;
            break;
        case TEV::MultiplayerLobbyV2::SLOT_REQUIRED:
            ++required;
            break;
        case TEV::MultiplayerLobbyV2::SLOT_CLOSED:
            ++closed;
            break;
        default:
            break;
        }
    }
    // One closed seat hides the fourth picture, two hide the third and fourth, whichever keys were
    // closed.
    if (closed == 1 || closed == 2)
        slotIcons[3]->SetVisible(false);
    if (closed == 2)
        slotIcons[2]->SetVisible(false);
    // With "user_2" required and "user_3" reserved, index 1 becomes reserved and index 2 required.
    // Both loops share the running index, and its bound keeps them inside the array.
    int seat = 1;
    for (int n = 0; n < reserved && seat < kSeats; ++n)
        slotIcons[seat++]->SetTexture(oe::kSeatReserved);
    for (int n = 0; n < required && seat < kSeats; ++n)
        slotIcons[seat++]->SetTexture(oe::kSeatRequired);

    // All marks are hidden by now, so a session without users shows bare seats.
    if (session.users.empty())
        return;
    auto stateOf = [](const TEV::LobbyOnlineAccount& user) {
        // A user whose account has not been filled in counts as offline.
        return user.account ? user.account->onlineState : Kiln::KilnOnlineState::OFFLINE;
    };
    if (Ptr<TEV::LobbyOnlineAccount> owner = session.GetOnlineUserByID(session.ownerId))
        UpdateUserStatusByOnlineState(userMarks[0], stateOf(*owner));
    int mark = 1;
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session.GetOnlineUsersWithReservation())
        if (mark < kSeats)
            UpdateUserStatusByOnlineState(userMarks[mark++], stateOf(*user));
    // Starts behind all reserved seats, taken or not: with one reserved seat these users begin at
    // mark 2, even if the invited one is not there yet.
    mark = 1 + reserved;
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session.GetOnlineUsersWithoutReservation())
        if (mark < kSeats)
            UpdateUserStatusByOnlineState(userMarks[mark++], stateOf(*user));
}

void OpenMultiplayerSessionArea::LoadFromMultiplayerSession(Ptr<TEV::MultiplayerSession> loaded, bool cannotEnter)
{
    // A null session leaves the entry showing what it showed before.
    if (!loaded)
        return;
    session = loaded.Get();
    // Brings back the pictures that a session with a missing mission may have hidden on this
    // entry.
    SetEnabled();
    const Ptr<Kiln::ConfigMapping> settings = loaded->GetSettings();
    const Facts::Mission mission = Facts::CheckMission(settings.Get());
    Facts::ShowName(*nameLabel, *loaded, mission);
    // The name has been written by now and stays readable on the red background; nothing further
    // is read from the settings.
    if (mission == Facts::Mission::Missing) {
        SetTexture(oe::kClosedBackground);
        SetDisabled();
        return;
    }
    const Facts::Settings s = Facts::ReadSettings(settings.Get());
    voidRelics = s.voidRelics;

    const int32_t me = Facts::LocalUserId();
    // Membership is tested first, so a session the local user belongs to is green even when it
    // cannot be entered. A negative id skips the lookup.
    if (me >= 0 && loaded->HasOnlineUser(me))
        SetTexture(oe::kJoinedBackground);
    else if (cannotEnter && loaded->isLive)
        SetTexture(oe::kClosedBackground);
    else
        SetTexture(oe::kBackground);

    showGameType(s.realTime, s.quickMatch);
    if (s.hasSpeed) {
        speedIcon->SetTexture(Pictures::SpeedPicture(s.speed).c_str());
        speedIcon->SetVisible(s.speed != oe::defaultSpeed(s.realTime));
    }
    Pictures::Show(deckIcon.Get(), Pictures::DeckPicture(s.deck));
    // This icon and the next appear only when the setting differs from the usual one,
    // "digitalDeck" here and "noGivingUp" there.
    deckIcon->SetVisible(s.deck != Kiln::String("digitalDeck"));
    Pictures::Show(flightControlIcon.Get(), Pictures::FlightOptionPicture(s.flightOption));
    flightControlIcon->SetVisible(s.flightOption != Kiln::String("noGivingUp"));
    for (int i = 0; i < kFlights; ++i) {
        // A flight that is not played stays in its place with another alpha, so the row keeps its
        // layout.
        flightIcons[i]->SetModelAlpha(s.flights[i] ? Pictures::kPlayedAlpha : Pictures::kNotPlayedAlpha);
        // Both ways: a reused entry may have shown the expansion's flights.
        flightIcons[i]->SetTexture(Pictures::FlightPicture(i, voidRelics));
    }
    showSeats(*loaded);
}

}  // namespace KQ
