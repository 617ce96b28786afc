// What the developer console keeps for the game object: the component inspector and the
// layout editor, and the tabs drawn each frame while debug mode is on.
#ifndef TEV_CONSOLE_DATA_H
#define TEV_CONSOLE_DATA_H

#include "TEV/TEVComponentsList.h"

#include <cstdint>
#include <memory>

namespace Kiln {
class String;
struct NetClientStatus;
}  // namespace Kiln

namespace TEV {

class ComponentsLoader;
class ComponentsLoaderImguiEditor;
class InsetsTestScene;
class Profile;

class ConsoleData {
public:
    // Makes the layout editor and reads the tab file.
    ConsoleData();
    // Writes the tab file.
    ~ConsoleData();
    ConsoleData(const ConsoleData&) = delete;
    ConsoleData& operator=(const ConsoleData&) = delete;

    // The console and every tab, in their order; once per debug-UI frame.
    void DrawAll();

    // While the game's draw-debug flag is set: every visible component of the drawn scenes
    // outlined over the game; the number of outlines.
    static int DrawDebugOutlines();

    void TEVTab();
    // The login-server combo of the framework tab, and what its controls do.
    static Kiln::String LoginServerLabel(int index);
    // A deleted custom server is listed only while it is still the selection.
    static bool IsLoginServerListed(int index);
    // Adds the field's trimmed text as a custom server and selects it, then empties the
    // field; false when there was nothing to add.
    static bool AddLoginServerFromField(char* field);
    // A selected custom server becomes "DELETED" and the first one is selected.
    static void DeleteSelectedLoginServer();
    // Removes the text's last UTF-8 code point.
    static void EraseLastCodepoint(char* text);
    // "%s %s (%d s)" with the seconds until the retry, rounded up, else "%s %s".
    static Kiln::String FormatNetworkState(const Kiln::NetClientStatus& status, long long nowMs);
    void LoggerTab();
    void ResTab();
    void MemtrackTab() {}
    void ComponentsListTab();
    // Local profiles and an online login for the active one ("Profiles").
    void ProfilesTab();
    // A profile's line in the list: its name, and for an online account the login server
    // and the login with every "#" as "X".
    static Kiln::String ProfileLine(const Profile& profile);
    // What the tab's buttons do; false when they change nothing.
    static bool CreateProfile(const char* name);
    static bool RemoveActiveProfile();
    static bool RenameActiveProfile(const char* name);
    // A new account on the selected login server with the login and the digest of the
    // password, which is wiped from the field.
    static bool LoginActiveProfile(const char* login, char* password);
    // The safe-area insets test ("ScreenInsets"): its scene is on the stack while the tab
    // is drawn.
    void ScreenInsetsTab();
    InsetsTestScene* GetInsetsTestScene() const { return insetsScene.Get(); }
    // Push notifications and crash reports ("Firebase").
    void FirebaseTab();
    // What its buttons do.
    static uint64_t SendTestNotification();
    static void SoftCrash(const char* info);
    static void HardCrash(const char* info);
    // The "Components Loader" tab for a loader; nothing calls it on its own.
    void ComponentsLoaderTabContent(ComponentsLoader* loader);

    ComponentsList& GetComponentsList() { return componentsList; }
    ComponentsLoaderImguiEditor* GetEditor() const { return editor.get(); }

private:
    ComponentsList componentsList;
    std::unique_ptr<ComponentsLoaderImguiEditor> editor;
    // Kept here rather than in the tab function, so that it goes with the game.
    Ptr<InsetsTestScene> insetsScene;

    void openInsetsTest();
    void closeInsetsTest();
};

}  // namespace TEV

#endif
