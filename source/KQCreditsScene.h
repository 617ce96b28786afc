// The credits: the contributors, in their categories, scroll up over the space background,
// each with an avatar; then the thank-you text and the maker's logo zoom in. The back button
// and the back key return to the main menu. Three invisible corners take a six-digit tap code
// that switches the game's debug mode.
#ifndef KQ_CREDITS_SCENE_H
#define KQ_CREDITS_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <string>
#include <utility>
#include <vector>

namespace Kiln {
class Config;
}

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

// One category of the credits file: its title and its persons (display name, picture file;
// an empty picture is none).
struct Category {
    std::string name;
    std::vector<std::pair<Kiln::String, Kiln::String>> persons;
};

class CreditsScene : public TEV::Scene {
public:
    // The code the setting "debugCode" stands for when it is missing or not six digits of 1 to 3.
    static constexpr const char* kDefaultDebugCode = "132312";
    // Seconds of scroll per person, less a fixed part; never shorter than the floor.
    static constexpr float kSecondsPerPerson = 1.5f;
    static constexpr float kSecondsLess = 10.0f;
    static constexpr float kShortestScrollSeconds = 5.0f;

    explicit CreditsScene(bool desktopLayout);
    ~CreditsScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Back to the main menu, on its right view.
    bool OnBackButtonTapped() override;

    // Reads the credits file of the current language into the categories.
    virtual void LoadFromConfig();
    // The categories from a credits file's text, in that file's form.
    void LoadFromText(const Kiln::String& yaml);
    Kiln::String GetRandomMAvatar() const;
    Kiln::String GetRandomFAvatar() const;
    Kiln::String GetRandomAIAvatar() const;
    // A match of the digits tapped so far switches debug mode.
    void CheckAndProcessSecretPassword();
    // The flying pictures of the desktop layout.
    void CreateIFO();

    // The code from the game's settings.
    static Kiln::String GetDebugCode();
    // How long the list scrolls, and how long the thank-you text waits.
    float GetScrollSeconds() const;

    int GetPersonCount() const { return personCount; }
    const std::vector<Category>& GetCategories() const { return categories; }
    const std::vector<std::string>& GetAIAvatars() const { return aiAvatars; }
    const std::vector<std::string>& GetMaleAvatars() const { return maleAvatars; }
    const std::vector<std::string>& GetFemaleAvatars() const { return femaleAvatars; }
    TEV::Area* GetBackButton() const { return backButton.Get(); }
    TEV::Area* GetScroller() const { return scroller.Get(); }
    TEV::BMLabel* GetThanksLabel() const { return thanksLabel.Get(); }
    TEV::Area* GetLogo() const { return logo.Get(); }
    TEV::Area* GetTopLeftArea() const { return topLeftArea.Get(); }
    TEV::Area* GetBottomLeftArea() const { return bottomLeftArea.Get(); }
    TEV::Area* GetBottomRightArea() const { return bottomRightArea.Get(); }
    const Kiln::String& GetEnteredCode() const { return enteredCode; }

private:
    Kiln::String pick(const std::vector<std::string>& list) const;
    // A missing file or a top level that is not a list gives no categories.
    void readCategories(const Kiln::Config* root, const Kiln::String& source);
    void layOut();

    int personCount = 0;
    Ptr<TEV::Area> backButton;
    Ptr<TEV::Area> scroller;
    Ptr<TEV::BMLabel> thanksLabel;
    Ptr<TEV::Area> logo;
    std::vector<std::string> aiAvatars;
    std::vector<std::string> maleAvatars;
    std::vector<std::string> femaleAvatars;
    std::vector<Category> categories;
    Ptr<TEV::Area> topLeftArea;
    Ptr<TEV::Area> bottomLeftArea;
    Ptr<TEV::Area> bottomRightArea;
    Kiln::String enteredCode;
    int nameTextSize;
    int titleTextSize;
    bool desktopLayout;
};

}  // namespace KQ

#endif
