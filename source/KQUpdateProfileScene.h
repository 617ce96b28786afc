// The profile overlay over the main menu: a dimming backdrop and at most one panel at a time,
// chosen by its style, for creating, editing, listing and selecting local profiles and for
// the online account. The menu owns one, keeps it on the scene stack for its own life and
// only switches its style: HIDDEN is closed. The overlay browses the avatar pictures of
// "avatars/common/male" and ".../female", shows a planet with an orbiting astronaut while a
// login-server request runs, and polls that request every frame, also while hidden.
#ifndef KQ_UPDATE_PROFILE_SCENE_H
#define KQ_UPDATE_PROFILE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnLoginRequest.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
class Button;
class GameCenter;
class Profile;
class RemoveFirebaseCloudMessagingTokenResponseMessage;
class StringManager;
class TextScrollArea;
class UICheckBox;
class UIInputBox;
class UITextButton;
}  // namespace TEV

namespace KQ {

class Avatar;
class AvatarColorChooser;
class ConnectionVisualizer;
class MainMenuScene;

class UpdateProfileScene : public TEV::Scene {
public:
    enum ProfileVisualizationStyle : int32_t {
        HIDDEN = 0,
        PLANET = 1,
        CREATE_PROFILE = 2,
        // The first start: the profile must be made, nothing closes the panel.
        CREATE_FIRST_PROFILE = 3,
        UPDATE_PROFILE = 4,
        CREATE_ONLINE_ACCOUNT = 5,
        NO_PANEL = 6,
        ONLINE_LOGIN = 7,
        PROFILE_LIST = 8,
        ONLINE_ACCOUNT_STATUS = 9,
        ONLINE_RELOGIN = 10,
    };
    // The names the main menu first knew two of them by.
    static constexpr ProfileVisualizationStyle STYLE_HIDDEN = HIDDEN;
    static constexpr ProfileVisualizationStyle STYLE_FIRST_START = CREATE_FIRST_PROFILE;

    // The avatar arrows' button ids: the create panel's, then the edit panel's.
    enum ArrowId : int32_t { CREATE_LEFT_ID = 0, CREATE_RIGHT_ID = 1, EDIT_LEFT_ID = 2, EDIT_RIGHT_ID = 3 };

    // The overlay shows its style once it is added to the scene stack, which loads it.
    explicit UpdateProfileScene(MainMenuScene* menu);
    UpdateProfileScene(MainMenuScene* menu, int style);
    ~UpdateProfileScene() override;
    KILN_CLASS_NAME(TEV::Scene)
    // The server's answer to taking the push token off the profile being removed. Taken only
    // while the overlay waits and only for the token and user it sent: a success deletes the
    // profile, a refusal closes the confirmation and keeps it. Any other answer is traced and
    // changes nothing.
    void OnFirebaseTokenRemovalResponse(const TEV::RemoveFirebaseCloudMessagingTokenResponseMessage& answer);

    // The list holds at most this many profiles: from there on the add button is faded.
    static constexpr int kMaxProfiles = 10;
    // How long the overlay waits for the server's answer to a token removal when the game's
    // configuration ("pushTokenRemovalTimeoutMs") names no time.
    static constexpr int kDefaultTokenRemovalTimeoutMs = 15000;
    // A refused removal's notice stays this long.
    static constexpr int kRemovalRefusedPopupMs = 5000;

    // Nothing without a root.
    void loadResources() override;
    bool update(float ms) override;
    // The backdrop, the panels and the planet follow the screen.
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Closes the overlay; a closed one leaves the key to the scenes below, and the first
    // start swallows it.
    bool OnBackButtonTapped() override;
    // The avatar arrows.
    void OnButtonTapped(int id) override;
    // The title and controls of the panel shown (and of the delete confirmation over the
    // list): a notice leaves them uncovered.
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override;

    // Shows the style's panel; the same style again replays its opening. Any value is kept;
    // one that names no panel changes nothing else.
    void SetVisualizationStyle(int style);
    int GetStyle() const { return style; }

