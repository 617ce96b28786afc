#include "KQOrdinalToken.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(OrdinalToken, "OrdinalToken");

OrdinalToken::OrdinalToken() = default;

OrdinalToken::~OrdinalToken() = default;

}  // namespace KQ
