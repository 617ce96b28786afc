/*
 * Builds a hidden window with three rows (deck, flight option, pile) and one picker they share,
 * then fills, opens and closes it on request. loadResources must run before the window can be
 * shown; Show copies the stored deck and flight option into pending choices and redraws the rows.
 * Taps come in through ProcessGesture: a row opens the picker with its items, and an item sets the
 * choice and closes the picker. The accept button writes the pending deck and flight option to the
 * settings record, while a pile is written as soon as it is picked.
 */
#include "KQAdvancedSettingsWindow.h"

#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQPicker.h"
#include "KQSetupWindowArea.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(AdvancedSettingsWindow, "AdvancedSettingsWindow");

namespace {

// One selectable value: key is what the settings record stores, titleKey finds the name in
// lobbyStrings, and titleKey with "_desc" appended finds the description. expansionOnly becomes
// the item's restricted flag, which keeps it out of the picker in classic games.
struct Choice {
    const char* key;
    const char* image;
    const char* titleKey;
    bool expansionOnly;
};

// In the order of AdvancedSettingsWindow::kDecks.
constexpr Choice kDeckChoices[5] = {
    {"originalDeck", "multiplayerMenu/deck_original.png", "setting_deck_original", false},
    {"digitalDeck", "multiplayerMenu/deck_digital.png", "setting_deck_digital", false},
    {"roughDeck", "multiplayerMenu/deck_rough.png", "setting_deck_rough", false},
    {"vrDeck", "multiplayerMenu/deck_vr.png", "setting_deck_vr", true},
    {"vrRoughDeck", "multiplayerMenu/deck_vrRough.png", "setting_deck_vrRough", true},
};
constexpr Choice kPileChoices[2] = {
    {"vr__allParts.yaml", "multiplayerMenu/components_void_rel.png", "setting_pile_vr", true},
    {"default.yaml", "multiplayerMenu/components_classic.png", "setting_pile_classic", false},
};
// Full control and autopilot can be chosen; a stored "noGivingUp" can only be shown.
constexpr Choice kFlightChoices[3] = {
    {"fullControl", "multiplayerMenu/option_full_control.png", "setting_flightmode_full", false},
    {"autopilot", "multiplayerMenu/option_autopilot.png", "setting_flightmode_autopilot", false},
    {"noGivingUp", "multiplayerMenu/option_no_giving_up.png", "setting_flightmode_nogivingup", false},
};

// Returns null for a key outside the table; the setters then leave the row's picture and text as
// they were.
const Choice* Find(const Choice* choices, size_t count, const Kiln::String& key)
{
    for (size_t i = 0; i < count; ++i)
        if (key == choices[i].key)
            return &choices[i];
    return nullptr;
}

constexpr float kRowSide = 126.0f;
constexpr float kRowY[3] = {150.0f, 350.0f, 550.0f};

}  // namespace

// A record passed in is held by pointer, so it must outlive the window; without one the window
// points at its own member.
AdvancedSettingsWindow::AdvancedSettingsWindow(bool expansion, SetupSettings* settings)
    : settings(settings ? settings : &own), expansion(expansion)
{
}

AdvancedSettingsWindow::~AdvancedSettingsWindow() = default;

