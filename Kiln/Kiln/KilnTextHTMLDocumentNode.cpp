/*
 * Turns markup into a tree of text nodes. The constructor wraps the text in one element, parses it
 * and converts the XML recursively, then appends the converted wrapper as its child. One counter,
 * passed by reference through the recursion, numbers text and images in document order. When
 * allocation, parsing or the depth check fails, the node keeps no children and IsParsed() stays
 * false.
 */
#include "Kiln/KilnTextHTMLDocumentNode.h"

#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnTextBrNode.h"
#include "Kiln/KilnTextDivNode.h"
#include "Kiln/KilnTextImgNode.h"
#include "Kiln/KilnTextNbspNode.h"
#include "Kiln/KilnTextTextNode.h"

#include "IwDebug.h"

#include <pugixml.hpp>

#include <cstring>

namespace Kiln {
namespace text {

namespace {

// The node of `xml` and its subtree, or null for what shows nothing. `tooDeep` is set, and
// building stops, when elements nest deeper than the limit.
Ptr<Node> createTextNodeOrNull(const pugi::xml_node& xml, unsigned int& counter, int depth, bool& tooDeep)
{
    const pugi::xml_node_type type = xml.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
        const char* value = xml.value();
        if (!*value)
            return nullptr;
        return Ptr<Node>(new TextNode(value, int32_t(std::strlen(value)), TEXT_MODE_MARKUP, counter));
    }
    if (type != pugi::node_element)
        return nullptr;
    // The wrapper has depth 0, so 200 elements nested inside it still pass and the 201st sets
    // tooDeep. Character data returned earlier and is not held to the limit.
    if (depth > HTMLDocumentNode::kMaxDepth) {
        tooDeep = true;
        return nullptr;
    }
    const char* name = xml.name();
    Ptr<Node> node;
    if (NameIs(name, {"div", "font"})) {
        DivNode* div = new DivNode();
        node = div;
        for (const pugi::xml_attribute& a : xml.attributes())
            div->SetAttribute(a.name(), a.value());
    } else if (NameIs(name, {"img"})) {
        ImgNode* img = new ImgNode(counter);
        node = img;
        for (const pugi::xml_attribute& a : xml.attributes())
            img->SetAttribute(a.name(), a.value());
    } else if (NameIs(name, {"br"})) {
        node = new BrNode();
    } else if (NameIs(name, {"n"})) {
        node = new NbspNode();
    } else {
        // An unknown element is dropped when empty; otherwise it becomes a plain container, so its
        // contents still show.
        if (!xml.first_child())
            return nullptr;
        node = new Node();
    }
    for (const pugi::xml_node& child : xml.children()) {
        node->AppendNode(createTextNodeOrNull(child, counter, depth + 1, tooDeep));
        if (tooDeep)
            return nullptr;
    }
    return node;
}

}  // namespace

HTMLDocumentNode::HTMLDocumentNode(const char* text, unsigned int& counter) : _document(new pugi::xml_document())
{
    const size_t length = text ? std::strlen(text) : 0;
    // The document parses in place and frees the buffer itself.
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(length + 8));
    if (!buffer)
        return;
    std::memcpy(buffer, "<r>", 3);
    if (length)
        std::memcpy(buffer + 3, text, length);
    // Five bytes are the closing tag and its zero. For "ab", 3 + 2 + 5 fills the 10 bytes
    // allocated, and the parser is given 9, without the zero.
    std::memcpy(buffer + 3 + length, "</r>", 5);
    const pugi::xml_parse_result result =
        _document->load_buffer_inplace_own(buffer, length + 7, pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return;
    const unsigned int start = counter;
    bool tooDeep = false;
    Ptr<Node> root = createTextNodeOrNull(_document->first_child(), counter, 0, tooDeep);
    if (tooDeep) {
        // Nodes built before the limit was met have advanced the counter; the caller numbers its
        // plain text from the same counter.
        counter = start;
        S3E_TRACE("TEXT", "Markup nests elements deeper than %d levels; shown as plain text", kMaxDepth);
        return;
    }
    // Empty text converts to null, which AppendNode ignores; it still counts as parsed.
    AppendNode(root);
    _parsed = true;
}

// Defined here because the unique_ptr needs the complete xml_document to delete it, and the header
// only declares that class.
HTMLDocumentNode::~HTMLDocumentNode() = default;

}  // namespace text
}  // namespace Kiln
