/*
 * Fills two side-by-side panels with the campaign interpreter's mission and script names and turns
 * taps into runs. Loading has the game load its scripts before the layout, because the lists copy
 * whatever names the interpreter holds at that moment and are not refreshed later. One gesture
 * handler tells lists and load buttons apart by pointer. A tap on a list stores the selected
 * entry's text in a member, and a tap on the button below passes that text to the interpreter.
 * Drags go through the scene's own drag state, so that moves and the end act on the item the start
 * picked up.
 */
#include "KQScriptListScene.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptItem.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

namespace ScriptListLook {
// Both layouts get their look from these through makeTitle and makeList, so a change here shows on
// phone and desktop alike.
const CIwColour kTitleBlue{0, 190, 220, 255};
constexpr float kIndentStep = 40.0f;
constexpr int kEntryFontSize = 50;
constexpr int kEntryHeight = 70;
}  // namespace ScriptListLook

ScriptListScene::ScriptListScene() = default;

// Defined here rather than in the header, which only forward-declares the component types that the
// Ptr members hold.
ScriptListScene::~ScriptListScene() = default;

std::vector<Kiln::String> ScriptListScene::missionNames()
{
    std::vector<Kiln::String> names;
    Game const* game = GetZUDeze();
    // Without a game or an interpreter the result is empty, and the list is simply built without
    // entries.
    if (game && game->campaignScript)
        for (const auto& [name, item] : game->campaignScript->GetMissions())
            names.push_back(name);
    return names;
}

std::vector<Kiln::String> ScriptListScene::scriptNames()
{
    std::vector<Kiln::String> names;
    Game const* game = GetZUDeze();
    // Same fallback as in missionNames; null items are skipped because the name is read through
    // the item.
    if (game && game->campaignScript)
        for (const auto& item : game->campaignScript->GetScripts())
            if (item)
                names.push_back(item->GetName());
    return names;
}

Ptr<TEV::TextScrollArea> ScriptListScene::makeList(const std::vector<Kiln::String>& names, float width, float height)
{
    using namespace ScriptListLook;
    Ptr<TEV::TextScrollArea> list = new TEV::TextScrollArea(width, height);
    list->SetFont("#roboto");
    list->indentWidth = kIndentStep;
    list->SetEntryFontSize(kEntryFontSize);
    list->UpdateAllScrollItems();
    list->SetEntryHeight(kEntryHeight);
    list->UpdateAllScrollItems();
    list->SetColorOfSelected(120, 80, 0, 255);
    for (const Kiln::String& name : names)
        list->AddAreaEntry(name);
    list->ArrangeComponentsToFirst();
    list->AcceptTap(false);
    // One registration for the general drag class; dragList then tells start, move and end apart.
    list->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    return list;
}

Ptr<TEV::BMLabel> ScriptListScene::makeTitle(const char* text, float width, float height)
{
    Ptr<TEV::BMLabel> title = new TEV::BMLabel("#roboto", 0.0f, 0.0f, width, height, text, false);
    title->SetColor(ScriptListLook::kTitleBlue);
    return title;
}

Ptr<TEV::Area> ScriptListScene::makePanel(float width, float height)
{
    Ptr<TEV::Area> panel = new TEV::Area("multiplayerMenu/chat_window.png", TEV::Area::BG_IMAGE);
    panel->SetSize(width, height);
    return panel;
}

Ptr<TEV::Area> ScriptListScene::makeLoadButton(float width, float height)
{
    Ptr<TEV::Area> button = new TEV::Area("multiplayerMenu/load.png", TEV::Area::BG_IMAGE);
    button->SetSize(width, height);
    button->AcceptTap(false);
    return button;
}

void ScriptListScene::loadResources()
{
    TEV::Scene::loadResources();
    // Without a root there is nothing to attach panels to, so the scripts are not loaded either.
    if (!GetRoot())
        return;
    if (Game* game = GetZUDeze())
        game->LoadScripts();
    ScriptListMobileLayout();
}

