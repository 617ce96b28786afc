// What the layout tests share: a configuration value as short text, numbers in their
// shortest form ("0.25", "3"), flags as true/false, mappings in key order.
#ifndef SKELDON_TESTS_TEV_LAYOUT_TEST_SUPPORT_H
#define SKELDON_TESTS_TEV_LAYOUT_TEST_SUPPORT_H

#include "Kiln/KilnConfig.h"

#include <sstream>
#include <string>

namespace TEV::test {

// Calls itself for the elements of sequences and mappings, so nested values come out as one line:
// a sequence of 0.25, a null and true gives [0.25,~,true]. A null pointer is accepted at any
// depth.
inline std::string ValueText(Kiln::Config* value)
{
    if (!value)
        return "~";
    std::ostringstream out;
    switch (value->GetType()) {
    case Kiln::Config::TYPE_SEQUENCE: {
        out << "[";
        // The comma goes before every element but the first, so an empty sequence is just "[]".
        bool first = true;
        for (const Ptr<Kiln::Config>& element : value->AsSeq()) {
            out << (first ? "" : ",") << ValueText(element.Get());
            first = false;
        }
        out << "]";
        break;
    }
    case Kiln::Config::TYPE_MAPPING: {
        out << "{";
        bool first = true;
        for (const auto& entry : value->AsMap()) {
            out << (first ? "" : ",") << entry.first.c_str() << ":" << ValueText(entry.second.Get());
            first = false;
        }
        out << "}";
        break;
    }
    // Both types go through AsFloat and the stream's default format of six significant digits,
    // which drops trailing zeros.
    case Kiln::Config::TYPE_FLOAT:
    case Kiln::Config::TYPE_DOUBLE:
        out << value->AsFloat();
        break;
    case Kiln::Config::TYPE_BOOL:
        out << (value->AsBool() ? "true" : "false");
        break;
    // Remaining types use their own text, without quotes or escapes.
    default:
        out << value->AsString().c_str();
    }
    return out.str();
}

}  // namespace TEV::test

#endif
