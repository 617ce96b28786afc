// A small built-in dialog that asks for a name and saves the running game under it: the
// information file and the event file of the current event session, in the save folder.
// Its views are built in code. A subclass may save differently by overriding OnSave.
#ifndef TEV_SAVE_SCENE_H
#define TEV_SAVE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace TEV {

class Area;
class Button;
class UIInputBox;

class SaveScene : public Scene {
public:
    enum ButtonId { BUTTON_CLOSE = 0, BUTTON_SAVE = 1 };

    // Picture names of the panel and the two buttons, and the font of the name input.
    SaveScene(const char* panelPicture, const char* savePicture, const char* closePicture, const char* fontName);
    ~SaveScene() override;
    KILN_CLASS_NAME(Scene)

    // Builds the views, all hidden.
    void loadResources() override;
    void releaseResources() override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // 1 saves under the typed name and hides the dialog; 0 only hides it.
    void OnButtonTapped(int id) override;

    void Show();
    void Hide();
    // Saves the current event session under the name; nothing without one. Whether it was saved.
    virtual bool OnSave(const Kiln::String& name);

    Area* GetPanel() const { return panel.Get(); }
    Button* GetSaveButton() const { return saveButton.Get(); }
    Button* GetCloseButton() const { return closeButton.Get(); }
    UIInputBox* GetNameInput() const { return nameInput.Get(); }

private:
    void setViewsVisible(bool visible);

    Kiln::String panelPicture;
    Kiln::String savePicture;
    Kiln::String closePicture;
    Kiln::String fontName;
    Ptr<Area> panel;
    Ptr<Button> saveButton;
    Ptr<Button> closeButton;
    Ptr<UIInputBox> nameInput;
};

}  // namespace TEV

#endif
