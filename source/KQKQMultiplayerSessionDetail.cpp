/*
 * Dresses the framework's session panel: it builds rows, icons and extra avatars, reads the
 * session's settings into captions and tooltip entries, and paints the seats. InitUI creates the
 * rows before it calls LoadFromMultiplayerSession and UpdatePlayersSlots, which write into them.
 * Loading leaves flags and tooltip entries in members, and a later tap on a row shows the stored
 * entry. SetSize places everything in fixed units, but only once InitUI has made the details area.
 * Session state 1 selects the running seats, any other state the open ones.
 */
#include "KQKQMultiplayerSessionDetail.h"

#include "KQAvatar.h"
#include "KQCommonSettingsAdapter.h"
#include "KQCreateKQSessionDialog.h"
#include "KQGame.h"
#include "KQInfoWindow.h"
#include "KQKQConfirmDialog.h"
#include "KQSettingsArea.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace KQ {

namespace session_detail {
// The minimised rules page is a small copy in the panel's corner.
constexpr float kRulesMinimisedScale = 0.075f;
// The layout places at most this many avatars, and InitUI adds none beyond it.
constexpr int kAvatars = 4;
constexpr int kButtonFontSize = 40;
constexpr int kNameFontSize = 35;
constexpr float kCloseTouchReach = 30.0f;
// Out of 255: about a quarter for a flight that is not played, and in the next constant about half
// for an empty seat of a running session.
constexpr uint8_t kFlightOffAlpha = 63;
constexpr uint8_t kEmptySeatAlpha = 127;
const CIwColour kWhite{255, 255, 255, 255};
const CIwColour kTitleBlue{0, 204, 255, 255};
const CIwColour kMissionGold{248, 202, 3, 255};

TableTexts lobbyTexts()
{
    return TableTexts("lobbyStrings");
}

// Null settings read as false, so callers need no test of their own before asking.
bool flag(Kiln::ConfigMapping* settings, const char* key)
{
    return settings && settings->GetValueAsBool(key, false);
}

// The fallback serves both null settings and a missing key. For the tiles it is the empty text,
// which the loader takes as the classic set.
Kiln::String text(Kiln::ConfigMapping* settings, const char* key, const char* fallback)
{
    return settings && settings->GetValue(key) ? settings->GetValueAsString(key, fallback) : Kiln::String(fallback);
}

// Reads the colour back and replaces only its alpha, so a tint set elsewhere survives dimming and
// restoring.
void setAlpha(TEV::Area* area, uint8_t alpha)
{
    if (!area)
        return;
    CIwColour colour = area->GetBgColor();
    colour.a = alpha;
    area->SetBgColor(colour);
}

// One settings value with its picture and text key. The description's key is not stored: the
// loader appends "_desc" to the name, so both texts must exist in the table under that pattern.
struct Look {
    const char* value;
    const char* image;
    const char* name;
};

const Look kDecks[] = {
    {"originalDeck", "multiplayerMenu/deck_original.png", "setting_deck_original"},
    {"digitalDeck", "multiplayerMenu/deck_digital.png", "setting_deck_digital"},
    {"roughDeck", "multiplayerMenu/deck_rough.png", "setting_deck_rough"},
    {"customDeck", "multiplayerMenu/deck_custom.png", "setting_deck_custom"},
    {"vrDeck", "multiplayerMenu/deck_vr.png", "setting_deck_vr"},
    {"vrRoughDeck", "multiplayerMenu/deck_vrRough.png", "setting_deck_vrRough"},
};

const Look kFlightControls[] = {
    {"noGivingUp", "multiplayerMenu/option_no_giving_up.png", "setting_flightmode_nogivingup"},
    {"fullControl", "multiplayerMenu/option_full_control.png", "setting_flightmode_full"},
    {"autopilot", "multiplayerMenu/option_autopilot.png", "setting_flightmode_autopilot"},
};

// A known ship plan name with its picture; the icon is the zero-based place among the three round
// badges, so it must stay within 0 to 2.
struct Plan {
    const char* name;
    int icon;
    const char* image;
};

// Names are compared whole, so "I-random" cannot match "II-random". A plan that is not listed here
// gets a custom picture chosen by its numeral.
const Plan kPlans[] = {
    {"I-random", 0, "multiplayerMenu/ship_icon_random1.png"},
    {"II-random", 1, "multiplayerMenu/ship_icon_random2.png"},
    {"III-random", 2, "multiplayerMenu/ship_icon_random3.png"},
    {"I-growing", 0, "multiplayerMenu/ship_icon_growing1.png"},
    {"II-growing", 1, "multiplayerMenu/ship_icon_growing2.png"},
    {"III-growing", 2, "multiplayerMenu/ship_icon_growing3.png"},
    {"I-amoeba_with_random_holes", 0, "multiplayerMenu/ship_icon_amoeba1.png"},
    {"II-amoeba_with_random_holes", 1, "multiplayerMenu/ship_icon_amoeba2.png"},
    {"III-amoeba_with_random_holes", 2, "multiplayerMenu/ship_icon_amoeba3.png"},
    {"I", 0, "multiplayerMenu/ship_icon_classic1.png"},
    {"II", 1, "multiplayerMenu/ship_icon_classic2.png"},
    {"III", 2, "multiplayerMenu/ship_icon_classic3.png"},
};

// The default look of a tooltip entry: only the name, the description and the picture count.
TEV::UIBIgPreviewData entry(const Kiln::String& name, const Kiln::String& description, const Kiln::String& image)
{
    return TEV::UIBIgPreviewData(name, name, description, image, Kiln::String());
}

}  // namespace session_detail

namespace sdg = session_detail;

KQMultiplayerSessionDetail::KQMultiplayerSessionDetail(TEV::Scene* scene, TEV::LobbyData* lobbyData,
                                                       TEV::MultiplayerSession* session)
    : TEV::SessionDetail(scene, lobbyData, session)
{
}

KQMultiplayerSessionDetail::~KQMultiplayerSessionDetail() = default;

// ---- Tables ----

TEV::Avatar::OnlineState KQMultiplayerSessionDetail::GetAvatarOnlineState(Kiln::KilnOnlineState::OnlineState state)
{
    // In a session and in a game share one mark, and a state without a case of its own counts as
    // offline.
    switch (state) {
    case Kiln::KilnOnlineState::IN_LOBBY:
        return TEV::Avatar::ONLINE_STATE_IN_LOBBY;
    case Kiln::KilnOnlineState::IN_SESSION:
    case Kiln::KilnOnlineState::IN_GAME:
        return TEV::Avatar::ONLINE_STATE_ELSEWHERE;
    default:
        return TEV::Avatar::ONLINE_STATE_OFFLINE;
    }
}

