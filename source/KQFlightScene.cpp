/*
 * Runs the flight phase on screen: loadResources builds the track, decks, dice, cargo bank, status
 * line and overlay scenes in an order where later pieces take their size and place from earlier
 * ones, then hands control to the session's first state. From there the states drive the flight by
 * calling back into these methods to reveal cards, move ships, throw dice and remove players. Two
 * views, the overview and the close view of one ship, share closeView and shownShip; SetView
 * changes them, and the layout is then chosen by the current VisualState or by SetFlightUI. An
 * unreadable ship ends loading early, so most methods test their pieces for null. releaseResources
 * takes down the overlay scenes and the shared pointers.
 */
#include "KQFlightScene.h"

#include "KQCampaignScriptHooks.h"
#include "KQChatMessagesListener.h"
#include "KQHelpScene.h"
#include "KQPredefinedMsgsComponent.h"

#include "KQAchLastCardFail.h"
#include "KQAchNoEngines.h"
#include "KQCardDetailScene.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQInfoWindow.h"
#include "KQSeenCardsOverviewScene.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
#include "KQAvatar.h"
#include "KQCargoBank.h"
#include "KQCampaignScript.h"
#include "KQFlashQueue.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQParalaxPlane.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQRankUpdateData.h"
#include "KQShip.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQSingleFlightEvaluationDescription.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCardSlot.h"
#include "TEV/TEVDice.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessages.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eDebug.h"
#include "s3eKeyboard.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightScene, "FlightScene");

namespace {

// The height each ship is laid out with in prepareShips; its width follows from the plan's columns
// over its rows.
constexpr float kShipSize = 600.0f;
// The decks' column starts this far in (as far again as the status line's text grows): the
// count of cards left stands before it, clear of the screen's edge by kCardsLeftMargin.
constexpr float kDecksLeft = 90.0f;
// The caption under the count of cards left: its font, its top under the count's and its
// height, before the status line's growth.
constexpr int kCardsLeftCaptionFont = 32;
// Together with the height below, this makes the caption's foot 118 units under the count's top
// before growth. The count's place in loadResources subtracts that sum, so both must change with
// the caption.
constexpr float kCardsLeftCaptionTop = 78.0f;
constexpr float kCardsLeftCaptionHeight = 40.0f;
// A deck holds its cards at four fifths of its box: drawn this much larger, its pile is nine
// tenths of a card high.
constexpr float kPileScale = 0.9f / 0.8f;
// Taken off the label's width as well as used as its left edge, so the count's right end stays put
// when this changes.
constexpr float kCardsLeftMargin = 16.0f;
// The seen cards' eye button's left edge in the overview.
constexpr float kEyeButtonLeft = 12.0f;
// The cargo price list: its width in cards, and its picture's height over its width.
constexpr float kPriceListCards = 1.25f;
// The width times this gives the strip's height: 300 wide gives 67.5 high.
constexpr float kPriceListAspect = 90.0f / 400.0f;
// The cargo bank's goods keep this far from its panel's edge.
constexpr float kBankRim = 20.0f;
// The flight-order line's message unless another is given.
constexpr const char* kSetOrderKey = "set_order";
// The most pictures one flight picks. With the three classic pictures that is all of them; with
// six it is a draw of three.
constexpr int kNebulaCount = 3;
// A status bar wider than this for its height takes the long background.
constexpr float kLongStatusBarRatio = 11.33f;
// Both picture counts must match files named from nebula1.jpg upwards, since NebulaFileName turns
// an index into a number without looking whether the file exists.
constexpr int kNebulaPictures = 6;
constexpr int kClassicNebulaPictures = 3;
// A nebula picture's size on the plane of the design canvas.
constexpr float kNebulaWidth = 2000.0f;
// Width and height together give the picture's shape; NebulaSize scales both by one factor.
constexpr float kNebulaHeight = 2600.0f;
// The nebula pictures' edges are this colour (the bundle's pictures are drawn so).
constexpr uint8_t kNebulaEdge[3] = {14, 21, 40};
// Stars on each parallax plane, the nearest plane first.
constexpr int kStarCounts[] = {90, 120, 120, 90};

}  // namespace

FlightScene::FlightScene() = default;

FlightScene::~FlightScene() = default;

// Picks up to three different picture indices below count, in ascending order. Repeated draws are
// thrown away: with six pictures, draws of 4, 1, 4 and 0 leave 4, 1, 0, returned as 0, 1, 4. A
// count of zero or less gives an empty list without drawing at all.
std::vector<int> FlightScene::DrawNebulae(int count, const std::function<float()>& nextDraw)
{
    std::vector<int> picked;
    if (count <= 0)
        return picked;
    // With fewer pictures than three there are not enough different numbers, so the goal drops to
    // count; otherwise the loop would use up all its draws in vain.
    int const wanted = std::min(kNebulaCount, count);
    // A fair generator holds three different numbers within a few draws; the bound only
    // keeps a degenerate one from holding the frame.
    for (int draw = 0; draw < 64 && int(picked.size()) < wanted; ++draw) {
        int const k = Kiln::Random::ToIndex(nextDraw(), count);
        if (std::find(picked.begin(), picked.end(), k) == picked.end())
            picked.push_back(k);
    }
    // Fills what the draws left open with the lowest unused indices, so the result has its full
    // length whatever the generator gave.
    for (int k = 0; k < count && int(picked.size()) < wanted; ++k)
        if (std::find(picked.begin(), picked.end(), k) == picked.end())
            picked.push_back(k);
    // Sorting removes the order of the draws, so the same set of pictures comes out the same way
    // however it was drawn.
    std::sort(picked.begin(), picked.end());
    return picked;
}

// One factor for both sides, the largest of 1 and the two ratios. A plane of 2500 by 2048 gives
// 2500 / 2000 = 1.25, so the picture becomes 2500 by 3250; a plane of 1536 by 2048 gives 1, and it
// stays 2000 by 2600.
CIwFVec2 FlightScene::NebulaSize(float planeWidth, float planeHeight)
{
    // A window wider than the design canvas extends the plane past the picture's width: the
    // picture grows, keeping its shape, until it covers the plane, never shrinking.
    float const grow = std::max({1.0f, planeWidth / kNebulaWidth, planeHeight / kNebulaHeight});
    // Rounded up, so that a fraction of a unit never leaves the plane's edge uncovered.
    return CIwFVec2(std::ceil(kNebulaWidth * grow), std::ceil(kNebulaHeight * grow));
}

// Indices start at 0 and file names at 1: index 0 is nebula1.jpg.
Kiln::String FlightScene::NebulaFileName(int k)
{
    return Kiln::String::Format("backgrounds/nebula%d.jpg", k + 1);
}

