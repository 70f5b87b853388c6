/*
 * Checks a print style on its own: its defaults, the text forms of colours and font styles, and
 * the path to XML and back. WriteXml adds or updates a child of the element it is given, and
 * ReadXml takes that child to fill a style. Font, pen and brush are optional objects that exist
 * once set or read, so several tests ask whether they are there before using them.
 */
#include "screen/print/VornStyle.h"

#include "engine/VornBase/clsXML.h"

#include <gtest/gtest.h>

using condavero::TVornStyle;
using vornbase::clsString;
using vornbase::clsXML;

TEST(VornStyle, NewStyleHasTheTableDefaultsAndNoObjects)
{
    TVornStyle style("Titolo");
    EXPECT_EQ(style.Frame, 0x154);
    EXPECT_EQ(style.PenWidthDmm, 1);
    EXPECT_EQ(style.DoubleBorderSizeDmm, 4);
    EXPECT_EQ(style.ShadowColor, 0xC0C0C0);
    // -1 stands for no fixed width, and an element without that attribute reads back as -1 too.
    EXPECT_EQ(style.FixedWidthDmm, -1);
    EXPECT_FALSE(style.Font);
    EXPECT_FALSE(style.Pen);
    EXPECT_FALSE(style.Brush);
}

TEST(VornStyle, ColourTexts)
{
    EXPECT_STREQ(condavero::ColorToText(0xC0C0C0).Text(), "#00C0C0C0");
    EXPECT_EQ(condavero::TextToColor("#00C0C0C0"), 0xC0C0C0);
    // Hex digits count in upper case: the same colour in lower case gives another value. The
    // leading mark may be "#" or "x", and an empty text is 0.
    EXPECT_NE(condavero::TextToColor("#00c0c0c0"), 0xC0C0C0);
    EXPECT_EQ(condavero::TextToColor("xFF"), 0xFF);
    EXPECT_EQ(condavero::TextToColor(""), 0);
    // With the top bit set the colour is a negative int, so its text is sign-extended to sixteen
    // digits instead of eight. Reading it back must drop the upper half and return the same int.
    const int system = static_cast<int>(0xFF00000Fu);
    EXPECT_STREQ(condavero::ColorToText(system).Text(), "#FFFFFFFFFF00000F");
    EXPECT_EQ(condavero::TextToColor(condavero::ColorToText(system)), system);
}

TEST(VornStyle, FontStyleTexts)
{
    // Reading takes lower case, a blank as separator and any order, while writing gives upper case
    // joined by "|".
    vcl::TFontStyles styles = condavero::TextToFontStyles("italic bold");
    EXPECT_TRUE(styles.Contains(vcl::fsBold));
    EXPECT_TRUE(styles.Contains(vcl::fsItalic));
    EXPECT_FALSE(styles.Contains(vcl::fsUnderline));
    vcl::TFontStyles written;
    written << vcl::fsBold << vcl::fsUnderline;
    EXPECT_STREQ(condavero::FontStylesToText(written).Text(), "BOLD|UNDERLINED");
}

TEST(VornStyle, ReadingAnEmptyElementGivesTheReadDefaults)
{
    clsXML root;
    clsXML* element = root.AddElement("Style");
    element->SetAttribute("Name", "Vuoto");
    TVornStyle style;
    style.ReadXml(element);
    EXPECT_STREQ(style.Name.Text(), "Vuoto");
    // Absent attributes do not leave the named constructor's values in place: the frame is 0 here,
    // not 0x154, and the shadow colour is 0, not 0xC0C0C0.
    EXPECT_EQ(style.Frame, 0);
    EXPECT_EQ(style.ShadowColor, 0);
    EXPECT_EQ(style.FixedWidthDmm, -1);
    EXPECT_FALSE(style.Font);
    EXPECT_FALSE(style.Pen);
    EXPECT_FALSE(style.Brush);
}

