// A campaign script file cut into tokens: words between spaces, tabs and line ends, "//"
// comments to the end of the line where a word may start, and double-quoted words in which
// a backslash makes the next byte literal. The file is read whole and closed before
// tokenising. The writer is the reader's counterpart: what it writes reads back the same.
#ifndef KQ_CAMPAIGN_FILE_H
#define KQ_CAMPAIGN_FILE_H

#include "Kiln/KilnFile.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <string>

namespace KQ {

class CampaignFile {
public:
    // Larger files are not script files; reading one would hold the frame for nothing.
    static constexpr uint64_t kMaxFileSize = 4u << 20;

    CampaignFile() = default;

    // A missing, unreadable, empty or oversized file gives false and leaves the file closed.
    bool OpenForRead(const char* path);
    // Reads from bytes in memory as from a file of that path (the readers' tests and fuzzing).
    void OpenForReadFromMemory(const std::string& bytes, const char* path = "");
    void Close();

    // The next token; the empty string at the end.
    Kiln::String ReadString();
    Kiln::String ReadKey() { return ReadString(); }
    // The next token read as a decimal integer: an optional sign, then digits; 0 for none.
    int ReadInt();
    float ReadFloat();
    // Whether the next token starts with "T"; the token stays to be read.
    bool ReadBool();
    void SkipSeparators();
    bool ActIsSeparator() const;
    bool EndOfFile() const { return mode == 'r' && position >= data.size(); }
    // Up to 100 bytes before the read position, for messages about the place being read.
    Kiln::String GetLastPart() const;

    // Writing: values apart by one space, the first of a line after the indent; a text with
    // a separator in it is quoted, with a backslash before each quote and backslash.
    bool OpenForWrite(const char* path);
    void WriteNL();
    void WriteIndent();
    void WriteSeparator();
    void WriteInt(int value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteString(const char* text);
    void WriteKey(const Kiln::String& key) { WriteString(key.c_str()); }

    const Kiln::String& GetPath() const { return path; }
    int GetLine() const { return line; }

private:
    char mode = 0;
    Kiln::String path;
    int line = 1;
    size_t position = 0;
    std::string data;
    Kiln::File file;
    int indent = 0;
    bool atLineStart = true;

    void write(const std::string& text);
};

}  // namespace KQ

#endif
