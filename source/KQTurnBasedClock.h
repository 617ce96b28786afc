// The small clock in the corner of the turn-based build scene. It shows one number: the
// protected turns left, then, once the final countdown runs, the turns left on a red face.
// The build-point rules write the number and switch the looks; a tap explains in words
// where the game stands, read back from the rules.
#ifndef KQ_TURN_BASED_CLOCK_H
#define KQ_TURN_BASED_CLOCK_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace TEV {
class BMLabel;
}

namespace KQ {

class BuildPointsRules;

class TurnBasedClock : public TEV::Area {
public:
    TurnBasedClock();
    ~TurnBasedClock() override;
    KILN_CLASS_NAME(TEV::Area)

    // At least a finger's height on the running screen; the number's box follows.
    void FitScreen();
    // The number label, `x` units from the clock's left edge.
    void InitTurnsLeftLabel(float x);
    void SetTurnsIntoLabel();
    void HideLabel();
    void ShowLabel();
    // The red face of the final countdown; never undone within a build phase.
    void SetFinalCountdown();
    // The message window about the turns left; the tap is always taken.
    bool OnTap(float x, float y);

    // The "buildStrings" key and number the tap explains the rules' state with; the number
    // is -1 for a text without one.
    static Kiln::String InfoKey(const BuildPointsRules& rules, int& number);

    // Written by the rules; -1 until the rules file is read.
    int turnsLeft = -1;
    Ptr<TEV::BMLabel> label;
    bool IsFinalCountdown() const { return finalCountdown; }

private:
    bool finalCountdown = false;
};

}  // namespace KQ

#endif
