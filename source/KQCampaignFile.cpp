/*
 * Reads and writes text as tokens parted by whitespace. Reading takes the whole input into memory
 * and moves a position through it, while writing goes straight to the open file. The mode, 'r',
 * 'w' or 0 for closed, decides whether ReadString and write do anything. Each value written first
 * calls WriteSeparator, which sets it apart from the one before.
 */
#include "KQCampaignFile.h"

#include "s3eFile.h"

#include <cstdio>
#include <cstdlib>

namespace KQ {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool CampaignFile::OpenForRead(const char* name)
{
    // The mode stays 0 until the whole file is in memory, so after a failed open ReadString
    // returns empty strings.
    mode = 0;
    path = Kiln::String(name ? name : "");
    s3eFile* file = name ? s3eFileOpen(name, "rb") : nullptr;
    if (!file)
        return false;
    int32 const size = s3eFileGetSize(file);
    // An empty file counts as a failure. The sign is tested before the cast, which would turn a
    // negative size into a huge one.
    bool ok = size > 0 && uint64_t(size) <= kMaxFileSize;
    if (ok) {
        data.resize(size_t(size));
        ok = s3eFileRead(&data[0], 1, uint32(size), file) == uint32(size);
    }
    s3eFileClose(file);
    if (!ok) {
        data.clear();
        return false;
    }
    position = 0;
    line = 1;
    mode = 'r';
    return true;
}

void CampaignFile::OpenForReadFromMemory(const std::string& bytes, const char* name)
{
    path = Kiln::String(name ? name : "");
    // Input over the limit is replaced by empty data and still opens, so reads then find the end
    // at once.
    data = bytes.size() <= kMaxFileSize ? bytes : std::string();
    position = 0;
    line = 1;
    mode = 'r';
}

bool CampaignFile::ActIsSeparator() const
{
    return position < data.size() && isSeparator(data[position]);
}

void CampaignFile::SkipSeparators()
{
    // Whitespace and comments are skipped in turn until a pass moves nothing, which handles
    // several comment lines in a row. Comments are recognized only here, before a token: a//b
    // stays one token.
    for (;;) {
        size_t const before = position;
        while (position < data.size() && isSeparator(data[position])) {
            if (data[position] == '\n')
                ++line;
            ++position;
        }
        if (position + 1 < data.size() && data[position] == '/' && data[position + 1] == '/') {
            size_t const end = data.find('\n', position);
            position = end == std::string::npos ? data.size() : end + 1;
        }
        if (position == before)
            return;
    }
}

Kiln::String CampaignFile::ReadString()
{
    SkipSeparators();
    if (mode != 'r' || position >= data.size())
        return Kiln::String();
    std::string token;
    if (data[position] == '"') {
        ++position;
        while (position < data.size() && data[position] != '"') {
            // A backslash makes the next character literal: \" gives a quote and \n the letter n,
            // not a line break.
            if (data[position] == '\\' && position + 1 < data.size())
                ++position;
            else if (data[position] == '\\') {
                // A backslash as the very last byte has nothing to escape; it is dropped and ends
                // the token.
                ++position;
                break;
            }
            token += data[position++];
        }
        // Steps over the closing quote; a token that lacks one simply ends with the data.
        if (position < data.size())
            ++position;
    } else {
        size_t const start = position;
        while (position < data.size() && !isSeparator(data[position]))
            ++position;
        token.assign(data, start, position - start);
    }
    return Kiln::String(token.data(), int(token.size()));
}

int CampaignFile::ReadInt()
{
    // Text that doesn't start with a number gives 0, and so does the end of the data.
    return std::atoi(ReadString().c_str());
}

float CampaignFile::ReadFloat()
{
    return float(std::atof(ReadString().c_str()));
}

bool CampaignFile::ReadBool()
{
    SkipSeparators();
    return position < data.size() && data[position] == 'T';
}

void CampaignFile::Close()
{
    // Only writing holds a file open; one being read was closed as soon as it was loaded.
    if (mode == 'w')
        file.close();
    mode = 0;
}

bool CampaignFile::OpenForWrite(const char* name)
{
    // Ends any earlier writing and sets the mode to 0, so if the open fails, later writes are
    // dropped.
    Close();
    path = Kiln::String(name ? name : "");
    if (!name || !file.open(name, "w"))
        return false;
    mode = 'w';
    indent = 0;
    atLineStart = true;
    return true;
}

void CampaignFile::write(const std::string& text)
{
    if (mode == 'w' && !text.empty())
        file.write(text.data(), int(text.size()));
}

void CampaignFile::WriteNL()
{
    write("\n");
    atLineStart = true;
}

void CampaignFile::WriteIndent()
{
    // A negative indent counts as 0, since the cast would otherwise ask for an enormous string.
    write(std::string(size_t(indent > 0 ? indent : 0), ' '));
}

void CampaignFile::WriteSeparator()
{
    // With an indent of 2, writing 5 and then 7 on a fresh line gives two spaces, 5, one space and
    // 7.
    if (atLineStart) {
        WriteIndent();
        atLineStart = false;
    } else {
        write(" ");
    }
}

void CampaignFile::WriteInt(int value)
{
    WriteSeparator();
    write(std::to_string(value));
}

void CampaignFile::WriteFloat(float value)
{
    WriteSeparator();
    char text[64];
    // Six decimals are kept, so 0.5 becomes 0.500000. The largest float has 39 digits before the
    // point, which fits the buffer.
    std::snprintf(text, sizeof text, "%f", double(value));
    write(text);
}

void CampaignFile::WriteBool(bool value)
{
    WriteSeparator();
    write(value ? "T" : "F");
}

void CampaignFile::WriteString(const char* text)
{
    WriteSeparator();
    std::string const plain(text ? text : "");
    bool quoted = false;
    // Only text containing whitespace needs quotes, and escapes are added only inside them: say
    // "hi" is written as "say \"hi\"", which ReadString turns back.
    for (char c : plain)
        quoted = quoted || isSeparator(c);
    if (!quoted) {
        write(plain);
        return;
    }
    std::string out("\"");
    for (char c : plain) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    write(out);
}

Kiln::String CampaignFile::GetLastPart() const
{
    // Gives up to 100 bytes just before the read position: at 250, bytes 150 to 249.
    size_t const at = position < data.size() ? position : data.size();
    size_t const from = at > 100 ? at - 100 : 0;
    return Kiln::String(data.data() + from, int(at - from));
}

}  // namespace KQ
