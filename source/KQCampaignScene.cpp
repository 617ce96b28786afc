/*
 * Builds the campaign map's views from the game's world state, keeps them in step with it, and
 * turns taps, drags and keys into panning and information windows. loadResources sets the order:
 * the map's root parts, then a world state (the live one, the autosave or a new one), then station
 * views, then path views, which look up their stations by name. Afterwards the world state reports
 * changes through six delegates bound to the scene. Handlers that add, remove, show or hide
 * flights call spreadShips to place the ships again. showWindow and CloseInfoWindows hold at most
 * one window and switch dragging and the map's texts to match.
 */
#include "KQCampaignScene.h"

#include "KQCampaignBackground.h"
#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPathArrow.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignScriptHooks.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQIphoneXHelper.h"
#include "KQPauseScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVProfile.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnVirtualScreen.h"
#include "s3eKeyboard.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignScene, "CampaignScene");

namespace {

// Whether the segment from a to b passes through the box (clipped against each side in turn).
bool segmentMeetsBox(CIwFVec2 a, CIwFVec2 b, float left, float top, float right, float bottom)
{
    // The part of the segment still inside lies between the fractions from and to, and each side
    // narrows it. Example: a (0,5), b (10,5) and a box 2..4 wide, 0..10 high: the left side gives
    // from = 0.2, the right side to = 0.4, and since from stays below to the segment meets the
    // box.
    float from = 0.0f, to = 1.0f;
    float const dx = b.x - a.x, dy = b.y - a.y;
    float const p[4] = {-dx, dx, -dy, dy};
    float const q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so there is no crossing to compute and dividing
        // would be by zero. A negative q means it lies wholly outside.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        float const t = q[i] / p[i];
        // A negative p means the segment enters across this side, so it raises the start; a
        // positive one means it leaves, so it lowers the end.
        if (p[i] < 0.0f)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return false;
    }
    return true;
}

// Asked of the game afresh each time rather than kept, since the game can replace its world state
// while the map lives. Null without a game or a campaign.
CampaignStructure* worldState()
{
    Game* game = GetZUDeze();
    return game ? game->campaignStructure.Get() : nullptr;
}

const char* const kAutosave = "autosavecampaign";

void runInitCampaign(Game& game)
{
    if (game.campaignScript)
        game.campaignScript->RunItem(Kiln::String(CampaignScriptHooks::kInitCampaign));
}

// A path the script joins by its stations' names may have no mission entry that names them:
// its linked stations do.
const Kiln::String& sourceName(const CampaignPathStructure& path)
{
    return path.sourceNode ? path.sourceNode->name : path.source;
}

const Kiln::String& destinationName(const CampaignPathStructure& path)
{
    return path.destinationNode ? path.destinationNode->name : path.destination;
}

// Direction does not matter: a flight from A to B and one from B to A lie on the same line and
// count as the same ends.
bool sameEnds(const CampaignPathStructure& a, const CampaignPathStructure& b)
{
    return (sourceName(a) == sourceName(b) && destinationName(a) == destinationName(b)) ||
           (sourceName(a) == destinationName(b) && destinationName(a) == sourceName(b));
}

}  // namespace

CampaignScene::CampaignScene() : ModeScene(Game::MODE_CAMPAIGN, "mode_campaign")
{
    // Set before the callbacks are bound, because NodeStructureAdded adds this offset to the
    // position of each new station view.
    nodeOffsetX = std::trunc(CampaignBackground::ScreenSize().x) * 0.25f;
    BindCampaignStructure();
}

CampaignScene::~CampaignScene()
{
    // The callback given to each view captures this scene. Views are shared pointers, so one still
    // held elsewhere must not keep a way back into a destroyed scene.
    for (const auto& [name, view] : nodeViews) {
        (void)name;
        view->nameCrossings = nullptr;
    }
    UnBindCampaignStructure();
    CloseInfoWindows();
}

