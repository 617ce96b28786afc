// The compiled parts of the HTTP and websocket library, once for the whole program (see
// boost_asio_impl.cpp).
#include <boost/beast/src.hpp>
