// The pass-and-play screen between two persons' turns: a window slides in with the next
// player's avatar and name and covers the board until that person taps it. The tap closes
// it, lets the scene under it run again and confirms the turn as a game event, so that a
// replayed game closes it at the same moment. A computer player's turn shows nothing.
#ifndef KQ_NEXT_PLAYER_SCENE_H
#define KQ_NEXT_PLAYER_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class Avatar;
class Player;

// The overlay's pictures, dropped when the build scene goes.
extern const Kiln::ResourceGroup RG_NEXTPLAYERSCENE;

class NextPlayerScene : public TEV::Scene {
public:
    NextPlayerScene();
    ~NextPlayerScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The window, its text and the avatar, hidden.
    void loadResources() override;
    // The components stay until the scene goes.
    void releaseResources() override {}
    // A window faded out takes the overlay off the scenes.
    bool update(float ms) override;
    // A tap on the shown window: hidden, and the turn confirmed.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // Over the scene for a person; for a computer player the scene under it runs on at once.
    void ShowNextPlayerScene(Player* player);
    // The window fades out (at once in a fast replay) and the overlay leaves the scene
    // stack; the scene under it runs again at once. Nothing when it is not shown.
    void HideNextPlayerScene();
    // "next_player_turn" of "gameStrings" for the player.
    static Kiln::String GetText(Player* player);
    // The person on turn confirms the turn: hidden, and the confirmation sent.
    void OnTapped();

    // On the scene stack, over the board, and not fading out.
    bool IsShown() const;
    Ptr<TEV::Area> window;
    Ptr<TEV::BMLabel> label;
    Ptr<Avatar> avatar;

private:
    // The window fades out; the overlay is still on the scene stack.
    bool fading = false;
};

}  // namespace KQ

#endif