void ScriptListScene::clearLayout(const char* background)
{
    TEV::Component* root = GetRoot();
    // Removing the two panels is enough, as titles, lists and buttons are their children. On the
    // first layout both fields are still null.
    for (TEV::Component* panel : {missionsPanel.Get(), scriptsPanel.Get()})
        if (panel)
            panel->RemoveFromParent();
    // The texts belong to the old lists. Kept, they would let a load button run an entry that the
    // new list does not show as selected.
    selectedScript = Kiln::String();
    selectedMission = Kiln::String();
    // A root that is not an Area keeps its own look; the panels are still built on it.
    if (auto* area = dynamic_cast<TEV::Area*>(root)) {
        area->SetBgType(TEV::Area::BG_IMAGE);
        area->SetTexture(background);
    }
}

void ScriptListScene::ScriptListMobileLayout()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // A developer's view of the interpreter, no piece of a running game: no component ids.
    TEV::RegistrationPause const noIds;
    // Must run before the panel fields are reassigned: it finds the old panels through them, and
    // otherwise these would stay attached under the new ones.
    clearLayout("multiplayerMenu/bg.jpg");

    // Heights add up inside the panel: the list runs from 100 to 1650, the button from 1670 to
    // 1780, of 1800. The button is centred, 200 + 300 + 200 = 700.
    missionsPanel = makePanel(700.0f, 1800.0f);
    root->Add(Ptr<TEV::Component>(missionsPanel.Get()), 50.0f, 100.0f);
    missionsTitle = makeTitle("Missions", 600.0f, 80.0f);
    missionsPanel->Add(Ptr<TEV::Component>(missionsTitle.Get()), 200.0f, 20.0f);
    missionsList = makeList(missionNames(), 600.0f, 1550.0f);
    missionsPanel->Add(Ptr<TEV::Component>(missionsList.Get()), 50.0f, 100.0f);
    missionsLoadButton = makeLoadButton(300.0f, 110.0f);
    missionsPanel->Add(Ptr<TEV::Component>(missionsLoadButton.Get()), 200.0f, 1670.0f);

    scriptsPanel = makePanel(700.0f, 1800.0f);
    root->Add(Ptr<TEV::Component>(scriptsPanel.Get()), 786.0f, 100.0f);
    scriptsTitle = makeTitle("Scripts", 600.0f, 80.0f);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsTitle.Get()), 225.0f, 20.0f);
    scriptsList = makeList(scriptNames(), 600.0f, 1550.0f);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsList.Get()), 50.0f, 100.0f);
    scriptsLoadButton = makeLoadButton(300.0f, 110.0f);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsLoadButton.Get()), 200.0f, 1670.0f);
}

void ScriptListScene::ScriptListDesktopLayout()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // A named object, so it lasts until the method returns and spans all the components made
    // below.
    TEV::RegistrationPause const noIds;
    clearLayout("desktop/multiplayerMenu/bg.jpg");
    float const panelWidth = 600.0f;
    // For a root 1080 high the panel is 980 and the list 750, ending at 850. The button's centre
    // is then at 915 and it covers 875 to 955, leaving 25 above and below.
    float const panelHeight = root->GetHeight() - 100.0f;
    float const listHeight = panelHeight - 230.0f;

    missionsPanel = makePanel(panelWidth, panelHeight);
    root->Add(Ptr<TEV::Component>(missionsPanel.Get()), 50.0f, 50.0f);
    missionsTitle = makeTitle("Missions", panelWidth / 2, 80.0f);
    // With the pivot in the middle, the position given to Add is the centre, so half the panel
    // width centres the title.
    missionsTitle->SetPivot(0.5f, 0.5f);
    missionsPanel->Add(Ptr<TEV::Component>(missionsTitle.Get()), panelWidth / 2, 60.0f);
    missionsList = makeList(missionNames(), panelWidth, listHeight);
    missionsPanel->Add(Ptr<TEV::Component>(missionsList.Get()), 50.0f, 100.0f);
    missionsLoadButton = makeLoadButton(200.0f, 80.0f);
    missionsLoadButton->SetPivot(0.5f, 0.5f);
    missionsPanel->Add(Ptr<TEV::Component>(missionsLoadButton.Get()), panelWidth / 2, 100.0f + listHeight + 65.0f);

    scriptsPanel = makePanel(panelWidth, panelHeight);
    root->Add(Ptr<TEV::Component>(scriptsPanel.Get()), 50.0f + panelWidth + 50.0f, 50.0f);
    scriptsTitle = makeTitle("Scripts", panelWidth, 80.0f);
    scriptsTitle->SetPivot(0.5f, 0.5f);
    scriptsTitle->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsTitle.Get()), panelWidth / 2, 60.0f);
    scriptsList = makeList(scriptNames(), panelWidth, listHeight);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsList.Get()), 50.0f, 100.0f);
    scriptsLoadButton = makeLoadButton(200.0f, 80.0f);
    scriptsLoadButton->SetPivot(0.5f, 0.5f);
    scriptsPanel->Add(Ptr<TEV::Component>(scriptsLoadButton.Get()), panelWidth / 2, 100.0f + listHeight + 65.0f);
}

