/*
 * Turns configuration entries into list items and reads the player's choice back out of them. The
 * constructor builds the items first and then hands them to the base combo box. Each item carries
 * its own setting, so a selection is answered from the item itself and the configuration is not
 * needed again. Without the list or the text table there are no items, and the selected setting is
 * a default one.
 */
#include "KQComboBoxAdvCards.h"

#include "KQAdvCardItem.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"

namespace KQ {

namespace {

TableTexts lobbyTexts()
{
    return TableTexts("lobbyStrings");
}

}  // namespace

ComboBoxAdvCards::ComboBoxAdvCards(const Kiln::Config& config, TEV::Scene* scene, const Kiln::String& name)
{
    CreateItemsFromConfig(config);
    Init(scene, name, items);
    if (TEV::ScrollArea* list = GetList())
        list->SetColorOfSelected(200, 200, 200, 200);
}

ComboBoxAdvCards::~ComboBoxAdvCards() = default;

void ComboBoxAdvCards::CreateItemsFromConfig(const Kiln::Config& config)
{
    items.clear();
    TableTexts const texts = lobbyTexts();
    if (!config.HasSeq("advCards") || !texts.table)
        return;
    Kiln::Config const& list = config["advCards"];
    for (int i = 0; i < list.GetSize(); ++i) {
        Kiln::Config const& entry = list[i];
        if (!entry.IsMap())
            continue;
        AdvCardsSetting setting;
        // Any type other than "script" counts as a deck.
        setting.type = entry["type"].AsString() == "script" ? AdvCardsSetting::SCRIPT : AdvCardsSetting::DECK;
        Kiln::String const ident = entry.HasScalar("ident") ? entry["ident"].AsString() : Kiln::String();
        (setting.type == AdvCardsSetting::SCRIPT ? setting.scriptIdent : setting.deckIdent) = ident;
        setting.nameText = entry.HasScalar("nameText") ? entry["nameText"].AsString() : Kiln::String();
        setting.icon = entry.HasScalar("icon") ? entry["icon"].AsString() : Kiln::String();
        Kiln::String const desc = entry.HasScalar("descText") ? entry["descText"].AsString() : Kiln::String();
        // The setting keeps the text key while the item gets the looked-up text, so OnItemSelected
        // looks the name up again.
        items.push_back(new AdvCardItem(setting, setting.icon, texts.Msg(setting.nameText), texts.Msg(desc)));
    }
}

AdvCardsSetting ComboBoxAdvCards::GetSelectedSetting() const
{
    TEV::ScrollArea const* list = GetList();
    auto const* chosen = dynamic_cast<AdvCardItem const*>(
        list ? TEV::ScrollArea::GetScrollItemContent(list->GetSelectedScrollItem()) : nullptr);
    // Used when the list is absent or has no usable selection. An index out of range falls back to
    // the first entry: with four entries, -1 and 4 both give entry 0.
    if (!chosen && !items.empty()) {
        int const index = GetSelectedIndex();
        chosen = dynamic_cast<AdvCardItem const*>(
            items[index >= 0 && size_t(index) < items.size() ? size_t(index) : 0].Get());
    }
    return chosen ? chosen->GetSettings() : AdvCardsSetting();
}

Ptr<TEV::Component> ComboBoxAdvCards::OnItemSelected(Ptr<TEV::Component> item)
{
    if (!item && !items.empty())
        item = items.front();
    auto const* entry = dynamic_cast<AdvCardItem const*>(item.Get());
    TableTexts const texts = lobbyTexts();
    if (!entry || !texts.table)
        return nullptr;
    Ptr<TEV::Component> view = new TEV::Component;
    view->SetSize(500.0f, 150.0f);
    Ptr<TEV::Area> icon = new TEV::Area(entry->setting.icon.c_str(), TEV::Area::BG_IMAGE);
    icon->SetSize(AdvCardItem::kIconSide, AdvCardItem::kIconSide);
    icon->SetPivot(0.5f, 0.5f);
    view->Add(Ptr<TEV::Component>(icon.Get()), 35.0f, 75.0f);
    Ptr<TEV::BMLabel> name =
        new TEV::BMLabel("#roboto", 0.0f, 0.0f, 500.0f, 100.0f, texts.Msg(entry->setting.nameText).c_str(), false);
    name->SetFontSize2Scale(40);
    name->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    name->SetPivot(0.5f, 0.5f);
    // The pivot is the label's centre, so half its width is added: its left edge then lies 50 past
    // the icon's width, whatever the label's width.
    view->Add(Ptr<TEV::Component>(name.Get()), icon->GetWidth() + name->GetWidth() / 2.0f + 50.0f, 75.0f);
    return view;
}

}  // namespace KQ
