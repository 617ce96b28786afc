// Parameter definitions: what a configuration mapping may say about one kind of object. Each
// definition names a key, the shape its value must have, editor hints, how to apply a value
// to the object and how to produce the object's current value. A loader applies a whole
// mapping (for example a layout file's entry for one component) and builds one back.
#ifndef KILN_CONFIG_PARAMS_H
#define KILN_CONFIG_PARAMS_H

#include "Kiln/KilnConfig.h"

#include <functional>
#include <vector>

namespace Kiln {

struct ConfigParamDefinition {
    // The key in the mapping.
    String name;
    // One entry for a scalar of that type, or one per element of a sequence of scalars.
    std::vector<Config::Type> types;
    // The shape is not tested (a value that may be one scalar or a sequence).
    bool anyType = false;
    // Words an editor offers; the loader does not use them.
    std::vector<String> values;
    // Description for an editor; the loader does not use it.
    String help;
    // Applies the value to the object; true when it took the value. May be empty.
    std::function<bool(Config*)> load;
    // The object's current value as a node, or null. May be empty.
    std::function<Ptr<Config>()> createDefault;
};

class ConfigParamsDefinitions {
public:
    using List = std::vector<ConfigParamDefinition>;

    void Add(ConfigParamDefinition const& definition) { definitions.push_back(definition); }

    List::iterator begin() { return definitions.begin(); }
    List::iterator end() { return definitions.end(); }
    List::const_iterator begin() const { return definitions.begin(); }
    List::const_iterator end() const { return definitions.end(); }

    // Every definition of that name (same length, same bytes), in list order.
    std::vector<ConfigParamDefinition const*> GetDefinitionsByKeyName(String const& name) const;

private:
    List definitions;
};

class ConfigParamsLoader {
public:
    explicit ConfigParamsLoader(ConfigParamsDefinitions const& list, bool testTypes = false)
        : definitions(list), checkTypes(testTypes)
    {
    }

    // Applies every entry of the mapping in key order; a null mapping does nothing.
    void Load(ConfigMapping* mapping);
    // Applies the entries in the order of the definitions, whatever the order of the keys:
    // each definition in list order is offered the entry of its key, if there is one. For
    // objects whose keys depend on one another (a size policy before the size it limits).
    void LoadInDefinitionOrder(Config::Map const& params);
    // The entry of the definition's key through CheckAndLoadDefinition; false when the map
    // has no such key or the value was not taken.
    bool FindDefinitionInParamsAndProcess(Config::Map const& params, ConfigParamDefinition const& definition);
    // Offers the value to the definitions of the key until one takes it.
    void FindAndProcessDefinition(String const& key, Config* value);
    // The result of load when the shape test passes; false when it fails or there is no load.
    bool CheckAndLoadDefinition(Config* value, ConfigParamDefinition const& definition);
    bool CheckTypes(Config* value, ConfigParamDefinition const& definition);
    // load without any test; false without one.
    bool LoadDefinition(Config* value, ConfigParamDefinition const& definition);
    // A mapping of the definitions' current values, each under its name.
    Ptr<ConfigMapping> CreateConfig();
    ConfigParamsDefinitions const& GetDefinitions() const { return definitions; }

private:
    ConfigParamsDefinitions definitions;
    bool checkTypes;
};

}  // namespace Kiln

#endif