// Without a string table the key itself is returned, so callers get some text to show or log even
// when no table was found.
Kiln::String FlightScene::flightString(const char* key) const
{
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

Kiln::String FlightScene::flightString(const char* key, Player* player) const
{
    return strings ? strings->Msg(Kiln::String(key), player) : Kiln::String(key);
}

// Shows a value in whole and half steps for numbers from zero up. The fraction counts as a half
// from 0.25 on and never rounds up to the next whole: 2.2 gives 2, while 2.3 and 2.9 both give 2
// with the half sign. Between 0.25 and 1 the half sign stands alone, without a leading 0.
Kiln::String FlightScene::FormatFloat(float value)
{
    float const whole = std::floor(value);
    bool const half = value - whole >= 0.25f;
    if (half && whole == 0.0f)
        return Kiln::String(kHalfSign);
    Kiln::String text = Kiln::String::Format("%g", double(whole));
    if (half)
        text.Append(Kiln::String(kHalfSign));
    return text;
}

FlightAvatar* FlightScene::AvatarOf(const Player* player) const
{
    return lane && player ? lane->GetAvatarByPlayer(player) : nullptr;
}

// A null event or one that is no flight event fails the cast, and a null player fails the test
// after it; both answer false.
bool FlightScene::IsEventOf(TEV::BaseGameEvent* event, const Player* player)
{
    auto* flight = dynamic_cast<BaseFlightEvent*>(event);
    return flight && player && int32_t(flight->actingPlayer.value) == int32_t(player->GetID().value);
}

// Input is refused just while the autopilot flies live. During the replay of a saved game, or
// without a session, the answer is true.
bool FlightScene::InteractiveUnlessLiveAutopilot()
{
    GameSession const* game = GetZUDezeSession();
    return !(game && game->IsAutopilotEnabled() && !game->IsLoading());
}

std::vector<Player*> FlightScene::GetLaneAsVector() const
{
    return lane ? lane->GetLaneAsVector() : std::vector<Player*>();
}

// Builds the whole scene. The order matters: card size before decks, mission start before the
// session is read, ships before the track takes its players, status line before all that hangs
// below it, and the first session state last, because the states work on the pieces made here.
void FlightScene::loadResources()
{
    TEV::Scene::loadResources();
    if (Game* game = GetZUDeze()) {
        // Both kinds of message end up in ProcessNetMessage. The listener is registered as a plain
        // this, so releaseResources must remove it again before the scene goes.
        game->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_HIGH);
        game->RegisterNetMsgListener(TEV::ServerUpdateUserRankResponseMessage::CLASS_NAME, this,
                                     Kiln::NetMessages::PRIORITY_HIGH);
    }
    // A bug report names the screen it came from.
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", "FlightScene");
        log->LogCurrTime();
    }
    // This list is static and outlives the scene; windows noted by an earlier scene must not be
    // taken for this one's.
    InfoWindowComponent::_infoWindowsList.clear();
    Game* game = GetZUDeze();
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        // The current group is a setting that later loads inherit. It is switched for each atlas
        // and ends on the default group, so that what is loaded afterwards does not land among the
        // ship or card pictures.
        resources->SetCurrentGroup(RG_SHIP);
        resources->LoadAtlas("atlases/parts/device/parts", true, "");
        resources->SetCurrentGroup(RG_ADVCARDS);
        resources->LoadAtlas("flightScene/flight", true, "");
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
        resources->LoadAtlas("backgrounds/stars", true, "");
    }
    if (game)
        strings = game->GetStringManager(Kiln::String("flightStrings"));

    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const screenHeight = screen ? screen->GetVirtualHeight() : 2048.0f;
    float const screenWidth = screen ? screen->GetVirtualWidth() : 1536.0f;
    // A card is at most a fifth of the screen's height: on a screen 2048 high the limit is 409.6.
    // The width keeps the picture's 240 to 369 shape, and nearly everything on the left side is
    // placed in multiples of these two values.
    cardHeight = std::min(screen ? screen->GetBiggerHeight(369.0f, 1.0f) : 369.0f, 0.2f * screenHeight);
    cardWidth = cardHeight * 240.0f / 369.0f;

    MissionDescription const* mission = GetRunningMissionDescription();
    // Made for every kind of mission but real-time ones, though ShowNextPlayerScene uses it just
    // for pass-and-play. One that already exists is kept.
    if (mission && mission->gameType != MissionDescriptionTypes::RealTime && !nextPlayerScene)
        nextPlayerScene = new NextPlayerScene;
    if (game && game->missionHandler)
        game->missionHandler->HandleFlightInit();
    // Read after the mission's start, which may have made the session.
    GameSession* session = GetZUDezeSession();
    if (session && mission && mission->isOnline) {
        if (TEV::FriendList* friends = PredefinedMsgsComponent::GameChatPanel())
            friends->SetPredefinedChatMessages(PredefinedMsgsComponent::GetFlightMessages(*session));
        chatListener = std::make_unique<ChatMessagesListener>(session->GetSessionId());
    }

    // Players with an AI get a fresh flight AI here. Humans under autopilot get theirs later, in
    // AutopilotInit.
    if (session)
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            if (Ptr<Player> player = session->GetKQPlayer(i))
                if (player->HasAI())
                    player->flightAI = new FlightAI(player.Get());

    TEV::Component* root = GetRoot();
    if (root) {
        root->SetDrawLayer(-1);
        root->SetAnimLayer(-1);
    }
    lane = new FlightLane;
    lane->SetSize(std::trunc(screenWidth), screenHeight);
    // Comes before the track joins the root, so the sky's planes stand ahead of it among the
    // root's children.
    createNebulae();
    if (root)
        root->Add(lane);
    flashQueue = new FlashQueue(root);
    // The flat layer on which the pictures standing beside the track are drawn.
    billboardPlane = new TEV::Area;
    billboardPlane->SetSize(std::trunc(screenWidth), screenHeight);
    billboardPlane->SetDrawLayer(-1);
    billboardPlane->SetAnimLayer(-1);
    if (root)
        root->Add(billboardPlane);
    // Billboards made from now on put their pictures on this plane. The pointer is static, which
    // is why createNebulae restores what it found and releaseResources clears it if it still
    // points here.
    TEV::Billboard::_projectionPlane = billboardPlane.Get();

    int firstPlanColumns = 0;
    // A ship that does not read ends the flight before it starts. The return below leaves the
    // buttons, decks, status line and overlay scenes unmade, so methods that may run afterwards
    // have to cope with null members.
    if (!prepareShips(firstPlanColumns)) {
        refused = true;
        if (game)
            game->QuitMission();
        return;
    }

    float const inches = screen ? screen->ConvertVirtualWidthToInches(screenWidth) : 0.0f;
    // Half the columns left over beside the first ship, at 0.354 inch a column: 0.708 is twice
    // that. A screen of 2.7 inches with a plan of 7 columns gives (2.7 - 2.478) / 0.708, about
    // 0.31. The clamp keeps it from 0 to 0.5; without a screen, inches is 0 and so is the border.
    detailBorder = std::clamp((inches - 0.354f * float(firstPlanColumns)) / 0.708f, 0.0f, 0.5f);
    defaultDetailBorder = detailBorder;
    lane->InitLaneByPlayers(detailBorder);
    // The lambda keeps a plain this, while the track may live longer than the scene's resources;
    // releaseResources therefore clears the callback. From the close view it goes through SetView,
    // so that the panel, labels and decks change along with the track.
    lane->onCommitOverview = [this](bool animate) {
        if (closeView)
            SetView(false, nullptr, animate);
        else
            lane->SetUIShips(animate);
    };

    float const avatar = lane->GetAvatarSize();
    float const rootWidth = root ? root->GetWidth() : screenWidth;
    float const rootHeight = root ? root->GetHeight() : screenHeight;
    zoomOutButton = new TEV::Area("flightScene/zoomOut.png", TEV::Area::BG_IMAGE);
    zoomOutButton->SetPosition(rootWidth - 5.0f * avatar / 6.0f, 0);
    zoomOutButton->SetSize(2.0f * avatar / 3.0f, 2.0f * avatar / 3.0f);
    zoomOutButton->SetDrawLayer(3);
    zoomOutButton->SetAnimLayer(3);
    // Starts fully transparent; SetupDetailUI fades it in and the overview fades it out.
    zoomOutButton->SetModelAlpha(0);
    fastForwardButton = new TEV::Area("flightScene/fastForward.png", TEV::Area::BG_IMAGE);
    fastForwardButton->SetPosition(rootWidth - avatar, rootHeight - avatar);
    fastForwardButton->SetSize(avatar, avatar);
    // Starts transparent as well. update moves its alpha towards what the current state allows.
    fastForwardButton->SetModelAlpha(0);
    fastForwardButton->SetDrawLayer(3);
    fastForwardButton->SetAnimLayer(3);
    if (root) {
        root->Add(zoomOutButton);
        root->Add(fastForwardButton);
    }
    // In pass-and-play the device changes hands, so no ship is marked as one's own.
    if (mission && !mission->isPassAndPlay && session)
        lane->HighlightThisPlayer(session->GetKQThisPlayer().Get());

    if (session) {
        AdventureCardManager& cards = session->adventureCardManager;
        flightDeck = cards.GetFlightDeck();
        // This call makes the played deck if there is none yet, so its address is valid from here
        // on. releaseResources hands the deck back with TrashPlayedFlightDeck.
        playedDeck = &cards.EnsurePlayedFlightDeck();
        // One treasure per flight: the first planets card in deck order keeps its own.
        if (game && game->IsTreasurePlanetActive() && flightDeck) {
            bool kept = false;
            for (auto const& card : flightDeck->GetCards()) {
                auto* planets = dynamic_cast<AdventureCardPlanets*>(card.Get());
                if (!planets || !planets->treasure)
                    continue;
                // From the second treasure on, kept is already true and the treasure is taken off
                // the card; the card itself stays in the deck.
                if (kept)
                    planets->RemoveTreasure();
                kept = true;
            }
        }
    }
    if (game)
        if (Ptr<TEV::Profile> const profile = game->GetActiveProfile(); profile && profile->GetNetClientAccount())
            game->AddFriendsScene(false);
    // The status line across the top, beside the help button's corner.
    statusBar = new TEV::StatusBar(game && game->missionHandler && game->missionHandler->IsTimerShown());
    // A hundredth of a wide screen from its edge, clear of a phone's rounded corners.
    float const barMargin = std::max(12.0f, 0.01f * rootWidth);
    // Leaves room for one avatar's width plus 12 at the right, for the help button's corner. The
    // width may shrink once more below, when the real button is known.
    float const barWidth = rootWidth - avatar - 12.0f - barMargin;
    float const barScale = TEV::StatusBar::ScaleFor(rootWidth, rootHeight);
    float const barHeight = TEV::StatusBar::LineHeightFor(rootWidth, rootHeight);
    statusBar->Init(Kiln::String(barWidth / barHeight > kLongStatusBarRatio ? "common/statusbar_background.png"
                                                                            : "common/statusbar_background_short.png"),
                    barWidth, barHeight);
    if (TEV::BMLabel* text = statusBar->GetLabel())
        text->SetFontSize2Scale(int(std::lround(float(TEV::StatusBar::kTextFontSize) * barScale)));
    statusBar->SetDrawLayer(7);
    statusBar->SetAnimLayer(7);
    statusBar->SetPosition(barMargin, 12);
    if (root)
        root->Add(statusBar);
    // The overview keeps the leader's bow clear of the line.
    lane->SetTopClear(StatusBarBottom() + 12.0f);
    // Fitted after SetTopClear, so that the first framing already respects the room kept for the
    // status line.
    lane->FitCamera(0, false);
    // The stars are seen through the track's camera, so they tilt and travel with it.
    if (auto* camera = dynamic_cast<Kiln::Camera3D*>(lane->GetCamera()))
        for (Ptr<ParalaxPlane> const& plane : paralaxPlanes)
            plane->SetStarsCamera(camera);
    if (game) {
        pauseScene = new PauseScene(PauseScene::KIND_FLIGHT);
        game->AddScene(pauseScene.Get());
    }
    float const barBottom = 12.0f + barHeight;
    float const top = barBottom + cardHeight / 2.0f;
    // Grows with the status line's text because the count of cards left, which grows the same way,
    // stands in this strip. SetupOverviewUI uses the same value to bring the decks back.
    decksLeft = kDecksLeft * barScale;
    if (flightDeck) {
        flightDeck->SetPivot(0.5f, 0.5f);
        flightDeck->SetPosition(cardWidth / 2.0f + decksLeft, top);
        flightDeck->SetSize(240, 369);
        // Its cards were laid out in the deck's first, smaller box: they take this one's, and
        // the pile is nine tenths of a card's height, where its level on its back still reads.
        flightDeck->ArrangeCards();
        // The box stays 240 by 369 and the scale does the sizing: 1.125 times the four fifths a
        // deck gives its cards is nine tenths of cardHeight.
        flightDeck->SetScaleXY(kPileScale * cardHeight / 369.0f, kPileScale * cardHeight / 369.0f);
        flightDeck->SetLayersToAll(4);
        if (root && !flightDeck->GetParent())
            root->Add(flightDeck);
    }
    // Lies at the flight deck's own place and starts hidden, and moveXTo later slides both to the
    // same spots.
    endFlightButton = new TEV::Area("flightScene/endFlightBtn.png", TEV::Area::BG_IMAGE);
    endFlightButton->SetPivot(0.5f, 0.5f);
    endFlightButton->SetPosition(cardWidth / 2.0f + decksLeft, top);
    endFlightButton->SetSize(240, 369);
    // 0.8 times 0.9 makes it 0.72 of a card's height: about 266 for a card of 369.
    endFlightButton->SetScaleXY(0.8f * cardHeight / 369.0f * 0.9f, 0.8f * cardHeight / 369.0f * 0.9f);
    endFlightButton->SetVisible(false);
    if (root)
        root->Add(endFlightButton);
    if (playedDeck) {
        playedDeck->SetPivot(0.5f, 0.5f);
        playedDeck->SetPosition(1.5f * cardWidth + decksLeft, top);
        playedDeck->SetSize(240, 369);
        playedDeck->ArrangeCards();
        playedDeck->SetScaleXY(kPileScale * cardHeight / 369.0f, kPileScale * cardHeight / 369.0f);
        playedDeck->SetLayersToAll(4);
        if (root && !playedDeck->GetParent())
            root->Add(playedDeck);
    }
    // What the cargo sells for, right of the played cards (where the close view keeps
    // them), shown while a card offers cargo. The picture is a strip of four cubes and their
    // prices: it keeps its proportions, a card and a quarter wide.
    cargoPriceList = new TEV::Area("flightScene/cargo_prices.png", TEV::Area::BG_IMAGE);
    cargoPriceList->SetPivot(0.5f, 0.5f);
    // For a card 240 wide the strip is 300 wide and the played pile ends at 120 + 20 + 135 = 275.
    // The strip then begins at 285, with its centre at 435. The 20 is the same offset
    // SetupDetailUI gives the played deck, so the two must be changed together.
    float const priceListWidth = kPriceListCards * cardWidth;
    float const playedRight = cardWidth / 2.0f + 20.0f + 0.5f * kPileScale * cardWidth;
    cargoPriceList->SetSize(priceListWidth, priceListWidth * kPriceListAspect);
    cargoPriceList->SetPosition(playedRight + 10.0f + priceListWidth / 2.0f, top);
    // Hidden until SetView or SetCargoPricelistEnabled fades it in, which needs the close view and
    // the enabled flag both.
    cargoPriceList->SetModelAlpha(0);
    cargoPriceList->SetDrawLayer(2);
    cargoPriceList->SetAnimLayer(2);
    if (root)
        root->Add(cargoPriceList);
    if (session) {
        // The card being revealed shows large beside the decks.
        AdventureCardManager& cards = session->adventureCardManager;
        // The slot belongs to the session's card manager and may exist already, for instance with
        // a card in it; then it is taken over and the card is turned face up.
        if (!cards.previewSlot)
            cards.previewSlot = new TEV::CardSlot;
        previewHolder = cards.previewSlot;
        previewHolder->SetPosition(150.0f + decksLeft, barBottom + 10);
        previewHolder->SetSize(2.5f * cardWidth, 2.5f * cardHeight);
        if (auto* held = dynamic_cast<AdventureCard*>(previewHolder->GetCard()))
            if (!held->IsFaceUp())
                held->Flip();
        if (root && !previewHolder->GetParent())
            root->Add(previewHolder);
    }
    // The scene keeps its own count from here on: RevealNextCard lowers it by one per card instead
    // of asking the deck again.
    cardsLeft = flightDeck ? flightDeck->GetDeckSize() : 0;
    // The label's top is the smaller of two heights. With a card of 369 and a scale of 1 these are
    // 221.4 and 332.1 - 118 = 214.1, so the second wins; at a scale of 2 the caption needs 236 and
    // the count moves up to 96.1 below the bar.
    cardsLeftLabel = new TEV::BMLabel("fonts/amorpheus.fnt", Kiln::String::Format("%d", cardsLeft).c_str(), false);
    // Its last digit just before the deck's face, however many digits it has; its caption ends
    // above the pile's foot, however large the status line's text makes them.
    cardsLeftLabel->SetPosition(
        kCardsLeftMargin,
        barBottom + std::min(0.6f * cardHeight,
                             0.9f * cardHeight - (kCardsLeftCaptionTop + kCardsLeftCaptionHeight) * barScale));
    // The pile is nine tenths of a card wide, so its face begins 0.05 of a card inside its place.
    // With a card of 240 and a scale of 1 the face is at 102, the label runs from 16 over a width
    // of 78 to 94, and 8 units stay free between them.
    cardsLeftLabel->SetSize(decksLeft + 0.05f * cardWidth - 8.0f - kCardsLeftMargin, 100.0f * barScale);
    // As large as the status line's text, which grows in a landscape window.
    if (int const font = cardsLeftLabel->GetDefaultFontSize2Scale(); font > 0)
        cardsLeftLabel->SetFontSize2Scale(int(std::lround(float(font) * barScale)));
    cardsLeftLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    cardsLeftLabel->SetColor(255, 216, 0, 255);
    // Under the number, what it counts; a child, it hides and moves with it.
    Ptr<TEV::BMLabel> caption =
        new TEV::BMLabel("fonts/amorpheus.fnt", flightString("cards_left_caption").c_str(), false);
    caption->SetName(Kiln::String("caption"));
    caption->SetPosition(0.0f, kCardsLeftCaptionTop * barScale);
    caption->SetSize(cardsLeftLabel->GetWidth(), kCardsLeftCaptionHeight * barScale);
    caption->SetFontSize2Scale(int(std::lround(float(kCardsLeftCaptionFont) * barScale)));
    caption->SetTextAutoresizing(true);
    caption->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    caption->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    caption->SetColor(255, 216, 0, 255);
    cardsLeftLabel->Add(Ptr<TEV::Component>(caption.Get()));
    cardsLeftLabel->SetLayersToAll(4);
    if (root)
        root->Add(cardsLeftLabel);

    // The dice have one height per view, since the close view moves the decks away and needs the
    // dice higher up. ThrowDices picks between the two on each throw.
    diceOverviewY = barBottom + cardHeight + 64.0f;
    diceCloseY = barBottom + 128.0f;
    for (int i = 0; i < 4; ++i) {
        Ptr<TEV::Dice> die = new TEV::Dice("flightScene/dice");
        // Two columns by two rows: dice 0 and 1 on top, 2 and 3 lower by 140. ThrowDices repeats
        // the same offset, so both places must agree.
        die->SetPosition(i % 2 == 0 ? 174.0f : 324.0f, diceOverviewY + (i >= 2 ? 140.0f : 0.0f));
        die->SetSize(128, 128);
        die->SetVisible(false);
        die->SetPivot(0.5f, 0.5f);
        die->SetDrawLayer(-1);
        die->SetAnimLayer(-1);
        if (root)
            root->Add(die);
        // A rolled die stays clear of the close view's ship and its numbers.
        if (lane)
            lane->KeepClearOf(die.Get());
        dice.push_back(die);
    }
    // Below the dice, where the goods of a card wait for the player.
    cargoBank = new CargoBank;
    // Measured down from the dice: 64 to their first row, 280 for two rows of 140, and 64 of
    // space. ShowCargoBank prefers this place and leaves it when the ship's tiles would be
    // covered.
    cargoBankHome = CIwFVec2(50.0f, barBottom + cardHeight + 64.0f + 280.0f + 64.0f);
    cargoBank->SetPosition(cargoBankHome.x, cargoBankHome.y);
    // Two rows of three cubes inside the panel's rim.
    cargoBank->SetPadding(kBankRim, kBankRim, kBankRim, kBankRim);
    // Three tokens across with 64 to spare and two down, plus the rim on both sides: for a token
    // size T that is 3T + 104 by 2T + 40.
    cargoBank->SetBankSize(3 * CargoBank::kTokenSize + 64 + 2 * kBankRim, 2 * CargoBank::kTokenSize + 2 * kBankRim);
    cargoBank->SetVisible(false);
    cargoBank->SetModelAlpha(0);
    cargoBank->SetDrawLayer(5);
    cargoBank->SetAnimLayer(5);
    if (root)
        root->Add(cargoBank);

    infoPanel = new InfoPanel(this);
    infoPanel->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    infoPanel->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, false);
    if (root)
        root->Add(infoPanel);
    if (game) {
        // Takes the played deck and the string table, so it has to come after both.
        cardDetailScene = new CardDetailScene(playedDeck.Get(), strings.Get());
        game->AddScene(cardDetailScene.Get());
        // The eye sits under the status bar, left of the revealed card.
        if (mission && mission->gameType != MissionDescriptionTypes::RealTime && !mission->isPassAndPlay) {
            seenCardsOverview =
                new SeenCardsOverviewScene(flightDeck.Get(), kEyeButtonLeft, barBottom + cardHeight + 12.0f);
            game->AddScene(seenCardsOverview.Get());
        }
    }

    // The turn timers that the server's reports and the status bar show.
    if (session)
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            if (Ptr<Player> player = session->GetKQPlayer(i))
                player->CreateOnlineTimer();

    // Over everything: a token copy the finger carries.
    dragLayer = new TEV::Area;
    // Covers the whole root on the highest layer, so a carried copy stays above the decks, the
    // panel and the status line.
    dragLayer->SetSize(rootWidth, rootHeight);
    dragLayer->SetDrawLayer(TEV::Component::kHighestLayer);
    dragLayer->SetAnimLayer(TEV::Component::kHighestLayer);
    if (root)
        root->Add(dragLayer);

    if (session && session->log) {
        session->log->SetIndentLevel(0);
        session->log->AddEntry(flightString("enter"));
        session->log->AddEntry(flightString("enter"));
        session->log->AddEntry(flightString("flight_phase"));
        session->log->AddEntry(flightString("enter"));
        session->log->AddEntry(flightString("preparing_flight"));
        session->log->Indent();
    }
    // An empty key stands for the default order message, and a null player picks the form without
    // a name or a number.
    LogFlightOrder(Kiln::String(), nullptr, 0);

    // Turn-based flights open on the overview, as does a session without a player of this device.
    // A real-time flight opens close to the own ship.
    bool const turnBased = mission && mission->gameType != MissionDescriptionTypes::RealTime;
    Ptr<Player> const thisPlayer = session ? session->GetKQThisPlayer() : nullptr;
    if (turnBased || !thisPlayer)
        SetView(false, nullptr, false);
    else
        SetView(true, thisPlayer->ship.Get(), false);
    if (game && game->missionHandler)
        game->missionHandler->HandleBuildEndScript();
    startMusic();
    // Runs after the AIs of the computer players were made, so HasAI tells it which players still
    // lack one.
    AutopilotInit();
    // Finishing without engines counts only for a ship that set out with one.
    if (auto* noEngines = dynamic_cast<AchNoEngines*>(achievement(AchNoEngines::kName)))
        noEngines->hadEngine = thisPlayer && thisPlayer->ship && thisPlayer->ship->HasEngine();
    if (auto* lastCard = dynamic_cast<AchLastCardFail*>(achievement(AchLastCardFail::kName)))
        lastCard->deckSize = flightDeck ? flightDeck->GetDeckSize() : 0;
    if (game) {
        // The help scene is given a counted pointer to this scene. releaseResources removes and
        // drops it, so that the two do not keep each other alive.
        helpScene = new HelpScene(Ptr<TEV::Scene>(this));
        game->AddScene(helpScene.Get());
        // The help's ? button keeps its least size on the device: the status line ends
        // before it, so that a long text does not run under it.
        if (TEV::Area const* button = helpScene->GetHelpButton(); button && statusBar) {
            // The room runs from the bar's left edge to 12 before the button. The bar is only ever
            // shortened, and never below zero.
            float const room = button->GetX() - 12.0f - statusBar->GetX();
            if (room < statusBar->GetWidth())
                statusBar->SetBarWidth(std::max(0.0f, room));
        }
    }

    // Without a session there is no state machine to start; the scene then stands built but idle.
    if (!session)
        return;
    // A replayed tutorial starts at the first playing step instead of step 0, passing over the
    // steps before it.
    if (mission && mission->isTutorial)
        session->SetState(
            new TutorialBasicsState(this, session->IsLoading() ? TutorialBasicsState::kFirstPlayingStep : 0), true);
    else
        session->SetState(new PlacingAliensState(this), true);
    // The server learns that this client plays (online) or not, and the portraits start from
    // the lobby's view of the players.
    if (game)
        game->SendClientOnlineState(session->multiplayer ? 1 : 2, nullptr);
    session->SetPlayersOnlineState();
}

