/*
 * Builds the table of login addresses on the first call that needs it and writes the custom part
 * and the selection back to the file after a change. The accessors go through
 * initialisedLoginTable, which fills the built-in addresses from the configured hosts, selects
 * index 0 and lets the file override that. A negative selection marks the table as not built, and
 * that is the state Reset goes back to. Indices are positions in one list, built-in services
 * first, so callers may hold an index only as long as the table is not rebuilt.
 */
#include "Kiln/Network/KilnLoginServer.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnLog.h"

#include "s3eFile.h"

#include <cstddef>
#include <vector>

namespace Kiln::LoginServer {

const char* const kCustomServersFile = "ram://custom_login_servers.txt";
int debugForceError = 0;

namespace {

// The built-in services, in the order of their legacy names: the production service on its
// own host, the development services in folders of another. The hosts are the game's
// configuration's ("loginHost", "loginTestHost"); these stand in without one.
const char* const kLoginHostSetting = "loginHost";
const char* const kLoginTestHostSetting = "loginTestHost";
const char* const kDefaultLoginHost = "login.skeldon.invalid";
const char* const kDefaultLoginTestHost = "login-dev.skeldon.invalid";
const char* const kBuiltInPaths[kBuiltInCount] = {
    "/egettoken.php",           "/dev/egettoken.php",      "/test/egettoken.php", "/prodhotfix/egettoken.php",
    "/marketing/egettoken.php", "/internal/egettoken.php",
};

// The configured host, trimmed; the fallback serves when there is no game, no configuration or a
// value that is empty or only blanks.
String configuredHost(const char* key, const char* fallback)
{
    BaseGame* game = GetGame();
    Config* config = game ? game->GetConfig() : nullptr;
    String host = config ? config->GetValueAsString(key) : String();
    host.Trim();
    return host.isEmpty() ? String(fallback) : host;
}

struct LoginServerTable {
    std::vector<String> urls;
    // Negative until the table is built; from then on an index into urls.
    int selected = -1;
};

LoginServerTable& loginTable()
{
    // A function-local static is made on the first call, so use from another static initialiser
    // finds it ready.
    static LoginServerTable table;
    return table;
}

// Adds the file's addresses behind the built-in ones and takes its selection. The table must
// already hold the built-in services and a valid selection, since that selection is what a bad one
// in the file falls back to.
void readCustomServers(LoginServerTable& table)
{
    s3eFile* file = s3eFileOpen(kCustomServersFile, "r");
    if (!file)
        return;
    const int before = table.selected;
    char line[512];
    // The first line is the selection, and the others are one address each, blank ones skipped. An
    // empty file leaves the table as it was.
    if (s3eFileReadString(line, sizeof line, file)) {
        table.selected = String(line).Trim().getAsInt();
        while (s3eFileReadString(line, sizeof line, file)) {
            String url(line);
            url.Trim();
            if (!url.isEmpty())
                table.urls.push_back(url);
        }
    }
    // Checked only after the addresses are in, as the selection may name one of them. With 6
    // built-in and 2 custom addresses the indices run from 0 to 7, so a stored 8 is refused.
    if (table.selected < 0 || table.selected >= int(table.urls.size()))
        table.selected = before;
    s3eFileClose(file);
    if (table.urls[size_t(table.selected)].isEmpty()) {
        LogError(String::Wrap("LoginServer"), String::Wrap("Default login server is invalid, resetting to default"));
        table.selected = before;
    }
    for (size_t i = table.urls.size(); i-- > size_t(kBuiltInCount);)
        if (table.urls[i].isEmpty())
            table.urls.erase(table.urls.begin() + std::ptrdiff_t(i));
}

LoginServerTable& initialisedLoginTable()
{
    LoginServerTable& table = loginTable();
    if (table.selected < 0) {
        String const production = configuredHost(kLoginHostSetting, kDefaultLoginHost);
        String const development = configuredHost(kLoginTestHostSetting, kDefaultLoginTestHost);
        table.urls.clear();
        for (int i = 0; i < kBuiltInCount; ++i)
            table.urls.push_back(
                String::Format("https://%s%s", (i == 0 ? production : development).c_str(), kBuiltInPaths[i]));
        // Set before the file is read: readCustomServers keeps this value as its fallback and
        // indexes urls with it.
        table.selected = 0;
        readCustomServers(table);
    }
    return table;
}

void saveCustomServers(const LoginServerTable& table)
{
    // Only custom addresses are written; the built-in ones come from the configuration at the next
    // build. With no custom address the file is just the selected index.
    String text = String::Format("%d", table.selected);
    for (size_t i = kBuiltInCount; i < table.urls.size(); ++i) {
        text.Append("\n");
        text.Append(table.urls[i]);
    }
    // Whole or not at all: a cut file would lose the developer's addresses.
    Config::WriteWholeFile(kCustomServersFile, text.c_str(), int(text.length()));
}

}  // namespace

int GetAvailableLoginServerCount()
{
    return int(initialisedLoginTable().urls.size());
}

String GetLoginServerURL(int index)
{
    const LoginServerTable& table = initialisedLoginTable();
    if (index < 0 || index >= int(table.urls.size()))
        return String();
    return table.urls[size_t(index)];
}

const char* GetLoginServerLegacyName(int index)
{
    static const char* const kNames[kBuiltInCount] = {"production", "dev",       "test",
                                                      "prodhotfix", "marketing", "internal"};
    return index >= 0 && index < kBuiltInCount ? kNames[index] : "custom";
}

int GetSelectedLoginServerIndex()
{
    return initialisedLoginTable().selected;
}

void SelectLoginServerURL(int index)
{
    LoginServerTable& table = initialisedLoginTable();
    if (index < 0 || index >= int(table.urls.size()) || index == table.selected)
        return;
    table.selected = index;
    saveCustomServers(table);
}

int AddCustomLoginServerURL(const String& url, bool select)
{
    LoginServerTable& table = initialisedLoginTable();
    // The search covers the built-in addresses too, so adding one of those returns its index below
    // kBuiltInCount and makes no duplicate.
    for (size_t i = 0; i < table.urls.size(); ++i) {
        if (table.urls[i] == url) {
            if (select)
                SelectLoginServerURL(int(i));
            return int(i);
        }
    }
    table.urls.push_back(url);
    const int index = int(table.urls.size()) - 1;
    if (select)
        table.selected = index;
    saveCustomServers(table);
    return index;
}

void SetCustomLoginServerURL(int index, const String& url)
{
    LoginServerTable& table = initialisedLoginTable();
    if (index < kBuiltInCount || index >= int(table.urls.size()))
        return;
    table.urls[size_t(index)] = url;
    saveCustomServers(table);
}

void Reset()
{
    LoginServerTable& table = loginTable();
    table.urls.clear();
    table.selected = -1;
}

}  // namespace Kiln::LoginServer
