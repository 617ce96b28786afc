/*
 * Wraps the C websocket handle and its events so that each is released by the object that owns it.
 * Poll takes one event from the transport, logs openings, closings and errors, and passes the
 * event on to the caller. A null handle is a valid state in which sending and flushing do nothing
 * and polling gives an empty event.
 */
#include "Kiln/Network/KilnWebSocket.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "s3eTimer.h"
#include "wirehttp.h"

#include <utility>

namespace Kiln {

// The old event is not freed here: it moves into other and goes when other is destroyed.
WebSocketEvent& WebSocketEvent::operator=(WebSocketEvent&& other) noexcept
{
    std::swap(event, other.event);
    return *this;
}

WebSocketEvent::~WebSocketEvent()
{
    if (event)
        websocket_free_event(event);
}

int WebSocketEvent::GetEventType() const
{
    return event ? event->event_type : 0;
}

char const* WebSocketEvent::GetMsg() const
{
    return event && event->msg ? reinterpret_cast<char const*>(event->msg) : "";
}

std::size_t WebSocketEvent::GetMsgLen() const
{
    return event && event->msg ? event->msg_len : 0;
}

WebSocket::WebSocket(char const* url) : handle(websocket_connect(url ? url : ""))
{
    // The connection token rides in the query: it never reaches the log.
    LogInfo(String("WS"), String::Format("Created %s", urlForLog(url).c_str()));
}

WebSocket& WebSocket::operator=(WebSocket&& other) noexcept
{
    std::swap(handle, other.handle);
    return *this;
}

// The order matters: flush while the connection is still open, then close, and free last, since
// the handle cannot be used after that.
WebSocket::~WebSocket()
{
    if (!handle)
        return;
    websocket_flush(handle);
    websocket_close(handle);
    websocket_free(handle);
    LogInfo(String("WS"), String("Destroyed"));
}

void WebSocket::SendText(char const* text)
{
    if (handle && text)
        websocket_send_text(handle, text);
}

void WebSocket::SendBinary(unsigned char const* data, std::size_t length)
{
    if (handle && data)
        websocket_send_binary(handle, data, length);
}

void WebSocket::Flush()
{
    if (handle)
        websocket_flush(handle);
}

std::size_t WebSocket::PendingEvents() const
{
    return handle ? websocket_poll_len(handle) : 0;
}

// A socket without a handle counts as ended, so a loop waiting for the end does not wait on it for
// ever.
bool WebSocket::HasEnded() const
{
    return !handle || websocket_is_closed(handle) != 0;
}

WebSocketEvent WebSocket::Poll()
{
    if (!handle)
        return WebSocketEvent();
    const uint64_t now = static_cast<uint64_t>(s3eTimerGetUTC());
    // The first poll has no earlier time to compare with. Testing now > lastPollTime keeps the
    // unsigned subtraction from wrapping when the clock is set back. A gap of 12500 ms is logged
    // as 12 seconds; one of exactly 5000 is not logged.
    if (lastPollTime != 0 && now > lastPollTime && now - lastPollTime > kStallWarningMs)
        LogInfo(String("WS"), String::Format("Did not poll websocket for %llu seconds",
                                             static_cast<unsigned long long>((now - lastPollTime) / 1000)));
    lastPollTime = now;
    WebSocketEvent event(websocket_poll(handle));
    switch (event.GetEventType()) {
    case 3:
        // The precision limits the print to the event's length, so the text needs no terminator.
        LogError(String("WS"),
                 String::Format("Connection error: %.*s", static_cast<int>(event.GetMsgLen()), event.GetMsg()));
        break;
    case 2:
        LogInfo(String("WS"), String("Connection closed"));
        break;
    case 1:
        LogInfo(String("WS"), String("Connection opened"));
        break;
    default:
        break;
    }
    return event;
}

}  // namespace Kiln
