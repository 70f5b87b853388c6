#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <string>

using vornbase::clsString;

namespace {

std::string ToXml(const std::string& text, int flag = 0)
{
    clsString module;
    module.AssignBytes(text.data(), int(text.size()));
    module.ModuleTextToXml(flag);
    return std::string(module.Text(), std::size_t(module.Length()));
}

TEST(ModuleTextTest, CompactTextBecomesXml)
{
    const struct {
        std::string text;
        std::string xml;
    } rows[] = {
        {"{Report\tWidth=2100\t{Variables\t*Title\tValue=x\t}\t}",
         "<Module Name=\"Report\"><Width>2100</Width><Parameters><Title><Value>x</Value></Title></Parameters>"
         "</Module>"},
        {"{M\t{Styles\t*Normal\tColor=255\t}\t}",
         "<Module Name=\"M\"><Styles><Style Name=\"Normal\"><Color>#000000FF</Color></Style></Styles></Module>"},
        {"{M\t{Font\tStyle=196608\t}\t}", "<Module Name=\"M\"><Font><Style>BOLD|ITALIC</Style></Font></Module>"},
        {"{M\t{Font\tStyle=393216\t}\t}",
         "<Module Name=\"M\"><Font><Style>ITALIC|UNDERLINED</Style></Font></Module>"},
        {"{M\t{Font\tFontStyle=65538\tFontName=Arial\t}\t}",
         "<Module Name=\"M\"><Font><Style>BOLD|STRIKEOUT</Style><Name>Arial</Name></Font></Module>"},
        {"{M\t{Font\tStyle=0\t}\t}", "<Module Name=\"M\"><Font><Style></Style></Font></Module>"},
        {"{M\tText=a<b&c\t}", "<Module Name=\"M\"><Text>a&lt;b&amp;c</Text></Module>"},
        {"{M\tLeft=-2147483648\t}", "<Module Name=\"M\"><Left>-1</Left></Module>"},
        {"{M\tColor=-1\t}", "<Module Name=\"M\"><Color>#FFFFFFFFFFFFFFFF</Color></Module>"},
        // A colour or style that is no whole number stays as written, never the number it starts with.
        {"{M\tColor=255x\t}", "<Module Name=\"M\"><Color>255x</Color></Module>"},
        {"{M\t{Font\tStyle=65536 \t}\t}", "<Module Name=\"M\"><Font><Style>BOLD</Style></Font></Module>"},
        {"{M\t{Font\tStyle=6.5e4\t}\t}", "<Module Name=\"M\"><Font><Style>6.5e4</Style></Font></Module>"},
        {"{M\t{Page\tHeight=10", "<Module Name=\"M\"><Page><Height>10</Height></Page></Module>"},
        {"{Say \"hi\"\t}", "<Module Name=\"Say \"\"hi\"\"\"></Module>"},
        {"{M\t\r\n{Band\t\n*A\tX=1\t*B\tY=2\t}\t}",
         "<Module Name=\"M\"><Band><A><X>1</X></A><B><Y>2</Y></B></Band></Module>"},
        // A block without a name keeps its closing brace from closing the block around it.
        {"{M\t{\tX=1\t}\tY=2\t}", "<Module Name=\"M\"><X>1</X><Y>2</Y></Module>"},
        {"{M\t{Band\t*\tX=1\t}\tY=2\t}", "<Module Name=\"M\"><Band><X>1</X></Band><Y>2</Y></Module>"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ToXml(row.text), row.xml) << row.text;
}

TEST(ModuleTextTest, AnyOtherFlagEmptiesTheText)
{
    EXPECT_EQ(ToXml("{M\tX=1\t}", 1), "");
}

} // namespace
