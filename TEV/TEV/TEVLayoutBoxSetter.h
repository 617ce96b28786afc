// The setter of the horizontal and vertical layout boxes: the basic keys plus the box's
// margins, the gap between its children and its stretch factors. The components loader
// asks it to arrange the box once the box's items have their sizes.
#ifndef TEV_LAYOUT_BOX_SETTER_H
#define TEV_LAYOUT_BOX_SETTER_H

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponentLayout.h"

#include <vector>

namespace TEV {

class LayoutBox;

class LayoutBoxSetter : public BasicComponentSetter {
public:
    KILN_CLASS_NAME(BasicComponentSetter)

    LayoutBoxSetter();
    ~LayoutBoxSetter() override;

    // Nothing when unbound.
    void DoLayout();

    // One value for all four, or a sequence of top, right, bottom, left.
    static LayoutPadding GetMargin(Kiln::Config* value);
    // A sequence of numbers; anything else an empty list.
    static std::vector<float> GetStretchFactors(Kiln::Config* value);
    static Ptr<Kiln::Config> CreateStretchFactorsConfig(const std::vector<float>& factors);

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    LayoutBox* GetBox() const;
};

}  // namespace TEV

#endif
