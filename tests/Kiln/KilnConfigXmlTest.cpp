// The XML form of the configuration tree (read only): elements become mappings of their
// attributes and child elements, repeated names sequences.
#include "Kiln/KilnConfig.h"

#include "PlatformFixture.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using Kiln::Config;
using Kiln::String;

namespace {

class ConfigXml : public PlatformFixture {
protected:
    void SetUp() override
    {
        setenv("S3E_QUIET", "1", 1);
        bringUp(Options{false, true});
    }

    Ptr<Config> load(std::string const& bytes)
    {
        std::ofstream(home / "t.xml", std::ios::binary) << bytes;
        return Config::LoadFromXML("ram://t.xml");
    }

    // The file gives the tree of the library's document of its bytes, or none when the
    // library refuses them.
    void expectLibrarysTree(std::string const& text)
    {
        auto yamlOf = [](Config const* tree) {
            String yaml;
            if (tree)
                tree->SaveAsYamlString(yaml);
            return str(yaml);
        };
        // Read in place, as the loader has the library read a file: a NUL ends the text
        // then, not so in a copy.
        std::string bytes = text;
        pugi::xml_document document;
        Ptr<Config> expected;
        if (document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto))
            expected = Config::LoadFromXMLNode(document);
        Ptr<Config> loaded = load(text);
        EXPECT_EQ(loaded.Get() == nullptr, expected.Get() == nullptr) << text;
        EXPECT_EQ(yamlOf(loaded.Get()), yamlOf(expected.Get())) << text;
    }
};

TEST_F(ConfigXml, ElementsAttributesAndRepeatedChildren)
{
    Ptr<Config> root = load(
        "<?xml version=\"1.0\"?>\n<!-- note -->\n"
        "<r a=\"1\"><c/><c x=\"2\"/><d>text<![CDATA[more]]></d><?pi data?></r>");
    ASSERT_NE(root.Get(), nullptr);
    ASSERT_TRUE(root->IsMap());
    ASSERT_EQ(root->GetSize(), 1);
    Config& r = (*root)["r"];
    ASSERT_TRUE(r.IsMap());
    EXPECT_EQ(r.GetSize(), 3);
    EXPECT_EQ(r["a"].GetType(), Config::TYPE_STRING);
    EXPECT_EQ(str(r["a"].AsString()), "1");
    Config& c = r["c"];
    ASSERT_TRUE(c.IsSeq());
    ASSERT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[0].GetSize(), 0);
    EXPECT_EQ(c[1].GetValueAsInt("x", 0), 2);
    EXPECT_TRUE(r["d"].IsMap());
    EXPECT_EQ(r["d"].GetSize(), 0);
}

TEST_F(ConfigXml, NameClashesBecomeSequencesInDocumentOrder)
{
    Ptr<Config> root = load(
        "<r n=\"attr\" dup=\"1\" dup=\"2\"><n k=\"1\"/><n k=\"2\"/><n k=\"3\"/>"
        "<m>&lt;&#65;</m></r>");
    ASSERT_NE(root.Get(), nullptr);
    Config& r = (*root)["r"];
    Config& n = r["n"];
    ASSERT_TRUE(n.IsSeq());
    ASSERT_EQ(n.GetSize(), 4);
    EXPECT_EQ(str(n[0].AsString()), "attr");
    EXPECT_EQ(n[1].GetValueAsInt("k", 0), 1);
    EXPECT_EQ(n[3].GetValueAsInt("k", 0), 3);
    EXPECT_EQ(str(r["dup"].AsString()), "2");

    Ptr<Config> escaped = load("<e v=\"a&amp;b&#x41;\" w=\"x\ny\"/>");
    ASSERT_NE(escaped.Get(), nullptr);
    EXPECT_EQ(str((*escaped)["e"]["v"].AsString()), "a&bA");
    EXPECT_EQ(str((*escaped)["e"]["w"].AsString()), "x y");
}

