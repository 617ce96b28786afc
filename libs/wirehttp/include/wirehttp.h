/* The native HTTP and websocket transport's C interface. Everything runs on the library's
 * own network thread; these calls hand work to it or take results from it and return at
 * once. No type of the libraries beneath it shows here. */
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
    /* The library's own: what releases the payload. */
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
void websocket_free_event(WsEvent* event);
void websocket_free(WsClient* client);

#ifdef __cplusplus
}
#endif

#endif
