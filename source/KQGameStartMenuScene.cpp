/*
 * Runs the set-up screen of a custom or a pass-and-play game and turns the player's choices into a
 * mission. One settings record is the state behind it all: the opponents' slots and the advanced
 * window get pointers into it, taps change it, and the labels and pictures are redrawn from it.
 * Loading goes in a fixed order: the widgets are built, the saved choices read, then showSettings
 * brings the widgets in line with the record. StartGame saves the record and fills a
 * MissionDescription from it, while leaving by another way saves it in releaseResources. Without a
 * root component no widgets exist, so the methods that change or show a choice check their
 * pointers and still update the record.
 */
#include "KQGameStartMenuScene.h"

#include "KQAIInfo.h"
#include "KQAdvancedSettingsWindow.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQMissionDescription.h"
#include "KQPicker.h"
#include "KQPlayerSettingsView.h"
#include "KQShipTypeBtn.h"
#include "KQSounds.h"

#include "IwDebug.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVGameStateLogger.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace KQ {

const Kiln::ResourceGroup RG_GAMESTARTMENU("kq-gamestartmenu");

KILN_DEFINE_CLASS_NAME(GameStartMenuScene, "GameStartMenuScene");

namespace {

constexpr CIwColour kLabelColour{251, 200, 5, 255};
constexpr CIwColour kCaptionColour{0, 174, 239, 255};
// The portrait screen the choices are arranged for, and the player slots' steps.
constexpr float kPortraitWidth = 1536.0f;
constexpr float kPortraitCentre = kPortraitWidth / 2;
// The horizontal step also decides the layout: build puts the four players in one row only where
// the right column is at least 4 * 337 + 40 = 1388 wide.
constexpr float kSlotStep = 337.0f;
constexpr float kSlotRowStep = 480.0f;
// These names are also the keys of the normal plans, because buildPickerItems gives that plan an
// empty suffix. applyGameSet relies on this when it looks up "II" to show the second flight's
// normal ship.
const char* const kFlightNames[3] = {"I", "II", "III"};

// Gives a plan key its place among a flight's plans: normal 1, random 2, growing 3, amoeba 4, no
// flight 7, custom 10. The kinds are found by substring, so the rank is the same for each flight's
// version of a plan.
int PlanRank(const Kiln::String& key)
{
    std::string const k = key.c_str();
    if (k == "none")
        return 7;
    if (k == "custom")
        return 10;
    // Must be tested before "random": the key "I-amoeba_with_random_holes" contains both words and
    // would otherwise get rank 2 instead of 4.
    if (k.find("amoeba") != std::string::npos)
        return 4;
    if (k.find("random") != std::string::npos)
        return 2;
    if (k.find("growing") != std::string::npos)
        return 3;
    return 1;
}

// "3 players": the count, a space and the word.
void showCount(TEV::BMLabel& label, int count, const Kiln::String& word)
{
    // The longest int has 11 characters, so with the space and the closing zero 13 of the 16 bytes
    // are enough.
    char number[16];
    std::snprintf(number, sizeof number, "%d ", count);
    Kiln::String text(number);
    text.Append(word);
    label.SetText(text.c_str());
}

}  // namespace

// Compares by rank first and by text only within a rank, so two different keys never count as
// equal. "II-random" (2) thus comes before "II-growing" (3), although plain text order would put
// them the other way round.
bool GameStartMenuScene::FlightPickerComp::operator()(const Kiln::String& a, const Kiln::String& b) const
{
    int const ra = PlanRank(a);
    int const rb = PlanRank(b);
    if (ra != rb)
        return ra < rb;
    return a < b;
}

// These values are what the screen shows when no saved file can be read: the first flight alone,
// and real time unless the game is pass-and-play.
GameStartMenuScene::GameStartMenuScene(bool passAndPlay) : passAndPlay(passAndPlay)
{
    settings.passAndPlay = passAndPlay;
    settings.realTime = !passAndPlay;
    settings.flights = {true, false, false};
}

GameStartMenuScene::~GameStartMenuScene() = default;

// Order matters here: the widgets must exist before showSettings fills them, and the colour pool
// must be emptied before the slots are built on it. The saved choices are read in between, so what
// the widgets first show is replaced by the loaded record.
void GameStartMenuScene::loadResources()
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources) {
        // What a previous game's build and flight loaded.
        resources->RemoveGroup(RG_SHIP);
        resources->RemoveGroup(RG_ADVCARDS);
    }
    Game* game = GetZUDeze();
    if (game)
        game->lastUsedMode = passAndPlay ? Game::MODE_PASS_AND_PLAY : Game::MODE_CUSTOM;
    TEV::Scene::loadResources();
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", "GameStartMenuScene");
        log->LogCurrTime();
    }
    // The screen's pictures go with it; the fonts its texts make stay for every screen.
    if (resources) {
        resources->SetCurrentGroup(RG_GAMESTARTMENU);
        resources->LoadAtlas("gameSelectScreen/gameSelectScreen", true, "");
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    // The slots share this pool by pointer, so colours left from an earlier load would look taken
    // to them.
    colours.used.clear();
    if (GetRoot()) {
        texts = TableTexts("gameselectStrings");
        build();
    } else if (Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>()) {
        // Without a screen the local player's colour is still taken.
        if (profile->GetFavouriteColor() != Kiln::COLOR_NONE)
            colours.used.insert(profile->GetFavouriteColor());
    }
    // A pass-and-play game without a readable file keeps the constructor's defaults, while a
    // custom game also gets two computer opponents so that it can be started at once.
    if (passAndPlay)
        LoadPaPSetting();
    else if (!LoadCustomSetting())
        PutDefaultOpponents();
    showSettings();
    if (game)
        game->StartScenePlaylist(Kiln::String("menu"));
}

