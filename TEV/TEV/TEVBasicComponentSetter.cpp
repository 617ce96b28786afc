/*
 * Translates configuration values into settings of one component and the component's state back
 * into configuration. Two lists of definitions pair a key with a load and a save function; Set
 * applies the first list and Resize the second. Derived setters extend the lists through the
 * virtual Build functions. The load and save functions look up the current component when they
 * run, so one setter can serve several components in turn through SetComponent, and without a
 * component they change nothing and save nothing. The static helpers parse and create the value
 * forms that the definitions share.
 */
#include "TEV/TEVBasicComponentSetter.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVSettingsNodeParamsLoader.h"

#include "Kiln/KilnUtils.h"

#include <cstdint>

namespace TEV {

KILN_DEFINE_CLASS_NAME(BasicComponentSetter, "BasicComponentSetter");

const char* const BasicComponentSetter::LENGTH_HELP = "Absolute or relative value with %. (100.5  / 11.2%)";

namespace {

// One axis of a size: "parent" (with a parent) the parent's size, "this" (where allowed)
// the component's own scaled size, else the number.
float setterSizeAxis(Component* target, Kiln::Config* value, bool horizontal, bool allowThis)
{
    using Setter = BasicComponentSetter;
    // A missing element counts as 0, so the size [100] means 100 wide and 0 high.
    if (!value)
        return 0.0f;
    Component* parent = target ? target->GetParent() : nullptr;
    // Works only once the component is in the tree; without a parent the word falls through to the
    // plain number conversion below.
    if (parent && Setter::TextIs(value, "parent"))
        return horizontal ? parent->GetWidth() : parent->GetHeight();
    if (allowThis && target && Setter::TextIs(value, "this"))
        return horizontal ? target->GetScaledWidth() : target->GetScaledHeight();
    return value->AsFloat();
}

}  // namespace

Kiln::Config* BasicComponentSetter::ElementAt(Kiln::Config* value, int i)
{
    // Null stands for a null value, a value that is no sequence and an index past its end alike,
    // so callers need a single check for "not given".
    return value && value->IsSeq() && value->HasKey(i) ? &(*value)[i] : nullptr;
}

bool BasicComponentSetter::TextIs(Kiln::Config* value, const char* text)
{
    // The scalar check comes first, so sequences and maps are not read as text.
    return value && value->IsScalar() && value->AsString() == text;
}

Ptr<Kiln::Config> BasicComponentSetter::BoolConfig(bool value)
{
    return Ptr<Kiln::Config>(new Kiln::ConfigScalar(value));
}

Ptr<Kiln::Config> BasicComponentSetter::FloatConfig(float value)
{
    return Ptr<Kiln::Config>(new Kiln::ConfigScalar(value));
}

Ptr<Kiln::Config> BasicComponentSetter::FloatsConfig(std::initializer_list<float> values)
{
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (float v : values)
        sequence->Add(new Kiln::ConfigScalar(v));
    return Ptr<Kiln::Config>(sequence.Get());
}

BasicComponentSetter::BasicComponentSetter() = default;

BasicComponentSetter::~BasicComponentSetter() = default;

Kiln::ConfigParamsDefinitions& BasicComponentSetter::GetSetDefinitions()
{
    // Built on first use and not in the constructor, where a virtual call would not reach the list
    // of a derived class.
    if (!setBuilt) {
        // Set before the building, so a Build function that asks for the list gets what is there
        // so far instead of starting over.
        setBuilt = true;
        BuildSetDefinitions(setDefinitions);
    }
    return setDefinitions;
}

Kiln::ConfigParamsDefinitions& BasicComponentSetter::GetResizeDefinitions()
{
    if (!resizeBuilt) {
        resizeBuilt = true;
        BuildResizeDefinitions(resizeDefinitions);
    }
    return resizeDefinitions;
}

Kiln::ConfigParamsDefinitions BasicComponentSetter::GetDefinitions()
{
    // The copies still hold functions bound to this setter, so the returned list must not be used
    // after the setter is gone.
    Kiln::ConfigParamsDefinitions all;
    for (const Kiln::ConfigParamDefinition& d : GetSetDefinitions())
        all.Add(d);
    for (const Kiln::ConfigParamDefinition& d : GetResizeDefinitions())
        all.Add(d);
    return all;
}

void BasicComponentSetter::SetComponent(Component* value)
{
    // Null is ignored and the previous component stays; RemoveComponentFromScene is what lets go
    // of it.
    if (value)
        component = value;
}

void BasicComponentSetter::Set(const ComponentsLoader::SettingsNode& node)
{
    apply(setParamsLoader, GetSetDefinitions(), node, "set");
}

void BasicComponentSetter::Resize(const ComponentsLoader::SettingsNode& node)
{
    apply(resizeParamsLoader, GetResizeDefinitions(), node, "resize");
}

void BasicComponentSetter::apply(std::unique_ptr<SettingsNodeParamsLoader>& params, Kiln::ConfigParamsDefinitions& list,
                                 const ComponentsLoader::SettingsNode& node, const char*)
{
    // Made on the first call and kept, so a given slot has to be passed with the same list each
    // time, as Set and Resize do.
    if (!params)
        params = std::make_unique<SettingsNodeParamsLoader>(list);
    // Refreshed on each call, because the kept object would otherwise go on naming the source of
    // an earlier load.
    params->SetSource(loader ? loader->GetSourceName() : Kiln::String());
    params->Load(node);
}

void BasicComponentSetter::RemoveComponentFromScene()
{
    if (!component)
        return;
    // Taken out of the tree while the setter still holds it; after the next line the load
    // functions have no component and do nothing until SetComponent gives a new one.
    component->RemoveFromParent();
    component = nullptr;
}

void BasicComponentSetter::SetComponentSize(CIwFVec2& size)
{
    if (!component)
        return;
    // HasLayout is asked first, because GetLayout would create a record just to read its policies.
    if (ComponentLayout* layout = component->HasLayout() ? component->GetLayout() : nullptr) {
        // An expanding axis gets 0 whatever was asked: [200, 50] with a horizontally expanding
        // layout sets 0 x 50. The size is taken by reference, so the caller sees the 0 too.
        if (layout->GetHSizePolicy() == ComponentLayout::EXPANDING)
            size.x = 0.0f;
        if (layout->GetVSizePolicy() == ComponentLayout::EXPANDING)
            size.y = 0.0f;
    }
    component->SetSize(size.x, size.y);
}

ComponentLayout* BasicComponentSetter::Layout()
{
    // Creates the layout record if there is none, which suits loading; the save functions use
    // layoutOf in BuildResizeDefinitions instead.
    return component ? component->GetLayout() : nullptr;
}

// ---- Value forms ----

CIwColour BasicComponentSetter::GetColorFromConfig(Kiln::Config* value)
{
    // A sequence holds the channels as numbers and a scalar is read as a hex text; anything else,
    // null included, gives opaque white.
    if (value && value->IsSeq())
        return GetColorFromSeqConfig(value->AsSequence());
    if (value && value->IsScalar())
        return Kiln::Utils::GetColorFromHex(value->AsString());
    return CIwColour{255, 255, 255, 255};
}

CIwColour BasicComponentSetter::GetColorFromSeqConfig(Kiln::ConfigSequence* value)
{
    // A channel the sequence is too short for stays 255.
    const auto channel = [value](int i) {
        Kiln::Config* element = ElementAt(value, i);
        // Values outside 0 - 255 wrap around and are not clamped: 256 becomes 0, 300 becomes 44
        // and -1 becomes 255. [10, 20, 30] gives an alpha of 255.
        return element ? uint8_t(element->AsInt() & 0xff) : uint8_t(255);
    };
    return CIwColour{channel(0), channel(1), channel(2), channel(3)};
}

Ptr<Kiln::Config> BasicComponentSetter::CreateColorConfig(const CIwColour& colour)
{
    // Four channels are written in any case, so a colour loaded as [r, g, b] is saved with its
    // alpha of 255.
    Ptr<Kiln::ConfigSequence> sequence = new Kiln::ConfigSequence;
    for (uint8_t c : {colour.r, colour.g, colour.b, colour.a})
        sequence->Add(new Kiln::ConfigScalar(int(c)));
    return Ptr<Kiln::Config>(sequence.Get());
}

void BasicComponentSetter::SetPosition(Component* target, Kiln::Config* value)
{
    if (!target || !value)
        return;
    Kiln::Config* x = nullptr;
    Kiln::Config* y = nullptr;
    // A sequence may be short, so [50] moves x and leaves y. A map needs both keys or nothing
    // moves, and the single word "center" centres both axes. Other forms leave the position alone.
    if (value->IsSeq()) {
        x = ElementAt(value, 0);
        y = ElementAt(value, 1);
    } else if (value->IsMap()) {
        if (!value->HasKey("x") || !value->HasKey("y"))
            return;
        x = &(*value)["x"];
        y = &(*value)["y"];
    } else if (TextIs(value, "center")) {
        target->CenterX();
        target->CenterY();
        return;
    } else {
        return;
    }
    // The axes are handled one after the other and each keeps the other's current value, which
    // allows mixes such as ["center", 20]. The y step reads back the x just set.
    if (x) {
        if (TextIs(x, "center"))
            target->CenterX();
        else
            target->SetPosition(x->AsFloat(), target->GetY());
    }
    if (y) {
        if (TextIs(y, "center"))
            target->CenterY();
        else
            target->SetPosition(target->GetX(), y->AsFloat());
    }
}

CIwFVec2 BasicComponentSetter::GetSize(Component* target, Kiln::Config* value)
{
    // In a parent 640 wide, ["parent", 50] gives 640 x 50. The word "this" is understood in the
    // sequence form but not in the map form.
    if (value && value->IsSeq())
        return CIwFVec2(setterSizeAxis(target, ElementAt(value, 0), true, true),
                        setterSizeAxis(target, ElementAt(value, 1), false, true));
    if (value && value->IsMap() && value->HasKey("w") && value->HasKey("h"))
        return CIwFVec2(setterSizeAxis(target, &(*value)["w"], true, false),
                        setterSizeAxis(target, &(*value)["h"], false, false));
    // A single number, or a map without both "w" and "h", ends here as 0 x 0.
    return CIwFVec2(0.0f, 0.0f);
}

Ptr<Kiln::Config> BasicComponentSetter::CreateSizeConfig(const CIwFVec2& size)
{
    return FloatsConfig({size.x, size.y});
}

LayoutPadding BasicComponentSetter::GetPadding(Kiln::Config* value)
{
    LayoutPadding padding;
    // Read as text and not as a number, because a length may carry a % sign.
    const auto length = [](Kiln::Config* v) { return v ? LayoutSize(v->AsString()) : LayoutSize(); };
    if (!value)
        return padding;
    // The order is top, right, bottom, left, and the map keys x, y, z, w follow it. [10, 5] sets
    // top and right and leaves bottom and left at the default LayoutSize; a single value goes to
    // all four sides.
    if (value->IsSeq()) {
        padding.top = length(ElementAt(value, 0));
        padding.right = length(ElementAt(value, 1));
        padding.bottom = length(ElementAt(value, 2));
        padding.left = length(ElementAt(value, 3));
    } else if (value->IsMap()) {
        // A map that lacks one of the four keys is ignored as a whole.
        if (value->HasKey("x") && value->HasKey("y") && value->HasKey("z") && value->HasKey("w")) {
            padding.top = length(&(*value)["x"]);
            padding.right = length(&(*value)["y"]);
            padding.bottom = length(&(*value)["z"]);
            padding.left = length(&(*value)["w"]);
        }
    } else if (value->IsScalar()) {
        padding.top = padding.right = padding.bottom = padding.left = length(value);
    }
    return padding;
}

Ptr<Kiln::Config> BasicComponentSetter::CreateConfigFromPadding(const CIwFVec4& padding)
{
    // The same order as the sequence form of GetPadding: x is the top, y the right, z the bottom
    // and w the left.
    return FloatsConfig({padding.x, padding.y, padding.z, padding.w});
}

// ---- Definitions ----

Kiln::ConfigParamDefinition BasicComponentSetter::Definition(const char* name, Kiln::Config::Type type,
                                                             const char* help, Load load, Save save)
{
    Kiln::ConfigParamDefinition d;
    d.name = name;
    // TYPE_INVALID is the marker AnyDefinition passes for keys with more than one form, such as a
    // sequence or a word; their load functions look at the form themselves.
    if (type == Kiln::Config::TYPE_INVALID)
        d.anyType = true;
    else
        d.types.push_back(type);
    if (help)
        d.help = help;
    d.load = std::move(load);
    // An empty Ptr from the save function stands for "no value", as when there is no component or
    // no layout record.
    d.createDefault = std::move(save);
    return d;
}

Kiln::ConfigParamDefinition BasicComponentSetter::AnyDefinition(const char* name, const char* help, Load load,
                                                                Save save)
{
    return Definition(name, Kiln::Config::TYPE_INVALID, help, std::move(load), std::move(save));
}

void BasicComponentSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    // Open to any type, because a hex text is accepted besides the sequence. Loading and saving
    // both use the model colour, so a running animation does not leak into the saved value.
    list.Add(AnyDefinition(
        "color", "[r, g, b, a] or [r, g, b] (each value 0 - 255)",
        [this](Config* v) {
            if (component)
                component->SetModelColour(GetColorFromConfig(v));
            return true;
        },
        [this]() { return component ? CreateColorConfig(component->modelValues.colour) : Ptr<Config>(); }));
    list.Add(Definition(
        "visible", Config::TYPE_BOOL, nullptr,
        [this](Config* v) {
            if (component)
                component->SetVisible(v->AsBool());
            return true;
        },
        [this]() { return component ? BoolConfig(component->IsVisible()) : Ptr<Config>(); }));
    list.Add(Definition(
        "always_in_layout", Config::TYPE_BOOL, nullptr,
        [this](Config* v) {
            if (component)
                component->SetAlwaysInLayout(v->AsBool());
            return true;
        },
        [this]() { return component ? BoolConfig(component->IsAlwaysInLayout()) : Ptr<Config>(); }));
    list.Add(Definition(
        "extended_all", Config::TYPE_FLOAT, nullptr,
        [this](Config* v) {
            if (component) {
                const float e = v->AsFloat();
                // Replaces all four margins, a bottom margin set earlier included. The save
                // function reads the left one as their common value.
                component->hitMargin = Component::Margin{e, e, e, e};
            }
            return true;
        },
        [this]() { return component ? FloatConfig(component->hitMargin.left) : Ptr<Config>(); }));
    // Written back only where it differs from what "extended_all" gives it, so that a
    // bottom extension of its own survives a save.
    list.Add(Definition(
        "extended_bottom", Config::TYPE_FLOAT, nullptr,
        [this](Config* v) {
            if (component)
                component->hitMargin.bottom = v->AsFloat();
            return true;
        },
        [this]() {
            // Margins of 10 on the left and 30 at the bottom save both keys; 10 and 10 save
            // "extended_all" alone.
            if (!component || component->hitMargin.bottom == component->hitMargin.left)
                return Ptr<Config>();
            return FloatConfig(component->hitMargin.bottom);
        }));
}

