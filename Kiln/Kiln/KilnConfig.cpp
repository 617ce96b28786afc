#include "Kiln/KilnConfig.h"

namespace Kiln {

bool Config::cipherReady = false;

void Config::Init2F()
{
    cipherReady = true;
}

}  // namespace Kiln
