// The credential store on this system: the documents folder's "credentials", mode 0600, one
// entry a line: "<server> <kind> <login in hex> <value in hex>". The file is read afresh for
// every call (it is small and read seldom), and written beside itself and renamed into place.
#include "s3eCredentialStore.h"

#include "IwDebug.h"
#include "s3eDocumentsLinux.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps small secrets in a text file, keyed by server, kind and login. Both public calls parse the
// whole file into a sorted map; a get copies one value out, while a set changes the map and writes
// all of it back through a temporary file. Nothing is cached between calls. A file that exists but
// cannot be read makes both calls fail, so it is not overwritten with a partial map.
const char* const kStoreName = "credentials";
// The store's own small file: anything longer is not ours.
const size_t kMaxStore = 1 << 20;

using Key = std::tuple<int32, std::string, std::string>;  // server, kind, login
using Entries = std::map<Key, std::string>;

// Accepts 1 to 32 characters of a to z and underscore. The kind is stored as plain text, so a
// space or line break in it would break the line format.
bool validKind(const char* kind)
{
    if (!kind || !*kind || std::strlen(kind) > 32)
        return false;
    for (const char* c = kind; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || *c == '_'))
            return false;
    return true;
}

// Hex keeps spaces and line breaks in a login or value from being taken for separators: "a b"
// becomes "612062". The bytes are handled as unsigned because a negative char would give a bad
// index into the digits.
std::string toHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Takes lowercase only, as toHex writes it; -1 marks any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An empty string decodes to empty and succeeds, which an entry without a login relies on. After a
// failure the output may hold part of the bytes.
bool fromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += char(high * 16 + low);
    }
    return true;
}

// Adds one entry, or returns false and leaves the map untouched. If a key occurs twice, the later
// line wins.
bool parseLine(const std::string& line, Entries& entries)
{
    const size_t a = line.find(' ');
    // A failed search is passed on as it is: npos + 1 wraps to 0 and would search from the start
    // of the line again.
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    const size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
    // Exactly three spaces are required. An empty login leaves two of them side by side: "7 token
    // 6869" has them at 1, 7 and 8, which gives login "" and value "hi".
    if (c == std::string::npos || line.find(' ', c + 1) != std::string::npos)
        return false;
    const std::string number = line.substr(0, a);
    const std::string kind = line.substr(a + 1, b - a - 1);
    char* after = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number. Its long can be wider than 32 bits, hence the range
    // check too.
    errno = 0;
    const long server = number.empty() ? 0 : std::strtol(number.c_str(), &after, 10);
    if (number.empty() || !after || *after || errno != 0 || server < INT32_MIN || server > INT32_MAX ||
        !validKind(kind.c_str()))
        return false;
    std::string login;
    std::string value;
    // An empty value means removal in s3eCredentialStoreSet and is never written, so a line that
    // has one is damaged.
    if (!fromHex(line.substr(b + 1, c - b - 1), login) || !fromHex(line.substr(c + 1), value) || value.empty() ||
        value.size() > S3E_CREDENTIAL_VALUE_MAX)
        return false;
    entries[Key(int32(server), kind, login)] = value;
    return true;
}

// False when the store exists but cannot be read: it is then not replaced either.
bool readStore(const std::string& path, Entries& entries)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    // A store that does not exist yet counts as an empty one, so the first set can create it.
    if (!f)
        return errno == ENOENT;
    // One byte over the limit, so that a file that is too long shows up as got > kMaxStore instead
    // of being cut off unnoticed.
    std::string text(kMaxStore + 1, '\0');
    const size_t got = std::fread(&text[0], 1, text.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || got > kMaxStore) {
        S3E_TRACE("CREDENTIALS", "%s is unreadable or too large and left alone", kStoreName);
        return false;
    }
    text.resize(got);
    s3eForEachLine_internal(text, [&entries](int lineNumber, const std::string& line) {
        // A damaged line does not reach the map, so the next successful write leaves it out of the
        // file for good.
        if (!parseLine(line, entries))
            S3E_TRACE("CREDENTIALS", "%s: line %d is damaged and left out", kStoreName, lineNumber);
    });
    return true;
}

// write may take only part of the text or be interrupted by a signal, so it continues from the
// bytes done so far.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeStore(const std::string& path, const Entries& entries)
{
    std::string text;
    for (const auto& [key, value] : entries)
        text += std::to_string(std::get<0>(key)) + " " + std::get<1>(key) + " " + toHex(std::get<2>(key)) + " " +
                toHex(value) + "\n";
    // In the same folder as the store, because rename replaces a file in one step only within a
    // file system. A leftover from an earlier run is removed first, or O_EXCL would make the open
    // fail.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // Created for this user alone before a byte of it is written.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The umask can take bits away from the mode given to open; fchmod sets it exactly. The fsync
    // comes before the rename so that the store's name is not given to data that has not reached
    // the disk.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    S3E_TRACE("CREDENTIALS", "%s could not be written; it stays as it was", kStoreName);
    return false;
}

}  // namespace

// A null or empty value removes the entry, and removing one that is absent succeeds. A null login
// is the same key as an empty one.
s3eResult s3eCredentialStoreSet(int32 server, const char* login, const char* kind, const char* value)
{
    const std::string path = s3eDocumentsPath_internal(kStoreName);
    const size_t length = value ? std::strlen(value) : 0;
    if (!validKind(kind) || length > S3E_CREDENTIAL_VALUE_MAX)
        return S3E_RESULT_ERROR;
    // Without a documents folder there is no store: nothing to remove, nowhere to keep.
    if (path.empty())
        return length == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
    Entries entries;
    if (!readStore(path, entries))
        return S3E_RESULT_ERROR;
    const Key key(server, kind, login ? login : "");
    const auto it = entries.find(key);
    if (length == 0) {
        if (it == entries.end())
            return S3E_RESULT_SUCCESS;
        entries.erase(it);
    } else {
        // An unchanged value is not written again, which saves the rewrite and the fsync.
        if (it != entries.end() && it->second == value)
            return S3E_RESULT_SUCCESS;
        entries[key] = value;
    }
    return writeStore(path, entries) ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

s3eBool s3eCredentialStoreGet(int32 server, const char* login, const char* kind, char* buffer, int32 size)
{
    if (!buffer || size < 1)
        return S3E_FALSE;
    // Cleared before anything can fail, so the caller has an empty string whenever a usable buffer
    // gets S3E_FALSE.
    buffer[0] = '\0';
    const std::string path = s3eDocumentsPath_internal(kStoreName);
    Entries entries;
    if (path.empty() || !validKind(kind) || !readStore(path, entries))
        return S3E_FALSE;
    const auto it = entries.find(Key(server, kind, login ? login : ""));
    // The size must include the terminator: a value of 8 characters needs 9 bytes. One that does
    // not fit is refused, not shortened.
    if (it == entries.end() || it->second.size() >= size_t(size))
        return S3E_FALSE;
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    return S3E_TRUE;
}
