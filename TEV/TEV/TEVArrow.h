// An arrow from the component's own position to a destination given as an offset: a body
// image stretched along it and a head image of fixed size, rotated to point at the
// destination. It widens its own touch area and its parent's so that it is easy to grab, and
// hands out a dragging component whose movement moves the tip.
#ifndef TEV_ARROW_H
#define TEV_ARROW_H

#include "TEV/TEVArea.h"
#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

namespace TEV {

class Arrow : public Component {
public:
    // Dragged by the gesture system; each move sets the arrow's tip. It does not move itself.
    class DraggingComponent : public Component {
    public:
        explicit DraggingComponent(Arrow* owner) : arrow(owner) {}
        ~DraggingComponent() override;
        void SetPosition(float x, float y) override;

        // Cleared when the arrow goes away.
        Arrow* arrow;
        CIwFVec2 offset{0.0f, 0.0f};
    };

    Arrow(const CIwFVec2& destination, const Kiln::String& bodyImage, const Kiln::String& headImage);
    ~Arrow() override;

    void SetBodyHeight(float height);
    void SetHeadSize(float width, float height);
    void SetDesination(const CIwFVec2& value);
    const CIwFVec2& GetDestination() const { return destination; }
    // Size, rotation and touch areas from the destination; places body and head.
    void CalcArrow();
    // A new dragging component at the head, in a holder beside the arrow; the previous
    // one and its holder leave the tree.
    Ptr<DraggingComponent> GetDraggingComponent(const CIwFVec2& point);

    Area* GetBody() const { return body.Get(); }
    Area* GetHead() const { return head.Get(); }

private:
    CIwFVec2 destination;
    Ptr<Area> body;
    Ptr<Area> head;
    Ptr<DraggingComponent> draggingComponent;
};

}  // namespace TEV

#endif
