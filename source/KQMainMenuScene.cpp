/*
 * Builds and drives the main menu: one cockpit wider than the usual window, of which a camera
 * shows the left, centre or right part. loadResources makes the centre; look() makes a side's
 * parts on its first visit, then moves camera, backgrounds, avatar and badges to the view. The
 * menu, avatar, game box and labels take their places from centreLayout, and a new window size
 * runs the same layout steps again. update() hands out time to lamps, debris, hints and counters
 * and saves frames while nothing moves. UpdateData copies the active profile into the labels.
 */
#include "KQMainMenuScene.h"

#include "KQGame.h"

#include "IwDebug.h"
#include "KQAchievementsScene.h"
#include "KQAvatar.h"
#include "KQExitDialog.h"
#include "KQPickLanguageScene.h"
#include "KQQuickMatchScene.h"
#include "KQSoundOptionsScene.h"
#include "TEV/TEVParticle.h"
#include "KQCreditsScene.h"
#include "KQGDPRWindow.h"
#include "KQGameSession.h"
#include "KQGameStartMenuScene.h"
#include "KQIphoneXHelper.h"
#include "KQProfile.h"
#include "KQSyncDialog.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundSystem.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVGameServiceStubs.h"
#include "TEV/TEVGooglePlayScene.h"
#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVMoreGamesWindow.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIWindowScene.h"
#include "TEV/TEVUrlNewsScene.h"
#include "TEV/TEVWebViewScene.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/UI/TEVAccordion.h"
#include "s3eFirebase.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(MainMenuScene, "MainMenuScene");

// The root's height without kRootExtraHeight, which is the screen's height in virtual units.
// OnScreenSizeChanged adds the extra back to learn how tall the root was at the last layout, so
// this may change only together with the root's size, and after the old value has been read.
float Height = 2048.0f;

// The cockpit's atlases: a scene that goes empties the default group, also after the menu
// has loaded (the intro leaves after it).
const Kiln::ResourceGroup RG_MAINMENU("kq-mainmenu");

const char* const MainMenuScene::kPlaceholderName = "Pilot";
const char* const MainMenuScene::kDefaultAvatar = "avatars/common/male/01.png";
const char* const MainMenuScene::kFirstProfileName = "Corvane";

namespace {
// How long the welcome notice stays, in milliseconds.
const int kWelcomeTime = 6000;
// The counter's number before the news server has answered.
const int kFirstNewsCount = 11;
// The news link a notification left behind, in the documents folder.
const char* const kUrlNewsFile = "urlNewsData.yaml";
const char* const kRadioOn = "options/radio_on.png";
const char* const kRadioOff = "options/radio_off.png";
const CIwColour kGold{255, 220, 0, 255};
const CIwColour kDebugColour{255, 200, 5, 255};

// The old tablet has no room for the planets, the lamps, the logo and the grille.
bool firstGenerationIPad()
{
    return Kiln::Utils::IsIOS() && Kiln::Utils::getDeviceModelNameAsStr() == Kiln::String("iPad1,1");
}

// The hint line's height, and in landscape its middle's height above the root's bottom
// (under the menu, which comes down to it).
constexpr float kHintHeight = 165.0f;
constexpr float kLandscapeHintFromBottom = 470.0f;
// The notice mark: half its drawn width, and its scale over its picture's size.
constexpr float kNoticeMarkHalf = 38.4f;
// makeNoticeMark builds the picture at 2 * 38.4 / 1.2 = 64 units and scales it by 1.2, so the mark
// is drawn 76.8 wide. The half width of 38.4 is therefore the one to reckon with when something
// must keep clear of the mark.
constexpr float kNoticeMarkScale = 1.2f;

// Higher numbers lie in front. The scene uses -1 for the space behind the cockpit, 0 for debris, 2
// for the centre's frame, 3 for the menu lines, 4 for labels on the frame, 7 for badges and
// windows and 10 for the version line. Both layers get the same number.
void layer(TEV::Component& c, int n)
{
    c.SetDrawLayer(n);
    c.SetAnimLayer(n);
}

// Reach of the taps beyond the component's box, side by side. The achievements label, for example,
// takes 200 units above itself and 30 on the other sides, so that the picture over the words
// answers as well.
void margins(TEV::Component& c, float left, float top, float right, float bottom)
{
    c.hitMargin.left = left;
    c.hitMargin.top = top;
    c.hitMargin.right = right;
    c.hitMargin.bottom = bottom;
}

void margins(TEV::Component& c, float all)
{
    margins(c, all, all, all, all);
}

// Visibility and alpha change together, so that a component shown again is not left at the alpha 0
// of its last fade. Null is allowed: parts missing on the old tablet or not yet built come through
// here.
void show(TEV::Component* c, bool on)
{
    if (!c)
        return;
    c->SetVisible(on);
    c->SetModelAlpha(on ? 255 : 0);
}

// The caller must add the result to a parent and set its layer. The position is that of the pivot,
// so a caller that sets a middle pivot afterwards has given the picture's middle here, not its
// corner.
Ptr<TEV::Area> image(const char* file, float x, float y, float w, float h)
{
    Ptr<TEV::Area> made = new TEV::Area(file, TEV::Area::BG_IMAGE);
    made->SetPosition(x, y);
    made->SetSize(w, h);
    return made;
}

// A box without a picture: it groups children or takes taps where the picture beneath has no
// component of its own.
Ptr<TEV::Area> area(float x, float y, float w, float h)
{
    Ptr<TEV::Area> made = new TEV::Area(TEV::Area::BG_NONE);
    made->SetPosition(x, y);
    made->SetSize(w, h);
    return made;
}

// Binds the name to the component for as long as the scene is concerned and lets the same
// component be highlighted. Without a UI manager the menu simply has no hotkeys.
void registerHotkey(const char* name, TEV::Component* c, TEV::Scene* scene)
{
    if (TEV::UIManager* manager = TEV::UIManager::Get()) {
        manager->RegisterTapHotkey(Kiln::String(name), c, scene);
        manager->RegisterHighlightable(c, scene);
    }
}
}  // namespace

MainMenuScene::MainMenuScene(int screen) : screen(screen) {}

MainMenuScene::~MainMenuScene() = default;

// Counts characters, not bytes, so an accented letter is not cut in half. A name of 13 characters
// stays whole; one of 14 becomes its first 13 and three dots, which makes 16.
Kiln::String MainMenuScene::CutName(const Kiln::String& name)
{
    if (name.getLengthUTF8() < 14)
        return name;
    Kiln::String cut = name.getSubStringUTF8(0, 13);
    cut.Append(Kiln::String("..."));
    return cut;
}

// Before loadResources has fetched the string table, and when there is none, the key itself comes
// back. What needs a translation must therefore be built after gameStrings is set.
Kiln::String MainMenuScene::CommonText(const char* key) const
{
    return gameStrings ? gameStrings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// The screen's height plus the strip the side views look down to. The value follows the virtual
// screen, while GetRoot()->GetHeight() may still be the one of the last layout.
float MainMenuScene::rootHeight() const
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* virtualScreen = game ? game->GetVirtualScreen() : nullptr;
    return (virtualScreen ? float(virtualScreen->virtualScreenHeight) : 2048.0f) + kRootExtraHeight;
}

// What hangs from the top edge, the social buttons and the ropes with their buttons, is moved down
// by this on a screen with a notch.
float MainMenuScene::notch() const
{
    return Kiln::Utils::IsIPhoneXLayout() ? 100.0f : 0.0f;
}

namespace {
// A cockpit label: centred, middle-aligned, its text fitted, in the panel labels' colour.
Ptr<TEV::BMLabel> label(const char* font, float x, float y, float w, float h, const Kiln::String& text, int size,
                        float rotation, const CIwColour& colour)
{
    Ptr<TEV::BMLabel> made = new TEV::BMLabel(font, x, y, w, h, "", false);
    made->SetFontSize2Scale(size);
    made->SetColor(colour);
    made->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    made->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    made->SetTextAutoresizing(true);
    made->SetAngle(rotation);
    // Set last: the text is fitted to the box with the font size and the autoresizing flag already
    // in force.
    made->SetText(text.c_str());
    return made;
}
}  // namespace

// The order matters throughout. The base makes the root, the string table must be there before
// labels are built, the centre comes before the header and the counters that hang on its parts,
// and the first look() needs all three. Only then is the scene marked as loaded and filled by
// UpdateData. Game and resource manager may be missing; the menu is then built with keys and
// default measures.
void MainMenuScene::loadResources()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // A finished game's tiles and cards are not needed in the menu.
    if (resources) {
        resources->RemoveGroup(RG_SHIP);
        resources->RemoveGroup(RG_ADVCARDS);
    }
    if (game) {
        game->lastUsedMode = Game::MODE_MAIN_MENU;
        game->GetAnalytics().SetDialogType(Analytics::DIALOG_OTHERS);
    }
    // The menu's parts are no game's components: a replayed game must not count them.
    if (session)
        session->SetRegisteringComponents(false);
    // The base makes the root, so nothing above this line may use GetRoot().
    TEV::Scene::loadResources();
    camera = new Kiln::Camera2D;
    GetRoot()->SetCamera(camera.Get());
    if (game) {
        game->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_HIGH);
        // The profile may change from here: the hints follow the one active when next used.
        game->ReleaseOnlineMultiplayerHelp();
    }
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", "MainMenuScene");
        log->LogCurrTime();
    }
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        achievements->SendWholeProgressToGS();
    if (game)
        game->GetGameSocialServices().SignIn();
    if (resources) {
        Kiln::ResourceGroup const previous = resources->GetCurrentGroup();
        // What loads up to the switch back belongs to the menu's own group, which releaseResources
        // removes as a whole. Leaving this group current would put later pictures of other scenes
        // into it, and they would go with the menu.
        resources->SetCurrentGroup(RG_MAINMENU);
        resources->LoadAtlas("mainMenu/mainMenu_cockpit_paletted", true, "");
        resources->LoadAtlas("mainMenu/mainMenu_paletted", true, "");
        resources->LoadAtlas("mainMenu/mainMenu_fullcolor", true, "");
        // The menu keeps a pointer to it: it must stay as long as the atlases.
        explosionLib = resources->GetParticleLib("particles/explosions.xml");
        resources->SetCurrentGroup(previous);
    }
    if (session)
        session->ClearEventSaver();
    Height = GetRoot()->GetHeight();

    // The first start: the player begins as the default profile, and the profile overlay
    // opens over the menu to make it the player's own.
    if (Ptr<TEV::Profiles> profiles = game ? game->GetProfiles() : nullptr; profiles && !profiles->GetProfilesCount()) {
        profileScene = new UpdateProfileScene(this, UpdateProfileScene::STYLE_FIRST_START);
        profileScene->SetProfile(profiles->GetActiveProfile());
        if (Profile::AddFirstProfile(*profiles))
            game->AddScene(profileScene.Get());
    }

    float const H = rootHeight();
    GetRoot()->SetSize(kRootWidth, H);
    Height = H - kRootExtraHeight;
    // The Accept calls read the other way round from what one expects: false makes a component
    // take the gesture and true stops it, as ShowNews relies on when it passes !on for the opened
    // window.
    GetRoot()->AcceptSwipe(false);
    if (game)
        gameStrings = game->GetStringManager("gameStrings");
    sideTextColour = CIwColour{0, 204, 255, 255};

    bool const oldIPad = firstGenerationIPad();
    // buildHeader fills the profile panel and buildCounters hangs badges on the multiplayer header
    // and the extra label, so this sequence cannot be changed. InitiateUnseenStatistics below
    // needs the name label of the header in the same way.
    buildCentre(oldIPad);
    makeSidesSeenFromTheCentre();
    Shown const shown = shownProfile();
    buildHeader(shown, oldIPad);
    for (const char* hint : {"DYK_hint_cockpit_swipe", "DYK_hint_cockpit_avatar", "DYK_hint_cockpit_box"})
        cockpitHints.push_back(Kiln::String(hint));
    // Until the hints take turns, the first one stands.
    if (Ptr<TEV::StringManager> const hints = game ? game->GetStringManager("hintStrings") : nullptr)
        hintLabel->SetText(hints->Msg(cockpitHints.front()).c_str());
    buildCounters();
    if (game)
        game->AskUnreadNewsCount();
    InitiateUnseenStatistics();

    // The first view is placed without a pan. It also moves the news badge to its label, so the
    // counters must exist by now.
    if (screen == SCREEN_LEFT)
        LookLeft(false);
    else if (screen == SCREEN_RIGHT)
        LookRight(false);
    else
        LookCenter(false);
    if (game && game->debugMode)
        buildDebugEntries();

    // The music: the menu's playlist, playing only with some volume.
    if (game)
        game->StartScenePlaylist(Kiln::String("menu"));
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny(); sound && game && game->GetOptions())
        sound->SetVolume(game->GetOptions()->GetSoundVolume());
    // Inside the centre view's frame, not on its corner.
    musicSwitch = image(kRadioOff, 1054, 30, 300, 206);
    musicSwitch->minRealWidth = 0.5f;
    musicSwitch->minRealHeight = 0.5f;
    layer(*musicSwitch, 2);
    musicSwitch->AcceptTap(false);
    GetRoot()->Add(musicSwitch);
    registerHotkey("settings", musicSwitch.Get(), this);
    showMusicState();

    buildSocialButtons(oldIPad);
    openNewsLink();
    ShowUnreadNewsCounter(kFirstNewsCount, true);

    // Opens the gate for UpdateData and OnScreenSizeChanged, which both return at once before
    // this. It therefore has to stand before the call below, or the labels would not be filled.
    loaded = true;
    UpdateData();
    if (screen == SCREEN_RIGHT)
        show(gamesBadge.Get(), false);

    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny())
        log->LogCommon();
    if (game && game->GetActiveProfileOnlineAccount())
        game->SendClientOnlineState(2, nullptr);
    if (game) {
        // The friends button's question to a user without an account opens the account window.
        TEV::FriendScene* friends = game->AddFriendsScene(false);
        // When AddFriendsScene hands back nothing, the friends' scene is looked up on the stack by
        // its class. releaseResources finds it by the same hash to take the listener off again.
        if (!friends)
            friends = static_cast<TEV::FriendScene*>(game->GetSceneByHash(TEV::FriendScene::CLASS_NAME));
        if (friends)
            friends->GetNoAccountDialog()->RegisterListener(TEV::FriendlistDialogEvent::CLASS_NAME, this);
        // Registered through a weak pointer, so the provider does not keep a menu alive that has
        // left the stack. The cast picks the listener base among the scene's bases.
        game->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(static_cast<Kiln::DataListener*>(this)),
                                   Kiln::DataProvider::CLASS_NAME);
    }
    buildVersionLine();

    if (game) {
        // At the first start the welcome waits for the window that names the pilot: over it,
        // it would cover the window, or, placed clear of it, the entries once it has closed.
        welcomeWaits = profileScene && profileScene->GetStyle() == UpdateProfileScene::STYLE_FIRST_START;
        if (!welcomeWaits)
            showWelcome();
        // Once a run: nothing the player does will be kept.
        if (game->documentsNotWritable) {
            game->documentsNotWritable = false;
            S3E_TRACE("GAME", "Documents: the player is told that progress will not be kept");
            game->ShowMessageWindow(game->CommonText("documents_not_writable_title"),
                                    game->CommonText("documents_not_writable_text"));
        } else {
            game->TellDamagedFiles();
        }
    }
}

// The flag lives in the game, not in the scene, so a menu opened again later in the same run
// greets nobody twice. It is reached from loadResources, or from UpdateData once the window that
// names the pilot has closed. The popup is remembered only when it is the current one, because
// update() holds the hint line back as long as the remembered popup is visible.
void MainMenuScene::showWelcome()
{
    Game* game = GetZUDeze();
    if (!game || game->welcomeShown)
        return;
    game->welcomeShown = true;
    const TEV::UIManager* manager = TEV::UIManager::Get();
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    game->CreateAndShowPopup(game->CommonText("mainmenu_welcome"), "common/info_bg.png", Kiln::String(), kWelcomeTime,
                             Kiln::String(), false, font, 72, nullptr);
    // Shown at once (nothing queued before it): the menu may fold it away when left.
    if (TEV::PopupScene* popups = game->GetPopupScene(); popups && popups->GetQueuedCount() == 0)
        welcome = popups->GetCurrentPopup();
}

// Needs centerBottom, so calls before buildCentre has made it do nothing. The rectangles are in
// the frame picture's own units, and the frame keeps its size, so a new window size does not
// change them.
void MainMenuScene::coverWithCentreFrame(TEV::Component& behind) const
{
    if (!centerBottom)
        return;
    // The picture's rounded body (mainMenu/centerBottom.png, its body from 360 down, the
    // corners' radius 265) as the two rectangles it holds whole, a few units inside its edges.
    behind.AddCover(centerBottom.Get(), Kiln::RectT<float>{4, 629, 1528, 607});
    // Traced for the 1536 by 1505 picture with 4 units of slack: this one starts at x 265 + 4 =
    // 269 and ends at 1267 = 1536 - 269, from 364 = 360 + 4 down to 1501. The one above spans the
    // full width from 4 to 1532, but only between the corners, from 629 = 360 + 265 + 4 down to
    // 1236.
    behind.AddCover(centerBottom.Get(), Kiln::RectT<float>{269, 364, 998, 1137});
}

