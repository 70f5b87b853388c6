#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vornbase::clsString;
using vornbase::clsXML;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;

namespace {

std::size_t Nodes(const clsXML& node)
{
    std::size_t count = 1;
    for (int i = 0; i < node.ChildCount(); ++i)
        count += Nodes(*node.ChildAt(i));
    return count;
}

struct Parsed {
    int result;
    std::string written;
};

Parsed ParseWithDirectives(clsXML& doc, const std::string& text)
{
    ::testing::internal::CaptureStdout();
    const int result = doc.Parse(clsString(text.c_str()), nullptr, true, false, true);
    return {result, ::testing::internal::GetCapturedStdout()};
}

// A node taking over a class that contains it would copy itself into itself, four times the tree per directive.
TEST(XmlLimits, AClassIsNeverMergedIntoItsOwnSubtree)
{
    const struct {
        const char* what;
        const char* text;
        std::size_t nodes;
    } rows[] = {
        {"the class is an ancestor", "<r id=\"k\"><a><b/><?zx class=\"r:id=k\"?></a></r>", 4},
        {"the class is the node itself", "<r><c id=\"k\"><b/><?zx class=\"r:id=k\"?></c></r>", 4},
        {"the class is the parent, twenty times",
         "<r><c id=\"k\"><d><?zx class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" "
         "class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" "
         "class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" "
         "class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\" class=\"r:id=k\"?></d></c></r>",
         4},
    };
    for (const auto& row : rows) {
        clsXML doc;
        const Parsed parsed = ParseWithDirectives(doc, row.text);
        EXPECT_LT(parsed.result, 0) << row.what;
        EXPECT_EQ(parsed.written.rfind("** class contains the node at ", 0), 0u) << row.what << ": " << parsed.written;
        EXPECT_EQ(Nodes(doc), row.nodes) << row.what;
    }
}

// Each level holds two copies of the level before: forty directives would make millions of nodes.
TEST(XmlLimits, TheGrowthOfADocumentsDirectivesIsBounded)
{
    std::string text = "<r><s0 id=\"s0\"><leaf id=\"l\"/></s0>";
    for (int level = 1; level <= 20; ++level) {
        const std::string n = std::to_string(level);
        const std::string previous = "<?zx class=\"r:id=s" + std::to_string(level - 1) + "\"?>";
        text += "<s" + n + " id=\"s" + n + "\"><p id=\"p" + n + "\">" + previous + "</p><q id=\"q" + n + "\">" +
                previous + "</q></s" + n + ">";
    }
    text += "</r>";
    clsXML doc;
    const Parsed parsed = ParseWithDirectives(doc, text);
    EXPECT_LT(parsed.result, 0);
    EXPECT_EQ(parsed.written.rfind("** class too large at ", 0), 0u) << parsed.written;
    // Nodes made are the work: the text's own (four, and three a level) and at most the 50000 of the directives.
    EXPECT_LE(Nodes(doc), 4 + 3 * 20 + 50000u);

    // A few levels are within the bound and copy as before.
    clsXML small;
    const std::size_t end = text.find("<s4 ");
    EXPECT_EQ(ParseWithDirectives(small, text.substr(0, end) + "</r>").result, 1);
    EXPECT_NE(small.FindByAttribute("id", "p3", clsString(), false), nullptr);
    EXPECT_EQ(Nodes(*small.FindByAttribute("id", "s3", clsString(), false)), 1u + 2 * (1 + 2 * (1 + 2 * 2)));
}

TEST(XmlLimits, IncludesThatBranchIntoThemselvesStop)
{
    TempFolder folder;
    WriteAll(folder.File("fork.xml"), "<w><a><?zx include=\"fork.xml\"?></a><b><?zx include=\"fork.xml\"?></b>"
                                      "<c><?zx include=\"fork.xml\"?></c></w>");
    clsXML doc;
    ::testing::internal::CaptureStdout();
    const int result = doc.LoadFromFile(folder.File("fork.xml").c_str(), false, nullptr, true);
    const std::string written = ::testing::internal::GetCapturedStdout();
    EXPECT_LT(result, 0);
    // Three includes a level would read 3^16 files: the budget of files read stops them.
    EXPECT_EQ(written.rfind("** too many files read at ", 0), 0u) << written;
    EXPECT_LT(Nodes(doc), 250000u);
}

std::string Nested(const std::string& open, const std::string& close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open + "\n";
    for (int i = 0; i < levels; ++i)
        text += close + "\n";
    return text;
}

// Nesting beyond the limit would overflow the stack of every walk of the tree: such a file adds nothing.
TEST(XmlLimits, FormFilesNestedTooDeeplyAreRefused)
{
    const struct {
        const char* what;
        std::string text;
        int result;
        std::size_t nodes;
    } rows[] = {
        {"objects at the limit", Nested("object a: TA", "end", 1000), -1, 1002},
        {"objects beyond the limit", Nested("object a: TA", "end", 1001), -2, 2},
        {"a few hundred kilobytes of objects", Nested("object a: TA", "end", 40000), -2, 2},
        {"collections", Nested("Items = <", "end>", 5000), -2, 2},
        {"lists inside collections", "object f: TF\n" + Nested("Cols = <", "end>", 999) + "end\n", -1, 1002},
    };
    TempFolder folder;
    for (const auto& row : rows) {
        WriteAll(folder.File("form.dfm"), row.text);
        clsXML doc;
        doc.AddElement("kept");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(doc.LoadFormFile(folder.File("form.dfm").c_str()), row.result) << row.what;
        const std::string written = ::testing::internal::GetCapturedStdout();
        // One node a level for a file read, none for a file refused, beside the document and the kept node.
        EXPECT_EQ(Nodes(doc), row.nodes) << row.what;
        if (row.result == -2) {
            // The reading stops at the first line beyond the limit, however many lines follow.
            EXPECT_EQ(written.rfind("** form file nested deeper than 1000 levels at line 1001: ", 0), 0u)
                << row.what << ": " << written;
            EXPECT_EQ(doc.ChildCount(), 1) << row.what;
        } else {
            EXPECT_EQ(doc.ChildCount(), 2) << row.what;
            // The tree can be written and searched.
            EXPECT_FALSE(doc.ToText().IsEmpty());
            EXPECT_EQ(doc.FindByAttribute("Name", "none", clsString(), false), nullptr);
        }
    }
}

TEST(XmlLimits, ADfmDirectiveOnAFormFileNestedTooDeeplyIsAnError)
{
    TempFolder folder;
    WriteAll(folder.File("deep.dfm"), Nested("object a: TA", "end", 1500));
    clsXML doc;
    const Parsed parsed =
        ParseWithDirectives(doc, "<r><t><?zx dfm=\"" + folder.File("deep.dfm") + "|tblX\"?></t></r>");
    EXPECT_LT(parsed.result, 0);
    EXPECT_NE(parsed.written.find("** form file nested deeper than 1000 levels at line 1001: "), std::string::npos)
        << parsed.written;
}

} // namespace
