#include "Kiln/Serialization/KilnJsonFormatter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Kiln {

KilnJsonFormatter::~KilnJsonFormatter() = default;

SerializationResult KilnJsonFormatter::Write(char const* text, int length)
{
    if (file != nullptr && length > 0)
        file->write(text, length);
    return SERIALIZATION_OK;
}

SerializationResult KilnJsonFormatter::Write(char const* text)
{
    return Write(text, static_cast<int>(std::strlen(text)));
}

SerializationResult KilnJsonFormatter::Print(char const* format, ...)
{
    // Large enough for any number ("%f" of the largest float has 46 characters); keys are
    // formatted into a text of their own size.
    char buffer[128];
    va_list args;
    va_start(args, format);
    int const length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return SERIALIZATION_OK;
    if (length < static_cast<int>(sizeof buffer))
        return Write(buffer, length);
    String text;
    va_start(args, format);
    text.AppendFormatInternal(format, args);
    va_end(args);
    return Write(text.c_str(), text.length());
}

// ---- Values ----------------------------------------------------------------------------

SerializationResult KilnJsonFormatter::Transfer(bool& value, bool)
{
    return Write(value ? "true" : "false");
}

SerializationResult KilnJsonFormatter::Transfer(char& value, bool)
{
    return Write(&value, 1);
}

SerializationResult KilnJsonFormatter::Transfer(unsigned char& value, bool)
{
    return Print("%hhu", value);
}

SerializationResult KilnJsonFormatter::Transfer(short& value, bool)
{
    return Print("%hd", value);
}

SerializationResult KilnJsonFormatter::Transfer(unsigned short& value, bool)
{
    return Print("%hu", value);
}

SerializationResult KilnJsonFormatter::Transfer(int& value, bool)
{
    return Print("%d", value);
}

SerializationResult KilnJsonFormatter::Transfer(unsigned int& value, bool)
{
    return Print("%u", value);
}

SerializationResult KilnJsonFormatter::Transfer(long& value, bool)
{
    return Print("%ld", value);
}

SerializationResult KilnJsonFormatter::Transfer(unsigned long& value, bool)
{
    return Print("%lu", value);
}

SerializationResult KilnJsonFormatter::Transfer(long long& value, bool)
{
    return Print("%lld", value);
}

SerializationResult KilnJsonFormatter::Transfer(unsigned long long& value, bool)
{
    return Print("%llu", value);
}

SerializationResult KilnJsonFormatter::Transfer(float& value, bool)
{
    return Print("%f", static_cast<double>(value));
}

SerializationResult KilnJsonFormatter::Transfer(double& value, bool)
{
    return Print("%e", value);
}

SerializationResult KilnJsonFormatter::Transfer(long double& value, bool)
{
    return Print("%Le", value);
}

SerializationResult KilnJsonFormatter::Transfer(Ptr<Config>& value, bool write)
{
    if (!write)
        return SERIALIZATION_FORMATTER_FAILED;
    String text;
    if (value)
        value->SaveAsJsonString(text, false);
    int length = text.length();
    OpenMapping(nullptr);
    OpenSection("length");
    Transfer(length, true);
    CloseSection("length");
    DelimMapping();
    OpenSection("config");
    for (int i = 0; i < length; ++i) {
        char c = text.c_str()[i];
        Transfer(c, true);
    }
    CloseSection("config");
    CloseMapping();
    return SERIALIZATION_OK;
}

SerializationResult KilnJsonFormatter::TransferAsString(String& value, bool)
{
    return Write(value.c_str(), value.length());
}

// ---- Structure -------------------------------------------------------------------------

SerializationResult KilnJsonFormatter::OpenSection(char const* key)
{
    return Print("\"%s\": ", key ? key : "");
}

SerializationResult KilnJsonFormatter::CloseSection(char const*)
{
    return SERIALIZATION_OK;
}

SerializationResult KilnJsonFormatter::OpenSequence(char const* key)
{
    if (key == nullptr)
        return Write("[\n");
    return Print("\"%s\": [\n", key);
}

SerializationResult KilnJsonFormatter::CloseSequence()
{
    return Write("]\n");
}

SerializationResult KilnJsonFormatter::DelimSequence()
{
    return Write(",\n");
}

SerializationResult KilnJsonFormatter::OpenMapping(char const* key)
{
    if (key == nullptr)
        return Write("{\n");
    return Print("%s: {\n", key);
}

SerializationResult KilnJsonFormatter::CloseMapping()
{
    return Write("}\n");
}

SerializationResult KilnJsonFormatter::DelimMapping()
{
    return Write(",\n");
}

SerializationResult KilnJsonFormatter::ExtraText(char const* text)
{
    if (text == nullptr)
        return SERIALIZATION_OK;
    return Write(text);
}

void KilnJsonFormatter::SeekToBegRead()
{
    if (file != nullptr)
        file->seek(0, S3E_FILESEEK_SET);
}

void KilnJsonFormatter::SeekToBegWrite()
{
    if (file != nullptr)
        file->seek(0, S3E_FILESEEK_SET);
}

unsigned int KilnJsonFormatter::GetRemainingRawSize()
{
    return 42;
}

void KilnJsonFormatter::GetRemainingRawData(void*) {}

}  // namespace Kiln
