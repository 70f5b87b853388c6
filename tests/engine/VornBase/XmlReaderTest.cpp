#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::ReadAll;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

// A compact picture of a tree: name[kind]{attributes}=value(children).
std::string Shape(const clsXML& node)
{
    std::string text = Str(node.GetName());
    text += '[';
    text += std::to_string(node.GetType());
    text += ']';
    if (!node.Attributes().empty()) {
        text += '{';
        for (const auto& attribute : node.Attributes()) {
            text += Str(attribute.name);
            text += '=';
            text += Str(attribute.value);
            text += ';';
        }
        text += '}';
    }
    if (!node.GetValue().IsEmpty()) {
        text += '=';
        text += Str(node.GetValue());
    }
    if (node.ChildCount() > 0) {
        text += "(";
        for (int i = 0; i < node.ChildCount(); ++i) {
            if (i > 0)
                text += ',';
            text += Shape(*node.ChildAt(i));
        }
        text += ')';
    }
    return text;
}

struct ParseCase {
    const char* text;
    int result;
    const char* shape;
};

TEST(XmlReader, ParseTable)
{
    const ParseCase cases[] = {
        {"<a>x</a>", 1, "[0](a[3]=x)"},
        {"<a/>", 1, "[0](a[2])"},
        {"<a></a>", 1, "[0](a[1])"},
        {"<a> one \r\n  two </a>", 1, "[0](a[3]=one two)"},
        {"<a>&lt;b&gt;</a>", 1, "[0](a[3]=<b>)"},
        {"<a>&#233;&#x41;&amp;&unknown;</a>", 1, "[0](a[3]=\xE9" "A&&unknown;)"},
        // Entities between double quotes in text are decoded like any other.
        {"<a>vite 3\" &amp; dado \"&lt;M4&gt;\"</a>", 1, "[0](a[3]=vite 3\" & dado \"<M4>\")"},
        {"<a><![CDATA[x]]><![CDATA[y]]></a>", 1, "[0](a[3]=xy)"},
        {"<a><![CDATA[<b>&amp;]]></a>", 1, "[0](a[3]=<b>&amp;)"},
        {"<a><b>1</b>tail</a>", 1, "[0](a[1](b[3]=tail))"},
        {"<a>", 1, "[0](a[1])"},
        {"<A></a>", 1, "[0](A[1])"},
        {"<a x='1'/>", 1, "[0](a[2]{x=;})"},
        {"<a x=\"1\" y=\"&quot;2&quot;\" x=\"3\"/>", 1, "[0](a[2]{x=3;y=\"2\";})"},
        {"<a x=\"a  b\"/>", 1, "[0](a[2]{x=a  b;})"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", 2, "[0](xml[4]{version=1.0;encoding=UTF-8;},r[2])"},
        {"<!-- note --><r/>", 2, "[0](--[5]{note --=;},r[2])"},
        {"<r><!-- <x> --></r>", 1, "[0](r[1](--[5]{<x> --=;}))"},
        {"\xEF\xBB\xBF<a>x</a>", 1, "[0](a[3]=x)"},
        {"text before <a>x</a> after", 1, "[0](a[3]=x)"},
        {"<a>x</a><b", 1, "[0](a[3]=x)"},
        {"<a></b>", -6, "[0](a[1])"},
        {"</a>", -3, "[0]"},
        {"<a><></a>", -4, "[0](a[1])"},
        // A processing instruction without its name is no XML.
        {"<?><a/>", -2, "[0]"},
        {"<a><?></a>", -5, "[0](a[1])"},
        {"<a><? x?></a>", -8, "[0](a[1])"},
        {"<a><![CDATA[x</a>", -12, "[0](a[1])"},
        {"<a>caff\xC3\xA8</a>", 1, "[0](a[3]=caff\xE8)"},
        {"<a>caff\xE8</a>", 1, "[0](a[3]=caff\xE8)"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xC3\xA8</a>", 2,
         "[0](xml[4]{version=1.0;encoding=windows-1252;},a[3]=\xC3\xA8)"},
        {"<a>\xE2\x82\xAC 5</a>", 1, "[0](a[3]=\x80 5)"},
    };
    for (const auto& row : cases) {
        clsXML doc;
        EXPECT_EQ(doc.Parse(row.text), row.result) << row.text;
        EXPECT_EQ(Shape(doc), row.shape) << row.text;
    }
}

TEST(XmlReader, NormalizeWhitespaceKeepsQuotedRuns)
{
    EXPECT_EQ(Str(clsXML::NormalizeWhitespace("  a\t\r\n  b 'x  y'  ")), "a b 'x  y'");
}

// Blanks and quoted runs at every place of long plain runs: each blank run becomes one blank, blanks at both ends
// go, and inside quotes TAB, CR and LF become blanks that are all kept.
TEST(XmlReader, NormalizeWhitespaceAtEveryPlaceOfLongRuns)
{
    for (int before = 0; before <= 40; ++before) {
        const std::string a(static_cast<std::size_t>(before), 'a');
        const std::string b(static_cast<std::size_t>(40 - before), 'b');
        for (const std::string blanks : {"\t", "\r", "\n", " ", "\t\r\n  "}) {
            const std::string expected = a + (a.empty() || b.empty() ? "" : " ") + b;
            EXPECT_EQ(Str(clsXML::NormalizeWhitespace(clsString((a + blanks + b).c_str()))), expected)
                << before << " " << blanks.size();
        }
        for (const char quote : {'"', '\''}) {
            const std::string inside = "x\t\r\n  y" + std::string(20, 'c') + " \t";
            const std::string q(1, quote);
            const std::string text = a + q + inside + q + " \n " + a + "\t";
            const std::string expected = a + q + "x     y" + std::string(20, 'c') + "  " + q
                                         + (a.empty() ? "" : " " + a);
            EXPECT_EQ(Str(clsXML::NormalizeWhitespace(clsString(text.c_str()))), expected) << before << quote;
        }
    }
}

TEST(XmlReader, ParseAttributesReadsOnlyDoubleQuotes)
{
    clsStrings attributes;
    EXPECT_EQ(clsXML::ParseAttributes("a x=\"1\" y='2' z=\"3\" x=\"4\"", attributes), 3);
    EXPECT_EQ(Str(*attributes.KeyAt(0)), "x");
    EXPECT_EQ(Str(attributes.GetValueAt(0)), "1");
    EXPECT_EQ(Str(*attributes.KeyAt(1)), "y");
    EXPECT_EQ(Str(attributes.GetValueAt(1)), "3");
    EXPECT_EQ(Str(attributes.GetValueAt(2)), "4");
    EXPECT_EQ(clsXML::ParseAttributes("a", attributes), 0);
}

TEST(XmlReader, ClearFalseKeepsExistingChildren)
{
    clsXML doc;
    doc.AddElement("old");
    EXPECT_EQ(doc.Parse("<new/>", nullptr, false), 2);
    EXPECT_EQ(doc.Parse("<new/>"), 1);
}

TEST(XmlReader, MergeByIdLandsOnTheExistingNode)
{
    clsXML doc;
    doc.Parse("<r><f id=\"1\" v=\"a\"/></r>");
    clsXML* r = doc.FindPath("r");
    ASSERT_NE(r, nullptr);
    r->Parse("<g id=\"1\" v=\"b\"/><g id=\"2\"/>", nullptr, false, true);
    EXPECT_EQ(Shape(*r), "r[1](f[2]{id=1;v=b;},g[2]{id=2;})");
}

TEST(XmlReader, DirectivesAreIgnoredUnlessAsked)
{
    TempFolder folder;
    WriteAll(folder.File("sub.xml"), "<w><x>1</x></w>");
    WriteAll(folder.File("main.xml"), "<r><a><old/><?zx include=\"sub.xml\"?></a></r>");
    clsXML outside;
    EXPECT_EQ(outside.LoadFromFile(folder.File("main.xml").c_str()), 1);
    EXPECT_EQ(Shape(outside), "[0](r[1](a[1](old[2])))");
    clsXML own;
    EXPECT_EQ(own.LoadFromFile(folder.File("main.xml").c_str(), false, nullptr, true), 1);
    EXPECT_EQ(Shape(own), "[0](r[1](a[1](x[3]=1)))");
}

TEST(XmlReader, IncludeFoundInAnIncludeFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "shared");
    std::filesystem::create_directories(folder.Path() / "doc");
    WriteAll(folder.File("shared/part.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?><w><p>caff\xC3\xA8</p></w>");
    WriteAll(folder.File("doc/main.xml"), "<r><?zx include=\"part.xml\"?></r>");
    clsCStrings folders;
    folders.AddCopies(folder.File("shared").c_str(), 1);
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("doc/main.xml").c_str(), false, &folders, true), 1);
    // With a declaration, the cut drops the declaration and the closing tag: the wrapper stays.
    EXPECT_EQ(Shape(doc), "[0](r[1](w[1](p[3]=caff\xE8)))");
}

