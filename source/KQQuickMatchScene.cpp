/*
 * Runs one search at a time through two flags and a countdown. Starting a search moves the machine
 * in and arms the countdown; update sends the request to the server when it has run out, and
 * ProcessQuickMatchUpdate then puts the server's answers on the machine. Both buttons and the back
 * key cancel through SearchForQuickMatch(false), which resets the display and the flags and sends
 * the stop. loadResources has to run first for anything to show; until then the component pointers
 * are null, which the methods check.
 */
#include "KQQuickMatchScene.h"

#include "KQGame.h"
#include "KQMultiplayerLobbyV2.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "IwDebug.h"

#include <cstdlib>

namespace KQ {

KILN_DEFINE_CLASS_NAME(QuickMatchScene, "QuickMatchScene");

namespace QuickMatchLayout {
constexpr CIwColour kSearchColour{222, 222, 0, 255};
constexpr CIwColour kErrorColour{255, 0, 0, 255};
constexpr CIwColour kLobbyColour{0, 204, 255, 255};
constexpr float kMachineX = 50.0f;
constexpr float kMachineWidth = 1373.0f;
constexpr float kMachineHeight = 1953.0f;
constexpr float kRadarSide = 700.0f;
constexpr float kCloseSide = 100.0f;
constexpr float kLobbyWidth = 640.0f;
constexpr float kLobbyHeight = 170.0f;
constexpr float kHitMargin = 45.0f;
}  // namespace QuickMatchLayout

QuickMatchScene::QuickMatchScene() = default;

// Releases the components and the table; a search still running is left to the server.
QuickMatchScene::~QuickMatchScene() = default;

Kiln::String QuickMatchScene::text(const char* key) const
{
    // Without a string table the key itself is shown.
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

void QuickMatchScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    // Without a root nothing is built, and the pointers to the components stay null.
    if (!root)
        return;
    Game* game = GetZUDeze();
    strings = game ? game->GetStringManager(Kiln::String("lobbyStrings")) : nullptr;
    using namespace QuickMatchLayout;

    dimLayer = TEV::Area::CreateColor(20, 20, 20, 230);
    dimLayer->SetModelAlpha(0);
    dimLayer->SetSize(root->GetWidth(), root->GetHeight());
    dimLayer->SetVisible(false);
    root->Add(Ptr<TEV::Component>(dimLayer.Get()), 0.0f, 0.0f);

    machine = TEV::Area::CreateImage("QuickMatchScene/search_machine.png");
    machine->SetSize(kMachineWidth, kMachineHeight);
    machine->SetAngle(kHiddenAngle);
    // Hidden means above the screen: at y = -2000 a machine 1953 high, taken without its tilt,
    // ends at -47.
    root->Add(Ptr<TEV::Component>(machine.Get()), kMachineX, kHiddenY);
    float const middle = kMachineWidth * 0.5f;

    // Top to bottom: the radar, the searched ranks, the lamps, the lobby button; the close
    // button in the top corner, where a window's close button is.
    Ptr<TEV::Area> radar = TEV::Area::CreateImage("QuickMatchScene/search_radar.png");
    radar->SetSize(kRadarSide, kRadarSide);
    machine->Add(Ptr<TEV::Component>(radar.Get()), middle - kRadarSide * 0.5f, 320.0f);

    closeButton = TEV::Area::CreateImage("common/close_win.png");
    closeButton->SetSize(kCloseSide, kCloseSide);
    closeButton->hitMargin = {kHitMargin, kHitMargin, kHitMargin, kHitMargin};
    closeButton->SetPivot(0.5f, 0.5f);
    // The pivot is the button's centre, so this places the centre at 1373 - 140 = 1233 across and
    // 160 down.
    machine->Add(Ptr<TEV::Component>(closeButton.Get()), kMachineWidth - 1.4f * kCloseSide, 1.6f * kCloseSide);

    searchText = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 1100.0f, 200.0f, text("qm_text").c_str(), false);
    searchText->SetPivot(0.5f, 0.5f);
    searchText->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    searchText->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    searchText->SetColor(kSearchColour);
    searchText->SetFontSize2Scale(72);
    searchText->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    searchText->SetTextAutoresizing(true);
    machine->Add(Ptr<TEV::Component>(searchText.Get()), middle, 1190.0f);

