/*
 * Lays out a row of thumbnails and answers taps on it in one of two ways, chosen by whether
 * tablesList holds any page name. CreateImages fills images and tablesList; ProcessTap finds the
 * tapped thumbnail and hands it to Maximize, which either opens the rules window on that entry's
 * pages or moves the picture onto the backdrop and enlarges it. Minimize starts the way back, and
 * the callback at the end of its animation clears maximized, so no second picture grows before the
 * first has landed. The rules window reads its pages from a static list that other windows share.
 */
#include "KQImagePreview.h"

#include "KQGame.h"
#include "KQInfoWindow.h"

#include "TEV/TEVGame.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>

namespace KQ {

namespace imagepreview {
constexpr float kGap = 40.0f;
constexpr float kMaxWidth = 650.0f;
constexpr float kEnlargedWidth = 600.0f;
constexpr int kEnlargedLayer = 6;
constexpr int kThumbnailLayer = 3;
// The minimised rules window's size, centred on the tapped thumbnail.
constexpr float kWindowWidth = 210.0f;
constexpr float kWindowHeight = 240.0f;

// Both sizes are cut to whole units and come out as 0 when there is no game or no screen.
void screenSize(float& width, float& height)
{
    Kiln::BaseGame* game = TEV::GetTEVGame();
    Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    width = screen ? float(int(screen->GetVirtualWidth())) : 0.0f;
    height = screen ? float(int(screen->GetVirtualHeight())) : 0.0f;
}
}  // namespace imagepreview

ImagePreview::ImagePreview() : TEV::Area(TEV::Area::BG_NONE)
{
    float width = 0.0f, height = 0.0f;
    imagepreview::screenSize(width, height);
    backdrop = new TEV::Component;
    backdrop->SetSize(width, height);
    Add(backdrop);
    backdrop->SetVisible(false);
    minimizeStopped = fastdelegate::MakeDelegate(this, &ImagePreview::MinimizeAnimationStoppedCallback);
}

ImagePreview::~ImagePreview()
{
    minimizeStopped.clear();
    // Maximize added the scene to the game, so it is taken out there before the pointer is
    // dropped.
    if (infoWindowScene)
        if (Kiln::BaseGame* game = TEV::GetTEVGame())
            game->RemoveScene(infoWindowScene.Get(), false);
    infoWindowScene = nullptr;
}

// Can be called again: the old thumbnails and page names go first. Entries shorter than three
// items are skipped, and a list that is no sequence leaves no thumbnails.
void ImagePreview::CreateImages(const Kiln::Config& list, bool pulse, bool strongPulse)
{
    tablesList.clear();
    for (Entry& entry : images)
        if (entry.first)
            entry.first->RemoveFromParent();
    images.clear();
    if (!list.IsSeq())
        return;
    float x = 0.0f, maxHeight = 0.0f;
    for (int i = 0; i < list.GetSize(); ++i) {
        Kiln::Config const& item = list[i];
        if (!item.IsSeq() || item.GetSize() < 3)
            continue;
        Ptr<TEV::Area> thumbnail = new TEV::Area(item[0].AsString().c_str(), TEV::Area::BG_IMAGE);
        thumbnail->SetPivot(0.5f, 0.5f);
        float const width = float(item[1].AsInt()), height = float(item[2].AsInt());
        thumbnail->SetSize(width, height);
        Entry entry{thumbnail, {}};
        if (item.GetSize() > 3 && item[3].IsSeq())
            for (int k = 0; k < item[3].GetSize(); ++k) {
                Kiln::String const page = item[3][k].AsString();
                entry.second.push_back(page);
                // One page name on one thumbnail is enough to make the whole strip open the rules
                // window, since Maximize asks only whether tablesList is empty.
                tablesList.push_back(page);
            }
        if (pulse) {
            thumbnail->GetVisualStateParams().SetPulsing(1.2f, Kiln::AnimEaseType(2), strongPulse ? 1.07f : 1.04f,
                                                         1.0f);
            thumbnail->SetVisualState(TEV::Component::VS_PULSING, false);
        }
        images.push_back(entry);
        Add(Ptr<TEV::Component>(thumbnail.Get()));
        // The pivot is the centre. Two thumbnails 200 wide get their centres at 140 and 380, and x
        // ends at 480, the right edge of the second.
        thumbnail->SetPosition(x + imagepreview::kGap + width / 2.0f, height / 2.0f);
        x += width + imagepreview::kGap;
        maxHeight = std::max(maxHeight, height);
    }
    SetSize(x - imagepreview::kGap, maxHeight);
    if (GetWidth() > imagepreview::kMaxWidth) {
        float const scale = imagepreview::kMaxWidth / GetWidth();
        SetScaleXY(scale, scale);
    }
}

void ImagePreview::AddAcceptingEvents()
{
    for (Entry& entry : images)
        entry.first->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
}

void ImagePreview::RomveAcceptingEvents()
{
    for (Entry& entry : images)
        entry.first->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

// While a picture is enlarged, a tap on anything passed in here puts it back; otherwise only a tap
// on a thumbnail is used.
bool ImagePreview::ProcessTap(Kiln::GestureAccepter* accepter, bool centrePivot)
{
    if (maximizedImage) {
        Minimize();
        return true;
    }
    auto const tapped = std::find_if(images.begin(), images.end(), [accepter](const Entry& entry) {
        return static_cast<Kiln::GestureAccepter*>(entry.first.Get()) == accepter;
    });
    if (!accepter || tapped == images.end())
        return false;
    // Once anything was looked at, nothing asks for a look any more.
    for (Entry& entry : images)
        entry.first->ClearVisualState();
    Maximize(*tapped, centrePivot);
    return true;
}

void ImagePreview::Maximize(Entry& entry, bool centrePivot)
{
    TEV::Area& thumbnail = *entry.first;
    if (!tablesList.empty()) {
        if (!infoWindowScene) {
            Kiln::BaseGame* game = TEV::GetTEVGame();
            infoWindowScene = new InfoWindow;
            if (game) {
                game->AddScene(infoWindowScene.Get());
                game->SendSceneToBack(infoWindowScene.Get());
                game->MoveSceneUp(infoWindowScene.Get());
            }
            // ShowHiddenFirst does nothing with an empty list, so one page name goes in first;
            // SetCurrentInfoTables below replaces it.
            InfoWindowComponent::_infoWindowsList.push_back(Kiln::String("CombinedTiles"));
            infoWindowScene->ShowHiddenFirst(true);
            infoWindowScene->SetHiddenAlpha(0);
            if (centrePivot && infoWindowScene->window)
                infoWindowScene->window->SetPivot(0.5f, 0.5f);
        }
        // Show builds no page itself: this call folds the window onto the first of the tapped
        // thumbnail's pages, and Show then opens it.
        SetCurrentInfoTables(entry.second);
        CIwFVec2 const at = GetWorldPos2(CIwFVec2(thumbnail.GetX(), thumbnail.GetY()));
        infoWindowScene->SetPosition(CIwFVec2(at.x + (thumbnail.GetWidth() - imagepreview::kWindowWidth) / 2.0f,
                                              at.y + (thumbnail.GetHeight() - imagepreview::kWindowHeight) / 2.0f));
        infoWindowScene->Show();
        return;
    }
    // Still set while the last picture flies back, although maximizedImage is already null, so a
    // tap in that time enlarges nothing.
    if (maximized)
        return;
    RomveAcceptingEvents();
    maximized = true;
    maximizedImage = entry.first;
    CIwFVec2 const origin = GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    float screenWidth = 0.0f, screenHeight = 0.0f;
    imagepreview::screenSize(screenWidth, screenHeight);
    backdrop->SetPosition(GetWidth() / 2.0f - origin.x, GetHeight() / 2.0f - origin.y);
    backdrop->SetVisible(true);
    backdrop->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    // A tap anywhere on the screen then reaches the strip.
    hitMargin.left = origin.x;
    hitMargin.top = origin.y;
    hitMargin.right = screenWidth - origin.x;
    hitMargin.bottom = screenHeight - origin.y;
    // Read before ChangeParent, while the position still refers to the strip; Minimize returns to
    // it.
    savedPosition = CIwFVec2(thumbnail.GetX(), thumbnail.GetY());
    thumbnail.SetDrawLayer(imagepreview::kEnlargedLayer);
    thumbnail.SetAnimLayer(imagepreview::kEnlargedLayer);
    thumbnail.BeginAnimation();
    thumbnail.ChangeParent(backdrop, true);
    // A thumbnail 300 wide is scaled by 2.
    float const scale = imagepreview::kEnlargedWidth / thumbnail.GetWidth();
    thumbnail.SetScaleXY(scale, scale);
    thumbnail.CenterX();
    thumbnail.CenterY();
    thumbnail.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

void ImagePreview::Minimize()
{
    AddAcceptingEvents();
    hitMargin = TEV::Component::Margin{};
    backdrop->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    if (maximizedImage) {
        TEV::Area& image = *maximizedImage;
        image.BeginAnimation();
        image.ChangeParent(Ptr<TEV::Component>(this), true);
        image.SetScaleXY(1.0f, 1.0f);
        image.SetPosition(savedPosition.x, savedPosition.y);
        image.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        image.SetAnimationStoppedCallback(minimizeStopped, nullptr);
    }
    // Cleared at once, not when the flight ends, or the next tap would run Minimize again.
    maximizedImage = nullptr;
}

// The layers drop only after landing, so the picture keeps its raised layer on the way back.
void ImagePreview::MinimizeAnimationStoppedCallback()
{
    backdrop->SetVisible(false);
    maximized = false;
    for (Entry& entry : images) {
        entry.first->SetDrawLayer(imagepreview::kThumbnailLayer);
        entry.first->SetAnimLayer(imagepreview::kThumbnailLayer);
    }
}

// The tapped thumbnail's pages come first, then the strip's others: [B] with tablesList [A, B, C]
// gives B, A, C. The argument must not be the shared list itself, which is emptied before the copy
// is made.
void ImagePreview::SetCurrentInfoTables(const std::vector<Kiln::String>& tables)
{
    std::vector<Kiln::String>& shared = InfoWindowComponent::_infoWindowsList;
    shared.clear();
    std::vector<Kiln::String> pages = tables;
    for (Kiln::String const& name : tablesList)
        if (std::find(pages.begin(), pages.end(), name) == pages.end())
            pages.push_back(name);
    shared.insert(shared.end(), pages.begin(), pages.end());
    if (infoWindowScene)
        infoWindowScene->ShowHiddenFirst(true);
}

}  // namespace KQ