void CampaignScene::loadResources()
{
    Game* game = GetZUDeze();
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // A finished mission's tiles and cards are not needed on the map.
    if (resources) {
        resources->RemoveGroup(RG_SHIP);
        resources->RemoveGroup(RG_ADVCARDS);
    }
    if (game)
        game->SendClientOnlineState(2, nullptr);
    // Records the campaign as the last mode played.
    ModeScene::loadResources();
    // A second load builds a new root: the map's parts of the old one go with it.
    infoWindow = nullptr;
    // buildMap returns at once while a background is held, so dropping it here is what lets the
    // parts be built again in the new root.
    background = nullptr;
    playersPanel = nullptr;
    promptPlate = nullptr;
    prompt = nullptr;
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", "CampaignScene");
        log->LogCurrTime();
    }
    if (!game)
        return;
    if (pauseScene)
        game->RemoveScene(pauseScene, true);
    // The local Ptr holds the new scene until AddScene has taken it, because the member is only a
    // plain pointer. The pause scene of an earlier load was removed just above, so they do not
    // pile up.
    Ptr<PauseScene> const pause = new PauseScene(PauseScene::KIND_CAMPAIGN_MAP);
    pauseScene = pause.Get();
    game->AddScene(pause.Get());
    buildMap();

    // Taken before anything below can create a world state. A live one, as on the way back from a
    // mission, is kept: neither the autosave nor a new campaign may replace it.
    bool const hadWorldState = game->campaignStructure != nullptr;
    game->LoadScripts();
    Kiln::String autosaveStem = game->GetCampaignSaveFolder();
    bool const hasFolder = !autosaveStem.isEmpty();
    autosaveStem.Append(Kiln::String(kAutosave));
    // Without a save folder the stem would be the bare autosave name, so the folder is checked
    // before the file is looked for.
    bool const autosave = hasFolder && CampaignStructure::SaveExists(autosaveStem);
    bool damagedAutosave = false;
    bool earlierAutosave = false;
    if (!hadWorldState && autosave && game->LoadCampaign(Kiln::String(kAutosave))) {
        // Loading rebuilt the map; a damaged last autosave gave way to the one before it.
        earlierAutosave = Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN_EARLIER);
    } else if (!hadWorldState) {
        // An autosave that could not be loaded was kept aside as ".bak".
        damagedAutosave = autosave && Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN);
        game->CreateCampaignStructure();
        // On a first load resourcesLoaded is still false, so this only notes that "initcampaign"
        // is due. The item itself runs below, when the station views exist.
        InitFromScript();
    }
    // Needed for a world state that was already there, whose stations and paths were added before
    // this root was built. For the other cases it makes the views again from the same data.
    InitFromCampaignStructure();
    if (initCampaignPending) {
        runInitCampaign(*game);
    } else if (nodeViews.empty() && game->campaignScript) {
        // A world with no station is no campaign: it starts from its beginning.
        game->campaignScript->Reset();
        runInitCampaign(*game);
    }
    // Comes after the views are built and the campaign's start item has had its turn.
    if (CampaignScriptHandler* handler = game->campaignScriptHandler.Get())
        handler->SetScriptAbleToProcess(true);
    // From here InitFromScript runs its item at once instead of deferring it, and update starts
    // counting the time the map has been shown.
    resourcesLoaded = true;
    game->StartScenePlaylist(Kiln::String("campaign"));
    // Needs the station views: it searches them for the one where the player is.
    CenterToCurrentNode(false);
    ShowShuttles();
    game->ClearCampaignMissionLoadCheck();
    CampaignPathStructure::LoadConfig();
    CampaignNodeStructure::LoadConfig();
    if (resources) {
        resources->CreatePSD("campaign/campaignMap/window.psd");
        resources->CreateTexture("campaign/campaignMap/quest_window_frame.png", true);
    }
    Ptr<TEV::Profile> const profile = game->GetActiveProfile();
    if (profile && profile->GetNetClientAccount())
        if (TEV::Scene* friends = game->AddFriendsScene(false))
            if (TEV::Component* root = friends->GetRoot())
                root->SetScaleXY(game->GetUIScaling(), game->GetUIScaling());
    // Back from a mission: what it changed, before the map takes a tap.
    if (game->missionSummary) {
        // Opened only now because showWindow adds the window to the root and hides texts that
        // buildMap made. The summary is then dropped, so a later load does not show it again.
        showWindow(new CampaignInfoWindow(*game->missionSummary));
        game->missionSummary.reset();
    }
    // Told before the new campaign's first words: the window holds the script until it closes.
    if (damagedAutosave) {
        S3E_TRACE("CAMPAIGN", "Campaign: the damaged autosave was kept aside; the player is told");
        game->ShowMessageWindow(game->CommonText("campaign_damaged_title"), game->CommonText("campaign_damaged_text"));
    } else if (earlierAutosave) {
        S3E_TRACE("CAMPAIGN", "Campaign: the damaged last autosave was kept aside; the player is told");
        game->ShowMessageWindow(game->CommonText("campaign_damaged_title"), game->CommonText("campaign_earlier_text"));
    }
}