// Elements that repeat the names of one before them, in another order or with names that
// differ only past their first bytes, still get each value under its own name, straight
// from the file and through the library's document.
TEST_F(ConfigXml, RepeatedShapesKeepEveryNameApart)
{
    std::string const longA(300, 'q');
    std::string const longB = std::string(256, 'q');
    struct Case {
        std::string element;  // two attributes, valued "1" and "2"
        std::string first;
        std::string second;
    };
    Case const cases[] = {
        {"<e connectorA=\"1\" connectorB=\"2\"/>", "connectorA", "connectorB"},
        {"<e connectorB=\"1\" connectorA=\"2\"/>", "connectorB", "connectorA"},
        {"<e abcdefgX=\"1\" abcdefgY=\"2\"/>", "abcdefgX", "abcdefgY"},
        {"<e " + longA + "=\"1\" " + longB + "=\"2\"/>", longA, longB},
        {"<e " + longB + "=\"1\" " + longA + "=\"2\"/>", longB, longA},
        {"<e ab=\"1\" cd=\"2\"/>", "ab", "cd"},
        {"<e cd=\"1\" ab=\"2\"/>", "cd", "ab"},
    };
    std::string text = "<r>";
    for (int round = 0; round < 2; ++round)
        for (Case const& c : cases)
            text += c.element;
    text += "</r>";

    std::string bytes = text;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer_inplace(bytes.data(), bytes.size()));
    Ptr<Config> const trees[] = {load(text), Config::LoadFromXMLNode(document)};
    for (Ptr<Config> const& root : trees) {
        ASSERT_NE(root.Get(), nullptr);
        Config& e = (*root)["r"]["e"];
        ASSERT_TRUE(e.IsSeq());
        ASSERT_EQ(e.GetSize(), 2 * int(std::size(cases)));
        for (int i = 0; i < e.GetSize(); ++i) {
            Case const& c = cases[static_cast<std::size_t>(i) % std::size(cases)];
            EXPECT_EQ(e[i].GetSize(), 2) << c.element;
            EXPECT_EQ(str(e[i].GetValueAsString(c.first.c_str(), "-")), "1") << c.element;
            EXPECT_EQ(str(e[i].GetValueAsString(c.second.c_str(), "-")), "2") << c.element;
        }
    }
}

TEST_F(ConfigXml, EncodingIsDetected)
{
    std::string utf16 = "\xff\xfe";
    for (char ch : std::string("<r a=\"\xe9\"/>")) {
        utf16 += ch;
        utf16 += '\0';
    }
    Ptr<Config> root = load(utf16);
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(str((*root)["r"]["a"].AsString()), "\xc3\xa9");
}

TEST_F(ConfigXml, BadInputGivesNull)
{
    char const* const bad[] = {"", "<r>", "<r></s>", "<r a=\"1></r>", "text only", "<a><b></a></b>"};
    for (char const* text : bad)
        EXPECT_EQ(load(text).Get(), nullptr) << text;
    EXPECT_EQ(load(std::string("<r a=\"x\0y\"/>", 12)).Get(), nullptr);
    EXPECT_EQ(Config::LoadFromXML("ram://absent.xml").Get(), nullptr);
    EXPECT_EQ(Config::LoadFromXML(nullptr).Get(), nullptr);
    std::filesystem::create_directories(home / "folder.xml");
    EXPECT_EQ(Config::LoadFromXML("ram://folder.xml").Get(), nullptr);

    // Bytes that are not UTF-8 are kept as they are.
    Ptr<Config> raw = load("<r a=\"\xff\"/>");
    ASSERT_NE(raw.Get(), nullptr);
    EXPECT_EQ(str((*raw)["r"]["a"].AsString()), "\xff");
}

TEST_F(ConfigXml, NestingIsLimited)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    Ptr<Config> ok = load(nested(Config::kMaxLoadDepth));
    ASSERT_NE(ok.Get(), nullptr);
    int depth = 0;
    for (Config const* node = &(*ok)["e"]; node->HasMap("e"); node = &(*node)["e"])
        ++depth;
    EXPECT_EQ(depth, Config::kMaxLoadDepth - 1);
    EXPECT_EQ(load(nested(Config::kMaxLoadDepth + 1)).Get(), nullptr);
    EXPECT_EQ(load(nested(50000)).Get(), nullptr);
}