TEST(XmlReader, IncludeMissingFileIsAnError)
{
    clsXML doc;
    EXPECT_LT(doc.Parse("<r><?zx include=\"/nonexistent/none.xml\"?></r>", nullptr, true, false, true), 0);
}

TEST(XmlReader, IncludeOfItselfStops)
{
    TempFolder folder;
    WriteAll(folder.File("loop.xml"), "<w><a><?zx include=\"loop.xml\"?></a></w>");
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("loop.xml").c_str(), false, nullptr, true), 1);
}

TEST(XmlReader, MergeDirectiveMergesById)
{
    TempFolder folder;
    WriteAll(folder.File("more.xml"), "<w><f id=\"1\">new</f><f id=\"2\">two</f></w>");
    WriteAll(folder.File("main.xml"), "<r><f id=\"1\">old</f><?zx merge=\"more.xml\"?></r>");
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("main.xml").c_str(), false, nullptr, true), 1);
    EXPECT_EQ(Shape(doc), "[0](r[1](f[3]{id=1;}=new,f[3]{id=2;}=two))");
}

TEST(XmlReader, ClassDirective)
{
    clsXML doc;
    const char* text = "<r><classes><c name=\"base\" color=\"red\"><p>1</p></c></classes>"
                       "<use name=\"mine\"><?zx class=\"r/classes:name=base\"?></use></r>";
    EXPECT_EQ(doc.Parse(text, nullptr, true, false, true), 1);
    clsXML* use = doc.FindPath("r/use");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(Str(use->GetAttribute("name")), "mine");
    EXPECT_EQ(Str(use->GetAttribute("color")), "red");
    EXPECT_EQ(Str(use->GetChildValue("p")), "1");
}

