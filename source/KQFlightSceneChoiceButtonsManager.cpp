#include "KQFlightSceneChoiceButtonsManager.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVArrow.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace KQ {

namespace {

// A button is at least 5 mm high on the screen.
constexpr float kButtonMinHeight = 110.0f;
constexpr float kButtonMinInches = 0.19685039f;
constexpr uint8_t kDisabledAlpha = 165;
// A centred button keeps this far from the canvas's sides: flush with the screen's rim it
// would be lost under a device's bezel.
constexpr float kCanvasSideMargin = 16.0f;

void fadeComponent(TEV::Component& c, uint8_t from, uint8_t to)
{
    c.SetModelAlpha(from);
    c.BeginAnimation();
    c.SetModelAlpha(to);
    c.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

// The bubble's last child is the button's content.
TEV::Component* contentOf(DialogBubble* bubble)
{
    return bubble && !bubble->GetChildren().empty() ? bubble->GetChildren().back().Get() : nullptr;
}

// The texts of a button's content in the ink its bubble's face asks for: the bubble's own dark
// ink on the light faces, white on the black face of a row that cannot be chosen.
void inkTexts(TEV::Component& content, const char* colour)
{
    CIwColour const ink = std::strcmp(colour, FlightScene::ChoiceButtonsManager::kBlack) == 0
                              ? CIwColour{255, 255, 255, 255}
                              : CIwColour{20, 20, 30, 255};
    if (auto* label = dynamic_cast<TEV::BMLabel*>(&content))
        label->SetColor(ink);
    for (Ptr<TEV::Component> const& child : content.GetChildren())
        if (child)
            inkTexts(*child, colour);
}

}  // namespace

float FlightScene::ChoiceButtonsManager::StartButtonHeight()
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen ? screen->GetBiggerHeight(kButtonMinHeight, kButtonMinInches) : kButtonMinHeight;
}

FlightScene::ChoiceButtonsManager::ChoiceButtonsManager(FlightScene* flight, std::vector<Kiln::String> texts,
                                                        std::vector<CIwFVec2> positions)
    : scene(flight), preferredPositions(std::move(positions)), buttonHeight(StartButtonHeight())
{
    for (Kiln::String const& text : texts) {
        DialogBubble* bubble = nullptr;
        Ptr<TEV::Component> button = newButton(buttonHeight, bubble);
        bubble->ShowText(text, false, false);
        button->SetPivot(0.5f, 0.5f);
        button->SetSize(bubble->GetWidth(), bubble->GetHeight());
        buttons.push_back(button);
    }
    UpdateUI(false);
    fadeIn();
}

FlightScene::ChoiceButtonsManager::ChoiceButtonsManager(FlightScene* flight,
                                                        const std::vector<Ptr<TEV::Component>>& contents,
                                                        const std::vector<CIwFVec2>& positions)
    : scene(flight), preferredPositions(positions), buttonHeight(StartButtonHeight())
{
    for (Ptr<TEV::Component> const& content : contents) {
        if (!content)
            continue;
        float const h = content->GetHeight() * content->GetScaleY();
        // A tall content raises this button and every later one.
        if (h + 35.0f > buttonHeight)
            buttonHeight = h + 20.0f;
        DialogBubble* bubble = nullptr;
        Ptr<TEV::Component> button = newButton(buttonHeight, bubble);
        bubble->Add(content);
        inkTexts(*content, kGray);
        bubble->SetBubbleWidth(content->GetWidth() * content->GetScaleX() - 70.0f, false, false);
        button->SetSize(bubble->GetWidth(), bubble->GetHeight());
        content->CenterX();
        content->CenterY();
        content->SetY(bubble->GetHeight() / 2.0f);
        buttons.push_back(button);
    }
    UpdateUI(false);
    fadeIn();
}

FlightScene::ChoiceButtonsManager::~ChoiceButtonsManager() = default;

Ptr<TEV::Component> FlightScene::ChoiceButtonsManager::newButton(float height, DialogBubble*& bubble)
{
    Ptr<TEV::Component> button = new TEV::Component;
    Ptr<DialogBubble> made = new DialogBubble(Kiln::String(kGray), height, false);
    button->Add(Ptr<TEV::Component>(made.Get()));
    if (scene && scene->GetRoot())
        scene->GetRoot()->Add(button);
    button->SetDrawLayer(3);
    button->SetAnimLayer(3);
    bubble = made.Get();
    return button;
}

