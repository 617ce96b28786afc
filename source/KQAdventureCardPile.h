// A face-down pile of coming adventure cards beside the board during building. Its cards
// are its children, the last one on top; its owner is the player looking at it. So far:
// taking it and putting it back, and its two layouts, small in its row (or out of view
// above it) and large over the screen for the player looking at it.
#ifndef KQ_ADVENTURE_CARD_PILE_H
#define KQ_ADVENTURE_CARD_PILE_H

#include "TEV/TEVArea.h"
#include "TEV/TEVMultiArea.h"

#include <map>
#include <vector>

namespace KQ {

class AdventureCard;
class Player;
class ShipMiniature;

class AdventureCardPile : public TEV::Area {
public:
    explicit AdventureCardPile(int pileIndex);
    ~AdventureCardPile() override;
    KILN_CLASS_NAME(TEV::Area)

    // The lane a miniature keeps at its right for a pile its player holds.
    static constexpr float kHeldLaneWidth = 96.0f;

    std::vector<Ptr<AdventureCard>> GetCards() const;
    // In its row (raised: above the screen), or in the lane right of another player's
    // miniature. A pile without cards stays as it is.
    void SetupModeSmall(bool animate, ShipMiniature* miniature, bool raised);
    // Where the row's first pile stands (before a notched screen's offset).
    static CIwFVec2 RowBasePoint(bool raised);
    // Spread over the parent for this device's player; a pile too long for one line (a
    // whole deck dealt into one pile) wraps onto further lines.
    void SetupModeLarge(bool animate);

    // The eye mark of a player colour on the top card, once per colour.
    void AddEye(int colour);
    // Every mark leaves the top card; the colours stay known without marks.
    void RemoveEyes();

    // A tap takes the pile for this device's player in turn-based building and in the
    // scripted building tutorial; elsewhere the build scene's state handles the gesture.
    bool onTap(float x, float y);
    // This device's player takes the pile, when there is one.
    void PlayerTakesPile();

    // Real-time building sends the take, which applies when it comes back; turn-based
    // building opens a pile the player has already paid to see at once.
    void TakeAdventureCardPile(Kiln::RefCountedPtr<Player> player);
    bool DoTakeAdventureCardPile(Kiln::RefCountedPtr<Player> player);
    // Applied at once; the echoed event finds the pile no longer held.
    void DropAdventureCardPile(Kiln::RefCountedPtr<Player> player);
    bool DoDropAdventureCardPile(Kiln::RefCountedPtr<Player> player);

    int pileIndex;
    // From a take until the matching put-back.
    bool held = false;
    // By player colour; an entry may hold no mark.
    std::map<int, Ptr<TEV::MultiArea>> eyes;

private:
    // Moves the pile and keeps its cards where they are on the screen.
    void moveTo(float x, float y, float w, float h);
    void showEyes(bool visible);
};

}  // namespace KQ

#endif
