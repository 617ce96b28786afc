#include "Kiln/Serialization/KilnConfigFormatter.h"

#include "Kiln/KilnConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

constexpr char kItemPrefix[] = "_item_";
constexpr int kItemPrefixLength = sizeof kItemPrefix - 1;

}  // namespace

KilnConfigFormatter::KilnConfigFormatter(Ptr<ConfigMapping>& root) : current(root.Get())
{
    path.push_back(Entry{current, -1});
}

KilnConfigFormatter::~KilnConfigFormatter() = default;

ConfigMapping const* KilnConfigFormatter::ValueMapping() const
{
    if (key.isEmpty() || !current || !current->IsMap())
        return nullptr;
    return current->AsMapping();
}

void KilnConfigFormatter::Enter(Config* node, int index)
{
    current = node;
    path.push_back(Entry{current, index});
}

SerializationResult KilnConfigFormatter::FailOpen()
{
    path.push_back(Entry{current, -1});
    return SERIALIZATION_FORMATTER_FAILED;
}

void KilnConfigFormatter::Leave()
{
    key.reset();
    // The root is never left: an unbalanced close stays on it.
    if (path.size() <= 1) {
        current = path.empty() ? nullptr : path.back().node.Get();
        return;
    }
    int const index = path.back().index;
    path.pop_back();
    current = path.back().node;
    if (index >= 0 && current && current->IsSeq())
        key = String::Format("_item_%d", index + 1);
}

// ---- Values ----------------------------------------------------------------------------

SerializationResult KilnConfigFormatter::Transfer(bool& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsBool(key.c_str(), false);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(char& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<char>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(unsigned char& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<unsigned char>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(short& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<short>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(unsigned short& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<unsigned short>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(int& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsInt(key.c_str(), 0);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(unsigned int& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<unsigned int>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

// The wide integers other than long long are kept as 32-bit values in these trees.
SerializationResult KilnConfigFormatter::Transfer(long& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<long>(m->GetValueAsInt(key.c_str(), 0));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(unsigned long& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<unsigned long>(static_cast<long>(m->GetValueAsInt(key.c_str(), 0)));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(long long& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsLLInt(key.c_str(), 0);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(unsigned long long& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = static_cast<unsigned long long>(static_cast<long long>(m->GetValueAsInt(key.c_str(), 0)));
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(float& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsFloat(key.c_str(), 0.0f);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(double& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsDouble(key.c_str(), 0.0);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(long double& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsDouble(key.c_str(), 0.0);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(String& value, bool)
{
    ConfigMapping const* m = ValueMapping();
    if (!m)
        return SERIALIZATION_FORMATTER_FAILED;
    value = m->GetValueAsString(key.c_str(), "");
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::Transfer(Ptr<Config>& value, bool write)
{
    if (write)
        return SERIALIZATION_FORMATTER_FAILED;
    int length = 0;
    if (SerializationResult r = Transfer(length, false))
        return r;
    String bytes;
    if (SerializationResult r = Transfer(bytes, false))
        return r;
    // The length is the same scalar read as a number, which says little about binary text;
    // only one that cannot fit the text is refused.
    if (length < 0 || length > bytes.length())
        return SERIALIZATION_OUT_OF_RANGE;
    value = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_LZ4);
    return SERIALIZATION_OK;
}

// ---- Structure -------------------------------------------------------------------------

SerializationResult KilnConfigFormatter::OpenSection(char const* name)
{
    key = name;
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::CloseSection(char const*)
{
    key.reset();
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::OpenSequence(char const* name)
{
    key = name;
    if (!current || !current->HasSeq(key.c_str()))
        return FailOpen();
    Ptr<Config> sequence = current->AsMapping()->GetValue(key.c_str());
    Enter(sequence, -1);
    key = "_item_0";
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::CloseSequence()
{
    Leave();
    key.reset();
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::OpenMapping(char const* name)
{
    if (name != nullptr && name[0] != '\0')
        key = name;
    if (key.length() >= kItemPrefixLength && std::memcmp(key.c_str(), kItemPrefix, kItemPrefixLength) == 0) {
        errno = 0;
        char* end = nullptr;
        long const index = std::strtol(key.c_str() + kItemPrefixLength, &end, 10);
        if (!current || !current->IsSeq() || index < 0 || errno == ERANGE)
            return FailOpen();
        if (index > INT_MAX)
            return FailOpen();
        ConfigSequence const* sequence = current->AsSequence();
        Config* element =
            index < sequence->GetSize() ? sequence->GetNodes()[static_cast<std::size_t>(index)].Get() : nullptr;
        Enter(element, static_cast<int>(index));
        return SERIALIZATION_OK;
    }
    if (!current || !current->HasMap(key.c_str()))
        return FailOpen();
    Ptr<Config> mapping = current->AsMapping()->GetValue(key.c_str());
    Enter(mapping, -1);
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::CloseMapping()
{
    Leave();
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::DelimSequence()
{
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::DelimMapping()
{
    return SERIALIZATION_OK;
}

SerializationResult KilnConfigFormatter::ExtraText(char const*)
{
    return SERIALIZATION_OK;
}

void KilnConfigFormatter::SeekToBegRead() {}

void KilnConfigFormatter::SeekToBegWrite() {}

unsigned int KilnConfigFormatter::GetRemainingRawSize()
{
    return 42;
}

void KilnConfigFormatter::GetRemainingRawData(void*) {}

}  // namespace Kiln