bool CampaignScene::update(float ms)
{
    bool const result = ModeScene::update(ms);
    if (resourcesLoaded)
        shownMs += ms;
    // Repeated every frame, so the name of a station view added while a window is open is hidden
    // as well.
    showMapTexts(!infoWindow);
    Game* game = GetZUDeze();
    // Not over a mission's summary, whose title it would hide: it waits for the summary to close.
    if (game && game->pendingCampaignRating >= 0 && shownMs >= kRatingDelayMs && !IsMissionSummaryShown()) {
        // Zero and above is a waiting question, -1 is none. The value is copied and the field
        // cleared before the window opens, so the next frame does not ask again.
        int const occasion = game->pendingCampaignRating;
        game->pendingCampaignRating = -1;
        game->ShowRateUsWindow(occasion);
    }
    return result;
}

void CampaignScene::InitFromScript()
{
    Game* game = GetZUDeze();
    if (!resourcesLoaded) {
        initCampaignPending = true;
        return;
    }
    if (game)
        runInitCampaign(*game);
}

void CampaignScene::buildMap()
{
    TEV::Component* root = GetRoot();
    // Makes the method harmless to repeat: loadResources and InitFromCampaignStructure both call
    // it, and whichever comes second finds the background and leaves the map as it is.
    if (!root || background)
        return;
    // The map covers the mode's stand-in page; its texts showed through the map's
    // translucent sky.
    HideStandInPage();
    background = new CampaignBackground;
    root->Add(Ptr<TEV::Component>(background.Get()));
    // The mouse wheel pans the map too.
    background->SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
    playersPanel = new CampaignPlayersPanel;
    root->Add(Ptr<TEV::Component>(playersPanel.Get()), -80.0f, IphoneXHelper::GetOffsetB() + 50.0f);
    // What to tap, on a dark plate at the map's foot, clear of the home indicator.
    Game* game = GetZUDeze();
    Kiln::String const text = game ? game->CommonText("campaign_map_prompt") : Kiln::String("campaign_map_prompt");
    constexpr float kMargin = 40.0f, kHeight = 150.0f;
    // Example: a root 1000 wide gives a plate of 920 by 150, and the text inside it 860 by 130,
    // which leaves 30 at each side and 10 above and below.
    float const width = root->GetWidth() - 2.0f * kMargin;
    promptPlate = new TEV::Area(TEV::Area::BG_COLOR);
    promptPlate->SetBgColor(10, 14, 28, 190);
    promptPlate->SetSize(width, kHeight);
    promptPlate->SetDrawLayer(3);
    promptPlate->SetAnimLayer(3);
    root->Add(Ptr<TEV::Component>(promptPlate.Get()), kMargin,
              root->GetHeight() - IphoneXHelper::GetOffsetB() - kHeight - kMargin);
    prompt = new TEV::BMLabel("#roboto", 0.0f, 0.0f, width - 60.0f, kHeight - 20.0f, text.c_str(), true);
    prompt->SetFontSize2Scale(52);
    prompt->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    prompt->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    prompt->SetTextAutoresizing(true);
    prompt->SetDrawLayer(3);
    prompt->SetAnimLayer(3);
    promptPlate->Add(Ptr<TEV::Component>(prompt.Get()), 30.0f, 10.0f);
}