// Needs a root component, which holds because build runs only when there is one. The pivot is the
// middle, so x and y name the centre of the text box, while the text itself starts at the top of
// that box.
Ptr<TEV::BMLabel> GameStartMenuScene::makeLabel(const char* font, float boxHeight, const Kiln::String& text, int size,
                                                float x, float y, bool minimalHeight, float boxWidth)
{
    TEV::Component* root = GetRoot();
    // A wide screen's label stays within its column.
    bool const wide = root->GetWidth() > root->GetHeight();
    // A width given by the caller wins. Otherwise a wide screen uses the 1536 of a portrait
    // column, so that centred text does not run into the neighbouring column, and a tall screen
    // uses its full width.
    float const width = boxWidth > 0.0f ? boxWidth : wide ? kPortraitWidth : root->GetWidth();
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, 0, 0, width, boxHeight, text.c_str(), false);
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    label->SetColor(kLabelColour);
    label->SetFontSize2Scale(size);
    if (minimalHeight)
        label->minimalRealHeight = 0.11f;
    root->Add(Ptr<TEV::Component>(label.Get()), x, y);
    label->SetTextAutoresizing(true);
    // A label whose first text stays (the game set's) is held to the minimal height too,
    // like those whose text changes at once.
    if (minimalHeight)
        label->CheckMinimalRealHeight();
    return label;
}

Ptr<TEV::Area> GameStartMenuScene::makePicture(const char* image, float x, float y, float w, float h, bool tappable)
{
    Ptr<TEV::Area> picture = new TEV::Area(image, TEV::Area::BG_IMAGE);
    picture->SetSize(w, h);
    picture->SetPivot(0.5f, 0.5f);
    // The highlighted pictures are made without this, so they do not take taps: tapping the choice
    // that is already active does not apply it again.
    if (tappable)
        picture->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    GetRoot()->Add(Ptr<TEV::Component>(picture.Get()), x, y);
    return picture;
}