// Picks the text keys by speed. Turn-based games accept 0 to 5 and real-time games 3 to 6, so
// speed 4 means the "tb2" texts in the first and the "rt3" texts in the second. A speed outside
// the range gives an empty entry, which the loader tests for before it looks up texts.
KQMultiplayerSessionDetail::SpeedTexts KQMultiplayerSessionDetail::GetSpeedTexts(bool realtime, int speed)
{
    static const SpeedTexts turnBased[] = {
        {"setting_speed_tb6_short", "setting_speed_tb6", "setting_speed_tb6_desc"},
        {"setting_speed_tb5_short", "setting_speed_tb5", "setting_speed_tb5_desc"},
        {"setting_speed_tb4_short", "setting_speed_tb4", "setting_speed_tb4_desc"},
        {"setting_speed_tb3_short", "setting_speed_tb3", "setting_speed_tb3_desc"},
        {"setting_speed_tb2_short", "setting_speed_tb2", "setting_speed_tb2_desc"},
        {"setting_speed_tb1_short", "setting_speed_tb1", "setting_speed_tb1_desc"},
    };
    // Real-time speeds start at 3.
    static const SpeedTexts realTime[] = {
        {"setting_speed_rt4_short", "setting_speed_rt4", "setting_speed_rt4_desc"},
        {"setting_speed_rt3_short", "setting_speed_rt3", "setting_speed_rt3_desc"},
        {"setting_speed_rt2_short", "setting_speed_rt2", "setting_speed_rt2_desc"},
        {"setting_speed_rt1_short", "setting_speed_rt1", "setting_speed_rt1_desc"},
    };
    // Subtracting 3 maps real-time speeds 3 to 6 onto the four entries; the range test has to come
    // before the index is used.
    if (realtime)
        return speed >= 3 && speed <= 6 ? realTime[speed - 3] : SpeedTexts{};
    return speed >= 0 && speed <= 5 ? turnBased[speed] : SpeedTexts{};
}

Kiln::String KQMultiplayerSessionDetail::GetSpeedImage(int speed)
{
    return Kiln::String(("multiplayerMenu/speed_" + std::to_string(speed) + ".png").c_str());
}

std::vector<Kiln::String> KQMultiplayerSessionDetail::GetShipPlanImages(const std::vector<Kiln::String>& plans)
{
    std::vector<Kiln::String> images = {Kiln::String("multiplayerMenu/ship_icon_classic1.png"),
                                        Kiln::String("multiplayerMenu/ship_icon_classic2.png"),
                                        Kiln::String("multiplayerMenu/ship_icon_classic3.png")};
    static const char* const customs[] = {"multiplayerMenu/ship_icon_custom1.png",
                                          "multiplayerMenu/ship_icon_custom2.png",
                                          "multiplayerMenu/ship_icon_custom3.png"};
    for (const Kiln::String& plan : plans) {
        const std::string name = plan.c_str();
        const sdg::Plan* exact = nullptr;
        for (const sdg::Plan& known : sdg::kPlans)
            if (name == known.name) {
                exact = &known;
                break;
            }
        // An exact match has to end the pass here, or the numeral search below would replace its
        // picture with the custom one.
        if (exact) {
            images[size_t(exact->icon)] = exact->image;
            continue;
        }
        // "III" before "II" before "I": each contains the next.
        for (int icon = 2; icon >= 0; --icon)
            if (name.find(std::string(size_t(icon + 1), 'I')) != std::string::npos) {
                images[size_t(icon)] = customs[icon];
                break;
            }
    }
    return images;
}

// Counts the kinds of seats 2 to 4 that need a frame; optional seats go uncounted. With null
// settings the second seat is passed over and the third and fourth count as closed, so the result
// is 0 required, 0 reserved and 2 closed.
KQMultiplayerSessionDetail::SlotCounts KQMultiplayerSessionDetail::CountSlotKinds(Kiln::ConfigMapping* settings)
{
    SlotCounts counts;
    for (const char* key : {"user_2", "user_3", "user_4"}) {
        const bool present = settings && settings->GetValue(key);
        // A missing second slot counts nothing; missing later ones are closed.
        if (!present && std::string(key) == "user_2")
            continue;
        const int kind =
            present ? int(TEV::MultiplayerLobbyV2::GetSlotStatusFromString(settings->GetValueAsString(key, "")))
                    : int(TEV::MultiplayerLobbyV2::SLOT_CLOSED);
        if (kind == TEV::MultiplayerLobbyV2::SLOT_REQUIRED)
            ++counts.required;
        else if (kind == TEV::MultiplayerLobbyV2::SLOT_RESERVED)
            ++counts.reserved;
        else if (kind == TEV::MultiplayerLobbyV2::SLOT_CLOSED)
            ++counts.closed;
    }
    return counts;
}

// ---- Building ----

Ptr<TEV::Avatar> KQMultiplayerSessionDetail::GetAvatar()
{
    // The seat code casts its avatars statically to the game's Avatar, so each avatar in
    // slotAvatars has to be of this class.
    return new Avatar;
}

// Does nothing on purpose of the call in UpdateOpenSlots: the kind of a free seat goes to the
// avatar's own SetSlotType there.
void KQMultiplayerSessionDetail::SetSlotType(int, SlotStatus) {}

// Gives a button the common picture for its normal and pressed states, with a centred caption kept
// on one line and shrunk when it is too wide. A null button is ignored.
void KQMultiplayerSessionDetail::applyButtonLook(TEV::UITextButton* button)
{
    if (!button)
        return;
    button->SetBgColor(sdg::kWhite);
    button->SetNormalBgColor(sdg::kWhite);
    button->UpdateUIState();
    button->Set3PatchU(1.0f / 3, 2.0f / 3);
    button->SetPressedTextureAndColor(Kiln::String("common/button.png"), 136, 231, 255, 255);
    button->SetNormalTextureAndColor(Kiln::String("common/button.png"), 255, 255, 255, 255);
    if (TEV::BMLabel* label = button->GetLabel()) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    button->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    button->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    button->SetTexture("common/button.png");
    button->SetBgType(TEV::Area::BG_IMAGE);
    button->SetBgColor(sdg::kWhite);
    button->UpdateUIState();
    // A later SetSize replaces this padding with 0 for the buttons of the bottom row.
    button->SetPadding(20, 30, 30, 30);
}

// The panel registers as the row's listener, and ProcessGesture recognises a row by its pointer. A
// new row therefore also needs an entry in the table there, or its taps go to the base class.
Ptr<SettingsArea> KQMultiplayerSessionDetail::makeRow(const char* image, const char* key, TEV::Component* parent)
{
    Ptr<SettingsArea> row = new SettingsArea(Kiln::String(image), sdg::lobbyTexts().Msg(Kiln::String(key)));
    row->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    row->Enable();
    parent->Add(Ptr<TEV::Component>(row.Get()));
    return row;
}