// Files of plain markup are read straight into the tree, the rest through the library: either
// way a file gives the tree of the library's document of its bytes, or no tree when the
// library refuses it.
TEST_F(ConfigXml, EveryFileGivesTheLibrarysTree)
{
    // Many entries in one element, names interleaved and repeated, attributes among them.
    std::string many = "<r z=\"0\" a=\"1\" z=\"2\">";
    for (int i = 0; i < 40; ++i)
        many += "<n" + std::to_string(i % 7) + " i=\"" + std::to_string(i) + "\"/><z/>";
    many += "</r>";
    // Values and text longer than a scan's stride, with what a scan must stop at past it.
    std::string const pad(21, 'p');
    std::string const cases[] = {
        many,
        "<r a=\"" + pad + "&amp;" + pad + "\" b='" + pad + "\"" + pad + "'>" + pad + "</r>",
        "<r a=\"" + pad + "\xc3\xa9" + pad + "\">" + pad + "\xc3\xa9" + pad + "</r>",
        "<r a=\"" + pad + "<" + pad + "\"/>",
        "<r a=\"" + pad + "\t" + pad + "\"/>",
        "<r a=\"" + pad + pad + "/>",
        "<r>" + pad + "&lt;" + pad + "</r>",
        std::string("<r>") + pad + std::string(1, '\0') + pad + "</r>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<r a=\"1\" b='two words'>\n\t<c x=\"1\"/>"
        "<!-- inner --><c x=\"2\">text</c>\r\n<d/></r>\n<!-- after -->\n",
        "<r n=\"attr\" dup=\"1\" dup=\"2\"><n k=\"1\"/><n k=\"2\"/><f:g h.i=\"3\" j-k=\"4\" _l=\"\"/></r>",
        "<r a=\"caf\xc3\xa9\" b=\"\xff\">t\xc3\xa9xt</r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xe9\"/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"cafe\"/>",
        "<r a=\"x > y\" b='say \"hi\"'/>",
        "<r a=\"a&amp;b\" w=\"x\ny\"/>",
        "<r\n  a=\"1\"\n  b=\"2\"\n/>",
        "<r><![CDATA[x]]><?pi data?></r>",
        "<r></r >",
        "<r>a & b</r>",
        "\xef\xbb\xbf<r/>",
        // Refused by the library, or at least not read straight.
        "<r></s>",
        "<r><c></r></c>",
        "<r a=\"1\"b=\"2\"/>",
        "<r a=\"1/>",
        "<r a=1/>",
        "<r a/>",
        "<r><!-- open </r>",
        "<r/><s/>",
        "text <r/>",
        "<r/> text",
        "<!-- only -->",
        "<?xml version=\"1.0\"?>",
        " <?xml version=\"1.0\"?><r/>",
        "<1r/>",
        "<r",
        "<r>",
        std::string("<r a=\"x\0y\"/>", 12),
        std::string("<r>\0</r>", 8),
        std::string("<r/>\0\n<", 7),
    };
    for (std::string const& text : cases)
        expectLibrarysTree(text);
}