// Creates the widgets once per load, at positions worked out from the root's size. Later code
// moves no widget: it changes only visibility, texts and textures.
void GameStartMenuScene::build()
{
    TEV::Component* root = GetRoot();
    float const W = root->GetWidth();
    float const H = root->GetHeight();
    float const n = Kiln::Utils::IsIPhoneXLayout() ? 30.0f : 0.0f;
    // The height beyond 1570 is shared out between the sections of a tall screen. With a root of
    // 1536 by 2048, D is 478, which puts y1 at 119.5 + 330.5 = 450, y2 at 239 + 581 = 820 and y3
    // at 2048 - 750 - 119.5 + 119.5 = 1298.
    float const D = H - 1570.0f;
    // A wide screen puts the game's choices in a left column and the players with the start
    // button in a right one; a tall screen stacks them. The choices keep their portrait
    // arrangement round the centre of their column (kPortraitCentre).
    bool const wide = W > H;
    // The left column's centre never lies nearer the edge than half a portrait width, so the
    // choices are not cut off. At W = 2732, 0.27 * W is about 738, so 768 is used; the right
    // column then starts at 1536 and has 1196 left, too little for four slots in a row. At W =
    // 3000 the centre is 810, 1422 are left and the row fits.
    float const leftX = wide ? std::max(kPortraitCentre, W * 0.27f) : W / 2;
    float const rightLeft = leftX + kPortraitCentre;
    bool const playersInARow = !wide || W - rightLeft >= 4.0f * kSlotStep + 40.0f;
    float const rightX = wide ? (rightLeft + W) / 2 : W / 2;
    // How far the portrait arrangement moves sideways; 0 on a screen 1536 wide. It is added to the
    // positions below that are written as plain portrait coordinates.
    float const ox = leftX - kPortraitCentre;
    float const titleY = wide ? 420.0f : 356.0f;
    float const y1 = wide ? 720.0f : D / 4 + 330.5f;
    float const y2 = wide ? 1280.0f : D / 2 + 581.0f;
    float const y3 = wide ? y1 : H - 750.0f - D / 4 + 119.5f;

    background =
        new TEV::Area(wide ? "gameSelectScreen/bgLandscape.jpg" : "gameSelectScreen/bg.jpg", TEV::Area::BG_IMAGE);
    background->SetSize(W, H);
    root->Add(Ptr<TEV::Component>(background.Get()));

    // The window gets the address of this scene's own settings, so both work on one record and
    // nothing has to be copied back. For the same reason the window must not outlive the scene;
    // releaseResources takes it out of the game.
    advancedWindow = new AdvancedSettingsWindow(settings.expansion, &settings);
    if (Game* game = GetZUDeze())
        game->AddScene(advancedWindow.Get());
    else
        advancedWindow->loadResources();

    TEV::ButtonUtils::CreateButtonHelper(root, settingsButton, SettingsId, "common/button.png", Kiln::String("#roboto"),
                                         texts.Msg("setting_btn"), 35, kCaptionColour, 20, 90 + n, false, this);
    if (settingsButton) {
        settingsButton->SetCaptionAutoresize(true);
        settingsButton->SetSize(530, 90);
        settingsButton->SetCaptionOffset(40, 20);
        settingsButton->SetCaptionHAlign(Kiln::TextStyle::HALIGN_CENTER);
        settingsButton->SetCaptionVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        settingsButton->minRealWidth = 0.9f;
        settingsButton->hitMargin.left = 50;
    }
    labels[TitleLabel] = makeLabel("fonts/amorpheus.fnt", 300, texts.Msg(passAndPlay ? "pass_and_play" : "custom_game"),
                                   100, leftX, titleY + n, false);
    labels[GameTypeLabel] =
        makeLabel("#roboto", 200, texts.Msg("game_type"), 60, leftX - 400, y1, true, wide ? kPortraitCentre : 0.0f);

    // Pass-and-play has no real-time picture, so its single picture moves 122 to the left. With ox
    // = 0 the turn-based picture is centred at 448 beside the real-time one at 257, or at 326 when
    // it stands alone.
    float const x0 = (passAndPlay ? -552.0f : -430.0f) + ox;
    turnBasedPicture = makePicture("gameSelectScreen/Turn_based.png", x0 + 878, y1 + 108, 242, 312, true);
    // Lies exactly over the plain picture. showGameType shows one of the two at a time, so
    // swapping their visibility is what looks like a highlight.
    turnBasedChosen = makePicture("gameSelectScreen/Turn_based_active.png", x0 + 878, y1 + 108, 242, 312, false);
    // The touch area reaches 300 outwards but only 100 towards the other choice; the real-time
    // picture and the two game set pictures mirror this.
    turnBasedPicture->hitMargin.left = 100;
    turnBasedPicture->hitMargin.right = 300;
    if (!passAndPlay) {
        realTimePicture = makePicture("gameSelectScreen/real.png", x0 + 687, y1 + 108, 212, 212, true);
        realTimeChosen = makePicture("gameSelectScreen/real_active.png", x0 + 687, y1 + 108, 212, 212, false);
        realTimePicture->hitMargin.left = 300;
        realTimePicture->hitMargin.right = 100;
    }
    labels[GameSetLabel] =
        makeLabel("#roboto", 200, texts.Msg("classic_game"), 60, leftX + 420, y1, true, wide ? kPortraitCentre : 0.0f);
    classicPicture = makePicture("gameSelectScreen/classic.png", 1097 + ox, y1 + 108, 212, 212, true);
    classicChosen = makePicture("gameSelectScreen/classic_active.png", 1097 + ox, y1 + 108, 212, 212, false);
    classicPicture->hitMargin.left = 100;
    classicPicture->hitMargin.right = 300;
    expansionPicture = makePicture("gameSelectScreen/vr.png", 1308 + ox, y1 + 108, 212, 212, true);
    expansionChosen = makePicture("gameSelectScreen/vr_active.png", 1308 + ox, y1 + 108, 212, 212, false);
    expansionPicture->hitMargin.left = 300;
    expansionPicture->hitMargin.right = 100;

    // On a wide screen the button stands below the players: at 720 + 780 = 1500 under one row, or
    // a further 480 down, at 1980, under two. On a tall screen it keeps 170 above the bottom edge.
    TEV::ButtonUtils::CreateButtonHelper(
        root, startButton, StartId, "common/button.png", Kiln::String("#roboto"), texts.Msg("start_game_btn"), 50,
        kCaptionColour, rightX, wide ? y3 + (playersInARow ? 780.0f : 780.0f + kSlotRowStep) : H - 170, true, this);
    if (startButton) {
        startButton->SetCaptionAutoresize(true);
        startButton->SetSize(600, 140);
        startButton->SetCaptionOffset(40, 10);
        startButton->SetCaptionHAlign(Kiln::TextStyle::HALIGN_CENTER);
        startButton->SetCaptionVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        if (TEV::UIManager* manager = TEV::UIManager::Get())
            manager->RegisterTapHotkey(Kiln::String("confirm"), startButton.Get(), this);
    }
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const side = screen ? screen->GetBiggerWidth(85.0f, 0.16929134f) : 85.0f;
    TEV::ButtonUtils::CreateButtonHelper(root, closeButton, CloseId, "common/close_frame.png", W - 102, 12, false,
                                         this);
    if (closeButton) {
        closeButton->SetSize(side, 0.9444f * side);
        closeButton->hitMargin = {50, 50, 50, 50};
        // Can be placed only now, since its scaled width follows from the size just set. The right
        // edge ends 12 from the screen's edge; the iPhone X layout then moves it 50 left and 50
        // down.
        closeButton->SetPosition(W - closeButton->GetFinalScaledWidth() - 12, 12);
        if (n > 0)
            closeButton->SetPosition(closeButton->GetX() - 50, closeButton->GetY() + 50);
    }

    labels[FlightRoundsLabel] = makeLabel("#roboto", 200, texts.Msg("flight_rounds"), 60, leftX, y2, true);
    const char* const looks[3][2] = {
        {"gameSelectScreen/phaseI_inactive.png", "gameSelectScreen/phaseI_active.png"},
        {"gameSelectScreen/phaseII_inactive.png", "gameSelectScreen/phaseII_active.png"},
        {"gameSelectScreen/phaseIII_inactive.png", "gameSelectScreen/phaseIII_active.png"},
    };
    // With a column centre of leftX the three buttons lie at about -411, -7 and +398 from it: 1536
    // / 4.3 - 768 for the first, then steps of 1536 / 3.8, about 404.
    for (int f = 0; f < 3; ++f) {
        flightButtons[f] = new ShipTypeBtn(Kiln::String(looks[f][0]), Kiln::String(looks[f][1]), f == 0);
        flightButtons[f]->SetPivot(0.5f, 0.5f);
        root->Add(Ptr<TEV::Component>(flightButtons[f].Get()),
                  leftX + kPortraitWidth / 4.3f - kPortraitCentre + float(f) * kPortraitWidth / 3.8f, y2 + 180);
    }

    picker = new Picker;
    picker->SetPivot(0.5f, 0.5f);
    // Widens the touch area far beyond the visible list, so a tap beside the items still lands on
    // the picker. ProcessGesture finds no item for it and hides the list.
    picker->hitMargin = {1000, 1000, 1000, 1000};
    root->Add(Ptr<TEV::Component>(picker.Get()), W / 2, H / 2);
    picker->HideAtOnce();
    buildPickerItems();

    labels[PlayersLabel] = makeLabel("#roboto", 200, texts.Msg("players"), 60, rightX, y3, true);
    for (int i = 0; i < 4; ++i) {
        // Slot 0 is this device's player and has no record in the settings. Slots 1 to 3 work
        // directly on records 0 to 2, so the index is always one lower.
        SetupSlotRecord* record = i == 0 ? nullptr : &settings.slots[size_t(i - 1)];
        slots[i] = new PlayerSettingsView(&colours, record, passAndPlay, i == 0, i != 1);
        // Four in a row, or two rows of two where the column is narrow.
        int const column = playersInARow ? i : i % 2;
        float const columns = playersInARow ? 4.0f : 2.0f;
        // Relative to rightX the slots come to -668, -331, 6 and 343 in one row, or to -331 and 6
        // in two columns.
        float const x = rightX + kSlotStep * (float(column) - columns / 2) + 6.0f;
        float const y = y3 - 150 + (playersInARow ? 0.0f : float(i / 2) * kSlotRowStep);
        root->Add(Ptr<TEV::Component>(slots[i].Get()), x, y);
    }
    // The picker lies over everything it opens above.
    picker->RemoveFromParent();
    root->Add(Ptr<TEV::Component>(picker.Get()), W / 2, H / 2);
}

