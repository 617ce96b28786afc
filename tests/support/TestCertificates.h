// The transport's test authority and its leaf for 127.0.0.1 (leaf.pem, leaf.key), made once
// per process in a folder of its own (test processes run side by side) and trusted by the
// transport. For test programs that link the transport and define WIREHTTP_MAKE_TEST_CERTS.
#ifndef SKELDON_TESTS_TEST_CERTIFICATES_H
#define SKELDON_TESTS_TEST_CERTIFICATES_H

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

// The transport's hook for a test authority (its runtime header brings the network library's
// headers along, which the tests do not need).
namespace wirehttp {
bool TrustAuthorityForTests(const std::string& pemFile);
}

// The folder, or "" when the openssl command cannot make the certificates.
inline std::string LoopbackTestCertificates()
{
    static char folder[] = "/tmp/skeldon-test-certs-XXXXXX";
    static const std::string dir = [] {
        if (!mkdtemp(folder))
            return std::string();
        // The transport has read the authority by then; nothing is left behind in /tmp.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        const std::string made = folder;
        const std::string command = std::string(WIREHTTP_MAKE_TEST_CERTS) + " " + made + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !wirehttp::TrustAuthorityForTests(made + "/ca.pem"))
            return std::string();
        return made;
    }();
    return dir;
}

#endif
