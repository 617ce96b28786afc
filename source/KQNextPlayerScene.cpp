/*
 * Shows and hides the overlay between two turns and confirms the turn when it is tapped.
 * loadResources builds the window hidden; ShowNextPlayerScene fills it, puts the scene on the
 * stack and slides the window in; a tap goes through ProcessGesture to OnTapped, which hides it
 * and sends the confirmation event. An animated close takes two steps: HideNextPlayerScene sets
 * fading and resumes the scene below, and update removes the overlay once the window's timeline
 * has stopped. The fading flag and the place on the scene stack together decide IsShown, which
 * guards both hiding and tapping.
 */
#include "KQNextPlayerScene.h"

#include "KQAvatar.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnPlayer.h"

#include <algorithm>

namespace KQ {

const Kiln::ResourceGroup RG_NEXTPLAYERSCENE("kq-nextplayerscene");

KILN_DEFINE_CLASS_NAME(NextPlayerScene, "NextPlayerScene");

namespace {

constexpr Kiln::AnimEaseType kSlideEase = Kiln::AnimEaseType(0);

void resumeSceneUnder()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (Kiln::BaseScene* under = game ? game->getCurrentScene().Get() : nullptr)
        under->Play();
}

}  // namespace

NextPlayerScene::NextPlayerScene() = default;

// Defined here, where Avatar, Area and BMLabel are complete types; the header only
// forward-declares them, and the Ptr members are released in this destructor.
NextPlayerScene::~NextPlayerScene() = default;

void NextPlayerScene::loadResources()
{
    auto* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // The group set here is global to the resource manager, so both ways out of this method, the
    // early return too, put the default group back.
    if (resources)
        resources->SetCurrentGroup(RG_NEXTPLAYERSCENE);
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root) {
        if (resources)
            resources->SetCurrentGroup(Kiln::RG_DEFAULT);
        return;
    }
    // Nothing here is named by a game event.
    TEV::RegistrationPause const noIds;
    window = new TEV::Area("common/nextPlayerWin.png", TEV::Area::BG_IMAGE);
    window->SetSize(1728.0f, 958.0f);
    window->SetDrawLayer(1);
    window->SetAnimLayer(1);
    window->SetVisible(false);
    window->SetPivot(0.5f, 0.5f);
    // A screen narrower than the window sees all of it.
    float const fit = std::min(1.0f, root->GetWidth() / window->GetWidth());
    window->SetScaleXY(fit, fit);
    root->Add(Ptr<TEV::Component>(window.Get()), root->GetWidth() * 0.5f - window->GetWidth(),
              root->GetHeight() * 0.5f);
    // The line fills the window right of the badge, wrapped, and shrinks to fit a long name.
    constexpr float kLineLeft = 580.0f;
    constexpr float kLineHeight = 560.0f;
    // With the window 1728 wide the line gets 1728 - 580 - 110 = 1038, and its top lies at (958 -
    // 560) / 2 = 199.
    label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, window->GetWidth() - kLineLeft - 110.0f, kLineHeight, "", false);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetTextAutoresizing(true);
    label->SetDrawLayer(5);
    label->SetAnimLayer(5);
    label->SetColor(255, 255, 255, 255);
    window->Add(Ptr<TEV::Component>(label.Get()), kLineLeft, (window->GetHeight() - kLineHeight) * 0.5f);
    avatar = new Avatar;
    // The framed picture of the badge, at the avatar's own size: its portrait is drawn for that
    // size, so it stays sharp in a large window.
    avatar->SetFlightAvatarSize(300.0f, 300.0f);
    avatar->SetDrawLayer(5);
    avatar->SetAnimLayer(5);
    avatar->SetPivot(0.5f, 0.5f);
    // The position is the avatar's centre because of the pivot: 300 wide around 350, it spans 200
    // to 500 and ends before the text begins at 580.
    window->Add(Ptr<TEV::Component>(avatar.Get()), 350.0f, window->GetHeight() * 0.5f);
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

Kiln::String NextPlayerScene::GetText(Player* player)
{
    if (!player)
        return Kiln::String();
    Game* game = GetZUDeze();
    // Without a game or its string table the English sentence below is used, so the window still
    // names the player.
    if (Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("gameStrings") : nullptr)
        return strings->Msg(Kiln::String("next_player_turn"), player);
    return Kiln::String("It's ") + player->GetMsgName() + Kiln::String("'s turn");
}