void FlightScene::ChoiceButtonsManager::fadeIn()
{
    for (Ptr<TEV::Component> const& button : buttons)
        fadeComponent(*button, 0, 255);
}

void FlightScene::ChoiceButtonsManager::fadeAll(uint8_t alpha)
{
    for (Ptr<TEV::Component> const& button : buttons)
        fadeComponent(*button, button->modelValues.colour.a, alpha);
}

void FlightScene::ChoiceButtonsManager::AnimHide()
{
    fadeAll(0);
}

void FlightScene::ChoiceButtonsManager::AnimUnhide()
{
    fadeAll(255);
}

bool FlightScene::ChoiceButtonsManager::preferredPositionsFree() const
{
    Ship* ship = scene ? scene->shownShip.Get() : nullptr;
    if (!ship || buttons.empty())
        return true;
    // Each button at its place, from its centre or its corner, with the room an avatar that
    // takes the option needs past its end: none of them may meet a tile of the ship.
    std::vector<CanvasBox> const tiles = TileBoxesOnCanvas(*ship);
    for (size_t j = 0; j < preferredPositions.size() && j < buttons.size(); ++j) {
        TEV::Component const& button = *buttons[j];
        bool const centred = button.GetPivot().x == 0.5f && button.GetPivot().y == 0.5f;
        float const w = button.GetWidth();
        float const left = preferredPositions[j].x - (centred ? w / 2.0f : 0.0f);
        float const top = preferredPositions[j].y - (centred ? buttonHeight / 2.0f : 0.0f);
        CanvasBox const band{left, top, left + w + buttonHeight, top + buttonHeight};
        for (CanvasBox const& t : tiles)
            if (band.left < t.right && t.left < band.right && band.top < t.bottom && t.top < band.bottom)
                return false;
    }
    return true;
}

void FlightScene::ChoiceButtonsManager::SetPictures(std::vector<Ptr<TEV::Component>> beside, float margin)
{
    pictures = std::move(beside);
    pictureMargin = margin;
}

void FlightScene::ChoiceButtonsManager::clearOverviewShips(bool animate)
{
    if (!scene || scene->shownShip || !scene->lane || pictures.empty())
        return;
    std::vector<CanvasBox> tiles;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player && player->ship) {
            std::vector<CanvasBox> const more = TileBoxesOnCanvas(*player->ship);
            tiles.insert(tiles.end(), more.begin(), more.end());
        }
    float const roomWidth = scene->GetRoot() ? scene->GetRoot()->GetWidth() : 0.0f;
    for (size_t i = 0; i < pictures.size() && i < buttons.size() && i < preferredPositions.size(); ++i) {
        TEV::Component& picture = *pictures[i];
        float const w = buttons[i]->GetWidth();
        float const radius = picture.GetWidth() * picture.GetScaleX() / 2.0f;
        // The other pictures: a button moved under or over its own picture is kept off them.
        std::vector<CanvasBox> others;
        for (size_t j = 0; j < pictures.size(); ++j)
            if (j != i && pictures[j] && pictures[j]->IsVisible()) {
                TEV::Component const& other = *pictures[j];
                float const r = other.GetWidth() * other.GetScaleX() / 2.0f;
                others.push_back(CanvasBox{other.GetX() - r, other.GetY() - r, other.GetX() + r, other.GetY() + r});
            }
        // The button centred at the place, with the avatar that takes an option about a
        // button's height past its end.
        auto meets = [&](CIwFVec2 at, std::vector<CanvasBox> const& boxes) {
            at.x = std::max(at.x, w / 2.0f + kCanvasSideMargin);
            if (roomWidth > 0.0f)
                at.x = std::min(at.x, roomWidth - w / 2.0f - buttonHeight - kCanvasSideMargin);
            CanvasBox const band{at.x - w / 2.0f, at.y - buttonHeight / 2.0f, at.x + w / 2.0f + buttonHeight,
                                 at.y + buttonHeight / 2.0f};
            return std::any_of(boxes.begin(), boxes.end(), [&band](CanvasBox const& t) {
                return band.left < t.right && t.left < band.right && band.top < t.bottom && t.top < band.bottom;
            });
        };
        auto covers = [&](CIwFVec2 at) { return meets(at, tiles); };
        CIwFVec2 const here = preferredPositions[i];
        if (!covers(here))
            continue;
        // First the picture and its button go left, to the margin; where that is not far
        // enough, the button stands under its picture, or over it: where it lies on no other
        // picture either if there is such a place.
        float const dx = std::min(0.0f, pictureMargin + radius - picture.GetX());
        CIwFVec2 const left(here.x + dx, here.y);
        CIwFVec2 const below(picture.GetX() + dx, picture.GetY() + radius + buttonHeight / 2.0f);
        CIwFVec2 const above(picture.GetX() + dx, picture.GetY() - radius - buttonHeight / 2.0f);
        CIwFVec2 place = left;
        bool found = false;
        for (bool const spare : {true, false})
            for (CIwFVec2 const& at : {left, below, above})
                if (!found && !covers(at) && (!spare || !meets(at, others))) {
                    place = at;
                    found = true;
                }
        if (dx < 0.0f) {
            if (animate)
                picture.BeginAnimation();
            picture.SetX(picture.GetX() + dx);
            if (animate)
                picture.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        }
        preferredPositions[i] = place;
    }
}