void AdvancedSettingsWindow::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    texts = TableTexts("gameselectStrings");
    lobbyTexts = TableTexts("lobbyStrings");
    // Runs before the check for a root, so the record gets its defaults even when no window can be
    // built.
    settings->SetAdvancedDefaults();
    if (!root)
        return;
    window = AddSetupWindowArea(*root, kWidth, kHeight, root->GetHeight() / 3, 2.5f);

    TEV::ButtonUtils::CreateButtonHelper(window.Get(), acceptButton, kAcceptId, "common/button.png",
                                         Kiln::String("#roboto"), texts.Msg("accept_btn"), 50,
                                         CIwColour{0, 174, 239, 255}, kWidth / 2, kHeight - 170, true, this);
    if (acceptButton) {
        acceptButton->SetCaptionAutoresize(true);
        acceptButton->SetSize(340, 130);
        acceptButton->SetCaptionHAlign(Kiln::TextStyle::HALIGN_CENTER);
        acceptButton->SetCaptionVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }

    for (int row = DeckRow; row <= PileRow; ++row) {
        rowImages[row] = new TEV::Area(TEV::Area::BG_IMAGE);
        rowImages[row]->SetSize(kRowSide, kRowSide);
        rowImages[row]->SetPivot(0.5f, 0.5f);
        rowImages[row]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        // Widens the picture's tap area to the right over its label: 126 + 550 reaches 676 from
        // the picture's left edge, past the end of the 400 wide labels at 550. The pile's label
        // ends at 750 and takes taps itself for the rest.
        rowImages[row]->hitMargin.right = 550.0f;
        window->Add(Ptr<TEV::Component>(rowImages[row].Get()), kWidth / 2 - 300, kRowY[row]);
        rowLabels[row] = new TEV::BMLabel("#roboto", 150, 0, row == PileRow ? 600.0f : 400.0f, kRowSide, "", false);
        rowLabels[row]->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        rowLabels[row]->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        rowLabels[row]->SetFontSize2Scale(50);
        rowLabels[row]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        rowImages[row]->Add(Ptr<TEV::Component>(rowLabels[row].Get()));
        rowLabels[row]->SetTextAutoresizing(true);
    }

    picker = new Picker;
    picker->SetPivot(0.5f, 0.5f);
    // Taps well outside the picker still land on it, and since they hit no item, ProcessGesture
    // closes it.
    picker->hitMargin = {1000, 1000, 1000, 1000};
    root->Add(Ptr<TEV::Component>(picker.Get()), root->GetWidth() / 2, root->GetHeight() / 2);
    // Closed from the start: a fading picker would cover the window as it opens.
    picker->HideAtOnce();

    auto item = [this](const Choice& c) {
        Kiln::String const title = lobbyTexts.Msg(c.titleKey);
        Kiln::String description(c.titleKey);
        description.Append(Kiln::String("_desc"));
        Ptr<PickerItem> made =
            new PickerItem(c.image, title, lobbyTexts.Msg(description), Kiln::TextStyle::HALIGN_LEFT);
        made->restricted = c.expansionOnly;
        return made;
    };
    for (size_t i = 0; i < 5; ++i)
        deckItems[i] = item(kDeckChoices[i]);
    for (const Choice& c : kPileChoices)
        pileItems[Kiln::String(c.key)] = item(c);
    // Only two of the three options get an item. GetFlightItem gives null for "noGivingUp", so the
    // picker is then handed no current item.
    for (size_t i = 0; i < 2; ++i)
        flightItems[i] = item(kFlightChoices[i]);

    showRow(DeckRow, kDeckChoices[1].image, kDeckChoices[1].titleKey);
    showRow(FlightRow, kFlightChoices[0].image, kFlightChoices[0].titleKey);
    showRow(PileRow, kPileChoices[0].image, kPileChoices[0].titleKey);
    root->SetVisible(false);
}

// Does nothing before loadResources has built the rows; picture and label are made together, so
// testing the picture covers both.
void AdvancedSettingsWindow::showRow(Row row, const char* image, const Kiln::String& titleKey)
{
    if (!rowImages[row])
        return;
    rowImages[row]->SetTexture(image);
    rowLabels[row]->SetText(lobbyTexts.Msg(titleKey).c_str());
}

TEV::Area* AdvancedSettingsWindow::GetRowImage(int row) const
{
    return row >= 0 && row < 3 ? rowImages[row].Get() : nullptr;
}

TEV::BMLabel* AdvancedSettingsWindow::GetRowLabel(int row) const
{
    return row >= 0 && row < 3 ? rowLabels[row].Get() : nullptr;
}

PickerItem* AdvancedSettingsWindow::GetDeckItem(const Kiln::String& key) const
{
    for (size_t i = 0; i < 5; ++i)
        if (key == kDeckChoices[i].key)
            return deckItems[i].Get();
    return nullptr;
}