// Fills each flight's plans with items of its own, even where the plan kind is the same.
// ProcessGesture depends on this: the tapped item alone tells it both the flight and the plan.
void GameStartMenuScene::buildPickerItems()
{
    TableTexts const lobby("lobbyStrings");
    struct Plan {
        const char* suffix;
        const char* image;
        const char* title;
        bool expansionOnly;
    };
    const Plan plans[5] = {
        {"", "ship_icon_classic", "setting_normal_flight", false},
        {"-random", "ship_icon_random", "setting_random_ship", true},
        {"-growing", "ship_icon_growing", "setting_growing_ship", true},
        {"-amoeba_with_random_holes", "ship_icon_amoeba", "setting_amoeba_ship", true},
        {nullptr, "noship", "setting_noflight", false},
    };
    for (int f = 0; f < 3; ++f)
        for (const Plan& plan : plans) {
            std::string key = "none";
            std::string image = "multiplayerMenu/noship.png";
            if (plan.suffix) {
                // For the second flight and "-growing" this gives the key "II-growing" and the
                // picture "multiplayerMenu/ship_icon_growing2.png". The key is what the settings
                // store and what the mission receives, so changing a suffix would orphan saved
                // choices.
                key = std::string(kFlightNames[f]) + plan.suffix;
                image = std::string("multiplayerMenu/") + plan.image + std::to_string(f + 1) + ".png";
            }
            Kiln::String description(plan.title);
            description.Append(Kiln::String("_desc"));
            Ptr<PickerItem> item = new PickerItem(Kiln::String(image.c_str()), lobby.Msg(plan.title),
                                                  lobby.Msg(description), Kiln::TextStyle::HALIGN_CENTER);
            // ShowShipPlanInfo leaves such items out unless the expansion is chosen; the normal
            // plan and "none" are offered in both sets.
            item->restricted = plan.expansionOnly;
            flightItems[f][Kiln::String(key.c_str())] = item;
        }
}

// Seats the same easy opponent in the first two opponent slots and leaves the third as it is.
// Without a game, or when the catalogue has no easy opponent, nothing is seated and the slots stay
// as they were.
void GameStartMenuScene::PutDefaultOpponents()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // The random easy opponent; a catalogue without it offers its first easy one instead.
    AIInfo* ai = game->GetAIInfo(Kiln::String(OpponentId("easy_random")), false);
    if (!ai)
        ai = game->GetAIInfo(false, AISettings::Easy, AIInfo::Basic);
    if (!ai)
        return;
    for (size_t i = 0; i < 2; ++i) {
        // With a screen the slot's view does the seating. Without one the record is filled by hand
        // below, including a colour drawn from the shared pool, so the settings are usable either
        // way.
        if (slots[i + 1]) {
            slots[i + 1]->SetAiInfo(ai, Kiln::COLOR_NONE);
            continue;
        }
        SetupSlotRecord& slot = settings.slots[i];
        slot = SetupSlotRecord();
        slot.empty = false;
        slot.computer = true;
        slot.opponentId = ai->idName;
        std::vector<Kiln::Color> preferred;
        for (int32_t colour : ai->colours)
            preferred.push_back(Kiln::Color(colour));
        slot.colour = colours.TakeColor(preferred);
    }
}