void FlightScene::ChoiceButtonsManager::UpdateUI(bool animate)
{
    clearOverviewShips(animate);
    Ship const* shown = scene ? scene->shownShip.Get() : nullptr;
    // Once in the column beside a ship, the buttons stay there while it is shown: the ship
    // fitted clear of the column would otherwise leave their places free again, and the
    // buttons and the ship would take turns moving.
    bool const preferred = !(shown && shown == stackedBeside) && preferredPositionsFree();
    stackedBeside = preferred ? nullptr : shown;
    // The column starts under the card display, which stands under the status line.
    float const top = scene ? scene->StatusBarBottom() + scene->cardHeight : 0.0f;
    TEV::Component const* root = scene ? scene->GetRoot() : nullptr;
    float const roomWidth = root ? root->GetWidth() : 0.0f;
    float const roomHeight = root ? root->GetHeight() : 0.0f;
    std::vector<CIwFVec2> places(buttons.size());
    std::vector<bool> centred(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        TEV::Component const& button = *buttons[i];
        centred[i] = button.GetPivot().x == 0.5f && button.GetPivot().y == 0.5f;
        if (preferred && i < preferredPositions.size()) {
            float x = preferredPositions[i].x;
            // A centred button never sticks out to the left, nor to the right on a canvas
            // wide enough for it, and keeps clear of both sides.
            if (centred[i]) {
                if (roomWidth > 0.0f)
                    x = std::min(x, roomWidth - button.GetWidth() / 2.0f - kCanvasSideMargin);
                x = std::max(x, button.GetWidth() / 2.0f + kCanvasSideMargin);
            }
            places[i] = CIwFVec2(x, preferredPositions[i].y);
        } else {
            float const y = top + buttonHeight / 2.0f + float(i) * buttonHeight;
            places[i] = CIwFVec2(centred[i] ? button.GetWidth() / 2.0f + 10.0f : 10.0f, y);
        }
    }
    if (preferred)
        separateCentred(places, centred, roomHeight);
    for (size_t i = 0; i < buttons.size(); ++i) {
        TEV::Component& button = *buttons[i];
        if (animate)
            button.BeginAnimation();
        button.SetPosition(places[i].x, places[i].y);
        if (animate)
            button.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
    keepShipClear(!preferred);
}

void FlightScene::ChoiceButtonsManager::keepShipClear(bool on)
{
    FlightLane* lane = scene ? scene->lane.Get() : nullptr;
    if (!lane)
        return;
    for (Ptr<TEV::Component> const& button : buttons)
        on ? lane->KeepClearOf(button.Get()) : lane->StopKeepingClearOf(button.Get());
    for (auto const& [index, avatar] : avatars)
        if (avatar)
            on ? lane->KeepClearOf(avatar.Get()) : lane->StopKeepingClearOf(avatar.Get());
}

void FlightScene::ChoiceButtonsManager::separateCentred(std::vector<CIwFVec2>& places, const std::vector<bool>& centred,
                                                        float roomHeight) const
{
    // Buttons on pictures that lie close together (more so on a canvas where the buttons
    // grow to their least physical height) would cover one another. From the top down, a
    // button that meets the one above joins its run; a run's buttons stand one button
    // height apart, centred on where they would have stood, so that each stays as near to
    // its picture as the others let it.
    std::vector<size_t> order;
    for (size_t i = 0; i < places.size(); ++i)
        if (centred[i])
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&places](size_t a, size_t b) { return places[a].y < places[b].y; });
    auto sideBySide = [this, &places](size_t a, size_t b) {
        return std::fabs(places[a].x - places[b].x) >= (buttons[a]->GetWidth() + buttons[b]->GetWidth()) / 2.0f;
    };
    struct Run {
        size_t first, count;
        float sum;  // of the places the run's buttons would have had
    };
    std::vector<Run> runs;
    auto base = [this](Run const& r) { return r.sum / float(r.count) - buttonHeight * float(r.count - 1) / 2.0f; };
    for (size_t n = 0; n < order.size(); ++n) {
        runs.push_back(Run{n, 1, places[order[n]].y});
        while (runs.size() > 1) {
            Run& above = runs[runs.size() - 2];
            Run const& below = runs.back();
            bool const meet = base(above) + buttonHeight * float(above.count) > base(below) &&
                              !sideBySide(order[above.first + above.count - 1], order[below.first]);
            if (!meet)
                break;
            above.count += below.count;
            above.sum += below.sum;
            runs.pop_back();
        }
    }
    float bottom = 0.0f;
    for (Run const& r : runs)
        for (size_t k = 0; k < r.count; ++k) {
            places[order[r.first + k]].y = base(r) + buttonHeight * float(k);
            bottom = std::max(bottom, places[order[r.first + k]].y + buttonHeight / 2.0f);
        }
    // Past the canvas's foot, the whole column goes up again.
    float const over = bottom - roomHeight;
    if (roomHeight > 0.0f && over > 0.0f)
        for (size_t i : order)
            places[i].y -= over;
}

