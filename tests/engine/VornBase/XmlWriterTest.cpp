/*
 * Checks the text that clsXML trees are written as, in memory through ToText and WriteLines and on
 * disk through SaveToFile. Most tests build a small tree, write it and compare the result
 * character by character, line ends included. Some also read the output back, so that writer and
 * reader are held to the same escapes and encoding. Two tests hand the file to an outside program
 * and are skipped where that program is not installed.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vornbase {
namespace {

using testing::ReadAll;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

TEST(XmlWriter, TheFourLineExample)
{
    clsXML doc;
    clsXML* a = doc.AddElement("a");
    a->SetAttribute("n", "1");
    a->AddValue("b", "x<y");
    a->AddEmptyElement("c");
    // By default children are indented with tabs and lines are separated by a carriage return and
    // line feed, with none after the last line. With the second argument true the same tree comes
    // out on one line.
    EXPECT_EQ(Str(doc.ToText()), "<a n=\"1\">\r\n\t<b>x&lt;y</b>\r\n\t<c/>\r\n</a>");
    EXPECT_EQ(Str(doc.ToText("", true)), "<a n=\"1\"><b>x&lt;y</b><c/></a>");
    clsCStrings lines;
    // One entry is made for each line: the opening tag, b, c and the closing tag. The entries keep
    // their tabs but hold no line end.
    doc.WriteLines(lines, "", false, false, "");
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(Str(*lines.GetItem(1)), "\t<b>x&lt;y</b>");
}

// The first three fields describe the one child put into an empty document; the last is the whole
// text expected from that document.
struct WriteCase {
    int type;
    const char* name;
    const char* value;
    const char* text;
};

TEST(XmlWriter, OneNodeTable)
{
    // An element without content still gets an opening and a closing tag on separate lines. An
    // instruction without a name takes its target from the value, and the one called xml with no
    // value writes nothing. The name given to a comment or an object does not appear, and CDATA
    // content is not escaped.
    const WriteCase cases[] = {
        {clsXML::kElement, "e", "", "<e>\r\n</e>"},
        {clsXML::kTextElement, "v", "a\"b'c", "<v>a&quot;b&apos;c</v>"},
        {clsXML::kTextElement, "v", "1\r\n2", "<v>1&#13;&#10;2</v>"},
        {clsXML::kTextElement, "v", "a&b>c", "<v>a&amp;b&gt;c</v>"},
        {clsXML::kInstruction, "", "target data", "<?target data?>"},
        {clsXML::kInstruction, "xml", "", ""},
        {clsXML::kComment, "--", "note", "<!--note-->"},
        {clsXML::kCData, "", "<raw>&", "<![CDATA[<raw>&]]>"},
        {clsXML::kObject, "o", "", "<_object_>\r\n</_object_>"},
        {clsXML::kList, "l", "", "<l>\r\n</l>"},
    };
    for (const auto& row : cases) {
        clsXML doc;
        clsXML* node = doc.AddChild(row.type, row.name);
        ASSERT_NE(node, nullptr);
        node->SetValue(row.value);
        EXPECT_EQ(Str(doc.ToText()), row.text) << row.name;
    }
}

// Every character that must not stand bare, in an attribute as in a text, and the reader gives it back.
TEST(XmlWriter, AttributesAndTextsEscapeTheCharactersThatMustBe)
{
    // Line ends are written as numeric references because an XML reader normalises bare ones and
    // the original characters would be lost. A value that already reads "&amp;" has its ampersand
    // escaped again, so reading it back gives those five characters and not a single ampersand.
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"a&b", "a&amp;b"},           {"a<b", "a&lt;b"},   {"a>b", "a&gt;b"},   {"a\"b", "a&quot;b"},
        {"a'b", "a&apos;b"},          {"a\rb", "a&#13;b"}, {"a\nb", "a&#10;b"}, {"&amp;", "&amp;amp;"},
        {"Condominio \"L'Aurora\" & C. <1>", "Condominio &quot;L&apos;Aurora&quot; &amp; C. &lt;1&gt;"},
    };
    for (const auto& row : cases) {
        clsXML doc;
        clsXML* node = doc.AddElement("n");
        node->SetAttribute("a", row.value);
        node->AddValue("t", row.value);
        EXPECT_EQ(Str(doc.ToText("", true)),
                  std::string("<n a=\"") + row.written + "\"><t>" + row.written + "</t></n>")
            << "attribute and text of " << row.value;
        clsXML back;
        ASSERT_GE(back.Parse(doc.ToText("", true)), 0) << row.value;
        const clsXML* n = back.FindChild("n");
        ASSERT_NE(n, nullptr) << row.value;
        EXPECT_EQ(Str(n->GetAttribute("a")), row.value) << "attribute read back";
        EXPECT_EQ(Str(n->GetChildValue("t")), row.value) << "text read back";
    }
}

TEST(XmlWriter, EmptyNamesAndEmptyDocuments)
{
    clsXML empty;
    EXPECT_TRUE(empty.ToText().IsEmpty());
    // A default node without children writes nothing, whereas an element without a name is written
    // under the placeholder name _object_.
    clsXML element(clsXML::kElement);
    EXPECT_EQ(Str(element.ToText()), "<_object_>\r\n</_object_>");
}

TEST(XmlWriter, ChildrenOfATextElementAreNotWritten)
{
    clsXML doc;
    clsXML* value = doc.AddValue("v", "1");
    // The tree accepts a child below a text element, but the writer puts out just the element's
    // value, so that child is lost on writing.
    value->AddValue("hidden", "2");
    EXPECT_EQ(Str(doc.ToText()), "<v>1</v>");
}

TEST(XmlWriter, NamedInstructionsKeepTheirAttributes)
{
    clsXML doc;
    doc.Parse("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?><r/>");
    // The declaration that was read is not written back, while the stylesheet instruction keeps
    // both attributes in their order.
    EXPECT_EQ(Str(doc.ToText()), "<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>\r\n<r/>");
}

TEST(XmlWriter, SaveToFileWritesUtf8WithADeclaration)
{
    TempFolder folder;
    clsXML doc;
    doc.AddDeclaration();
    // In memory the text has one byte per character, as in Windows-1252: E8 is the accented e and
    // 80 the euro sign. In the file they become the UTF-8 bytes C3 A8 and E2 82 AC, and loading
    // turns them back.
    doc.AddElement("r")->AddValue("d", "Caff\xE8 \x80");
    ASSERT_TRUE(doc.SaveToFile(folder.File("out.xml").c_str()));
    EXPECT_EQ(ReadAll(folder.File("out.xml")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>\r\n\t<d>Caff\xC3\xA8 \xE2\x82\xAC</d>\r\n</r>");
    clsXML back;
    // The count of 2 covers the declaration and the element r.
    EXPECT_EQ(back.LoadFromFile(folder.File("out.xml").c_str()), 2);
    EXPECT_EQ(Str(back.GetPathValue("r/d")), "Caff\xE8 \x80");
}

TEST(XmlWriter, SaveToFileAppendsWithoutLineEnd)
{
    TempFolder folder;
    WriteAll(folder.File("out.xml"), "<x/>");
    clsXML doc;
    doc.AddEmptyElement("y");
    // The last argument false keeps what the file holds and writes after it, with no line end in
    // between.
    ASSERT_TRUE(doc.SaveToFile(folder.File("out.xml").c_str(), false));
    EXPECT_EQ(ReadAll(folder.File("out.xml")), "<x/><y/>");
}

TEST(XmlWriter, SaveToFileIntoAMissingFolderFailsAndWritesNothing)
{
    clsXML doc;
    doc.AddEmptyElement("y");
    EXPECT_FALSE(doc.SaveToFile("/nonexistent/folder/out.xml"));
}

TEST(XmlWriter, OutsideReaderReadsTheAccentedLetters)
{
    // A missing interpreter gives a nonzero status, and the test is then skipped, not failed.
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    TempFolder folder;
    clsXML doc;
    doc.AddElement("r")->AddValue("d", "perch\xE9 \x80");
    ASSERT_TRUE(doc.SaveToFile(folder.File("out.xml").c_str()));
    // The doubled backslashes leave the escapes for Python to decode, which keeps the command line
    // in plain ASCII. The script exits with 0 only when the text it parsed equals the expected
    // one.
    std::string command = "python3 -c \"import sys, xml.dom.minidom as m; "
                          "d = m.parse(sys.argv[1]).getElementsByTagName('d')[0].firstChild.data; "
                          "sys.exit(0 if d == 'perch\\u00e9 \\u20ac' else 1)\" "
                          + folder.File("out.xml");
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The writer's output of an invoice read in is still a valid invoice, accented letters included.
TEST(XmlWriter, InvoiceWrittenBackPassesTheSchema)
{
    if (std::system("xmllint --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    TempFolder folder;
    for (const char* name : {"IT01234567890_FPR01.xml", "IT01234567890_FPR03.xml"}) {
        clsXML doc;
        // The sample path is relative, so the test depends on the directory it is run from.
        ASSERT_GT(doc.LoadFromFile(std::string("../data/fatturapa/").append(name).c_str()), 0) << name;
        clsXML* description = doc.FindNode("Descrizione");
        ASSERT_NE(description, nullptr);
        // The new description combines accented letters with characters that must be escaped, so
        // both encoding and escaping are put before the schema check.
        description->SetValue("Caff\xE8 & t\xE8 <speciale>");
        const std::string out = folder.File(name);
        ASSERT_TRUE(doc.SaveToFile(out.c_str()));
        // The nonet option keeps xmllint from fetching anything over the network. Its messages are
        // discarded, so a failure prints the written file instead.
        const std::string command = "xmllint --noout --nonet --schema "
                                    "../data/fatturapa/xsd/Schema_del_file_xml_FatturaPA_versione_1.2.xsd "
                                    + out + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name << "\n" << ReadAll(out);
        clsXML back;
        ASSERT_GT(back.LoadFromFile(out.c_str()), 0);
        EXPECT_EQ(Str(back.FindNode("Descrizione")->GetValue()), "Caff\xE8 & t\xE8 <speciale>");
    }
}

} // namespace
} // namespace vornbase
