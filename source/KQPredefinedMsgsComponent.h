// The window of predefined chat messages in an online game: a column of message buttons and,
// above it, a grid of the unlocked style categories (the same message in another wording and
// icon). Higher online ranks unlock more categories; the Christmas one exists only in
// December. A tap on a message sends it as the session's chat and closes the window. The
// builders give the messages of the build phase, the flight and the scores.
#ifndef KQ_PREDEFINED_MSGS_COMPONENT_H
#define KQ_PREDEFINED_MSGS_COMPONENT_H

#include "TEV/TEVArea.h"
#include "TEV/TEVPredefinedMsgsWindow.h"
#include "TEV/TEVUITextButton.h"

#include <cstdint>
#include <vector>

namespace TEV {
class FriendList;
}

namespace KQ {

class GameSession;

class PredefinedMsgsComponent : public TEV::PredefinedMsgsWindow {
public:
    static constexpr int kCategoryCount = 6;
    static constexpr int kChristmasCategory = 5;
    // The share of the screen height that the message column may take.
    static constexpr float kColumnShare = 0.6445f;
    static constexpr float kButtonStep = 120.0f;
    static constexpr float kColumnTop = 341.0f;
    static constexpr float kCategorySize = 155.0f;

    PredefinedMsgsComponent();
    ~PredefinedMsgsComponent() override;
    KILN_CLASS_NAME(TEV::PredefinedMsgsWindow)

    static std::vector<TEV::NetChatMessage> GetBuildMessages(const GameSession& session, bool turnBased);
    static std::vector<TEV::NetChatMessage> GetFlightMessages(const GameSession& session);
    static std::vector<TEV::NetChatMessage> GetFinalMessages(const GameSession& session);
    static TEV::NetChatMessage CreatePredefinedChatMsg(const GameSession& session, const char* key,
                                                       const std::vector<int32_t>& users);
    // The game's friends panel when its chat is set up to take a phase's messages, else null.
    static TEV::FriendList* GameChatPanel();
    // From the active profile's online rank; every category without an account, the
    // Christmas one only in December of the local calendar.
    static bool IsCategoryUnlocked(int category);
    // The column's scale for n messages on a screen of that height.
    static float ColumnScale(size_t messages, float screenHeight);

    void SetMessages(const std::vector<TEV::NetChatMessage>& messages) override;
    void OpenWindow(bool animate) override;
    void CloseWindow(bool animate) override;
    void SetShown(bool show, bool animate);
    static void FadeButton(TEV::Component* component, bool show, bool animate);
    // The height given is not used: the window ends below the message column.
    void SetSize(float width, float height) override;
    using TEV::PredefinedMsgsWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    int GetSelectedCategory() const { return selectedCategory; }
    bool AreCategoriesShown() const { return categoriesShown; }
    bool IsMsgWindowShown() const { return shown; }
    TEV::Area* GetCategoriesPanel() const { return categoriesPanel.Get(); }
    const std::vector<Ptr<TEV::UITextButton>>& GetCategoryButtons() const { return categoryButtons; }
    const std::vector<Ptr<TEV::UITextButton>>& GetMessageButtons() const { return messageButtons; }
    const std::vector<TEV::NetChatMessage>& GetMessages() const { return messages; }
    float GetColumnBottom() const { return columnBottom; }

private:
    void CreateComponents();
    void RefreshButtons();

    TEV::UIPredefinedMsgEvent msgEvent;
    Ptr<TEV::Area> categoriesPanel;
    bool categoriesShown = false;
    std::vector<TEV::NetChatMessage> messages;
    std::vector<Ptr<TEV::UITextButton>> categoryButtons;
    std::vector<Ptr<TEV::UITextButton>> messageButtons;
    int selectedCategory = 0;
    bool shown = false;
    float columnBottom = 0.0f;
};

}  // namespace KQ

#endif
