// A component whose added components are collected in one inner child and placed by a
// pluggable arranger: the container itself places nothing. New components go to the front
// of the inner child list.
#ifndef TEV_COMPONENT_CONTAINER_H
#define TEV_COMPONENT_CONTAINER_H

#include "TEV/TEVComponent.h"

namespace TEV {

class ComponentContainer;

// A plain component that can put a new child at the front.
class Container : public Component {
public:
    Kiln::RefCountedPtr<Component> AddToFront(Kiln::RefCountedPtr<Component> child);
};

// Decides where each added component goes; the meaning of the number is the arranger's.
class IContainerArranger {
public:
    virtual ~IContainerArranger() = default;
    virtual void Add(Component* component, float value) = 0;

    // Set by the container that takes the arranger.
    ComponentContainer* container = nullptr;
};

class ComponentContainer : public Component {
public:
    // Takes the arranger (deleted with the container).
    explicit ComponentContainer(IContainerArranger* arranger);
    ~ComponentContainer() override;

    // Into the inner container's front, then to the arranger; the inner container itself is
    // never added to itself.
    Kiln::RefCountedPtr<Component> AddComponent(Kiln::RefCountedPtr<Component> component, float value);
    Container* GetContainer() const { return container.Get(); }
    IContainerArranger* GetArranger() const { return arranger; }

private:
    void setArranger(IContainerArranger* value);

    IContainerArranger* arranger = nullptr;
    Ptr<Container> container;
};

}  // namespace TEV

#endif