void KQMultiplayerSessionDetail::InitUI()
{
    // The base runs even without a session. In that case the details area stays null, which makes
    // SetSize stop after its base call.
    TEV::SessionDetail::InitUI();
    if (!session)
        return;

    // Every session shows four avatars; the added ones have no name label or seat button.
    for (size_t wanted : {size_t(3), size_t(4)}) {
        // With two avatars from the base both passes add one; with three only the second pass
        // does. Avatar and button are appended together, so both lists share their indexes.
        if (slotAvatars.size() >= wanted || slotAvatars.size() >= size_t(sdg::kAvatars))
            continue;
        Ptr<TEV::Avatar> avatar = GetAvatar();
        Ptr<TEV::UITextButton> tap = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        tap->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<TEV::Component>(avatar.Get()));
        Add(Ptr<TEV::Component>(tap.Get()));
        slotAvatars.push_back(avatar);
        slotButtons.push_back(tap);
    }
    // Joining goes through the join button alone.
    for (const Ptr<TEV::UITextButton>& join : slotJoinButtons)
        join->SetVisible(false);

    SetTexture("multiplayerMenu/window_game_details.png");
    SetBgType(BG_3PATCH);
    Set3PatchU(0.4363636f, 0.563636f);
    SetBgColor(sdg::kWhite);

    const TableTexts texts = sdg::lobbyTexts();
    if (closeButton) {
        closeButton->SetTexture("common/close_win.png");
        closeButton->SetBgType(BG_IMAGE);
        closeButton->SetBgColor(sdg::kWhite);
        closeButton->SetNormalBgColor(sdg::kWhite);
        closeButton->SetText("");
        // The cross is small: a tap a finger's width beside it still closes.
        closeButton->hitMargin =
            Margin{sdg::kCloseTouchReach, sdg::kCloseTouchReach, sdg::kCloseTouchReach, sdg::kCloseTouchReach};
    }
    if (deleteButton) {
        deleteButton->SetTexture("common/button.png");
        deleteButton->SetBgType(BG_IMAGE);
        deleteButton->SetBgColor(sdg::kWhite);
        deleteButton->SetNormalBgColor(sdg::kWhite);
        deleteButton->SetTextColor(sdg::kWhite);
        if (TEV::BMLabel* label = deleteButton->GetLabel()) {
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
        deleteButton->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        deleteButton->SetText(texts.Msg(Kiln::String("lobby_cancel")).c_str());
        // Enabled explicitly, after its picture and caption are set.
        deleteButton->Enable();
    }
    if (nameButton) {
        nameButton->SetPivot(0.5f, 0.5f);
        nameButton->SetTextColor(sdg::kTitleBlue);
        nameButton->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        if (TEV::BMLabel* label = nameButton->GetLabel()) {
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
    }

    // The pictures and captions given to the rows here are starting values. Loading below replaces
    // them, but a deck or flight option it does not know leaves them as they are.
    detailsArea = new TEV::Area("multiplayerMenu/detail_without_border.png", BG_IMAGE);
    Add(Ptr<TEV::Component>(detailsArea.Get()));
    gameTypeRow = makeRow("multiplayerMenu/realtime.png", "lobby_realtime", detailsArea.Get());
    tilesRow = makeRow("multiplayerMenu/components_classic.png", "setting_pile_classic", detailsArea.Get());
    speedRow = makeRow("multiplayerMenu/speed_4.png", "lobby_speed_fast", detailsArea.Get());
    // Decided once: a session that starts later keeps its row, hidden.
    if (isOpen()) {
        // Its parent is the panel, unlike the other rows, so its coordinates in SetSize count from
        // the panel's corner and not from the details area's.
        autostartRow = makeRow("multiplayerMenu/autostart.png", "session_setting_autostart", this);
        autostartRow->SetName(Kiln::String("autostart"));
    }
    deckRow = makeRow("multiplayerMenu/deck_digital.png", "setting_deck_digital", detailsArea.Get());
    flightControlRow = makeRow("multiplayerMenu/option_full_control.png", "setting_flightmode_full", detailsArea.Get());

    static const char* const flights[] = {"multiplayerMenu/flightphase_I.png", "multiplayerMenu/flightphase_II.png",
                                          "multiplayerMenu/flightphase_III.png"};
    static const char* const plans[] = {"multiplayerMenu/ship_icon_random1.png",
                                        "multiplayerMenu/ship_icon_random2.png",
                                        "multiplayerMenu/ship_icon_random3.png"};
    for (int i = 0; i < 3; ++i) {
        flightIcons[i] = new TEV::Area(flights[i], BG_IMAGE);
        detailsArea->Add(Ptr<TEV::Component>(flightIcons[i].Get()));
        shipPlanIcons[i] = new TEV::Area(plans[i], BG_IMAGE);
        // As a child of its flight icon the badge is positioned relative to it and moves along
        // with it.
        flightIcons[i]->Add(Ptr<TEV::Component>(shipPlanIcons[i].Get()));
    }
    flightIcons[2]->AcceptTap(true);

    // Created once and kept hidden until loading finds both the rules and the mission name in the
    // settings.
    if (!rulesWindow) {
        rulesWindow = new InfoWindowComponent(false);
        rulesWindow->_hiddenScale = sdg::kRulesMinimisedScale;
        Add(Ptr<TEV::Component>(rulesWindow.Get()));
        rulesWindow->SetVisible(false);
    }

    // Loading first paints the default frames and players by the settings; the slot update that
    // follows then paints over them from the session's actual slots.
    LoadFromMultiplayerSession();
    UpdatePlayersSlots();

    // Above everything added since.
    if (joinButton) {
        // Removing and adding again makes the button the last child, which is what puts it on top.
        joinButton->RemoveFromParent();
        Add(Ptr<TEV::Component>(joinButton.Get()));
    }

    // The captions come from two tables: the lobby's own texts, and the game's for the profile and
    // kick buttons.
    const TableTexts game("gameStrings");
    const struct {
        TEV::UITextButton* button;
        Kiln::String text;
    } captions[] = {
        {dropButton.Get(), texts.Msg(Kiln::String("lobby_drop"))},
        {joinButton.Get(), texts.Msg(Kiln::String("lobby_join"))},
        {leaveButton.Get(), texts.Msg(Kiln::String("lobby_leave"))},
        {loadButton.Get(), texts.Msg(Kiln::String("lobby_load"))},
        {startButton.Get(), texts.Msg(Kiln::String("lobby_start"))},
        {profileButton.Get(), game.Msg(Kiln::String("show_player_profile"))},
        {kickButton.Get(), game.Msg(Kiln::String("kick_player"))},
    };
    // Caption and look are set in one pass, after loading, and buttons that do not exist are
    // skipped.
    for (const auto& caption : captions) {
        if (!caption.button)
            continue;
        caption.button->SetText(caption.text.c_str());
        applyButtonLook(caption.button);
    }
}

// ---- Layout ----

void KQMultiplayerSessionDetail::SetSize(float w, float h)
{
    TEV::SessionDetail::SetSize(w, h);
    // The details area is made in InitUI together with the rows and icons used below without a
    // test, so a size set earlier must end here.
    if (!detailsArea)
        return;
    const auto fontSize = [](TEV::UITextArea* area, int size) {
        if (area && area->GetLabel())
            area->GetLabel()->SetFontSize2Scale(size);
    };
    for (TEV::UITextButton* button :
         {dropButton.Get(), joinButton.Get(), leaveButton.Get(), loadButton.Get(), startButton.Get()})
        fontSize(button, sdg::kButtonFontSize);
    for (TEV::UITextButton* button : {profileButton.Get(), kickButton.Get()})
        if (button) {
            fontSize(button, sdg::kButtonFontSize);
            button->SetSize(400, 170);
        }
    if (nameButton) {
        fontSize(nameButton.Get(), 60);
        nameButton->SetSize(670, 60);
        // The name button's pivot is its middle, so this is a centre: on a panel 1060 wide it lies
        // at 450 and the title spans 115 to 785.
        nameButton->SetPosition(w / 2 - 80, 50);
    }

    detailsArea->SetSize(960, 410);
    detailsArea->SetPosition((w - 960) / 2, 105);

    // Each line holds position, size, picture size and text gap. A picture size of 0 leaves the
    // row's own value in place. The positions are relative to each row's parent.
    const struct {
        SettingsArea* row;
        float x, y, width, height, icon, gap;
    } rows[] = {
        {gameTypeRow.Get(), 5, 20, 480, 126, 0, 10},         {tilesRow.Get(), 18, 155, 480, 90, 90, 36},
        {speedRow.Get(), 480, 20, 480, 126, 0, 10},          {deckRow.Get(), 480, 150, 480, 126, 0, 10},
        {flightControlRow.Get(), 480, 280, 480, 126, 0, 10}, {autostartRow.Get(), 530, 821, 480, 90, 90, 16},
    };
    for (const auto& place : rows) {
        if (!place.row)
            continue;
        if (place.icon > 0)
            place.row->iconSize = place.icon;
        place.row->textGap = place.gap;
        place.row->SetPosition(place.x, place.y);
        place.row->SetSize(place.width, place.height);
    }

    for (int i = 0; i < 3; ++i) {
        TEV::Area* flight = flightIcons[i].Get();
        // The three icons start at 5, 138 and 271; each is 126 wide, which leaves 7 between
        // neighbours.
        flight->SetPosition(5 + 133 * float(i), 260);
        flight->SetSize(126, 126);
        // The plan's round badge under its flight, clear of the flight's numeral.
        shipPlanIcons[i]->SetPosition((flight->GetWidth() - 56) / 2, flight->GetHeight() + 2);
        // At 56 wide the badge is centred under the 126 of its flight, starting 35 from the left.
        shipPlanIcons[i]->SetSize(56, 56);
    }

    if (rulesWindow && nameButton) {
        // The same point serves as the current and the hidden position, so minimising the page
        // does not move it away from the title. It depends on the name button, which therefore has
        // to be placed first.
        const CIwFVec2 place{nameButton->GetRight() - 15, nameButton->GetY() - nameButton->GetHeight() / 2 + 4};
        rulesWindow->SetPosition(place.x, place.y);
        rulesWindow->SetHiddenPosition(place);
    }

    if (closeButton) {
        closeButton->SetSize(52, 52);
        closeButton->SetPosition(w - 52 - 40, 28);
    }

    // With a height of 150 the buttons end 5 above the panel's lower edge.
    const float bottom = h - 155;
    const float buttonHeight = 150;
    if (deleteButton) {
        deleteButton->SetSize(400, buttonHeight);
        deleteButton->SetPosition(50, bottom);
    }
    // Join, leave, load and start share one place at the right, so two of them visible together
    // would overlap; delete and drop likewise meet at the left. On a panel 1060 wide the right
    // place runs from 610 to 1010.
    const struct {
        TEV::UITextButton* button;
        float x;
    } bottomRow[] = {{deleteButton.Get(), 50},         {dropButton.Get(), 25},
                     {joinButton.Get(), w - 400 - 50}, {leaveButton.Get(), w - 400 - 50},
                     {loadButton.Get(), w - 400 - 50}, {startButton.Get(), w - 400 - 50}};
    for (const auto& place : bottomRow) {
        if (!place.button)
            continue;
        place.button->SetPosition(place.x, bottom);
        place.button->SetSize(400, buttonHeight);
        fontSize(place.button, sdg::kButtonFontSize);
        place.button->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        place.button->SetPadding(0, 0, 0, 0);
    }

    for (size_t i = 0; i < slotAvatars.size() && i < size_t(sdg::kAvatars); ++i) {
        TEV::Avatar* avatar = slotAvatars[i].Get();
        avatar->SetPivot(0.5f, 0.5f);
        avatar->SetSize(210, 210);
        // Centres lie at 173, 403, 633 and 863. With 210 per avatar that leaves 20 between
        // neighbours.
        avatar->SetPosition(173 + 230 * float(i), 653);
        // Labels and tap buttons are tested against their own lists, since an avatar added by
        // InitUI has no label.
        if (i < slotButtons.size()) {
            slotButtons[i]->SetPivot(0.5f, 0.5f);
            slotButtons[i]->SetSize(210, 210);
            slotButtons[i]->SetPosition(avatar->GetX(), avatar->GetY());
        }
        if (i < slotLabels.size()) {
            slotLabels[i]->SetPivot(0.5f, 0.5f);
            slotLabels[i]->SetSize(avatar->GetWidth(), 50);
            // The label's centre is 788, 30 below the avatar's lower edge at 758, so a label 50
            // high starts 5 under the picture.
            slotLabels[i]->SetPosition(avatar->GetX() - 5, avatar->GetY() + avatar->GetHeight() / 2 + 30);
        }
    }
    // Has to follow the row table above, which put the autostart row back at 530: the slot update
    // moves it to suit the buttons now visible.
    if (isOpen())
        UpdateOpenSlots();
}

// Fits the autostart row beside the visible bottom buttons. On a panel 1060 wide the right button
// begins at 610. Next to the start button the row shrinks to its icon at 480 to 580; next to join
// or leave it runs from 100 to 580; with none of them it takes 530 to 1010. Only x, width and the
// icon-only flag change.
void KQMultiplayerSessionDetail::UpdateOpenAutostart()
{
    if (!autostartRow)
        return;
    const bool start = startButton && startButton->IsVisible();
    const bool joinOrLeave = (joinButton && joinButton->IsVisible()) || (leaveButton && leaveButton->IsVisible());
    float x = 530, width = 480;
    if (start) {
        x = 480;
        width = 100;
    } else if (joinOrLeave) {
        x = 100;
    }
    // Set on every call, so the caption comes back once the start button is gone.
    autostartRow->iconOnly = start;
    autostartRow->SetPosition(x, autostartRow->GetY());
    autostartRow->SetSize(width, autostartRow->GetHeight());
}

// ---- Gestures and tooltips ----

bool KQMultiplayerSessionDetail::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // A button event from one of the rows opens that row's tooltip and is consumed. All other
    // events, and taps on the panel's remaining buttons, go on to the base class.
    if (event && event->Is(TEV::UIButtonEvent::CLASS_NAME) && source) {
        const struct {
            SettingsArea* row;
            void (KQMultiplayerSessionDetail::*show)();
        } rows[] = {{gameTypeRow.Get(), &KQMultiplayerSessionDetail::ShowGameTypeToolTip},
                    {tilesRow.Get(), &KQMultiplayerSessionDetail::ShowTilesToolTip},
                    {speedRow.Get(), &KQMultiplayerSessionDetail::ShowSpeedToolTip},
                    {deckRow.Get(), &KQMultiplayerSessionDetail::ShowDeckToolTip},
                    {flightControlRow.Get(), &KQMultiplayerSessionDetail::ShowGameControlToolTip},
                    {autostartRow.Get(), &KQMultiplayerSessionDetail::ShowAutostartToolTip}};
        // A row counts as the source through either of two pointers, its own or its accepter face.
        // A row that was never made, such as autostart in a running session, is skipped.
        for (const auto& row : rows)
            if (row.row &&
                (source == static_cast<Kiln::GestureAccepter*>(row.row) || source == row.row->GetAccepterFace())) {
                (this->*row.show)();
                return true;
            }
    }
    return TEV::SessionDetail::ProcessGesture(source, event);
}

