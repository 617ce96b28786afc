/* The native HTTP and websocket transport's C interface. The work runs on the library's own
 * network thread; these calls hand work to it or take results from it and return at once (a
 * request onto a kept plain connection, or a command to a plain websocket, that finds the
 * network thread idle is started by the call itself, up to its write). No type of the
 * libraries beneath it shows here. */
#ifndef WIREHTTP_H
#define WIREHTTP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Takes the oldest line of the transport's log queue: copies at most capacity bytes of it
 * into buffer (no terminator; the rest of a longer line is lost) and returns their number,
 * 0 when the queue is empty. When a line is returned and dropped is not null, *dropped gets
 * the number of lines lost to make room just before that line was queued. A null buffer or
 * a capacity below 16 returns 0 and queues an error line of its own. */
size_t tevhttp_pop_log(char* buffer, size_t capacity, int32_t* dropped);

/* Whether the transport's lines are also written to standard error (1, the default) or only
 * queued for tevhttp_pop_log (0): an application that empties the queue into its own log
 * keeps the terminal quiet. */
void tevhttp_set_log_to_stderr(int on);

/* An HTTP request: described on a builder, started by building it, then polled for its
 * state until that is final. Strings passed in are NUL-terminated UTF-8. What the getters
 * return stays owned by the request and valid until it is deleted. */
typedef struct HttpRequestBuilder HttpRequestBuilder;
typedef struct HttpRequest HttpRequest;

/* Setter results. */
enum {
    BUILDER_OK = 0,
    BUILDER_NULL = 1,
    BUILDER_INVALID_UTF8 = 2,
    BUILDER_INVALID_HEADER = 3,
    BUILDER_INVALID_BODY_CHANGE = 4
};

/* Request states. */
enum { COMPLETE_ERROR = 0, INITIALIZING = 1, EXECUTING = 2, DOWNLOADING = 3, COMPLETE_SUCCESS = 4 };

/* Null when the URL cannot be parsed or the method is not one of the nine standard ones
 * (matched case-sensitively). */
HttpRequestBuilder* tevhttp_new_request_builder(const char* url, const char* method);
HttpRequestBuilder* tevhttp_clone_request_builder(const HttpRequestBuilder* builder);
/* Content-Type and Content-Length are the transport's own. */
int32_t tevhttp_request_builder_set_header(HttpRequestBuilder* builder, const char* name, const char* value);
int32_t tevhttp_request_builder_set_param(HttpRequestBuilder* builder, const char* name, const char* value);
int32_t tevhttp_request_builder_set_body(HttpRequestBuilder* builder, const char* content_type, const uint8_t* body,
                                         size_t length);
void tevhttp_request_builder_delete(HttpRequestBuilder* builder);
/* Waits until the network thread has taken the request; the builder stays the caller's. */
HttpRequest* tevhttp_request_builder_build(const HttpRequestBuilder* builder);

int32_t tevhttp_request_state(const HttpRequest* request);
int32_t tevhttp_request_http_status(const HttpRequest* request);
const char* tevhttp_request_get_error(const HttpRequest* request);
const char* tevhttp_request_get_response_header_name(const HttpRequest* request, uint32_t index);
const char* tevhttp_request_get_response_header_value(const HttpRequest* request, uint32_t index);
const char* tevhttp_request_get_response_header_value_by_name(const HttpRequest* request, const char* name);
/* Not NUL-terminated; never null on success, even for an empty body. */
const uint8_t* tevhttp_request_get_response_body(const HttpRequest* request);
size_t tevhttp_request_get_response_body_size(const HttpRequest* request);
/* Stops the request where it is; its state stays as it was. */
void tevhttp_request_cancel(HttpRequest* request);
void tevhttp_request_delete(HttpRequest* request);

/* A client websocket connection. Every call returns at once: commands go to the network
 * thread through a queue, and what happened comes back as events taken by polling. */
typedef struct WsClient WsClient;

/* Event kinds: 0 none, 1 opened, 2 closed, 3 error (text), 4 message (text or bytes). */
typedef struct WsEvent {
    int32_t event_type;
    /* The payload, owned by the event; null for kinds 0, 1 and 2. A text payload ends with a
     * NUL that msg_len does not count. */
    uint8_t* msg;
    size_t msg_len;
    /* The library's own: the payload's extent (the event releases it). */
    size_t payload_capacity;
    uint8_t* payload_start;
    size_t payload_length;
} WsEvent;

/* Never null: a URL that cannot be used gives a handle whose first event is the error. */
WsClient* websocket_connect(const char* url);
void websocket_send_text(WsClient* client, const char* text);
void websocket_send_binary(WsClient* client, const uint8_t* data, size_t length);
/* Writes out everything sent so far; sends alone put nothing on the wire. */
void websocket_flush(WsClient* client);
void websocket_close(WsClient* client);
/* The next event (kind 0 when there is none), to be freed with websocket_free_event; null
 * only for a null handle. */
WsEvent* websocket_poll(WsClient* client);
size_t websocket_poll_len(WsClient* client);
/* Whether the connection has ended (or never stood): its last events may still wait to be
 * polled, behind everything it received before. */
int websocket_is_closed(WsClient* client);
void websocket_free_event(WsEvent* event);
void websocket_free(WsClient* client);

#ifdef __cplusplus
}
#endif

#endif
