// The window a tap on a setup screen's player slot opens over the stopped screen: who
// takes the slot. A computer opponent by difficulty (easy, medium, hard) and character
// (the arrows), a human player with a name, an avatar picture and a colour (pass and play
// only), or nobody (slots that may stay empty). Accepting puts the choice in the slot; a
// tap outside the window or its close button leaves the slot as it was.
#ifndef KQ_PLAYER_SETTING_WINDOW_H
#define KQ_PLAYER_SETTING_WINDOW_H

#include "KQTableTexts.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnUtils.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
class UIInputBox;
}  // namespace TEV

namespace KQ {

class AIInfo;
class Avatar;
class AvatarColorChooser;
class GameStartMenuScene;
class PlayerSettingsView;

class PlayerSettingWindow : public TEV::Scene {
public:
    enum ESelected : int32_t { Human = 0, Easy = 1, Medium = 2, Hard = 3, NoPlayer = 4 };
    enum ButtonId : int32_t { CloseId = 0, AcceptId = 1, LeftId = 2, RightId = 3 };
    static constexpr float kWidth = 1309.0f;
    static constexpr float kHeight = 1300.0f;
    // A listed picture name of this many bytes or more is skipped.
    static constexpr size_t kNameBuffer = 50;

    PlayerSettingWindow(bool turnBased, bool passAndPlay, bool removable, PlayerSettingsView* slot);
    ~PlayerSettingWindow() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override {}
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    void OnButtonTapped(int id) override;

    // Appends the pictures of "avatars/common/male/" (0) or "female/" (1), sorted.
    void LoadAvatars(Kiln::Gender gender);
    // The opponent at the index fits the choice's difficulty, the window's kind and the
    // character index.
    bool GetAICondition() const;
    // From the index on, round the list, to the first opponent that fits; when none does
    // the index rests one after where it started.
    void SetProperAIIndex();
    void IncreaseAIIndex();
    void LowerAIIndex();
    void SelectIcon(const Kiln::String& difficulty);
    void SelectIcon(ESelected choice);
    void SetAi();
    void SetHuman();
    void OnLeft();
    void OnRight();
    void OnAccept();
    void Close();
    void SetNextColor();
    void HideLeftRigtButtons();
    void ShowLeftRigtButtons();
    void VisualyDisableAcceptBtn();
    void VisualyEnableAcceptBtn();

    int32_t GetAIIndex() const { return aiIndex; }
    int32_t GetCharacterIndex() const { return characterIndex; }
    int32_t GetAvatarIndex() const { return avatarIndex; }
    ESelected GetChoice() const { return choice; }
    bool IsHumanChosen() const { return humanChosen; }
    AIInfo* GetShownAI() const;
    const std::vector<Kiln::String>& GetAvatars() const { return avatars; }
    const std::vector<AIInfo*>& GetOpponents() const { return opponents; }
    Avatar* GetAvatar() const { return avatar.Get(); }
    TEV::UIInputBox* GetNameInput() const { return nameInput.Get(); }
    AvatarColorChooser* GetColorChooser() const { return colorChooser.Get(); }
    TEV::BMLabel* GetColorLabel() const { return colorLabel.Get(); }
    TEV::Area* GetWindowArea() const { return window.Get(); }
    TEV::Area* GetIcon(ESelected which) const { return icons[which].Get(); }
    TEV::Button* GetAcceptButton() const { return acceptButton.Get(); }
    TEV::Button* GetArrow(bool right) const { return (right ? rightButton : leftButton).Get(); }
    TEV::BMLabel* GetAINameLabel() const { return aiName.Get(); }
    TEV::BMLabel* GetAIDescriptionLabel() const { return aiDescription.Get(); }

private:
    void build();
    void showAI();
    void showAvatarPicture();
    void leave();
    // The setup screen under the window; null when the main scene is another.
    GameStartMenuScene* setupScreen() const;
    // A name is typed and no other seat (nor the local profile) has it.
    bool nameAcceptable() const;

    int32_t aiIndex = 0;
    int32_t characterIndex = 0;
    int32_t characterCount = 5;
    int32_t avatarIndex = 0;
    bool turnBased;
    bool passAndPlay;
    bool removable;
    bool humanChosen = false;
    ESelected choice = Easy;
    std::vector<AIInfo*> opponents;
    std::vector<Kiln::String> avatars;
    PlayerSettingsView* slot;
    TableTexts texts;
    TableTexts aiTexts;

    Ptr<Avatar> avatar;
    Ptr<TEV::Area> window;
    Ptr<TEV::Button> closeButton;
    Ptr<TEV::Button> acceptButton;
    Ptr<TEV::Area> icons[5];
    Ptr<TEV::Area> marker;
    Ptr<TEV::Button> leftButton;
    Ptr<TEV::Button> rightButton;
    Ptr<TEV::BMLabel> aiName;
    Ptr<TEV::BMLabel> aiDescription;
    Ptr<TEV::UIInputBox> nameInput;
    Ptr<AvatarColorChooser> colorChooser;
    Ptr<TEV::BMLabel> colorLabel;
};

}  // namespace KQ

#endif