// Adds the parts from back to front. bgCenter and planetTwin are anchors for later: the side
// backgrounds are inserted right after the first and the debris right after the second. The covers
// come last, since they need the finished frame. Heights are reckoned from the root's foot, which
// is why OnScreenSizeChanged can move these parts by the difference alone.
void MainMenuScene::buildCentre(bool oldIPad)
{
    TEV::Component* root = GetRoot();
    float const H = root->GetHeight();
    bgCenter = image("mainMenu/bg_center.jpg", 1024, 0, 1536, H - 255);
    layer(*bgCenter, -1);
    root->Add(bgCenter);
    // On the old tablet the lens and both planets stay null, so users of these pointers have to
    // test them.
    if (!oldIPad) {
        planetLens = image("mainMenu/planet_lens.png", 1732, H - 817, 819, 228);
        planetLens->SetPivot(0.5f, 0.5f);
        planetLens->SetScaleXY(2.5f, 2.5f);
        layer(*planetLens, -1);
        root->Add(planetLens);
        // Half a turn apart, the two show one planet from every side.
        planet = image("mainMenu/planet.png", 1800, H + 100, 1000, 1000);
        planetTwin = image("mainMenu/planet.png", 1800, H + 100, 1000, 1000);
        for (TEV::Area* p : {planet.Get(), planetTwin.Get()}) {
            p->SetPivot(0.5f, 0.5f);
            p->SetScaleXY(2.25f, 2.25f);
            layer(*p, -1);
            root->Add(Ptr<TEV::Component>(p));
        }
        // Both turn the same way, once in two minutes, for as long as the menu shows.
        planetTwin->SetAngle(Kiln::kPi);
        for (TEV::Area* p : {planet.Get(), planetTwin.Get()}) {
            p->BeginAnimation();
            // The angle set after BeginAnimation is the one the keyframe runs to. The first planet
            // goes from 0 to 2 pi and its twin from pi to 3 pi; both end looking as they began, so
            // the repeat shows no jump.
            p->SetAngle(p->GetAngle() + 2 * Kiln::kPi);
            p->AddAnimationKeyframe(120.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            // A repeat count of 0 means without end. Only the angle track repeats, which leaves
            // the position free for the view changes.
            p->SetAnimationRepeatCount(TEV::Component::ANIM_ANGLE_HASH, 0);
        }
    }
    centerTop = image("mainMenu/centerTop.png", 1024, 0, 1536, 482);
    layer(*centerTop, 2);
    root->Add(centerTop);
    buildMenu();
    centerBottom = image("mainMenu/centerBottom.png", 1024, H - 1505, 1536, 1505);
    layer(*centerBottom, 2);
    root->Add(centerBottom);
    // The frame's body hides the space behind it: the background, the planets and the lens
    // are drawn only where they show.
    for (TEV::Area* behind : {bgCenter.Get(), planetLens.Get(), planet.Get(), planetTwin.Get()})
        if (behind)
            coverWithCentreFrame(*behind);

    Game* game = GetZUDeze();
    Kiln::String flag("mainMenu/flags_");
    // The language's code becomes part of the file name, as in "mainMenu/flags_EN.png", so a new
    // language needs a picture of that name.
    flag.Append(game ? game->GetCurrentLanguageAsString() : Kiln::String("EN"));
    flag.Append(Kiln::String(".png"));
    languageFlag = image(flag.c_str(), 2224, 20, 150, 256);
    languageFlag->minRealWidth = 0.2f;
    languageFlag->minRealHeight = 0.2f;
    layer(*languageFlag, 4);
    languageFlag->AcceptTap(false);
    root->Add(languageFlag);
    registerHotkey("languages", languageFlag.Get(), this);
    // Nothing to choose from: the flag would only show the one language.
    languageFlag->SetVisible(game && game->GetAppLanguages().GetLanguages().size() > 1);

    // The left panel's labels that lie on the picture from the start.
    profilesLabel = label("#roboto", 0, H - 983, 500, 110, CommonText("profiles"), 45, 0.17f, sideTextColour);
    achievementsLabel = label("#roboto", 560, H - 478, 470, 80, CommonText("achievements"), 45, -0.01f, sideTextColour);
    margins(*achievementsLabel, 30, 200, 30, 30);
    leaderboardLabel = label("#roboto", 210, H - 225, 280, 120, CommonText("leaderboard"), 45, -0.01f, sideTextColour);
    leaderboardLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    margins(*leaderboardLabel, 30, 350, 30, 30);
    for (TEV::BMLabel* l : {profilesLabel.Get(), achievementsLabel.Get(), leaderboardLabel.Get()}) {
        layer(*l, 4);
        l->AcceptTap(false);
        root->Add(Ptr<TEV::Component>(l));
    }
    registerHotkey("achievements", achievementsLabel.Get(), this);
    // The dashes stand until SetLeaderboardScore brings a number; UpdateData hides the label for a
    // profile without an account.
    scoreLabel = label("#roboto", 347, H - 621, 190, 190, Kiln::String("---"), 60, 0, CIwColour{96, 0, 0, 255});
    scoreLabel->SetPivot(0.5f, 0.5f);
    layer(*scoreLabel, 4);
    root->Add(scoreLabel);

    rulesLabel = label("#roboto", 2832, H - 598, 256, 135, CommonText("rules"), 45, -0.12f, sideTextColour);
    rulesLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    layer(*rulesLabel, 4);
    margins(*rulesLabel, 30);
    rulesLabel->AcceptTap(false);
    root->Add(rulesLabel);
    rulesTapArea = area(2565, 1750, 350, 250);
    rulesTapArea->AcceptTap(false);
    root->Add(rulesTapArea);

    // One string is built twice, with the arrow on the side where the centre lies: "< " before the
    // word for the right view, " >" after it for the left view.
    Kiln::String back("< ");
    back.Append(CommonText("back"));
    rightBackLabel = label("#roboto", 2028, H - 897, 456, 115, back, 52, -0.099f, sideTextColour);
    back = CommonText("back");
    back.Append(Kiln::String(" >"));
    // Its box ends inside the left view's picture, not past the screen's edge.
    leftBackLabel = label("#roboto", 1120, H - 964, 360, 120, back, 52, 0.12f, sideTextColour);
    margins(*leftBackLabel, 100);
    for (TEV::BMLabel* l : {rightBackLabel.Get(), leftBackLabel.Get()}) {
        layer(*l, 4);
        l->SetVisible(false);
        l->AcceptTap(false);
        root->Add(Ptr<TEV::Component>(l));
    }
    // Empty here. buildHeader puts the pilot's name into it and LoadLeftSideResources the account
    // box; look() shows the whole panel in the left view alone.
    profilePanel = area(431, 552, 929, 362);
    // Over the panel's frame, which comes later.
    layer(*profilePanel, 4);
    root->Add(profilePanel);
}

namespace {

// The height of the top frame's picture (mainMenu/centerTop.png).
constexpr float kTopFrameHeight = 482.0f;
// The height of each of the two headers. centreLayout takes both off the space before it shares
// out the rest among the entries.
constexpr float kHeaderHeight = 190.0f;
// The narrowest plate: the entries line up whatever their words.
constexpr float kPlateMinWidth = 820.0f;
// A header's plate is this much taller than its line of words.
constexpr float kPlateOverText = 1.25f;
// The longer list (the single-player modes).
constexpr float kLongestList = 4.0f;
// In landscape: the headers narrower, to pass between the avatar and the game box.
constexpr float kLandscapeHeaderWidth = 840.0f;
// A portrait window too low for the open list above the avatar: every line as wide as the
// space between the avatar and the game box, which stand a little apart for it.
constexpr float kBesideLineWidth = 800.0f;
// An entry's plate is this much wider than its words.
constexpr float kPlateOverWords = 1.1f;

// A menu line on its own plate, so that it reads as a button; its caps keep their shape.
void plate(TEV::BMLabel& line, const char* image, float least)
{
    // The picture is cut in three along its width: the outer 30 percent on either side keep their
    // shape and the 40 percent between them stretch.
    line.SetBgType(TEV::Area::BG_3PATCH);
    line.SetTexture(image);
    line.Set3PatchU(0.3f, 0.7f);
    // Widens a line but does not narrow it. A caller laying out again must first set the width
    // anew, or the line keeps the plate of the former, wider layout.
    line.SetSize(std::max(line.GetWidth(), least), line.GetHeight());
}

}  // namespace

// Pure reckoning from the root's and the screen's size, without touching a component, so it can be
// asked before the menu exists. The menu, the avatar, the game box and the labels under them all
// take their places from here; a measure changed in one of those places alone would let them
// overlap.
MainMenuScene::CentreLayout MainMenuScene::centreLayout() const
{
    CentreLayout l;
    float const H = GetRoot() ? GetRoot()->GetHeight() : rootHeight();
    l.top = IphoneXHelper::GetMenuButtonsOffset() + kTopFrameHeight + 20;
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* virtualScreen = game ? game->GetVirtualScreen() : nullptr;
    l.entryHeight = virtualScreen ? virtualScreen->GetBiggerHeight(120, 0.24f) : 120.0f;
    l.plateWidth = kPlateMinWidth;
    if (landscape()) {
        // From the frame down to the hint line, between the avatar and the game box: the
        // longer list's entries share what the two headers leave.
        float const bottom = H - kLandscapeHintFromBottom - kHintHeight / 2 - 20;
        l.height = bottom - l.top;
        // Example with a root 1800 high and no offset for the buttons: the list runs from 502 to
        // 1800 - 470 - 82.5 - 20 = 1227.5, which is 725.5 units. Less two headers of 190 that
        // leaves 345.5, so four entries get 86.375 each instead of 120.
        l.entryHeight = std::min(l.entryHeight, (bottom - l.top - 2 * kHeaderHeight) / kLongestList);
        l.headerWidth = kLandscapeHeaderWidth;
        l.beside = true;
        l.avatarX = 1130;
        l.boxX = 2210;
        return l;
    }
    // Under the top frame, centred above the avatar where the open list fits there; on a
    // shorter root from the frame down, the open list between the avatar and the game box.
    // Both headers and the longer list open under one of them; the entries grow on a
    // screen of few dots per design unit.
    float const bottom = H - 1180 - 160;
    // Two headers and four entries of 120 make 860. With the frame ending at 502 and the space at
    // H - 1340, the list is centred from a root height of 2702 on. On a lower root it keeps its
    // 860 and reaches down beside the avatar, whose middle lies at H - 1180.
    float const full = 2 * kHeaderHeight + kLongestList * l.entryHeight;
    l.centred = bottom - l.top >= full;
    l.height = l.centred ? bottom - l.top : full;
    if (!l.centred) {
        l.beside = true;
        l.headerWidth = kBesideLineWidth;
        l.plateWidth = kBesideLineWidth;
        l.avatarX = 1190;
        l.boxX = 2200;
    }
    return l;
}

// Runs once when the menu is built and again for each new window size, so each step starts from
// set values and not from what the last run left. The headers are tested for null, and the badge
// is moved only once buildCounters has made it.
void MainMenuScene::layOutMenu()
{
    CentreLayout const l = centreLayout();
    menu->SetPosition(1024, l.top);
    menu->SetSize(1536, l.height);
    menu->SetVerticalAlign(l.centred ? TEV::Accordion::VALIGN_CENTER : TEV::Accordion::VALIGN_TOP);
    menuEntryHeight = l.entryHeight;
    for (TEV::BMLabel* field : {singleplayerHeader.Get(), multiplayerHeader.Get()}) {
        if (!field)
            continue;
        // Back to the plain header size first: the steps below only let it grow.
        field->SetSize(l.headerWidth, kHeaderHeight);
        plate(*field, "mainMenu/menu_header.png", l.plateWidth);
        field->CheckMinimalRealHeight();
        // A least height that grew the words past the plate grows the plate with them.
        if (Kiln::TextSimple* words = field->GetTextObject())
            field->SetSize(std::max(field->GetWidth(), words->GetTextWidth() * kPlateOverText),
                           std::max(kHeaderHeight, words->GetTextHeight() * kPlateOverText));
        field->SetX((menu->GetWidth() - field->GetWidth()) / 2);
    }
    for (TEV::BMLabel* field : {campaignEntry.Get(), customGameEntry.Get(), tutorialEntry.Get(), challengesEntry.Get(),
                                passAndPlayEntry.Get(), onlineEntry.Get(), quickMatchEntry.Get()}) {
        if (!field)
            continue;
        // As the menu sizes a line it adds: the words at their least height, the plate
        // around them.
        field->SetSize(menu->GetWidth(), l.entryHeight);
        // The least height may enlarge the words, so they are measured after this call and not
        // before.
        field->CheckMinimalRealHeight();
        Kiln::TextSimple* words = field->GetTextObject();
        // Words 700 wide give 770, which plate() widens to 820 in the usual portrait layout; words
        // 800 wide give 880 and keep it.
        field->SetSize((words ? words->GetTextWidth() : 0.0f) * kPlateOverWords, l.entryHeight);
        plate(*field, "mainMenu/menu_entry.png", l.plateWidth);
        field->SetX((menu->GetWidth() - field->GetWidth()) / 2);
    }
    // A tap reaches a line only inside the menu's box: the box holds the longer list open,
    // or the header under it would answer only once that list is closed.
    menu->SetSize(menu->GetWidth(), std::max(menu->GetHeight(), menu->GetFullHeight()));
    menu->SetAssembleRequired(true);
    // Beside the header's words, which the header centres.
    if (gamesBadge && multiplayerHeader) {
        // The badge is a child of the header, so X counts from the header's left edge: for a
        // header of 900 with words of 500 it is 450 + 250 + 20 = 720, just right of the words.
        Kiln::TextSimple* text = multiplayerHeader->GetTextObject();
        gamesBadge->SetX(multiplayerHeader->GetWidth() / 2 + (text ? text->GetTextWidth() : 0.0f) / 2 + 20);
    }
}

// Makes the two headers and hangs the entries under them in the order in which they show. The
// sizes given here are provisional: layOutMenu at the end puts the plates around the lines, and it
// needs all of them present.
void MainMenuScene::buildMenu()
{
    menu = new TEV::Accordion;
    CentreLayout const l = centreLayout();
    float const entryHeight = l.entryHeight;
    float const headerWidth = l.headerWidth;
    menu->SetPosition(1024, l.top);
    menu->SetSize(1536, l.height);
    menu->SetHorizontalAlign(TEV::Accordion::HALIGN_CENTER);
    layer(*menu, 3);
    GetRoot()->Add(Ptr<TEV::Component>(menu.Get()));
    // CreateVRBtn reads this height, so it must be set before the entries are made.
    menuEntryHeight = entryHeight;

    // The font set on the accordion is used for the line added next, so each lambda sets its own
    // before adding. The field is filled by reference and is then a member the rest of the scene
    // can reach.
    auto header = [&](Ptr<TEV::BMLabel>& field, const char* key, const char* name) {
        menu->SetFont(Kiln::String("fonts/amorpheus.fnt"));
        field = menu->AddMainBMLabel(CommonText(key).c_str(), 100, kHeaderHeight, false);
        field->SetColor(kGold);
        field->SetSize(headerWidth, kHeaderHeight);
        field->minimalRealHeight = 0.17f;
        field->SetName(Kiln::String(name));
        field->AcceptTap(false);
    };
    // The header must have been made before its entries, because it is passed as the line to hang
    // them under. The name is the one the entry can be found by; the visible words come from the
    // string table.
    auto entry = [&](Ptr<TEV::BMLabel>& field, TEV::BMLabel* under, const Kiln::String& text, const char* name) {
        menu->SetFont(Kiln::String("#roboto"));
        field = menu->AddSubBMLabel(text.c_str(), under, 70, entryHeight, false, 0.13f);
        field->SetName(Kiln::String(name));
        field->AcceptTap(false);
    };
    header(singleplayerHeader, "singleplayer", "_mainSingleplayer");
    entry(campaignEntry, singleplayerHeader.Get(), CommonText("campaign"), "_mainCampaign");
    registerHotkey("campaign", campaignEntry.Get(), this);
    entry(customGameEntry, singleplayerHeader.Get(), CommonText("custom_game"), "_mainCustomgame");
    registerHotkey("custom", customGameEntry.Get(), this);
    entry(tutorialEntry, singleplayerHeader.Get(), CommonText("tutorial"), "_mainTutorial");
    registerHotkey("tutorial", tutorialEntry.Get(), this);
    CreateVRBtn();
    header(multiplayerHeader, "multiplayer", "_mainMultiplayer");
    entry(passAndPlayEntry, multiplayerHeader.Get(), CommonText("pass_and_play"), "_mainHotseat");
    registerHotkey("passplay", passAndPlayEntry.Get(), this);
    entry(onlineEntry, multiplayerHeader.Get(), CommonText("online_game"), "_mainOnline2");
    registerHotkey("online", onlineEntry.Get(), this);
    entry(quickMatchEntry, multiplayerHeader.Get(), CommonText("quick_match"), "_mainQuickMatch");
    registerHotkey("quickmatch", quickMatchEntry.Get(), this);
    menu->SetFont(Kiln::String("fonts/amorpheus.fnt"));
    layOutMenu();
}

// Adds the challenges entry as the fourth under the single-player header, which makes that list
// the longer one that kLongestList counts. It has a colour of its own and otherwise the measures
// of the other entries.
void MainMenuScene::CreateVRBtn()
{
    menu->SetFont(Kiln::String("#roboto"));
    challengesEntry = menu->AddSubBMLabel(CommonText("challenges").c_str(), singleplayerHeader.Get(), 70,
                                          menuEntryHeight, false, 0.13f);
    challengesEntry->SetName(Kiln::String("_mainChallenges"));
    challengesEntry->SetColor(80, 218, 255, 255);
    challengesEntry->SetVisible(true);
    challengesEntry->AcceptTap(false);
    registerHotkey("voidrel", challengesEntry.Get(), this);
}

// Needs the profile panel of buildCentre. The avatar lies in a holder, and view changes move, turn
// and scale the holder, so the avatar's own place inside it stays fixed at the middle, 195 and
// 183.5.
void MainMenuScene::buildHeader(const Shown& shown, bool oldIPad)
{
    TEV::Component* root = GetRoot();
    float const H = root->GetHeight();
    CIwFVec2 const avatarAt = centreAvatarAt();
    avatarHolder = area(avatarAt.x, avatarAt.y, 390, 367);
    avatarHolder->SetPivot(0.5f, 0.5f);
    layer(*avatarHolder, 2);
    root->Add(avatarHolder);
    avatar = new Avatar;
    avatar->SetSize(300, 300);
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetPosition(390 / 2.0f, 367 / 2.0f);
    avatar->SetAvatarFile(shown.avatarFile);
    avatar->SetAvatarColor(shown.colour);
    layer(*avatar, 2);
    avatar->AcceptTap(false);
    avatarHolder->Add(Ptr<TEV::Component>(avatar.Get()));

    headerNameLabel = label("fonts/amorpheus.fnt", 145, -2, 830, 150, CutName(shown.name), 75, 0, kGold);
    headerNameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    headerNameLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    profilePanel->Add(Ptr<TEV::Component>(headerNameLabel.Get()));

    if (!oldIPad) {
        // Pictures on the dashboard, chosen as they light up.
        auto lamp = [](float x, float y, float w, float h) {
            // Without a picture and hidden; RandomizePanels gives the lamp its texture before it
            // first shows it.
            Ptr<TEV::Area> made = new TEV::Area(TEV::Area::BG_IMAGE);
            made->SetPosition(x, y);
            made->SetSize(w, h);
            layer(*made, 3);
            return made;
        };
        panelLeft = lamp(1281, H - 504, 229, 174);
        panelCenter = lamp(1500, H - 500, 199, 96);
        panelRight = lamp(2010, H - 503, 229, 174);
        for (TEV::Area* lamp : {panelLeft.Get(), panelCenter.Get(), panelRight.Get()}) {
            // The three lamps exist together or not at all, so update() can test panelLeft for all
            // of them.
            lamp->SetVisible(false);
            root->Add(Ptr<TEV::Component>(lamp));
        }
    }

    // Under the avatar.
    profileNameLabel = label("#roboto", 1050, H - 964, 500, 120, CutName(shown.name), 52, 0.15f, sideTextColour);
    profileNameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    layer(*profileNameLabel, 4);
    margins(*profileNameLabel, 100);
    profileNameLabel->AcceptTap(false);
    root->Add(profileNameLabel);

    // Under the game box.
    extraLabel = label("#roboto", 2010, H - 888, 480, 100, CommonText("extra"), 52, -0.1f, sideTextColour);
    layer(*extraLabel, 4);
    margins(*extraLabel, 60);
    extraLabel->AcceptTap(false);
    root->Add(extraLabel);

    boxPile = image("mainMenu/extras_pile_of_boxes.png", kRootWidth - kBoxPileWidth, H - 432, kBoxPileWidth, 432);
    layer(*boxPile, 4);
    boxPile->AcceptTap(false);
    root->Add(boxPile);
    gameBox = image("mainMenu/KQ_box.png", centreBoxAt().x, centreBoxAt().y, 350.4f, 480);
    layer(*gameBox, 4);
    gameBox->AcceptTap(false);
    root->Add(gameBox);

    // Empty at first. loadResources puts the first cockpit hint in and HandleHints changes it from
    // then on.
    hintLabel = label("#roboto_italic", 1800, H - 635, 740, kHintHeight, Kiln::String(), 40, 0, sideTextColour);
    hintLabel->SetPivot(0.5f, 0.5f);
    hintLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    layer(*hintLabel, 4);
    root->Add(hintLabel);
    // The places given above are provisional; this puts the name, the extra label and the hint
    // where the present window wants them.
    layOutCentreLabels();
}

// Also called after each change of the window size, so it sets places and sizes from fixed numbers
// and does not add to the old ones. The parts may be missing one by one, hence the separate tests.
void MainMenuScene::layOutCentreLabels()
{
    float const H = GetRoot()->GetHeight();
    CentreLayout const l = centreLayout();
    // Under the avatar; beside the open list, clear of its lines.
    if (profileNameLabel) {
        float x = 1050, w = 500;
        if (landscape())
            x = 800, w = 440;
        else if (l.beside)
            x = 1090, w = 300;
        // A narrow window cuts the centre's left side: the name's left edge keeps clear of it
        // by the notice mark beside it (the label leans, hence the margin).
        float const shownLeft = 1024 + (1536 - screenWidth()) / 2;
        // In a portrait window 1200 wide the view begins at 1024 + 168 = 1192. With 76.8 for the
        // mark and 24 of air the name may start at 1292.8, so 242.8 is cut from a label starting
        // at 1050: x 1292.8, width 257.2. The right edge stays at 1550. At most half of the label
        // goes, so it cannot vanish in a very narrow window.
        float const cut = std::min(w / 2, shownLeft + 2 * kNoticeMarkHalf + 24 - x);
        if (cut > 0)
            x += cut, w -= cut;
        profileNameLabel->SetPosition(x, H - 964);
        profileNameLabel->SetSize(w, 120);
        // The words fitted to the new box, the notice mark beside them.
        Kiln::String const name = profileNameLabel->GetText();
        // The size goes back to 52 before the text is set, so that the fitting begins from the
        // full size and not from the one it reached in the former box.
        profileNameLabel->SetFontSize2Scale(52);
        profileNameLabel->SetText(name.c_str());
        if (noticeMark && noticeMark->GetParent() == profileNameLabel.Get())
            noticeMark->SetPosition(nameMarkX(), noticeMark->GetY());
    }
    // Under the game box; beside the open list no wider than the box.
    if (extraLabel) {
        // Beside the open list the label has just the box's own width of 350.4; otherwise it
        // reaches 180 units to the left of the box and is 480 wide.
        extraLabel->SetPosition(l.beside ? l.boxX : l.boxX - 180, H - 888);
        extraLabel->SetSize(l.beside ? 350.4f : 480.0f, 100);
    }
    if (hintLabel)
        hintLabel->SetPosition(1800, H - (landscape() ? kLandscapeHintFromBottom : 635.0f));
}

// Hangs the games badge on the multiplayer header and the news badge on the extra label, so both
// must exist. Both badges start hidden; the view change and the counting methods decide when they
// show.
void MainMenuScene::buildCounters()
{
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* virtualScreen = game ? game->GetVirtualScreen() : nullptr;
    // On a small screen the badge grows beyond 64 units, so that its number stays readable; the
    // label inside is reckoned from the same side length.
    float const side = virtualScreen ? virtualScreen->GetBiggerWidth(64, 0.1f) : 64.0f;
    // Beside the header's text: the header is wider than its text, which it centres.
    Kiln::TextSimple* text = multiplayerHeader->GetTextObject();
    float const textWidth = text ? text->GetTextWidth() : 0.0f;
    gamesBadge =
        image("common/games_count.png", multiplayerHeader->GetWidth() / 2 + textWidth / 2 + 20, 40, side, side);
    gamesBadge->SetPivot(0.5f, 0.5f);
    layer(*gamesBadge, 7);
    gamesBadge->SetVisible(false);
    gamesBadge->SetName(Kiln::String("_onlineCounterBG"));
    multiplayerHeader->Add(Ptr<TEV::Component>(gamesBadge.Get()));
    // A new multiplayer mission counts as one more waiting game: with 2 games on turn and a new
    // mission the badge says 3. UpdateNumberOfGamesActiveUserIsOnTurn uses the same sum, and the
    // two must agree.
    int const waiting =
        game ? game->GetNumberOfGamesActiveUserIsOnTurn() + (game->IsNewMultiplayerMissionAvailable() ? 1 : 0) : 0;
    gamesBadgeLabel = label("fonts/amorpheus.fnt", 5, 5, side - 20, side - 24, Kiln::String::Format("%d", waiting), 40,
                            0, CIwColour{255, 255, 255, 255});
    gamesBadgeLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    gamesBadgeLabel->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    layer(*gamesBadgeLabel, 7);
    gamesBadge->Add(Ptr<TEV::Component>(gamesBadgeLabel.Get()));

    newsButton = image("mainMenu/news_button.png", 2560, 1000, 500, 290);
    newsButton->SetName(Kiln::String("_news"));
    newsButton->AcceptTap(false);
    root->Add(newsButton);
    newsLabel = label("#roboto", 30, 70, newsButton->GetWidth() - 110, newsButton->GetHeight() / 2 - 30,
                      CommonText("news"), 52, 0, sideTextColour);
    layer(*newsLabel, 4);
    margins(*newsLabel, 30);
    newsButton->Add(Ptr<TEV::Component>(newsLabel.Get()));
    // The button drifts for ever.
    newsButton->BeginAnimation();
    // Four legs of two seconds. The last one ends at 2560, 1000, where the button was placed, so
    // the endless repeat after eight seconds goes on without a jump.
    for (CIwFVec2 const to : {CIwFVec2(2580, 1005), CIwFVec2(2585, 995), CIwFVec2(2565, 1005), CIwFVec2(2560, 1000)}) {
        newsButton->SetPosition(to.x, to.y);
        newsButton->AddAnimPosKeyframe(2.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    newsButton->SetAnimInterpolation(2, TEV::Component::ANIM_POSITION_HASH);
    newsButton->SetAnimationRepeatCount(TEV::Component::ANIM_POSITION_HASH, 0);

    // The surface's middle is the middle of the right view: half a window in from the root's right
    // edge, and kRootExtraHeight further down, because the side views look that much lower than
    // the centre. OnScreenSizeChanged repeats this sum and has to follow a change made here.
    Kiln::VirtualScreen const* vs = virtualScreen;
    float const screenWidth = vs ? float(vs->virtualScreenWidth) : 1536.0f;
    float const screenHeight = vs ? float(vs->virtualScreenHeight) : 2048.0f;
    newsSurface =
        area(kRootWidth - screenWidth / 2, screenHeight / 2 + kRootExtraHeight, kRootWidth, root->GetHeight());
    newsSurface->SetPivot(0.5f, 0.5f);
    layer(*newsSurface, 7);
    margins(*newsSurface, 200);
    newsSurface->SetName(Kiln::String("_newsSurface"));
    root->Add(newsSurface);

    // The unread-news counter, placed by the view.
    newsBadge = new TEV::Area("common/games_count.png", TEV::Area::BG_IMAGE);
    newsBadge->SetPivot(0.5f, 0.5f);
    newsBadge->SetSize(96, 96);
    newsBadge->SetVisible(false);
    layer(*newsBadge, 7);
    newsBadgeLabel = label("fonts/amorpheus.fnt", 10, 12, 76, 72, Kiln::String(), 40, 0, CIwColour{255, 255, 255, 255});
    newsBadgeLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    newsBadgeLabel->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    newsBadge->Add(Ptr<TEV::Component>(newsBadgeLabel.Get()));
    // This parent is only the first one: MoveUnreadNewsCounterCenter and
    // MoveUnreadNewsCounterRight carry the badge between the extra label and the news button.
    extraLabel->Add(newsBadge);
}

// Built only in debug mode, so the three labels are null otherwise. The texts are fixed English
// and do not go through the string table.
void MainMenuScene::buildDebugEntries()
{
    TEV::Component* root = GetRoot();
    float const H = root->GetHeight();
    bugReportLabel = label("#roboto", 100, H - 80, 300, 128, Kiln::String("BugReport"), 60, 0, kDebugColour);
    Game* game = GetZUDeze();
    // The switch names what a tap would change to: while the list comes from the server it offers
    // the file.
    missionListSwitch = label("#roboto", 2260, H - 180, 1000, 100,
                              Kiln::String(game && game->missionListFromServer ? "Switch missionlist to FILE"
                                                                               : "Switch missionlist to SERVER"),
                              60, 0, kDebugColour);
    missionListSwitch->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    scriptListLabel = label("#roboto", 450, H - 80, 300, 128, Kiln::String("Scripts"), 60, 0, kDebugColour);
    for (TEV::BMLabel* l : {bugReportLabel.Get(), missionListSwitch.Get(), scriptListLabel.Get()}) {
        layer(*l, 7);
        l->AcceptTap(false);
        root->Add(Ptr<TEV::Component>(l));
    }
}

// These stand on the root above the right panel from the start, unlike the rest of that panel,
// which waits for the first look to the right. The company logo's file depends on the language,
// and on the old tablet the member stays null.
void MainMenuScene::buildSocialButtons(bool oldIPad)
{
    TEV::Component* root = GetRoot();
    float const d = notch();
    Game* game = GetZUDeze();
    if (!oldIPad) {
        Kiln::String logo("videos/company_logo_");
        logo.Append(game ? game->GetCurrentLanguageAsString() : Kiln::String("EN"));
        logo.Append(Kiln::String(".png"));
        companyLogo = image(logo.c_str(), 2555, d + 295, 190, 190);
        companyLogo->SetName(Kiln::String("_intro"));
        companyLogo->AcceptTap(false);
        root->Add(companyLogo);
    }
    facebookButton = image("common/fb.png", 2765, d + 328, 125, 125);
    facebookButton->SetName(Kiln::String("_facebook"));
    twitterButton = image("common/twitter.png", 2945, d + 325, 132, 132);
    twitterButton->SetName(Kiln::String("_twitter"));
    makerButton = image("common/tev.png", 3125, d + 328, 236, 125);
    makerButton->SetName(Kiln::String("_tev"));
    layer(*makerButton, 4);
    for (TEV::Area* button : {facebookButton.Get(), twitterButton.Get(), makerButton.Get()}) {
        button->AcceptTap(false);
        root->Add(Ptr<TEV::Component>(button));
    }
}

void MainMenuScene::buildVersionLine()
{
    Game* game = GetZUDeze();
    Kiln::String text = Kiln::Utils::getAppVersion();
    text.Append(Kiln::String(" - "));
    text.Append(Kiln::String::Format("%d", game ? game->GetClientApiVersion() : 0));
    Ptr<TEV::UITextArea> version = new TEV::UITextArea(text, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
    // Kept as a member so that a new window size can move the line along with the foot.
    versionLine = version;
    version->SetSize(300, 50);
    version->SetTextColor(255, 255, 255, 255);
    if (TEV::BMLabel* line = version->GetLabel())
        line->SetFontSize2Scale(30);
    layer(*version, 10);
    GetRoot()->Add(Ptr<TEV::Component>(version.Get()));
    // A little above the foot, where a screen's rim would hide it.
    version->SetPosition(0, GetRoot()->GetHeight() - kRootExtraHeight - 70);
    version->CenterX();
}

float MainMenuScene::screenWidth() const
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* virtualScreen = game ? game->GetVirtualScreen() : nullptr;
    return virtualScreen ? float(virtualScreen->virtualScreenWidth) : 1536.0f;
}

// For a window 1000 units wider than the cockpit this gives 500 + 200 = 700; for a narrower one
// the 200 alone remain, which is exactly the most that look() shifts a background.
float MainMenuScene::sideBeyond() const
{
    // The space behind the side panels reaches past the picture when the window is wider
    // than the whole cockpit, and by the backgrounds' own shift.
    return std::max(0.0f, (screenWidth() - kRootWidth) / 2) + 200.0f;
}

// Compares with the height of the visible part, not of the root, which is taller by the extra
// strip. A square window counts as portrait.
bool MainMenuScene::landscape() const
{
    return screenWidth() > rootHeight() - kRootExtraHeight;
}

CIwFVec2 MainMenuScene::centreAvatarAt() const
{
    float const H = GetRoot()->GetHeight();
    return CIwFVec2(centreLayout().avatarX, H - 1180);
}

CIwFVec2 MainMenuScene::centreBoxAt() const
{
    // In landscape against the centre's frame on the right, clear of the menu's lines.
    float const H = GetRoot()->GetHeight();
    return CIwFVec2(centreLayout().boxX, H - 1370);
}

// Its right edge lies at 1024 whatever the reach beyond, because X and width change by the same
// amount; there it meets the centre's background. Calling it again does nothing.
void MainMenuScene::makeLeftBackground()
{
    if (bgLeft)
        return;
    float const beyond = sideBeyond();
    bgLeft = image("mainMenu/bg_left.jpg", -beyond, 0, 1024 + beyond, GetRoot()->GetHeight() - 255);
    layer(*bgLeft, -1);
    // Behind everything of the cockpit, as the panel's frame that follows it.
    GetRoot()->AddAfter(bgLeft, bgCenter.Get());
}

// Here the left edge is the fixed one, at 2560 where the centre's background ends, and the reach
// is added to the width.
void MainMenuScene::makeRightBackground()
{
    if (bgRight)
        return;
    bgRight = image("mainMenu/bg_right.jpg", 2560, 0, 994 + sideBeyond(), GetRoot()->GetHeight() - 255);
    layer(*bgRight, -1);
    GetRoot()->AddAfter(bgRight, bgCenter.Get());
}

void MainMenuScene::buildFrame(const Frame& frame, TEV::Component* behind, Ptr<TEV::Area>& top, Ptr<TEV::Area>& bottom,
                               Ptr<TEV::Area>& middle)
{
    // The frame goes right above the space behind it: what the panel shows from the start
    // stays in front.
    TEV::Component* root = GetRoot();
    // Each piece is inserted after the one before it, so the order from the back is space, top,
    // bottom, middle. The last two arguments come back as bottom and then middle, which is easy to
    // swap in a call.
    float const H = root->GetHeight();
    top = image(frame.top, frame.x, 0, frame.width, 798);
    root->AddAfter(top, behind);
    bottom = image(frame.bottom, frame.x, H - 1505, frame.width, 1505);
    root->AddAfter(bottom, top.Get());
    // It starts at the top piece's lower edge, 798, and ends at H - 1292. The bottom piece begins
    // at H - 1505, so the two overlap by 213 units and no gap opens at any height of the root.
    // OnScreenSizeChanged stretches this piece with the same formula.
    middle = image(frame.middle, frame.middleX, top->GetBottom(), frame.middleWidth, H - 1292 - top->GetHeight());
    root->AddAfter(middle, bottom.Get());
}

// The background comes first because the frame is inserted after it. The test on leftTop makes a
// second call harmless: a wide window builds the frame from the start, and the first look to the
// left asks for it again.
void MainMenuScene::makeLeftFrame()
{
    makeLeftBackground();
    if (!leftTop)
        buildFrame(Frame{"mainMenu/leftTop.png", "mainMenu/leftBottom.png", "mainMenu/leftMiddle.png", 0, 1024, 0, 104},
                   bgLeft.Get(), leftTop, leftBottom, leftMiddle);
}

void MainMenuScene::makeRightFrame()
{
    makeRightBackground();
    if (!rightTop)
        buildFrame(
            Frame{"mainMenu/rightTop.png", "mainMenu/rightBottom.png", "mainMenu/rightMiddle.png", 2560, 994, 3457, 97},
            bgRight.Get(), rightTop, rightBottom, rightMiddle);
}

void MainMenuScene::makeSidesSeenFromTheCentre()
{
    // A window wider than the centre view sees the side panels' edges, and the labels on
    // them, from the start: they stand on their frames, not on the bare space.
    if (screenWidth() <= 1536)
        return;
    makeLeftFrame();
    makeRightFrame();
}

// Runs on the first change to the left view; the flag set here keeps look() from building the
// panel twice. After it accountNameLabel exists, which the cloud notice and the online notice of
// the left view depend on.
void MainMenuScene::LoadLeftSideResources()
{
    leftSideLoaded = true;
    TEV::Component* root = GetRoot();
    float const d = notch();
    makeLeftFrame();

    Shown const shown = shownProfile();
    if (!accountBox) {
        accountBox = image("mainMenu/input_border.png", 145, 160, 781, 129);
        accountBox->AcceptTap(false);
        profilePanel->Add(Ptr<TEV::Component>(accountBox.Get()));
        onlineAsLabel =
            label("fonts/amorpheus.fnt", 155, 120, 600, 40, CommonText("menu_online_as"), 30, 0, sideTextColour);
        onlineAsLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        onlineAsLabel->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
        onlineAsLabel->minimalRealHeight = 0.09f;
        onlineAsLabel->CheckMinimalRealHeight();
        profilePanel->Add(Ptr<TEV::Component>(onlineAsLabel.Get()));
        accountNameLabel = label("#roboto", 35, 2, 700, 120, shown.account, 45, 0, sideTextColour);
        accountNameLabel->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        accountBox->Add(Ptr<TEV::Component>(accountNameLabel.Get()));
        manageButton = new TEV::UITextButton(CommonText("prof_online_manage").c_str(), "common/button_trimed.png",
                                             TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "#roboto");
        manageButton->SetTextColor(0, 184, 232, 255);
        if (TEV::BMLabel* caption = manageButton->GetLabel())
            caption->SetFontSize2Scale(40);
        manageButton->SetSize(250, 100);
        manageButton->SetPadding(10, 20, 10, 20);
        // Placed by the label's width of 700, so the button starts at 440 and ends at 690, inside
        // the account box.
        manageButton->SetPosition(accountNameLabel->GetWidth() - 260, 10);
        // The tap goes to the account box below it.
        manageButton->SetIgnoreInput(true);
        // UpdateData changes this whenever the profile or its account does.
        manageButton->SetVisible(shown.hasAccount);
        accountNameLabel->Add(Ptr<TEV::Component>(manageButton.Get()));
    }
    Game* game = GetZUDeze();
    if (!servicesButton) {
        TEV::GameSocialServices const* services = game ? &game->GetGameSocialServices() : nullptr;
        // Google Play decides the picture first; anything else gets the Game Center one. Game
        // Center counts as available only with screens of its own.
        bool const googlePlay = services && services->GetService(TEV::GooglePlayServices::CLASS_NAME);
        auto const* center =
            services ? dynamic_cast<TEV::GameCenter const*>(services->GetService(TEV::GameCenter::CLASS_NAME))
                     : nullptr;
        bool const gameCenter = center && center->HasOwnScreens();
        // Button and rope are made in either case, but without a usable service they are not added
        // to the root and so are neither drawn nor tapped. The set pointers alone do not mean that
        // the button is there.
        servicesButton = image(googlePlay ? "mainMenu/googleplay.png" : "mainMenu/gc.png", 544, d + 309, 185, 163);
        // From -90 the rope reaches down to d + 330, while the button begins at d + 309, so its
        // end is hidden behind the button by 21 units. The account rope below comes to the same
        // end from a moved start and a fixed length.
        servicesRope = image("mainMenu/rope.png", 627, -90, 17, d + 420);
        // Without a game service there is nothing to sign in to, and without its screens
        // nothing to open.
        if (googlePlay || gameCenter) {
            servicesButton->AcceptTap(false);
            root->Add(servicesRope);
            root->Add(servicesButton);
        }
    }
    accountRope = image("mainMenu/rope.png", 910.5f, d - 90, 17, 420);
    root->Add(accountRope);
    accountButton = image("common/tev_account_logo_button.png", 779, d + 309, 279, 163);
    // It hangs in front of the centre's frame, which it reaches into.
    layer(*accountButton, 3);
    accountButton->AcceptTap(false);
    root->Add(accountButton);
}

// Runs on the first change to the right view and needs newsSurface from buildCounters. Until then
// the news window's pieces are null, and ShowNews and SetNewsWindowHeight return without doing
// anything.
void MainMenuScene::LoadRightSideResources()
{
    rightSideLoaded = true;
    TEV::Component* root = GetRoot();
    float const H = root->GetHeight();
    makeRightFrame();
    if (!rateUsDisplay) {
        rateUsDisplay = image("mainMenu/RateUsDisplay.png", 2874, 500, 732, 319);
        rateUsDisplay->AcceptTap(false);
        root->Add(rateUsDisplay);
        rateUsLabel = label("#roboto", 82, 129, 390, 110, CommonText("rate_us"), 45, 0, sideTextColour);
        margins(*rateUsLabel, 100);
        rateUsLabel->AcceptTap(false);
        rateUsDisplay->Add(Ptr<TEV::Component>(rateUsLabel.Get()));
        if (!firstGenerationIPad()) {
            Ptr<TEV::Area> grille =
                image("mainMenu/cingrlatka.png", 200, rateUsDisplay->GetHeight() - 20, 202.5f, 356.5f);
            layer(*grille, 0);
            rateUsDisplay->Add(grille);
        }
    }
    creditsLabel = label("#roboto", 3102, H - 1038, 320, 112, CommonText("credits"), 45, 0.12f, sideTextColour);
    creditsLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    margins(*creditsLabel, 100);
    creditsLabel->AcceptTap(false);
    root->Add(creditsLabel);
    // Beside the pile of boxes it names, on the panel's dark ground: over the boxes' light
    // wood the blue words did not read.
    moreGamesLabel = label("#roboto", kRootWidth - kBoxPileWidth - 230, H - 216, 220, 150, CommonText("more_games"), 45,
                           -0.1f, sideTextColour);
    moreGamesLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    margins(*moreGamesLabel, 100);
    layer(*moreGamesLabel, 5);
    moreGamesLabel->SetName(Kiln::String("more_games"));
    root->Add(moreGamesLabel);

    // The news window's three pieces, shown by the news button.
    float const w = newsSurface->GetWidth();
    float const h = newsSurface->GetHeight();
    // The three pieces are folded together around the surface's middle: the top of 282 ends 1 unit
    // above it, the middle is 2 high and the bottom of 156 begins 1 unit below. Together that is
    // 440, the height ShowNews folds the window back to.
    newsTop = image("mainMenu/news_window_top.png", w / 2, h / 2 - 142, 1320, 282);
    newsClose = image("common/close_win.png", newsTop->GetWidth() - 120, 150, 82, 82);
    margins(*newsClose, 50);
    // As a child of the top piece the close button travels with it when the window opens.
    newsTop->Add(newsClose);
    newsMiddle = image("mainMenu/news_window_middle.png", w / 2, h / 2, 1320, 2);
    newsBottom = image("mainMenu/news_window_bottom.png", w / 2, h / 2 + 79, 1320, 156);
    for (TEV::Area* piece : {newsTop.Get(), newsMiddle.Get(), newsBottom.Get()}) {
        piece->SetPivot(0.5f, 0.5f);
        piece->SetVisible(false);
        margins(*piece, 200);
        newsSurface->Add(Ptr<TEV::Component>(piece));
    }
}

// Places the view for the member screen, so the caller sets that first. The centre is seen from
// the root's top, the sides kRootExtraHeight lower. Example for the centre: a window 1600 wide
// starts at 1024 - 32 = 992 and shows 32 units of either side panel.
void MainMenuScene::placeCamera()
{
    if (!camera)
        return;
    // A window wider than the centre's pictures keeps them in its middle; a side view stops
    // where the cockpit ends, and a window wider than the whole cockpit keeps it in its middle.
    float const w = screenWidth();
    // The right view starts at 2018, or further left when the window would otherwise look past the
    // root's right edge; a window wider than the root would give a negative value, which is held
    // at 0.
    float const side = screen == SCREEN_LEFT ? 0.0f : std::max(0.0f, std::min(2018.0f, kRootWidth - w));
    CIwFVec2 const at = screen == SCREEN_CENTER ? CIwFVec2(1024 + (1536 - w) / 2, 0)
                        : w >= kRootWidth       ? CIwFVec2((kRootWidth - w) / 2, kRootExtraHeight)
                                                : CIwFVec2(side, kRootExtraHeight);
    // Both the wanted and the shown position are set, so the view jumps. look() puts the shown one
    // back when it wants a pan.
    camera->pos = at;
    camera->curPos = at;
    camera->dirty = true;
}

// The one source of chance for lamps, debris and hints. A draw may be exactly 1, so a draw times n
// has to be held below n before it serves as an index.
float MainMenuScene::looks() const
{
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

namespace {
const float kPanTime = 1.0f;
const Kiln::AnimEaseType kPanEase = Kiln::ANIM_EASE_CUB_INOUT;

// A moving part of the view change: what runs on it stops (the named track only, so that a
// planet keeps turning), and what is set next becomes a new animation.
void begin(TEV::Component* c, bool animated, const char* onlyTrack = nullptr)
{
    if (!c || !animated)
        return;
    if (onlyTrack)
        c->RemoveAnimation(onlyTrack);
    else
        c->clearAnimations();
    c->BeginAnimation();
}

// A quick fade-in where it now sits.
void fadeIn(TEV::Component* c)
{
    // The order is what makes the fade: alpha 0 is set before BeginAnimation and is the start, 255
    // is set after it and is the goal that the keyframe records. The same pattern of begin, set,
    // keyframe runs through the whole scene.
    c->clearAnimations();
    c->SetModelAlpha(0);
    c->BeginAnimation();
    c->SetModelAlpha(255);
    c->AddAnimationKeyframe(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

// Closes what begin() opened, with the pan's time and ease, so that a moved part arrives together
// with the camera. Without animation, or for a part that does not exist, nothing is to be closed.
void keyframe(TEV::Component* c, bool animated)
{
    if (c && animated)
        c->AddAnimationKeyframe(kPanTime, kPanEase, kPanEase);
}

// Shown or hidden, cross-faded when animated.
void fade(TEV::Component* c, bool on, bool animated)
{
    if (!c)
        return;
    // Without animation begin() does nothing and show() takes effect at once; with it the alpha
    // set by show() becomes the goal of the fade.
    begin(c, animated);
    show(c, on);
    if (animated)
        c->CommitAnimation(kPanTime, Kiln::ANIM_EASE_NONE);
}
}  // namespace

// The one place that changes the view. The missing side is built first, because the steps below
// move its parts; then the camera, the backgrounds, the labels, the avatar and the badges each go
// to their place for the new view. Places are fixed per view and not relative to the last one, so
// it may be called for the view already shown, as OnScreenSizeChanged does to put everything
// right.
void MainMenuScene::look(Screen to, bool animated)
{
    if (to == SCREEN_LEFT && !leftSideLoaded)
        LoadLeftSideResources();
    if (to == SCREEN_RIGHT && !rightSideLoaded)
        LoadRightSideResources();
    Game* game = GetZUDeze();
    if (auto* profile = dynamic_cast<Profile*>(game ? game->GetActiveProfile().Get() : nullptr))
        profile->SetHasSeenMenuSide(true);
    // Set before the camera is placed and the counters are updated, since placeCamera and
    // UpdateNumberOfGamesActiveUserIsOnTurn read it.
    screen = to;
    float const shift = to == SCREEN_LEFT ? -200.0f : to == SCREEN_RIGHT ? 200.0f : 0.0f;
    if (camera && animated) {
        // A pan still running is dropped, or its keys would pull the camera on to the former goal.
        if (Kiln::AnimTimeline* timeline = camera->GetTimeline())
            timeline->clear();
        // Saved first, because placeCamera overwrites the shown position with the goal.
        CIwFVec2 const from = camera->curPos;
        placeCamera();
        // The pan starts from what is shown.
        camera->curPos = from;
        camera->lastKeyPos = from;
        camera->BeginAnimation();
        camera->CommitAnimation(kPanTime, kPanEase, kPanEase);
    } else {
        placeCamera();
    }
    // The backgrounds and planets move a little less than the view: they lie further away.
    float const beyond = sideBeyond();
    // From the centre to the left view a window 1536 wide travels 1024 units. The backgrounds go
    // 200 the same way and so cross the window by 824; the planets go 100 and cross it by 924. All
    // three backgrounds take the same shift, so no gap opens between them.
    auto moveX = [&](TEV::Component* c, float x, const char* onlyTrack) {
        if (!c)
            return;
        begin(c, animated, onlyTrack);
        c->SetX(x);
        keyframe(c, animated);
    };
    moveX(bgLeft.Get(), 0 + shift - beyond, nullptr);
    moveX(bgCenter.Get(), 1024 + shift, nullptr);
    moveX(bgRight.Get(), 2560 + shift, nullptr);
    if (planet && planetTwin && planetLens) {
        // They keep turning: only their move is replaced.
        moveX(planet.Get(), 1800 + shift / 2, TEV::Component::ANIM_POSITION_HASH);
        moveX(planetTwin.Get(), 1800 + shift / 2, TEV::Component::ANIM_POSITION_HASH);
        moveX(planetLens.Get(), 1820 + shift / 2, TEV::Component::ANIM_POSITION_HASH);
    }
    // The name goes with the centre: in the right view the avatar waits at the centre's foot,
    // where a window showing the whole cockpit would see the name over it.
    fade(profileNameLabel.Get(), to == SCREEN_CENTER, animated);
    fade(leftBackLabel.Get(), to == SCREEN_LEFT, animated);
    fade(extraLabel.Get(), to != SCREEN_RIGHT, animated);
    fade(rightBackLabel.Get(), to == SCREEN_RIGHT, animated);
    if (avatarHolder) {
        // Where it is seen now: a change during another starts from there.
        float const shownX = animated ? avatarHolder->animatedValues[TEV::Component::PARAM_X] : avatarHolder->GetX();
        begin(avatarHolder.Get(), animated);
        // In the left view the avatar sits upright on the panel; in the other two it leans by
        // 0.15. The centre's place depends on the window, hence the call.
        CIwFVec2 const at = to == SCREEN_LEFT    ? CIwFVec2(370, 700)
                            : to == SCREEN_RIGHT ? CIwFVec2(1200, 1310)
                                                 : centreAvatarAt();
        avatarHolder->SetPosition(at.x, at.y);
        avatarHolder->SetAngle(to == SCREEN_LEFT ? 0.0f : 0.15f);
        // The picture jumps towards the player when it comes over from the other side.
        bool const pop = animated && (to == SCREEN_LEFT    ? shownX > 1113
                                      : to == SCREEN_RIGHT ? shownX < 1013
                                                           : shownX < 1113);
        if (pop) {
            // Half the pan up to 1.2 and half back to 1. Scale has tracks of its own here, so that
            // place and angle, added below, can run over the whole pan.
            for (float const scale : {1.2f, 1.0f}) {
                avatarHolder->SetScaleXY(scale, scale);
                avatarHolder->AddAnimationKeyframe(TEV::Component::ANIM_SCALEX_HASH, kPanTime / 2, kPanEase, kPanEase,
                                                   true);
                avatarHolder->AddAnimationKeyframe(TEV::Component::ANIM_SCALEY_HASH, kPanTime / 2, kPanEase, kPanEase,
                                                   true);
            }
        } else {
            avatarHolder->SetScaleXY(1, 1);
        }
        if (animated) {
            avatarHolder->AddAnimPosKeyframe(kPanTime, kPanEase, kPanEase);
            avatarHolder->AddAnimRotKeyframe(kPanTime, kPanEase, kPanEase);
        }
    }
    // Starts a pop-in of the games badge. An animated change clears that again a few lines down
    // and fades the badge instead, and the visibility decided there is the one that holds, so this
    // call must stay before that block.
    UpdateNumberOfGamesActiveUserIsOnTurn();
    fade(menu.Get(), to == SCREEN_CENTER, animated);
    // The hint lies on the centre's dashboard: a side view would cut it at its edge.
    fade(hintLabel.Get(), to == SCREEN_CENTER && !hintHeldForWelcome, animated);
    fade(profilePanel.Get(), to == SCREEN_LEFT, animated);
    if (gamesBadge) {
        begin(gamesBadge.Get(), animated);
        show(gamesBadge.Get(), to == SCREEN_CENTER && game && game->ShowOnlineCounter());
        // On the way to the centre the badge is given an ordinary keyframe, on the way out a
        // committed fade; without animation it needs neither.
        if (animated && to == SCREEN_CENTER)
            gamesBadge->AddAnimationKeyframe(kPanTime, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        else if (animated)
            gamesBadge->CommitAnimation(kPanTime, Kiln::ANIM_EASE_NONE);
    }
    // For the left view the box is left where it is, in the centre or on the pile.
    if (gameBox && (to == SCREEN_CENTER || (to == SCREEN_RIGHT && boxPile))) {
        begin(gameBox.Get(), animated);
        if (to == SCREEN_CENTER) {
            gameBox->SetPosition(centreBoxAt().x, centreBoxAt().y);
            gameBox->SetScaleXY(1, 1);
        } else {
            // The scale is set before the place, which reads it: 480 * 0.9 = 432 is the drawn
            // height. With the pile's top at H - 432 the box goes to H - 714 and sinks 150 units
            // behind the pile's upper edge.
            gameBox->SetScaleXY(0.9f, 0.9f);
            gameBox->SetPosition(3200, boxPile->GetTop() - gameBox->GetHeight() * gameBox->GetScaleY() + 150);
        }
        gameBox->SetAngle(0);
        keyframe(gameBox.Get(), animated);
    }
    if (to == SCREEN_CENTER)
        MoveUnreadNewsCounterCenter();
    else if (to == SCREEN_RIGHT)
        MoveUnreadNewsCounterRight();
    else
        MoveUnseenStatisticsMarkToLeft(animated);
}

// Besides turning the view this signs in to the game service and reports the rank score, because
// the left panel carries the achievements and the leaderboard. The score needs an online account.
void MainMenuScene::LookLeft(bool animated)
{
    look(SCREEN_LEFT, animated);
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->GetGameSocialServices().SignIn();
    if (Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount())
        game->GetGameSocialServices().ReportScore(game->GetLeaderboardName().c_str(), account->rankScore);
}

void MainMenuScene::LookCenter(bool animated)
{
    look(SCREEN_CENTER, animated);
}

void MainMenuScene::LookRight(bool animated)
{
    look(SCREEN_RIGHT, animated);
}

// Refreshes number and place of the badge and lets it pop in anew. Called by look() and needed
// whenever the list under the multiplayer header opens or closes, because the badge belongs beside
// the online entry then.
void MainMenuScene::UpdateNumberOfGamesActiveUserIsOnTurn()
{
    Game* game = GetZUDeze();
    if (!gamesBadge || !gamesBadgeLabel || !multiplayerHeader || !menu)
        return;
    int const n =
        game ? game->GetNumberOfGamesActiveUserIsOnTurn() + (game->IsNewMultiplayerMissionAvailable() ? 1 : 0) : 0;
    gamesBadge->SetVisible(n >= 1 && screen != SCREEN_RIGHT);
    gamesBadgeLabel->SetText(Kiln::String::Format("%d", n).c_str());
    // It pops in beside the online entry when the modes show, else beside the header.
    gamesBadge->clearAnimations();
    gamesBadge->BeginAnimation();
    gamesBadge->SetModelAlpha(0);
    gamesBadge->SetScaleXY(0, 0);
    // In the first 0.1 seconds the badge shrinks away where it was; the second keyframe, 0.8
    // seconds long, carries it to its new place and back to full size.
    gamesBadge->AddAnimationKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    float const half = multiplayerHeader->GetWidth() / 2;
    if (menu->IsExpanded(multiplayerHeader.Get()) && onlineEntry) {
        Kiln::TextSimple* text = onlineEntry->GetTextObject();
        // The badge stays a child of the header, so the entry's Y is turned into one that counts
        // from the header.
        gamesBadge->SetPosition(half + (text ? text->GetTextWidth() : 0.0f) / 2 + 20,
                                onlineEntry->GetY() - multiplayerHeader->GetY() + 50);
    } else {
        Kiln::TextSimple* text = multiplayerHeader->GetTextObject();
        gamesBadge->SetPosition(half + (text ? text->GetTextWidth() : 0.0f) / 2 + 20, 40);
    }
    gamesBadge->SetModelAlpha(255);
    gamesBadge->SetScaleXY(1, 1);
    gamesBadge->AddAnimationKeyframe(0.8f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void MainMenuScene::SetLeaderboardScore(float score)
{
    if (!scoreLabel)
        return;
    // Written as a negation so that a score that is not a number is hidden too, along with 0 and
    // negative ones.
    if (!(score > 0)) {
        scoreLabel->SetVisible(false);
        return;
    }
    scoreLabel->SetVisible(true);
    // Rounds to the nearest whole rank: 2.5 gives 3 and 2.4 gives 2. A score of 0.3 would round to
    // 0 and is raised to 1, the best rank there is.
    int const rank = std::max(1, int(std::floor(double(score) + 0.5)));
    // The rank sits under a line break with the rank sign after it.
    Kiln::String parameter("<br />");
    parameter.Append(Kiln::String::Format("%d\xc3\xb0", rank));
    Kiln::String const text = gameStrings ? gameStrings->Msg(Kiln::String("top_rank"), parameter) : parameter;
    // Markup mode is needed for the line break in the parameter.
    scoreLabel->SetText(text, Kiln::TEXT_MODE_MARKUP);
}

const char* const MainMenuScene::kNewsTimeFile = "last_seen_news_time";
// Has to satisfy twelveDigits like any stored time, since it stands in for one in the address.
const char* const MainMenuScene::kFirstNewsTime = "140901010101";
// This name is put behind the profile's directory, so each pilot sees the notice once. The two
// names below are used as they are, without a directory, and so hold for all profiles together.
const char* const MainMenuScene::kStatisticsSeenFile = "statCheck.txt";
const char* const MainMenuScene::kOnlineHintSeenFile = "onNotCheck.txt";
const char* const MainMenuScene::kCloudHintSeenFile = "clNotCheck.txt";

namespace {
// The hosts of the news service and of the account service (production and test).
const char* const kNewsHostSetting = "newsHost";
const char* const kAccountHostSetting = "accountHost";
const char* const kAccountTestHostSetting = "accountTestHost";

// The form that WriteLastSeenNewsTime stores: six fields of two digits, from the year to the
// second. Only the form is checked, so 99 as a month would pass.
bool twelveDigits(const Kiln::String& text)
{
    if (text.length() != 12)
        return false;
    for (int i = 0; i < 12; ++i)
        if (text.c_str()[i] < '0' || text.c_str()[i] > '9')
            return false;
    return true;
}

// Works on a copy because URLEncode changes the string in place. The four signs passed are those
// that may stand unescaped in an address besides letters and digits.
Kiln::String encoded(const Kiln::String& value)
{
    Kiln::String out = value;
    out.URLEncode("-_.~");
    return out;
}

// Digits and a minus sign need no escaping; the overload lets numbers and texts be written alike
// when an address is put together.
Kiln::String encoded(int value)
{
    return Kiln::String::Format("%d", value);
}

// A missing game, config or key all give an empty text, which noServerAt reads as no server.
Kiln::String setting(const char* key)
{
    Game* game = GetZUDeze();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    return config && config->HasKey(key) ? config->GetValueAsString(key) : Kiln::String();
}

// Only web pages open: anything else an address could be is refused.
bool webAddress(const Kiln::String& address)
{
    // The scheme must stand at position 0. A text that merely contains one further on is refused,
    // and so is an empty one.
    bool const ok = address.find("https://", true) == 0 || address.find("http://", true) == 0;
    if (!ok)
        S3E_TRACE("GAME", "Main menu: \"%s\" is no web page and is not opened", address.c_str());
    return ok;
}

// A host that cannot serve: none configured, or a name (before any port) of the reserved
// ".invalid" domain.
bool noServerAt(const Kiln::String& configured)
{
    // Traced for "A.Invalid:80": the port goes, the rest becomes "a.invalid" and ends in the
    // reserved part, so there is no server. "ainvalid" lacks the dot and counts as a real host.
    // Without a colon substr takes the whole text.
    std::string host(configured.c_str());
    host = host.substr(0, host.find(':'));
    // The character passes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 would have.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string reserved = ".invalid";
    return host.empty() || host == "invalid" ||
           (host.size() > reserved.size() &&
            host.compare(host.size() - reserved.size(), reserved.size(), reserved) == 0);
}

// The sections of the bundle's list of the maker's games; null when it cannot be read.
Ptr<Kiln::Config> bundledMoreGames()
{
    const char* const path = "rom://moreGames/config.yaml";
    Ptr<Kiln::Config> const list = Kiln::File::fileExists(path) ? Kiln::Config::LoadFromYaml(path) : nullptr;
    // The tests build on each other from left to right: a node is asked for a key only once it is
    // known to be a map, and the type of "sections" only once the key is there.
    if (!list || !list->IsMap() || !list->HasKey("sections") || !(*list)["sections"].IsSeq()) {
        S3E_TRACE("GAME", "Main menu: \"%s\" holds no list of sections", path);
        return nullptr;
    }
    return Ptr<Kiln::Config>(&(*list)["sections"]);
}

int surfaceWidth()
{
    return s3eSurfaceGetInt(S3E_SURFACE_WIDTH);
}

int surfaceHeight()
{
    return s3eSurfaceGetInt(S3E_SURFACE_HEIGHT);
}
}  // namespace

// The result has twelve digits in every case: a missing or damaged file gives the first time, from
// which on all news count as new.
Kiln::String MainMenuScene::ReadLastSeenNewsTime()
{
    if (!Kiln::File::fileExists(kNewsTimeFile))
        return Kiln::String(kFirstNewsTime);
    Ptr<Kiln::Config> const stored = Kiln::Config::LoadFromBinaryFile(kNewsTimeFile, Kiln::Config::COMPRESSION_NONE);
    Kiln::String const time = stored && stored->IsMap() && stored->HasKey("timestamp")
                                  ? stored->GetValueAsString("timestamp")
                                  : Kiln::String();
    if (twelveDigits(time))
        return time;
    S3E_TRACE("GAME", "Main menu: \"%s\" is damaged: the news are new since the first time", kNewsTimeFile);
    return Kiln::String(kFirstNewsTime);
}

// Belongs after the address has been made from the old time. Written before that, it would ask the
// server for news since this very moment and the page would come up empty.
void MainMenuScene::WriteLastSeenNewsTime()
{
    // The timer counts milliseconds since the epoch and time_t seconds, hence the division. The
    // time is kept in UTC, so a change of the time zone does not shift it.
    time_t const now = time_t(int64_t(s3eTimerGetUTC()) / 1000);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    // Two digits per field make exactly the twelve that twelveDigits asks for on the way back.
    std::strftime(text, sizeof text, "%y%m%d%H%M%S", &utc);
    Ptr<Kiln::ConfigMapping> stored = new Kiln::ConfigMapping;
    stored->Set("timestamp", text);
    if (!stored->SaveAsBinaryFile(kNewsTimeFile, Kiln::Config::COMPRESSION_NONE))
        S3E_TRACE("GAME", "Main menu: \"%s\" could not be written", kNewsTimeFile);
}

// The values go without names, joined by "&", so the server knows them by their order alone: time,
// language, device, dots per inch, width, height. A value may not be left out or moved. The device
// is given as "iPad" on every platform, and a malformed time is replaced by the first one.
Kiln::String MainMenuScene::GetNewsURL(const Kiln::String& lastSeen) const
{
    Game* game = GetZUDeze();
    Kiln::Options const* options = game ? game->GetOptions() : nullptr;
    Kiln::String address("https://");
    address.Append(setting(kNewsHostSetting));
    address.Append(Kiln::String("/index.php?"));
    Kiln::String const values[] = {
        encoded(twelveDigits(lastSeen) ? lastSeen : Kiln::String(kFirstNewsTime)),
        encoded(options ? options->GetLanguage() : Kiln::String("EN")),
        encoded(Kiln::String("iPad")),
        encoded(int(Kiln::VirtualScreen::GetScreenDPI())),
        encoded(surfaceWidth()),
        encoded(surfaceHeight()),
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        if (i)
            address.Append(Kiln::String("&"));
        address.Append(values[i]);
    }
    return address;
}

// Two forms: with an online account the page gets the player, the colour and the mark for a view
// inside the app; without one it gets just what it needs to draw a general list.
Kiln::String MainMenuScene::GetLeaderboardURL() const
{
    Game* game = GetZUDeze();
    Kiln::Options const* options = game ? game->GetOptions() : nullptr;
    Kiln::String const language = encoded(options ? options->GetLanguage() : Kiln::String("EN"));
    Kiln::String const dpi = encoded(int(Kiln::VirtualScreen::GetScreenDPI()));
    // The login server with index 0 is the production one; with any other the test host is asked,
    // so that the accounts and the page belong together. Without a game production is assumed.
    bool const production = !game || game->GetActiveLoginServerIndex() == 0;
    Kiln::String address("https://");
    address.Append(setting(production ? kAccountHostSetting : kAccountTestHostSetting));
    address.Append(Kiln::String("/stat.php"));
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (profile && profile->onlineAccount) {
        // A profile can only have come from the game, so the pointer needs no test in this branch.
        address.Append(Kiln::String("?gameID=") + encoded(game->GetGameID()));
        address.Append(Kiln::String("&userID=") + encoded(profile->onlineAccount->GetUserID()));
        address.Append(Kiln::String("&color=") + encoded(int(profile->GetFavouriteColor())));
        address.Append(Kiln::String("&width=") + encoded(surfaceWidth()));
        address.Append(Kiln::String("&dpi=") + dpi);
        address.Append(Kiln::String("&lang=") + language);
        address.Append(Kiln::String("&inapp=1"));
    } else {
        address.Append(Kiln::String("?gameID=1&width=") + encoded(surfaceWidth()));
        address.Append(Kiln::String("&dpi=") + dpi);
        address.Append(Kiln::String("&lang=") + language);
    }
    return address;
}

// Opens or folds the news window. All three pieces and the close button must exist, so before the
// first look to the right this does nothing. Each piece goes through the same steps in both
// directions: stop what runs, begin, set alpha and size, then one keyframe that turns the
// difference into movement.
void MainMenuScene::ShowNews(bool on)
{
    if (!newsSurface || !newsTop || !newsMiddle || !newsBottom || !newsClose)
        return;
    // Open, the window takes the taps and swipes: the cockpit does not turn under it.
    newsSurface->AcceptTap(!on);
    newsSurface->AcceptDrag(!on);
    newsSurface->AcceptSwipe(!on);
    newsClose->AcceptTap(!on);
    TEV::Area* const pieces[] = {newsTop.Get(), newsMiddle.Get(), newsBottom.Get()};
    for (TEV::Area* piece : pieces) {
        piece->clearAnimations();
        if (on)
            piece->SetVisible(true);
        piece->BeginAnimation();
    }
    if (on) {
        for (TEV::Area* piece : pieces)
            piece->SetModelAlpha(255);
        Game* game = GetZUDeze();
        Kiln::VirtualScreen const* vs = game ? game->GetVirtualScreen() : nullptr;
        float const screenHeight = vs ? float(int(vs->virtualScreenHeight)) : 2048.0f;
        // On a screen 2048 high without an offset at the rim this gives 1848, which leaves 100
        // units above and below.
        SetNewsWindowHeight(screenHeight - 200 - 2 * IphoneXHelper::GetOffsetB());
    } else {
        for (TEV::Area* piece : pieces) {
            piece->SetVisible(false);
            piece->SetModelAlpha(0);
        }
        SetNewsWindowHeight(440);
    }
    // Comes after alpha, size and place have been set, because it records them as the goal reached
    // in 0.4 seconds.
    for (TEV::Area* piece : pieces)
        piece->AddAnimationKeyframe(0.4f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    Game* game = GetZUDeze();
    if (on) {
        // The page is opened when the window has come to rest: its rectangle is taken from the
        // middle piece in surface pixels and would be wrong while that piece still grows. On
        // closing, the page goes at once and the unread count is asked again, since the news have
        // now been read.
        newsTop->SetAnimationStoppedCallback([this] { ShowNewsWebView(); }, nullptr);
    } else if (game) {
        game->CloseWebView();
        game->AskUnreadNewsCount();
    }
    newsShown = on;
}

// Stretches the middle piece so that the three fill the height, and sets them around the surface's
// middle. For 1848 the stretch m is 1848 - 282 - 156 = 1410; the top goes to h / 2 - 891 and the
// bottom to h / 2 + 783. Heights below 440 leave m at 2.
void MainMenuScene::SetNewsWindowHeight(float height)
{
    if (!newsSurface || !newsTop || !newsMiddle || !newsBottom)
        return;
    float const m = std::max(2.0f, height - newsTop->GetHeight() - newsBottom->GetHeight());
    float const w = newsSurface->GetWidth();
    float const h = newsSurface->GetHeight();
    // The 90 extra let the middle reach 45 units under the bottom piece, so no seam shows. Whoever
    // reckons the window's height back from its pieces must take them off again, as
    // OnScreenSizeChanged does.
    newsMiddle->SetSize(newsMiddle->GetWidth(), m + 90);
    newsTop->SetPosition(w / 2, (h - newsTop->GetHeight() - newsMiddle->GetHeight()) / 2);
    newsMiddle->SetPosition(w / 2, h / 2);
    newsBottom->SetPosition(w / 2, h / 2 + newsBottom->GetHeight() / 2 + m / 2);
}

void MainMenuScene::ShowNewsWebView()
{
    Game* game = GetZUDeze();
    if (!game || !newsMiddle)
        return;
    // Without a news server of its own (none set, or a reserved name nothing answers at) the
    // window shows the bundle's news page, as the news overlay does.
    Kiln::String address(TEV::UrlNewsScene::kBundlePage);
    if (!noServerAt(setting(kNewsHostSetting))) {
        address = GetNewsURL(ReadLastSeenNewsTime());
        if (!webAddress(address))
            return;
    }
    // The page is placed by the middle piece, so it has to be called while that piece has its
    // final size.
    game->ShowWebViewAtRect(address.c_str(), newsMiddle->GetRectInSurfacePixels(40, 40, 0, 0, true));
    // Only after a page was really asked for; a refused address leaves the old time, and the news
    // stay new. The bundle's page counts as seen as well.
    WriteLastSeenNewsTime();
}

// Opens the page first and dresses it afterwards, since the scene that holds it may not exist
// before. If there is none, the plain page stays as it is.
void MainMenuScene::ShowLeaderboard()
{
    Game* game = GetZUDeze();
    Kiln::String const address = GetLeaderboardURL();
    if (!game || !webAddress(address))
        return;
    TEV::WebViewInset inset;
    inset.left = 75;
    inset.top = 100;
    inset.right = 75;
    inset.bottom = 75;
    game->ShowWebView(address.c_str(), inset);
    TEV::WebViewScene* page = game->GetWebViewScene();
    if (!page)
        return;
    // The page lies on a frame of its own with a close button at its corner.
    Kiln::VirtualScreen const* vs = game->GetVirtualScreen();
    float const w = vs ? float(vs->virtualScreenWidth) : 1536.0f;
    page->SetWebViewCloseButtonPosition(w * 7 / 8, 159);
    TEV::Component* pageRoot = page->GetRoot();
    float const h = pageRoot ? pageRoot->GetHeight() : (vs ? float(vs->virtualScreenHeight) : 2048.0f);
    page->SetWebViewBG("multiplayerMenu/detail.png", 80, 155, 1376, h - 550);
    if (TEV::Area* close = page->GetCloseButton()) {
        close->SetTexture("common/close_win.png");
        close->SetPosition(close->GetX() + 20, close->GetY() + 20);
        page->SetWebViewCloseButtonSize(52, 52);
        constexpr float kReach = 70.0f;
        // The small cross of 52 units answers to touches up to 70 units around it.
        close->hitMargin = TEV::Component::Margin{kReach, kReach, kReach, kReach};
    }
    page->ShowWebViewBG();
}

// The mark is for players with an account and a rank of at least 2. The file's presence alone says
// it was seen; its content does not matter.
bool MainMenuScene::ShouldShowUnseenStatisticsMark() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (!profile || !profile->onlineAccount || profile->onlineAccount->rank < 2)
        return false;
    Kiln::String path = profile->GetProfileDirectory();
    path.Append(Kiln::String(kStatisticsSeenFile));
    return !Kiln::File::fileExists(path.c_str());
}

// For profiles without an account, while ShouldShowCloudInfoNotif is for those with one, so the
// two notices exclude each other.
bool MainMenuScene::ShouldShowOnlineInfoNotif() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    return profile && !profile->onlineAccount && !Kiln::File::fileExists(kOnlineHintSeenFile);
}

bool MainMenuScene::ShouldShowCloudInfoNotif() const
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    return profile && profile->onlineAccount && !Kiln::File::fileExists(kCloudHintSeenFile);
}

// Makes the mark with its "!" and hangs it on a label; X and Y are its middle, counted from that
// label's corner. The caller sets the kind of notice and makes sure that no mark exists yet,
// because the member holds just one.
void MainMenuScene::makeNoticeMark(TEV::Component* on, float x, float y)
{
    noticeMark = image("common/games_count.png", x, y, 2 * kNoticeMarkHalf / kNoticeMarkScale,
                       2 * kNoticeMarkHalf / kNoticeMarkScale);
    noticeMark->SetPivot(0.5f, 0.5f);
    layer(*noticeMark, 7);
    Ptr<TEV::BMLabel> sign =
        label("fonts/amorpheus.fnt", 11, 7.5f, 34, 34, Kiln::String("!"), 40, 0, CIwColour{255, 255, 255, 255});
    sign->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    sign->SetTextAutoresizing(false);
    layer(*sign, 7);
    noticeMark->Add(Ptr<TEV::Component>(sign.Get()));
    noticeMark->SetScaleXY(kNoticeMarkScale, kNoticeMarkScale);
    noticeMark->SetVisualState(4, false);
    on->Add(Ptr<TEV::Component>(noticeMark.Get()));
}

float MainMenuScene::nameMarkX() const
{
    // Beside the name's first letter, never over it: a long name fills its label.
    Kiln::TextSimple* letters = profileNameLabel ? profileNameLabel->GetTextObject() : nullptr;
    float const width = letters ? letters->GetTextWidth() : 0.0f;
    // A label of 500 with words of 300 leaves 100 at the left, so the mark stays at 10. Words of
    // 480 leave 10, and 10 - 38.4 - 4 = -32.4 puts it outside the label. A width that is not
    // finite counts as no room and gives -42.4.
    float const left = profileNameLabel && std::isfinite(width) ? (profileNameLabel->GetWidth() - width) / 2 : 0.0f;
    return std::min(10.0f, left - kNoticeMarkHalf - 4.0f);
}

// Clears mark and kind together. InitiateUnseenStatistics returns while a mark exists, so a next
// notice can come only after this.
void MainMenuScene::dropNoticeMark()
{
    if (noticeMark)
        noticeMark->RemoveFromParent();
    noticeMark = nullptr;
    notice = NOTICE_NONE;
}

// Picks one notice by rank: statistics, then online, then cloud. It may be called as often as one
// likes, because an existing mark ends it at once; UpdateData does so after each change of the
// profile. The cloud notice also waits for the account label, which exists once the left panel has
// been built.
void MainMenuScene::InitiateUnseenStatistics()
{
    if (noticeMark || !profileNameLabel)
        return;
    if (ShouldShowUnseenStatisticsMark()) {
        notice = NOTICE_STATISTICS;
        makeNoticeMark(profileNameLabel.Get(), nameMarkX(), 60);
        if (screen == SCREEN_LEFT)
            MoveUnseenStatisticsMarkToLeft(false);
    } else if (ShouldShowOnlineInfoNotif()) {
        notice = NOTICE_ONLINE;
        makeNoticeMark(profileNameLabel.Get(), nameMarkX(), 60);
    } else if (ShouldShowCloudInfoNotif() && accountNameLabel) {
        notice = NOTICE_CLOUD;
        makeNoticeMark(accountNameLabel.Get(), accountNameLabel->GetWidth(), 70);
    }
}

// In the left view the name label is hidden, so the mark is hung on the label its notice speaks
// of: the leaderboard or the account name. The cloud notice already sits on the account name and
// stays.
void MainMenuScene::MoveUnseenStatisticsMarkToLeft(bool animated)
{
    TEV::Component* to = notice == NOTICE_STATISTICS ? static_cast<TEV::Component*>(leaderboardLabel.Get())
                         : notice == NOTICE_ONLINE   ? static_cast<TEV::Component*>(accountNameLabel.Get())
                                                     : nullptr;
    if (!noticeMark || !to)
        return;
    noticeMark->clearAnimations();
    noticeMark->ChangeParent(Ptr<TEV::Component>(to), true);
    float const x = notice == NOTICE_STATISTICS ? 330.0f : to->GetWidth();
    if (!animated) {
        noticeMark->SetPosition(x, 70);
        return;
    }
    // The place set after the delay is the goal of the half second that follows; the statistics
    // mark waits longer, until the pan of one second is over.
    noticeMark->BeginAnimation();
    noticeMark->AddAnimationDelay(notice == NOTICE_STATISTICS ? 1.0f : 0.2f);
    noticeMark->SetPosition(x, 70);
    noticeMark->AddAnimPosKeyframe(0.5f, Kiln::AnimEaseType(13), Kiln::AnimEaseType(13));
}

// Leaves an empty file in the profile's directory and drops the mark. A further notice, if one is
// due, comes with the next UpdateData.
void MainMenuScene::SetStatisticsAsSeen()
{
    Game* game = GetZUDeze();
    if (Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr) {
        Kiln::String path = profile->GetProfileDirectory();
        path.Append(Kiln::String(kStatisticsSeenFile));
        if (!Kiln::File::fileExists(path.c_str()))
            Kiln::File::fileCreateEmpty(path.c_str());
    }
    dropNoticeMark();
}

// The mark has to go before the next notice is looked for, or the search would end at the old one.
// The file holds for all profiles.
void MainMenuScene::SetOnlineInfoNotifAsSeen()
{
    if (!Kiln::File::fileExists(kOnlineHintSeenFile))
        Kiln::File::fileCreateEmpty(kOnlineHintSeenFile);
    dropNoticeMark();
    InitiateUnseenStatistics();
}

void MainMenuScene::SetCloudInfoNotifAsSeen()
{
    if (!Kiln::File::fileExists(kCloudHintSeenFile))
        Kiln::File::fileCreateEmpty(kCloudHintSeenFile);
    dropNoticeMark();
}

// Makes the overlay on first use, hidden and with the active profile, and keeps it; later calls
// change its style alone. It must be on the game's stack before a style is set that shows it.
void MainMenuScene::ShowProfileScene(int style)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (!profileScene) {
        profileScene = new UpdateProfileScene(this, UpdateProfileScene::STYLE_HIDDEN);
        profileScene->SetProfile(game->GetActiveProfile());
        game->AddScene(profileScene.Get());
    }
    profileScene->SetVisualizationStyle(style);
}

// Three ways in: create goes through the login style to the one for a new account; a player with
// an account sees its status; others get the login. Only the last one marks the online hint as
// seen, since that is what the hint points at.
void MainMenuScene::ShowOnlineAccountWindow(bool create)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (create) {
        ShowProfileScene(UpdateProfileScene::ONLINE_LOGIN);
        ShowProfileScene(UpdateProfileScene::CREATE_ONLINE_ACCOUNT);
    } else if (game->GetActiveProfileOnlineAccount()) {
        ShowProfileScene(UpdateProfileScene::ONLINE_ACCOUNT_STATUS);
    } else {
        ShowProfileScene(UpdateProfileScene::ONLINE_LOGIN);
        SetOnlineInfoNotifAsSeen();
    }
}

// Describes the scene by a setting of pictures, fonts and texts and hands it to the stack, which
// owns it from then on. The four buttons share one look and differ by the key of their words.
void MainMenuScene::ShowGooglePlayScene()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    TEV::GooglePlayScene::Setting setting;
    setting.windowBackground.type = TEV::Area::BG_IMAGE;
    setting.windowBackground.image = "Profile/window_layout.png";
    setting.closeButtonBackground.type = TEV::Area::BG_IMAGE;
    setting.closeButtonBackground.image = "common/close_win.png";
    setting.title.font = "fonts/amorpheus.fnt";
    setting.title.text = "Game Services";
    auto button = [&](TEV::GooglePlayScene::Setting::TextArea& area, const char* key) {
        area.font = "fonts/amorpheus.fnt";
        area.text = CommonText(key);
        area.background.type = TEV::Area::BG_IMAGE;
        area.background.image = "common/button_trimed.png";
    };
    button(setting.signInButton, "sign_in");
    button(setting.achievementsButton, "achievements");
    button(setting.leaderboardButton, "leaderboard");
    button(setting.signOutButton, "sign_out");
    setting.leaderboardName = game->GetLeaderboardName();
    game->AddScene(new TEV::GooglePlayScene(setting));
    game->GetAnalytics().GooglePlayServices();
}

// Listens ahead of others because of the high priority it was registered with. The two queries are
// answered with true even when no quick match window is open to use them; anything else gets
// false.
bool MainMenuScene::ProcessNetMessage(const Kiln::NetMessage& message)
{
    auto const* config = dynamic_cast<const Kiln::NetMessageConfig*>(&message);
    if (!config)
        return false;
    Kiln::String const query = config->GetQuery();
    if (query == "quick_match_update" && quickMatchScene)
        quickMatchScene->ProcessQuickMatchUpdate(config);
    return query == "quick_match_update" || query == "session_started";
}

// LaunchIFO draws an index below 7, so a picture added here needs that number changed too.
const char* const MainMenuScene::kDebris[7] = {
    "mainMenu/ifo/metalfatigue.png",  "mainMenu/ifo/nut.png",           "mainMenu/ifo/pipe.png",
    "mainMenu/ifo/saltamortale1.png", "mainMenu/ifo/saltamortale2.png", "mainMenu/ifo/screw.png",
    "mainMenu/ifo/wreck.png",
};

MainMenuScene::LampChange MainMenuScene::PickLamp(float r)
{
    // 14 outcomes: each lamp off or one of its pictures (4, 3 and 4 of them); a draw of
    // exactly 1 gives the 15th, which changes nothing.
    int const k = int(r * 14);
    // Examples: a draw of 0.2 gives 2, the left lamp's picture 2; 0.36 gives 5, the centre lamp
    // off; 0.5 gives 7, the centre lamp's picture 2; 0.95 gives 13, the right lamp's picture 4.
    if (k < 5)
        return {0, k};
    if (k < 9)
        return {1, k - 5};
    if (k < 14)
        return {2, k - 9};
    return {-1, 0};
}

// Every 500 to 2500 milliseconds one lamp changes or none does. The timer is set anew and does not
// carry over what it ran past zero, so after a long step there is one change and not several.
void MainMenuScene::RandomizePanels(float ms)
{
    panelTimer -= ms;
    if (panelTimer > 0)
        return;
    panelTimer = float(int(looks() * 2000) + 500);
    LampChange const change = PickLamp(looks());
    static const char* const kNames[3] = {"mainMenu/cockpit_panel_left", "mainMenu/cockpit_panel_center",
                                          "mainMenu/cockpit_panel_right"};
    TEV::Area* lamp = change.lamp >= 0 ? GetLamp(change.lamp) : nullptr;
    if (!lamp)
        return;
    if (change.picture == 0) {
        lamp->SetVisible(false);
        return;
    }
    // The name is made from lamp and picture, as in "mainMenu/cockpit_panel_left3.png"; the
    // pictures are numbered from 1, because 0 means off.
    Kiln::String file(kNames[change.lamp]);
    file.Append(Kiln::String::Format("%d.png", change.picture));
    lamp->SetTexture(file.c_str());
    lamp->SetVisible(true);
}

// Plans a straight crossing of the space from one edge to the opposite one, with a bend in the
// middle. The piece's size is used to start and end it wholly outside. Chance comes in through
// draw, and the values are drawn in separate statements, so one sequence of draws gives one
// flight; adding or moving a draw changes all that follow.
MainMenuScene::Flight MainMenuScene::PlanFlight(const std::function<float()>& draw, float w, float h, float bottom)
{
    // X runs from -300 to 3854 and Y from -300 to bottom + 300, so a path may begin or end beside
    // the visible space and cut a corner. A draw of 0.5 gives X 1777.
    auto rx = [&] { return float(int(draw() * 4154) - 300); };
    auto ry = [&] { return float(int(draw() * (bottom + 600)) - 300); };
    Flight f{};
    // A draw of exactly 1 would be a fifth way: it flies the last one.
    switch (Kiln::Random::ToIndex(draw(), 4)) {
    case 0:  // from the top down
        f.start = CIwFVec2(rx(), -h / 2);
        f.end = CIwFVec2(rx(), bottom + h / 2);
        break;
    case 1:  // from the bottom up
        f.start = CIwFVec2(rx(), bottom + h / 2);
        f.end = CIwFVec2(rx(), -h / 2);
        break;
    case 2:  // from left to right
        f.start = CIwFVec2(-w / 2, ry());
        f.end = CIwFVec2(kRootWidth + w / 2, ry());
        break;
    default:  // from right to left
        f.start = CIwFVec2(kRootWidth + w / 2, ry());
        f.end = CIwFVec2(-w / 2, ry());
        break;
    }
    f.middle = CIwFVec2((f.start.x + f.end.x) / 2, (f.start.y + f.end.y) / 2);
    // The bend: up to 500 units to either side of the straight middle, in both directions.
    f.middle.x += float(int(draw() * 1000) - 500);
    f.middle.y += float(int(draw() * 1000) - 500);
    // The ranges from here on: start angle 0 to one full turn, start scale 0.5 to 1, duration 10
    // to 110 seconds, end angle from one turn back to two turns on, end scale 0.3 to 1.
    f.angle = float(int(draw() * 1000)) / 1000 * 2 * Kiln::kPi;
    f.scale = float(int(draw() * 100)) / 100 * 0.5f + 0.5f;
    f.seconds = float(int(draw() * 100) + 10);
    f.endAngle = float(int(draw() * 3000) - 1000) / 1000 * 2 * Kiln::kPi;
    f.endScale = float(int(draw() * 100)) / 100 * 0.7f + 0.3f;
    return f;
}

// Sends a piece off every 5 to 10 seconds. As a flight lasts 10 seconds or more, several are under
// way at once. update() calls this only where the lamps exist; the planets are missing on the same
// tablet, and planetTwin is needed here as the place to insert after.
void MainMenuScene::LaunchIFO(float ms)
{
    debrisTimer -= ms;
    if (debrisTimer > 0)
        return;
    debrisTimer = float(int(looks() * 5000) + 5000);
    Ptr<TEV::Area> ifo = new TEV::Area(kDebris[Kiln::Random::ToIndex(looks(), 7)], TEV::Area::BG_IMAGE);
    ifo->SetPivot(0.5f, 0.5f);
    layer(*ifo, 0);
    coverWithCentreFrame(*ifo);
    ifo->AcceptTap(false);
    ifo->SetName(Kiln::String("ifo"));
    GetRoot()->AddAfter(ifo, planetTwin.Get());
    // The same 255 above the foot at which the backgrounds end.
    Flight const f =
        PlanFlight([this] { return looks(); }, ifo->GetWidth(), ifo->GetHeight(), GetRoot()->GetHeight() - 255);
    ifo->SetPosition(f.start.x, f.start.y);
    ifo->SetAngle(f.angle);
    ifo->SetScaleXY(f.scale, f.scale);
    ifo->BeginAnimation();
    // Two position keys of half the time each, first to the bend and then to the far edge; the
    // interpolation set after them rounds the corner.
    ifo->SetPosition(f.middle.x, f.middle.y);
    ifo->AddAnimPosKeyframe(f.seconds / 2, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    ifo->SetPosition(f.end.x, f.end.y);
    ifo->AddAnimPosKeyframe(f.seconds / 2, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    ifo->SetAnimInterpolation(2, TEV::Component::ANIM_POSITION_HASH);
    ifo->SetAngle(f.endAngle);
    ifo->SetScaleXY(f.endScale, f.endScale);
    // Angle and scale run in one key over the whole flight, beside the two halves of the position.
    ifo->AddAnimationKeyframe(f.seconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // The piece takes itself off the root at the end; otherwise they would pile up for as long as
    // the menu is open.
    ifo->SetAnimationAutoRemoveCallback();
}

// Changes the hint line every ten seconds. The keys are sorted into two lists once, by whether
// they contain "DYK_", and a third list holds the hints about the cockpit itself.
void MainMenuScene::HandleHints(float ms)
{
    hintTimer -= ms;
    if (hintTimer > 0)
        return;
    // Set before the tests below, so that a missing table is looked for again after ten seconds
    // and not in each frame.
    hintTimer = 10000;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const hints = game ? game->GetStringManager("hintStrings") : nullptr;
    if (!hints || !hintLabel)
        return;
    // Read once: a table without "DYK_" keys must not list its other keys again each time.
    if (!hintsListed) {
        hintsListed = true;
        for (const Kiln::String& key : hints->GetKeysList())
            (key.find("DYK_", true) >= 0 ? dykHints : generalHints).push_back(key);
    }
    Ptr<TEV::Profile> const profile = game->GetActiveProfile();
    auto const* own = dynamic_cast<const Profile*>(profile.Get());
    std::vector<Kiln::String> const* list = nullptr;
    // For a pilot who has not looked to the side yet, draws from 0.26 up choose the cockpit hints,
    // about three times in four, pulsing slightly. The draw is made only for such a pilot, since
    // the tests before it end the condition.
    if (own && !own->HasSeenMenuSide() && int(looks() * 100) >= 26) {
        list = &cockpitHints;
        hintLabel->SetFontSize2Scale(45);
        hintLabel->GetVisualStateParams().SetPulsing(1.5f, Kiln::ANIM_EASE_CUB_INOUT, 1.02f, 1.0f);
        hintLabel->SetVisualState(4, false);
    } else {
        // Draws below 0.31 take the DYK list, a little under a third of the time.
        bool const dyk = int(looks() * 100) < 31;
        list = dyk ? &dykHints : &generalHints;
        hintLabel->SetFontSize2Scale(dyk ? 45 : 40);
        hintLabel->ClearVisualState();
    }
    Kiln::Gender const gender = profile ? profile->gender : Kiln::GENDER_MALE;
    Kiln::String text;
    // As many tries as the list is long, each drawn afresh, so the same key may come twice and an
    // empty text is simply drawn again. An empty list makes no try at all, and then, as after
    // failed tries, the old hint stays.
    for (size_t tries = 0; tries < list->size() && text.isEmpty(); ++tries)
        text = hints->Msg((*list)[size_t(Kiln::Random::ToIndex(looks(), int(list->size())))], gender);
    if (!text.isEmpty())
        hintLabel->SetText(text, Kiln::TEXT_MODE_MARKUP);
}

// The listener and the hotkey go first, while the friends' scene and the switch can still be
// reached; the base then releases the scene's own parts. The atlases go last, and only when no
// other menu is on the stack.
void MainMenuScene::releaseResources()
{
    if (Game* game = GetZUDeze())
        if (auto* friends = static_cast<TEV::FriendScene*>(game->GetSceneByHash(TEV::FriendScene::CLASS_NAME)))
            friends->GetNoAccountDialog()->RemoveListener(TEV::FriendlistDialogEvent::CLASS_NAME, this);
    if (TEV::UIManager* manager = TEV::UIManager::Get(); manager && musicSwitch)
        manager->RemoveTapHotkey(musicSwitch.Get());
    TEV::Scene::releaseResources();
    // A menu that replaces this one has loaded the same atlases already.
    Game* game = GetZUDeze();
    for (unsigned i = 0; game && i < game->GetSceneCount(); ++i) {
        // Returning here leaves the group to the other menu, whose pictures would vanish if it
        // were removed.
        auto* other = dynamic_cast<MainMenuScene*>(game->GetScene(i));
        if (other && other != this)
            return;
    }
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_MAINMENU);
}

// Lays the menu out for a new window without building it again. Parts at the foot move by the
// difference in height; backgrounds, frames and news window get new sizes; the list and the labels
// are laid out afresh; look() then places what depends on the view. Before loadResources has
// finished there is nothing to lay out.
void MainMenuScene::OnScreenSizeChanged(const Kiln::VirtualScreen& virtualScreen)
{
    TEV::Scene::OnScreenSizeChanged(virtualScreen);
    TEV::Component* root = GetRoot();
    if (!root || !loaded)
        return;
    // The root's height when the menu was laid out last (the base may have resized the root).
    float const before = Height + kRootExtraHeight;
    // The old height was read just above from Height, which is overwritten below; the order of
    // these lines decides whether the difference comes out right.
    root->SetSize(kRootWidth, float(virtualScreen.virtualScreenHeight) + kRootExtraHeight);
    float const H = root->GetHeight();
    Height = H - kRootExtraHeight;
    // What stands on the foot of the cockpit keeps its distance from the foot, as a menu
    // made at this size places it.
    float const down = H - before;
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(planetLens.Get()),       static_cast<TEV::Component*>(planet.Get()),
          static_cast<TEV::Component*>(planetTwin.Get()),       static_cast<TEV::Component*>(centerBottom.Get()),
          static_cast<TEV::Component*>(profilesLabel.Get()),    static_cast<TEV::Component*>(achievementsLabel.Get()),
          static_cast<TEV::Component*>(leaderboardLabel.Get()), static_cast<TEV::Component*>(scoreLabel.Get()),
          static_cast<TEV::Component*>(rulesLabel.Get()),       static_cast<TEV::Component*>(rightBackLabel.Get()),
          static_cast<TEV::Component*>(leftBackLabel.Get()),    static_cast<TEV::Component*>(panelLeft.Get()),
          static_cast<TEV::Component*>(panelCenter.Get()),      static_cast<TEV::Component*>(panelRight.Get()),
          static_cast<TEV::Component*>(boxPile.Get()),          static_cast<TEV::Component*>(leftBottom.Get()),
          static_cast<TEV::Component*>(rightBottom.Get()),      static_cast<TEV::Component*>(creditsLabel.Get()),
          static_cast<TEV::Component*>(moreGamesLabel.Get()),   static_cast<TEV::Component*>(versionLine.Get()),
          static_cast<TEV::Component*>(bugReportLabel.Get()),   static_cast<TEV::Component*>(missionListSwitch.Get()),
          static_cast<TEV::Component*>(scriptListLabel.Get())})
        if (c)
            c->SetY(c->GetY() + down);
    // The space behind the side panels reaches as far past them as the window now shows
    // (the view then places it).
    if (bgCenter)
        bgCenter->SetSize(bgCenter->GetWidth(), H - 255);
    if (bgLeft)
        bgLeft->SetSize(1024 + sideBeyond(), H - 255);
    if (bgRight)
        bgRight->SetSize(994 + sideBeyond(), H - 255);
    for (auto [top, middle] :
         {std::pair{leftTop.Get(), leftMiddle.Get()}, std::pair{rightTop.Get(), rightMiddle.Get()}})
        if (top && middle)
            middle->SetSize(middle->GetWidth(), H - 1292 - top->GetHeight());
    // The news window stays centred on the right view.
    if (newsSurface) {
        newsSurface->SetPosition(kRootWidth - screenWidth() / 2, Height / 2 + kRootExtraHeight);
        newsSurface->SetSize(kRootWidth, H);
        // Gives back the height the window has now, with the 90 of overlap taken off, so an open
        // window stays open at its height and a folded one folded, both around the new middle.
        if (newsTop && newsMiddle && newsBottom)
            SetNewsWindowHeight(newsTop->GetHeight() + newsMiddle->GetHeight() - 90 + newsBottom->GetHeight());
    }
    layOutMenu();
    layOutCentreLabels();
    makeSidesSeenFromTheCentre();
    // The avatar and the game box where the view shows them at this size.
    if (avatarHolder)
        avatarHolder->SetPosition(centreAvatarAt().x, centreAvatarAt().y);
    if (gameBox)
        gameBox->SetPosition(centreBoxAt().x, centreBoxAt().y);
    // Without animation, so the new size does not set off a pan. It comes last because it
    // overrides the centre places given above when a side is shown.
    look(Screen(screen), false);
}

// After a login the overlay closes and one of two windows follows. With a conditional login, a
// link attempt gets the consent window at once, while otherwise the sync dialog comes first and
// gdprPending notes that consent is still due. With a full login the sync dialog shows unless the
// login was a link attempt. UpdateData at the end brings the account into the labels in all cases.
void MainMenuScene::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event || !event->Is(Kiln::SuccessfulLoginEvent::CLASS_NAME))
        return;
    // The class test above is what allows the static cast.
    auto const* login = static_cast<Kiln::SuccessfulLoginEvent const*>(event.Get());
    if (profileScene) {
        // The input field loses the focus before its window is hidden.
        if (TEV::UIManager* manager = TEV::UIManager::Get())
            manager->ClearFocused(nullptr, false);
        profileScene->SetVisualizationStyle(UpdateProfileScene::STYLE_HIDDEN);
    }
    auto* profile = dynamic_cast<TEV::Profile*>(login->profile);
    Game* game = GetZUDeze();
    if (login->result && login->result->status == Kiln::LoginServer::STATUS_OK_CONDITIONAL) {
        // Logged in on a condition: the consent comes first, offline until it is given.
        Ptr<Kiln::BaseScene> main = game ? game->GetMainScene() : nullptr;
        if (profile && main && dynamic_cast<MainMenuScene*>(main.Get()))
            profile->SetOfflineMode(true);
        if (profile && profile->linkAttempt) {
            ShowGDPRWindow();
        } else {
            ShowSyncDialog();
            gdprPending = true;
        }
    } else if (!profile || !profile->linkAttempt) {
        ShowSyncDialog();
    }
    UpdateData();
}

// Opens the dialog in a window scene of its own, with this scene listening for its submit and for
// the wish to see the consent window. The argument tells the dialog whether the login was an
// ordinary one and not a link attempt.
void MainMenuScene::ShowSyncDialog()
{
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    // Its texts name the profile and the account.
    if (!profile || !profile->onlineAccount)
        return;
    syncDialog = new SyncDialog(!profile->linkAttempt);
    syncDialog->SetBackdrop(0, 0, 0, 120, true);
    syncDialog->SetUnmovableAndCentered();
    syncDialog->SetSize(1200, 1000);
    syncDialog->removeOnClose = true;
    syncDialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, this);
    syncDialog->RegisterListener(UIShowGDPREvent::CLASS_NAME, this);
    syncDialog->SetConfirmHotkey(Kiln::String("confirm"));
    syncDialog->SetCancelHotkey(Kiln::String("cancel"));
    game->AddScene(new TEV::UIWindowScene(syncDialog.Get(), false));
}

// The window is a child of the root and not a scene, so it stands in the cockpit's units and has
// to be placed for the view shown now.
void MainMenuScene::ShowGDPRWindow()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    Ptr<GDPRWindow> window = new GDPRWindow;
    window->SetName(Kiln::String("gdpr_window"));
    // The cockpit dims behind it: the menu's words must not show through its panel.
    window->SetBackdrop(0, 0, 0, kWindowBackdropAlpha, true);
    window->removeOnClose = true;
    window->SetDrawLayer(7);
    window->SetAnimLayer(7);
    root->Add(Ptr<TEV::Component>(window.Get()));
    window->SetSize(1250, 1700);
    // The middles of the three views of a window 1536 wide: 0 + 768, 1024 + 768 and 2018 + 768.
    // The sides are looked at from further down, hence the larger Y.
    float const x = screen == SCREEN_LEFT ? 768.0f : screen == SCREEN_CENTER ? 1792.0f : 2786.0f;
    float const y = screen == SCREEN_CENTER ? Height / 2 : Height / 2 + 275;
    window->SetPosition(x, y);
    window->OpenWindow(true);
}