void GameStartMenuScene::releaseResources()
{
    // StartGame saves by itself and clears this flag once a mission is ready, so this covers the
    // other ways of leaving. It comes first because the profile and the record are still needed,
    // while the widgets are about to go.
    if (saveOnRelease) {
        if (passAndPlay)
            SavePaPSetting();
        else
            SaveCustomSetting();
    }
    Game* game = GetZUDeze();
    if (game && advancedWindow)
        game->RemoveScene(advancedWindow.Get(), true);
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_GAMESTARTMENU);
    // The views point into this scene's settings and colour pool, so the scene gives them up here
    // together with the rest of its screen.
    for (Ptr<PlayerSettingsView>& slot : slots)
        slot = nullptr;
    TEV::Scene::releaseResources();
}

bool GameStartMenuScene::update(float ms)
{
    TEV::Scene::update(ms);
    // Cleared before the call, so that a start refused for lack of opponents is not tried again at
    // each following update.
    if (startRequested) {
        startRequested = false;
        StartGame();
    }
    return true;
}

void GameStartMenuScene::Play()
{
    // Counts the players again whenever the scene starts playing, since the slots may have changed
    // while another window was in front.
    TEV::Scene::Play();
    SetPlayersLabel();
}

bool GameStartMenuScene::OnBackButtonTapped()
{
    OnButtonTapped(CloseId);
    return true;
}

void GameStartMenuScene::OnButtonTapped(int id)
{
    switch (id) {
    case SettingsId:
        ShowSettingsWindow();
        break;
    case StartId:
        // Started at the next update, not inside the tap.
        startRequested = true;
        break;
    // Nothing is saved at this point; that happens in releaseResources when the scene is let go.
    case CloseId:
        if (Game* game = GetZUDeze())
            game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene()));
        break;
    default:
        break;
    }
}

// Drags and scrolls are offered to the picker before the scene. A tap is matched in turn against
// the plan items, the pictures, the flight buttons and the slots; the first three end the
// handling, while a tap on a slot still goes on to the base scene.
bool GameStartMenuScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::DragGestureEvent::CLASS_NAME) || event->Is(Kiln::ScrollGestureEvent::CLASS_NAME)) {
        if (picker && picker->ProcessGesture(accepter, event))
            return true;
        return TEV::Scene::ProcessGesture(accepter, event);
    }
    if (!event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return TEV::Scene::ProcessGesture(accepter, event);

    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    // Becomes null when the accepter is not a component. The comparisons with the plan items then
    // simply fail, and the slots are asked with null.
    auto* tapped = dynamic_cast<TEV::Component*>(accepter);
    for (int f = 0; f < 3; ++f)
        for (const auto& [key, item] : flightItems[f])
            if (tapped == item.Get()) {
                SetShipPlan(Flight(f + 1), key, item->GetImage());
                picker->SelectItem(item);
                picker->Hide();
                return true;
            }
    if (tapped) {
        if (tapped == turnBasedPicture.Get()) {
            SetTurnBased();
            return true;
        }
        if (realTimePicture && tapped == realTimePicture.Get()) {
            SetReaTime();
            return true;
        }
        if (tapped == classicPicture.Get()) {
            SetClassic();
            return true;
        }
        if (tapped == expansionPicture.Get()) {
            SetVoidRel();
            return true;
        }
        // In the expansion a flight button opens the list of plans, where "none" switches the
        // flight off. The base game has one plan per flight, so there the button itself switches
        // the flight on and off.
        for (int f = 0; f < 3; ++f)
            if (tapped == flightButtons[f].Get()) {
                if (settings.expansion)
                    ShowShipPlanInfo(Flight(f + 1), true);
                else
                    ActivateShipType(flightButtons[f].Get());
                return true;
            }
    }
    // Held: a slot's window or the close button may change the scene.
    Ptr<GameStartMenuScene> const self(this);
    for (const Ptr<PlayerSettingsView>& slot : slots)
        if (slot && slot->ProcessTapGesture(tapped))
            break;
    // Reached by taps that chose no item, picture or flight, so tapping elsewhere closes an open
    // list and leaves the plan unchanged.
    if (picker && picker->IsShown())
        picker->Hide();
    return TEV::Scene::ProcessGesture(accepter, event);
}

void GameStartMenuScene::ShowSettingsWindow()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
        main->Stop();
    // build normally makes the window; this serves a scene that was loaded without a screen.
    if (!advancedWindow) {
        advancedWindow = new AdvancedSettingsWindow(settings.expansion, &settings);
        game->AddScene(advancedWindow.Get());
    }
    advancedWindow->Show(settings.expansion);
}

void GameStartMenuScene::showGameType()
{
    bool const turnBased = !settings.realTime;
    if (turnBasedPicture) {
        turnBasedPicture->SetVisible(!turnBased);
        turnBasedChosen->SetVisible(turnBased);
    }
    if (realTimePicture) {
        realTimePicture->SetVisible(turnBased);
        realTimeChosen->SetVisible(!turnBased);
    }
    if (labels[GameTypeLabel])
        labels[GameTypeLabel]->SetText(texts.Msg(turnBased ? "turn_based_game" : "realtime_game").c_str());
}

// Changes the record, then tells the three opponent slots. Slot 0 is left out because this
// device's player does not depend on the kind of game.
void GameStartMenuScene::applyGameType(bool turnBased)
{
    settings.realTime = !turnBased;
    for (int i = 1; i < 4; ++i)
        if (slots[i])
            slots[i]->SetTurnBased(turnBased);
    showGameType();
}

