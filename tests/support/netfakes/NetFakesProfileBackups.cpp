/*
 * Keeps profile backups per account in memory and answers the list, upload and download messages
 * about them. An upload is stored only after ReadZipEntries has walked the archive's central
 * directory and checked each entry; a download finds the backup by name and may alter the bytes on
 * their way out. The mutex is not recursive, so Respond takes it in short blocks and releases it
 * before calling Store or Backups, which lock it themselves.
 */
#include "NetFakesProfileBackups.h"

#include <zlib.h>

#include <algorithm>

namespace netfakes {

namespace {

// Little endian: the bytes 50 4b give 0x4b50. The cast to uint8_t keeps a char of 0x80 or more
// from being sign extended. Nothing is checked here, so the caller has to know that both bytes lie
// inside the string.
uint32_t le16(std::string const& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

uint32_t le32(std::string const& bytes, size_t at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

bool inflateRaw(std::string const& packed, size_t size, std::string& out)
{
    // The output gets exactly the size the directory states, so a stream that holds more runs out
    // of room and fails.
    out.assign(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // Input and output are both complete, so one call has to reach the end of the stream; any
    // other result means the data is cut, damaged or of another size.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole;
}

// A missing data node, a missing key and a value that is not text all give the empty string.
std::string text(Node const* data, const char* key)
{
    Node const* value = data ? data->Find(key) : nullptr;
    return value && value->kind == Node::TEXT ? value->text : std::string();
}

}  // namespace

// Finds the end record, follows it to the central directory, and from each directory header to the
// entry's local header and data. A false return can leave the entries read so far in the list.
bool ReadZipEntries(std::string const& archive, std::vector<std::pair<std::string, std::string>>& entries)
{
    entries.clear();
    // The end record: 22 bytes and a comment of at most 65535 bytes at the archive's end.
    if (archive.size() < 22)
        return false;
    size_t end = std::string::npos;
    const size_t lowest = archive.size() > 22 + 65535 ? archive.size() - 22 - 65535 : 0;
    // Searches backwards from the last place where a whole end record fits. The decrement in the
    // condition makes lowest itself the last position tried: with 22 bytes, at starts at 1 and
    // position 0 is tested.
    for (size_t at = archive.size() - 22 + 1; at-- > lowest;)
        if (le32(archive, at) == 0x06054b50u) {
            end = at;
            break;
        }
    if (end == std::string::npos)
        return false;
    const uint32_t count = le16(archive, end + 10);
    size_t at = le32(archive, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > archive.size() || le32(archive, at) != 0x02014b50u)
            return false;
        const uint32_t method = le16(archive, at + 10);
        const uint32_t crc = le32(archive, at + 16);
        const uint32_t packedSize = le32(archive, at + 20);
        const uint32_t size = le32(archive, at + 24);
        const size_t nameLength = le16(archive, at + 28);
        // The name, the extra field and the comment follow the 46 byte header; together they give
        // the distance to the next one.
        const size_t skipped = nameLength + le16(archive, at + 30) + le16(archive, at + 32);
        const size_t local = le32(archive, at + 42);
        if (at + 46 + skipped > archive.size() || local + 30 > archive.size() || le32(archive, local) != 0x04034b50u)
            return false;
        const std::string name = archive.substr(at + 46, nameLength);
        // The local header has its own name and extra lengths, which may differ from the
        // directory's, so the start of the data is worked out from those.
        const size_t data = local + 30 + le16(archive, local + 26) + le16(archive, local + 28);
        if (data + packedSize > archive.size())
            return false;
        const std::string packed = archive.substr(data, packedSize);
        std::string content;
        if (method == 0)
            content = packed;
        else if (method != 8 || !inflateRaw(packed, size, content))
            return false;
        // Stored entries have had no size check before this point; inflated ones already match in
        // size and still need the CRC.
        if (content.size() != size ||
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())) != crc)
            return false;
        entries.emplace_back(name, content);
        at += 46 + skipped;
    }
    return true;
}

void ProfileBackups::SetAccount(std::string const& account)
{
    std::lock_guard<std::mutex> hold(lock);
    current = account;
}

void ProfileBackups::Store(std::string const& account, Backup backup)
{
    std::lock_guard<std::mutex> hold(lock);
    std::vector<Backup>& list = accounts[account];
    // The older backup of that name goes first, so a replaced one moves to the end: a, b and then
    // a again lists b, a.
    list.erase(std::remove_if(list.begin(), list.end(), [&](Backup const& b) { return b.name == backup.name; }),
               list.end());
    list.push_back(std::move(backup));
}

std::vector<ProfileBackups::Backup> ProfileBackups::Backups(std::string const& account) const
{
    std::lock_guard<std::mutex> hold(lock);
    // A lookup with find leaves the map unchanged, so asking for an unknown account does not
    // create it.
    const auto found = accounts.find(account);
    return found == accounts.end() ? std::vector<Backup>() : found->second;
}

void ProfileBackups::DamageDownloads(Damage kind)
{
    std::lock_guard<std::mutex> hold(lock);
    damage = kind;
}

int ProfileBackups::RefusedUploads() const
{
    std::lock_guard<std::mutex> hold(lock);
    return refused;
}

std::vector<std::pair<std::string, std::string>> ProfileBackups::LastUploadEntries() const
{
    std::lock_guard<std::mutex> hold(lock);
    return lastEntries;
}

std::vector<Node> ProfileBackups::Respond(Envelope const& envelope)
{
    const std::string id = envelope.MessageId();
    Node const* data = envelope.Data();
    if (id == "TEV_AskProfilesList") {
        Node list = Node::Sequence();
        // Backups returns a copy, so the loop runs without the lock.
        for (Backup const& backup : Backups(current))
            list.items.push_back(Node::Mapping({{"name", Node::Text(backup.name)},
                                                {"time", Node::LongLong(backup.time)},
                                                {"device", Node::Text(backup.device)}}));
        return {GameServer::LobbyEnvelope("TEV_ServerProfilesListMsg", Node::Mapping({{"list", list}}))};
    }
    if (id == "TEV_UploadProfileMsg") {
        Backup backup;
        backup.name = text(data, "name");
        backup.device = text(data, "device");
        backup.file = text(data, "file");
        // Without these keys the time stays 0 and the record stays an empty mapping.
        if (Node const* tm = data ? data->Find("tm") : nullptr)
            backup.time = tm->integer;
        if (Node const* conf = data ? data->Find("conf") : nullptr)
            backup.conf = *conf;
        std::vector<std::pair<std::string, std::string>> entries;
        // A refused upload only raises the counter; the entries of the last good upload stay as
        // they were.
        if (!ReadZipEntries(backup.file, entries)) {
            std::lock_guard<std::mutex> hold(lock);
            ++refused;
            return {};
        }
        {
            // This block has to end before Store, which takes the same lock and would otherwise
            // block forever.
            std::lock_guard<std::mutex> hold(lock);
            lastEntries = entries;
        }
        Store(current, std::move(backup));
        return {GameServer::LobbyEnvelope("TEV_UploadProfileAck", Node::Mapping())};
    }
    if (id == "TEV_AskDownloadProfileMsg") {
        const std::string name = text(data, "name");
        Damage kind;
        {
            std::lock_guard<std::mutex> hold(lock);
            // Copied under the lock, so one download sees a single kind even if the test changes
            // it meanwhile.
            kind = damage;
        }
        for (Backup const& backup : Backups(current)) {
            if (backup.name != name)
                continue;
            // The damage is done to a copy, so the stored backup stays whole for later downloads.
            // Cutting 101 bytes leaves 50. A name the account does not have falls through to the
            // empty answer.
            std::string file = backup.file;
            if (kind == NOT_AN_ARCHIVE)
                file = "these bytes are no archive";
            else if (kind == TRUNCATED)
                file = file.substr(0, file.size() / 2);
            return {GameServer::LobbyEnvelope(
                "TEV_DownloadProfileMsg",
                Node::Mapping({{"file", Node::Text(file)}, {"name", Node::Text(name)}, {"conf", backup.conf}}))};
        }
    }
    return {};
}

}  // namespace netfakes