// Reads and lays out every player's ship and reports false at the first that does not load, which
// makes loadResources quit the mission. Players without a ship are passed over, and without a
// session there is nothing to refuse. firstPlanColumns is the plan width of player 0 alone, or 0
// if that player has no ship or plan; it feeds the close view's border.
bool FlightScene::prepareShips(int& firstPlanColumns)
{
    firstPlanColumns = 0;
    GameSession* session = GetZUDezeSession();
    if (!session)
        return true;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Player> player = session->GetKQPlayer(i);
        if (!player || !player->ship)
            continue;
        Ship& ship = *player->ship;
        // The result converts to true on an error, so the body is the failing case.
        if (Kiln::SerializationResult const r = ship.LoadFromFile()) {
            S3E_TRACE("GAME", "Flight refused: the ship of player %d does not read (%d)", int(player->GetID().value),
                      int(r));
            return false;
        }
        float aspect = 1.0f;
        // Seven columns by five rows give 1.4, hence a ship 840 by 600. The test on height also
        // keeps the division from meeting a zero.
        if (ship.plan && ship.plan->height > 0)
            aspect = float(ship.plan->width) / float(ship.plan->height);
        else
            S3E_TRACE("GAME", "Player %d flies a ship without plan rows; it is shown square",
                      int(player->GetID().value));
        ship.SetPosition(0, 0);
        // The slots are placed from the ship's size, so the size has to be set before
        // RepositionSlots; likewise the token slots must exist before FillDefault puts tokens into
        // them.
        ship.SetSize(kShipSize * aspect, kShipSize);
        ship.SetOwner(player.Get());
        ship.RepositionSlots();
        ship.clearAnimations();
        ship.SetVisible(true);
        ship.SetScaleXY(1, 1);
        ship.CreateTokenSlots();
        ship.GetTokenManager()->FillDefault();
        // Taken once the ship is whole and filled, as the count it had before any card could harm
        // it.
        ship.SavePartsCount();
        if (i == 0 && ship.plan)
            firstPlanColumns = int(ship.plan->width);
    }
    return true;
}

