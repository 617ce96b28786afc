// What the developer console keeps for the game object: the component inspector and the
// layout editor, and the tabs drawn each frame while debug mode is on.
#ifndef TEV_CONSOLE_DATA_H
#define TEV_CONSOLE_DATA_H

#include "TEV/TEVComponentsList.h"

#include <cstdint>
#include <memory>

namespace TEV {

class ComponentsLoader;
class ComponentsLoaderImguiEditor;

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
    void LoggerTab();
    void ResTab();
    void MemtrackTab() {}
    void ComponentsListTab();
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
};

}  // namespace TEV

#endif