    void SetProfile(Ptr<TEV::Profile> value);
    TEV::Profile* GetProfile() const { return profile.Get(); }
    MainMenuScene* GetMenu() const { return menu; }

    // Appends the png pictures of both avatar folders, once each time it is called.
    void LoadAvatars();
    // Both indices move together, whichever gender shows, and wrap round.
    void OnLeft();
    void OnRight();

    // The panels, each built once on first need.
    void LoadProfileCreateResources();
    void LoadProfileUpdateResources();
    void LoadPlanetAndSatelliteResources();
    // The list panel, built once; its entries are refilled on every call.
    void LoadProfileListResources();
    // One entry per profile in the list's name order, scrolled to the first.
    void LoadProfilesToScrollArea();
    void LoadDeleteCornfirmationResources();
    // Closes the delete confirmation; the profile stays.
    void CancelProfileRemoval();
    // Deletes the selected profile; the first one left becomes active, and without any the
    // first profile must be made.
    void RemoveProfile();
    // Asks the server to drop the profile's push token; the overlay then waits for the answer
    // when the request went to the network client.
    void SendRemoveFirebaseTokenRequest(Ptr<TEV::Profile> profile);
    // A profile's list entry in markup: its name escaped, and the login server's name after
    // " | " for an account on another server than the production one.
    static Kiln::String ProfileEntryText(const TEV::Profile& profile);

    void ShowAnim(TEV::Component* component, bool grow);
    void HideAnim(TEV::Component* component, bool shrink);
    // The waiting display: shown or hidden at once, its orbit queued only when none plays.
    void AnimatePlanet(bool show);
    // Shows the component, holds it 5 s and fades it out.
    void AnimateErrorBlinking(TEV::Component* component);
    // A refused profile: "err_profile_exists" for a name taken; the other codes say nothing.
    void ShowErrorMessage(int code);
    // The platform game service signed its player in: its name goes into an empty name field.
    void OnGCPlayerAuthenticated();
    // The window of the account's profile backups over the scene stack, or, without a server
    // connection, a message why it cannot open.
    void ShowCloudWindow();

    // The online account's panels. The log-in panel is built once.
    void LoadOnlineAccountLoginResources();
    // Draws new avatar indices on every call; the panel itself is built once.
    void LoadOnlineAccountCreateResources();
    // Built once; every call shows the active profile's account anew.
    void LoadOnlineAccountStatusResources();
    // Colours every field of the account-creation form (red where it is wrong), then says
    // whether the form may be sent. False while the panel is not built.
    bool ValidateCreateOnlineAccountForm();

    // The shortest password the account service takes, in bytes.
    static constexpr int kMinPasswordBytes = 5;
    // The settings that hold the account service's pages, opened in the system browser.
    static constexpr const char* kForgottenPasswordPageSetting = "accountForgottenPasswordPage";
    static constexpr const char* kAccountProfilePageSetting = "accountProfilePage";

    // Whether the component shows faded and takes no taps.
    static bool IsDisabled(const TEV::Component* button);

    // ---- State ----
    std::vector<Kiln::String> maleAvatars;
    std::vector<Kiln::String> femaleAvatars;
    int32_t maleIndex = 0;
    int32_t femaleIndex = 0;
    // 0 male, 1 female.
    int32_t createGender = 0;
    int32_t createColor = 1;
    bool createRightHanded = true;
    Ptr<TEV::Profile> editedProfile;
    int32_t editGender = 0;
    bool editRightHanded = true;
    int32_t editColor = 1;
    // Where the edit panel closes to; nothing sets another than HIDDEN.
    int32_t returnStyle = HIDDEN;
    Kiln::String selectedProfileName;
    // While set, the overlay waits for the server and takes every gesture.
    bool tokenRemovalWait = false;
    // What the awaited answer must name, and how long the overlay has waited for it.
    Kiln::String removalToken;
    int32_t removalUserId = -1;
    float removalWaitedMs = 0.0f;
    int32_t removalTimeoutMs = kDefaultTokenRemovalTimeoutMs;
    // The login-server request the overlay waits for; empty when none runs.
    Kiln::LoginServer::LoginRequest loginRequest;
    bool isCreateRequest = false;
    // The running request's first failed attempt was told to the player; later retries wait
    // quietly behind that popup.
    bool loginFailureTold = false;
    TEV::GameCenter* gameCenter = nullptr;
    // The account-creation panel's gender switch: 0 male, else female.
    int32_t isFemale = 0;

