// The engine's owner of one transport websocket and of each event polled from it. Releasing
// the handle flushes, closes and frees it; a poll after a long gap says so, since a stalled
// frame loop is what makes the server give up on the client.
#ifndef KILN_WEB_SOCKET_H
#define KILN_WEB_SOCKET_H

#include <cstddef>
#include <cstdint>

struct WsClient;
struct WsEvent;

namespace Kiln {

class WebSocketEvent {
public:
    explicit WebSocketEvent(WsEvent* event = nullptr) : event(event) {}
    WebSocketEvent(WebSocketEvent&& other) noexcept : event(other.event) { other.event = nullptr; }
    WebSocketEvent& operator=(WebSocketEvent&& other) noexcept;
    WebSocketEvent(WebSocketEvent const&) = delete;
    WebSocketEvent& operator=(WebSocketEvent const&) = delete;
    ~WebSocketEvent();

    // 0 none, 1 opened, 2 closed, 3 error, 4 message.
    int GetEventType() const;
    // Never null: an empty C string without bytes.
    char const* GetMsg() const;
    std::size_t GetMsgLen() const;

private:
    WsEvent* event;
};

class WebSocket {
public:
    static constexpr uint64_t kStallWarningMs = 5000;

    WebSocket() = default;
    explicit WebSocket(char const* url);
    WebSocket(WebSocket&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    // Exchanges the handles; each side keeps its last poll time.
    WebSocket& operator=(WebSocket&& other) noexcept;
    WebSocket(WebSocket const&) = delete;
    WebSocket& operator=(WebSocket const&) = delete;
    ~WebSocket();

    bool IsEmpty() const { return handle == nullptr; }
    void SendText(char const* text);
    void SendBinary(unsigned char const* data, std::size_t length);
    void Flush();
    WebSocketEvent Poll();
    // The events not yet polled, and whether the connection has ended (its last events may
    // still wait behind them).
    std::size_t PendingEvents() const;
    bool HasEnded() const;

private:
    WsClient* handle = nullptr;
    // Milliseconds since the epoch; 0 until the first poll.
    uint64_t lastPollTime = 0;
};

}  // namespace Kiln

#endif