DialogBubble* FlightScene::ChoiceButtonsManager::GetBubble(int index) const
{
    if (!inRange(index) || buttons[size_t(index)]->GetChildren().empty())
        return nullptr;
    return dynamic_cast<DialogBubble*>(buttons[size_t(index)]->GetChildren().front().Get());
}

int FlightScene::ChoiceButtonsManager::FindButton(const TEV::Component* component) const
{
    for (size_t i = 0; component && i < buttons.size(); ++i)
        for (TEV::Component const* c = component; c; c = c->GetParent())
            if (c == buttons[i].Get())
                return int(i);
    return -1;
}

void FlightScene::ChoiceButtonsManager::removeAvatar(int index)
{
    auto const found = avatars.find(index);
    if (found == avatars.end())
        return;
    if (found->second) {
        found->second->RemoveFromParent();
        if (scene && scene->lane)
            scene->lane->StopKeepingClearOf(found->second.Get());
    }
    avatars.erase(found);
}

void FlightScene::ChoiceButtonsManager::putAvatar(Player* player, int index, float x)
{
    removeAvatar(index);
    Ptr<Avatar> avatar = player ? player->CreateAvatar() : nullptr;
    if (!avatar)
        return;
    TEV::Component& button = *buttons[size_t(index)];
    // A new badge has no size of its own yet: it is made as high as the button.
    if (avatar->GetHeight() <= 0.0f)
        avatar->SetFlightAvatarSize(buttonHeight, buttonHeight);
    float const h = avatar->GetHeight();
    float const scale = h > 0.0f ? buttonHeight / h : 1.0f;
    avatar->SetScaleXY(scale, scale);
    button.Add(Ptr<TEV::Component>(avatar.Get()));
    avatar->SetX(x);
    avatars[index] = avatar.Get();
    if (stackedBeside && scene && scene->lane)
        scene->lane->KeepClearOf(avatar.Get());
}

bool FlightScene::ChoiceButtonsManager::SelectChoice(Player* player, int index)
{
    if (!inRange(index) || disabled.count(index)) {
        S3E_TRACE("GAME", "Choice %d refused: no such option or a closed one", index);
        return false;
    }
    Player* holder = IsSelected(index);
    if (holder && holder != player) {
        S3E_TRACE("GAME", "Choice %d refused: another player holds it", index);
        return false;
    }
    DeselectChoice(player);
    selection[index] = player;
    putAvatar(player, index, buttons[size_t(index)]->GetWidth());
    return true;
}

bool FlightScene::ChoiceButtonsManager::SelectChoiceSB(Player* player, int index)
{
    if (!inRange(index) || disabled.count(index))
        return false;
    lastSelected = index;
    if (IsSelected(index) == player)
        return true;
    removeAvatar(index);
    selection[index] = player;
    putAvatar(player, index, buttons[size_t(index)]->GetWidth() - 15.0f);
    return true;
}

void FlightScene::ChoiceButtonsManager::DeselectChoice(Player* player)
{
    std::vector<int> held;
    for (auto const& [index, holder] : selection)
        if (holder == player)
            held.push_back(index);
    for (int index : held)
        DeselectChoice(index);
}