// Elements of one name are read by the shape of the last one before them while they keep to
// it; where one leaves it, at any name, or has a shape too large to keep, it is read as any
// other. Either way each gives the library's tree.
TEST_F(ConfigXml, ElementsThatChangeShapeGiveTheLibrarysTree)
{
    std::string const n8(8, 'h');
    std::string const n9 = "connector";
    std::string const n16(16, 's');
    std::string const n17(17, 's');
    std::string const n255(255, 'w');
    std::string const n256(256, 'w');
    std::string many;
    for (int i = 0; i < 17; ++i)
        many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // Each group of elements is read in a row, in this order.
    std::vector<std::vector<std::string>> const groups = {
        // The shape changes half way, and back.
        {"<e a=\"1\" b=\"2\"><c/></e>", "<e a=\"1\" b=\"2\"><c/></e>", "<e a=\"3\" c=\"4\"/>",
         "<e a=\"1\" b=\"2\"><c/></e>", "<e a=\"1\" b=\"2\"><c/></e>"},
        // A name as attribute and as children; then fewer children, then no attribute.
        {"<e n=\"a\"><n k=\"1\"/><n k=\"2\"/><m/></e>", "<e n=\"b\"><n k=\"3\"/><n k=\"4\"/><m/></e>",
         "<e n=\"c\"><n/><m/></e>", "<e><n/><n/><m/></e>", "<e n=\"d\"><n/><n/><m/></e>"},
        // An attribute given twice keeps its last value.
        {"<e d=\"1\" d=\"2\"/>", "<e d=\"3\" d=\"4\"/>", "<e d=\"5\"/>", "<e d=\"6\"/>", "<e d=\"7\" d=\"8\"/>"},
        // The last name differs: in its bytes, as attribute or child, by its end, by its absence,
        // by one more.
        {"<e a=\"1\" b=\"2\" c=\"3\"/>", "<e a=\"1\" b=\"2\" c=\"3\"/>", "<e a=\"1\" b=\"2\" d=\"3\"/>",
         "<e a=\"1\" b=\"2\"><d/></e>", "<e a=\"1\" b=\"2\" dd=\"3\"/>", "<e a=\"1\" b=\"2\" d.e=\"3\"/>",
         "<e a=\"1\" b=\"2\"/>", "<e a=\"1\" b=\"2\" d=\"3\" f=\"4\"/>", "<e a=\"1\" b=\"2\" d=\"3\" f=\"4\"/>"},
        // Long names, alike up to their last byte.
        {"<e " + n8 + "=\"1\" " + n9 + "=\"2\"/>", "<e " + n8 + "=\"1\" " + n9 + "=\"2\"/>",
         "<e " + n8 + "=\"1\" connectos=\"2\"/>", "<e " + n16 + "=\"1\"><" + n17 + "/></e>",
         "<e " + n16 + "=\"1\"><" + n17 + "/></e>", "<e " + n16 + "=\"1\"><" + n16 + "t/></e>",
         "<e " + n255 + "=\"1\"><" + n256 + "/></e>", "<e " + n255 + "=\"1\"><" + n256 + "/></e>",
         "<e " + n255 + "=\"1\"><" + n255 + "x/></e>"},
        // More names than a shape holds, then as many.
        {"<e" + many + "/>", "<e" + many + "/>", "<e" + sixteen + "/>", "<e" + sixteen + "/>", "<e" + many + "/>"},
        // Nested under their own name; names that share where their shapes are kept.
        {"<e a=\"1\"><e a=\"2\"><e/></e></e>", "<e a=\"1\"><e a=\"2\"><e/></e></e>", "<e a=\"1\"><e/></e>",
         "<ab x=\"1\"/><ba y=\"1\"/>", "<ab x=\"1\"/><ba y=\"1\"/>", "<ab x=\"1\"><ba/></ab>"},
        // Children whose own shape changes under parents that keep theirs; names whose shapes
        // are kept in one place, one inside the other.
        {"<p><c a=\"1\"/></p>", "<p><c a=\"1\"/></p>", "<p><c b=\"2\"/></p>", "<p><c b=\"2\"/></p>",
         "<p><c a=\"1\"/><c/></p>", "<p><c a=\"1\"/><c/></p>", "<p><c a=\"3\"/></p>"},
        {"<ab x=\"1\"><dY y=\"2\"/></ab>", "<ab x=\"1\"><dY y=\"2\"/></ab>", "<dY y=\"3\"/>", "<ab x=\"1\"><dY/></ab>",
         "<dY y=\"4\"/>", "<ab x=\"1\"><dY y=\"5\"/></ab>"},
        // Lists: children of one name only, then broken by another at the end or the start,
        // of one child, of long names, one inside the other.
        {"<l><i/><i/><i/></l>", "<l><i/></l>", "<l><i/><i/><j/></l>", "<l><j/><i/><i/></l>",
         "<l><i a=\"1\"/><i/><!-- c --><i/></l>", "<l><" + n17 + "/><" + n17 + "/></l>",
         "<l><l><i/><i/></l><l><i/></l></l>", "<l><i/><i/></l>"},
        // Blanks, comments and text among the names.
        {"<e\n a=\"1\"\tb='2'>t<!-- c --><c/> <c/></e>", "<e a=\"1\" b=\"2\"><c/><c/></e>",
         "<e a=\"1\" b=\"2\">x<c/>y<!-- c -->z<c/>\n</e>"},
        // Children of attributes only, read by the shape their parent has learnt, that then
        // differ: not closed at once, a blank or a tab among the attributes, another quote, one
        // attribute more or fewer, a child of their own, a reference, a value that never ends.
        {"<p><c a=\"1\" b=\"2\"/><d/></p>", "<p><c a=\"3\" b=\"4\"/><d/></p>", "<p><c a=\"5\" b=\"6\"></c><d/></p>",
         "<p><c a=\"7\" b=\"8\" /><d/></p>", "<p><c a=\"9\"\tb=\"0\"/><d/></p>", "<p><c a='1' b=\"2\"/><d/></p>",
         "<p><c a=\"3\" b=\"4\" e=\"5\"/><d/></p>", "<p><c a=\"6\"/><d/></p>", "<p><c a=\"7\" b=\"8\"><f/></c><d/></p>",
         "<p><c a=\"9\" b=\"&amp;\"/><d/></p>", "<p><c a=\"1\" b=\"2\"/><d/></p>"},
        {"<p><c a=\"1\"/></p>", "<p><c a=\"2\"/></p>", "<p><c a=\"3"},
        // An element given up half way, after one read by its shape.
        {"<e a=\"1\"><c/></e>", "<e a=\"1\"><c></e>"},
        {"<e a=\"1\" b=\"2\"/>", "<e a=\"1\" b=\"2/>"},
    };
    for (std::vector<std::string> const& group : groups) {
        std::string body;
        for (std::string const& element : group)
            body += element;
        // Inside a root, and with the last names near the end of the file.
        expectLibrarysTree("<r>" + body + "</r>");
        expectLibrarysTree("<r>" + body + body + "</r>\n" + std::string(40, ' '));
        expectLibrarysTree("<r><q>" + body + "</q><q>" + body + "</q></r>");
    }
}