void CampaignScene::BindCampaignStructure()
{
    CampaignStructure* map = worldState();
    if (!map)
        return;
    // Each delegate holds a plain pointer to this scene, so they must be cleared before the scene
    // goes; the destructor sees to that. Assigning replaces whatever receiver was bound before.
    map->OnPlayerMoveToNode = fastdelegate::MakeDelegate(this, &CampaignScene::PlayerMoveToNode);
    map->OnNodeStructureAdded = fastdelegate::MakeDelegate(this, &CampaignScene::NodeStructureAdded);
    map->OnNodeStructureRemoved = fastdelegate::MakeDelegate(this, &CampaignScene::NodeStructureRemoved);
    map->OnPathStructureAdded = fastdelegate::MakeDelegate(this, &CampaignScene::PathStructureAdded);
    map->OnPathStructureRemoved = fastdelegate::MakeDelegate(this, &CampaignScene::PathStructureRemoved);
    map->OnCreditsChanged = fastdelegate::MakeDelegate(this, &CampaignScene::CreditsChanged);
}

void CampaignScene::UnBindCampaignStructure()
{
    CampaignStructure* map = worldState();
    // A newer map may have bound the callbacks since: they stay with it.
    if (!map || !(map->OnNodeStructureAdded == fastdelegate::MakeDelegate(this, &CampaignScene::NodeStructureAdded)))
        return;
    // The six are always bound together, so the one compared above speaks for the rest.
    map->OnPlayerMoveToNode.clear();
    map->OnNodeStructureAdded.clear();
    map->OnNodeStructureRemoved.clear();
    map->OnPathStructureAdded.clear();
    map->OnPathStructureRemoved.clear();
    map->OnCreditsChanged.clear();
}

void CampaignScene::InitFromCampaignStructure()
{
    CampaignStructure* map = worldState();
    if (!map)
        return;
    buildMap();
    // The background holds the views as its children too, so they are taken off it before the
    // containers let go; clearing alone would leave them on the map.
    for (auto& [name, view] : nodeViews) {
        (void)name;
        view->RemoveFromParent();
    }
    for (Ptr<CampaignPath>& view : pathViews)
        view->RemoveFromParent();
    nodeViews.clear();
    pathViews.clear();
    if (playersPanel)
        playersPanel->SetCredits(map->credits);
    // A copy is walked, so a change to the world's stations during the loop cannot invalidate the
    // iteration. The paths below are handled the same way.
    auto const nodes = map->nodes;
    for (const auto& [name, node] : nodes) {
        (void)name;
        if (node)
            NodeStructureAdded(node);
    }
    // Paths come after all stations, because PathStructureAdded draws nothing for a path whose two
    // station views are not there yet.
    auto const paths = map->paths;
    for (const Ptr<CampaignPathStructure>& path : paths)
        if (path)
            PathStructureAdded(path);
    ShowShuttles();
}

CampaignNode* CampaignScene::GetNodeView(const Kiln::String& name) const
{
    // An unknown name gives null, which the callers use as "not on the map".
    auto const found = nodeViews.find(name);
    return found == nodeViews.end() ? nullptr : found->second.Get();
}

void CampaignScene::NodeStructureAdded(const Ptr<CampaignNodeStructure>& node)
{
    if (!node)
        return;
    // A station reported twice keeps its first view; only the credits below are passed on again.
    if (nodeViews.find(node->name) == nodeViews.end()) {
        Ptr<CampaignNode> view = new CampaignNode(node);
        // Lets the view ask how much a box would lie on flights, which only the scene can answer,
        // as it holds all path views.
        view->nameCrossings = [this](float left, float top, float right, float bottom) {
            return flightsCrossing(left, top, right, bottom);
        };
        nodeViews[node->name] = view;
        // Shifts the view from its own coordinates into the map's. With the default nodeOffsetY of
        // 1024, a view at y 100 lands at 1124, less the device's bottom offset.
        view->SetPosition(view->GetX() + nodeOffsetX,
                          view->GetY() + nodeOffsetY - IphoneXHelper::GetCampaignBottomOffset());
        if (background)
            background->Add(Ptr<TEV::Component>(view.Get()));
    }
    // A new station has missed earlier credit changes, so it is told the amount the panel shows,
    // or 0 before there is a panel.
    node->CreditsChanged(playersPanel ? playersPanel->shownCredits : 0);
}