// Describes the window in a setting, fills it with the list and puts it on the stack. The section
// for expansions has a text but is switched off. The setting is handed over when the window is
// made, so the margins are set before that.
void MainMenuScene::ShowMoreGames()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->GetAnalytics().MoreGames();
    TEV::MoreGamesSetting setting;
    setting.sectionEnabled = {{TEV::MORE_GAMES_UNTITLED, true},
                              {TEV::MORE_GAMES_APPS, true},
                              {TEV::MORE_GAMES_BOARDGAMES, true},
                              {TEV::MORE_GAMES_EXPANSIONS, false}};
    setting.sectionTexts = {{TEV::MORE_GAMES_APPS, CommonText("moregames_apps")},
                            {TEV::MORE_GAMES_EXPANSIONS, CommonText("moregames_expansions")},
                            {TEV::MORE_GAMES_BOARDGAMES, CommonText("moregames_boardgames")}};
    setting.windowBg.type = TEV::Area::BG_IMAGE;
    setting.windowBg.image = "multiplayerMenu/detail.png";
    setting.closeBg.type = TEV::Area::BG_IMAGE;
    setting.closeBg.image = "common/close_win.png";
    setting.titleFont = "fonts/amorpheus.fnt";
    setting.titleFontSize = 70;
    setting.titleColor = TEV::PackColour(239, 206, 53, 255);
    setting.titleBg.type = TEV::Area::BG_IMAGE;
    setting.titleBg.image = "mainMenu/extras_title_bg.png";
    setting.captionFont = "#roboto";
    setting.captionFontSize = 30;
    setting.captionColor = TEV::PackColour(255, 255, 255, 255);
    Ptr<TEV::MoreGamesWindow> window;
    Kiln::VirtualScreen const* vs = game->GetVirtualScreen();
    float const w = vs ? float(vs->virtualScreenWidth) : 1536.0f;
    float const h = vs ? float(vs->virtualScreenHeight) : 2048.0f;
    // The list clear of the frame's rim, its first row under the close button.
    setting.marginLeft = setting.marginRight = 60;
    setting.marginTop = 120;
    setting.marginBottom = 60;
    window = new TEV::MoreGamesWindow(setting);
    window->closeOnTap = true;
    window->SetBackdrop(0, 0, 0, kWindowBackdropAlpha, true);
    window->SetSize(w - 200, h - 300);
    window->SetPosition(100, 150);
    // The list as last cached; before the server has sent one, the bundle's own.
    Ptr<Kiln::Config> sections = TEV::MoreGamesData::GetConfig();
    if (!sections)
        sections = bundledMoreGames();
    window->Set(sections.Get());
    // A short list gets a window its size, in the middle, instead of a tall empty frame.
    if (TEV::UIScrollArea* list = window->GetScroll()) {
        // With a list 900 high the window needs 900 + 120 + 60 = 1080. On a screen of 2048 that is
        // below 1748, so it becomes 1080 high and starts at (2048 - 1080) / 2 = 484. A list
        // without height keeps the tall window.
        float const used = list->GetCanvasSize().y + setting.marginTop + setting.marginBottom;
        if (list->GetCanvasSize().y > 0 && used < h - 300) {
            window->SetSize(w - 200, used);
            window->SetPosition(100, (h - used) / 2);
        }
    }
    game->AddScene(new TEV::UIWindowScene(window.Get(), false));
}

