// Dragging a token of a ship to a tile it is to power: a copy of the token's picture follows
// the finger on the flight scene's drag layer while the token itself stays on its tile.
// Owned and registered by a powering state (State), which decides in OnDragStart and
// OnDragEnd what a drag may take and where it may land; the owner outlives its listener's
// use, so the link back is not counted.
#ifndef KQ_TOKEN_DRAG_GESTURE_LISTENER_BASE_H
#define KQ_TOKEN_DRAG_GESTURE_LISTENER_BASE_H

#include "KQFlightScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVIGesturesListenerBase.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

template <class State>
class TokenDragGestureListenerBase : public TEV::IGesturesListenerBase {
public:
    // Fades in over this many seconds.
    static constexpr float kCopyFadeSeconds = 0.5f;

    explicit TokenDragGestureListenerBase(State* owner)
        : TEV::IGesturesListenerBase(Token::CLASS_NAME, nullptr), state(owner)
    {
    }

    bool OnTap(TEV::Component*, const Kiln::GestureEvent*) override { return false; }

    bool OnDragMove(TEV::Component*, const Kiln::GestureEvent* gesture) override
    {
        FlightScene* scene = state ? state->GetScene() : nullptr;
        if (scene && gesture && gesture->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
            auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(gesture);
            scene->Drag(move->x, move->y);
        }
        return true;
    }

    // The copy the finger carries: the token's picture at the ship's cell size, on the
    // scene's drag layer at the position (world space).
    Ptr<TEV::Area> CreateDraggedToken(Token* token, float x, float y)
    {
        FlightScene* scene = state ? state->GetScene() : nullptr;
        Player* player = state ? state->GetPlayer() : nullptr;
        if (!token || !scene || !scene->dragLayer)
            return nullptr;
        Ptr<TEV::Area> const copy = token->CreateCopyArea();
        float const size = player && player->ship ? player->ship->cellSize : token->GetWidth();
        copy->SetSize(size, size);
        scene->dragLayer->Add(Ptr<TEV::Component>(copy.Get()), x, y);
        copy->SetModelAlpha(0);
        copy->BeginAnimation();
        copy->SetModelAlpha(255);
        copy->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, kCopyFadeSeconds, Kiln::ANIM_EASE_NONE,
                                   Kiln::ANIM_EASE_NONE, false);
        scene->draggedToken = copy;
        return copy;
    }

    // The copy goes and the scene's drag ends.
    void EndDraggedToken()
    {
        FlightScene* scene = state ? state->GetScene() : nullptr;
        if (!scene)
            return;
        if (scene->draggedToken)
            scene->draggedToken->RemoveFromParent();
        scene->EndDrag(nullptr);
        scene->draggedToken = nullptr;
    }

    Token* GetDraggedToken() const { return draggedToken.Get(); }

protected:
    State* state;
    Ptr<Token> draggedToken;
};

}  // namespace KQ

#endif
