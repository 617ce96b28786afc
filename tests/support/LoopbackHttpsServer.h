// The loopback HTTP server of LoopbackHttpServer.h over TLS, with a certificate and key of
// the test's (a leaf of the transport's test authority, which the client is told to trust).
// Needs OpenSSL linked.
#ifndef SKELDON_TESTS_LOOPBACK_HTTPS_SERVER_H
#define SKELDON_TESTS_LOOPBACK_HTTPS_SERVER_H

#include "LoopbackHttpServer.h"

#include <openssl/ssl.h>
#include <csignal>
#include <sys/time.h>

class LoopbackHttpsServer : public LoopbackHttpServer {
public:
    LoopbackHttpsServer(const std::string& certificate, const std::string& key)
    {
        // The TLS library writes to the socket with write(): a client that has hung up would
        // end the test process with SIGPIPE instead of failing the one write.
        std::signal(SIGPIPE, SIG_IGN);
        // Started as the client starts it, without the library's clean-up at exit: a test
        // that starts a server first would otherwise have that clean-up free the library's
        // locks under a client's network thread still running as the process ends.
        OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
        context = SSL_CTX_new(TLS_server_method());
        if (context && (SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1 ||
                        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1)) {
            SSL_CTX_free(context);
            context = nullptr;
        }
    }
    ~LoopbackHttpsServer() override
    {
        if (context)
            SSL_CTX_free(context);
    }
    bool Ok() const { return context != nullptr && Port() != 0; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }

protected:
    class TlsStream : public Stream {
    public:
        TlsStream(int socket, SSL* ssl) : Stream(socket), session(ssl) {}
        ~TlsStream() override
        {
            SSL_shutdown(session);
            SSL_free(session);
        }
        long Read(char* buffer, size_t size, Deadline end) override
        {
            if (SSL_pending(session) == 0 && !WaitReadable(fd, end))
                return 0;
            return SSL_read(session, buffer, int(size));
        }
        long Write(const char* data, size_t size) override { return SSL_write(session, data, int(size)); }

    private:
        SSL* session;
    };

    std::unique_ptr<Stream> Open(int fd, Deadline /*end*/) override
    {
        SSL* session = context ? SSL_new(context) : nullptr;
        if (!session) {
            ::close(fd);
            return nullptr;
        }
        // A handshake that stalls ends after a while instead of holding the test.
        timeval const timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL_set_fd(session, fd);
        auto stream = std::make_unique<TlsStream>(fd, session);
        if (SSL_accept(session) != 1)
            return nullptr;
        return stream;
    }

private:
    SSL_CTX* context = nullptr;
};

#endif
