// The process-wide table of login-server addresses: six built-in services and the custom
// addresses a developer adds from the console, kept with the selection in
// "ram://custom_login_servers.txt". Main thread only.
#ifndef KILN_LOGIN_SERVER_H
#define KILN_LOGIN_SERVER_H

#include "Kiln/KilnString.h"

namespace Kiln::LoginServer {

// Indices below this are the built-in services.
constexpr int kBuiltInCount = 6;
extern const char* const kCustomServersFile;

// A login error the client is to pretend it got (0: none); set from the developer console.
extern int debugForceError;

int GetAvailableLoginServerCount();
// Empty for an index outside the table.
String GetLoginServerURL(int index);
// "production", "dev", "test", "prodhotfix", "marketing", "internal"; "custom" otherwise.
const char* GetLoginServerLegacyName(int index);
int GetSelectedLoginServerIndex();
// Selects an index inside the table and writes the file; anything else changes nothing.
void SelectLoginServerURL(int index);
// The index of an equal address (built-in ones included), else of the newly added one;
// with select set that index becomes the selection.
int AddCustomLoginServerURL(const String& url, bool select);
// Replaces a custom address; built-in and unknown indices are left alone.
void SetCustomLoginServerURL(int index, const String& url);
// Forgets the table: the next call builds it again from the file (a new documents folder).
void Reset();

}  // namespace Kiln::LoginServer

#endif