void GameStartMenuScene::SetTurnBased()
{
    applyGameType(true);
}

void GameStartMenuScene::SetReaTime()
{
    // A pass-and-play game is always turn-based.
    if (!passAndPlay)
        applyGameType(false);
}

// Switches between the base game and the expansion without touching the stored plans, so going to
// the base game and back brings the chosen ships back.
void GameStartMenuScene::applyGameSet(bool expansion)
{
    settings.expansion = expansion;
    if (classicPicture) {
        classicChosen->SetVisible(!expansion);
        expansionPicture->SetVisible(!expansion);
        classicPicture->SetVisible(expansion);
        expansionChosen->SetVisible(expansion);
    }
    if (labels[GameSetLabel])
        labels[GameSetLabel]->SetText(texts.Msg(expansion ? "voidrel_game" : "classic_game").c_str());
    for (int f = 0; f < 3; ++f) {
        if (!flightButtons[f])
            continue;
        // Reads the button's current state, so a caller that also changes which flights are on
        // must set the buttons first, as showSettings does.
        flightButtons[f]->GetTypeImage()->SetVisible(flightButtons[f]->IsActive());
        // The base game shows each flight's normal plan; the chosen plans wait for the
        // expansion.
        Kiln::String const key = expansion ? settings.shipPlans[size_t(f)] : Kiln::String(kFlightNames[f]);
        // A stored key with no item, for example one read from a file, leaves the picture that was
        // there.
        auto const item = flightItems[f].find(key);
        if (item != flightItems[f].end())
            flightButtons[f]->GetTypeImage()->SetTexture(item->second->GetImage().c_str());
    }
    if (advancedWindow)
        advancedWindow->SetVoidRel(expansion);
}

void GameStartMenuScene::SetClassic()
{
    applyGameSet(false);
}

void GameStartMenuScene::SetVoidRel()
{
    applyGameSet(true);
}

void GameStartMenuScene::SetVoidrelSetting(bool expansion)
{
    settings.expansion = expansion;
    if (expansion)
        SetVoidRel();
    else
        SetClassic();
}

// Flights count from 1 and the array from 0, so the second flight is element 1. The result is null
// for a flight out of range and also before the screen is built, so callers have to check it.
ShipTypeBtn* GameStartMenuScene::buttonOf(Flight flight) const
{
    return flight >= FlightI && flight <= FlightIII ? flightButtons[flight - 1].Get() : nullptr;
}

ShipTypeBtn* GameStartMenuScene::GetFlightButton(Flight flight) const
{
    return buttonOf(flight);
}

PlayerSettingsView* GameStartMenuScene::GetSlot(int index) const
{
    return index >= 0 && index < 4 ? slots[index].Get() : nullptr;
}

TEV::BMLabel* GameStartMenuScene::GetLabel(int which) const
{
    return which >= 0 && which < 5 ? labels[which].Get() : nullptr;
}

TEV::Area* GameStartMenuScene::GetGameTypePicture(bool turnBased, bool chosen) const
{
    if (turnBased)
        return (chosen ? turnBasedChosen : turnBasedPicture).Get();
    return (chosen ? realTimeChosen : realTimePicture).Get();
}

TEV::Area* GameStartMenuScene::GetGameSetPicture(bool expansion, bool chosen) const
{
    if (expansion)
        return (chosen ? expansionChosen : expansionPicture).Get();
    return (chosen ? classicChosen : classicPicture).Get();
}

TEV::Button* GameStartMenuScene::GetButton(ButtonId id) const
{
    switch (id) {
    case SettingsId:
        return settingsButton.Get();
    case StartId:
        return startButton.Get();
    case CloseId:
        return closeButton.Get();
    }
    return nullptr;
}

void GameStartMenuScene::ActivateShipType(ShipTypeBtn* button)
{
    if (!button)
        return;
    int index = -1;
    for (int f = 0; f < 3; ++f)
        if (flightButtons[f].Get() == button)
            index = f;
    if (index < 0)
        return;
    bool const on = !button->IsActive();
    settings.flights[size_t(index)] = on;
    if (!settings.flights[0] && !settings.flights[1] && !settings.flights[2])
        settings.flights[size_t(index)] = true;
    button->SetActivated(settings.flights[size_t(index)]);
    SetFlightRoundLabel();
}

void GameStartMenuScene::SetShipPlan(Flight flight, const Kiln::String& key, const Kiln::String& image)
{
    ShipTypeBtn* button = buttonOf(flight);
    if (!button)
        return;
    // "none" is not stored as the flight's plan; it only switches the flight off, so the earlier
    // plan is still remembered for the next time. If it is the last active flight,
    // ActivateShipType keeps it on.
    if (key == "none") {
        if (button->IsActive())
            ActivateShipType(button);
        return;
    }
    settings.shipPlans[size_t(flight - 1)] = key;
    button->GetTypeImage()->SetTexture(image.c_str());
    if (!button->IsActive())
        ActivateShipType(button);
}

// Offers the plans allowed by the chosen game set and marks the stored one. If the stored plan is
// not among those offered, the list opens with nothing marked.
void GameStartMenuScene::ShowShipPlanInfo(Flight flight, bool show)
{
    if (!picker || flight < FlightI || flight > FlightIII)
        return;
    if (!show) {
        picker->Hide();
        return;
    }
    std::vector<Ptr<PickerItem>> offered;
    Ptr<PickerItem> chosen;
    for (const auto& [key, item] : flightItems[flight - 1]) {
        if (item->restricted && !settings.expansion)
            continue;
        offered.push_back(item);
        if (key == settings.shipPlans[size_t(flight - 1)])
            chosen = item;
    }
    picker->ShowItems(true, offered, chosen.Get());
}