// Starts from the placeholders and replaces what the active profile really has, so the header and
// UpdateData get a complete set in any case. hasAccount is true only with a profile and an
// account.
MainMenuScene::Shown MainMenuScene::shownProfile()
{
    Shown shown{Kiln::String(kPlaceholderName), Kiln::String(kDefaultAvatar), CommonText("tap_to_login_online"),
                Kiln::COLOR_YELLOW, false};
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (!profile)
        return shown;
    shown.name = profile->name;
    // A profile without a picture shows the default one, not a blank square.
    if (!profile->avatar.isEmpty())
        shown.avatarFile = profile->avatar;
    shown.colour = profile->GetFavouriteColor();
    if (profile->onlineAccount) {
        shown.account = profile->onlineAccount->login;
        shown.hasAccount = true;
    }
    return shown;
}

// The one path from the profile to the screen: name, picture, colour, account, music switch,
// notice mark and score. It may run at any time, as parts not yet built are passed over, and
// should run after a change of the profile or its account. It also lets the waiting welcome out
// once the first-start style is gone.
void MainMenuScene::UpdateData()
{
    if (!loaded)
        return;
    Game* game = GetZUDeze();
    if (welcomeWaits && profileScene && profileScene->GetStyle() != UpdateProfileScene::STYLE_FIRST_START) {
        welcomeWaits = false;
        showWelcome();
    }
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    Shown const shown = shownProfile();
    if (profile) {
        // The overlay is kept ready for the active profile.
        if (!profileScene) {
            profileScene = new UpdateProfileScene(this, UpdateProfileScene::STYLE_HIDDEN);
            profileScene->SetProfile(profile);
            // From now on the overlay is on the stack, so ShowProfileScene finds it and does not
            // make a second one.
            game->AddScene(profileScene.Get());
        }
        profileScene->SetProfile(profile);
        if (shown.hasAccount) {
            // Crash reports name the player by a number, never by the login.
            unsigned long long const hash = profile->onlineAccount->login.ComputeHash();
            s3eFirebaseSetCrashUser(Kiln::String::Format("%llu", hash).c_str());
        }
    }
    if (manageButton)
        manageButton->SetVisible(shown.hasAccount);
    if (profileNameLabel) {
        // Starts the fitting from the full size again, or a short name would keep the small
        // letters of a long one before it. The mark is then moved to the new first letter.
        profileNameLabel->SetFontSize2Scale(52);
        profileNameLabel->SetText(CutName(shown.name).c_str());
        if (noticeMark && noticeMark->GetParent() == profileNameLabel.Get())
            noticeMark->SetPosition(nameMarkX(), noticeMark->GetY());
    }
    if (headerNameLabel)
        headerNameLabel->SetText(CutName(shown.name).c_str());
    if (avatar) {
        avatar->SetAvatarFile(shown.avatarFile);
        avatar->SetAvatarColor(shown.colour);
    }
    if (accountNameLabel)
        accountNameLabel->SetText(shown.account.c_str());
    showMusicState();
    InitiateUnseenStatistics();
    if (shown.hasAccount) {
        // hasAccount has shown that game, profile and account all exist, so none is tested again
        // in this branch.
        Kiln::OnlineAccount* account = profile->onlineAccount.Get();
        if (scoreLabel)
            scoreLabel->SetVisible(true);
        game->GetGameSocialServices().ReportScore(game->GetLeaderboardName().c_str(), account->rankScore);
        if (auto* gameCenter = game->GetGameSocialServices().Get<TEV::GameCenter>())
            account->gameCenterPlayerId = gameCenter->playerId;
    } else if (scoreLabel) {
        scoreLabel->SetVisible(false);
    }
}