// Makes the sky: the chosen nebula pictures, a plane for the stars' pictures, and the moving
// planes. The member lists are emptied first and the function returns early without a game or
// root, so a second call never leaves old pictures in them.
void FlightScene::createNebulae()
{
    Game* game = GetZUDeze();
    MissionDescription const* mission = GetRunningMissionDescription();
    int const pictures = mission && mission->voidRelicsEnabled ? kNebulaPictures : kClassicNebulaPictures;
    nebulae.clear();
    paralaxPlanes.clear();
    TEV::Component* root = GetRoot();
    if (!game || !root)
        return;
    // These draws come from the generator for looks, while ThrowDices uses GetRandom, whose
    // sequence must repeat in a replay.
    Kiln::Random const& looks = game->GetLooksRandom();
    float const planeWidth = std::trunc(root->GetWidth());
    float const planeHeight = root->GetHeight();
    CIwFVec2 const size = NebulaSize(planeWidth, planeHeight);
    // Drawn at half its size or less (a window of half the design canvas or smaller), a
    // picture is loaded box-filtered to about the size it is drawn: it looks the same, and a
    // software rasteriser samples a quarter of the texels. A larger window gets it whole.
    Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // The size in device pixels, rounded up. Without a screen both are 0, which turns the reduced
    // loading off and takes the picture by its file name.
    int const drawnWidth = screen ? int(std::ceil(size.x * screen->scaleX)) : 0;
    int const drawnHeight = screen ? int(std::ceil(size.y * screen->scaleY)) : 0;
    for (int k : DrawNebulae(pictures, [&looks] { return looks.GetRand(); })) {
        Kiln::String const name = NebulaFileName(k);
        Ptr<Kiln::Texture> const shrunk =
            resources && drawnWidth > 0 && drawnHeight > 0
                ? Kiln::Texture::CreateImmutableTextureFromFile(resources->GetPrefix(name.c_str()).c_str(), true,
                                                                drawnWidth, drawnHeight)
                : Ptr<Kiln::Texture>();
        // A reduced texture that could not be made falls back to loading the file whole, so a
        // failure here costs time and not the picture.
        Ptr<TEV::Area> nebula = shrunk && shrunk->isValid() ? new TEV::Area(shrunk.Get(), TEV::Area::BG_IMAGE)
                                                            : new TEV::Area(name.c_str(), TEV::Area::BG_IMAGE);
        nebula->SetSize(size.x, size.y);
        nebulae.push_back(nebula);
    }
    // The stars are billboards: their pictures go to the projection plane current when they
    // are made. This one lies under the track, so that no star crosses a ship.
    starsBackdrop = new TEV::Area(TEV::Area::BG_NONE);
    starsBackdrop->SetSize(planeWidth, planeHeight);
    starsBackdrop->SetIgnoreInput(true);
    starsBackdrop->SetDrawLayer(-1);
    starsBackdrop->SetAnimLayer(-1);
    // Held in a counted pointer while the static one is borrowed, so the plane it names stays
    // alive until it is put back after the stars are made.
    Ptr<TEV::Component> const projection = TEV::Billboard::_projectionPlane;
    TEV::Billboard::_projectionPlane = starsBackdrop.Get();
    // Four depths, the nearest first; only the farthest carries the nebulae (two of them on
    // the plane, one above the other and never overlapping, the rest waiting their turn).
    for (int i = 0; i < int(std::size(kStarCounts)); ++i) {
        Ptr<ParalaxPlane> plane = new ParalaxPlane;
        // Falls with the index: 2.25, 1.35, 1.05 and 0.9.
        plane->depthFactor = 1.8f / float(i + 1) + 0.45f;
        plane->SetSize(planeWidth, planeHeight);
        plane->SetDrawLayer(-1);
        plane->SetAnimLayer(-1);
        root->Add(Ptr<TEV::Component>(plane.Get()));
        plane->GenerateStars(kStarCounts[i], i == 0 ? nebulae : std::vector<Ptr<TEV::Area>>());
        paralaxPlanes.push_back(plane);
    }
    // Must follow the last GenerateStars and precede any other billboard, or that billboard's
    // picture would land on the stars' plane.
    TEV::Billboard::_projectionPlane = projection;
    root->Add(Ptr<TEV::Component>(starsBackdrop.Get()));
}

// The canvas outside the pictures takes their edge colour, so no seam shows where a nebula ends.
bool FlightScene::BackdropColour(CIwColour& colour) const
{
    colour = CIwColour{kNebulaEdge[0], kNebulaEdge[1], kNebulaEdge[2], 255};
    return true;
}

// Tells the nebulae each frame which rectangle the card in play hides. It counts as opaque only
// with the kind's default front and no back image set in its configuration; otherwise the old
// covers are just cleared. A card of 120 by 184.5 has rims of 4 and 4, so the cover is 112 by
// 176.5.
void FlightScene::coverNebulae()
{
    // The kinds' own pictures, both faces, are opaque but for their rounded rims, which stay
    // within 5 of the 240 x 369 picture's units of its edges; 8 keeps the filtered rim out.
    constexpr float kPictureWidth = 240.0f, kPictureHeight = 369.0f, kRim = 8.0f;
    AdventureCard* const card = currentCard.Get();
    bool const opaque = card && card->defaultFront && !(card->config && card->config->HasScalar("backImage"));
    // The card's size is read again each frame: a card made smaller leaves no hole.
    float const rimX = opaque ? kRim * card->GetWidth() / kPictureWidth : 0.0f;
    float const rimY = opaque ? kRim * card->GetHeight() / kPictureHeight : 0.0f;
    for (Ptr<TEV::Area> const& nebula : nebulae) {
        // Cleared whether or not a card follows, so a cover never outlasts its card.
        nebula->ClearCovers();
        if (opaque)
            nebula->AddCover(
                card, Kiln::RectT<float>{rimX, rimY, card->GetWidth() - 2.0f * rimX, card->GetHeight() - 2.0f * rimY});
    }
}

void FlightScene::SetStarsSpeed(float speed)
{
    for (Ptr<ParalaxPlane> const& plane : paralaxPlanes)
        plane->SetSpeed(speed, true);
}

void FlightScene::startMusic()
{
    if (Game* game = GetZUDeze())
        game->StartScenePlaylist(Kiln::String("flight"));
}

// Gives each human a flight AI when the session runs on autopilot. EndFlight takes it away again
// from players without aiSettings.
void FlightScene::AutopilotInit()
{
    GameSession* session = GetZUDezeSession();
    if (!session || !session->IsAutopilotEnabled())
        return;
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i))
            if (!player->HasAI())
                player->flightAI = new FlightAI(player.Get());
}

// Returns true for the messages it has dealt with and false for the rest. A rank answer is loaded
// first, and only then is the running session closed in the lobby's data.
bool FlightScene::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(Kiln::NetMessageConfig::CLASS_NAME))
        return ProcessConfigMessage(static_cast<const Kiln::NetMessageConfig&>(message));
    if (!message.Is(TEV::ServerUpdateUserRankResponseMessage::CLASS_NAME))
        return false;
    LoadRankData(static_cast<const TEV::ServerUpdateUserRankResponseMessage&>(message));
    Game* game = GetZUDeze();
    if (game)
        if (Ptr<Kiln::DataProvider> lobby = game->GetDataProvider(TEV::LobbyData::CLASS_NAME))
            if (Kiln::GameSession* session = game->getGameSession())
                static_cast<TEV::LobbyData*>(lobby.Get())->FinishRunningSession(session->GetSessionId());
    return true;
}

// Stores the server's rating result, which may come late. If the player has already moved on to
// AfterScoringState, the flight steps back to the suspended scoring state, provided that one had
// given up waiting and no switch is under way.
void FlightScene::SetRankedData(Ptr<RankedData> data)
{
    rankedData = data;
    GameSession* session = GetZUDezeSession();
    if (!session || !rankedData)
        return;
    // An answer after the wait ended: back from the way out to the online end of game, which
    // shows it, while the player is still there.
    if (auto* after = dynamic_cast<AfterScoringState*>(session->GetCurrentState());
        after && after->GetStage() == 2 && !after->IsSwitching() && session->GetSuspendedStatesCount() > 0)
        if (auto* below = dynamic_cast<MultiplayerScoringState*>(session->GetTopSuspendedState());
            below && below->HasWaitEnded())
            session->SwitchBackState(true);
}

// Once ranked data has arrived nothing is missing, so a lost connection matters only before that
// and only while the scoring state waits: it is told to send again.
void FlightScene::OnConnectionLost()
{
    GameSession* session = GetZUDezeSession();
    if (!session || rankedData)
        return;
    if (auto* waiting = dynamic_cast<MultiplayerScoringState*>(session->GetCurrentState()))
        waiting->SetResend();
}

// Undoes what loadResources tied to objects outside the scene: the net listener, the track's
// callback, the static projection plane, the overlay scenes and the played deck. Each step tests
// for null, since a refused flight never made most of them.
void FlightScene::releaseResources()
{
    if (Game* game = GetZUDeze(); game && game->GetNetClient())
        game->GetNetClient()->RemoveNetMsgListener(this);
    TEV::Scene::releaseResources();
    InfoWindow::Drop(infoWindowScene);
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->FlightBlackHoleLoopStop();
    // The callback holds a plain this, which must not be called any more.
    if (lane)
        lane->onCommitOverview = nullptr;
    if (eyecandyBillboard)
        eyecandyBillboard->RemoveFromParent();
    eyecandyBillboard = nullptr;
    // Cleared only while it still points to this scene's plane, so that a plane set by someone
    // else since then stays in use.
    if (billboardPlane && TEV::Billboard::_projectionPlane == billboardPlane.Get())
        TEV::Billboard::_projectionPlane = nullptr;
    if (pauseScene) {
        if (Game* game = GetZUDeze())
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = nullptr;
    }
    if (helpScene) {
        if (Game* game = GetZUDeze())
            game->RemoveScene(helpScene.Get(), true);
        helpScene = nullptr;
    }
    // The help and the overview live as long as the flight.
    for (Kiln::BaseScene* overlay :
         {static_cast<Kiln::BaseScene*>(cardDetailScene.Get()), static_cast<Kiln::BaseScene*>(seenCardsOverview.Get())})
        if (Game* game = GetZUDeze(); game && overlay)
            game->RemoveScene(overlay, true);
    cardDetailScene = nullptr;
    seenCardsOverview = nullptr;
    if (GameSession* session = GetZUDezeSession())
        session->adventureCardManager.TrashPlayedFlightDeck();
}