// Counts the active flights; 0 and 1 take the singular word, 2 and 3 the plural.
void GameStartMenuScene::SetFlightRoundLabel()
{
    if (!labels[FlightRoundsLabel])
        return;
    int count = 0;
    for (bool on : settings.flights)
        count += on ? 1 : 0;
    showCount(*labels[FlightRoundsLabel], count, texts.Msg(count < 2 ? "flight_round" : "flight_rounds"));
}

// Counts occupied slots rather than records, so this device's player in slot 0 is included.
void GameStartMenuScene::SetPlayersLabel()
{
    if (!labels[PlayersLabel])
        return;
    int count = 0;
    for (const Ptr<PlayerSettingsView>& slot : slots)
        count += slot && slot->IsOccupied() ? 1 : 0;
    showCount(*labels[PlayersLabel], count, texts.Msg(count < 2 ? "player" : "players"));
}

// Brings the whole screen in line with the record, and does nothing before the widgets exist. The
// flight buttons go first, because SetVoidrelSetting later reads their active state to decide
// which ship pictures are visible.
void GameStartMenuScene::showSettings()
{
    if (!GetRoot() || !flightButtons[0])
        return;
    for (int f = 0; f < 3; ++f)
        flightButtons[f]->SetActivated(settings.flights[size_t(f)]);
    for (int i = 1; i < 4; ++i) {
        slots[i]->SetKind(!settings.realTime);
        slots[i]->Refresh();
    }
    showGameType();
    SetVoidrelSetting(settings.expansion);
    SetFlightRoundLabel();
    SetPlayersLabel();
}

// Each kind of game has its own file in the active profile's directory. The result is empty
// without a game or a profile, which loading and saving take as having no file.
Kiln::String GameStartMenuScene::GetSettingPath(bool passAndPlayFile) const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>();
    if (!profile)
        return Kiln::String();
    return profile->GetProfileDirectory() +
           Kiln::String(passAndPlayFile ? "papgamesetting.save" : "customgamesetting.save");
}

// Returns false when there is no file or it is damaged, which makes a custom game fall back to its
// default opponents. The bytes are checked as a whole before anything is read into the scene.
bool GameStartMenuScene::LoadSetting(bool passAndPlayFile)
{
    Kiln::String const path = GetSettingPath(passAndPlayFile);
    if (path.isEmpty() || !Kiln::File::fileExists(path.c_str()))
        return false;
    Game* game = GetZUDeze();
    std::string const bytes = Kiln::Utils::LoadStreamFromFile(path, "rb").str();
    if (!game || !SetupSettings::IsWholeFile(bytes, game->GetConfigVersion())) {
        // A damaged file would show rubbish (one player, flights nobody chose); it is kept
        // aside before the screen saves over it, and the player told.
        S3E_TRACE("KQ", "Setup: \"%s\" is damaged: not read, the screen keeps its defaults", path.c_str());
        Kiln::DamagedFiles::Keep(path.c_str(), Kiln::DamagedFiles::SETTINGS, "is damaged: the set-up starts over");
        if (game)
            game->TellDamagedFiles();
        return false;
    }
    Kiln::SerializationHelper::LoadFromFile(this, path);
    return true;
}

void GameStartMenuScene::SaveSetting(bool passAndPlayFile)
{
    Kiln::String const path = GetSettingPath(passAndPlayFile);
    Game* game = GetZUDeze();
    if (path.isEmpty() || !game)
        return;
    Kiln::SerializationHelper::SaveToFileWhenComplete(this, path, game->GetConfigVersion());
}

void GameStartMenuScene::LoadPaPSetting()
{
    LoadSetting(true);
}
bool GameStartMenuScene::LoadCustomSetting()
{
    return LoadSetting(false);
}
void GameStartMenuScene::SavePaPSetting()
{
    SaveSetting(true);
}
void GameStartMenuScene::SaveCustomSetting()
{
    SaveSetting(false);
}

// Writing stores the record with this scene's own kind of game. Reading works on copies, so an
// error part-way returns early and leaves both the settings and the colours as they were.
Kiln::SerializationResult GameStartMenuScene::Serialize(Kiln::Serializer& s)
{
    if (s.writing) {
        settings.passAndPlay = passAndPlay;
        return settings.Serialize(s);
    }
    SetupSettings scratch = settings;
    if (Kiln::SerializationResult r = scratch.Serialize(s))
        return r;
    ColorManager pool = colours;
    // Gives back the colours of the slots that are about to be replaced, hence the loop over the
    // old record and not the one just read. If red is this device's player and blue an old
    // opponent, the pool handed to Settle holds red alone; otherwise blue would stay taken by
    // nobody.
    for (SetupSlotRecord const& slot : settings.slots)
        if (!slot.empty)
            pool.used.erase(static_cast<Kiln::Color>(slot.colour));
    scratch.Settle(passAndPlay, pool);
    // Assigned into the existing object, because the advanced window keeps its address. The record
    // and the pool change together, so the colours in use match the slots.
    settings = scratch;
    colours = pool;
    return Kiln::SERIALIZATION_OK;
}

