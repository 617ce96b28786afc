// A record of every kind of field the engine serialises (numbers of each width, strings,
// the two container forms, maps, sets, a configuration tree, a nested object), read from
// fuzzed bytes by the binary formatters and written back when it reads whole.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_RECORD_H
#define SKELDON_TESTS_FUZZ_FUZZ_RECORD_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <map>
#include <set>
#include <vector>

namespace skeldon::fuzz {

struct Inner {
    short s = 0;
    unsigned long long u = 0;
    Kiln::String name;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s)
    {
        Kiln::SerializationFormatter& f = *s.formatter;
        if (auto r = f.Transfer(this->s, s.writing))
            return r;
        if (auto r = f.Transfer(u, s.writing))
            return r;
        return Kiln::Serializable<Kiln::String>::Serialize(name, s);
    }
};

struct Record {
    bool flag = false;
    char c = 0;
    int i = 0;
    long long ll = 0;
    float f = 0;
    double d = 0;
    Kiln::String text;
    std::vector<int> reserved;
    std::vector<Kiln::String> listed;
    std::map<Kiln::String, int> keyed;
    std::set<unsigned int> numbers;
    Ptr<Kiln::Config> tree;
    std::vector<Inner> inner;

    Kiln::SerializationResult Serialize(Kiln::Serializer& s)
    {
        Kiln::SerializationFormatter& f = *s.formatter;
        const bool w = s.writing;
        if (auto r = f.Transfer(flag, w))
            return r;
        if (auto r = f.Transfer(c, w))
            return r;
        if (auto r = f.Transfer(i, w))
            return r;
        if (auto r = f.Transfer(ll, w))
            return r;
        if (auto r = f.Transfer(this->f, w))
            return r;
        if (auto r = f.Transfer(d, w))
            return r;
        if (auto r = Kiln::Serializable<Kiln::String>::Serialize(text, s))
            return r;
        if (auto r = Kiln::SerializableSTLContainerReserve::Serialize(reserved, s))
            return r;
        if (auto r = Kiln::SerializableSTLContainerNoReserve::Serialize(listed, s))
            return r;
        if (auto r = Kiln::Serializable<std::map<Kiln::String, int>>::Serialize(keyed, s))
            return r;
        if (auto r = Kiln::Serializable<std::set<unsigned int>>::Serialize(numbers, s))
            return r;
        if (auto r = f.Transfer(tree, w))
            return r;
        return Kiln::SerializableSTLContainerReserve::Serialize(inner, s);
    }
};

// Reads a record through the formatter; when it reads whole, writes it through the other.
inline void ReadAndWriteBack(Kiln::SerializationFormatter& reading, Kiln::SerializationFormatter& writing)
{
    Record record;
    Kiln::Serializer in(&reading);
    in.version = 350;
    if (record.Serialize(in) != Kiln::SERIALIZATION_OK)
        return;
    Kiln::Serializer out(&writing);
    out.writing = true;
    out.version = 350;
    record.Serialize(out);
}

}  // namespace skeldon::fuzz

#endif
