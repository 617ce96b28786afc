// The HTTP transport's own log lines: a bounded queue the transport fills from any thread
// and the framework empties once per frame. When the queue is full the oldest line goes
// and the loss is counted, so the reader can say how many lines it missed.
#ifndef KILN_HTTP_TRANSPORT_LOG_H
#define KILN_HTTP_TRANSPORT_LOG_H

#include <cstddef>

// Lines kept before the oldest is dropped.
inline constexpr std::size_t kTevHttpLogCapacity = 64;

// Queues one line (cut at 512 bytes); an empty line is not queued.
void tevhttp_push_log(const char* line);

// Takes the oldest line: copies at most capacity bytes into buffer (no terminator) and
// returns their number, 0 when the queue is empty. *dropped gets the lines lost since the
// previous pop that returned a line.
int tevhttp_pop_log(char* buffer, int capacity, int* dropped);

#endif
