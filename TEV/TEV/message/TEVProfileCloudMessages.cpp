/*
 * Turns the backup messages into configuration mappings and back, and registers their classes
 * before main starts. Reading is lenient: the fields are taken by key, and a missing key leaves
 * the member as it was, so a freshly built message shows its defaults. Writing begins with a new
 * mapping, to which the members are added under the keys that Init reads. The list message passes
 * its entries through ServerProfileInfo, while the upload message can also fill its archive bytes
 * from a file on disk, which has to happen before the body is created.
 */
#include "TEV/message/TEVProfileCloudMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnFile.h"

#include "IwDebug.h"

#include <string>
#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskProfilesList, "TEV_AskProfilesList");
KILN_DEFINE_CLASS_NAME(ServerProfilesListMsg, "TEV_ServerProfilesListMsg");
KILN_DEFINE_CLASS_NAME(AskDownloadProfileMsg, "TEV_AskDownloadProfileMsg");
KILN_DEFINE_CLASS_NAME(DownloadProfileMsg, "TEV_DownloadProfileMsg");
KILN_DEFINE_CLASS_NAME(UploadProfileMsg, "TEV_UploadProfileMsg");
KILN_DEFINE_CLASS_NAME(UploadProfileAck, "TEV_UploadProfileAck");

bool AskProfilesList::_registeredInMessageFactory = false;
bool ServerProfilesListMsg::_registeredInMessageFactory = false;
bool AskDownloadProfileMsg::_registeredInMessageFactory = false;
bool DownloadProfileMsg::_registeredInMessageFactory = false;
bool UploadProfileMsg::_registeredInMessageFactory = false;
bool UploadProfileAck::_registeredInMessageFactory = false;

namespace {

// The flags above have constant initialisers, so they are set to false before this lambda runs and
// cannot overwrite its results.
const bool kProfileCloudMessagesRegistered = [] {
    AskProfilesList::_registeredInMessageFactory = Msg::Register<AskProfilesList>();
    ServerProfilesListMsg::_registeredInMessageFactory = Msg::Register<ServerProfilesListMsg>();
    AskDownloadProfileMsg::_registeredInMessageFactory = Msg::Register<AskDownloadProfileMsg>();
    DownloadProfileMsg::_registeredInMessageFactory = Msg::Register<DownloadProfileMsg>();
    UploadProfileMsg::_registeredInMessageFactory = Msg::Register<UploadProfileMsg>();
    UploadProfileAck::_registeredInMessageFactory = Msg::Register<UploadProfileAck>();
    return true;
}();

Ptr<Kiln::ConfigMapping> emptyBody()
{
    return Ptr<Kiln::ConfigMapping>(new Kiln::ConfigMapping);
}

// The configuration node under "conf", shared; the one held before is let go.
void readConf(Kiln::ConfigMapping* body, Ptr<Kiln::ConfigMapping>& conf)
{
    // A null body or one without "conf" leaves the held node in place, so a message filled twice
    // can keep the configuration of its first body.
    if (body && body->HasKey("conf"))
        conf = Msg::ReadMapping(body, "conf");
}

}  // namespace

void ServerProfileInfo::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "name", name);
    Msg::ReadIfPresent(body, "time", time);
    Msg::ReadIfPresent(body, "device", device);
}

Ptr<Kiln::ConfigMapping> ServerProfileInfo::CreateDataConfig(int) const
{
    Ptr<Kiln::ConfigMapping> body = emptyBody();
    Msg::Write(*body, "name", name);
    Msg::Write(*body, "time", time);
    Msg::Write(*body, "device", device);
    return body;
}

AskProfilesList::AskProfilesList() : NetMessageObject(NO_SESSION_ID, false) {}

Ptr<Kiln::ConfigMapping> AskProfilesList::CreateDataConfig(int)
{
    return emptyBody();
}

ServerProfilesListMsg::ServerProfilesListMsg()
    : NetMessageObject(NO_SESSION_ID, false), list(std::make_unique<std::vector<ServerProfileInfo>>())
{
}

// The copy gets a vector of its own, so entries added to either message later do not show in the
// other. Dereferencing the source's pointer relies on it not being null.
ServerProfilesListMsg::ServerProfilesListMsg(const ServerProfilesListMsg& other)
    : NetMessageObject(other), list(std::make_unique<std::vector<ServerProfileInfo>>(*other.list))
{
}

// Delegating to the default constructor first gives this message an empty vector to trade. After
// the swap the source holds that vector, not a null pointer, and can still be read, copied or
// filled.
ServerProfilesListMsg::ServerProfilesListMsg(ServerProfilesListMsg&& other) noexcept : ServerProfilesListMsg()
{
    NetMessageObject::Swap(other);
    list.swap(other.list);
}

