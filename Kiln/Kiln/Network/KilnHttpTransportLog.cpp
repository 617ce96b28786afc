/*
 * Passes log lines between threads through one queue under a mutex. A push into a full queue
 * trades the oldest line for a count, which the next successful pop reports and resets.
 */
#include "Kiln/Network/KilnHttpTransportLog.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

struct TransportLogQueue {
    std::mutex mutex;
    std::deque<std::string> lines;
    int dropped = 0;
};

TransportLogQueue& transportLogQueue()
{
    static TransportLogQueue queue;
    return queue;
}

}  // namespace

void tevhttp_push_log(const char* line)
{
    // An empty line could not be told from an empty queue.
    if (!line || !*line)
        return;
    TransportLogQueue& queue = transportLogQueue();
    std::lock_guard<std::mutex> guard(queue.mutex);
    // With 64 lines waiting, the next push removes the first, raises dropped by one and leaves the
    // size at 64.
    if (queue.lines.size() >= kTevHttpLogCapacity) {
        queue.lines.pop_front();
        ++queue.dropped;
    }
    queue.lines.emplace_back(line, std::min<std::size_t>(std::strlen(line), 512));
}

int tevhttp_pop_log(char* buffer, int capacity, int* dropped)
{
    TransportLogQueue& queue = transportLogQueue();
    std::lock_guard<std::mutex> guard(queue.mutex);
    if (dropped)
        *dropped = 0;
    // Leaving here keeps queue.dropped, so the loss is reported with the next line returned.
    if (!buffer || capacity <= 0 || queue.lines.empty())
        return 0;
    const std::string& line = queue.lines.front();
    // What exceeds capacity is lost, since the whole line is popped below.
    const int n = static_cast<int>(std::min<std::size_t>(line.size(), static_cast<std::size_t>(capacity)));
    std::memcpy(buffer, line.data(), static_cast<std::size_t>(n));
    if (dropped)
        *dropped = queue.dropped;
    queue.dropped = 0;
    queue.lines.pop_front();
    return n;
}