TEST(VornStyle, WriteAndReadReproduceEveryField)
{
    TVornStyle style("Importi");
    style.SetFont("Arial", 12, vcl::TFontStyles(vcl::fsBold), vcl::clNavy);
    style.SetPen(3, vcl::clRed, vcl::pmCopy, vcl::psDash);
    style.SetBrush(vcl::clYellow, vcl::bsClear);
    style.SetShadow(7, vcl::clGray, 0x100000);
    // Differs from the pen object's own width of 3, so mixing up the two widths would show.
    style.PenWidthDmm = 5;
    style.DoubleBorderSizeDmm = 9;
    style.ExtraFrame = 0x800000;
    style.FixedWidthDmm = 300;
    style.xMarginDmm = 2;
    style.yMarginDmm = -3;
    clsXML styles;
    ASSERT_TRUE(style.WriteXml(&styles));
    ASSERT_EQ(styles.ChildCount(), 1);
    TVornStyle read;
    read.ReadXml(styles.ChildAt(0));
    EXPECT_STREQ(read.Name.Text(), "Importi");
    // SetShadow adds its bits to the default frame: 0x154 with 0x100000 gives 0x100154.
    EXPECT_EQ(read.Frame, 0x154 | 0x100000);
    EXPECT_EQ(read.ExtraFrame, 0x800000);
    EXPECT_EQ(read.ShadowSizeDmm, 7);
    EXPECT_EQ(read.ShadowColor, vcl::clGray);
    EXPECT_EQ(read.PenWidthDmm, 5);
    EXPECT_EQ(read.DoubleBorderSizeDmm, 9);
    EXPECT_EQ(read.FixedWidthDmm, 300);
    EXPECT_EQ(read.xMarginDmm, 2);
    EXPECT_EQ(read.yMarginDmm, -3);
    ASSERT_TRUE(read.Font && read.Pen && read.Brush);
    EXPECT_EQ(read.Font->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(read.Font->Size(), 12);
    EXPECT_EQ(read.Font->Style(), vcl::TFontStyles(vcl::fsBold));
    EXPECT_EQ(read.Font->Color(), vcl::clNavy);
    EXPECT_EQ(read.Pen->Width(), 3);
    EXPECT_EQ(read.Pen->Color(), vcl::clRed);
    EXPECT_EQ(read.Pen->Style(), vcl::psDash);
    EXPECT_EQ(read.Brush->Color(), vcl::clYellow);
    EXPECT_EQ(read.Brush->Style(), vcl::bsClear);
}

TEST(VornStyle, WritingUpdatesOneElementPerNameAndSkipsNamelessStyles)
{
    clsXML styles;
    TVornStyle nameless;
    nameless.WriteXml(&styles);
    EXPECT_EQ(styles.ChildCount(), 0);
    TVornStyle first("Testo");
    first.WriteXml(&styles);
    first.Frame = 1;
    first.WriteXml(&styles);
    // Names match regardless of case, so this style overwrites the element of "Testo" and the
    // frame goes from 1 to 2 with still one child.
    TVornStyle second("TESTO");
    second.Frame = 2;
    second.WriteXml(&styles);
    ASSERT_EQ(styles.ChildCount(), 1);
    EXPECT_STREQ(styles.ChildAt(0)->GetPathValue("Frame").Text(), "2");
}

TEST(VornStyle, CopyKeepsObjectsTheSourceLacksAndShadowBitsOnlyGrow)
{
    TVornStyle source("A");
    TVornStyle target("B");
    target.SetBrush(vcl::clAqua, vcl::bsSolid);
    // The source has no brush, so the target keeps its aqua one although it takes over the name
    // "A".
    target.Assign(source);
    ASSERT_TRUE(target.Brush);
    EXPECT_EQ(target.Brush->Color(), vcl::clAqua);
    EXPECT_STREQ(target.Name.Text(), "A");
    target.SetShadow(3, vcl::clBlack, 0x100000);
    target.SetShadow(4, vcl::clBlack, 0x200000);
    // The second call does not clear the first one's bit: 0x100000 and 0x200000 together give
    // 0x300000.
    EXPECT_EQ(target.Frame & 0x300000, 0x300000);
}
