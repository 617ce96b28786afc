#include "KQCampaignScene.h"

#include "KQCampaignBackground.h"
#include "KQCampaignInfoWindow.h"
#include "KQCampaignNode.h"
#include "KQCampaignPath.h"
#include "KQCampaignPathArrow.h"
#include "KQCampaignPlayersPanel.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQIphoneXHelper.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"

#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignScene, "CampaignScene");

namespace {

CampaignStructure* worldState()
{
    Game* game = GetZUDeze();
    return game ? game->campaignStructure.Get() : nullptr;
}

bool sameEnds(const CampaignPathStructure& a, const CampaignPathStructure& b)
{
    return (a.source == b.source && a.destination == b.destination) ||
           (a.source == b.destination && a.destination == b.source);
}

}  // namespace

CampaignScene::CampaignScene() : ModeScene(Game::MODE_CAMPAIGN, "mode_campaign")
{
    nodeOffsetX = std::trunc(CampaignBackground::ScreenSize().x) * 0.25f;
}

CampaignScene::~CampaignScene()
{
    UnBindCampaignStructure();
    CloseInfoWindows();
}

void CampaignScene::loadResources()
{
    ModeScene::loadResources();
    // A second load builds a new root: the map's parts of the old one go with it.
    infoWindow = nullptr;
    background = nullptr;
    playersPanel = nullptr;
    if (!worldState())
        return;
    BindCampaignStructure();
    InitFromCampaignStructure();
    CenterToCurrentNode(false);
}

void CampaignScene::buildMap()
{
    TEV::Component* root = GetRoot();
    if (!root || background)
        return;
    // The map covers the mode's stand-in page.
    background = new CampaignBackground;
    root->Add(Ptr<TEV::Component>(background.Get()));
    playersPanel = new CampaignPlayersPanel;
    root->Add(Ptr<TEV::Component>(playersPanel.Get()), -80.0f, IphoneXHelper::GetOffsetB() + 50.0f);
}

void CampaignScene::BindCampaignStructure()
{
    CampaignStructure* map = worldState();
    if (!map)
        return;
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
    auto const nodes = map->nodes;
    for (const auto& [name, node] : nodes) {
        (void)name;
        if (node)
            NodeStructureAdded(node);
    }
    auto const paths = map->paths;
    for (const Ptr<CampaignPathStructure>& path : paths)
        if (path)
            PathStructureAdded(path);
}

CampaignNode* CampaignScene::GetNodeView(const Kiln::String& name) const
{
    auto const found = nodeViews.find(name);
    return found == nodeViews.end() ? nullptr : found->second.Get();
}

void CampaignScene::NodeStructureAdded(const Ptr<CampaignNodeStructure>& node)
{
    if (!node)
        return;
    if (nodeViews.find(node->name) == nodeViews.end()) {
        Ptr<CampaignNode> view = new CampaignNode(node);
        nodeViews[node->name] = view;
        view->SetPosition(view->GetX() + nodeOffsetX,
                          view->GetY() + nodeOffsetY - IphoneXHelper::GetCampaignBottomOffset());
        if (background)
            background->Add(Ptr<TEV::Component>(view.Get()));
    }
    node->CreditsChanged(playersPanel ? playersPanel->shownCredits : 0);
}

void CampaignScene::NodeStructureRemoved(const Ptr<CampaignNodeStructure>& node)
{
    if (!node)
        return;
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
    CampaignNode* source = GetNodeView(path->source);
    CampaignNode* destination = GetNodeView(path->destination);
    if (!source || !destination) {
        // A line to nowhere cannot be drawn; the path stays in the world state.
        S3E_TRACE("CAMPAIGN", "Campaign map: path %s has no station view at %s; it is not drawn", path->name.c_str(),
                  (source ? path->destination : path->source).c_str());
        return;
    }
    bool visible = !(path->destinationNode && path->destinationNode->isPlayerHere);
    if (visible) {
        for (const Ptr<CampaignPath>& other : pathViews) {
            if (other->IsVisible() && sameEnds(*other->structure, *path)) {
                visible = false;
                break;
            }
        }
    }
    Ptr<CampaignPath> view = new CampaignPath(Ptr<CampaignNode>(source), Ptr<CampaignNode>(destination), path);
    view->SetVisible(visible);
    pathViews.push_back(view);
    if (background)
        background->Add(Ptr<TEV::Component>(view.Get()));
}

void CampaignScene::PathStructureRemoved(const Kiln::String& name)
{
    for (auto it = pathViews.begin(); it != pathViews.end(); ++it) {
        if ((*it)->structure->name == name) {
            (*it)->RemoveFromParent();
            pathViews.erase(it);
            return;
        }
    }
}

void CampaignScene::PlayerMoveToNode(const Kiln::String& from, const Kiln::String& to)
{
    if (CampaignNode* view = from.isEmpty() ? nullptr : GetNodeView(from))
        view->CheckFocus();
    if (CampaignNode* view = GetNodeView(to))
        view->CheckFocus();
    for (const Ptr<CampaignPath>& view : pathViews) {
        const CampaignPathStructure& path = *view->structure;
        if (path.destinationNode && path.destinationNode->isPlayerHere)
            view->SetVisible(false);
        else if (path.sourceNode && path.sourceNode->isPlayerHere)
            view->SetVisible(true);
    }
}

void CampaignScene::CreditsChanged(int credits)
{
    if (playersPanel)
        playersPanel->SetCredits(credits);
    for (const auto& [name, view] : nodeViews) {
        (void)name;
        view->structure->CreditsChanged(credits);
    }
}

void CampaignScene::centreOn(TEV::Component& target, bool animated)
{
    if (!background)
        return;
    background->RemoveAnimation(nullptr);
    CIwFVec2 const screen = CampaignBackground::ScreenSize();
    float const sx = background->realSizeFactor.x, sy = background->realSizeFactor.y;
    float const x = screen.x * 0.5f - target.GetX() * sx;
    float const y = screen.y * 0.5f - target.GetY() * sy + screen.y * 0.25f;
    if (!animated) {
        background->MoveMapAbs(x, y);
        return;
    }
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
    for (const auto& [name, view] : nodeViews) {
        (void)name;
        if (view->structure->isPlayerHere) {
            CenterToNode(view.Get(), animated);
            return;
        }
    }
}

void CampaignScene::showWindow(const Ptr<CampaignInfoWindow>& window)
{
    CloseInfoWindows();
    if (background)
        background->dragEnabled = false;
    infoWindow = window;
    if (TEV::Component* root = GetRoot())
        root->Add(Ptr<TEV::Component>(infoWindow.Get()));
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
    if (background)
        background->dragEnabled = true;
    if (!infoWindow)
        return;
    infoWindow->RemoveFromParent();
    infoWindow = nullptr;
}

void CampaignScene::OnButtonTapped(int id)
{
    if (id == CampaignInfoWindow::kCloseButtonId) {
        CloseInfoWindows();
    } else if (id >= CampaignInfoWindow::kFirstActionId && infoWindow) {
        // The window is held while its action runs: the action may open another one.
        Ptr<CampaignInfoWindow> const window = infoWindow;
        window->OnButtonTapped(id);
        if (infoWindow == window)
            CloseInfoWindows();
    }
}

bool CampaignScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!background || !event)
        return ModeScene::ProcessGesture(accepter, event);
    bool const tap = event->Is(Kiln::TapGestureEvent::CLASS_NAME);
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    if (component && component == infoWindow.Get()) {
        if (tap)
            return true;
    } else if (component && component->Is(CampaignPathArrow::CLASS_NAME)) {
        if (tap) {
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
