/*
 * Feeds a drop-down with mission cards and with the face it shows when closed. Both take their
 * texts from missionText, which joins a mission's configured name with a suffix to look up the
 * title or the summary. GetComponent builds a new card per call, while GetPreviewComponent keeps
 * its face and renews the text. The cards point into the adapter's own mission list, so that list
 * must stay in place while they live.
 */
#include "KQMissionsAdapter.h"

#include "KQMissionPickerItem.h"
#include "KQTableTexts.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUITextArea.h"

#include <algorithm>

namespace KQ {

namespace {

// A mission whose configured name is "abc" looks up "abc_title" or "abc_perex". Without the table
// both come out as plain "abc".
Kiln::String missionText(const MultiplayerMissionInfo& mission, const char* suffix)
{
    if (mission.name.isEmpty())
        return Kiln::String();
    const Kiln::String stem = mission.GetNameFromConfig();
    const TableTexts texts(MissionsAdapter::kStrings);
    if (!texts.table)
        return stem;
    return texts.Msg(stem + Kiln::String(suffix));
}

}  // namespace

// The list is copied, so later changes to the caller's vector do not reach the adapter.
MissionsAdapter::MissionsAdapter(const std::vector<MultiplayerMissionInfo>& list) : missions(list)
{
    // An empty list is a valid one: the drop-down then shows nothing to choose.
    valid = true;
}

MissionsAdapter::~MissionsAdapter() = default;

// The entry with an empty name is itself counted: names "a", "", "b" give 2.
int MissionsAdapter::GetCount()
{
    int count = 0;
    for (const MultiplayerMissionInfo& mission : missions) {
        ++count;
        if (mission.name.isEmpty())
            break;
    }
    return count;
}

Kiln::String MissionsAdapter::GetName(const MultiplayerMissionInfo& mission)
{
    return missionText(mission, "_title");
}

Kiln::String MissionsAdapter::GetPerex(const MultiplayerMissionInfo& mission)
{
    return missionText(mission, "_perex");
}

Kiln::String MissionsAdapter::GetName(int index) const
{
    return index >= 0 && index < int(missions.size()) ? GetName(missions[size_t(index)]) : Kiln::String();
}

Kiln::String MissionsAdapter::GetPerex(int index) const
{
    return index >= 0 && index < int(missions.size()) ? GetPerex(missions[size_t(index)]) : Kiln::String();
}

Ptr<TEV::Component> MissionsAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component*, bool)
{
    if (index < 0 || index >= int(missions.size()))
        return nullptr;
    const MultiplayerMissionInfo& mission = missions[size_t(index)];
    // The card keeps the address of this element. Adding to or clearing missions while a card
    // lives would leave it with a dangling pointer.
    Ptr<MissionPickerItem> card = new MissionPickerItem(GetName(mission), GetPerex(mission), 0, &mission, wideLayout);
    // Names must match exactly, and an entry without a name is not marked as new.
    if (!mission.name.isEmpty() &&
        std::find(newMissionNames.begin(), newMissionNames.end(), mission.name) != newMissionNames.end())
        card->SetNew();
    // A card is made anew each time, so its countdown starts from the values received.
    if (reuse)
        reuse->RemoveFromParent();
    return Ptr<TEV::Component>(card.Get());
}

Ptr<TEV::Component> MissionsAdapter::GetPreviewComponent(int index, TEV::Component* reuse, TEV::UIComponent* container,
                                                         bool)
{
    // A face handed back is kept with its look and its button; one of another type is replaced by
    // a new one.
    Ptr<TEV::UITextArea> face = reuse ? dynamic_cast<TEV::UITextArea*>(reuse) : nullptr;
    if (!face) {
        face = new TEV::UITextArea("", TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        face->SetBgType(TEV::Area::BG_9PATCH);
        face->SetTexture("multiplayerMenu/border_9p.png");
        face->SetBgColor(255, 255, 255, 255);
        face->SetPadding(20, 15, 25, 30);
        face->SetTextColor(255, 212, 9, 255);
        if (TEV::BMLabel* label = face->GetLabel())
            label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        Ptr<TEV::UITextArea> button = new TEV::UITextArea("", TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        button->SetName(Kiln::String("chooseButton"));
        button->SetBgType(TEV::Area::BG_IMAGE);
        button->SetTexture("multiplayerMenu/button_choose_mission.png");
        button->SetBgColor(255, 255, 255, 255);
        button->SetTextColor(4, 195, 246, 255);
        button->SetPadding(0, 0, 20, 0);
        face->Add(Ptr<TEV::Component>(button.Get()));
        // The layout is read just when a face is made, so wideLayout must be set before the first
        // preview.
        if (!wideLayout) {
            face->SetPadding(0, 100, 0, 50);
            if (TEV::BMLabel* label = face->GetLabel())
                label->SetFontSize2Scale(40);
            if (container)
                face->SetSize(container->GetWidth(), container->GetHeight());
            button->SetSize(100.0f, 87.7193f);
            // The face needs its size first, since the place is counted from its width: at 1200
            // the button starts at 1075 and, being 100 wide, ends 25 before the edge.
            button->SetPosition(face->GetWidth() - 125.0f, 30.0f);
        }
    }
    // An index outside the list, such as -1 for no choice, empties a reused face instead of
    // leaving the former title on it.
    face->SetText(index >= 0 && index < int(missions.size()) ? GetName(missions[size_t(index)]).c_str() : "");
    face->UpdateLabel(face->GetPadding());
    return Ptr<TEV::Component>(face.Get());
}

}  // namespace KQ
