/*
 * Ends the aligner's current line during layout, so what follows starts on a new one.
 */
#include "Kiln/KilnTextBrNode.h"

#include "Kiln/KilnTextAligner.h"

namespace Kiln {
namespace text {

BrNode::BrNode() = default;

BrNode::~BrNode() = default;

void BrNode::_Resize(Aligner& aligner)
{
    aligner.NextLine();
}

}  // namespace text
}  // namespace Kiln