void CampaignScene::NodeStructureRemoved(const Ptr<CampaignNodeStructure>& node)
{
    if (!node)
        return;
    // Only the station's own view goes here; path views are taken off in PathStructureRemoved.
    auto const found = nodeViews.find(node->name);
    if (found == nodeViews.end())
        return;
    found->second->RemoveFromParent();
    nodeViews.erase(found);
}

void CampaignScene::PathStructureAdded(const Ptr<CampaignPathStructure>& path)
{
    if (!path)
        return;
    CampaignNode* source = GetNodeView(sourceName(*path));
    CampaignNode* destination = GetNodeView(destinationName(*path));
    if (!source || !destination) {
        // A line to nowhere cannot be drawn; the path stays in the world state.
        S3E_TRACE("CAMPAIGN", "Campaign map: path %s has no station view at %s; it is not drawn", path->name.c_str(),
                  (source ? destinationName(*path) : sourceName(*path)).c_str());
        return;
    }
    // A flight to the station where the player already stands is not offered. Of several flights
    // between the same two stations only the first visible one is shown.
    bool visible = !(path->destinationNode && path->destinationNode->isPlayerHere);
    if (visible) {
        for (const Ptr<CampaignPath>& other : pathViews) {
            if (other->IsVisible() && sameEnds(*other->structure, *path)) {
                visible = false;
                break;
            }
        }
    }
    // The view is made and kept even when hidden, since PlayerMoveToNode may show it after a later
    // move.
    Ptr<CampaignPath> view = new CampaignPath(Ptr<CampaignNode>(source), Ptr<CampaignNode>(destination), path);
    view->SetVisible(visible);
    pathViews.push_back(view);
    if (background)
        background->Add(Ptr<TEV::Component>(view.Get()));
    spreadShips();
}

void CampaignScene::spreadShips()
{
    // Ships that would lie on each other (two flights the same way, or to stations in nearly
    // one direction): a later one moves on along its line, across it where the line has no room.
    constexpr float kApart = 180.0f;
    // Centres of the ships settled so far, in window units. Earlier entries of pathViews keep
    // their place and later ones give way, so the order of that list decides who moves.
    std::vector<CIwFVec2> placed;
    for (const Ptr<CampaignPath>& view : pathViews) {
        // Every ship starts again from its natural place, so repeated calls do not add up shifts
        // and a removed flight frees its room.
        view->arrowAlong = 0.0f;
        view->arrowSide = 0.0f;
        view->CalcPosAndRot();
        if (!view->IsVisible() || !view->arrow->IsVisible())
            continue;
        // kApart is in map units while the centres compared are in window units. At a scale of 0.5
        // ships must be 90 window units apart; a scale of zero or less is taken as 1.
        float const scale = view->GetWorldScaleX() > 0.0f ? view->GetWorldScaleX() : 1.0f;
        auto crowded = [&](CIwFVec2 at) {
            return std::any_of(placed.begin(), placed.end(), [&](const CIwFVec2& other) {
                return std::hypot(at.x - other.x, at.y - other.y) < kApart * scale;
            });
        };
        CIwFVec2 at = view->arrow->GetWorldPosOfCenter2();
        int across = 0;
        // Six moves at most, so the loop ends even on a crowded map; the ship then stays where the
        // last move put it.
        for (int tries = 0; tries < 6 && crowded(at); ++tries) {
            if (view->RoomAlong() >= kApart) {
                view->arrowAlong += kApart;
            } else {
                // One side, the other, then further out.
                ++across;
                // The integer division widens the step after both sides were tried: across 1, 2,
                // 3, 4 gives +180, -180, +360, -360.
                view->arrowSide = (across % 2 == 1 ? 1.0f : -1.0f) * kApart * float((across + 1) / 2);
            }
            // The new shifts take effect on the ship through this call, so it has to come before
            // the centre is read again.
            view->CalcPosAndRot();
            at = view->arrow->GetWorldPosOfCenter2();
        }
        // Hidden flights and hidden ships were skipped above, so they take up no room.
        placed.push_back(at);
    }
}

