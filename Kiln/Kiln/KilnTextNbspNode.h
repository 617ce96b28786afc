// A non-breaking space ("n" in markup): as wide as a space, but never a break opportunity
// and never dropped at a line start.
#ifndef KILN_TEXT_NBSP_NODE_H
#define KILN_TEXT_NBSP_NODE_H

#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextNode.h"

namespace Kiln {
namespace text {

class NbspNode : public Node {
public:
    NbspNode();
    ~NbspNode() override;

protected:
    void _Resize(Aligner& aligner) override;

private:
    Symbol _symbol;
};

}  // namespace text
}  // namespace Kiln

#endif
