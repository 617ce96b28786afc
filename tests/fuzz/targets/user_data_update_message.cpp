// The player's data update ("KILN_UserDataUpdateMsg") as a "data" mapping the server may send
// back: bit 0 of byte 0 picks the form of the rest (JSON text, or the binary form, which keeps
// each scalar's kind). Whatever the tree, Init must take it without harm, and what the message
// then writes must read into a new one that writes the same mapping again.
#include "FuzzTarget.h"

#include "TEV/message/account/TEVUserDataUpdateMsg.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

namespace {

Kiln::String binary(const Kiln::ConfigMapping& mapping)
{
    Kiln::String out;
    mapping.SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(user_data_update_message)
{
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree =
        (data[0] & 1) ? Kiln::Config::LoadFromBinaryString(Kiln::String(text, length), Kiln::Config::COMPRESSION_NONE)
                      : Kiln::Config::LoadFromJsonString(text, length);
    TEV::UserDataUpdateMsg message;
    message.Init(tree.Get());
    const Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(0);
    if (!written)
        std::abort();
    TEV::UserDataUpdateMsg copy;
    copy.Init(written.Get());
    if (binary(*copy.CreateDataConfig(0)) != binary(*written) || copy.colorSet != message.colorSet)
        std::abort();
    return 0;
}
