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

#ifdef __cplusplus
}
#endif

#endif
