/*
 * Demangles a type's name through the C++ ABI library.
 */
#include "Kiln/KilnTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kiln {

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace Kiln
