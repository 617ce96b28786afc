// The paged rules window: illustrated rules pages shown one at a time, with arrows to turn
// them and a close button. At full size it covers the screen and may stop the scene behind
// it; minimised, a small copy of the current page sits at a fixed spot and a tap brings it
// back. Every window turns its pages through one list of page names that all windows share.
// The build and flight scenes host a window in the modal scene InfoWindow.
#ifndef KQ_INFO_WINDOW_H
#define KQ_INFO_WINDOW_H

#include "KQInfoPageStep.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"

#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace Kiln {
class Config;
class GestureEvent;
class StringManager;
}  // namespace Kiln

namespace TEV {
class BMLabel;
class Button;
class StringManager;
}  // namespace TEV

namespace KQ {

class MissionDescription;

// The rules window's resource group.
extern const Kiln::ResourceGroup RG_INFOWINDOW;

class InfoWindowComponent : public TEV::Area {
public:
    enum ETextStyle {
        STYLE_TITLE = 0,
        STYLE_WHITE_CENTRE = 1,
        STYLE_CYAN_CENTRE = 2,
        STYLE_CYAN_RIGHT = 3,
        STYLE_CYAN_SMALL_CENTRE = 4,
        STYLE_CYAN_LEFT = 5,
        STYLE_FLAVOUR_CENTRE = 6,
        STYLE_FLAVOUR_LEFT = 7,
        STYLE_NOTE_CENTRE = 8,
        STYLE_HEADING_LEFT = 9,
        STYLE_BODY_LEFT = 10,
        STYLE_PURPLE_TITLE = 11,
    };

    // An image of a mission page: path, height and the address a tap opens (empty: none).
    struct ImageInfo {
        Kiln::String path;
        float width = 256.0f;
        float height = 256.0f;
        Kiln::String address;
    };
    using ImageList = std::vector<std::pair<Kiln::String, Kiln::String>>;

    static constexpr float kTextWidth = 1020.00006f;
    static constexpr float kTextHeight = 2000.0f;
    static constexpr float kMissionPageHeight = 1500.0f;
    // A wide window's pages are shorter, so that the frame grows to its height and the text
    // reads at the window's size.
    static constexpr float kWideMissionPageHeight = 1200.0f;
    // The most a wide window grows the frame and its page.
    static constexpr float kWideFrameGrowth = 1.6f;
    // The height of a mission's page in this window.
    static float MissionPageHeight();
    static constexpr int kPrevButtonId = 998;
    static constexpr int kNextButtonId = 999;

    // The page names every window turns through.
    static std::vector<Kiln::String> _infoWindowsList;

    explicit InfoWindowComponent(bool stopsScene);
    ~InfoWindowComponent() override;

    bool Update(float ms) override;

    void Show(const Kiln::String& name, bool tutorialStep);
    void Show();
    void ShowHidden(const Kiln::String& name, bool tutorialStep, bool animate);
    void ShowHiddenFirst(bool animate);
    void Hide();
    void Maximize();
    void ChangeInfo(const Kiln::String& name);
    void GoToPrev();
    void GoToNext();
    void SetHiddenPosition(const CIwFVec2& position);
    // Where the window stands folded to its corner, in its parent's units: left, top,
    // right, bottom.
    std::array<float, 4> GetFoldedBox() const;
    void SetHiddenAlpha(int alpha);
    void ButtonsCheck();
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event);
    void AllowGestures();
    void AnimShowStopCallback();
    void AnimHideStopCallback();

    void CreateInfoWindow();
    void CreateTextContainer();
    void CreateBgImage();

    // The names of the built-in pages in the order the dispatcher compares them, and whether
    // a name is one of them (whole, case-sensitive).
    static const std::vector<Kiln::String>& GetBuiltInPageNames();
    static bool IsBuiltInPage(const Kiln::String& name);
    // The scheme every built-in page shares: the page's string table, the cursor at the top
    // margin, then the steps in order. Without a game or the table the page stays empty.
    void RunPage(const char* table, float topMargin, const std::vector<InfoPageStep>& steps);
    void RunStep(const TEV::StringManager& texts, const InfoPageStep& step);

