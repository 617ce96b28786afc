// The compiled parts of the networking and HTTP libraries, once for the whole program: every
// file of the project is built with BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION (the top-level CMakeLists.txt), so the files that include
// them parse and optimise only the templates they use.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