// Every tooltip of this panel's rows and seat kinds ends here. The entries must already be
// translated, as nothing below looks texts up. An empty list shows nothing.
void KQMultiplayerSessionDetail::showTooltip(const std::vector<TEV::UIBIgPreviewData>& entries)
{
    if (entries.empty())
        return;
    Ptr<CommonSettingsAdapter> adapter = new CommonSettingsAdapter(entries);
    adapter->tooltipStyle = true;
    adapter->itemWidth = tooltipWidth;
    adapter->itemHeight = tooltipHeight;
    adapter->wideLayout = false;
    DisplayTooltip(adapter.Get());
}

void KQMultiplayerSessionDetail::ShowGameTypeToolTip()
{
    // Built afresh on each tap, unlike the other rows' tooltips, which show entries stored by
    // loading.
    CreateKQSessionDialog::Choices modes = CreateKQSessionDialog::GetGameModeChoices();
    // Real-time first, turn-based second: keep the one this session is.
    if (modes.size() >= 2)
        modes.erase(modes.begin() + (isRealtime ? 1 : 0));
    const TableTexts texts = sdg::lobbyTexts();
    // The choices carry text keys; they are translated in this local list, so the dialog's own
    // choices keep their keys.
    for (TEV::UIBIgPreviewData& mode : modes) {
        mode.previewText = texts.Msg(mode.previewText);
        mode.title = texts.Msg(mode.title);
        mode.description = texts.Msg(mode.description);
    }
    showTooltip(modes);
}