    // The building pages.
    void CreateGameGoal1();
    void CreateGameGoal2();
    void CreateGameGoal3();
    void CreateGameGoal4();
    void CreateWareHouse();
    void CreateWelding();
    void CreateConnectors();
    void CreateConnectors2();
    void CreateConnectors3();
    void CreateOpenConnectors();
    void CreateOpenConnectors2();
    void CreateOpenConnectors3();
    void CreateCabins();
    void CreateCanons();
    void CreateCanons2();
    void CreateCanonLimitations();
    void CreateEngines();
    void CreateEnginesLimitations();
    void CreateCargo();
    void CreateCargo2();
    void CreateDouble();
    void CreatePlaySimutaneously();
    void CreateHourglass();
    void CreateEnding();
    void CreateEnding2();
    // The turn-based building pages, with the costs of the running turn-based phase.
    void CreateTurnTut1();
    void CreateTurnTut2();
    void CreateTurnTut3();
    void CreateTurnTut4();
    void CreateTurnTut5();
    void CreateTurnTut6();
    // The flight pages.
    void CreateFlight();
    void CreateFlightViews();
    void CreateFlightTrack();
    void CreatePlanets();
    void CreateRadioactiveCargo();
    void CreateFragileCargo();
    void CreateHeavyCargo();
    void CreateExplosiveCargo();
    void CreateShields();
    void CreateShields2();
    void CreateAsideSlots();
    void CreateLookingAtCards();
    void CreatePurpleAliens();
    void CreatePurpleLifeSupport();
    void CreateBrownAliens();
    void CreateBrownLifeSupport();
    void CreateShipInfo();
    void CreateBigSideMeteor();
    void CreateGivingUpFlight();
    void CreateGivingUpFlight2();
    // The picture of the giving-up page in the current language, the English one when there is
    // none.
    static Kiln::String GetGivingUpImage();
    // The special rules pages.
    void CreateCombinedTiles();
    void CreateJunkyard();
    void CreateBidirCannon();
    void CreateCombinedLifeSupport();
    void CreateCyanAliens();
    void CreateCyanAlienSup1();
    void CreateCyanAlienSup2();
    void CreateCyanAlienSup3();
    void CreateGrowingShip();
    void CreateSpacebilliard();
    void CreatePlating();
    void CreateBlackhole1();
    void CreateBlackhole2();
    void CreateCatapult();
    void CreateCatapultEnemies();
    void CreateCatapultMeteors();
    void CreateAmoeba();
    void CreateCannonEngine();
    void CreateSingleArtifact();
    void CreateDoubleArtifact();
    void CreateArtifactDeadZone();
    void CreateArtifactDeadZone2();
    void CreateVIP();
    void CreateRandomShipDesign();
    void CreateRandomShipChoice();
    // The picture of the cabins page in the local player's colour.
    static Kiln::String GetCabinsImage();
    // The height of the second picture of turn-based page 2: 0.2 inch or more on the screen.
    static float GetTurnTut2IconHeight();

    // Page primitives, in the text area's coordinates.
    Ptr<TEV::BMLabel> CreateText(const Kiln::String& text, int style, float x, float y, float width);
    float AddText(const Kiln::String& text, int style, float x, float y, float width);
    void AddImage(const Kiln::String& path, float x, float y, float height, float rotation);
    Ptr<TEV::Area> CreateImage(const Kiln::String& path, float height);
    static Kiln::String AddCyanTypeTitle(const Kiln::String& text);
    float GetTextFullWidth() const;
    float GetTextCenterX() const;