void FlightScene::SetStatus(const Kiln::String& text, Player* player)
{
    if (statusBar)
        statusBar->SetLabel(text, player);
}

void FlightScene::ShowInfoWindow(const Kiln::String& name, bool tutorialStep)
{
    InfoWindow::ShowIn(infoWindowScene, name, tutorialStep);
}

// An open dialog takes the back button before the pause menu does. True is returned in both cases,
// and also when neither is there to react.
bool FlightScene::OnBackButtonTapped()
{
    GameSession* session = GetZUDezeSession();
    if (auto* dialog = session ? dynamic_cast<DialogMessageState*>(session->GetCurrentState()) : nullptr)
        dialog->CloseDialog();
    else if (pauseScene)
        pauseScene->ShowPauseMenu();
    return true;
}

// Runs each frame, first the scene's own update, then the flashing labels, the covers and the
// fast-forward button.
bool FlightScene::update(float ms)
{
    TEV::Scene::update(ms);
    if (flashQueue)
        flashQueue->Update();
    coverNebulae();
    GameSession* session = GetZUDezeSession();
    if (!session || !fastForwardButton)
        return true;
    auto* state = dynamic_cast<VisualState*>(session->GetCurrentState());
    int const target = state && state->FastForwardEnabled() ? 255 : 0;
    int const now = fastForwardButton->modelValues.colour.a;
    // One step of alpha per millisecond, so a full fade takes 255 ms: at 16 ms a frame, 16 frames.
    // Both directions stop at the target, so the value never leaves 0 to 255.
    int const step = std::max(0, int(ms));
    int const next = now < target ? std::min(target, now + step) : std::max(target, now - step);
    fastForwardButton->SetModelAlpha(uint8_t(next));
    return true;
}

void FlightScene::OnPause()
{
    GameSession* session = GetZUDezeSession();
    if (auto* state = session ? dynamic_cast<BaseState*>(session->GetCurrentState()) : nullptr)
        state->OnPause();
}

// Arrow keys report 1 only when the press moved the view. Space reports 0 although it acts, and
// unlike the arrows it reacts to the release too, since letting go has to end the fast-forward.
int FlightScene::ProcessKeyboardEvent(s3eKeyboardEvent* event)
{
    if (!event)
        return 0;
    bool const pressed = event->m_Pressed != 0;
    switch (event->m_Key) {
    case s3eKeyLeft:
    case s3eKeyUp:
        return pressed && MoveCameraUpShip() ? 1 : 0;
    case s3eKeyRight:
    case s3eKeyDown:
        return pressed && MoveCameraDownShip() ? 1 : 0;
    case s3eKeySpace: {
        // The key holds the fast-forward button: the state decides whether it speeds up.
        GameSession* session = GetZUDezeSession();
        if (auto* state = session ? dynamic_cast<VisualState*>(session->GetCurrentState()) : nullptr)
            state->HoldFastForward(pressed);
        else
            SetFastForwardBtnPressed(pressed);
        return 0;
    }
    default:
        return 0;
    }
}

// Keeps the flag even when the button was never made; the texture is all that depends on it.
void FlightScene::SetFastForwardBtnPressed(bool pressed)
{
    fastForwardPressed = pressed;
    if (fastForwardButton)
        fastForwardButton->SetTexture(pressed ? "flightScene/fastForward_pressed.png" : "flightScene/fastForward.png");
}

bool FlightScene::MoveCameraUpShip()
{
    return moveCamera(-1);
}

bool FlightScene::MoveCameraDownShip()
{
    return moveCamera(1);
}

// Steps from the ship shown to its neighbour on the track, before it for -1 and behind it for 1.
// It answers false outside the close view, when the current state is no VisualState, or when there
// is no ship on that side.
bool FlightScene::moveCamera(int step)
{
    GameSession* session = GetZUDezeSession();
    if (!closeView || !shownShip || !lane || !session || !dynamic_cast<VisualState*>(session->GetCurrentState()))
        return false;
    Ship* next = step < 0 ? lane->GetShipBefore(shownShip.Get()) : lane->GetShipBehind(shownShip.Get());
    if (!next)
        return false;
    SetView(true, next, true);
    return true;
}

// With push the new state lies on top of the current one as a sub-state; otherwise it replaces it.
void FlightScene::SetState(Ptr<TEV::State> state, bool push)
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    if (push)
        session->SetSubState(state, true);
    else
        session->SetState(state, true);
}

// Empties the flight deck, so no further card can come, and starts the scoring. A live flight goes
// through EndFlightState. While a saved game loads, the score is computed at once and the
// campaign's evaluation follows directly.
void FlightScene::EndFlight()
{
    if (flightDeck)
        flightDeck->ClearDeck();
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    // The autopilot ends with the flight: players without aiSettings lose the flight AI that
    // AutopilotInit may have given them, while computer players keep theirs.
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i))
            if (!player->aiSettings)
                player->flightAI = nullptr;
    if (session->IsLoading()) {
        CalcFinalScore(false);
        session->SetSubState(new CampaignEvaluateState(this), true);
    } else {
        session->SetSubState(new EndFlightState(this), true);
    }
}

// Writes the places before the mission handler runs, so that the handler finds the order tokens
// already set. Players no longer on the track keep the token they had.
void FlightScene::FinishFlight()
{
    std::vector<Ptr<Player>> const order = lane ? lane->GetPlayersInOrder() : std::vector<Ptr<Player>>();
    // The finish positions become the places in which the ships ended, 0 for the leader.
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->orderToken = int32_t(i);
    Game* game = GetZUDeze();
    if (Ptr<MissionHandler> handler = game ? game->missionHandler : nullptr)
        handler->FinishFlight();
}

// True for the card itself and any component inside it, found by climbing the parents. A tap may
// also hit the holder around the card; then the preview slot counts if it holds the card, and the
// played deck counts if the card lies on top.
bool FlightScene::IsOnCardInPlay(const TEV::Component* target) const
{
    if (!target || !currentCard)
        return false;
    for (const TEV::Component* c = target; c; c = c->GetParent())
        if (c == currentCard.Get())
            return true;
    if (target == previewHolder.Get())
        return previewHolder->GetCard() == currentCard.Get();
    return target == playedDeck.Get() && playedDeck->GetTopCard().Get() == currentCard.Get();
}

void FlightScene::ClearAvatarBubbles()
{
    if (!lane)
        return;
    for (Ptr<Player> const& player : lane->GetPlayersInOrder())
        if (FlightAvatar* avatar = lane->GetAvatarByPlayer(player.Get()))
            avatar->Clear();
}

// Turns up the next card and makes ready for it. With no card left it stops after the deck's
// pulsing and the give-up lock, and the count and the ships stay as they are. Otherwise
// currentCard changes, the ships' pending moves are settled, and last the flying ships get their
// new charges.
void FlightScene::RevealNextCard()
{
    if (flightDeck) {
        flightDeck->SetVisualState(TEV::Component::VS_PULSING, true);
        flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    }
    SetGiveUpEnabled(false);
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    // A silent load replays the flight without showing it, so the card is turned without
    // animation.
    bool const animate = session->GetLoadingMode() != TEV::EventSession::LOADING_SILENT;
    Ptr<AdventureCard> card = session->adventureCardManager.PreviewNextCard(animate);
    if (!card)
        return;
    // The bubbles told the card before; the new card starts on clear avatars.
    ClearAvatarBubbles();
    // On to the next adventure: space rushes past.
    SetStarsSpeed(500.0f);
    if (cardRevealObserver)
        cardRevealObserver(*this, *card);
    // Set after the observer was called, so an observer that looks at currentCard still sees the
    // card before.
    currentCard = card;
    if (seenCardsOverview)
        seenCardsOverview->RemoveCard(card.Get());
    // The ships changed during the last card.
    if (infoPanel && closeView)
        infoPanel->Refresh();
    // Held at zero, in case more cards come than were counted at the start. At zero the label
    // vanishes together with its caption, which is its child.
    cardsLeft = std::max(0, cardsLeft - 1);
    if (cardsLeftLabel) {
        if (cardsLeft == 0)
            cardsLeftLabel->SetVisible(false);
        else
            cardsLeftLabel->SetText(Kiln::String::Format("%d", cardsLeft).c_str());
    }
    if (lane)
        lane->CommitShipMovement(true, true);
    ChargeSolarBatteries();
    ChargeTechie();
}

namespace {

// The ships of the players on the track that still fly, leader first.
std::vector<Ptr<Ship>> flyingShips(FlightLane const* lane)
{
    std::vector<Ptr<Ship>> ships;
    if (lane)
        for (Ptr<Player> const& player : lane->GetPlayersInOrder())
            if (player->ship && !player->ship->resigned)
                ships.push_back(player->ship);
    // Returned as a list of its own, so the callers can change the ships' tokens without walking
    // the track meanwhile.
    return ships;
}

}  // namespace

// First drops the tokens marked for removal on every player's ship, resigned or not, and then
// refills the solar parts of the ships still flying. The order matters: the marks are settled
// before new tokens are added.
void FlightScene::ChargeSolarBatteries()
{
    if (GameSession* session = GetZUDezeSession())
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            if (Ptr<Player> player = session->GetKQPlayer(i); player && player->ship)
                player->ship->RemoveTokensToRemove();
    for (Ptr<Ship> const& ship : flyingShips(lane.Get()))
        for (Ptr<ShipSlot> const& cell : ship->slots) {
            Ptr<ShipPart> part = cell ? cell->GetPart() : nullptr;
            // A panel an artifact switched off reads as a plain tile and makes nothing.
            ShipPartType const* type = part ? part->getType(false) : nullptr;
            if (type && type->IsSolarType())
                part->FillDefault();
        }
}

// A ship with a techie aboard gains one energy battery per revealed card, stored on the alien's
// own cabin. It needs a non-empty list of normal batteries first, and a ship that fails any of the
// tests is passed over without stopping the loop.
void FlightScene::ChargeTechie()
{
    for (Ptr<Ship> const& ship : flyingShips(lane.Get())) {
        Ptr<ShipTokenManager> tokens = ship->GetTokenManager();
        if (!tokens || tokens->GetBatteryList(TokenBattery::NormalBattery, nullptr, true).empty())
            continue;
        // Only the first cyan-alien cabin counts, whoever else lives elsewhere.
        Ptr<ShipPart> cabin = ship->GetPartWithToken(TokenCrew::CyanAlien);
        if (!cabin)
            continue;
        bool techie = false;
        for (Ptr<Token> const& token : tokens->GetTokensByPart(cabin, Token::AnyToken)) {
            auto const* crew = dynamic_cast<TokenCrew const*>(token.Get());
            if (crew && crew->blueAlienType == TokenCrew::Techie) {
                techie = true;
                break;
            }
        }
        if (!techie)
            continue;
        // Looks at all the cabin's slots, so the one made on an earlier card is found again and no
        // second is added.
        bool hasBatterySlot = false;
        for (Ptr<TokenSlot> const& slot : tokens->GetSlotsByPart(cabin, ShipTokenManager::AnySlot))
            hasBatterySlot = hasBatterySlot || slot->slotType == ShipPartType::Slot::Battery;
        ShipSlot* cell = cabin->GetShipSlot();
        if (!hasBatterySlot && cell) {
            // The slot stays on the cabin for the rest of the flight and is reused.
            TEV::RegistrationPause const noIds;
            Ptr<TokenSlot> slot = new TokenSlot(ShipPartType::Slot::Battery);
            slot->part = cabin.Get();
            float const w = cabin->GetWidth() / 2;
            slot->SetSize(w, cabin->GetHeight() / 2);
            // Of this call only the y survives: the next line sets x to 1.2 w and moves y down by
            // 0.2 w. For a cabin and cell of 100 by 100, w is 50; the slot goes to 25, 25 and then
            // to 60, 35.
            slot->SetPosition((cell->GetWidth() - w) / 2, (cell->GetHeight() - cabin->GetHeight() / 2) / 2);
            slot->SetPosition(1.2f * w, slot->GetY() + 0.2f * w);
            cell->Add(Ptr<TEV::Component>(slot.Get()));
            tokens->AddSlot(slot);
        }
        tokens->AddBatteries(cabin, 1, TokenBattery::Energy);
    }
}

