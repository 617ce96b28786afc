// The name of a class as its source writes it ("KQ::FlightScene::FinalScoringState"), for
// lines a person reads: the compiler's own form is mangled.
#ifndef KILN_TYPE_NAME_H
#define KILN_TYPE_NAME_H

#include <string>
#include <typeinfo>

namespace Kiln {

// The compiler's form when it cannot be read back.
std::string ReadableTypeName(const std::type_info& type);

}  // namespace Kiln

#endif
