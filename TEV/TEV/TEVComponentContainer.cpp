/*
 * Hands each accepted component to the inner container first and the owned arranger second, so the
 * arranger runs after the insertion.
 */
#include "TEV/TEVComponentContainer.h"

namespace TEV {

Kiln::RefCountedPtr<Component> Container::AddToFront(Kiln::RefCountedPtr<Component> child)
{
    if (!child)
        return child;
    // Add takes no position, hence the separate move: adding A, then B leaves B before A.
    Add(child);
    MoveChildToIndex(child.Get(), 0);
    return child;
}

ComponentContainer::ComponentContainer(IContainerArranger* value) : container(new Container)
{
    Add(container);
    setArranger(value);
}

ComponentContainer::~ComponentContainer()
{
    container = nullptr;
    delete arranger;
    arranger = nullptr;
}

void ComponentContainer::setArranger(IContainerArranger* value)
{
    // Passing the arranger already held must not delete it, as the same pointer is stored and
    // dereferenced below.
    if (arranger != value)
        delete arranger;
    arranger = value;
    if (arranger)
        arranger->container = this;
}

Kiln::RefCountedPtr<Component> ComponentContainer::AddComponent(Kiln::RefCountedPtr<Component> component, float value)
{
    if (!component || component.Get() == container.Get())
        return component;
    container->AddToFront(component);
    if (arranger)
        arranger->Add(component.Get(), value);
    return component;
}

}  // namespace TEV
