// A forced line break ("br" in markup).
#ifndef KILN_TEXT_BR_NODE_H
#define KILN_TEXT_BR_NODE_H

#include "Kiln/KilnTextNode.h"

namespace Kiln {
namespace text {

class BrNode : public Node {
public:
    BrNode();
    ~BrNode() override;

protected:
    void _Resize(Aligner& aligner) override;
};

}  // namespace text
}  // namespace Kiln

#endif
