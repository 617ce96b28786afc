/*
 * Shows the campaign script's variables as a list over the running scene and flips one on request.
 * loadResources builds the views and leaves them hidden; Show refills the list, stops the current
 * scene and reveals the views, while Hide plays the scene and hides them. ProcessGesture hands
 * list gestures to the picking helper together with selectedEntry, and a tap on the load button
 * sends that entry to OnLoad, which changes the variable and calls Show again.
 */
#include "KQScriptVariablesDebugScene.h"

#include "KQCampaignScript.h"
#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <map>
#include <string>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ScriptVariablesDebugScene, "ScriptVariablesDebugScene");

ScriptVariablesDebugScene::ScriptVariablesDebugScene() = default;

ScriptVariablesDebugScene::~ScriptVariablesDebugScene() = default;

CampaignScript* ScriptVariablesDebugScene::interpreter()
{
    Game* game = GetZUDeze();
    return game ? game->campaignScript.get() : nullptr;
}

void ScriptVariablesDebugScene::loadResources()
{
    // The overlay is no piece of the game.
    TEV::RegistrationPause const pause;
    TEV::Scene::loadResources();
    // Without a root no view is built and the pointers stay null, which is why the other methods
    // test them.
    TEV::Component* top = GetRoot();
    if (!top)
        return;
    TEV::ButtonUtils::CreateButtonHelper(top, closeButton, BUTTON_CLOSE, "common/close_win.png", 1120.0f, 100.0f, false,
                                         this);

    window = new TEV::Area("multiplayerMenu/chat_window.png", TEV::Area::BG_IMAGE);
    window->SetSize(700.0f, 1400.0f);
    top->Add(Ptr<TEV::Component>(window.Get()), 400.0f, 100.0f);

    title = new TEV::BMLabel("#roboto", 200.0f, 20.0f, 600.0f, 80.0f, "Variables", false);
    title->SetColor(0, 190, 220, 255);
    window->Add(Ptr<TEV::Component>(title.Get()));

    list = new TEV::TextScrollArea(600.0f, 1150.0f);
    list->SetFont("#roboto");
    list->SetEntrySpacing(40);
    list->UpdateAllScrollItems();
    list->SetEntryFontSize(50);
    list->UpdateAllScrollItems();
    list->SetEntryHeight(70);
    list->UpdateAllScrollItems();
    list->SetColorOfSelected(120, 80, 0, 255);
    list->AcceptTap(false);
    list->AcceptDrag(false);
    window->Add(Ptr<TEV::Component>(list.Get()), 50.0f, 100.0f);

    loadButton = new TEV::Area("multiplayerMenu/load.png", TEV::Area::BG_IMAGE);
    loadButton->SetSize(300.0f, 110.0f);
    loadButton->AcceptTap(false);
    window->Add(Ptr<TEV::Component>(loadButton.Get()), 200.0f, 1270.0f);
    // This also calls Play on the current scene; the overlay appears only with a later Show.
    Hide();
}

void ScriptVariablesDebugScene::setViewsVisible(bool visible)
{
    for (TEV::Component* view :
         {GetRoot(), static_cast<TEV::Component*>(window.Get()), static_cast<TEV::Component*>(list.Get()),
          static_cast<TEV::Component*>(title.Get()), static_cast<TEV::Component*>(loadButton.Get()),
          static_cast<TEV::Component*>(closeButton.Get())})
        if (view)
            view->SetVisible(visible);
}

void ScriptVariablesDebugScene::fillList()
{
    if (!list)
        return;
    // Cleared before the interpreter is looked up, so that without one the list is empty instead
    // of showing old values.
    list->ClearScrollItems();
    CampaignScript const* script = interpreter();
    if (!script)
        return;
    // Byte order: the string type's own order puts longer names first.
    std::map<std::string, int> sorted;
    for (auto const& [name, variable] : script->GetVariables())
        sorted[std::string(name.c_str())] = variable.value;
    // OnLoad cuts the name at the first colon, so this format and that parsing must change
    // together.
    for (auto const& [name, value] : sorted)
        list->AddAreaEntry(Kiln::String::Format("%s: %d", name.c_str(), value));
}

void ScriptVariablesDebugScene::Show()
{
    fillList();
    if (Game* game = GetZUDeze())
        if (Ptr<Kiln::BaseScene> current = game->getCurrentScene())
            current->Stop();
    setViewsVisible(true);
}

void ScriptVariablesDebugScene::Hide()
{
    if (Game* game = GetZUDeze())
        if (Ptr<Kiln::BaseScene> current = game->getCurrentScene())
            current->Play();
    setViewsVisible(false);
}

void ScriptVariablesDebugScene::OnButtonTapped(int id)
{
    if (id != BUTTON_CLOSE)
        return;
    Hide();
    // Off the stack: hidden overlays must not pile up over the scene, one per opening.
    if (Game* game = GetZUDeze())
        game->RemoveSceneSafely(this);
}

void ScriptVariablesDebugScene::OnLoad(const Kiln::String& entry)
{
    std::string const text = entry.c_str();
    // The entry "gate: 3" gives "gate"; an entry without a colon is taken whole, as find then
    // returns npos.
    std::string const name = text.substr(0, text.find(':'));
    if (CampaignScript* script = interpreter()) {
        Kiln::String const key(name.c_str());
        // Tested first, so a name the script does not hold never reaches FindOrCreateVariable.
        if (script->HasVariable(key)) {
            CampaignScript::SVariable& variable = script->FindOrCreateVariable(key);
            // A 3 becomes 0, and a second load makes it 1; the earlier value is not kept.
            variable.value = variable.value == 0 ? 1 : 0;
            variable.set = true;
        }
    }
    Show();
}

bool ScriptVariablesDebugScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!accepter || !event)
        return TEV::Scene::ProcessGesture(accepter, event);
    const char* cls = event->GetTEVClassName();
    if (loadButton && accepter == loadButton.Get() && cls == Kiln::TapGestureEvent::CLASS_NAME) {
        // With nothing picked the tap ends here; otherwise it goes on to the base scene after the
        // flip.
        if (selectedEntry.isEmpty())
            return true;
        // Copied: the list is filled again.
        Kiln::String const entry = selectedEntry;
        OnLoad(entry);
        return TEV::Scene::ProcessGesture(accepter, event);
    }
    // A tap on the list also goes on to the scene's own handling, as any other tap.
    if (list && accepter == list.Get() && processPickingListGesture(*list, event, selectedEntry) &&
        cls != Kiln::TapGestureEvent::CLASS_NAME)
        return true;
    // List taps get here too: in the condition above the picking call stands before the class
    // test, so a tap is offered to the picking first and still passed on.
    return TEV::Scene::ProcessGesture(accepter, event);
}

}  // namespace KQ