// A load's sequences and mappings keep their lists in the load's storage. Collections taken
// from the tree outlive it, also when released on another thread, and grow, shrink and go
// back to the heap under edits like any other.
TEST_F(ConfigXml, LoadedCollectionsOutliveTheirTreeUnderEdits)
{
    std::string text = "<r>";
    for (int i = 0; i < 400; ++i)
        text += "<t n=\"" + std::to_string(i) + "\"><c v=\"a\"/><c v=\"b\"/><s w=\"1\"/></t>";
    text += "</r>";
    Ptr<Config> tree = load(text);
    ASSERT_NE(tree.Get(), nullptr);
    Config& all = (*tree)["r"]["t"];
    ASSERT_TRUE(all.IsSeq());
    ASSERT_EQ(all.GetSize(), 400);
    Ptr<Config> tiles = &all;
    Ptr<Config> pair = &all[7]["c"];
    Ptr<Config> size = &all[399]["s"];
    Ptr<Config> second = &all[123]["c"][1];
    std::thread([t = std::move(tree)]() mutable { t = nullptr; }).join();

    ASSERT_TRUE(pair->IsSeq());
    Config::Seq& pairNodes = static_cast<Kiln::ConfigSequence&>(*pair).GetNodes();
    for (int i = 0; i < 100; ++i)
        pairNodes.push_back(new Kiln::ConfigScalar(i));
    ASSERT_EQ(pair->GetSize(), 102);
    EXPECT_EQ(str((*pair)[1].GetValueAsString("v")), "b");
    EXPECT_EQ((*pair)[101].AsInt(), 99);
    EXPECT_EQ(size->GetValueAsInt("w"), 1);
    static_cast<Kiln::ConfigMapping&>(*size).Set("h", 3);
    EXPECT_EQ(size->GetSize(), 2);
    EXPECT_EQ(str(second->GetValueAsString("v")), "b");
    Kiln::ConfigSequence& tileList = static_cast<Kiln::ConfigSequence&>(*tiles);
    EXPECT_EQ(tileList.Remove(0)->GetValueAsInt("n", -1), 0);
    EXPECT_EQ(tiles->GetSize(), 399);
    EXPECT_EQ(tileList[0].GetValueAsInt("n", -1), 1);
    std::thread([t = std::move(tiles)]() mutable { t = nullptr; }).join();
    EXPECT_EQ(pair->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(str(second->GetValueAsString("v")), "b");
}

TEST(ConfigXmlNode, NodesOfEveryKind)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<r><c>t</c></r>"));
    Ptr<Config> fromDocument = Config::LoadFromXMLNode(document);
    ASSERT_NE(fromDocument.Get(), nullptr);
    EXPECT_TRUE((*fromDocument)["r"]["c"].IsMap());

    pugi::xml_node element = document.child("r");
    Ptr<Config> fromElement = Config::LoadFromXMLNode(element);
    ASSERT_NE(fromElement.Get(), nullptr);
    EXPECT_TRUE(fromElement->HasMap("c"));

    pugi::xml_node text = document.child("r").child("c").first_child();
    ASSERT_EQ(text.type(), pugi::node_pcdata);
    EXPECT_EQ(Config::LoadFromXMLNode(text).Get(), nullptr);

    pugi::xml_document empty;
    Ptr<Config> none = Config::LoadFromXMLNode(empty);
    ASSERT_NE(none.Get(), nullptr);
    EXPECT_TRUE(none->IsMap());
    EXPECT_EQ(none->GetSize(), 0);
}

}  // namespace