// Pulls the ships together behind the leader by giving each an advance and flying it. On a track
// with A at 0, B at 2 and C at 5, B gets 2 - 0 - 1 = 1 and C gets 5 - 0 - 2 = 3, so they end at 1
// and 2 behind A.
void FlightScene::AdvanceToCloseGaps()
{
    if (!lane)
        return;
    // Each ship's advance is the empty days between it and the leader; moved as every card
    // moves the ships (leader first, so every ship lands right behind the one before it),
    // the days count as flown.
    int leader = -1;
    // Ships met so far behind the leader. They fill days too, so they are taken off the distance
    // along with the leader's place.
    int n = 0;
    std::vector<Player*> const days = lane->GetLaneAsVector();
    for (size_t j = 0; j < days.size(); ++j) {
        if (!days[j])
            continue;
        if (leader < 0)
            leader = int(j);
        else
            ++n;
        // Overwrites the distance the last card left; Advance reads this field and nothing else.
        days[j]->cardDistance = int(j) - leader - n;
    }
    Advance();
}

// Null means do not count: in a replay, in pass-and-play, or when no achievements exist. Callers
// therefore test the result instead of asking about the mode themselves.
TEV::Achievement* FlightScene::achievement(const char* name) const
{
    MissionDescription const* mission = GetRunningMissionDescription();
    GameSession const* session = GetZUDezeSession();
    TEV::Achievements* achievements = TEV::GetAchievements();
    // A replay counts nothing again; several persons on one device earn nothing.
    if (!achievements || (mission && mission->isPassAndPlay) || (session && session->IsLoading()))
        return nullptr;
    return achievements->GetAchievement(Kiln::String(name)).Get();
}

// Moves each ship by its cardDistance, forward or back, then settles the track and counts
// overtakings. It uses lane without a test, so callers check it first, as Advance and
// AdvanceReverse do. The distances must be set beforehand; going back they are negative and the
// log gets them with the sign turned.
void FlightScene::moveEveryShip(bool back)
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    std::vector<Ptr<Player>> order = lane->GetPlayersInOrder();
    // Taken before anything moves, as the comparison at the end needs the old place and the old
    // number of ships.
    int const before = me ? lane->GetPlayerOrder(me.Get()) : -1;
    int const countBefore = int(order.size());
    // A ship skips occupied days, so the ships it moves towards settle first: forward the
    // leader first, back the last ship first.
    if (back)
        std::reverse(order.begin(), order.end());
    for (Ptr<Player> const& player : order) {
        lane->AdvancePlayer(player.Get(), player->cardDistance);
        if (back)
            AddLogEntry(Kiln::String("stardust"), player.Get(), -player->cardDistance);
        else if (TEV::Achievement* flown = player->IsThisPlayer() ? achievement("n_open_space_dist") : nullptr)
            flown->AchieveObjectives(player->cardDistance);
    }
    lane->CommitShipMovement(true, true);
    // Ships that left the track count as passed.
    int const after = me ? lane->GetPlayerOrder(me.Get()) : -1;
    if (before == -1 || after == -1)
        return;
    // Places gained plus ships that left. Going from place 2 to 1 with nobody leaving is one
    // passed; staying at 2 while four ships become three is one passed as well. A place lost makes
    // the value negative, and nothing is counted.
    int const passed = (before - after) + (countBefore - int(lane->GetPlayersInOrder().size()));
    if (TEV::Achievement* overtaking = passed >= 1 ? achievement("n_overtaking") : nullptr)
        overtaking->AchieveObjectives(passed);
}

void FlightScene::Advance()
{
    if (lane)
        moveEveryShip(false);
}

// Moves the ships back and then judges the streak: a ship that lost days starts it again, one that
// lost none gains a step. A player not on the track any more neither gains nor loses.
void FlightScene::AdvanceReverse()
{
    if (!lane)
        return;
    moveEveryShip(true);
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    if (!me || lane->GetPlayerOrder(me.Get()) == -1)
        return;
    TEV::Achievement* streak = achievement("stardust_row");
    if (streak && me->cardDistance < 0)
        streak->ResetProgress();
    else if (streak)
        streak->AchieveObjective();
}

void FlightScene::RemoveToBeRemovedParts()
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    for (int i = 0; i < int(session->GetPlayersCount()); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i); player && player->ship)
            player->ship->ClearGhostParts();
}

// Shows or hides the bank, fading if asked and waiting first if there is a delay. In the close
// view the place is worked out anew on each showing, because the ship shown may differ; it jumps
// there before the fade starts.
void FlightScene::ShowCargoBank(bool show, bool animate, float delay)
{
    if (!cargoBank)
        return;
    cargoBank->clearAnimations();
    // The goods stand beside the ship they are loaded into, never over its tiles.
    if (show && shownShip) {
        TEV::Component const* root = GetRoot();
        float const gap = 20.0f;
        float const right = root ? root->GetWidth() - (lane ? lane->GetAvatarSize() : 0.0f) : 1536.0f;
        float const bottom =
            (root ? root->GetHeight() : 2048.0f) - (infoPanel ? infoPanel->GetCollapsedHeight() : 0.0f);
        // The free area ends below the status line, left of the avatars' column and above the
        // collapsed info panel, with 20 kept on each side.
        CanvasBox const room{gap, StatusBarBottom() + gap, right - gap, bottom - gap};
        CIwFVec2 const at = PlaceBesideTiles(TileBoxesOnCanvas(*shownShip), cargoBankHome,
                                             CIwFVec2(cargoBank->GetWidth(), cargoBank->GetHeight()), room);
        cargoBank->SetPosition(at.x, at.y);
    }
    // A delay needs the animation machinery even when no fade is wanted, so either one turns it
    // on.
    bool const animating = delay > 0 || animate;
    if (animating) {
        cargoBank->BeginAnimation();
        if (delay > 0)
            cargoBank->AddAnimationDelay(delay);
    }
    cargoBank->SetVisible(show);
    cargoBank->SetModelAlpha(show ? 255 : 0);
    // Not animated but delayed: the change jumps in after the delay.
    if (animating)
        cargoBank->CommitAnimation(animate ? TEV::Component::ANIM_DURATION : 0.0f, Kiln::ANIM_EASE_NONE);
}

// Finds each tile's upright box on the screen. All four corners go through the camera, since a
// tilted view may turn a tile's rectangle into another shape and two corners would not bound it.
// Without a camera the world coordinates are used as they are.
std::vector<FlightScene::CanvasBox> FlightScene::TileBoxesOnCanvas(Ship& ship)
{
    std::vector<CanvasBox> boxes;
    Kiln::Camera* camera = ship.GetCamera();
    for (Ptr<ShipPart> const& part : PartsOf(ship)) {
        if (!part)
            continue;
        CanvasBox box{0.0f, 0.0f, 0.0f, 0.0f};
        for (int corner = 0; corner < 4; ++corner) {
            // The corner's low bit picks the right edge and its high bit the bottom: 0 to 3 are
            // top left, top right, bottom left, bottom right.
            CIwFVec2 const local(corner % 2 ? part->GetWidth() : 0.0f, corner / 2 ? part->GetHeight() : 0.0f);
            CIwFVec2 const world = part->GetWorldPosCenter2(local);
            CIwFVec2 const at = camera ? camera->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), false) : world;
            box = corner == 0 ? CanvasBox{at.x, at.y, at.x, at.y}
                              : CanvasBox{std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x),
                                          std::max(box.bottom, at.y)};
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Tries home, then left, below, right and above the ship, each pushed into the room, and takes the
// one covering the least tile area. For a ship of one box from 200, 500 to 900, 1100, a bank 300
// by 200, a home of 50, 700 and a room from 20 to 1400 across, home covers 30000, the left place
// 24000, and the one below, at 400, 1120, covers nothing and wins.
CIwFVec2 FlightScene::PlaceBesideTiles(const std::vector<CanvasBox>& tiles, CIwFVec2 home, CIwFVec2 size,
                                       const CanvasBox& room)
{
    auto inside = [&room, &size](CIwFVec2 at) {
        // The near edge is applied last, so something larger than the room lines up with its left
        // or top and sticks out on the other side.
        at.x = std::max(room.left, std::min(at.x, room.right - size.x));
        at.y = std::max(room.top, std::min(at.y, room.bottom - size.y));
        return at;
    };
    auto covered = [&tiles, &size](CIwFVec2 at) {
        float area = 0.0f;
        // Sums the overlap per tile and not with the ship's outer box, so gaps in the ship's shape
        // count as free room.
        for (CanvasBox const& t : tiles) {
            float const w = std::min(at.x + size.x, t.right) - std::max(at.x, t.left);
            float const h = std::min(at.y + size.y, t.bottom) - std::max(at.y, t.top);
            if (w > 0.0f && h > 0.0f)
                area += w * h;
        }
        return area;
    };
    if (tiles.empty())
        return inside(home);
    CanvasBox ship = tiles.front();
    for (CanvasBox const& t : tiles)
        ship = CanvasBox{std::min(ship.left, t.left), std::min(ship.top, t.top), std::max(ship.right, t.right),
                         std::max(ship.bottom, t.bottom)};
    float const gap = 20.0f;
    float const midX = (ship.left + ship.right - size.x) / 2.0f;
    float const midY = (ship.top + ship.bottom - size.y) / 2.0f;
    CIwFVec2 const places[] = {home, CIwFVec2(ship.left - gap - size.x, midY), CIwFVec2(midX, ship.bottom + gap),
                               CIwFVec2(ship.right + gap, midY), CIwFVec2(midX, ship.top - gap - size.y)};
    CIwFVec2 best = inside(home);
    float least = covered(best);
    for (CIwFVec2 const& place : places) {
        CIwFVec2 const at = inside(place);
        float const area = covered(at);
        // Strictly less, so on a tie the earlier place stays: home before all others, then the
        // order of the list.
        if (area < least) {
            least = area;
            best = at;
        }
    }
    return best;
}