    // Page lists.
    void AddScreens(Kiln::Config* config, const Kiln::String& mission);
    void AddDefaultMultiplayerScreens(const Kiln::String& mission, const Kiln::String& preview,
                                      const ImageList& images);
    void CreateDefaultMultiplayerScreens(const Ptr<TEV::Area>& page);
    static void AddTurnTutScreens();
    // AddScreens from the mission's rules-window configuration, under the mission's name.
    void AddMissionScreens(const MissionDescription* mission);

    // Only a web address opens; anything else is refused with a trace line.
    static bool OpenLink(const Kiln::String& address);
    // An image name from a mission's configuration names a file inside the bundle.
    static bool IsBundleRelative(const Kiln::String& path);

    Kiln::String _currentInfo;
    int _currentIndex = 0;
    bool _stopsScene = false;
    bool _isTutorialStep = false;
    float _contentHeight = 0.0f;
    // The lowest edge of the texts and images a page placed without moving the cursor.
    float _placedBottom = 0.0f;
    Ptr<TEV::Component> _textContainer;
    Ptr<TEV::Component> _frame;
    Ptr<TEV::Area> _frameTop;
    Ptr<TEV::Area> _frameMiddle;
    Ptr<TEV::Area> _frameBottom;
    Ptr<TEV::Button> _prevButton;
    Ptr<TEV::Button> _nextButton;
    Ptr<TEV::Button> _closeButton;
    std::vector<std::pair<Ptr<TEV::Area>, Kiln::String>> _links;
    std::map<Kiln::String, Ptr<TEV::Area>> _multiplayerScreens;
    bool _hidden = true;
    bool _closeShown = false;
    bool _lastPageReached = false;
    bool _showAnimating = false;
    bool _hideAnimating = false;
    CIwFVec2 _hiddenPosition{0.0f, 0.0f};
    bool _hiddenPositionSet = false;
    float _hiddenScale = 0.094f;
    int _hiddenAlpha = 255;
    float _fullScale = 1.0f;
    int _savedDrawLayer = TEV::Component::kInheritLayer;
    int _savedParentMargins[4] = {0, 0, 0, 0};

private:
    struct MissionLayout;
    // Finds the name in the list, appending it when absent, and makes it the current page.
    void selectPage(const Kiln::String& name);
    void nextPage();
    void placeMinimised();
    void setScenePaused(bool paused);
    void setScriptBlocked(bool blocked);
    void addMissionSection(MissionLayout& layout, const char* titleKey, const std::vector<ImageInfo>& images);
    void openMissionPage(MissionLayout& layout);
    void closeMissionPage(MissionLayout& layout);
    void addTitleBlock(MissionLayout& layout);

    float showTimeLeft = 0.0f;
    float hideTimeLeft = 0.0f;
};

class InfoWindow : public TEV::Scene {
public:
    InfoWindow();
    ~InfoWindow() override;

    // Makes the scene when `slot` holds none and puts it just above the bottom scene, the
    // scene that owns it.
    static InfoWindow* Ensure(Ptr<InfoWindow>& slot);
    // A scene's way to show a page: the window made on first use with the mission's pages,
    // the page minimised while a saved game loads.
    static void ShowIn(Ptr<InfoWindow>& slot, const Kiln::String& name, bool tutorialStep);
    // Takes the scene off the stack and empties the slot.
    static void Drop(Ptr<InfoWindow>& slot);

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    void Show(const Kiln::String& name, bool tutorialStep);
    void ShowHidden(const Kiln::String& name, bool tutorialStep);
    void ShowHiddenFirst(bool animate);
    void Show();
    void Hide();
    void SetInvisible();
    void SetYPos(float y);
    void SetPosition(const CIwFVec2& position);
    void SetHiddenAlpha(int alpha);
    void AddScreens(Kiln::Config* config, const Kiln::String& mission);
    void AddTurnTutScreens();

    Ptr<InfoWindowComponent> window;
};

}  // namespace KQ

#endif
