/*
 * Builds a hidden dialog in loadResources and fills it from a folder listing each time Show is
 * called. File names are filtered by suffix, cropped, decoded and sorted into fileList, which then
 * feeds the scroller. A pick in the scroller is kept in selectedName, and a tap on the name field
 * hands that name to OnLoad. The views exist only after loadResources has found a root, so the
 * later methods test them before use.
 */
#include "TEV/TEVLoadScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3eFile.h"

#include <algorithm>
#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(LoadScene, "LoadScene");

const Kiln::ResourceGroup RG_LOADSCENE("loadscene");

namespace {

// Names in the save folder are percent-encoded; the list shows them as they were typed.
Kiln::String decodeSaveName(const Kiln::String& encoded)
{
    std::string out;
    const char* s = encoded.c_str();
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < n; ++i) {
        // Two characters must follow the sign: "My%20Save" becomes "My Save", while the sign in
        // "100%" is copied as it is.
        if (s[i] == '%' && i + 2 < n) {
            const int hi = Kiln::String::getValueFromHexDigit(s[i + 1]);
            const int lo = Kiln::String::getValueFromHexDigit(s[i + 2]);
            // If either character is no hex digit, the sign is copied literally and the loop goes
            // on with the character right after it.
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return Kiln::String(out.c_str(), int(out.size()));
}

// The suffix starts after the first dot, so "a.b.events" gives "b.events" and does not match
// "events". A name without a dot is returned whole.
Kiln::String suffixOf(const char* name)
{
    const char* dot = std::strchr(name, '.');
    return Kiln::String(dot ? dot + 1 : name);
}

}  // namespace

LoadScene::LoadScene(const char* panelImage, const char* nameImage, const char* closeImage, const char* font)
    : LoadScene("", "events", panelImage, nameImage, closeImage, font)
{
}

LoadScene::LoadScene(const char* dir, const char* panelImage, const char* nameImage, const char* closeImage,
                     const char* font)
    : LoadScene(dir, "", panelImage, nameImage, closeImage, font)
{
}

// The other constructors end up here. Null arguments become empty strings, and an empty folder is
// resolved later, in LoadFileList.
LoadScene::LoadScene(const char* dir, const char* ext, const char* panelImage, const char* nameImage,
                     const char* closeImage, const char* font)
    : folder(dir ? dir : ""),
      extension(ext ? ext : ""),
      panelPicture(panelImage ? panelImage : ""),
      namePicture(nameImage ? nameImage : ""),
      closePicture(closeImage ? closeImage : ""),
      fontName(font ? font : "")
{
}

LoadScene::~LoadScene() = default;

void LoadScene::loadResources()
{
    // The dialog is no piece of the game.
    const RegistrationPause pause;
    Scene::loadResources();
    if (!root)
        return;
    // The group stays current while the views are created and is set back below. Otherwise
    // resources loaded later by others would join it and go away with this dialog.
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(RG_LOADSCENE);
    const float rootHeight = root->GetHeight();
    panel = new Area(panelPicture.c_str(), Area::BG_IMAGE);
    // The panel leaves 110 of the root's height free, up to a limit of 1400: a root of 960 gives
    // 850, which from y 100 ends 10 above the bottom.
    panel->SetSize(700, std::min(rootHeight - 110, 1400.0f));
    root->Add(Ptr<Component>(panel.Get()), 0, 100);
    panel->CenterX();
    const float panelHeight = panel->GetHeight();

    // The button belongs to the root and sits 20 to the right of the panel, so the panel has to be
    // sized and centred first.
    ButtonUtils::CreateButtonHelper(root.Get(), closeButton, BUTTON_CLOSE, closePicture.c_str(),
                                    panel->GetLeft() + panel->GetWidth() + 20, 100, false, this);
    if (closeButton) {
        closeButton->SetSize(52, 52);
        closeButton->hitMargin = Component::Margin{70, 70, 70, 70};
    }

    title = new BMLabel(fontName.c_str(), 200, 20, 600, 80, "Load files", false);
    title->SetColor(0, 190, 220, 255);
    panel->Add(Ptr<Component>(title.Get()));

    // The height leaves room for the title above and the name field below: a panel of 850 gives a
    // list of 600 from y 100 to 700, with the name field starting at 720.
    list = new TextScrollArea(600, panelHeight - 250);
    list->SetFont(fontName.c_str());
    list->SetEntrySpacing(40);
    list->SetEntryFontSize(50);
    list->SetEntryHeight(70);
    list->SetColorOfSelected(120, 80, 0, 255);
    list->AcceptTap(false);
    list->AcceptDrag(false);
    panel->Add(Ptr<Component>(list.Get()), 50, 100);

    nameField = new Area(namePicture.c_str(), Area::BG_IMAGE);
    nameField->SetSize(300, 110);
    nameField->AcceptTap(false);
    panel->Add(Ptr<Component>(nameField.Get()), 200, panelHeight - 130);

    ButtonUtils::CreateButtonHelper(panel.Get(), moreButton, BUTTON_MORE, fontName, "[...]", 40,
                                    CIwColour{255, 255, 255, 255}, nameField->GetRight() + 20, nameField->GetTop(),
                                    false, this);
    if (moreButton)
        moreButton->SetSize(50, 50);
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    // The dialog stays out of sight until Show is called.
    Hide();
}

void LoadScene::releaseResources()
{
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_LOADSCENE);
    Scene::releaseResources();
}