void NextPlayerScene::ShowNextPlayerScene(Player* player)
{
    // The scene below has to be started here, since no window will appear whose tap could do it.
    if (!player || player->HasAI()) {
        resumeSceneUnder();
        return;
    }
    Game* game = GetZUDeze();
    if (!game)
        return;
    // A negative id means the scene is not on the stack. A call during the fade finds it still
    // there and does not add it twice.
    if (game->GetSceneId(this) < 0)
        game->AddScene(this);
    TEV::Component* root = GetRoot();
    if (!root || !window)
        return;
    window->AcceptTap(false);
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->PaPNextPlayerWindow();
    if (label)
        label->SetText(GetText(player), Kiln::TEXT_MODE_MARKUP);
    if (avatar) {
        avatar->SetAvatarFile(player->avatarFile);
        avatar->SetAvatarColor(player->colour);
    }
    // Cancels a fade still under way; otherwise update would take the overlay away as soon as the
    // slide ended.
    fading = false;
    window->clearAnimations();
    // The start lies one scaled window width left of the centre. A root 1296 wide at scale 0.75
    // gives 648 - 1296 = -648, and the slide ends at 648.
    window->SetPosition(root->GetWidth() * 0.5f - window->GetWidth() * window->GetScaleX(), root->GetHeight() * 0.5f);
    window->SetModelAlpha(255);
    window->SetVisible(true);
    window->BeginAnimation();
    window->SetPosition(root->GetWidth() * 0.5f, root->GetHeight() * 0.5f);
    window->CommitAnimation(0.5f, kSlideEase);
}

bool NextPlayerScene::IsShown() const
{
    Game const* game = GetZUDeze();
    return !fading && game && game->GetSceneId(const_cast<NextPlayerScene*>(this)) >= 0;
}

void NextPlayerScene::HideNextPlayerScene()
{
    if (!IsShown())
        return;
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->PaPNextPlayerWindowClose();
    GameSession const* session = GetZUDezeSession();
    // Without a window there is nothing to fade, and a silently loading session does not wait for
    // one; both take the overlay off the stack in this call.
    bool const animate = window && !(session && session->GetLoadingMode() == TEV::EventSession::LOADING_SILENT);
    if (window)
        window->AcceptTap(true);
    if (animate) {
        // The window fades out over the board, which runs again at once; the overlay leaves
        // the scenes when the fade ends.
        fading = true;
        window->clearAnimations();
        window->SetModelAlpha(255);
        window->SetVisible(true);
        window->BeginAnimation();
        window->SetModelAlpha(0);
        window->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    } else {
        if (window)
            window->SetVisible(false);
        if (Game* game = GetZUDeze())
            game->RemoveScene(this, false);
    }
    resumeSceneUnder();
}

bool NextPlayerScene::update(float ms)
{
    bool const result = TEV::Scene::update(ms);
    // Runs after the base update, so that the timeline is asked about its state in this frame. The
    // flag is cleared first, which makes the removal happen once per fade.
    if (fading && !(window && window->IsTimelinePlaying())) {
        fading = false;
        if (window)
            window->SetVisible(false);
        if (Game* game = GetZUDeze())
            game->RemoveSceneSafely(this);
    }
    return result;
}

bool NextPlayerScene::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    // The fading window covers nothing any more.
    if (fading)
        return false;
    if (IsShown() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        OnTapped();
    // Nothing under the window may be touched while it shows.
    return true;
}

void NextPlayerScene::OnTapped()
{
    // A second tap ends here: the first one has set fading or taken the scene off the stack, so a
    // turn is not confirmed twice by quick tapping.
    if (!IsShown())
        return;
    HideNextPlayerScene();
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> local = session ? session->GetThisPlayer() : nullptr;
    // The window is already closed at this point; a session that is loading sends no event of its
    // own.
    if (!game || !local || session->IsLoading())
        return;
    Ptr<EventPaPConfirmMyTurn> event = new EventPaPConfirmMyTurn;
    event->playerId = Kiln::PlayerID(local->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
}

}  // namespace KQ
