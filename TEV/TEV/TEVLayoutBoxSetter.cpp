/*
 * Connects configuration keys to the fields of a LayoutBox. The definitions built here hold small
 * functions that look up the bound box through GetBox each time they run, so they can be built
 * before a component is bound. Setting a key only stores the value; the children move when
 * DoLayout is called afterwards.
 */
#include "TEV/TEVLayoutBoxSetter.h"

#include "TEV/TEVLayoutBox.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(LayoutBoxSetter, "LayoutBoxSetter");

LayoutBoxSetter::LayoutBoxSetter() = default;

LayoutBoxSetter::~LayoutBoxSetter() = default;

// The class check comes before the cast, so a component of another kind gives null just like no
// component. Callers have to test the result.
LayoutBox* LayoutBoxSetter::GetBox() const
{
    return component && component->Is(LayoutBox::CLASS_NAME) ? static_cast<LayoutBox*>(component.Get()) : nullptr;
}

void LayoutBoxSetter::DoLayout()
{
    if (LayoutBox* box = GetBox())
        box->DoLayout();
}

// A missing value gives the default margins.
LayoutPadding LayoutBoxSetter::GetMargin(Kiln::Config* value)
{
    LayoutPadding margin;
    if (!value)
        return margin;
    // A single relative value can still give different lengths, as each side is later taken
    // against its own axis: 10% on a box 400 by 200 is 40 left and right, 20 top and bottom.
    if (value->IsScalar()) {
        margin.top = margin.right = margin.bottom = margin.left = LayoutSize(value->AsString());
        return margin;
    }
    // Sides the value is too short for stay zero.
    LayoutSize* const sides[4] = {&margin.top, &margin.right, &margin.bottom, &margin.left};
    // The order of the array is the order in the configuration: [5, 10] sets top to 5 and right to
    // 10.
    for (int i = 0; i < 4; ++i)
        if (Kiln::Config* side = ElementAt(value, i))
            *sides[i] = LayoutSize(side->AsString());
    return margin;
}

// An empty element becomes 0 instead of being skipped, because dropping it would shift the later
// factors onto the wrong children.
std::vector<float> LayoutBoxSetter::GetStretchFactors(Kiln::Config* value)
{
    std::vector<float> factors;
    if (value && value->IsSeq())
        for (const Ptr<Kiln::Config>& element : value->AsSeq())
            factors.push_back(element ? element->AsFloat() : 0.0f);
    return factors;
}

// An empty list gives an empty sequence, which GetStretchFactors reads back as an empty list.
Ptr<Kiln::Config> LayoutBoxSetter::CreateStretchFactorsConfig(const std::vector<float>& factors)
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (float f : factors)
        sequence->Add(new Kiln::ConfigScalar(f));
    return Ptr<Kiln::Config>(sequence.Get());
}

void LayoutBoxSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    BasicComponentSetter::BuildSetDefinitions(list);
    list.Add(AnyDefinition(
        "margin", "all / [top, right, bottom, left]. Absolute or relative value with %. (100.5  / 11.2%)",
        [this](Config* v) {
            if (LayoutBox* box = GetBox()) {
                const LayoutPadding m = GetMargin(v);
                box->marginTop = m.top;
                box->marginRight = m.right;
                box->marginBottom = m.bottom;
                box->marginLeft = m.left;
            }
            // The key counts as handled even when there is no box to store it in.
            return true;
        },
        nullptr));
    using Side = LayoutSize LayoutBox::*;
    // Builds the definition of one side from its key and a pointer to the field, so the four sides
    // share one reader and one writer.
    const auto side = [this](const char* key, Side member) {
        return Definition(
            key, Config::TYPE_FLOAT, LENGTH_HELP,
            [this, member](Config* v) {
                // The value is read as text although the declared type is a number, so that a
                // trailing % reaches LayoutSize.
                if (LayoutBox* box = GetBox())
                    box->*member = LayoutSize(v->AsString());
                return true;
            },
            [this, member]() {
                // Without a box the getter returns a null pointer, not a zero length.
                LayoutBox* box = GetBox();
                return box ? Ptr<Config>(new Kiln::ConfigScalar((box->*member).GetAsStr())) : Ptr<Config>();
            });
    };
    list.Add(side("margin_top", &LayoutBox::marginTop));
    list.Add(side("margin_right", &LayoutBox::marginRight));
    list.Add(side("margin_bottom", &LayoutBox::marginBottom));
    list.Add(side("margin_left", &LayoutBox::marginLeft));
    list.Add(Definition(
        "minimal_offset", Config::TYPE_FLOAT, nullptr,
        [this](Config* v) {
            if (LayoutBox* box = GetBox())
                box->minimalOffset = v->AsFloat();
            return true;
        },
        [this]() {
            LayoutBox* box = GetBox();
            return box ? FloatConfig(box->minimalOffset) : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "stretch_factors", nullptr,
        [this](Config* v) {
            // The whole list is replaced, and a value that is no sequence empties it.
            if (LayoutBox* box = GetBox())
                box->stretchFactors = GetStretchFactors(v);
            return true;
        },
        [this]() {
            LayoutBox* box = GetBox();
            return box ? CreateStretchFactorsConfig(box->stretchFactors) : Ptr<Config>();
        }));
}

}  // namespace TEV