// Reads the state from the music manager itself, so the picture is right also when the music was
// stopped elsewhere. Without a manager the switch shows as off.
void MainMenuScene::showMusicState()
{
    Game* game = GetZUDeze();
    Kiln::MusicManager const* music = game ? game->GetMusicManager() : nullptr;
    if (musicSwitch)
        musicSwitch->SetTexture(music && music->isPlaying() ? kRadioOn : kRadioOff);
}

// Takes up a link that came with a notification. It opens only with an overview address; the
// detail address may be empty.
void MainMenuScene::openNewsLink()
{
    Game* game = GetZUDeze();
    Ptr<Kiln::ConfigMapping> const link = game ? game->GetUrlNewsData() : nullptr;
    if (!link)
        return;
    Kiln::String const overview =
        link->HasKey("url_overview") ? link->GetValueAsString("url_overview") : Kiln::String();
    Kiln::String const detail = link->HasKey("url_detail") ? link->GetValueAsString("url_detail") : Kiln::String();
    // Shown once: the link and its file go either way.
    if (!overview.isEmpty())
        game->AddScene(new TEV::UrlNewsScene(overview, detail, CommonText("msg_tell_me_more")));
    game->SetUrlNewsData(nullptr);
    if (Kiln::File::fileExists(kUrlNewsFile))
        Kiln::File::fileDelete(kUrlNewsFile);
}