    // ---- Components ----
    Ptr<TEV::Area> backdrop;
    Ptr<TEV::Area> planetBackdrop;
    Ptr<TEV::Area> planet;
    Ptr<TEV::Area> astronaut;

    Ptr<TEV::Area> createWindow;
    Ptr<TEV::BMLabel> createTitle;
    Ptr<Avatar> createAvatar;
    Ptr<TEV::BMLabel> createErrorLabel;
    Ptr<TEV::UIInputBox> createNameBox;
    Ptr<TEV::Area> createGenderIcon;
    Ptr<TEV::BMLabel> createGenderLabel;
    Ptr<TEV::BMLabel> createColorLabel;
    Ptr<AvatarColorChooser> createColorPicker;
    Ptr<TEV::Area> createHandIcon;
    Ptr<TEV::BMLabel> createHandLabel;
    Ptr<TEV::Area> createButton;
    Ptr<TEV::BMLabel> createButtonLabel;
    Ptr<TEV::Area> createSecondButton;
    Ptr<TEV::Area> profileCloseButton;
    Ptr<TEV::Button> createLeftArrow;
    Ptr<TEV::Button> createRightArrow;

    Ptr<TEV::Area> editWindow;
    Ptr<TEV::BMLabel> editTitle;
    Ptr<Avatar> editAvatar;
    Ptr<TEV::Area> editNameFrame;
    Ptr<TEV::BMLabel> editNameLabel;
    Ptr<TEV::Area> editGenderIcon;
    Ptr<TEV::BMLabel> editGenderLabel;
    Ptr<TEV::BMLabel> editHandLabel;
    Ptr<TEV::Area> editHandIcon;
    Ptr<TEV::BMLabel> editColorLabel;
    Ptr<AvatarColorChooser> editColorPicker;
    Ptr<TEV::Area> updateButton;
    Ptr<TEV::BMLabel> updateButtonLabel;
    Ptr<TEV::Area> editCloseButton;
    Ptr<TEV::Button> editLeftArrow;
    Ptr<TEV::Button> editRightArrow;

    // The windows of the profile list and of the online account's panels; they stay empty
    // until those panels are built, and the style switch passes over them meanwhile.
    Ptr<TEV::Area> listWindow;
    Ptr<TEV::BMLabel> listTitle;
    Ptr<TEV::TextScrollArea> listArea;
    Ptr<TEV::Area> deleteMark;
    Ptr<TEV::Area> selectButton;
    Ptr<TEV::BMLabel> selectLabel;
    Ptr<TEV::Area> addProfileButton;
    Ptr<TEV::BMLabel> addProfileLabel;
    Ptr<TEV::Area> listCloseButton;

    Ptr<TEV::Area> confirmRoot;
    Ptr<TEV::Area> confirmWindow;
    Ptr<TEV::BMLabel> confirmQuestion;
    Ptr<TEV::BMLabel> confirmName;
    Ptr<TEV::Area> deleteButton;
    Ptr<TEV::BMLabel> deleteLabel;
    Ptr<TEV::Area> cancelButton;
    Ptr<TEV::BMLabel> cancelLabel;