// Shows that a cargo token is held, or with null that none is: the cargo in the bank and aboard
// the own ship lights up or goes back to normal. Drag, swipe and tap on those goods are turned off
// in both cases.
void FlightScene::SetLoadingCargoUI(Token* token)
{
    if (token) {
        token->SetVisualState(TEV::Component::VS_HIGHLIGHTED, true);
        token->AcceptSwipe(false);
    }
    auto offer = [token](TEV::Component& cargo) {
        cargo.SetVisualState(TEV::Component::VS_HIGHLIGHTED, token != nullptr);
        cargo.AcceptDrag(false);
        cargo.AcceptSwipe(false);
        cargo.AcceptTap(false);
    };
    if (cargoBank) {
        for (int i = 0; i < cargoBank->GetTokenCount(); ++i)
            if (TEV::Token* inBank = cargoBank->GetToken(i))
                offer(*inBank);
        cargoBank->SetBgColor(token ? CargoBank::kHeldTint : CargoBank::kIdleTint);
    }
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    Ptr<ShipTokenManager> const tokens = me && me->ship ? me->ship->GetTokenManager() : nullptr;
    if (tokens)
        for (Ptr<Token> const& aboard : tokens->GetCargoList(nullptr, true))
            if (aboard)
                offer(*aboard);
}

// The session's current evaluation sets the prices, so the same cubes may be worth different sums
// in different flights. Without a session the answer is 0.
int FlightScene::GetCargoValue(int red, int yellow, int green, int blue) const
{
    GameSession* session = GetZUDezeSession();
    return session ? int(session->GetCurrentFlightEvalDescription().GetCargoValue(red, yellow, green, blue)) : 0;
}

void FlightScene::RemoveTokensToRemove(bool keepPowered)
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    for (int i = 0; i < int(session->GetPlayersCount()); ++i)
        if (Ptr<Player> player = session->GetKQPlayer(i); player && player->ship)
            player->ship->RemoveTokensToRemove(keepPowered);
}

// Hands the device to the next human in pass-and-play; computer players and all other missions
// pass straight through.
void FlightScene::ShowNextPlayerScene(Player* player)
{
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!mission || !mission->isPassAndPlay || !player || player->HasAI() || !nextPlayerScene)
        return;
    nextPlayerScene->ShowNextPlayerScene(player);
    // The flight waits under the screen until its tap resumes it; only a screen that shows
    // can be tapped. A saved game that replays is not held: its recorded confirmation closes
    // the screen.
    GameSession const* session = GetZUDezeSession();
    if (nextPlayerScene->IsShown() && nextPlayerScene->window && !(session && session->IsLoading()))
        Pause();
}

// Changes between the overview and the close view of a ship. A request for the close view without
// a ship becomes the overview, and one made while closeViewAllowed is off changes nothing at all.
// closeView and shownShip are set together, so shownShip is non-null whenever closeView is true;
// the layout code relies on it.
void FlightScene::SetView(bool close, Ship* ship, bool animate)
{
    if (close && !closeViewAllowed)
        return;
    closeView = close && ship;
    shownShip = closeView ? ship : nullptr;
    scorePage = 0;
    if (axisLabelsEnabled) {
        if (closeView) {
            shownShip->SetAxisLabelsVisible(true);
        } else if (GameSession* session = GetZUDezeSession()) {
            for (int i = 0; i < session->GetPlayersCount(); ++i)
                if (Ptr<Player> player = session->GetKQPlayer(i); player && player->ship)
                    player->ship->SetAxisLabelsVisible(false);
        }
    }
    if (cargoPriceList)
        fadeTo(cargoPriceList.Get(), closeView && cargoPriceListEnabled ? 255 : 0, animate, 0);
    if (infoPanel) {
        if (closeView) {
            infoPanel->SetPlayer(dynamic_cast<Player*>(ship->GetOwner()));
            infoPanel->Refresh();
            // A panel the player has already opened further keeps its mode when the view moves to
            // another ship; only a hidden one is brought up.
            if (infoPanel->GetDisplayMode() == InfoPanel::Hidden)
                infoPanel->SetDisplayMode(InfoPanel::Collapsed, animate);
        } else {
            infoPanel->SetDisplayMode(InfoPanel::Hidden, animate);
        }
    }
    refreshFlightUI(animate);
}

// A VisualState lays out its own screen from a reset start. Under any other state, or with no
// session, the plain layout for the current view is used.
void FlightScene::refreshFlightUI(bool animate)
{
    GameSession* session = GetZUDezeSession();
    auto* state = session ? dynamic_cast<VisualState*>(session->GetCurrentState()) : nullptr;
    if (!state) {
        SetFlightUI(animate);
        return;
    }
    ResetUIState();
    state->SetStateUI(animate);
}

// The close view comes before the score pages. SetView puts scorePage back to 0, so leaving it
// leads to the ships and not to an old page.
void FlightScene::SetFlightUI(bool animate)
{
    if (closeView)
        SetupDetailUI(animate);
    else if (scorePage < 1)
        SetupOverviewUI(animate);
    else
        SetupScoreUI(animate);
}

void FlightScene::SetupScoreUI(bool animate)
{
    if (lane)
        lane->SetUIScore(scorePage, animate);
    if (zoomOutButton)
        fadeTo(zoomOutButton.Get(), 0, animate, 0);
}

// Drops a running animation first, so that two fades do not pull at the same alpha. A plain fade
// takes ANIM_DURATION and a delayed one half a second after its wait.
void FlightScene::fadeTo(TEV::Component* component, uint8_t alpha, bool animate, float delay)
{
    component->clearAnimations();
    if (!animate) {
        component->SetModelAlpha(alpha);
        return;
    }
    component->BeginAnimation();
    if (delay > 0)
        component->AddAnimationDelay(delay);
    component->SetModelAlpha(alpha);
    component->AddAnimColorKeyframe(delay > 0 ? 0.5f : TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE,
                                    Kiln::ANIM_EASE_NONE);
}

// Moves sideways only and keeps y. A null component is allowed, so callers can pass pieces that
// were never made.
void FlightScene::moveXTo(TEV::Component* component, float x, bool animate)
{
    if (!component)
        return;
    if (!animate) {
        component->SetPosition(x, component->GetY());
        return;
    }
    component->BeginAnimation();
    component->SetPosition(x, component->GetY());
    component->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
}

void FlightScene::GetNoticeKeepOut(std::vector<TEV::Component*>& out)
{
    GameSession* session = GetZUDezeSession();
    if (auto* after = session ? dynamic_cast<AfterScoringState*>(session->GetCurrentState()) : nullptr)
        after->GetButtons(out);
}

// Clears the left side for one ship: the flight deck, the count of cards, the eye and the end
// button slide off the left edge, while the played cards stay at the edge. The positions are
// absolute, so repeated calls do no harm, and SetupOverviewUI reverses them.
void FlightScene::SetupDetailUI(bool animate)
{
    float const w = cardWidth;
    if (lane && shownShip)
        lane->SetUIDetail(shownShip.Get(), detailBorder, animate);
    if (zoomOutButton) {
        // Its height is read anew because the column of avatars may have become shorter since the
        // last time.
        zoomOutButton->SetPosition(zoomOutButton->GetX(), lane ? lane->GetAvatarColumnBottom() : 0.0f);
        // While the camera travels to a flying ship the button waits 0.4 of the track's animation
        // time, and so does not appear over the old picture.
        bool const wait = animate && shownShip && !shownShip->resigned;
        fadeTo(zoomOutButton.Get(), 255, animate, wait ? 0.4f * FlightLane::LANE_PARAMS.animTime : 0.0f);
        zoomOutButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    }
    moveXTo(flightDeck.Get(), -w, animate);
    moveXTo(cardsLeftLabel.Get(), -300.0f, animate);
    if (seenCardsOverview)
        moveXTo(seenCardsOverview->GetEyeButton(), -300.0f, animate);
    moveXTo(playedDeck.Get(), w / 2.0f + 20.0f, animate);
    moveXTo(endFlightButton.Get(), -w, animate);
    // Cargo loading shows the cyan alien's description over the close view.
    if (cyanAlienInfoButton && cyanAlienInfoButton->GetX() != cyanAlienInfoX())
        moveXTo(cyanAlienInfoButton.Get(), cyanAlienInfoX(), animate);
}

// Centred across the root; 0 when there is no button to centre.
float FlightScene::cyanAlienInfoX() const
{
    TEV::Component const* root = GetRoot();
    float const width = root ? root->GetWidth() : 0.0f;
    return cyanAlienInfoButton ? (width - cyanAlienInfoButton->GetWidth()) / 2.0f : 0.0f;
}

void FlightScene::SetupOverviewUI(bool animate)
{
    float const w = cardWidth;
    if (lane)
        lane->SetUIShips(animate);
    if (zoomOutButton)
        fadeTo(zoomOutButton.Get(), 0, animate, 0);
    moveXTo(flightDeck.Get(), w / 2.0f + decksLeft, animate);
    moveXTo(cardsLeftLabel.Get(), kCardsLeftMargin, animate);
    if (seenCardsOverview)
        moveXTo(seenCardsOverview->GetEyeButton(), kEyeButtonLeft, animate);
    moveXTo(endFlightButton.Get(), w / 2.0f + decksLeft, animate);
    moveXTo(playedDeck.Get(), 1.5f * w + decksLeft, animate);
    // The overview has no ship whose alien it describes: it goes off the left edge.
    if (cyanAlienInfoButton)
        moveXTo(cyanAlienInfoButton.Get(), -cyanAlienInfoButton->GetWidth() - 300.0f, animate);
}

// Keeps the length and order of the input. A weak pointer whose player is gone becomes a null
// entry.
std::vector<Ptr<Kiln::Player>> FlightScene::KQToKilnPlayerVec(const std::vector<Kiln::WeakPtr<Player>>& players)
{
    std::vector<Ptr<Kiln::Player>> out;
    out.reserve(players.size());
    for (Kiln::WeakPtr<Player> const& player : players)
        out.push_back(Ptr<Kiln::Player>(player.Get()));
    return out;
}

void FlightScene::RemovePlayer(Kiln::WeakPtr<Player> player, const char* key, bool animate)
{
    RemovePlayers(std::vector<Kiln::WeakPtr<Player>>{player}, key, animate);
}

// Takes out players without a ship, those who have already resigned, and repeats, so the message
// names each leaving player once. If nobody is left the view stays as it is and nothing is logged.
// A null or empty key removes the players in silence.
void FlightScene::RemovePlayers(const std::vector<Kiln::WeakPtr<Player>>& players, const char* key, bool animate)
{
    std::vector<Kiln::WeakPtr<Player>> leaving;
    for (Kiln::WeakPtr<Player> const& player : players)
        if (player && player->ship && !player->ship->resigned &&
            std::find(leaving.begin(), leaving.end(), player) == leaving.end())
            leaving.push_back(player);
    if (leaving.empty())
        return;
    Kiln::String text;
    if (key && *key)
        text = PlayersMsg(strings.Get(), key, leaving);
    // Giving up has a log form of its own, so the key itself decides it.
    bool const giveUp = key && Kiln::String(key) == Kiln::String("players_give_up_flight");
    removePlayers(leaving, text.c_str(), animate, giveUp);
}

