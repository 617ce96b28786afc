// Short messages that flash over a scene one after the other: each shows for a moment in the
// middle of its parent and fades out before the next one comes.
#ifndef KQ_FLASH_QUEUE_H
#define KQ_FLASH_QUEUE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <deque>

namespace TEV {
class BMLabel;
}

namespace KQ {

class FlashQueue : public Kiln::RefCount {
public:
    // Milliseconds a message shows, its last share fading.
    static constexpr float kShowMs = 2000.0f;
    static constexpr float kFadeMs = 500.0f;
    // Messages beyond this many waiting are dropped: a burst cannot hold the screen for long.
    static constexpr size_t kMaxWaiting = 8;

    explicit FlashQueue(TEV::Component* parent);
    ~FlashQueue() override;

    void AddLabel(const Kiln::String& text);
    // Once per frame, milliseconds.
    void Update(float dt);

    // The message showing now, empty when none.
    Kiln::String GetShownText() const;
    size_t GetWaitingCount() const { return waiting.size(); }

private:
    TEV::Component* parent;
    std::deque<Kiln::String> waiting;
    Ptr<TEV::BMLabel> label;
    float shownMs = 0.0f;
};

}  // namespace KQ

#endif
