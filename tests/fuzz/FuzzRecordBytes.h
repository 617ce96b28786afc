// A saved record read from fuzzed bytes and written back, in the binary form of saved games
// at the game's data version.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_RECORD_BYTES_H
#define SKELDON_TESTS_FUZZ_FUZZ_RECORD_BYTES_H

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace skeldon::fuzz {

template <class T>
Kiln::SerializationResult ReadRecord(const std::string& bytes, T& record)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> reading(&input);
    Kiln::Serializer s(&reading);
    s.version = 350;
    s.writing = false;
    return record.Serialize(s);
}

// A record that was read must write whole: anything else is a fault of the target.
template <class T>
std::string WriteRecord(T& record)
{
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> writing(&output);
    Kiln::Serializer w(&writing);
    w.version = 350;
    w.writing = true;
    if (record.Serialize(w) != Kiln::SERIALIZATION_OK)
        std::abort();
    return output.str();
}

}  // namespace skeldon::fuzz

#endif