// Shows the badge with whatever number it is given, 0 included; update() decides when it hides.
// Animated, it grows from a tenth of its size, which is set before BeginAnimation and so is the
// start.
void MainMenuScene::ShowUnreadNewsCounter(int count, bool animated)
{
    if (!newsBadge || !newsBadgeLabel)
        return;
    newsBadgeLabel->SetText(Kiln::String::Format("%d", count).c_str());
    newsBadge->SetVisible(true);
    newsBadge->SetModelAlpha(255);
    if (animated) {
        newsBadge->clearAnimations();
        newsBadge->SetScaleXY(0.1f, 0.1f);
        newsBadge->BeginAnimation();
        newsBadge->SetScaleXY(1, 1);
        newsBadge->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_QUAD_INOUT);
    }
}

// The branch without animation clears what still runs, because a fade-in under way would bring the
// badge back.
void MainMenuScene::HideUnreadNewsCounter(bool animated)
{
    if (!newsBadge)
        return;
    begin(newsBadge.Get(), animated);
    show(newsBadge.Get(), false);
    if (animated)
        newsBadge->AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    else
        newsBadge->clearAnimations();
}

// Detached first and then placed, since its position counts from the new parent. In the right view
// the extra label is faded out, and a badge left on it would go with it.
void MainMenuScene::MoveUnreadNewsCounterCenter()
{
    if (!newsBadge || !extraLabel)
        return;
    newsBadge->RemoveFromParent();
    newsBadge->SetPosition(extraLabel->GetWidth() - 20, 30);
    extraLabel->Add(newsBadge);
    fadeIn(newsBadge.Get());
}

