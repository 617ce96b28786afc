// A small built-in dialog that lists the saved games of the save folder and loads the one
// the player picks: tap a name in the list, then the name field. Its views are built in
// code. Loading goes to the application object; a subclass may override OnLoad.
#ifndef TEV_LOAD_SCENE_H
#define TEV_LOAD_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {

class Area;
class BMLabel;
class Button;
class TextScrollArea;

// The load scene's views live in this group.
extern const Kiln::ResourceGroup RG_LOADSCENE;

class LoadScene : public Scene {
public:
    enum ButtonId { BUTTON_CLOSE = 0, BUTTON_MORE = 1 };

    // The save folder's ".events" files.
    LoadScene(const char* panelPicture, const char* namePicture, const char* closePicture, const char* fontName);
    // Every file of the folder whose suffix is empty.
    LoadScene(const char* folder, const char* panelPicture, const char* namePicture, const char* closePicture,
              const char* fontName);
    LoadScene(const char* folder, const char* extension, const char* panelPicture, const char* namePicture,
              const char* closePicture, const char* fontName);
    ~LoadScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // 0 hides the dialog and resumes the current scene.
    void OnButtonTapped(int id) override;

    // Reads the folder and shows everything.
    void Show();
    void Hide();
    // The names of the folder's files with the extension; an empty folder means the save
    // folder, which needs the profiles list.
    void LoadFileList();
    void LoadFileListIntoScroller();
    // Up to the first ".".
    static Kiln::String CropFileName(const Kiln::String& name);
    // Asks the application object to load the saved game.
    virtual void OnLoad(const Kiln::String& name);

    const std::vector<Kiln::String>& GetFileList() const { return fileList; }
    const Kiln::String& GetSelectedName() const { return selectedName; }
    const Kiln::String& GetFolder() const { return folder; }
    Area* GetPanel() const { return panel.Get(); }
    TextScrollArea* GetList() const { return list.Get(); }
    Area* GetNameField() const { return nameField.Get(); }
    Button* GetCloseButton() const { return closeButton.Get(); }

private:
    void setViewsVisible(bool visible);

    Kiln::String folder;
    Kiln::String extension;
    Kiln::String panelPicture;
    Kiln::String namePicture;
    Kiln::String closePicture;
    Kiln::String fontName;
    std::vector<Kiln::String> fileList;
    Kiln::String selectedName;
    Ptr<Area> panel;
    Ptr<BMLabel> title;
    Ptr<TextScrollArea> list;
    Ptr<Area> nameField;
    Ptr<Button> closeButton;
    Ptr<Button> moreButton;
};

}  // namespace TEV

#endif
