// The game server's side of profile backups, for the fake game server: it keeps each
// account's backups (name, time, device, the zip archive's bytes and the profile record),
// answers the list request with them, stores an upload when its archive opens with the
// fake's own zip reader (every entry's content checked against its CRC) and acknowledges
// it, and answers a download request with the stored backup, or with damaged bytes when the
// test asks for them. The account is the one the test names; a backup of a name replaces
// the account's older one of that name.
#ifndef NETFAKES_PROFILE_BACKUPS_H
#define NETFAKES_PROFILE_BACKUPS_H

#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace netfakes {

// The entries of a zip archive (name, content) in the order of its central directory; false
// when the bytes are no archive, an entry uses a method other than stored or deflate, or a
// content does not match its size or CRC.
bool ReadZipEntries(std::string const& archive, std::vector<std::pair<std::string, std::string>>& entries);

class ProfileBackups {
public:
    struct Backup {
        std::string name;
        int64_t time = 0;
        std::string device;
        std::string file;
        Node conf = Node::Mapping();
    };

    enum Damage {
        // The stored bytes go out as they are.
        INTACT = 0,
        // Text that is no archive at all.
        NOT_AN_ARCHIVE = 1,
        // The archive cut in half.
        TRUNCATED = 2,
    };

    // The account the following requests come from.
    void SetAccount(std::string const& account);
    void Store(std::string const& account, Backup backup);
    std::vector<Backup> Backups(std::string const& account) const;
    // Downloads from now on.
    void DamageDownloads(Damage damage);
    // Uploads whose archive did not open: not stored, not acknowledged.
    int RefusedUploads() const;
    // The entries of the last stored upload as the fake read them.
    std::vector<std::pair<std::string, std::string>> LastUploadEntries() const;

    // The envelopes that answer one received envelope (none for other messages); for
    // GameServer::AnswerWith, which calls it on the server's thread.
    std::vector<Node> Respond(Envelope const& envelope);

private:
    mutable std::mutex lock;
    std::string current;
    std::map<std::string, std::vector<Backup>> accounts;
    Damage damage = INTACT;
    int refused = 0;
    std::vector<std::pair<std::string, std::string>> lastEntries;
};

}  // namespace netfakes

#endif
