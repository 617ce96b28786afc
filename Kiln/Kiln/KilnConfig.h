// The configuration tree: the one data tree of configuration files, options, catalogues
// and messages.
#ifndef KILN_CONFIG_H
#define KILN_CONFIG_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class Config : public RefCount {
public:
    // Prepares the block cipher of the binary form; the application object calls it once.
    static void Init2F();
    static bool IsCipherReady() { return cipherReady; }

private:
    static bool cipherReady;
};

}  // namespace Kiln

#endif