PickerItem* AdvancedSettingsWindow::GetPileItem(const Kiln::String& file) const
{
    auto const found = pileItems.find(file);
    return found == pileItems.end() ? nullptr : found->second.Get();
}

PickerItem* AdvancedSettingsWindow::GetFlightItem(const Kiln::String& key) const
{
    for (size_t i = 0; i < 2; ++i)
        if (key == kFlightChoices[i].key)
            return flightItems[i].Get();
    return nullptr;
}

bool AdvancedSettingsWindow::IsShown() const
{
    return GetRoot() && GetRoot()->IsVisible();
}

void AdvancedSettingsWindow::Show(bool forExpansion)
{
    // Set first, because the getter without an argument reads it to choose between the classic and
    // the expansion deck.
    expansion = forExpansion;
    deckChoice = GetAdvCardsDeckBuildScript();
    flightChoice = settings->flightOption;
    SetDeck(deckChoice);
    SetFlightOption(settings->flightOption);
    SetPile(GetPileSetting(expansion));
    if (TEV::Component* root = GetRoot())
        root->SetVisible(true);
}

// Changes only the pending choice and the row; OnButtonTapped stores it. A key outside the table
// is still kept as the choice.
void AdvancedSettingsWindow::SetDeck(const Kiln::String& key)
{
    deckChoice = key;
    if (const Choice* c = Find(kDeckChoices, 5, key))
        showRow(DeckRow, c->image, c->titleKey);
}

void AdvancedSettingsWindow::SetFlightOption(const Kiln::String& key)
{
    flightChoice = key;
    if (const Choice* c = Find(kFlightChoices, 3, key))
        showRow(FlightRow, c->image, c->titleKey);
}

// Writes straight to the record for the current kind of game, which is why closing without
// accepting can't bring the earlier pile back.
void AdvancedSettingsWindow::SetPile(const Kiln::String& file)
{
    SetPileSetting(file, expansion);
    if (const Choice* c = Find(kPileChoices, 2, file))
        showRow(PileRow, c->image, c->titleKey);
}

// Reloads deck and pile from the values stored for the given kind of game, so a deck picked but
// not accepted is lost. The flight option is shared by both kinds and stays as it is.
void AdvancedSettingsWindow::SetVoidRel(bool on)
{
    expansion = on;
    SetDeck(GetAdvCardsDeckBuildScript());
    SetPile(GetPileSetting(expansion));
}

const Kiln::String& AdvancedSettingsWindow::GetAdvCardsDeckBuildScript(bool ofExpansion) const
{
    return ofExpansion ? settings->expansionDeck : settings->classicDeck;
}

const Kiln::String& AdvancedSettingsWindow::GetPileSetting(bool ofExpansion) const
{
    return ofExpansion ? settings->expansionPile : settings->classicPile;
}

void AdvancedSettingsWindow::SetAdvCardsSetting(const Kiln::String& deck, bool ofExpansion)
{
    (ofExpansion ? settings->expansionDeck : settings->classicDeck) = deck;
}

void AdvancedSettingsWindow::SetPileSetting(const Kiln::String& file, bool ofExpansion)
{
    (ofExpansion ? settings->expansionPile : settings->classicPile) = file;
}

MissionDescriptionTypes::FlightOption AdvancedSettingsWindow::FlightOptionOf(const Kiln::String& option)
{
    if (option == "noGivingUp")
        return MissionDescriptionTypes::noGivingUp;
    if (option == "autopilot")
        return MissionDescriptionTypes::autopilot;
    return MissionDescriptionTypes::fullControl;
}

// Classic games are offered the first three decks, expansion games all five. The current item is
// the pending deck, not the stored one.
void AdvancedSettingsWindow::ShowChooseDeck(bool show)
{
    if (!picker)
        return;
    std::vector<Ptr<PickerItem>> offered;
    for (const Ptr<PickerItem>& item : deckItems)
        if (!item->restricted || expansion)
            offered.push_back(item);
    picker->ShowItems(show, offered, GetDeckItem(deckChoice));
}

