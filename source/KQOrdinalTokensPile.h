// The stack of finish-order tokens not yet taken, one per player, numbered from 1. Stacked,
// only the lowest number can be touched; a tap fans the stack out for 2.3 seconds; once the
// scene closes it, the lowest token pulses.
#ifndef KQ_ORDINAL_TOKENS_PILE_H
#define KQ_ORDINAL_TOKENS_PILE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnTimer.h"

#include <cstdint>

namespace KQ {

class OrdinalToken;

// Higher numbers first, so that token 1 is the last child.
struct TokensWeakOrderingComparator {
    bool operator()(const Ptr<TEV::Component>& a, const Ptr<TEV::Component>& b) const;
};

class OrdinalTokensPile : public TEV::Component {
public:
    enum EState : int32_t {
        Open = 0,
        // Time is up or the player may build no more: the lowest token pulses.
        Closed = 1,
    };

    explicit OrdinalTokensPile(int32_t count);
    ~OrdinalTokensPile() override;
    KILN_CLASS_NAME(TEV::Component)

    // Makes the tokens, stacked, with only the lowest touchable.
    void createPile();
    // Its tokens at the size tokens made on the running screen have.
    void FitScreen();
    // The token's place on the pile; the scatter of a stacked token draws from the looks
    // generator, since putting a token back sends no event and replays must not differ.
    void setTokenPosition(Ptr<OrdinalToken> token);
    // The child token with the lowest number, or null.
    OrdinalToken* GetLowestToken() const;
    void SetAcceptEvents();
    void SetState(EState value);
    // Fans the tokens out for 2.3 seconds; nothing in a tutorial or when empty.
    void OnTap();
    void OnTokensShrunk();
    void OnTapLandscape();
    void OnTokensShrunkLandscape();

    void OnAddChild(Kiln::RefCountedPtr<TEV::Component> child) override;
    void OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child) override;

    bool IsOpen() const { return isOpen; }
    EState GetState() const { return state; }

    Kiln::Timer shrinkTimer;
    EState state = Open;
    int32_t tokenCount = 0;
    bool isOpen = false;
    float savedY = 0.0f;

private:
    // Only the lowest token takes touches.
    void touchOnlyLowest();
    void fanOut(bool landscape);
    void stack(bool landscape);
};

}  // namespace KQ

#endif