// Like the other short row tooltips below, this shows the entry that the last
// LoadFromMultiplayerSession stored, so a change of settings appears only after loading again.
void KQMultiplayerSessionDetail::ShowTilesToolTip()
{
    showTooltip({tilesTooltip});
}
void KQMultiplayerSessionDetail::ShowSpeedToolTip()
{
    showTooltip({speedTooltip});
}
void KQMultiplayerSessionDetail::ShowDeckToolTip()
{
    showTooltip({deckTooltip});
}
void KQMultiplayerSessionDetail::ShowGameControlToolTip()
{
    showTooltip({flightControlTooltip});
}
void KQMultiplayerSessionDetail::ShowAutostartToolTip()
{
    showTooltip({autostartTooltip});
}

// Derives both keys from the kind: "required" reads "slot_type_required" and
// "slot_type_required_desc". The two empty strings leave the entry without a picture.
void KQMultiplayerSessionDetail::showSlotTooltip(const char* kind)
{
    const TableTexts texts = sdg::lobbyTexts();
    const std::string key = std::string("slot_type_") + kind;
    const Kiln::String name = texts.Msg(Kiln::String(key.c_str()));
    const Kiln::String description = texts.Msg(Kiln::String((key + "_desc").c_str()));
    showTooltip({TEV::UIBIgPreviewData(name, name, description, Kiln::String(), Kiln::String())});
}

void KQMultiplayerSessionDetail::DisplayRequiredTooltip()
{
    showSlotTooltip("required");
}
void KQMultiplayerSessionDetail::DisplayOptionalTooltip()
{
    showSlotTooltip("optional");
}
void KQMultiplayerSessionDetail::DisplayReservedTooltip()
{
    showSlotTooltip("reserved");
}
void KQMultiplayerSessionDetail::DisplayClosedTooltip()
{
    showSlotTooltip("closed");
}

void KQMultiplayerSessionDetail::DisplayOwnerTooltip()
{
    // Both a missing session and an owner who is not among its users end in null, and then no
    // profile opens.
    const Ptr<TEV::LobbyOnlineAccount> owner = session ? session->GetOnlineUserByID(session->ownerId) : nullptr;
    if (!owner)
        return;
    if (Game* game = GetZUDeze())
        game->ShowProfileWindow(owner->GetUserID());
}

Ptr<TEV::ConfirmDialog> KQMultiplayerSessionDetail::CreateDropConfirmDialog()
{
    const TableTexts texts = sdg::lobbyTexts();
    return new KQConfirmDialog(texts.Msg(Kiln::String("drop_confirm_question")).c_str(),
                               texts.Msg(Kiln::String("drop_confirm")).c_str(),
                               texts.Msg(Kiln::String("drop_cancel")).c_str());
}

