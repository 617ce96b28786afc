#include "http1_io.h"

namespace wirehttp {

template boost::asio::awaitable<StepResult> H1SendAndReadHead<TlsStream>(TlsStream&, H1Io, OutgoingRequest&,
                                                                         ResponseHead&, TimePoint);
template boost::asio::awaitable<StepResult> H1ReadBody<TlsStream>(TlsStream&, H1Io, std::vector<uint8_t>&, size_t);

}  // namespace wirehttp