int CampaignScene::flightsCrossing(float left, float top, float right, float bottom) const
{
    int cost = 0;
    for (const Ptr<CampaignPath>& view : pathViews) {
        if (!view->IsVisible())
            continue;
        if (view->arrow->IsVisible()) {
            // A ship can be turned along its line, so the upright box around its four corners is
            // compared. Boxes that only touch at an edge do not count as meeting.
            CIwFVec2 corners[4];
            view->arrow->GetWorldCornersCenter2(corners);
            float l = corners[0].x, t = corners[0].y, r = l, b = t;
            for (const CIwFVec2& at : corners) {
                l = std::min(l, at.x);
                t = std::min(t, at.y);
                r = std::max(r, at.x);
                b = std::max(b, at.y);
            }
            if (l < right && left < r && t < bottom && top < b)
                cost += 10;
        }
        // The line counts even when its ship is hidden. Example: a box on one flight's ship and
        // line that also crosses a second line costs 10 + 1 + 1 = 12.
        if (segmentMeetsBox(view->sourceView->GetWorldPosOfCenter2(), view->destinationView->GetWorldPosOfCenter2(),
                            left, top, right, bottom))
            cost += 1;
    }
    return cost;
}

void CampaignScene::PathStructureRemoved(const Kiln::String& name)
{
    for (auto it = pathViews.begin(); it != pathViews.end(); ++it) {
        // Names are taken as unique: the first match ends the search. Erasing also invalidates the
        // iterator, so the loop must not go on.
        if ((*it)->structure->name == name) {
            (*it)->RemoveFromParent();
            pathViews.erase(it);
            spreadShips();
            return;
        }
    }
}

void CampaignScene::PlayerMoveToNode(const Kiln::String& from, const Kiln::String& to)
{
    // An empty name means there is no station left behind, so only the arrival's view is
    // refreshed.
    if (CampaignNode* view = from.isEmpty() ? nullptr : GetNodeView(from))
        view->CheckFocus();
    if (CampaignNode* view = GetNodeView(to))
        view->CheckFocus();
    for (const Ptr<CampaignPath>& view : pathViews) {
        const CampaignPathStructure& path = *view->structure;
        // After a move from A to B the flight A to B is hidden and B to A shown. Flights that
        // touch neither case, such as C to D, keep their state.
        if (path.destinationNode && path.destinationNode->isPlayerHere)
            view->SetVisible(false);
        else if (path.sourceNode && path.sourceNode->isPlayerHere)
            view->SetVisible(true);
    }
    spreadShips();
    ShowShuttles();
}

void CampaignScene::ShowShuttles()
{
    CampaignStructure* map = worldState();
    // Returns before the loop, so icons already on the map stay as they are when no shuttles are
    // available.
    if (!map || !map->currNode || !map->shuttlesAvailable)
        return;
    const std::vector<ShuttleInfo>& shuttles = map->currNode->shuttles;
    for (const auto& [name, view] : nodeViews) {
        // The capture gives the structured binding a name of its own, because capturing the
        // binding directly is not allowed before C++20.
        auto const found = std::find_if(shuttles.begin(), shuttles.end(),
                                        [&name = name](const ShuttleInfo& shuttle) { return shuttle.node == name; });
        if (found != shuttles.end())
            view->ShowShuttle(found->cost);
        else
            view->RemoveShuttle();
    }
}

void CampaignScene::CreditsChanged(int credits)
{
    if (playersPanel)
        playersPanel->SetCredits(credits);
    // Goes through the views to their structures, so only stations that are on the map hear of the
    // change.
    for (const auto& [name, view] : nodeViews) {
        (void)name;
        view->structure->CreditsChanged(credits);
    }
}

