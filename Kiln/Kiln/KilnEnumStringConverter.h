// A name table of an enumeration: value to name and back. An unknown value gives the
// default name, an unknown name the value 0; either way the failure is remembered.
#ifndef KILN_ENUM_STRING_CONVERTER_H
#define KILN_ENUM_STRING_CONVERTER_H

#include "Kiln/KilnString.h"

#include <initializer_list>
#include <map>
#include <utility>

namespace Kiln {

template <class E>
class EnumStringConverter {
public:
    EnumStringConverter() = default;
    EnumStringConverter(std::initializer_list<std::pair<E, const char*>> pairs)
    {
        for (const auto& p : pairs)
            Add(p.first, p.second);
    }

    void Add(E value, const char* name) { names[value] = String(name ? name : ""); }

    String GetString(E value) const
    {
        auto it = names.find(value);
        failed = it == names.end();
        return failed ? defaultName : it->second;
    }

    E GetValue(const String& name) const
    {
        for (const auto& entry : names)
            if (entry.second == name) {
                failed = false;
                return entry.first;
            }
        failed = true;
        return E(0);
    }

    // Whether the last conversion found nothing.
    bool HasFailed() const { return failed; }

    String defaultName;

private:
    mutable bool failed = false;
    std::map<E, String> names;
};

}  // namespace Kiln

#endif
