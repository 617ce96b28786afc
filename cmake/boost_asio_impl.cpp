// The compiled parts of the networking library and its TLS streams, once for the whole
// program: every file of the project is built with BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION (the top-level CMakeLists.txt), so the files that include
// them parse and optimise only the templates they use. The HTTP library's parts are compiled
// beside them (boost_beast_impl.cpp): the two in one file took as long as both apart.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