// Returns null when the user picked for the tooltip is no longer in the session, so the caller has
// to be ready for no dialog. A found user also proves that the session exists, which is why its
// name is read below without a test.
Ptr<TEV::ConfirmDialog> KQMultiplayerSessionDetail::CreateKickConfirmDialog()
{
    const Ptr<TEV::LobbyOnlineAccount> user = session ? session->GetOnlineUserByID(tooltipUserId) : nullptr;
    if (!user)
        return nullptr;
    const TableTexts texts = sdg::lobbyTexts();
    // The login and the session name are players' own texts, shown in markup.
    const Kiln::String login = Kiln::String::escapeHTML(user->GetLogin().c_str());
    const Kiln::String name = Kiln::String::escapeHTML(session->GetName().c_str());
    // The table's text is not used as a format: its two "%s" take the login, then the name.
    std::string question = texts.Msg(Kiln::String("kick_confirm_question")).c_str();
    // The search resumes after each inserted text. With "Kick %s from %s?" and the login "a%sb",
    // the position moves from 5 to 9, so the "%s" inside the login is not taken for the second
    // place. A text with fewer places simply leaves out the rest.
    size_t at = 0;
    for (const Kiln::String& part : {login, name}) {
        at = question.find("%s", at);
        if (at == std::string::npos)
            break;
        question.replace(at, 2, part.c_str());
        at += std::strlen(part.c_str());
    }
    return new KQConfirmDialog(question.c_str(), texts.Msg(Kiln::String("kick_confirm")).c_str(),
                               texts.Msg(Kiln::String("kick_cancel")).c_str());
}

// ---- Loading ----

void KQMultiplayerSessionDetail::setRow(SettingsArea* row, const Kiln::String& image, const Kiln::String& caption)
{
    // The autostart row may not exist, and the loader passes the other rows without testing them.
    if (!row)
        return;
    row->icon->SetTexture(image.c_str());
    row->text->SetText(caption.c_str());
}

void KQMultiplayerSessionDetail::SetShipPlanImgs(const Ptr<Kiln::ConfigMapping>& settings)
{
    // Null entries are dropped. Missing settings or a missing list leave this empty, and the three
    // classic pictures result.
    std::vector<Kiln::String> plans;
    if (settings && settings->HasSeq("shipPlans"))
        for (const Ptr<Kiln::Config>& plan : settings->GetValueAsSeq("shipPlans"))
            if (plan)
                plans.push_back(plan->AsString());
    const std::vector<Kiln::String> images = GetShipPlanImages(plans);
    for (int i = 0; i < 3; ++i)
        if (shipPlanIcons[i])
            shipPlanIcons[i]->SetTexture(images[size_t(i)].c_str());
}

// Reads the settings into the panel's members first and its widgets from them. It can run again
// for the same widgets, as it creates none; without a session everything keeps its present
// content.
void KQMultiplayerSessionDetail::LoadFromMultiplayerSession()
{
    if (!session)
        return;
    const TableTexts texts = sdg::lobbyTexts();
    const auto msg = [&texts](const char* key) { return texts.Msg(Kiln::String(key)); };
    // The member is set first because placeDefaultPlayers reads it at the end; it also keeps the
    // settings alive while the plain pointer below is in use.
    sessionSettings = session->GetSettings();
    Kiln::ConfigMapping* settings = sessionSettings.Get();

    // The key's presence alone makes the session a mission; its value is not looked at.
    isMission = settings && settings->GetValue("multiplayermission");
    if (nameButton) {
        Kiln::String title = session->GetName();
        // Without a game object the session's own name remains as the title.
        if (isMission)
            if (Game* game = GetZUDeze())
                title = game->CreateMultiplayerMissionName(settings, session->GetName());
        // Escaped because the title can contain the session name, a text typed by a player that
        // would otherwise be read as markup.
        nameButton->SetText(Kiln::String::escapeHTML(title.c_str()).c_str());
        nameButton->SetTextColor(isMission ? sdg::kMissionGold : sdg::kTitleBlue);
    }

    isRealtime = sdg::flag(settings, "is_realtime");
    isQuickMatch = sdg::flag(settings, "is_quick_match");
    const Kiln::String piles = sdg::text(settings, "pileConfigSTI", "");
    static const char* const flightKeys[] = {"flight_I", "flight_II", "flight_III"};
    // A quick match marks all three flights as not played, even when its settings name some.
    for (int i = 0; i < 3; ++i)
        flightPlayed[i] = !isQuickMatch && sdg::flag(settings, flightKeys[i]);

    SetShipPlanImgs(sessionSettings);

    // Turn-based is decided first, so the quick-match flag changes this row only for a real-time
    // session.
    if (!isRealtime)
        setRow(gameTypeRow.Get(), Kiln::String("multiplayerMenu/turnbased.png"), msg("setting_mode_turnbased"));
    else if (!isQuickMatch)
        setRow(gameTypeRow.Get(), Kiln::String("multiplayerMenu/realtime.png"), msg("setting_mode_realtime"));
    else
        setRow(gameTypeRow.Get(), Kiln::String("multiplayerMenu/quickduel.png"), msg("setting_mode_quickduel"));

    // Chooses between three cases: no key means the classic tiles, a key among the dialog's
    // choices takes that choice's texts and picture, and an unknown key is shown as custom.
    if (piles.isEmpty()) {
        tilesTooltip = sdg::entry(msg("setting_pile_classic"), msg("setting_pile_classic_desc"),
                                  Kiln::String("multiplayerMenu/components_classic.png"));
    } else {
        bool found = false;
        // The session stores a choice's key, which the choices keep as their custom data.
        for (const TEV::UIBIgPreviewData& choice : CreateKQSessionDialog::GetTilesChoices(true, false))
            if (choice.reservedText == piles) {
                // The dialog's choices carry keys; the panel shows their texts.
                tilesTooltip = choice;
                tilesTooltip.previewText = msg(choice.previewText.c_str());
                tilesTooltip.title = msg(choice.title.c_str());
                tilesTooltip.description = msg(choice.description.c_str());
                found = true;
                break;
            }
        if (!found)
            tilesTooltip = sdg::entry(msg("setting_pile_custom"), msg("setting_pile_custom_desc"),
                                      Kiln::String("multiplayerMenu/components_special.png"));
    }
    // Row and tooltip share one entry, so their picture and title cannot differ.
    setRow(tilesRow.Get(), tilesTooltip.image, tilesTooltip.title);

    // A missing speed counts as 4, which both kinds of game know.
    const int speed = settings && settings->GetValue("speed") ? settings->GetValueAsInt("speed", 4) : 4;
    const SpeedTexts speedTexts = GetSpeedTexts(isRealtime, speed);
    speedTooltip.image = GetSpeedImage(speed);
    // A speed out of range has no keys, and a lookup with a null key must not happen. The picture
    // above needs no such test, since its name is built from the number.
    if (speedTexts.name) {
        speedTooltip.title = speedTooltip.previewText = msg(speedTexts.name);
        speedTooltip.description = msg(speedTexts.description);
    }

    if (autostartRow) {
        // A missing flag reads as false and is shown as a manual start.
        const bool autostart = sdg::flag(settings, "autostart");
        autostartTooltip = autostart
                               ? sdg::entry(msg("session_setting_autostart"), msg("session_setting_autostart_desc"),
                                            Kiln::String("multiplayerMenu/autostart.png"))
                               : sdg::entry(msg("session_setting_manualstart"), msg("session_setting_manualstart_desc"),
                                            Kiln::String("multiplayerMenu/manualstart.png"));
        setRow(autostartRow.Get(), autostartTooltip.image, autostartTooltip.title);
    }

    const auto applyLook = [&](const sdg::Look* looks, size_t count, const Kiln::String& value, SettingsArea* row,
                               TEV::UIBIgPreviewData& tooltip) {
        // Looks for the settings value in the table. "vrDeck" gives the title "setting_deck_vr"
        // and the description "setting_deck_vr_desc"; a value without a match leaves row and
        // tooltip as they were.
        for (size_t i = 0; i < count; ++i)
            if (value == looks[i].value) {
                tooltip = sdg::entry(msg(looks[i].name), msg((std::string(looks[i].name) + "_desc").c_str()),
                                     Kiln::String(looks[i].image));
                setRow(row, tooltip.image, tooltip.title);
                return;
            }
    };
    // A session without a deck entry is shown with the digital deck, and below one without a
    // flight option with full control.
    applyLook(sdg::kDecks, std::size(sdg::kDecks), sdg::text(settings, "deck", "digitalDeck"), deckRow.Get(),
              deckTooltip);
    applyLook(sdg::kFlightControls, std::size(sdg::kFlightControls),
              sdg::text(settings, "flight_option", "fullControl"), flightControlRow.Get(), flightControlTooltip);

    // The row shows the short text while the tooltip keeps the full name; an unknown speed leaves
    // the caption empty.
    setRow(speedRow.Get(), speedTooltip.image, speedTexts.shortText ? msg(speedTexts.shortText) : Kiln::String());

    // A flight that is not played loses its badge and fades to alpha 63 but keeps its place, so
    // the icons do not shift.
    for (int i = 0; i < 3; ++i) {
        if (shipPlanIcons[i])
            shipPlanIcons[i]->SetVisible(flightPlayed[i]);
        sdg::setAlpha(flightIcons[i].Get(), flightPlayed[i] ? 255 : sdg::kFlightOffAlpha);
    }

    if (rulesWindow) {
        const Ptr<Kiln::Config> rules = settings ? settings->GetValue("infowindowconfig") : nullptr;
        const Ptr<Kiln::Config> mission = settings ? settings->GetValue("missionname") : nullptr;
        // Both parts are required, because the page's screens are built from the rules and the
        // mission name together.
        if (rules && mission) {
            rulesWindow->SetVisible(true);
            rulesWindow->AddScreens(rules.Get(), mission->AsString());
            rulesWindow->ShowHiddenFirst(false);
        } else {
            rulesWindow->SetVisible(false);
        }
    }

    // Comes last, since it counts the seat kinds from the settings stored at the top.
    placeDefaultPlayers();
}

