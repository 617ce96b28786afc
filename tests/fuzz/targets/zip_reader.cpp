// Zip archives read from a file by the wrapper: its entries listed, and each (the first
// sixteen) opened and read out.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "ziputils.h"

#include <ostream>
#include <streambuf>

namespace fuzz_zip_reader {

// Counts what is written and keeps none of it.
class Sink : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace fuzz_zip_reader

SKELDON_FUZZ_TARGET(zip_reader)
{
    const std::string name = skeldon::fuzz::WriteInput("archive.zip", data, size);
    ziputils::unzipper reader;
    if (!reader.open((skeldon::fuzz::Home() / name).c_str()))
        return 0;
    fuzz_zip_reader::Sink sink;
    std::ostream out(&sink);
    int opened = 0;
    for (const std::string& entry : std::vector<std::string>(reader.getFiles())) {
        if (++opened > 16)
            break;
        if (reader.openEntry(entry.c_str())) {
            reader.getEntrySize();
            reader >> out;
            reader.closeEntry();
        }
    }
    reader.close();
    return 0;
}