// The cast is unchecked: call this only for an event already known to be a tap.
Kiln::String ScriptListScene::selectTapped(TEV::TextScrollArea& list, const Kiln::GestureEvent* event)
{
    auto const* tap = static_cast<const Kiln::TapGestureEvent*>(event);
    list.SelectScrollItemByWorldPosition(CIwFVec2(tap->x, tap->y));
    return list.GetSelectedTextItem();
}

// The scene's drag starts only if the list picked up an item. Otherwise IsDragging stays false,
// unless a drag was already running, and later moves and ends are ignored.
void ScriptListScene::dragList(TEV::TextScrollArea& list, const Kiln::GestureEvent* event)
{
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragStartGestureEvent*>(event);
        list.StartDragging(drag->x, drag->y);
        if (TEV::ScrollItem* dragged = list.GetDraggedItem())
            StartDrag(dragged, drag->x, drag->y);
    } else if (IsDragging() && event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        list.Dragging(dynamic_cast<TEV::ScrollItem*>(GetDraggedComponent()), drag->x, drag->y);
    } else if (IsDragging() && event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragEndGestureEvent*>(event);
        // Comes before EndDrag, while the scene still knows which component is being dragged.
        list.EndDragging(dynamic_cast<TEV::ScrollItem*>(GetDraggedComponent()), drag->x, drag->y);
        EndDrag(nullptr);
    }
}

bool ScriptListScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return true;
    // Null for an accepter that is no component. The target tests below matter because the fields
    // are null too before a layout, and null would match null.
    auto* target = dynamic_cast<TEV::Component*>(accepter);
    Game* game = GetZUDeze();
    CampaignScript* script = game ? game->campaignScript.get() : nullptr;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (target && target == scriptsLoadButton.Get()) {
            // Nothing selected means nothing to run. The selection is not cleared here, so another
            // tap runs the same script again.
            if (script && !selectedScript.isEmpty())
                script->RunItem(selectedScript);
        } else if (target && target == missionsLoadButton.Get()) {
            if (script && !selectedMission.isEmpty())
                script->RunMission(selectedMission);
        } else if (target && target == scriptsList.Get()) {
            selectedScript = selectTapped(*scriptsList, event);
        } else if (target && target == missionsList.Get()) {
            selectedMission = selectTapped(*missionsList, event);
        }
        // Taps end here, whatever they hit, so dragList only sees other events.
        return true;
    }
    if (target && target == scriptsList.Get())
        dragList(*scriptsList, event);
    else if (target && target == missionsList.Get())
        dragList(*missionsList, event);
    return true;
}

bool ScriptListScene::OnBackButtonTapped()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
    // The key counts as handled even when there is no game to change the scene.
    return true;
}

}  // namespace KQ
