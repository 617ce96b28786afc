// The root of a markup text: the parsed document, kept alive, with the node of its wrapper
// element as the one child. A text that does not parse leaves the node without children
// and not parsed; the text is then shown as plain characters.
#ifndef KILN_TEXT_HTML_DOCUMENT_NODE_H
#define KILN_TEXT_HTML_DOCUMENT_NODE_H

#include "Kiln/KilnTextNode.h"

#include <cstdint>
#include <memory>

namespace pugi {
class xml_document;
}

namespace Kiln {
namespace text {

class HTMLDocumentNode : public Node {
public:
    // Elements nested deeper than this make the markup unreadable (it is shown as text):
    // layout and drawing walk the tree recursively.
    static constexpr int kMaxDepth = 200;

    // `text` up to its first zero byte; numbers the text's positions from `counter` on.
    HTMLDocumentNode(const char* text, unsigned int& counter);
    ~HTMLDocumentNode() override;

    bool IsParsed() const { return _parsed; }

private:
    std::unique_ptr<pugi::xml_document> _document;
    bool _parsed = false;
};

}  // namespace text
}  // namespace Kiln

#endif