// The exception is recognised by its address, so it must be a slot of this scene's settings, not a
// copy; otherwise a slot would clash with its own opponent.
bool GameStartMenuScene::IsOpponentSeated(const Kiln::String& id, const SetupSlotRecord* except) const
{
    for (SetupSlotRecord const& slot : settings.slots)
        if (&slot != except && !slot.empty && slot.computer && slot.opponentId == id)
            return true;
    return false;
}

// Compares without regard to case or outer spaces, so " Red Fox " clashes with "red fox". It looks
// at the active profile's name, at the names of human players, and at the displayed names of
// computer opponents, which come from the text table and not from their slot records.
bool GameStartMenuScene::IsNameTaken(const Kiln::String& name, const SetupSlotRecord* except) const
{
    Kiln::String wanted = name;
    wanted.Trim();
    wanted.toLower();
    // Takes its argument by value because it trims and lowers it; the stored names keep their
    // spelling.
    auto same = [&wanted](Kiln::String other) {
        other.Trim();
        return other.toLower() == wanted;
    };
    Game* game = GetZUDeze();
    if (Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>())
        if (same(profile->name))
            return true;
    TableTexts const opponents("aiStrings");
    for (SetupSlotRecord const& slot : settings.slots) {
        if (&slot == except || slot.empty)
            continue;
        if (!slot.computer && same(slot.name))
            return true;
        AIInfo const* ai = slot.computer && game ? game->GetAIInfo(slot.opponentId, false) : nullptr;
        if (ai && same(opponents.Msg(ai->GetNameLocKey().c_str())))
            return true;
    }
    return false;
}

Kiln::String GameStartMenuScene::GetTitleText() const
{
    // Reads the table itself, since the member texts are filled only when there is a screen and
    // StartGame needs the title without one too.
    TableTexts const own("gameselectStrings");
    return own.Msg(passAndPlay ? "pass_and_play" : "custom_game");
}

MissionDescriptionTypes::FlightOption GameStartMenuScene::GetFlightOption(const Kiln::String& option)
{
    return AdvancedSettingsWindow::FlightOptionOf(option);
}

// Saves first, so the choices are kept even if the start is then refused. Returns false without a
// game or without opponents, and true once the mission has been handed over.
bool GameStartMenuScene::StartGame()
{
    if (passAndPlay)
        SavePaPSetting();
    else
        SaveCustomSetting();
    Game* game = GetZUDeze();
    if (!game)
        return false;

    MissionDescription mission;
    mission.name = GetTitleText();
    // A mission without rounds could not be flown, so an empty choice becomes flight I, in the
    // record and on its button.
    if (!settings.flights[0] && !settings.flights[1] && !settings.flights[2]) {
        settings.flights[0] = true;
        if (flightButtons[0])
            flightButtons[0]->SetActivated(true);
    }
    Kiln::String const& pile = settings.expansion ? settings.expansionPile : settings.classicPile;
    for (int flight = 0; flight < 3; ++flight) {
        if (!settings.flights[size_t(flight)])
            continue;
        MissionRound round;
        round.shipPlanType = ShipPlan::Type(flight + 1);
        round.AddPartsFile(AdvancedSettingsWindow::GetShipPartsConfigFile());
        if (!pile.isEmpty())
            round.SetPartsInfos(pile);
        mission.AddRound(round);
    }
    // Names the plans of all three flights, including those that are off; the rounds above decide
    // which flights are flown. A base game names none, so plans chosen earlier for the expansion
    // do not reach it.
    if (settings.expansion)
        mission.SetAvailableShipPlans(std::set<Kiln::String>(settings.shipPlans.begin(), settings.shipPlans.end()));

    // Opponents chosen by name keep their seats; random ones are drawn around them.
    std::set<Kiln::String> seated;
    // Needs a pass of its own before any player is created: if slot 1 is random and slot 2 names
    // an opponent, that opponent must be reserved before slot 1 is drawn. Opponents without a
    // character, and ids missing from the catalogue, reserve nothing.
    for (SetupSlotRecord const& slot : settings.slots)
        if (!slot.empty && slot.computer)
            if (AIInfo const* ai = game->GetAIInfo(slot.opponentId, false))
                if (ai->character != AIInfo::NoCharacter)
                    seated.insert(slot.opponentId);
    for (SetupSlotRecord& slot : settings.slots)
        if (!slot.empty)
            PlayerSettingsView::CreatePlayerInfo(slot, mission, seated);
    if (mission.players.empty()) {
        // The screen stays, and so does saving it on leaving: changes made after this
        // would otherwise be lost on closing it.
        TableTexts const own("gameselectStrings");
        game->ShowMessageWindow(own.Msg("info_label"), own.Msg("not_enough_warning"));
        return false;
    }
    // From here the start goes ahead, and the choices were already saved at the top, so
    // releaseResources need not write them again.
    saveOnRelease = false;
    mission.deckPreparationScript = settings.expansion ? settings.expansionDeck : settings.classicDeck;
    mission.flightOption = GetFlightOption(settings.flightOption);
    // Set only for turn-based games; a real-time game keeps the game type a new description starts
    // with.
    if (!settings.realTime)
        mission.gameType = MissionDescriptionTypes::TurnBased;
    if (passAndPlay)
        mission.isPassAndPlay = true;

    // The screen, background included, stays empty while the mission loads.
    if (TEV::Component* root = GetRoot())
        root->SetChildrenVisible(false);
    game->RunMission(mission);
    return true;
}

}  // namespace KQ
