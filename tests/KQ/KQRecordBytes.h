// A record's bytes in the binary form saved games use, and a record read back from bytes,
// at a serializer version of the caller's choice.
#ifndef KQ_RECORD_BYTES_H
#define KQ_RECORD_BYTES_H

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

struct RecordBytes {
    // The record must write whole.
    template <class T>
    static std::string write(T& record, int32_t version = 350)
    {
        std::stringstream bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
        Kiln::BinFormatter<std::stringstream> out(&bytes);
        Kiln::Serializer s(&out);
        s.version = version;
        s.writing = true;
        EXPECT_EQ(record.Serialize(s), Kiln::SERIALIZATION_OK);
        return bytes.str();
    }
    template <class T>
    static Kiln::SerializationResult read(std::string const& bytes, T& record, int32_t version = 350)
    {
        std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
        Kiln::BinFormatter<std::stringstream> in(&input);
        Kiln::Serializer s(&in);
        s.version = version;
        s.writing = false;
        return record.Serialize(s);
    }
    static std::string int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    static std::string text(std::string const& t) { return int32(int32_t(t.size())) + t; }
};

#endif
