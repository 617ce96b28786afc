// The object that applies a layout node's parameters to one component and reads them back.
// Each key it understands is a parameter definition: applied in two passes, the set pass
// (appearance) after the tree is built and on every reload, and the resize pass (geometry)
// after it and on every change of size, parents before children. Derived setters add keys
// of their own after the base keys. The load and save functions work on whatever component
// the setter is bound to when they run.
#ifndef TEV_BASIC_COMPONENT_SETTER_H
#define TEV_BASIC_COMPONENT_SETTER_H

#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVComponentsLoader.h"

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnConfigParams.h"
#include "Kiln/KilnRefCount.h"

#include "IwColour.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec4.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace TEV {

class Component;
class SettingsNodeParamsLoader;
class StringManager;

class BasicComponentSetter : public Kiln::RefCount {
public:
    KILN_CLASS_NAME_ROOT()

    // The help text of every length key: a number, or a percentage of the reference length.
    static const char* const LENGTH_HELP;

    BasicComponentSetter();
    ~BasicComponentSetter() override;
    BasicComponentSetter(const BasicComponentSetter&) = delete;
    BasicComponentSetter& operator=(const BasicComponentSetter&) = delete;

    // Built on the first call, the same list afterwards.
    virtual Kiln::ConfigParamsDefinitions& GetSetDefinitions();
    virtual Kiln::ConfigParamsDefinitions& GetResizeDefinitions();
    // The set list followed by the resize list, as a new list.
    Kiln::ConfigParamsDefinitions GetDefinitions();

    // Null keeps the current binding.
    void SetComponent(Component* value);
    Component* GetComponent() const { return component.Get(); }
    void SetStringManager(StringManager* value) { stringManager = value; }
    StringManager* GetStringManager() const { return stringManager; }
    void SetLoader(ComponentsLoader* value) { loader = value; }
    ComponentsLoader* GetLoader() const { return loader; }

    // The node's preset values, then its own values, each group in the order of the list.
    void Set(const ComponentsLoader::SettingsNode& node);
    void Resize(const ComponentsLoader::SettingsNode& node);
    // The component leaves its parent and the binding is dropped.
    void RemoveComponentFromScene();
    // An axis whose size policy is expanding gets 0, for the enclosing box to fill.
    void SetComponentSize(CIwFVec2& size);

    // The value forms shared with the widget setters. Colours: [r, g, b] or [r, g, b, a]
    // (each cut to 8 bits), a hexadecimal text with an optional "#", else opaque white.
    static CIwColour GetColorFromConfig(Kiln::Config* value);
    static CIwColour GetColorFromSeqConfig(Kiln::ConfigSequence* value);
    static Ptr<Kiln::Config> CreateColorConfig(const CIwColour& colour);
    // [x, y] or {x, y}; "center" in place of a number centres on that axis, "center" alone
    // on both. Any other value, or a mapping lacking a key, changes nothing.
    static void SetPosition(Component* target, Kiln::Config* value);
    // [w, h] or {w, h}; "parent" is the parent's size on that axis, "this" (in the sequence
    // form) the component's own scaled size; anything else gives (0, 0).
    static CIwFVec2 GetSize(Component* target, Kiln::Config* value);
    static Ptr<Kiln::Config> CreateSizeConfig(const CIwFVec2& size);
    // Top, right, bottom, left: a sequence of four, {x, y, z, w}, or one value for all.
    static LayoutPadding GetPadding(Kiln::Config* value);
    static Ptr<Kiln::Config> CreateConfigFromPadding(const CIwFVec4& padding);

    // Element i of a sequence, or null past its end (or for any other value).
    static Kiln::Config* ElementAt(Kiln::Config* value, int i);
    static bool TextIs(Kiln::Config* value, const char* text);
    static Ptr<Kiln::Config> BoolConfig(bool value);
    static Ptr<Kiln::Config> FloatConfig(float value);
    static Ptr<Kiln::Config> FloatsConfig(std::initializer_list<float> values);

protected:
    using Load = std::function<bool(Kiln::Config*)>;
    using Save = std::function<Ptr<Kiln::Config>()>;

    // Derived setters call the base builder first, then add their keys.
    virtual void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list);
    virtual void BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list);

    // A definition of a key with one scalar kind (any kind when the type is invalid).
    static Kiln::ConfigParamDefinition Definition(const char* name, Kiln::Config::Type type, const char* help,
                                                  Load load, Save save);
    static Kiln::ConfigParamDefinition AnyDefinition(const char* name, const char* help, Load load, Save save);

    // The layout record, created when missing (loads only: saves never create it).
    ComponentLayout* Layout();

    Ptr<Component> component;
    StringManager* stringManager = nullptr;
    ComponentsLoader* loader = nullptr;

private:
    void apply(std::unique_ptr<SettingsNodeParamsLoader>& params, Kiln::ConfigParamsDefinitions& list,
               const ComponentsLoader::SettingsNode& node, const char* pass);

    Kiln::ConfigParamsDefinitions setDefinitions;
    Kiln::ConfigParamsDefinitions resizeDefinitions;
    bool setBuilt = false;
    bool resizeBuilt = false;
    std::unique_ptr<SettingsNodeParamsLoader> setParamsLoader;
    std::unique_ptr<SettingsNodeParamsLoader> resizeParamsLoader;
};

}  // namespace TEV

#endif
