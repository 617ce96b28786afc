// Helpers of the tests that look at engine strings and configuration trees.
#ifndef SKELDON_TESTS_KILN_STRING_TEST_SUPPORT_H
#define SKELDON_TESTS_KILN_STRING_TEST_SUPPORT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <cstddef>
#include <string>

// The bytes of a string, embedded zeros included, for comparisons and failure messages.
inline std::string str(Kiln::String const& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// A tree from YAML text.
inline Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(text));
}

// A tree from YAML text that may hold zero bytes.
inline Ptr<Kiln::Config> yaml(std::string const& text)
{
    return Kiln::Config::LoadFromYamlString(text.data(), static_cast<int>(text.size()));
}

#endif
