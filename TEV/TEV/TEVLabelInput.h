// A text-holding area kept for a label that takes input: it stores a text and accepts taps
// and touches, but handles none of them and draws only its area.
#ifndef TEV_LABEL_INPUT_H
#define TEV_LABEL_INPUT_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace TEV {

class LabelInput : public Area {
public:
    LabelInput();
    ~LabelInput() override;
    KILN_CLASS_NAME(Area)

    // The area only: the text is never drawn.
    void DrawContent(DrawParams params) override;
    virtual void SetText(const char* value);
    virtual const char* GetText() const;
    // None is handled.
    virtual bool onTap(float x, float y);
    virtual bool onTouchStart(int touch, float x, float y);
    virtual bool onTouchMove(int touch, float x, float y);
    virtual bool onTouchEnd(int touch, float x, float y);

private:
    Kiln::String text;
};

}  // namespace TEV

#endif