void AdvancedSettingsWindow::ShowChooseFlightOption(bool show)
{
    if (picker)
        picker->ShowItems(show, {flightItems[0], flightItems[1]}, GetFlightItem(flightChoice));
}

// A classic game is offered default.yaml alone, an expansion game both piles. The current item
// comes from the record, since a pile has no pending choice.
void AdvancedSettingsWindow::ShowChoosePile(bool show)
{
    if (!picker)
        return;
    std::vector<Ptr<PickerItem>> offered;
    for (const auto& [file, item] : pileItems)
        if (!item->restricted || expansion)
            offered.push_back(item);
    picker->ShowItems(show, offered, GetPileItem(GetPileSetting(expansion)));
}

// Gestures are tried in a fixed order: drags and scrolls go to the picker first, whatever else is
// no tap goes on to the base class, and a tap is matched by the component it landed on.
bool AdvancedSettingsWindow::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::DragGestureEvent::CLASS_NAME) || event->Is(Kiln::ScrollGestureEvent::CLASS_NAME))
        if (picker && picker->ProcessGesture(accepter, event))
            return true;
    if (!event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return TEV::Scene::ProcessGesture(accepter, event);

    auto* tapped = dynamic_cast<TEV::Component*>(accepter);
    for (int row = DeckRow; row <= PileRow; ++row)
        if (tapped && (tapped == rowImages[row].Get() || tapped == rowLabels[row].Get())) {
            // With the picker open a tap on a row is swallowed, so it neither closes the picker
            // nor swaps its items.
            if (!picker->IsShown()) {
                if (row == DeckRow)
                    ShowChooseDeck(true);
                else if (row == FlightRow)
                    ShowChooseFlightOption(true);
                else
                    ShowChoosePile(true);
            }
            return true;
        }
    for (const auto& [file, item] : pileItems)
        if (tapped == item.Get()) {
            SetPile(file);
            picker->SelectItem(item);
            picker->Hide();
            return true;
        }
    for (size_t i = 0; i < 5; ++i)
        if (tapped == deckItems[i].Get()) {
            SetDeck(Kiln::String(kDeckChoices[i].key));
            picker->SelectItem(deckItems[i]);
            picker->Hide();
            return true;
        }
    for (size_t i = 0; i < 2; ++i)
        if (tapped == flightItems[i].Get()) {
            SetFlightOption(Kiln::String(kFlightChoices[i].key));
            picker->SelectItem(flightItems[i]);
            picker->Hide();
            return true;
        }
    // The window's bare surface and its button are left to the base class; without this test such
    // a tap would close the picker or the window.
    if (tapped && (tapped == window.Get() || tapped == acceptButton.Get()))
        return TEV::Scene::ProcessGesture(accepter, event);
    // A tap elsewhere closes one layer at a time: the picker if it is open, otherwise the window,
    // which drops the pending choices.
    if (picker && picker->IsShown())
        picker->Hide();
    else
        Close();
    return true;
}

void AdvancedSettingsWindow::OnButtonTapped(int id)
{
    if (id != kAcceptId)
        return;
    // The pile isn't written here, as SetPile has already stored it.
    settings->flightOption = flightChoice;
    SetAdvCardsSetting(deckChoice, expansion);
    resumeScreen();
    hide();
}

void AdvancedSettingsWindow::Close()
{
    resumeScreen();
    hide();
}

void AdvancedSettingsWindow::resumeScreen()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (Ptr<Kiln::BaseScene> main = game->GetMainScene())
        main->Play();
}

// The picker closes with the window, so the next Show starts without it.
void AdvancedSettingsWindow::hide()
{
    if (picker)
        picker->Hide();
    if (TEV::Component* root = GetRoot())
        root->SetVisible(false);
}

bool AdvancedSettingsWindow::OnBackButtonTapped()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene()));
    return true;
}

}  // namespace KQ
