// nghttpd, the nghttp2 project's own server, started on loopback with the test certificates
// for the life of one object: a server that is not ours, for the transport's interop test and
// for the HTTP/2 benchmarks' floor.
#ifndef WIREHTTP_TESTS_WIRE_NGHTTPD_H
#define WIREHTTP_TESTS_WIRE_NGHTTPD_H

#include "WireLoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

// Runs nghttpd as a child process from construction to destruction. The constructor picks a port,
// spawns the program and connects to the port until something answers; a child that exits or stays
// silent is replaced by one on a newly picked port, up to five tries. The pid field carries the
// state between the methods: above 0 while there is a child to signal and reap, -1 otherwise.
// Running() has to be checked before Port() or Url() is used, since a failed start leaves the last
// port tried in place.
extern char** environ;

namespace wiretest {

class Nghttpd {
public:
    // Serves the files under `root`; uploads are echoed back.
    Nghttpd(const std::string& certificates, const std::string& root)
    {
        for (int tries = 0; tries < 5 && pid <= 0; ++tries) {
            port = freePort();
            std::string const portText = std::to_string(port);
            std::string const key = certificates + "/leaf.key";
            std::string const cert = certificates + "/leaf.pem";
            std::string const docs = "--htdocs=" + root;
            // These pointers borrow from the strings above, which must live until posix_spawnp has
            // returned.
            const char* argv[] = {"nghttpd",        "--address=127.0.0.1", "--echo-upload", docs.c_str(),
                                  portText.c_str(), key.c_str(),           cert.c_str(),    nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t child = -1;
            if (posix_spawnp(&child, "nghttpd", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
                child = -1;
            posix_spawn_file_actions_destroy(&actions);
            // A failed spawn is not tried again on another port; Running() then stays false.
            if (child <= 0)
                return;
            pid = child;
            if (!listening(std::chrono::milliseconds(5000))) {
                // Ends a child that is alive but never answered. For one that exited, pid is
                // already -1 and this does nothing.
                stop();
                continue;
            }
        }
    }
    ~Nghttpd() { stop(); }
    Nghttpd(const Nghttpd&) = delete;
    Nghttpd& operator=(const Nghttpd&) = delete;

    bool Running() const { return pid > 0; }
    uint16_t Port() const { return port; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }

private:
    // A port the system hands out, closed again for the server to take (tried again when
    // another process takes it first).
    static uint16_t freePort()
    {
        uint16_t free = 0;
        int const fd = ListenOnLoopback(free, 1);
        ::close(fd);
        return free;
    }
    bool listening(std::chrono::milliseconds limit)
    {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // Returns 0 while the child runs. Once it has exited, this call also reaps it, so pid
            // is cleared: stop() must not signal a number the system may reuse.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool const up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (up)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void stop()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        // Up to 200 waits of 10 ms give the child about 2 seconds to end after SIGTERM.
        for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the loop already reaped the child, this returns -1 instead of 0 and SIGKILL is
        // skipped.
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    pid_t pid = -1;
    uint16_t port = 0;
};

}  // namespace wiretest

#endif