void BasicComponentSetter::BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    using Kiln::Config;
    // Read back only from a layout record that exists: saving creates none.
    const auto layoutOf = [this]() -> ComponentLayout* {
        return component && component->HasLayout() ? component->GetLayout() : nullptr;
    };
    // Makes the definition for one axis. The lambdas copy layoutOf and the flag, because they are
    // kept in the list and run long after this function has returned.
    const auto policy = [this, layoutOf](const char* key, bool horizontal) {
        Kiln::ConfigParamDefinition d = Definition(
            key, Config::TYPE_STRING, nullptr,
            [this, horizontal](Config* v) {
                if (ComponentLayout* layout = Layout())
                    (horizontal ? layout->hSizePolicy : layout->vSizePolicy) = ComponentLayout::GetSizePolicy(v);
                return true;
            },
            [layoutOf, horizontal]() {
                ComponentLayout* layout = layoutOf();
                return layout ? ComponentLayout::CreateSizePolicyConfig(horizontal ? layout->hSizePolicy
                                                                                   : layout->vSizePolicy)
                              : Ptr<Config>();
            });
        d.values = {"fixed", "expanding"};
        return d;
    };
    list.Add(policy("hsize_policy", true));
    list.Add(policy("vsize_policy", false));

    // Written back from an existing record, so paddings survive a save.
    using Side = LayoutSize ComponentLayout::*;
    // The pointer to member picks the field, so one pair of load and save functions serves the
    // four sides. Values pass through LayoutSize as text in both directions, which keeps a
    // relative length such as 11.2% relative.
    const auto padding = [this, layoutOf](const char* key, Side side) {
        return Definition(
            key, Config::TYPE_FLOAT, LENGTH_HELP,
            [this, side](Config* v) {
                if (ComponentLayout* layout = Layout())
                    layout->*side = LayoutSize(v->AsString());
                return true;
            },
            [layoutOf, side]() {
                ComponentLayout* layout = layoutOf();
                return layout ? Ptr<Config>(new Kiln::ConfigScalar((layout->*side).GetAsStr())) : Ptr<Config>();
            });
    };
    list.Add(padding("lpadding_left", &ComponentLayout::paddingLeft));
    list.Add(padding("lpadding_top", &ComponentLayout::paddingTop));
    list.Add(padding("lpadding_right", &ComponentLayout::paddingRight));
    list.Add(padding("lpadding_bottom", &ComponentLayout::paddingBottom));

    Kiln::ConfigParamDefinition hAlign = Definition(
        "lhalign", Config::TYPE_STRING, nullptr,
        [this](Config* v) {
            if (ComponentLayout* layout = Layout())
                layout->hAlign = ComponentLayout::GetHAlign(v);
            return true;
        },
        [layoutOf]() {
            ComponentLayout* layout = layoutOf();
            return layout ? ComponentLayout::CreateHAlignConfig(layout->hAlign) : Ptr<Config>();
        });
    hAlign.values = {"left", "center", "right"};
    list.Add(hAlign);
    Kiln::ConfigParamDefinition vAlign = Definition(
        "lvalign", Config::TYPE_STRING, nullptr,
        [this](Config* v) {
            if (ComponentLayout* layout = Layout())
                layout->vAlign = ComponentLayout::GetVAlign(v);
            return true;
        },
        [layoutOf]() {
            ComponentLayout* layout = layoutOf();
            return layout ? ComponentLayout::CreateVAlignConfig(layout->vAlign) : Ptr<Config>();
        });
    vAlign.values = {"top", "middle", "bottom"};
    list.Add(vAlign);

    list.Add(Definition(
        "is_by_center", Config::TYPE_BOOL, nullptr,
        [this](Config* v) {
            if (component) {
                // True puts the pivot at the middle of the component, false at its origin.
                const float p = v->AsBool() ? 0.5f : 0.0f;
                component->SetPivot(p, p);
            }
            return true;
        },
        [this]() {
            if (!component)
                return Ptr<Config>();
            const CIwFVec2 p = component->GetPivot();
            // Only the exact middle reads as true; a pivot of (0.5, 0) is saved as false.
            return BoolConfig(p.x == 0.5f && p.y == 0.5f);
        }));
    list.Add(AnyDefinition(
        "size", "[x, y] - values are float or 'parent' (same as parent size)",
        [this](Config* v) {
            if (component) {
                // "parent" is resolved now, against the size the parent has at this moment, so the
                // component must already be in the tree and the parent sized. The value saved
                // later is the number, not the word.
                CIwFVec2 size = GetSize(component.Get(), v);
                // Goes through SetComponentSize, so axes with an expanding policy end up at 0 here
                // as well.
                SetComponentSize(size);
            }
            return true;
        },
        [this]() {
            return component ? CreateSizeConfig(CIwFVec2(component->GetWidth(), component->GetHeight()))
                             : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "scale", "[scale] / [scalex, scaley] / 'uiScale' (should be defined in loader)",
        [this](Config* v) {
            if (!component)
                return true;
            if (v->IsScalar()) {
                // Without a loader "uiScale" counts as 1, which leaves the component at its
                // natural scale.
                const float s = v->AsString() == "uiScale" ? (loader ? loader->GetUIScale() : 1.0f) : v->AsFloat();
                component->SetScaleXY(s, s);
                return true;
            }
            Config* x = ElementAt(v, 0);
            // An empty sequence or a map has no first element. This is the one load function here
            // that reports failure; the others return true even when they change nothing.
            if (!x)
                return false;
            // The one-element form scales both axes alike.
            Config* y = ElementAt(v, 1);
            // [2] scales both axes by 2, while [2, 0.5] doubles the width and halves the height.
            component->SetScaleXY(x->AsFloat(), y ? y->AsFloat() : x->AsFloat());
            return true;
        },
        [this]() {
            return component ? FloatsConfig({component->GetScaleX(), component->GetScaleY()}) : Ptr<Config>();
        }));
    list.Add(AnyDefinition(
        "position", "[x, y] (instead of float value 'center' can be used)",
        [this](Config* v) {
            // SetPosition copes with a null component and ignores forms it does not know, so the
            // load succeeds either way.
            SetPosition(component.Get(), v);
            return true;
        },
        [this]() {
            return component ? FloatsConfig({component->GetX(), component->GetY()}) : Ptr<Config>();
        }));
    list.Add(Definition(
        "rotation", Config::TYPE_FLOAT, nullptr,
        [this](Config* v) {
            if (component)
                component->SetAngle(v->AsFloat());
            return true;
        },
        [this]() { return component ? FloatConfig(component->GetAngle()) : Ptr<Config>(); }));
    // The ratio is kept by the record (a layout box restores it) and written back from there;
    // a ratio that is not positive fits nothing.
    list.Add(Definition(
        "set_size_by_ratio", Config::TYPE_FLOAT, nullptr,
        [this](Config* v) {
            ComponentLayout* layout = Layout();
            // Layout returns null only without a component, so past this check the component can
            // be used directly.
            if (!layout)
                return true;
            // Stored even when it is not positive, so a 0 replaces an earlier ratio; the size then
            // stays as it is and the save function leaves the key out.
            layout->ratio = v->AsFloat();
            if (layout->ratio > 0.0f)
                component->SetSizeByRatio(layout->ratio, false);
            return true;
        },
        [layoutOf]() {
            ComponentLayout* layout = layoutOf();
            return layout && layout->ratio > 0.0f ? FloatConfig(layout->ratio) : Ptr<Config>();
        }));
}

}  // namespace TEV