    blinkLights = TEV::Area::CreateImage("QuickMatchScene/blink_buttons.png");
    blinkLights->SetSize(260.0f, 82.0f);
    machine->Add(Ptr<TEV::Component>(blinkLights.Get()), middle - 130.0f, 1330.0f);

    lobbyButton = TEV::Area::CreateImage("common/button.png");
    lobbyButton->SetSize(kLobbyWidth, kLobbyHeight);
    machine->Add(Ptr<TEV::Component>(lobbyButton.Get()), middle - kLobbyWidth * 0.5f, 1500.0f);
    // The label is 560 by 120 in a button of 640 by 170. Placed at 40, 20 it leaves 40 free on
    // both sides, 20 above and 30 below.
    lobbyLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, kLobbyWidth - 80.0f, kLobbyHeight - 50.0f,
                                  text("qm_lobby_btn").c_str(), false);
    lobbyLabel->SetFontSize2Scale(70);
    lobbyLabel->SetColor(kLobbyColour);
    lobbyLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    lobbyLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    lobbyLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    lobbyLabel->SetTextAutoresizing(true);
    lobbyButton->Add(Ptr<TEV::Component>(lobbyLabel.Get()), 40.0f, 20.0f);
}

void QuickMatchScene::setSearchText(const Kiln::String& value, bool error)
{
    if (!searchText)
        return;
    searchText->SetColor(error ? QuickMatchLayout::kErrorColour : QuickMatchLayout::kSearchColour);
    searchText->SetText(value.c_str());
}

// The flag is negated on its way to AcceptTap, the same sense as for the dim layer: false is
// passed while the search is shown, true once it is cancelled.
void QuickMatchScene::setButtonsAccepting(bool on)
{
    if (closeButton)
        closeButton->AcceptTap(!on);
    if (lobbyButton)
        lobbyButton->AcceptTap(!on);
}

