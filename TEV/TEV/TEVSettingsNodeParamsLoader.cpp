/*
 * Feeds a layout node's two groups of parameters, preset and own, to the definitions it was built
 * with. Load runs the preset first, so a key present in both is processed twice and the node's own
 * value comes last.
 */
#include "TEV/TEVSettingsNodeParamsLoader.h"

#include "IwDebug.h"

namespace TEV {

SettingsNodeParamsLoader::SettingsNodeParamsLoader(const Kiln::ConfigParamsDefinitions& list)
    : Kiln::ConfigParamsLoader(list, false)
{
}

void SettingsNodeParamsLoader::Load(const ComponentsLoader::SettingsNode& node)
{
    loadGroup(node.GetPresetParameters(), node.GetPresetPath(), node.GetName());
    loadGroup(node.GetParameters(), source, node.GetName());
}

void SettingsNodeParamsLoader::loadGroup(const Kiln::Config::Map& params, const Kiln::String& file,
                                         const Kiln::String& node)
{
    if (params.empty())
        return;
    // Driven by the definitions, so a key that none of them names is passed over without a trace.
    for (const Kiln::ConfigParamDefinition& definition : GetDefinitions()) {
        const Kiln::Config::Map::const_iterator it = params.find(definition.name);
        if (it == params.end())
            continue;
        Kiln::Config* value = it->second.Get();
        const char* where = file.isEmpty() ? "(tree)" : file.c_str();
        // This only traces; the value still goes to its definition below, which may yet take it.
        if (!definition.anyType && value && !value->IsScalar())
            S3E_TRACE("UI", "Layout %s: node %s: key %s expects a single value", where, node.c_str(),
                      definition.name.c_str());
        if (!FindDefinitionInParamsAndProcess(params, definition))
            S3E_TRACE("UI", "Layout %s: node %s: key %s: the value was not taken", where, node.c_str(),
                      definition.name.c_str());
    }
}

}  // namespace TEV