    // The log-in panel (also the re-login one).
    Ptr<TEV::Area> loginPanel;
    Ptr<TEV::Area> loginCloseButton;
    Ptr<TEV::BMLabel> loginTitleLabel;
    Ptr<TEV::BMLabel> cloudInfoLabel;
    Ptr<TEV::Area> cloudInfoMark;
    Ptr<TEV::BMLabel> loginNameLabel;
    Ptr<TEV::BMLabel> loginPasswordLabel;
    Ptr<TEV::UIInputBox> loginNameBox;
    Ptr<TEV::UIInputBox> loginPasswordBox;
    Ptr<TEV::Area> loginButton;
    Ptr<TEV::BMLabel> loginButtonLabel;
    Ptr<TEV::Area> newAccountButton;
    Ptr<TEV::BMLabel> newAccountButtonLabel;
    Ptr<TEV::BMLabel> forgottenPasswordLabel;

    // The account-creation panel.
    Ptr<TEV::Area> createPanel;
    Ptr<TEV::Area> createCloseButton;
    Ptr<TEV::BMLabel> createTitleLabel;
    Ptr<TEV::BMLabel> createLoginLabel;
    Ptr<TEV::BMLabel> emailLabel;
    Ptr<TEV::BMLabel> createPasswordLabel;
    Ptr<TEV::BMLabel> repeatPasswordLabel;
    Ptr<TEV::UIInputBox> createLoginBox;
    Ptr<TEV::UIInputBox> emailBox;
    Ptr<TEV::UIInputBox> createPasswordBox;
    Ptr<TEV::UIInputBox> repeatPasswordBox;
    Ptr<TEV::UICheckBox> termsCheckBox;
    Ptr<TEV::UITextButton> termsLink;
    Ptr<TEV::Area> createAccountButton;
    Ptr<TEV::BMLabel> createAccountButtonLabel;
    Ptr<TEV::Area> genderIcon;
    Ptr<TEV::BMLabel> genderLabel;

    // The account-status panel.
    Ptr<TEV::Area> statusPanel;
    Ptr<TEV::Area> statusCloseButton;
    Ptr<TEV::BMLabel> statusTitleLabel;
    Ptr<TEV::BMLabel> statusLabel;
    Ptr<ConnectionVisualizer> connectionMarker;
    Ptr<TEV::BMLabel> rankLabel;
    Ptr<TEV::BMLabel> rankValueLabel;
    Ptr<TEV::BMLabel> rankScoreLabel;
    Ptr<TEV::BMLabel> rankScoreValueLabel;
    Ptr<TEV::Area> manageAccountButton;
    Ptr<TEV::BMLabel> manageAccountLabel;
    Ptr<TEV::Area> cloudButton;
    Ptr<TEV::BMLabel> cloudLabel;
    Ptr<TEV::Area> cloudNotifMark;
    Ptr<TEV::Area> privacyButton;
    Ptr<TEV::BMLabel> privacyLabel;
    Ptr<TEV::Area> logoutButton;
    Ptr<TEV::BMLabel> logoutLabel;
    Ptr<TEV::Area> syncButton;
    Ptr<TEV::BMLabel> syncLabel;

protected:
    // A finished login-server request's answer. A success is announced only once its profile
    // is stored and active: then the network client's listeners hear of it and the connection
    // opens (or, while the privacy policy waits to be agreed to, the menu comes back). The
    // server's refusals show their popup and keep the panel; other failures go to the game's
    // error handling.
    virtual void HandleLoginResult(Kiln::LoginServer::LoginResult& result);

private:
    Kiln::String text(const char* key) const;
    Ptr<TEV::BMLabel> addLabel(TEV::Component* parent, const char* font, const char* key, float x, float y, float w,
                               float h, bool centred);
    Ptr<TEV::Area> addImage(TEV::Component* parent, const char* image, float x, float y, float w, float h,
                            bool centred);
    void addCaptionedButton(TEV::Component* parent, const char* key, float x, float y, float w, float h, int fontSize,
                            Ptr<TEV::Area>& button, Ptr<TEV::BMLabel>& label);
    Ptr<TEV::Area> addWindow(float height, const char* titleKey, float titleY, Ptr<TEV::BMLabel>& title);
    // The right arrow's id is the left one's + 1.
    void addArrows(TEV::Component* window, float y, int leftId, Ptr<TEV::Button>& left, Ptr<TEV::Button>& right);
    void fitToScreen(TEV::Component* window);
    void showPanel(TEV::Component* window) { ShowAnim(window, true); }
    void hidePanels(std::initializer_list<TEV::Component*> windows);
    void showBackdrop();
    void hideBackdrop();
    void startOrbit();
    void drawAvatarIndices();
    // The avatar path of a gender at the current index; empty for an empty list or another
    // gender.
    Kiln::String avatarOf(int gender) const;
    void enterCreateStyle(bool first);
    void enterUpdateStyle();
    void createProfile();
    void updateProfile();
    void showPopup(const char* key, const char* panel = "multiplayerMenu/warning_bg.png", int time = 3000);
    // The steps every way out of a panel shares: no selection, no focus.
    void closeToStyle(int next);
    void toggleGender(int& gender, TEV::Area* icon, TEV::BMLabel* label);
    void toggleHand(bool& rightHanded, TEV::Area* icon, TEV::BMLabel* label);
    void showHand(bool rightHanded, TEV::Area* icon, TEV::BMLabel* label);
    void showGender(int gender, TEV::Area* icon, TEV::BMLabel* label);
    void stepColor(int& colour, AvatarColorChooser* picker, Avatar* avatar);
    void setButtonEnabled(TEV::Component* button, bool enabled);
    bool closeButtonTapped(TEV::Component* from);
    // The profile list's own gestures; whether one of its parts took it.
    bool listGesture(TEV::Component* from, const Kiln::GestureEvent* event);
    void enterListStyle();
    // Enabled below kMaxProfiles entries, else faded to alpha 127 and deaf to taps.
    void updateAddProfileButton();
    void selectTappedEntry(const Kiln::GestureEvent* event);
    void selectProfile();
    void openRemovalConfirmation();
    void deleteTapped();
    // No selection, no highlight, no delete mark.
    void clearListSelection();
    void hideDeleteMark();
    // The waited answer did not come or said no: the confirmation closes, the profile stays.
    void refuseRemoval();
    // Starts the automatic login of the active profile when it has an account.
    void loginActiveProfile();

