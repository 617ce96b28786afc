/*
 * Gives the HTTP and websocket code its TLS client set-up, failure texts and kinds, and a deadline
 * for socket work. PrepareClientTls has to run on a stream before its handshake, since it sets
 * what the handshake checks and offers; TlsErrorText afterwards reads the verify result left on
 * the same SSL object. The watchdog's timer handler shares ownership of the state, so it may run
 * after the Watchdog itself is gone.
 */
#include "tls_client.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace wirehttp {

std::string_view UrlWithoutQuery(std::string_view url)
{
    return url.substr(0, url.find('?'));
}

std::unique_ptr<boost::asio::ssl::context> MakeClientTlsContext()
{
    std::shared_ptr<const CryptoProvider> const provider = DefaultCryptoProvider();
    // The asio context takes over the handle and frees it when destroyed, so it needs a reference
    // of its own; without it the provider's context would be released too early.
    if (provider && provider->context && SSL_CTX_up_ref(provider->context) == 1)
        return std::make_unique<boost::asio::ssl::context>(provider->context);
    return nullptr;
}

void PrepareClientTls(TlsStream& tls, const std::string& host, std::string_view alpn)
{
    SSL* const ssl = tls.native_handle();
    // The trust store is loaded only for a stream on the provider's own context; a stream on
    // another context keeps the trust it came with.
    if (std::shared_ptr<const CryptoProvider> const provider = DefaultCryptoProvider();
        provider && provider->context == SSL_get_SSL_CTX(ssl))
        provider->LoadSystemTrust();
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    // The chain's check and the name's check are OpenSSL's own, so a name that does not match
    // is reported as such; an address is matched against the certificate's IP entries.
    if (ec) {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        // Refuses a wildcard that is part of a label, such as "w*.example.com"; "*.example.com"
        // still matches.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(ssl, host.c_str());
    } else {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    }
    tls.set_verify_mode(boost::asio::ssl::verify_peer);
    SSL_set_alpn_protos(ssl, reinterpret_cast<const unsigned char*>(alpn.data()), unsigned(alpn.size()));
}

std::string TlsErrorText(const boost::system::error_code& ec, SSL* ssl)
{
    std::string text = "TLS handshake failed: " + ec.message();
    long const verify = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH) {
        X509_VERIFY_PARAM* const param = SSL_get0_param(ssl);
        const char* const name = X509_VERIFY_PARAM_get0_host(param, 0);
        // The get1 call returns a copy that has to be freed, while the host name above is
        // borrowed; OPENSSL_free accepts the null left when there is a name.
        char* const ip = name ? nullptr : X509_VERIFY_PARAM_get1_ip_asc(param);
        text += std::string(" (the certificate's name does not match ") + (name ? name : ip ? ip : "the host") + ")";
        OPENSSL_free(ip);
    } else if (verify != X509_V_OK)
        text += std::string(" (certificate: ") + X509_verify_cert_error_string(verify) + ")";
    return text;
}

ConnectionErrorKind RequestKind(SendRequestError::Stage stage, const boost::system::error_code& ec)
{
    std::optional<IoError> io;
    // Only these two categories hold operating system error numbers; a TLS or end-of-stream error
    // goes on as message text alone.
    if (ec.category() == boost::system::system_category() || ec.category() == boost::system::generic_category())
        io = IoError::FromErrorCode(ec);
    return send_request_error_kind({stage, io, ec.message()});
}

Watchdog::~Watchdog()
{
    // A handler already queued with success is not stopped by the cancel; it finds the null socket
    // and returns.
    state->socket = nullptr;
    state->timer.cancel();
}

void Watchdog::Arm(boost::asio::ip::tcp::socket& socket, std::chrono::steady_clock::time_point deadline)
{
    state->socket = &socket;
    state->deadline = deadline;
    state->fired = false;
    // With a wait ending at 10 s, a deadline of 15 s returns here and the handler waits again at
    // 10 s; a deadline of 5 s goes on and replaces the wait.
    if (state->waiting && state->timer.expiry() <= deadline)
        return;
    // A wait for a later time is cancelled by the new expiry; its handler leaves the state alone.
    state->timer.expires_at(deadline);
    wait(state);
}

void Watchdog::wait(const std::shared_ptr<State>& state)
{
    state->waiting = true;
    state->timer.async_wait([s = state](boost::system::error_code ec) {
        if (ec)
            return;
        s->waiting = false;
        if (!s->socket)
            return;
        if (std::chrono::steady_clock::now() < s->deadline) {
            s->timer.expires_at(s->deadline);
            wait(s);
            return;
        }
        s->fired = true;
        boost::system::error_code ignored;
        s->socket->cancel(ignored);
    });
}

void Watchdog::Disarm()
{
    // The fired flag stays as it is, so Fired can still be asked after disarming.
    state->socket = nullptr;
}

}  // namespace wirehttp