// Each view is switched on its own, the root included. The casts give the list one element type,
// and the test covers views that were not created.
void LoadScene::setViewsVisible(bool visible)
{
    for (Component* view : {root.Get(), static_cast<Component*>(panel.Get()), static_cast<Component*>(title.Get()),
                            static_cast<Component*>(list.Get()), static_cast<Component*>(nameField.Get()),
                            static_cast<Component*>(closeButton.Get()), static_cast<Component*>(moreButton.Get())})
        if (view)
            view->SetVisible(visible);
}

// The folder is read again on each call, so games saved since the last time appear. The entries
// must be in the scroller before it is moved to the first one.
void LoadScene::Show()
{
    LoadFileList();
    LoadFileListIntoScroller();
    setViewsVisible(true);
    if (list)
        list->ArrangeComponentsToFirst();
}

void LoadScene::Hide()
{
    setViewsVisible(false);
}

void LoadScene::LoadFileList()
{
    // The path found here is kept in folder, so later calls skip this block. Returning early
    // leaves the previous file list as it was.
    if (folder.length() == 0) {
        Game* game = GetTEVGame();
        if (!game || !game->GetProfiles())
            return;
        folder = EventSaver::GetSaveFolderPath();
    }
    // Cleared before the listing is opened, so a folder that cannot be listed gives an empty list
    // and not the old names.
    fileList.clear();
    s3eFileList* listing = s3eFileListDirectory(folder.c_str());
    if (!listing)
        return;
    // Room for a long name once percent-encoded (three bytes per byte typed).
    char name[256];
    while (s3eFileListNext(listing, name, int32(sizeof name)) == S3E_RESULT_SUCCESS) {
        // The name is cropped before it is decoded, so a dot written as %2E stays part of the
        // name: "a%2Eb.events" is shown as "a.b". The sort below compares bytes, which puts "Zoe"
        // before "adam".
        if (suffixOf(name) == extension)
            fileList.push_back(decodeSaveName(CropFileName(name)));
    }
    // The listing handle is held by this method and has to be closed once the loop ends.
    s3eFileListClose(listing);
    // The platform lists in no particular order; players look for a name.
    std::sort(fileList.begin(), fileList.end(),
              [](const Kiln::String& a, const Kiln::String& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
}

void LoadScene::LoadFileListIntoScroller()
{
    if (!list)
        return;
    // The selection is cleared before the items it could refer to.
    list->ClearSelectedItem();
    list->ClearScrollItems();
    for (const Kiln::String& name : fileList)
        list->AddAreaEntry(name);
}

// A name without a dot comes back unchanged, and one that starts with a dot gives an empty string.
Kiln::String LoadScene::CropFileName(const Kiln::String& name)
{
    const char* s = name.c_str();
    const char* dot = std::strchr(s, '.');
    return dot ? Kiln::String(s, int(dot - s)) : name;
}

void LoadScene::OnLoad(const Kiln::String& name)
{
    if (Game* game = GetTEVGame())
        game->LoadGameFromFile(name);
}

void LoadScene::OnButtonTapped(int id)
{
    if (id != BUTTON_CLOSE)
        return;
    // The dialog is hidden before the current scene plays on. Without an application object or a
    // current scene, hiding is all that happens.
    Hide();
    if (Game* game = GetTEVGame())
        if (Ptr<Kiln::BaseScene> current = game->getCurrentScene())
            current->Play();
}

bool LoadScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!accepter || !event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (nameField && accepter == nameField.Get() && cls == Kiln::TapGestureEvent::CLASS_NAME) {
        // Copied: loading replaces the scenes, this one included.
        const Kiln::String name = selectedName;
        // With nothing picked yet the tap is still consumed but loads nothing. After OnLoad no
        // member may be touched, so the method returns at once.
        if (name.length() > 0)
            OnLoad(name);
        return true;
    }
    // Gestures the list does not use go on to the base class.
    if (list && accepter == list.Get() && processPickingListGesture(*list, event, selectedName))
        return true;
    return Scene::ProcessGesture(accepter, event);
}

}  // namespace TEV
