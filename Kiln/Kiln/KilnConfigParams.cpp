/*
 * Matches the entries of a configuration mapping to definitions by name and hands the values to
 * their load callbacks; CreateConfig goes the other way and gathers the nodes that the
 * createDefault callbacks return. Load walks the mapping and stops at the first definition that
 * takes a value, while LoadInDefinitionOrder walks the definitions and offers the value to each
 * one of that name. On both paths CheckTypes comes before the callback.
 */
#include "Kiln/KilnConfigParams.h"

namespace Kiln {

std::vector<ConfigParamDefinition const*> ConfigParamsDefinitions::GetDefinitionsByKeyName(String const& name) const
{
    // The pointers lead into the definitions vector, so a later Add may reallocate it and leave
    // them dangling.
    std::vector<ConfigParamDefinition const*> found;
    for (ConfigParamDefinition const& definition : definitions)
        if (definition.name == name)
            found.push_back(&definition);
    return found;
}

void ConfigParamsLoader::Load(ConfigMapping* mapping)
{
    if (!mapping)
        return;
    for (auto const& entry : mapping->GetNodes())
        FindAndProcessDefinition(entry.first, entry.second.Get());
}

void ConfigParamsLoader::LoadInDefinitionOrder(Config::Map const& params)
{
    for (ConfigParamDefinition const& definition : definitions)
        FindDefinitionInParamsAndProcess(params, definition);
}

bool ConfigParamsLoader::FindDefinitionInParamsAndProcess(Config::Map const& params,
                                                          ConfigParamDefinition const& definition)
{
    Config::Map::const_iterator const it = params.find(definition.name);
    return it != params.end() && CheckAndLoadDefinition(it->second.Get(), definition);
}

void ConfigParamsLoader::FindAndProcessDefinition(String const& key, Config* value)
{
    for (ConfigParamDefinition const* definition : definitions.GetDefinitionsByKeyName(key))
        if (CheckTypes(value, *definition) && definition->load && definition->load(value))
            return;
}

bool ConfigParamsLoader::CheckAndLoadDefinition(Config* value, ConfigParamDefinition const& definition)
{
    return CheckTypes(value, definition) && LoadDefinition(value, definition);
}

bool ConfigParamsLoader::CheckTypes(Config* value, ConfigParamDefinition const& definition)
{
    // This comes before the null test, so without type checks, or with anyType, a load callback
    // can be handed a null value.
    if (!checkTypes || definition.anyType)
        return true;
    if (!value)
        return false;
    std::vector<Config::Type> const& types = definition.types;
    if (static_cast<size_t>(value->GetSize()) != types.size())
        return false;
    // One listed type admits two shapes: for {TYPE_INT} an int scalar is decided here, while a
    // sequence of one int goes on to the loop and passes there.
    if (value->IsScalar() && types.size() == 1)
        return value->GetType() == types[0];
    if (!value->IsSeq())
        return false;
    Config::Seq const& elements = value->AsSeq();
    // Types must be equal, with no conversion: a TYPE_INT element fails where TYPE_FLOAT is
    // listed.
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->GetType() != types[i])
            return false;
    return true;
}

bool ConfigParamsLoader::LoadDefinition(Config* value, ConfigParamDefinition const& definition)
{
    return definition.load ? definition.load(value) : false;
}

Ptr<ConfigMapping> ConfigParamsLoader::CreateConfig()
{
    Ptr<ConfigMapping> mapping = new ConfigMapping();
    for (ConfigParamDefinition const& definition : definitions) {
        if (!definition.createDefault)
            continue;
        if (Ptr<Config> node = definition.createDefault())
            mapping->Add(definition.name.c_str(), node);
    }
    return mapping;
}

}  // namespace Kiln