void CampaignScene::centreOn(TEV::Component& target, bool animated)
{
    if (!background)
        return;
    // A pan still running is ended first, or it would compete with the new position.
    background->RemoveAnimation(nullptr);
    CIwFVec2 const screen = CampaignBackground::ScreenSize();
    float const sx = background->realSizeFactor.x, sy = background->realSizeFactor.y;
    // The target's place on the map, whatever lies between it and the map.
    float px = 0.0f, py = 0.0f;
    // Each position is relative to its parent, so the sum up to the background is the target's
    // place in the map's unscaled units.
    for (TEV::Component* at = &target; at && at != background.Get(); at = at->GetParent()) {
        px += at->GetX();
        py += at->GetY();
    }
    // Solves for the map position that puts the target at the wanted point. Example: screen 1000
    // by 800, scale 1, target at (600, 500): x = 500 - 600 = -100, y = 400 - 500 + 200 = 100, so
    // the target appears at (500, 600).
    float const x = std::trunc(screen.x) * 0.5f - px * sx;
    float const y = std::trunc(screen.y) * 0.5f - py * sy + std::trunc(screen.y) * 0.25f;
    if (!animated) {
        background->MoveMapAbs(x, y);
        return;
    }
    // The move between begin and commit becomes the animation; outside such a pair it would jump.
    background->BeginAnimation();
    background->MoveMapAbs(x, y);
    background->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

void CampaignScene::CenterToNode(CampaignNode* view, bool animated)
{
    if (view)
        centreOn(*view, animated);
}

void CampaignScene::CenterToNode(const Kiln::String& name, bool animated)
{
    CenterToNode(GetNodeView(name), animated);
}

void CampaignScene::CenterToCurrentNode(bool animated)
{
    // If no station view has the player, the map stays where it is.
    for (const auto& [name, view] : nodeViews) {
        (void)name;
        if (view->structure->isPlayerHere) {
            CenterToNode(view.Get(), animated);
            return;
        }
    }
}

void CampaignScene::CenterToPath(CampaignPath* view, bool animated)
{
    if (view && view->arrow)
        centreOn(*view->arrow, animated);
}

void CampaignScene::CenterToPath(const Kiln::String& name, bool animated)
{
    for (const Ptr<CampaignPath>& view : pathViews) {
        if (view->structure->name == name) {
            CenterToPath(view.Get(), animated);
            return;
        }
    }
}

void CampaignScene::showWindow(const Ptr<CampaignInfoWindow>& window)
{
    // Must come before dragging is switched off, because closing switches it on again and shows
    // the map's texts.
    CloseInfoWindows();
    if (background)
        background->dragEnabled = false;
    infoWindow = window;
    if (TEV::Component* root = GetRoot())
        root->Add(Ptr<TEV::Component>(infoWindow.Get()));
    showMapTexts(!infoWindow);
}

void CampaignScene::showMapTexts(bool shown)
{
    // An open window says what to do itself, and the map's texts would show through its own.
    if (promptPlate)
        promptPlate->SetVisible(shown);
    for (auto& [name, view] : nodeViews) {
        (void)name;
        view->SetNameShown(shown);
    }
}

void CampaignScene::ShowNodeInfoWindow(const Ptr<CampaignNode>& view)
{
    if (view)
        showWindow(new CampaignInfoWindow(view));
}

void CampaignScene::ShowPathInfoWindow(const Ptr<CampaignPathStructure>& path)
{
    if (path)
        showWindow(new CampaignInfoWindow(path));
}

void CampaignScene::CloseInfoWindows()
{
    // Done even when no window is open, so the map can always be dragged after this call.
    if (background)
        background->dragEnabled = true;
    if (!infoWindow)
        return;
    infoWindow->RemoveFromParent();
    infoWindow = nullptr;
    showMapTexts(true);
}

bool CampaignScene::IsMissionSummaryShown() const
{
    return infoWindow && infoWindow->windowKind == CampaignInfoWindow::KIND_SUMMARY;
}

void CampaignScene::OnButtonTapped(int id)
{
    // The summary's buttons only close it.
    if (id == CampaignInfoWindow::kCloseButtonId ||
        (id >= CampaignInfoWindow::kFirstActionId && IsMissionSummaryShown())) {
        CloseInfoWindows();
    } else if (id >= CampaignInfoWindow::kFirstActionId && infoWindow) {
        // The window is held while its action runs: the action may open another one.
        Ptr<CampaignInfoWindow> const window = infoWindow;
        window->OnButtonTapped(id);
        // If the action opened another window, infoWindow now points to that one and it stays
        // open; otherwise the window that was tapped is closed.
        if (infoWindow == window)
            CloseInfoWindows();
    }
}

void CampaignScene::pan(float dx, float dy, float seconds)
{
    if (!background)
        return;
    // Drops the rest of an earlier pan, so with quick repeated keys each step starts from where
    // the map then stands.
    background->RemoveAnimation(nullptr);
    background->BeginAnimation();
    background->MoveMap(dx, dy);
    background->AddAnimationKeyframe(seconds, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

int CampaignScene::ProcessKeyboardEvent(s3eKeyboardEvent* event)
{
    // Only the press counts, not the release, so one key stroke moves the map once.
    if (!event || !event->m_Pressed || IsMissionSummaryShown())
        return 0;
    float dx = 0.0f, dy = 0.0f;
    switch (event->m_Key) {
    case s3eKeyLeft:
        // The map moves against the arrow: pushing the picture 50 to the right brings what lies to
        // the left into view.
        dx = 50.0f;
        break;
    case s3eKeyUp:
        dy = 50.0f;
        break;
    case s3eKeyRight:
        dx = -50.0f;
        break;
    case s3eKeyDown:
        dy = -50.0f;
        break;
    default:
        return 0;
    }
    pan(dx, dy, 0.2f);
    return 2;
}

bool CampaignScene::OnBackButtonTapped()
{
    // There is no pause scene until loadResources has run; the tap counts as handled either way.
    if (pauseScene)
        pauseScene->ShowPauseMenu();
    return true;
}

bool CampaignScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!background || !event)
        return ModeScene::ProcessGesture(accepter, event);
    bool const tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    // While the mission's summary shows, only its buttons answer.
    if (IsMissionSummaryShown()) {
        bool inWindow = false;
        // A button may sit several levels deep, so the parents are climbed until the window is
        // found or the chain ends.
        for (TEV::Component* c = component; c && !inWindow; c = c->GetParent())
            inWindow = c == infoWindow.Get();
        // True marks the gesture as handled, so taps and drags elsewhere on the map have no effect
        // under the summary.
        if (!inWindow || !dynamic_cast<TEV::Button*>(component))
            return true;
        return TEV::Scene::ProcessGesture(accepter, event);
    }
    // Not a final answer: after starting the pan the event goes on to the scene's general handling
    // at the end.
    if (component == background.Get() && event->Is(Kiln::ScrollGestureEvent::CLASS_NAME))
        pan(0.0f, event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME) ? 15.0f : -15.0f, 0.3f);
    // Both sides can be null, so the component is checked first; otherwise a gesture with no
    // component would match a window that is not open. A tap on the window's own surface ends here
    // and does not close it.
    if (component && component == infoWindow.Get()) {
        if (tap)
            return true;
    } else if (component && component->Is(CampaignPathArrow::CLASS_NAME)) {
        if (tap) {
            // The ship is a child of its path view, which decides what the tap means from where it
            // fell.
            auto* path = dynamic_cast<CampaignPath*>(component->GetParent());
            const auto* at = static_cast<const Kiln::TapGestureEvent*>(event);
            return path ? path->onTap(at->x, at->y) : true;
        }
    } else if (component && component->Is(CampaignNode::CLASS_NAME)) {
        if (tap) {
            ShowNodeInfoWindow(Ptr<CampaignNode>(static_cast<CampaignNode*>(component)));
            return true;
        }
    } else if (component == background.Get()) {
        if (tap) {
            // A tap on the bare map closes an ordinary window; the summary never gets this far, as
            // it is dealt with above.
            CloseInfoWindows();
            return true;
        }
        if (event->Is(Kiln::MultiPointDragMoveGestureEvent::CLASS_NAME)) {
            const auto* move = static_cast<const Kiln::MultiPointDragMoveGestureEvent*>(event);
            return background->onMultiPointDrag(move->numTouches, move->x, move->y, move->dx, move->dy);
        }
        if (event->Is(Kiln::MultiPointDragStartGestureEvent::CLASS_NAME) ||
            event->Is(Kiln::MultiPointDragEndGestureEvent::CLASS_NAME))
            return true;
    }
    // Not the stand-in page's handling: a tap on the map does not lead back to the menu.
    return TEV::Scene::ProcessGesture(accepter, event);
}

}  // namespace KQ
