// A TCP listener on 127.0.0.1 at a port the system picks, for the transport's loopback
// servers in tests and benchmarks.
#ifndef WIREHTTP_TESTS_WIRE_LOOPBACK_LISTENER_H
#define WIREHTTP_TESTS_WIRE_LOOPBACK_LISTENER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace wiretest {

// The listening socket (made with the flags ::socket takes beside SOCK_STREAM) and its port.
inline int ListenOnLoopback(uint16_t& port, int backlog, int flags = 0)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM | flags, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, backlog);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace wiretest

#endif
