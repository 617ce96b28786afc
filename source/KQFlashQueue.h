// Short messages that flash over a component one at a time, each on a dark plate round its
// letters: each zooms in, stays readable for a time that grows with its length, then shrinks
// away, and the next one follows. The flight scene keeps one over its root; its card states
// add the messages.
#ifndef KQ_FLASH_QUEUE_H
#define KQ_FLASH_QUEUE_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <deque>

namespace KQ {

// The label of one flashed message (markup allowed).
class FlashLabel : public TEV::BMLabel {
public:
    FlashLabel(float width, float height, const char* text);
    ~FlashLabel() override;

    // The parent's width by 500, pivot in the middle, centred in the parent.
    void CenterToParent();
};

class FlashQueue : public Kiln::RefCount {
public:
    static constexpr float kAppearSeconds = 0.5f;
    static constexpr float kDisappearSeconds = 0.4f;

    explicit FlashQueue(Ptr<TEV::Component> parent);
    ~FlashQueue() override;

    // Waits for the next Update; messages show in the order added, however many.
    void AddLabel(const char* text);
    // Once per frame: the next message once the shown one has finished its animation.
    void Update();
    void QueueNext();

    // Seconds a message stays readable: 1 plus a twentieth of a second per character
    // outside markup tags (code points, not bytes; nothing after an unclosed '<').
    static float ReadingSeconds(const char* text);

    // The message on screen, empty when none.
    Kiln::String GetShownText() const;
    size_t GetWaitingCount() const { return pending.size(); }
    FlashLabel* GetShownLabel() const { return shownLabel.Get(); }
    // The dark plate under the shown message's letters.
    TEV::Area* GetShownPlate() const { return shownPlate.Get(); }

private:
    Ptr<TEV::Component> parent;
    std::deque<Kiln::String> pending;
    Ptr<FlashLabel> shownLabel;
    Ptr<TEV::Area> shownPlate;
};

}  // namespace KQ

#endif