// ---- Players ----

TEV::Avatar* KQMultiplayerSessionDetail::avatarAt(int index) const
{
    // Null for a negative index or one past the end. The seat loops rely on this, as they may
    // count beyond the last avatar.
    return index >= 0 && size_t(index) < slotAvatars.size() ? slotAvatars[size_t(index)].Get() : nullptr;
}

// Fills one seat from a user. A null user or a seat that does not exist is ignored, and a user
// without an account appears offline.
void KQMultiplayerSessionDetail::showUser(int index, TEV::LobbyOnlineAccount* user)
{
    Avatar* avatar = static_cast<Avatar*>(avatarAt(index));
    if (!avatar || !user)
        return;
    avatar->LoadFromOnlineAccount(user->account.Get(), Kiln::SessionId(0));
    avatar->SetViewType(1);
    avatar->ShowBg(false);
    avatar->ShowOnlineState(true);
    avatar->SetOnlineState(
        GetAvatarOnlineState(user->account ? user->account->onlineState : Kiln::KilnOnlineState::OFFLINE));
    // Follows the loading above, so the computer player's picture replaces whatever the account
    // set and its online mark is turned off again.
    if (user->isAi) {
        avatar->ShowOnlineState(false);
        avatar->SetAvatarFile(Kiln::String(Avatar::kAIPicture));
    }
}

// Paints the seats from the settings and the user lists. Frames come first: reserved seats from
// index 1, then required ones, and closed ones counted back from the last. One of each gives index
// 1 reserved, 2 required and 3 closed. Players follow in the same order, so those with a
// reservation land on the reserved frames.
void KQMultiplayerSessionDetail::placeDefaultPlayers()
{
    const SlotCounts counts = CountSlotKinds(sessionSettings.Get());
    // Avatar 1 is the owner's; the kinds mark avatars 2 to 4 (indexes 1 to 3).
    int next = 1;
    for (int i = 0; i < counts.reserved; ++i, ++next)
        if (Avatar* avatar = static_cast<Avatar*>(avatarAt(next)))
            avatar->SetFrameFile("multiplayerMenu/slot_reserved.png");
    for (int i = 0; i < counts.required; ++i, ++next)
        if (Avatar* avatar = static_cast<Avatar*>(avatarAt(next)))
            avatar->SetFrameFile("multiplayerMenu/slot_required.png");
    // One closed seat starts at index 3, two start at index 2. Other counts draw no closed frame.
    if (counts.closed == 1 || counts.closed == 2)
        for (int index = 4 - counts.closed; index < 4; ++index)
            if (Avatar* avatar = static_cast<Avatar*>(avatarAt(index))) {
                avatar->SetFrameFile("multiplayerMenu/slot_closed.png");
                avatar->RemoveAvatar();
            }

    if (!session || session->users.empty())
        return;
    if (const Ptr<TEV::LobbyOnlineAccount> owner = session->GetOnlineUserByID(session->ownerId))
        showUser(0, owner.Get());
    // One index runs through the three loops below: users holding a reservation, reservations
    // still unfilled, then everyone else. Changing the order of the loops would move players off
    // their frames.
    int index = 1;
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session->GetOnlineUsersWithReservation())
        showUser(index++, user.Get());
    for (const Kiln::String& login : session->GetNotFilledReservations()) {
        (void)login;
        if (Avatar* avatar = static_cast<Avatar*>(avatarAt(index)))
            avatar->SetAvatarFile(Kiln::String("multiplayerMenu/reserved.png"));
        // Advances even when there was no avatar to mark, so that the next users keep their
        // places.
        ++index;
    }
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session->GetOnlineUsersWithoutReservation())
        showUser(index++, user.Get());
}

