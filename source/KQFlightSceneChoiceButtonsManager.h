// The row of tappable options of a choice card (planets, junkyard, space billiards): one
// speech-bubble button per option, laid out so as not to cover the ship on display, with
// the holder's avatar on each held option. It records who holds what and shows it; the
// card's states decide who may take what.
#ifndef KQ_FLIGHT_SCENE_CHOICE_BUTTONS_MANAGER_H
#define KQ_FLIGHT_SCENE_CHOICE_BUTTONS_MANAGER_H

#include "KQFlightScene.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace TEV {
class Area;
class Arrow;
class Component;
}  // namespace TEV

namespace KQ {

class DialogBubble;
class Player;

class FlightScene::ChoiceButtonsManager : public Kiln::RefCount {
public:
    // The bubbles' colours: an open option, the one a person is considering, a closed one.
    static constexpr const char* kGray = "gray";
    static constexpr const char* kGreen = "green";
    static constexpr const char* kBlack = "black";

    // One button per text (inline markup allowed); the positions are the buttons' centres.
    ChoiceButtonsManager(FlightScene* scene, std::vector<Kiln::String> texts, std::vector<CIwFVec2> positions);
    // One button per component, placed inside the bubble; the positions are top-left corners.
    ChoiceButtonsManager(FlightScene* scene, const std::vector<Ptr<TEV::Component>>& contents,
                         const std::vector<CIwFVec2>& positions);
    ~ChoiceButtonsManager() override;

    void UpdateUI(bool animate);
    // New places for the buttons, centres or corners as the constructor took them; they
    // take effect at the next UpdateUI.
    void SetPreferredPositions(std::vector<CIwFVec2> positions) { preferredPositions = std::move(positions); }
    // The pictures the buttons stand beside (a planet each, by index; centred ones): in the
    // overview, where a button with the avatar that takes it would cover a ship's tile, its
    // picture and the button go left together, the picture to `margin` from the canvas's
    // edge.
    void SetPictures(std::vector<Ptr<TEV::Component>> beside, float margin);
    // The height a text button starts with: a least height on the canvas and on the screen.
    static float StartButtonHeight();
    // False, and nothing changes, for an index outside the buttons, a disabled one or one
    // another player holds: a taken option is never given to a second player. Otherwise the
    // player's earlier holdings go and the index is his.
    bool SelectChoice(Player* player, int index);
    // Several options per player: false for an index outside the buttons or a disabled one;
    // an option another player holds changes hands.
    bool SelectChoiceSB(Player* player, int index);
    void DeselectChoice(Player* player);
    void DeselectChoice(int index);
    Player* IsSelected(int index) const;
    // The lowest index the player holds, or -1.
    int GetSelectionByPlayer(const Player* player) const;
    void SetButtonColor(int index, const char* colour);
    void DisableButton(int index);
    void EnableAllButtons();
    void CreateEmptyAvatarSlots();
    // An arrow on every button neither disabled nor held, in index order.
    std::vector<std::pair<unsigned long, Ptr<TEV::Arrow>>> CreateArrows();
    // Takes every button off the scene and forgets the avatars and holdings.
    void Clear();
    void AnimHide();
    void AnimUnhide();

    const std::vector<Ptr<TEV::Component>>& GetButtons() const { return buttons; }
    // The index of the button that is the component (or holds it); -1 for none.
    int FindButton(const TEV::Component* component) const;
    DialogBubble* GetBubble(int index) const;
    const std::map<int, Player*>& GetSelection() const { return selection; }
    const std::map<int, Ptr<TEV::Component>>& GetAvatars() const { return avatars; }
    const std::set<int>& GetDisabled() const { return disabled; }
    int GetLastSelected() const { return lastSelected; }
    float GetButtonHeight() const { return buttonHeight; }
    size_t Count() const { return buttons.size(); }

private:
    bool inRange(int index) const { return index >= 0 && index < int(buttons.size()); }
    Ptr<TEV::Component> newButton(float height, DialogBubble*& bubble);
    void putAvatar(Player* player, int index, float x);
    void removeAvatar(int index);
    bool preferredPositionsFree() const;
    void separateCentred(std::vector<CIwFVec2>& places, const std::vector<bool>& centred, float roomHeight) const;
    void clearOverviewShips(bool animate);
    void fadeIn();
    void fadeAll(uint8_t alpha);

    FlightScene* scene;
    std::vector<CIwFVec2> preferredPositions;
    std::vector<Ptr<TEV::Component>> buttons;
    std::vector<Ptr<TEV::Component>> pictures;
    float pictureMargin = 0.0f;
    std::vector<std::pair<Ptr<TEV::Area>, Ptr<TEV::Area>>> emptySlots;
    std::map<int, Player*> selection;
    std::map<int, Ptr<TEV::Component>> avatars;
    std::set<int> disabled;
    int lastSelected = -1;
    float buttonHeight = 110.0f;
    // The ship the buttons stand in a column beside (only compared, never followed): while
    // it is shown they stay there, where the close view fits it clear of them.
    const Ship* stackedBeside = nullptr;
    void keepShipClear(bool on);
};

}  // namespace KQ

#endif
