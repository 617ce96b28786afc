// Applies one layout node's parameters through a setter's list of definitions: first every
// value the node's preset gives, then every value of the node itself, each group in the
// order of the list, never in the order of the keys. A value that is not a single value
// where one is expected, or that its definition does not take, leaves a trace line naming
// the file, the node and the key.
#ifndef TEV_SETTINGS_NODE_PARAMS_LOADER_H
#define TEV_SETTINGS_NODE_PARAMS_LOADER_H

#include "TEV/TEVComponentsLoader.h"

#include "Kiln/KilnConfigParams.h"

namespace TEV {

class SettingsNodeParamsLoader : public Kiln::ConfigParamsLoader {
public:
    // Kinds are not checked: every definition's load decides.
    explicit SettingsNodeParamsLoader(const Kiln::ConfigParamsDefinitions& list);

    // The layout file the node's own values come from, for trace lines.
    void SetSource(const Kiln::String& file) { source = file; }
    void Load(const ComponentsLoader::SettingsNode& node);

private:
    void loadGroup(const Kiln::Config::Map& params, const Kiln::String& file, const Kiln::String& node);

    Kiln::String source;
};

}  // namespace TEV

#endif
