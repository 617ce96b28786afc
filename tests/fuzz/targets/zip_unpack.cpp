// Zip archives received over the network (language packs, downloads), unpacked from memory
// into the documents folder; the folder is emptied again after each input.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnUnzip.h"

SKELDON_FUZZ_TARGET(zip_unpack)
{
    skeldon::fuzz::Home();
    Kiln::Unzip::Unpack(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size),
                        Kiln::String("unzipped/"));
    skeldon::fuzz::Remove("unzipped");
    return 0;
}
