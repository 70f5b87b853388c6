/*
 * Checks how clsXML turns form files into a tree of nodes, how it decodes character codes in
 * quoted text, and how an XML directive draws field definitions from a form. Shape flattens a
 * loaded tree into one line, so a whole structure is compared as a single string.
 */
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

// Writes a node as its name, its attributes in braces, its value after an equals sign and its
// children in brackets, calling itself for each child. The document node has no name, so a form f
// of class TF with Top = 1 reads (TF{Name=f}(Top=1)).
std::string Shape(const clsXML& node)
{
    std::string text = Str(node.GetName());
    for (const auto& attribute : node.Attributes()) {
        text += '{';
        text += Str(attribute.name);
        text += '=';
        text += Str(attribute.value);
        text += '}';
    }
    // An empty value leaves no equals sign, which is why the property Empty shows as its name
    // alone.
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

struct FormCase {
    const char* text;
    const char* shape;
};

TEST(FormFile, LoadTable)
{
    // String lists and binary data are marked by an attribute and hold one child per entry, with
    // pieces joined by a plus sign making a single entry. Collection entries take the property's
    // name, as in Columns.item. Special characters are stored escaped. A file cut short keeps the
    // nodes read so far, and stray closing marks produce none.
    const FormCase cases[] = {
        {"object frmMain: TfrmMain\r\n  Caption = 'Main'\r\n  Left = 10\r\nend\r\n",
         "(TfrmMain{Name=frmMain}(Caption=Main,Left=10))"},
        {"object f: TF\n  Items.Strings = (\n    'a'\n    'b')\n  Top = 1\nend\n",
         "(TF{Name=f}(Items.Strings{dfm_array=true}(item=a,item=b),Top=1))"},
        {"object f: TF\n  Items.Strings = (\n    'abc' +\n    'def')\nend\n",
         "(TF{Name=f}(Items.Strings{dfm_array=true}(item=abcdef)))"},
        {"object f: TF\n  Columns = <\n    item\n      Width = 5\n    end\n    item\n      Width = 6\n    end>\n"
         "  Top = 2\nend\n",
         "(TF{Name=f}(Columns(Columns.item(Width=5),Columns.item(Width=6)),Top=2))"},
        {"object f: TF\n  Picture.Data = {\n    0A0B\n    0C}\n  Top = 3\nend\n",
         "(TF{Name=f}(Picture.Data{dfm_data=true}(data=0A0B,data=0C),Top=3))"},
        {"object f: TF\n  Picture.Data = {\n    0A0B\n", "(TF{Name=f}(Picture.Data{dfm_data=true}(data=0A0B)))"},
        {"object f: TF\n  Hint = 'a&b'\n  Options = [a, b]\nend\n", "(TF{Name=f}(Hint=a&amp;b,Options=a, b))"},
        {"inherited f: TF\n  object g: TG\n  end\n  Top = 4\nend\n",
         "(TF{Name=f}{Inherited=true}(TG{Name=g},Top=4))"},
        {"object f: TF\n  Caption = 'Line'#13#10'next'\nend\n", "(TF{Name=f}(Caption=Line&#13;&#10;next))"},
        {"object f: TF\n  Empty = <>\n  Items = ()\n  Data = {0A}\n  Top = 5\nend\n",
         "(TF{Name=f}(Empty,Items{dfm_array=true},Data{dfm_data=true}(data=0A),Top=5))"},
        {"end\nend>\n)\n= x\nobject", ""},
    };
    TempFolder folder;
    for (const auto& row : cases) {
        WriteAll(folder.File("form.dfm"), row.text);
        // A new document for each row keeps the nodes of one form out of the next.
        clsXML doc;
        EXPECT_EQ(doc.LoadFormFile(folder.File("form.dfm").c_str()), -1);
        EXPECT_EQ(Shape(doc), row.shape) << row.text;
    }
}

TEST(FormFile, MissingFileGivesNoNodes)
{
    clsXML doc;
    // The result is -1 here just as for the forms that load, so only the child count shows that
    // nothing was read.
    EXPECT_EQ(doc.LoadFormFile("/nonexistent/form.dfm"), -1);
    EXPECT_EQ(doc.ChildCount(), 0);
}

TEST(FormFile, DecodeFormCharCodesTable)
{
    // A code becomes its character and the quotes that touch it go, while the outer quotes stay:
    // 'a'#39'b' gives 'a'b'. Code 0 adds nothing, 8364 becomes the single Windows-1252 byte 80,
    // and a # inside quotes is plain text.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"'Line'#13#10'next'", "'Line\r\nnext'"},
        {"'a'#39'b'", "'a'b'"},
        {"'x'#0'y'", "'xy'"},
        {"'caff'#232''", "'caff\xE8'"},
        {"'euro '#8364''", "'euro \x80'"},
        {"'# is a hash'", "'# is a hash'"},
        {"plain", "plain"},
    };
    for (const auto& row : cases) {
        clsString text = Bytes(row.in);
        clsXML::DecodeFormCharCodes(text);
        EXPECT_EQ(Str(text), row.out) << row.in;
    }
}

TEST(FormFile, DfmDirectiveListsTheDataFields)
{
    TempFolder folder;
    WriteAll(folder.File("dm.dfm"), "object dm: Tdm\n"
                                    "  object tblX: TTable\n"
                                    "    object tblXIdConto: TAutoIncField\n"
                                    "      FieldName = 'IdConto'\n"
                                    "      FieldKind = fkData\n"
                                    "    end\n"
                                    "    object tblXImporto: TBCDField\n"
                                    "      FieldName = 'Importo'\n"
                                    "      FieldKind = fkData\n"
                                    "    end\n"
                                    "    object tblXCalc: TStringField\n"
                                    "      FieldName = 'Calc'\n"
                                    "      FieldKind = fkCalculated\n"
                                    "      Calculated = True\n"
                                    "    end\n"
                                    "  end\n"
                                    "end\n");
    // The directive names the form file and, after the bar, the component whose fields are wanted.
    // The bare file name is found beside m.xml.
    WriteAll(folder.File("m.xml"), "<r><fields><?zx dfm=\"dm.dfm|tblX\"?></fields></r>");
    clsXML doc;
    EXPECT_EQ(doc.LoadFromFile(folder.File("m.xml").c_str(), false, nullptr, true), 1);
    // The calculated field is left out. The type comes from the field's class, TAutoIncField
    // giving integer and TBCDField currency, and IdConto comes out as idConto while Importo keeps
    // its capital.
    EXPECT_EQ(Shape(doc), "(r(fields(field{id=idConto}{type=integer},field{id=Importo}{type=currency})))");
}

} // namespace
} // namespace vornbase