ServerProfilesListMsg& ServerProfilesListMsg::operator=(const ServerProfilesListMsg& other)
{
    if (this != &other) {
        // Copying into the vector already held keeps the pointer itself unchanged; the previous
        // entries are replaced, not added to.
        NetMessageObject::operator=(other);
        *list = *other.list;
    }
    return *this;
}

ServerProfilesListMsg& ServerProfilesListMsg::operator=(ServerProfilesListMsg&& other) noexcept
{
    // An exchange, not a release: the source ends up with this message's former entries, and both
    // list pointers stay non-null.
    NetMessageObject::Swap(other);
    list.swap(other.list);
    return *this;
}

void ServerProfilesListMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body || !body->HasKey("list"))
        return;
    // Entries are appended, so a message holding 3 backups that reads a body of 2 ends with 5. The
    // info object is created inside the loop so that an entry without "device" gets an empty one
    // and not its predecessor's.
    for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq("list")) {
        ServerProfileInfo info;
        info.Init(entry.Get());
        list->push_back(std::move(info));
    }
}

Ptr<Kiln::ConfigMapping> ServerProfilesListMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = emptyBody();
    Ptr<Kiln::ConfigSequence> entries(new Kiln::ConfigSequence);
    for (const ServerProfileInfo& info : *list)
        entries->Add(info.CreateDataConfig(version).Get());
    // Added even when there are no entries: an empty sequence says that no backups exist, and Init
    // then finds the key and appends nothing.
    body->Add("list", entries.Get());
    return body;
}

AskDownloadProfileMsg::AskDownloadProfileMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void AskDownloadProfileMsg::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "name", name);
}

Ptr<Kiln::ConfigMapping> AskDownloadProfileMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body = emptyBody();
    Msg::Write(*body, "name", name);
    return body;
}

DownloadProfileMsg::DownloadProfileMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void DownloadProfileMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "file", file);
    Msg::ReadIfPresent(body, "name", name);
    readConf(body, conf);
}

Ptr<Kiln::ConfigMapping> DownloadProfileMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body = emptyBody();
    Msg::Write(*body, "file", file);
    Msg::Write(*body, "name", name);
    // The key is left out when there is no configuration, which matches readConf, where a missing
    // key means nothing to read.
    if (conf)
        body->Add("conf", conf.Get());
    return body;
}

UploadProfileMsg::UploadProfileMsg() : NetMessageObject(NO_SESSION_ID, false) {}

// Reads the archive into a local buffer and assigns the member as the last step, so the earlier
// failure returns leave a previously loaded archive untouched.
bool UploadProfileMsg::SetFile(const Kiln::String& path)
{
    Kiln::File archive;
    if (!archive.open(path.c_str(), "rb")) {
        S3E_TRACE("TEV", "UploadProfileMsg: the archive %s cannot be opened; nothing to upload", path.c_str());
        return false;
    }
    const int size = archive.getFileSize();
    // Checked before the conversion to size_t below: a size of -1 would become the largest size_t
    // value and the buffer's construction would throw.
    if (size < 0) {
        archive.close();
        S3E_TRACE("TEV", "UploadProfileMsg: the archive %s has no size; nothing to upload", path.c_str());
        return false;
    }
    std::string bytes(size_t(size), '\0');
    if (size > 0 && !archive.read(bytes.data(), size)) {
        S3E_TRACE("TEV", "UploadProfileMsg: the archive %s could not be read whole; nothing to upload", path.c_str());
        return false;
    }
    archive.close();
    // The length is passed explicitly because zip data may contain NUL bytes, at which a plain C
    // string would end.
    file = Kiln::String(bytes.data(), size);
    return true;
}

void UploadProfileMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "file", file);
    Msg::ReadIfPresent(body, "name", name);
    Msg::ReadIfPresent(body, "device", device);
    Msg::ReadIfPresent(body, "tm", tm);
    readConf(body, conf);
}

Ptr<Kiln::ConfigMapping> UploadProfileMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body = emptyBody();
    Msg::Write(*body, "file", file);
    Msg::Write(*body, "name", name);
    Msg::Write(*body, "device", device);
    Msg::Write(*body, "tm", tm);
    if (conf)
        body->Add("conf", conf.Get());
    return body;
}

UploadProfileAck::UploadProfileAck() : NetMessageObject(NO_SESSION_ID, false) {}

Ptr<Kiln::ConfigMapping> UploadProfileAck::CreateDataConfig(int)
{
    // The body is an empty mapping, not null, as in AskProfilesList; the message's name carries
    // all the meaning.
    return emptyBody();
}

}  // namespace TEV
