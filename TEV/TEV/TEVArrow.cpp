/*
 * Lays a body and a head image along one horizontal line and rotates the whole component so that
 * the line runs to the destination. SetBodyHeight, SetHeadSize and SetDesination all end in
 * CalcArrow, which works the layout out again from the destination. GetDraggingComponent hands out
 * a component whose SetPosition becomes a new destination, so dragging it moves the tip. The two
 * hold pointers to each other, and the arrow clears the one back to itself before it lets the
 * dragging component go.
 */
#include "TEV/TEVArrow.h"

#include <algorithm>
#include <cmath>

namespace TEV {

namespace {

constexpr float kBodyHeight = 20.0f;
constexpr float kHeadSize = 50.0f;
// How far beyond the arrow a touch still grabs it.
constexpr float kArrowTouchReach = 10.0f;
constexpr float kParentTouchReach = 20.0f;
constexpr float kParentTouchReachRight = 100.0f;

}  // namespace

Arrow::DraggingComponent::~DraggingComponent() = default;

void Arrow::DraggingComponent::SetPosition(float x, float y)
{
    // Without an arrow it is placed as any component.
    if (!arrow) {
        Component::SetPosition(x, y);
        return;
    }
    // Component::SetPosition is not called here, so the dragged component stays put while the tip
    // moves.
    arrow->SetDesination(CIwFVec2(offset.x + x, offset.y + y));
}

Arrow::Arrow(const CIwFVec2& dest, const Kiln::String& bodyImage, const Kiln::String& headImage) : destination(dest)
{
    body = Area::CreateImage(bodyImage.c_str());
    body->SetHeight(kBodyHeight);
    Add(body);
    head = Area::CreateImage(headImage.c_str());
    head->SetSize(kHeadSize, kHeadSize);
    Add(head);
    CalcArrow();
}

Arrow::~Arrow()
{
    // The holder keeps the dragging component alive in the tree; it must not reach back.
    if (draggingComponent) {
        draggingComponent->arrow = nullptr;
        if (Component* holder = draggingComponent->GetParent())
            holder->RemoveFromParent();
        draggingComponent = nullptr;
    }
    head = nullptr;
    body = nullptr;
}

void Arrow::SetBodyHeight(float height)
{
    if (!body)
        return;
    body->SetHeight(height);
    CalcArrow();
}

void Arrow::SetHeadSize(float width, float height)
{
    if (!head)
        return;
    head->SetSize(width, height);
    CalcArrow();
}

void Arrow::SetDesination(const CIwFVec2& value)
{
    destination = value;
    CalcArrow();
}

void Arrow::CalcArrow()
{
    // For a destination of (300, 400) the length is 500; with a head 50 wide the body gets 450 and
    // the head starts at 450.
    const float dx = destination.x;
    const float dy = destination.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float bodyHeight = body ? body->GetHeight() : 0.0f;
    const float headWidth = head ? head->GetWidth() : 0.0f;
    const float headHeight = head ? head->GetHeight() : 0.0f;
    SetSize(length, std::max(bodyHeight, headHeight));
    hitMargin.top = kArrowTouchReach;
    hitMargin.bottom = kArrowTouchReach;
    // y grows downwards while the angle counts the other way, hence the minus: a destination of
    // (0, -100) gives a quarter turn up.
    SetAngle(std::atan2(-dy, dx));
    float a = 0.0f;
    const CIwFVec2 pivot = GetPivot();
    if (pivot.x == 0.5f && pivot.y == 0.5f) {
        // With a centred pivot both images shift by half the length, so for length 500 the body
        // starts at 250 and the head at 700.
        a = length / 2.0f;
        hitMargin.right = length / 2.0f + kParentTouchReach;
    }
    if (Component* parent = GetParent()) {
        parent->hitMargin.left = hitMargin.left;
        // The parent reaches further on the side the arrow points to: dy of -80 gives 100 on top
        // and 20 at the bottom.
        parent->hitMargin.top = dy < 0.0f ? std::fabs(dy) + kParentTouchReach : kParentTouchReach;
        parent->hitMargin.right = length + kParentTouchReachRight;
        parent->hitMargin.bottom = dy > 0.0f ? dy + kParentTouchReach : kParentTouchReach;
    }
    if (body) {
        body->SetSize(length - headWidth, body->GetHeight());
        body->SetPosition(a, body->GetY());
        body->CenterY();
    }
    if (head) {
        head->SetPosition(a + length - headWidth, head->GetY());
        head->CenterY();
    }
}

Ptr<Arrow::DraggingComponent> Arrow::GetDraggingComponent(const CIwFVec2& point)
{
    if (draggingComponent) {
        draggingComponent->arrow = nullptr;
        if (Component* holder = draggingComponent->GetParent()) {
            draggingComponent->RemoveFromParent();
            holder->RemoveFromParent();
        }
    }
    // Placed before it points at the arrow, so that its placing does not move the tip.
    draggingComponent = new DraggingComponent(nullptr);
    Ptr<Component> holder = new Component;
    if (Component* parent = GetParent())
        parent->Add(holder, GetX(), GetY());
    else
        holder->SetPosition(GetX(), GetY());
    const float hx = head ? head->GetX() : 0.0f;
    const float hy = head ? head->GetY() : 0.0f;
    holder->Add(Ptr<Component>(draggingComponent.Get()), hx, hy);
    // From here on a SetPosition call moves the arrow's tip.
    draggingComponent->arrow = this;
    draggingComponent->offset = holder->GetAnimModelPos2(point);
    return draggingComponent;
}

}  // namespace TEV