// Both directions animate the same way: BeginAnimation takes the present values, the setters put
// in the final ones, and the keyframe spreads the change over kMoveSeconds. Setting the values
// before BeginAnimation would leave nothing to move. Cancelling does not depend on an account or
// on a running search.
void QuickMatchScene::SearchForQuickMatch(bool start)
{
    Game* game = GetZUDeze();
    if (start && !(game && game->GetActiveProfileOnlineAccount())) {
        // The menu offers the search only with an account; without one nothing could be asked.
        S3E_TRACE("QUICKMATCH", "No online account: the search does not start");
        return;
    }
    if (start) {
        if (searchText) {
            // Only the colour is set here; the wording is the one from loadResources or from the
            // last cancel.
            searchText->SetColor(QuickMatchLayout::kSearchColour);
            searchText->SetVisualState(TEV::Component::VS_PULSING, false);
        }
        if (blinkLights)
            blinkLights->SetVisualState(TEV::Component::VS_FLASHING, false);
        if (machine) {
            machine->BeginAnimation();
            machine->SetPosition(machine->GetX(), 0.0f);
            machine->SetAngle(0.0f);
            machine->AddAnimationKeyframe(kMoveSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        }
        if (dimLayer) {
            dimLayer->SetVisible(true);
            dimLayer->BeginAnimation();
            dimLayer->SetModelAlpha(255);
            dimLayer->AddAnimationKeyframe(kMoveSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            // Nothing below the search takes a tap or a swipe.
            dimLayer->AcceptTap(false);
            dimLayer->AcceptSwipe(false);
        }
        setButtonsAccepting(true);
        // A start while another is still waiting begins the full wait again. The countdown has to
        // be set here because update lowers it on every call, also when no search is on.
        countdown = kStartDelayMs;
        startSent = false;
        startPending = true;
        return;
    }
    if (searchText)
        searchText->SetVisualState(TEV::Component::VS_PULSING, true);
    if (machine) {
        machine->BeginAnimation();
        machine->SetPosition(machine->GetX(), kHiddenY);
        machine->SetAngle(kHiddenAngle);
        machine->AddAnimationKeyframe(kMoveSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    if (dimLayer) {
        dimLayer->BeginAnimation();
        dimLayer->SetModelAlpha(0);
        dimLayer->SetVisible(false);
        dimLayer->AddAnimationKeyframe(kMoveSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        dimLayer->AcceptTap(true);
        dimLayer->AcceptSwipe(true);
    }
    // Brings back the neutral text and colour, so the next search does not open with old ranks or
    // a red error.
    setSearchText(text("qm_text"), false);
    // The server may have the search already, or get it any moment: the stop always goes.
    SendQuickMatchRequestStop();
    startSent = false;
    setButtonsAccepting(false);
    // With this cleared, a countdown that runs out later sends nothing. It also makes
    // OnBackButtonTapped leave the back key to others.
    startPending = false;
}

bool QuickMatchScene::update(float ms)
{
    // Goes on falling below zero while idle, which does no harm because the flags decide about
    // sending. With steps of 16 ms, the 3000 ms are used up on the 188th call, and the request
    // goes out there.
    countdown -= ms;
    if (countdown <= 0.0f && !startSent && startPending) {
        SendQuickMatchRequestStart();
        // Both flags change whatever the send returned, so each start leads to one attempt and not
        // to one per frame.
        startSent = true;
        startPending = false;
    }
    TEV::Scene::update(ms);
    return true;
}

bool QuickMatchScene::SendQuickMatchRequestStart()
{
    Game* game = GetZUDeze();
    return game && game->SendQuickMatchStart();
}

bool QuickMatchScene::SendQuickMatchRequestStop()
{
    Game* game = GetZUDeze();
    return game && game->SendQuickMatchStop();
}

int QuickMatchScene::ReadRank(const Kiln::Config& data, const char* key)
{
    if (!data.HasScalar(key))
        return 1;
    const Kiln::Config& value = data[key];
    switch (value.GetType()) {
    case Kiln::Config::TYPE_INT:
    case Kiln::Config::TYPE_LLINT:
    case Kiln::Config::TYPE_UINT:
    case Kiln::Config::TYPE_ULLINT:
        return value.AsInt();
    case Kiln::Config::TYPE_STRING: {
        // A text that is a whole number in range counts; anything else does not.
        const Kiln::String written = value.AsString();
        const char* begin = written.c_str();
        char* end = nullptr;
        const long number = std::strtol(begin, &end, 10);
        // The whole text has to be used up: "12" gives 12, while "12a" and "3.5" stop early and
        // give 1, as does an empty text, where end stays at begin. The range test protects the
        // cast to int.
        if (end == begin || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
            return 1;
        return int(number);
    }
    default:
        return 1;
    }
}

void QuickMatchScene::ProcessQuickMatchUpdate(const Kiln::NetMessageConfig* message)
{
    const Kiln::Config* data = message ? message->GetData() : nullptr;
    // An update without a map of data leaves the display as it is.
    if (!data || !data->IsMap())
        return;
    const Kiln::String error = data->HasScalar("errorMessage") ? data->GetValueAsString("errorMessage") : "";
    if (!error.isEmpty()) {
        // A known error replaces the ranks, so the method ends here. An unknown one falls through,
        // and the ranks of the same message are shown.
        if (strings && strings->HasText(error)) {
            setSearchText(strings->Msg(error), true);
            return;
        }
        // An error the table does not know would show its raw key: the search goes on as shown.
        S3E_TRACE("QUICKMATCH", "Unknown error key \"%s\" in a quick-match update", error.c_str());
    }
    const int low = ReadRank(*data, "rank_low");
    const int high = ReadRank(*data, "rank_high");
    setSearchText(strings ? strings->Msg(Kiln::String("qm_searching"), low, high) : Kiln::String("qm_searching"),
                  false);
}

bool QuickMatchScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent*)
{
    auto* target = dynamic_cast<TEV::Component*>(accepter);
    // The null test is needed: an accepter that is no component gives a null target, which would
    // equal a button that has not been built.
    if (target && target == closeButton.Get()) {
        SearchForQuickMatch(false);
        return true;
    }
    if (target && target == lobbyButton.Get()) {
        // Cancels before the scene changes, so the stop request is sent while this scene is still
        // in charge.
        SearchForQuickMatch(false);
        if (Game* game = GetZUDeze())
            game->changeScene(Ptr<Kiln::BaseScene>(new MultiplayerLobbyV2));
        return true;
    }
    // While searching, the dim layer takes every tap and swipe beside the machine.
    return true;
}

bool QuickMatchScene::OnBackButtonTapped()
{
    // The flag falls as soon as update sends the request. From then on the back key is not taken
    // here and does not cancel the search.
    if (!startPending)
        return false;
    SearchForQuickMatch(false);
    return true;
}

}  // namespace KQ