Kiln::String FlightScene::PlayersMsg(TEV::StringManager* table, const char* key,
                                     const std::vector<Kiln::WeakPtr<Player>>& players)
{
    if (!table)
        return Kiln::String(key);
    Kiln::StringManager::PlayerList names;
    for (Ptr<Kiln::Player> const& player : KQToKilnPlayerVec(players))
        names.push_back(Ptr<Kiln::KilnPlayerI>(player.Get()));
    return table->Msg(Kiln::String(key), names);
}

// Passes the list on as it is, without the filtering of RemovePlayers, and shows the given text
// instead of a translated key.
void FlightScene::RemovePlayersCustomMsg(const std::vector<Kiln::WeakPtr<Player>>& players, const char* text,
                                         bool animate)
{
    removePlayers(players, text, animate, false);
}

void FlightScene::removePlayers(const std::vector<Kiln::WeakPtr<Player>>& players, const char* text, bool animate,
                                bool giveUp)
{
    if (players.empty())
        return;
    float delay = 0.0f;
    // The resigning ships are seen from the overview, so the close view is left first and each
    // resignation waits 1.5 seconds for the camera.
    if (closeView && shownShip) {
        SetView(false, nullptr, true);
        delay = 1.5f;
    }
    // Cleared on every removal, so that it tells about the latest one only.
    removalScriptFlag = false;
    if (animate)
        Sounds::PlayDelayedIfAny("FlightGiveUp", 0.0f, 1.0f);
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    for (Kiln::WeakPtr<Player> const& player : players) {
        if (!player)
            continue;
        // The merchant's escort: another ship giving up is the script's business first.
        if (game && game->campaignScript &&
            game->campaignScript->GetRunningMission() == Kiln::String("merchantProtect") && !player->IsThisPlayer() &&
            me && me->ship && !me->ship->resigned && session) {
            session->SetSubState(new CampaignScriptState(this, Kiln::String(CampaignScriptHooks::kMerchantGivesUp)),
                                 true);
            removalScriptFlag = true;
        }
        // The test keeps a ship that has resigned from resigning twice; the player is taken off
        // the track in either case.
        if (player->ship && !player->ship->resigned)
            player->ship->Resign(animate, delay);
        if (lane) {
            lane->RemovePlayer(player.Get());
            lane->AdjustAvatars(false, animate);
        }
    }
    if (!text || !*text)
        return;
    // The flashing line is for watchers and is left out of a silent load. The log entry below is
    // written all the same.
    if (animate && session && session->GetLoadingMode() != TEV::EventSession::LOADING_SILENT && flashQueue)
        flashQueue->AddLabel(text);
    if (session && session->log) {
        if (giveUp) {
            session->log->UnIndent();
            session->log->AddEntry(flightString("enter"));
        }
        session->log->AddEntry(Kiln::String(text));
    }
}

// The drawn index counts from 0 and a die from 1, hence the one added.
int FlightScene::DieFace(float r)
{
    return Kiln::Random::ToIndex(r, 6) + 1;
}

// Throws up to as many dice as exist. Given values replace the random faces and must hold an entry
// for each die thrown. Without them each die takes one draw from the game's seeded generator, in
// order of index, so an extra or missing draw here would shift everything a replay draws
// afterwards.
void FlightScene::ThrowDices(int count, bool animate, const int* values)
{
    int const n = std::min(count, int(dice.size()));
    Game* game = GetZUDeze();
    for (int i = 0; i < n; ++i) {
        Ptr<TEV::Dice> const& die = dice[size_t(i)];
        if (!die)
            continue;
        die->SetPosition(die->GetX(), (closeView ? diceCloseY : diceOverviewY) + (i >= 2 ? 140.0f : 0.0f));
        die->SetVisible(true);
        // The seeded generator, so that a replay throws the same faces.
        die->value = values ? values[i] : DieFace(game ? game->GetRandom().GetRand() : 0.0f);
        // The die has a new value, so the picture kept for the old face is let go.
        die->faceTexture = nullptr;
        if (!animate) {
            die->SetScaleXY(1, 1);
            continue;
        }
        die->BeginAnimation();
        die->SetScaleXY(0, 0);
        die->AddAnimScaleXKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        die->AddAnimScaleYKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Each die starts 0.06 seconds after the one before, the fourth at 0.18. It grows from
        // nothing to 1.2 and then settles at 1.
        die->AddAnimationDelay(0.06f * float(i));
        die->SetScaleXY(1.2f, 1.2f);
        die->AddAnimScaleXKeyframe(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_CUB_INOUT);
        die->AddAnimScaleYKeyframe(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_CUB_INOUT);
        die->SetScaleXY(1, 1);
        die->AddAnimScaleXKeyframe(0.2f, Kiln::ANIM_EASE_CUB_INOUT, Kiln::ANIM_EASE_NONE);
        die->AddAnimScaleYKeyframe(0.2f, Kiln::ANIM_EASE_CUB_INOUT, Kiln::ANIM_EASE_NONE);
    }
}

// Shrinks the dice to nothing and hides them. Their values are not touched, so GetDiceValue still
// answers for the last throw.
void FlightScene::HideDices(bool animate)
{
    for (Ptr<TEV::Dice> const& die : dice) {
        if (!die)
            continue;
        if (animate)
            die->BeginAnimation();
        die->SetScaleXY(0, 0);
        die->SetVisible(false);
        if (animate)
            die->CommitAnimation(0.2f, Kiln::ANIM_EASE_NONE);
    }
}

// 0 is no face of a die, so it marks an index out of range or a missing die.
int FlightScene::GetDiceValue(int index) const
{
    if (index < 0 || index >= int(dice.size()) || !dice[size_t(index)])
        return 0;
    return dice[size_t(index)]->value;
}

// Without a bar, the place its default height would give at the same top of 12, so that layouts
// still work.
float FlightScene::StatusBarBottom() const
{
    return statusBar ? statusBar->GetY() + statusBar->GetHeight() : 12.0f + TEV::StatusBar::kDefaultHeight;
}

void FlightScene::FlashStatusBar()
{
    TEV::Area* background = statusBar ? statusBar->GetBackground() : nullptr;
    // A blink still running is left to finish. Starting again would take the yellow of the moment
    // as the saved colour, and the bar would stay tinted.
    if (!background || background->IsTimelinePlaying())
        return;
    CIwColour const saved = background->modelValues.colour;
    background->BeginAnimation();
    // Three blinks of 0.2 seconds yellow and 0.05 back, with 0.2 between them: 1.15 seconds in
    // all, ending on the saved colour.
    for (int blink = 0; blink < 3; ++blink) {
        background->SetModelColour(CIwColour{248, 216, 0, 128});
        background->AddAnimColorKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        background->AddAnimationDelay(0.2f);
        background->SetModelColour(saved);
        background->AddAnimColorKeyframe(0.05f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        if (blink < 2)
            background->AddAnimationDelay(0.2f);
    }
}

// The flag is remembered in the overview too; SetView shows the list by it when a ship is next
// opened.
void FlightScene::SetCargoPricelistEnabled(bool enabled)
{
    cargoPriceListEnabled = enabled;
    if (closeView && cargoPriceList)
        fadeTo(cargoPriceList.Get(), enabled ? 255 : 0, true, 0);
}

// The flag is set even without a button; the button shows a lock by being dimmed to a quarter of
// its alpha and not by vanishing.
void FlightScene::SetGiveUpEnabled(bool enabled)
{
    giveUpEnabled = enabled;
    if (giveUpButton)
        giveUpButton->SetModelAlpha(enabled ? 255 : 64);
}

// Changes the ship shown at once. In the overview only the flag changes, and SetView applies it at
// the next close view.
void FlightScene::SetAxisLabelsEnabled(bool enabled)
{
    axisLabelsEnabled = enabled;
    if (closeView && shownShip)
        shownShip->SetAxisLabelsVisible(enabled);
}

// Only the picture is exchanged, so the avatar keeps its place on the track's column and its
// bubble.
void FlightScene::UpdatePlayersAvatar(Player* player)
{
    FlightAvatar* avatar = lane && player ? lane->GetAvatarByPlayer(player) : nullptr;
    if (!avatar)
        return;
    Ptr<Avatar> fresh = player->CreateAvatar();
    avatar->ChangeAvatarImage(fresh->GetAvatarFile());
}

// Lines are dropped while a saved game loads, and when the sender is unknown or has no avatar on
// the track; the sound is skipped with them.
void FlightScene::ShowChatMessage(int userId, const Kiln::String& text, bool predefined)
{
    GameSession* session = GetZUDezeSession();
    if (!session || session->IsLoading() || !lane)
        return;
    Ptr<Kiln::Player> const found = session->GetPlayerByUserID(uint32_t(userId));
    auto* player = dynamic_cast<Player*>(found.Get());
    FlightAvatar* avatar = player ? lane->GetAvatarByPlayer(player) : nullptr;
    if (!avatar)
        return;
    // The line comes as markup: the session and the chat listener escaped what users typed.
    avatar->SayChatMessage(text, predefined);
    Sounds::PlayDelayedIfAny("msg", 0.0f, 1.0f);
}

void FlightScene::AddLogEntry(const Kiln::String& key)
{
    GameSession* session = GetZUDezeSession();
    if (session && session->log)
        session->log->AddEntry(strings ? strings->Msg(key) : key);
}

void FlightScene::AddLogEntry(const Kiln::String& key, Kiln::Player* player)
{
    GameSession* session = GetZUDezeSession();
    if (session && session->log)
        session->log->AddEntry(strings ? strings->Msg(key, player) : key);
}

void FlightScene::AddLogEntry(const Kiln::String& key, Kiln::Player* player, int n)
{
    GameSession* session = GetZUDezeSession();
    if (session && session->log)
        session->log->AddEntry(strings ? strings->Msg(key, player, n) : key);
}

void FlightScene::LogEpidemic(Kiln::Player* player, int humans, int purple, int brown)
{
    logCrewLoss("epidemic_", player, humans, purple, brown);
}

void FlightScene::LogCrewLost(Kiln::Player* player, int humans, int purple, int brown)
{
    logCrewLoss("crew_lost_", player, humans, purple, brown);
}

// The key tells which kinds were lost and the number only the humans: 2 humans and 1 brown alien
// under the epidemic prefix give epidemic_cb with 2. If nobody was lost the key would be the bare
// prefix, and nothing is logged.
void FlightScene::logCrewLoss(const char* prefix, Kiln::Player* player, int humans, int purple, int brown)
{
    std::string key = prefix;
    if (humans >= 1)
        key += 'c';
    if (purple >= 1)
        key += 'p';
    if (brown >= 1)
        key += 'b';
    if (key.size() == std::string(prefix).size())
        return;
    AddLogEntry(Kiln::String(key.c_str()), player, humans);
}

// Writes the message followed by the track's order as text. With a player the message takes a name
// and a number; without a string table the key itself is written.
void FlightScene::LogFlightOrder(const Kiln::String& key, Kiln::Player* player, int n)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !session->log)
        return;
    Kiln::String const used = key.isEmpty() ? Kiln::String(kSetOrderKey) : key;
    Kiln::String text = !strings ? used : player ? strings->Msg(used, player, n) : strings->Msg(used);
    if (lane) {
        text.Append(Kiln::String(" "));
        text.Append(lane->GetLaneLog());
    }
    session->log->AddEntry(text);
}

}  // namespace KQ