// The base fills the players first, and the game's look is then painted over its result.
void KQMultiplayerSessionDetail::UpdatePlayersDefault()
{
    TEV::SessionDetail::UpdatePlayersDefault();
    if (session && session->GetState() == 1)
        UpdateRunningSlots();
    else
        UpdateOpenSlots();
}

void KQMultiplayerSessionDetail::UpdatePlayersSlots()
{
    TEV::SessionDetail::UpdatePlayersSlots();
    // The framework's waiting column is not part of the game's panel; its join button
    // goes back to the bottom row.
    if (waitingArea)
        waitingArea->SetVisible(false);
    if (leaveSlotButton)
        leaveSlotButton->SetVisible(false);
    // Only a button that sits elsewhere is moved, so a repeated update does not change the order
    // of the children.
    if (joinButton && joinButton->GetParent() != static_cast<TEV::Component*>(this)) {
        joinButton->RemoveFromParent();
        Add(Ptr<TEV::Component>(joinButton.Get()));
    }
    if (session && session->GetState() == 1)
        UpdateRunningSlots();
    else
        UpdateOpenSlots();
}

// Escapes the caption itself, so callers pass the plain login; a text escaped beforehand would
// show its escape codes.
void KQMultiplayerSessionDetail::styleLabel(TEV::UITextArea* label, const Kiln::String& caption)
{
    label->SetVisible(true);
    label->SetText(Kiln::String::escapeHTML(caption.c_str()).c_str());
    label->SetTextColor(sdg::kWhite);
    if (TEV::BMLabel* text = label->GetLabel()) {
        text->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        text->SetFontSize2Scale(sdg::kNameFontSize);
    }
    label->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
}

// Repaints the seats of a session that has not started. A label shows the user's login, else the
// login the seat is reserved for, else nothing. Avatars follow the same split between a taken and
// a free seat.
void KQMultiplayerSessionDetail::UpdateOpenSlots()
{
    // Runs before the session test, since the row's place depends only on which buttons are
    // visible.
    UpdateOpenAutostart();
    if (!session)
        return;
    // Works on a copy of the list, so the loop is not disturbed if the session's slots change
    // meanwhile.
    const std::vector<TEV::LobbySlot> slots = session->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        const TEV::LobbySlot& slot = slots[i];
        if (i < slotJoinButtons.size())
            slotJoinButtons[i]->SetVisible(false);
        SetSlotType(int(i), SlotStatus(slot.status));
        if (i < slotLabels.size()) {
            TEV::UITextArea* label = slotLabels[i].Get();
            if (slot.user)
                styleLabel(label, slot.user->GetLogin());
            else if (!slot.reservedLogin.isEmpty())
                styleLabel(label, slot.reservedLogin);
            else
                label->SetVisible(false);
        }
        Avatar* avatar = static_cast<Avatar*>(avatarAt(int(i)));
        if (!avatar)
            continue;
        if (!slot.user) {
            // The slot's status is cast straight to the avatar's kind, so the two enumerations
            // have to keep the same numbers.
            avatar->SetSlotType(Avatar::SlotType(slot.status));
            if (!slot.reservedLogin.isEmpty())
                avatar->SetLoginName(slot.reservedLogin);
        } else {
            Kiln::OnlineAccount* account = slot.user->account.Get();
            avatar->ShowOnlineState(true);
            avatar->LoadFromOnlineAccount(account, session->GetSessionId());
            // A user in the lobby is marked as part of this session while it is open; any other
            // state is passed on as the account reports it. Without an account no state is set.
            if (account && isOpen() && account->onlineState == Kiln::KilnOnlineState::IN_LOBBY)
                avatar->SetOnlineState(TEV::Avatar::ONLINE_STATE_SAME_SESSION);
            else if (account)
                avatar->SetOnlineState(account->onlineState, true);
        }
        avatar->ShowBg(false);
    }
}

// Repaints the seats of a started session. The autostart row is hidden even when there is no
// session, as it has no use after the start.
void KQMultiplayerSessionDetail::UpdateRunningSlots()
{
    if (autostartRow)
        autostartRow->SetVisible(false);
    if (!session)
        return;
    const std::vector<TEV::LobbySlot> slots = session->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        const TEV::LobbySlot& slot = slots[i];
        TEV::UITextArea* label = i < slotLabels.size() ? slotLabels[i].Get() : nullptr;
        Avatar* avatar = static_cast<Avatar*>(avatarAt(int(i)));
        // An empty seat loses its label and picture and is dimmed to about half, and the loop
        // moves on before any account is read.
        if (!slot.user) {
            if (label)
                label->SetVisible(false);
            if (avatar) {
                avatar->SetSlotType(Avatar::SLOT_OPTIONAL);
                avatar->RemoveAvatar();
                avatar->ShowBg(false);
                sdg::setAlpha(avatar, sdg::kEmptySeatAlpha);
            }
            continue;
        }
        if (label)
            styleLabel(label, slot.user->GetLogin());
        if (!avatar)
            continue;
        Kiln::OnlineAccount* account = slot.user->account.Get();
        // Restores full opacity, as an earlier pass may have dimmed this seat while it was empty.
        sdg::setAlpha(avatar, 255);
        avatar->ShowBg(false);
        avatar->LoadFromOnlineAccount(account, Kiln::SessionId(0));
        // Loading may show the background again.
        avatar->ShowBg(false);
        // For session 7, an account in session 7 gets the in-lobby mark and one in session 9 the
        // elsewhere mark. A missing account or an offline one is shown offline; every remaining
        // state stays elsewhere.
        TEV::Avatar::OnlineState state = TEV::Avatar::ONLINE_STATE_ELSEWHERE;
        if (account && account->onlineState == Kiln::KilnOnlineState::IN_SESSION &&
            int(account->sessionId) == int(session->GetSessionId()))
            state = TEV::Avatar::ONLINE_STATE_IN_LOBBY;
        else if (!account || account->onlineState == Kiln::KilnOnlineState::OFFLINE)
            state = TEV::Avatar::ONLINE_STATE_OFFLINE;
        avatar->SetOnlineState(state);
        // Has to come after the account and the state are applied, so that the computer player's
        // picture and the hidden mark prevail.
        if (slot.user->isAi) {
            avatar->SetAIAvatar();
            avatar->ShowOnlineState(false);
        }
    }
}

}  // namespace KQ