TEST(XmlReader, ClassDirectiveForAMissingClass)
{
    clsXML doc;
    ::testing::internal::CaptureStdout();
    int result = doc.Parse("<r><?zx class=\"none:name=x\"?></r>", nullptr, true, false, true);
    std::string written = ::testing::internal::GetCapturedStdout();
    EXPECT_LT(result, 0);
    EXPECT_EQ(written.rfind("** class not found at ", 0), 0u) << written;
}

TEST(XmlReader, FatturaPaSamples)
{
    const clsString path = "FatturaElettronica/FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/PrezzoTotale";
    const std::pair<const char*, const char*> samples[] = {
        {"IT01234567890_FPR01.xml", "5.00"},
        {"IT01234567890_FPR02.xml", "5.00"},
        {"IT01234567890_FPR03.xml", "5.00"},
    };
    for (const auto& [name, total] : samples) {
        clsXML doc;
        EXPECT_GT(doc.LoadFromFile(std::string("../data/fatturapa/").append(name).c_str()), 0) << name;
        EXPECT_EQ(doc.FindPath(path), nullptr) << name;
        doc.RemoveNamespacePrefix(true);
        EXPECT_EQ(Str(doc.GetPathValue(path)), total) << name;
    }
}

TEST(XmlReader, Utf8InvoiceKeepsTheAccentedLetter)
{
    std::string text = ReadAll("../data/fatturapa/IT01234567890_FPR01.xml");
    std::size_t at = text.find("<Descrizione>");
    ASSERT_NE(at, std::string::npos);
    std::size_t end = text.find("</Descrizione>", at);
    text.replace(at + 13, end - at - 13, "Caff\xC3\xA8 e t\xC3\xA8");
    clsXML doc;
    ASSERT_GT(doc.Parse(Bytes(text)), 0);
    clsXML* description = doc.FindNode("Descrizione");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(Str(description->GetValue()), "Caff\xE8 e t\xE8");
}

// A UTF-8 letter is read wherever it stands: at the start of a long value, in its middle, in its last bytes.
TEST(XmlReader, Utf8LetterAnywhereInTheDocumentIsRead)
{
    for (std::size_t before : {0u, 1u, 31u, 32u, 33u, 64u, 200u}) {
        for (std::size_t after : {0u, 1u, 7u, 30u, 31u, 100u}) {
            const std::string text = "<v>" + std::string(before, 'a') + "\xC3\xA8" + std::string(after, 'b') + "</v>";
            clsXML doc;
            ASSERT_EQ(doc.Parse(Bytes(text)), 1);
            EXPECT_EQ(Str(doc.ChildAt(0)->GetValue()), std::string(before, 'a') + "\xE8" + std::string(after, 'b'))
                << before << " " << after;
        }
    }
}

TEST(XmlReader, HostileInputs)
{
    const std::string bomb = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                             "<r>&b;&b;&b;&b;</r>";
    const std::string inputs[] = {
        bomb,
        std::string(10000, '<'),
        std::string(10000, '>'),
        "<" + std::string(5000, 'a') + " x=\"",
        "<a><![CDATA[",
        "<a>&#99999999999999999999;&#x;&#;&</a>",
        std::string("<a>\0zero</a>", 12),
        "<?zx include=\"../../etc/passwd\"?><a/>",
        std::string("\0<?>", 4),
    };
    for (const auto& input : inputs) {
        clsXML doc;
        doc.Parse(Bytes(input));
        EXPECT_LT(doc.ToText().Length(), 20000);
    }
    clsXML doc;
    doc.Parse(Bytes(bomb));
    clsXML* r = doc.FindNode("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Str(r->GetValue()), "&b;&b;&b;&b;");
}

TEST(XmlReader, DeepNestingIsRefused)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    clsXML doc;
    EXPECT_LT(doc.Parse(Bytes(deep)), 0);
    std::string fine;
    for (int i = 0; i < 100; ++i)
        fine += "<a>";
    EXPECT_EQ(doc.Parse(Bytes(fine)), 1);
}

TEST(XmlReader, LoadFromFileOfAMissingFile)
{
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile("/nonexistent/file.xml"), 0);
}

} // namespace
} // namespace vornbase
