/*
 * Parses JSON texts into clsXML nodes, compares a compact dump of the tree made by Shape, and
 * writes the tree back with ToJson or to a file. ParseJson adds below the node it is called on and
 * keeps the children already there, so the table tests take a fresh document for each row. Text in
 * memory has one byte per character, while files hold UTF-8.
 */
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

// Dumps a node as name[type], with q after the type when quoted, then =value and the children in
// brackets. An empty value prints no "=", so {"a":"x"} gives "[0]([7](a[3q]=x))" from the document
// node down.
std::string Shape(const clsXML& node)
{
    std::string text = Str(node.GetName());
    text += '[';
    text += std::to_string(node.GetType());
    if (node.IsQuoted())
        text += 'q';
    text += ']';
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

// Lines end in CR LF, except the last, and each level is indented by two tabs, so the array's
// items stand behind four.
const char* const kSevenLines = "{\r\n\t\t\"a\": \"x\",\r\n\t\t\"b\": [\r\n\t\t\t\t1,\r\n\t\t\t\t2\r\n\t\t]\r\n}";

TEST(Json, TheSevenLineExample)
{
    clsXML doc;
    ASSERT_TRUE(doc.ParseJson("{\"a\":\"x\",\"b\":[1,2]}"));
    // Type 0 is the document itself, 7 an object and 8 an array. A member has its text as value,
    // but a plain array item carries it as its name, hence "1[2]" with no "=".
    EXPECT_EQ(Shape(doc), "[0]([7](a[3q]=x,b[8](1[2],2[2])))");
    EXPECT_EQ(Str(doc.ToJson()), kSevenLines);
    // With true as second argument all goes on one line, with a blank after each colon and none
    // after a comma.
    EXPECT_EQ(Str(doc.ToJson("", true)), "{\"a\": \"x\",\"b\": [1,2]}");
    // The path starts at the member: the unnamed object around it takes no step.
    EXPECT_EQ(Str(doc.GetPathValue("/a")), "x");
}

// The shape is compared for refused texts too, because nodes added before the refusal can remain:
// "{-1}" fails but leaves its empty object.
struct JsonCase {
    const char* text;
    bool ok;
    const char* shape;
};

TEST(Json, ParseTable)
{
    const JsonCase cases[] = {
        {" {\"a\":1}", false, "[0]"},
        {"{\"a\":1}\r\n ", true, "[0]([7](a[3]=1))"},
        {"{\"a\":-1}", true, "[0]([7](a[3]=-1))"},
        {"{-1}", false, "[0]([7])"},
        {"{\"a\":\"a\\\"b\"}", true, "[0]([7](a[3q]=a\"b))"},
        {"{\"a\":null}", true, "[0]([7](a[3]=null))"},
        {"[\"x\",\"\"]", false, "[0]([8](x[2q]))"},
        {"[[1],[2]]", true, "[0]([8]([8](1[2]),[8](2[2])))"},
        {"{\"o\":{\"p\":true}}", true, "[0]([7](o[1](p[3]=true)))"},
        {"{\"s\":\"a  b\\n\\u00e8\\u20ac\"}", true, "[0]([7](s[3q]=a  b\n\xE8\x80))"},
        {"{\"s\":\"caff\xC3\xA8\"}", true, "[0]([7](s[3q]=caff\xE8))"},
        {"{\"a\" 1}", true, "[0]([7]([3q]=a))"},
        {"{\"\":1}", false, "[0]([7])"},
        {"{\"a\":}", true, "[0]([7](a[3]=}))"},
        {"{\"a\":@}", true, "[0]([7](a[3]=@))"},
        {"{@}", false, "[0]([7])"},
        {"x", false, "[0]"},
    };
    for (const auto& row : cases) {
        clsXML doc;
        EXPECT_EQ(doc.ParseJson(row.text), row.ok) << row.text;
        EXPECT_EQ(Shape(doc), row.shape) << row.text;
    }
}

// One whole value is read; a text cut short, unmatched or with more after its end is refused and adds nothing.
TEST(Json, OnlyAWholeValueIsRead)
{
    // Brackets and escaped quotes inside a string must not count towards the nesting, and an
    // escaped backslash before a quote must not keep the string open.
    const std::pair<const char*, bool> cases[] = {
        {"{\"a\":{\"b\":[1,{\"c\":2}]}}", true},
        {"[{\"a\":1},[2,[3]]]", true},
        {"{\"a\":\"} ] { [\",\"b\":\"x\\\"}\"}", true},
        {"{\"a\":\"\\\\\"}", true},
        {"{\"a\":1} \r\n\t ", true},
        {"{\"a\":{\"b\":1}", false},
        {"{\"a\":[1,{\"b\":2}", false},
        {"{\"a\":[1}}", false},
        {"[{\"a\":1]]", false},
        {"{\"a\":1}}", false},
        {"[1]]", false},
        {"{\"a\":\"x}", false},
        {"{\"a\":\"x\\\"}", false},
        {"{\"a\":1} x", false},
        {"{\"a\":1}{\"b\":2}", false},
        {"[1],[2]", false},
    };
    for (const auto& [text, ok] : cases) {
        clsXML doc;
        EXPECT_EQ(doc.ParseJson(text), ok) << text;
        if (!ok) {
            EXPECT_EQ(doc.ChildCount(), 0) << text;
        }
    }
    clsXML doc;
    // Index 2 is the row with brackets and an escaped quote inside its strings; a row inserted
    // above it would shift this check.
    ASSERT_TRUE(doc.ParseJson(cases[2].first));
    EXPECT_EQ(Str(doc.GetPathValue("/a")), "} ] { [");
    EXPECT_EQ(Str(doc.GetPathValue("/b")), "x\"}");
}

struct WriteCase {
    const char* text;
    const char* json;
};

TEST(Json, WriteTable)
{
    // Quotes inside names and values must be escaped again on writing. The quoted flag set on
    // reading keeps "x" in quotes and 2 bare.
    const WriteCase cases[] = {
        {"{\"a\":\"a\\\"b\"}", "{\"a\": \"a\\\"b\"}"},
        {"{\"a\":null}", "{\"a\": null}"},
        {"{\"a\":[\"x\",2]}", "{\"a\": [\"x\",2]}"},
        {"{\"t\\\"k\":1}", "{\"t\\\"k\": 1}"},
        {"[{\"a\":1},{\"b\":2}]", "[{\"a\": 1},{\"b\": 2}]"},
    };
    for (const auto& row : cases) {
        clsXML doc;
        ASSERT_TRUE(doc.ParseJson(row.text)) << row.text;
        EXPECT_EQ(Str(doc.ToJson("", true)), row.json) << row.text;
    }
}

TEST(Json, ValuesThatAreNotLiteralsAreWrittenAsStrings)
{
    clsXML doc;
    // These nodes are built by hand, with no JSON text to set the quoted flag, so the value
    // decides: 12.5 is a JSON number and goes bare, while 007 has leading zeros, which JSON
    // forbids, and is quoted.
    clsXML* object = doc.AddChild(clsXML::kObject, "");
    object->AddValue("n", "12.5");
    object->AddValue("t", "testo");
    object->AddValue("e", "");
    object->AddValue("z", "007");
    EXPECT_EQ(Str(doc.ToJson("", true)), "{\"n\": 12.5,\"t\": \"testo\",\"e\": \"\",\"z\": \"007\"}");
}

TEST(Json, SetValueKeepsTheQuotedFlag)
{
    clsXML doc;
    ASSERT_TRUE(doc.ParseJson("{\"a\":5}"));
    // The value was read without quotes, so its replacement is written bare as well.
    doc.FindPath("/a")->SetValue("6");
    EXPECT_EQ(Str(doc.ToJson("", true)), "{\"a\": 6}");
}

TEST(Json, ReadingAddsAfterExistingChildren)
{
    clsXML doc;
    doc.AddElement("old");
    ASSERT_TRUE(doc.ParseJson("{\"a\":1}"));
    // One child is "old", the other the object just read.
    EXPECT_EQ(doc.ChildCount(), 2);
}

TEST(Json, FilesAreUtf8AndReadByAnOutsideParser)
{
    TempFolder folder;
    clsXML doc;
    // E9 and 80 are single bytes in memory, and the file must hold them as the UTF-8 of é and €.
    ASSERT_TRUE(doc.ParseJson("{\"a\":\"x\",\"b\":[1,2],\"c\":\"perch\xE9 \\\"q\\\" \x80\"}"));
    const std::string file = folder.File("out.json");
    ASSERT_TRUE(doc.SaveJsonToFile(file.c_str()));
    clsXML back;
    ASSERT_TRUE(back.LoadJsonFile(file.c_str()));
    EXPECT_EQ(Shape(back), Shape(doc));
    // The round trip above has been checked by now, so a machine without Python skips just the
    // outside reading.
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // The script stands in double quotes for the shell, so it builds its own quote with chr(34).
    // Invalid JSON or wrong UTF-8 raises an error in Python, which also ends with a non-zero
    // status.
    std::string command = "python3 -c \"import json, sys; "
                          "d = json.load(open(sys.argv[1], encoding='utf-8')); "
                          "q = chr(34); "
                          "sys.exit(0 if d == {'a': 'x', 'b': [1, 2], 'c': 'perch\\u00e9 ' + q + 'q' + q + ' \\u20ac'} "
                          "else 1)\" "
                          + file;
    EXPECT_EQ(std::system(command.c_str()), 0) << testing::ReadAll(file);
}

TEST(Json, LoadJsonFileOfAMissingFile)
{
    clsXML doc;
    EXPECT_FALSE(doc.LoadJsonFile("/nonexistent/file.json"));
}

// Arrays nested up to 512 deep are read; one deeper is refused.
TEST(Json, DeepNestingIsRefused)
{
    for (const auto& [livelli, letto] : {std::pair{100, true}, std::pair{512, true}, std::pair{513, false},
                                         std::pair{100000, false}}) {
        clsXML doc;
        // Two levels, for example, would give "[[]]".
        const std::size_t n = static_cast<std::size_t>(livelli);
        EXPECT_EQ(doc.ParseJson(Bytes(std::string(n, '[') + std::string(n, ']'))), letto) << livelli;
    }
}

TEST(Json, HostileInputs)
{
    // Strings and escapes cut short, a lone surrogate, nesting far past the limit and missing
    // punctuation.
    const std::string inputs[] = {
        "{\"a\":\"unterminated}",
        std::string(5000, '[') + std::string(5000, ']'),
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\ud800\"}",
        "{\"a\" \"b\" \"c\"}",
    };
    for (const auto& input : inputs) {
        clsXML doc;
        // Either answer passes: the test asks only that the call returns.
        static_cast<void>(doc.ParseJson(Bytes(input)));
        SUCCEED();
    }
}

} // namespace
} // namespace vornbase