// The counterpart for the right view: on the news button the badge drifts along with it.
void MainMenuScene::MoveUnreadNewsCounterRight()
{
    if (!newsBadge || !newsButton)
        return;
    newsBadge->RemoveFromParent();
    newsBadge->SetPosition(newsButton->GetWidth() - 80, 95);
    newsButton->Add(newsBadge);
    fadeIn(newsBadge.Get());
}

// One frame of the menu. While the scene is idle, time is only collected and the frame ends early;
// otherwise the collected time goes to the base and then to counters, lamps, debris, hints, the
// welcome and the avatar's state.
bool MainMenuScene::update(float ms)
{
    updateFrameRate(ms);
    // Idle, the time reaches what moves in steps; a touch gives it all at once.
    heldMs += ms;
    // updateFrameRate has run before this, so a touch has already ended the idle state and is
    // answered in the same frame.
    heldStill = idleRate && heldMs < kIdleStepMs;
    if (heldStill)
        return true;
    // The steps get all the time held back, so planets and timers lose nothing by the pauses.
    ms = heldMs;
    heldMs = 0.0f;
    TEV::Scene::update(ms);
    Game* game = GetZUDeze();
    // Counted after the base's step; HoldsPicture compares with it to notice a scene that came or
    // went since.
    stepSceneCount = ScenesShown();
    int const unread = game ? game->GetUnreadNewsCount() : 0;
    if (unread >= 1) {
        // The text is compared so that the badge moves only when the number changes and not in
        // each frame. It grows in only if it was hidden, and is then hung on the part that shows
        // in this view.
        if (newsBadgeLabel && Kiln::String::Format("%d", unread) != Kiln::String(newsBadgeLabel->GetText())) {
            ShowUnreadNewsCounter(unread, !newsBadge->IsVisible());
            if (screen == SCREEN_RIGHT)
                MoveUnreadNewsCounterRight();
            else
                MoveUnreadNewsCounterCenter();
        }
    } else if (newsBadge && newsBadge->IsVisible()) {
        HideUnreadNewsCounter(false);
    }
    if (panelLeft) {
        // Not on the old tablet, which has no lamps.
        RandomizePanels(ms);
        LaunchIFO(ms);
    }
    HandleHints(ms);
    // The welcome says where to begin: the hint line under it comes back when it has gone.
    bool const welcomeUp = welcome && welcome->GetParent() && welcome->IsVisible();
    // Acts on the change alone; done in each frame it would stop the hint's fade at its start
    // every time. look() reads the same flag, so a view change during the welcome keeps the hint
    // hidden.
    if (hintLabel && welcomeUp != hintHeldForWelcome) {
        hintHeldForWelcome = welcomeUp;
        hintLabel->clearAnimations();
        show(hintLabel.Get(), !welcomeUp && screen == SCREEN_CENTER);
        if (!welcomeUp && screen == SCREEN_CENTER)
            fadeIn(hintLabel.Get());
    }
    if (avatar) {
        // Three cases: no account shows no state at all, an account with a live connection shows
        // as connected, and one without shows as offline.
        Kiln::NetClient const* net = game ? game->GetNetClient() : nullptr;
        if (game && game->GetActiveProfileOnlineAccount()) {
            avatar->ShowOnlineState(true);
            avatar->SetOnlineState(net && net->IsConnected() ? TEV::Avatar::ONLINE_STATE_SAME_SESSION
                                                             : TEV::Avatar::ONLINE_STATE_OFFLINE);
        } else {
            avatar->ShowOnlineState(false);
        }
    }
    return true;
}