void FlightScene::ChoiceButtonsManager::DeselectChoice(int index)
{
    removeAvatar(index);
    SetButtonColor(index, kGray);
    selection.erase(index);
}

Player* FlightScene::ChoiceButtonsManager::IsSelected(int index) const
{
    auto const found = selection.find(index);
    return found == selection.end() ? nullptr : found->second;
}

int FlightScene::ChoiceButtonsManager::GetSelectionByPlayer(const Player* player) const
{
    for (auto const& [index, holder] : selection)
        if (holder == player)
            return index;
    return -1;
}

void FlightScene::ChoiceButtonsManager::SetButtonColor(int index, const char* colour)
{
    DialogBubble* bubble = GetBubble(index);
    if (!bubble)
        return;
    bubble->SetColor(Kiln::String(colour ? colour : kGray));
    if (TEV::Component* content = contentOf(bubble))
        inkTexts(*content, colour ? colour : kGray);
}

void FlightScene::ChoiceButtonsManager::DisableButton(int index)
{
    if (!inRange(index))
        return;
    disabled.insert(index);
    SetButtonColor(index, kBlack);
    if (TEV::Component* content = contentOf(GetBubble(index)))
        content->SetModelAlpha(kDisabledAlpha);
}

void FlightScene::ChoiceButtonsManager::EnableAllButtons()
{
    for (int index : disabled) {
        SetButtonColor(index, kGray);
        if (TEV::Component* content = contentOf(GetBubble(index)))
            content->SetModelAlpha(255);
    }
    disabled.clear();
}

void FlightScene::ChoiceButtonsManager::CreateEmptyAvatarSlots()
{
    for (Ptr<TEV::Component> const& button : buttons) {
        Ptr<TEV::Area> slot = new TEV::Area("advCards/icons/avatar_slot.png", TEV::Area::BG_IMAGE);
        Ptr<TEV::Area> lit = new TEV::Area("advCards/icons/avatar_slot_highlight.png", TEV::Area::BG_IMAGE);
        for (TEV::Area* image : {slot.Get(), lit.Get()}) {
            float const h = image->GetHeight();
            float const scale = h > 0.0f ? buttonHeight / h : 1.0f;
            image->SetScaleXY(scale, scale);
            button->Add(Ptr<TEV::Component>(image), button->GetWidth() - 15.0f, 0.0f);
        }
        lit->SetVisible(false);
        emptySlots.emplace_back(slot, lit);
        // A tap on the slot beside the bubble counts as a tap on the button.
        button->hitMargin = TEV::Component::Margin{0.0f, 30.0f, 130.0f, 30.0f};
    }
}

std::vector<std::pair<unsigned long, Ptr<TEV::Arrow>>> FlightScene::ChoiceButtonsManager::CreateArrows()
{
    std::vector<std::pair<unsigned long, Ptr<TEV::Arrow>>> out;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int const index = int(i);
        if (disabled.count(index) || IsSelected(index))
            continue;
        Ptr<TEV::Arrow> arrow = new TEV::Arrow(CIwFVec2(50.0f, 0.0f), Kiln::String("common/arrow_white_long_body.png"),
                                               Kiln::String("common/arrow_white_long_head.png"));
        arrow->SetBodyHeight(15.0f);
        arrow->SetHeadSize(30.0f, 75.0f);
        arrow->SetPivot(0.5f, 0.5f);
        arrow->SetDesination(CIwFVec2(50.0f, 0.0f));
        // A tap on the row left of the arrow hits the arrow.
        arrow->hitMargin.left = 500.0f;
        TEV::Component& button = *buttons[i];
        float x = button.GetWidth();
        if (i < emptySlots.size() && emptySlots[i].first)
            x += emptySlots[i].first->GetWidth() * emptySlots[i].first->GetScaleX() - 20.0f;
        button.Add(Ptr<TEV::Component>(arrow.Get()), x, 0.0f);
        arrow->CenterY();
        out.emplace_back(static_cast<unsigned long>(i), arrow);
    }
    return out;
}

void FlightScene::ChoiceButtonsManager::Clear()
{
    keepShipClear(false);
    stackedBeside = nullptr;
    for (Ptr<TEV::Component> const& button : buttons)
        button->RemoveFromParent();
    buttons.clear();
    avatars.clear();
    selection.clear();
}

}  // namespace KQ