    // The online account's panels.
    Ptr<TEV::UIInputBox> addInputBox(TEV::Component* parent, const Kiln::String& hint, float x, float y, float w,
                                     float h, int maxLength, int tabOrder, bool password, int fit);
    Ptr<TEV::BMLabel> addCaption(TEV::Component* parent, const char* key, float x, float y, float w);
    void addAccountButton(TEV::Component* parent, const char* key, float x, float y, float w, float h,
                          Ptr<TEV::Area>& button, Ptr<TEV::BMLabel>& label);
    // Every panel's window, on the root.
    Ptr<TEV::Area> addPanelWindow(float width, float height);
    // The windows of every panel, null for one not built yet.
    std::array<TEV::Area*, 6> panelWindows() const;
    // The backdrop and the one panel, every other panel hidden.
    void showOnlyPanel(TEV::Area* shown);
    void enterLoginStyle(bool relogin);
    void enterCreateAccountStyle();
    void enterStatusStyle();
    // Re-runs the form check and fades the create button or lets it be tapped.
    void refreshCreateAccountButton();
    void showAccountGender();
    // The account panels' own gestures; whether one of them took it.
    bool accountGesture(Kiln::GestureAccepter* accepter, TEV::Component* from, const Kiln::GestureEvent* event);
    void requestLogin();
    // The input boxes let the keyboard go once a request is on its way.
    void releaseKeyboard();
    void requestCreateAccount();
    void logoutOrToggleOnline();
    // Stores the logged-in profile as the active one; false (and nothing announced) when the
    // list would not take it.
    bool storeLoggedInProfile(const Kiln::LoginServer::LoginResult& result);
    // Opens a page of the account service (a setting) in the system browser.
    void openAccountPage(const char* setting);
    static void openPage(const Kiln::String& address);

    // The menu owns the overlay, not the other way round.
    MainMenuScene* menu;
    int style;
    Ptr<TEV::Profile> profile;
    Ptr<TEV::StringManager> strings;
};

}  // namespace KQ

#endif