// Calm means no input since the last frame, this menu as the main scene and each other scene at
// rest. It compares with seenInputs but does not change it, so it can be asked more than once in a
// frame.
bool MainMenuScene::IsCalm() const
{
    Game* game = GetZUDeze();
    bool calm = game && loaded && game->GetInputCount() == seenInputs && game->GetMainScene().Get() == this;
    // Every other scene on the stack (the pilot's window, the friends' corner, the notices)
    // must be still as well: what moves there keeps its frames.
    for (unsigned i = 0; calm && i < game->GetSceneCount(); ++i) {
        Kiln::BaseScene const* const other = game->GetScene(i);
        calm = !other || other == this || other->IsAtRest();
    }
    return calm;
}

// Empty places on the stack are left out of the count, since GetScene may give null.
unsigned MainMenuScene::ScenesShown() const
{
    Game const* game = GetZUDeze();
    unsigned shown = 0;
    for (unsigned i = 0; game && i < game->GetSceneCount(); ++i)
        shown += game->GetScene(i) != nullptr;
    return shown;
}

bool MainMenuScene::HoldsPicture() const
{
    // Asked after every scene's update: one that began to move since, or came or went, or a
    // touch, is drawn.
    return heldStill && idleRate && ScenesShown() == stepSceneCount && IsCalm();
}

// Switches between full and idle rate. A touch or a moving scene ends the idle state at once and
// starts the waiting time from zero; calm frames add up until kIdleAfterMs is reached. The game is
// told only on a change, not in each frame.
void MainMenuScene::updateFrameRate(float ms)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    bool const calm = IsCalm();
    // Must come after IsCalm: it compares the count with the one of the last frame, and taken
    // first the new count would hide the touch.
    seenInputs = game->GetInputCount();
    if (!calm) {
        untouchedMs = 0.0f;
        if (idleRate) {
            idleRate = false;
            game->resetFrameRateRequested = true;
        }
        return;
    }
    untouchedMs += ms;
    if (!idleRate && untouchedMs >= kIdleAfterMs) {
        idleRate = true;
        game->requestedFrameRate = kIdleFrameRate;
        game->temporaryFrameRateRequested = true;
        S3E_TRACE("GAME", "Main menu: untouched and still, at %d frames a second", kIdleFrameRate);
    }
}

// No default branch, so that a compiler can warn about an id added later; a value outside the list
// gives null. The pointer stays the scene's own.
TEV::BMLabel* MainMenuScene::GetEntry(ButtonId id) const
{
    switch (id) {
    case CustomGameId:
        return customGameEntry.Get();
    case PassAndPlayId:
        return passAndPlayEntry.Get();
    case CampaignId:
        return campaignEntry.Get();
    case TutorialId:
        return tutorialEntry.Get();
    case ChallengesId:
        return challengesEntry.Get();
    case OnlineId:
        return onlineEntry.Get();
    case QuickMatchId:
        return quickMatchEntry.Get();
    }
    return nullptr;
}

// Adds to the list without clearing it. Parts of a side not yet looked at, or missing on the old
// tablet, are null and left out, so the list should be asked anew each time and not kept.
void MainMenuScene::GetNoticeKeepOut(std::vector<TEV::Component*>& out)
{
    for (TEV::Component* entry : std::initializer_list<TEV::Component*>{
             musicSwitch.Get(),      languageFlag.Get(),  singleplayerHeader.Get(), campaignEntry.Get(),
             customGameEntry.Get(),  tutorialEntry.Get(), challengesEntry.Get(),    multiplayerHeader.Get(),
             passAndPlayEntry.Get(), onlineEntry.Get(),   quickMatchEntry.Get(),    avatar.Get(),
             profileNameLabel.Get(), gameBox.Get(),       newsButton.Get(),         extraLabel.Get(),
             rulesLabel.Get(),       profilesLabel.Get(), achievementsLabel.Get(),  leftBackLabel.Get(),
             rightBackLabel.Get(),   boxPile.Get(),       companyLogo.Get(),        facebookButton.Get(),
             twitterButton.Get(),    makerButton.Get(),   accountBox.Get(),         creditsLabel.Get(),
             rateUsDisplay.Get(),    moreGamesLabel.Get()})
        if (entry)
            out.push_back(entry);
}

}  // namespace KQ
