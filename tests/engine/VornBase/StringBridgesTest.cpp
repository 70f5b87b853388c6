#include "engine/VornBase/clsCompress.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace vornbase;
using vornbase::testing::Str;

namespace {

TEST(StringBridgesTest, DatesAndAmountsAsText)
{
    EXPECT_EQ(Str(clsString(clsDateTime::InitFromParts(2024, 3, 5))), "05/03/2024");
    EXPECT_EQ(Str(clsString(clsDateTime::InitFromParts(2024, 3, 5, 14, 30))), "05/03/2024 14:30:00");
    EXPECT_EQ(Str(clsString(clsDateTime())), "");
    EXPECT_EQ(Str(clsString(clsCurrency::InitFromDouble(-1234.5, 2))), "-1234.5");
    EXPECT_EQ(Str(clsString(clsCurrency::InitFromDouble(7, 4))), "7");

    clsCurrency amount;
    clsString("12,34").GetCurrency(amount);
    EXPECT_EQ(amount.Value(), 1234);
    EXPECT_EQ(amount.Decimals(), 2);
    clsString("99999999999999999999999").GetCurrency(amount);
    EXPECT_EQ(amount.Value(), 0);

    clsDateTime date;
    clsString("31/12/2024").GetDateTime(date);
    EXPECT_EQ(date.GetDaySerial(), clsDateTime::InitFromParts(2024, 12, 31).GetDaySerial());
    clsString withZero;
    withZero.AssignBytes("01/01/2000\0junk", 15);
    EXPECT_EQ(clsDateTime(withZero).GetDaySerial(), 730406);

    clsCurrency serial = clsCurrency::InitFromDouble(0, 2);
    ASSERT_TRUE(serial.AssignDate(clsDateTime::InitFromParts(2000, 1, 1)));
    EXPECT_EQ(serial.Value(), 73040600);
}

TEST(StringBridgesTest, CompressionInPlace)
{
    const std::string plain(5000, 'z');
    clsString text(plain.c_str());
    text.CompressLZ(true, 9, 2);
    EXPECT_LT(text.Length(), 200);
    EXPECT_EQ(static_cast<unsigned char>(text.Buffer()[0]), 2);
    ASSERT_TRUE(text.UncompressLZ());
    EXPECT_EQ(Str(text), plain);

    std::mt19937 generator(3);
    std::string noise(300, '\0');
    for (char& c : noise)
        c = char(generator());
    clsString random;
    random.AssignBytes(noise.data(), int(noise.size()));
    random.CompressLZ(true, 9, 2);
    EXPECT_EQ(Str(random), noise);
    random.CompressLZ(false, 9, 2);
    EXPECT_GT(random.Length(), 300);

    clsString notCompressed("plain text");
    EXPECT_FALSE(notCompressed.UncompressLZ());
    EXPECT_EQ(Str(notCompressed), "plain text");
    clsString badMode("abc");
    badMode.CompressLZ(false, 9, 1);
    EXPECT_EQ(Str(badMode), "abc");

    clsCompress stored(0);
    clsString viaStored("abc");
    viaStored.Compress(stored, false, 0);
    EXPECT_EQ(viaStored.Length(), 19);
    ASSERT_TRUE(viaStored.Uncompress(stored));
    EXPECT_EQ(Str(viaStored), "abc");
}

TEST(StringBridgesTest, RandomFillAndWipe)
{
    clsString text;
    text.FillRandom(64, 'a', 'c', true);
    ASSERT_EQ(text.Length(), 64);
    for (int i = 0; i < text.Length(); ++i) {
        EXPECT_GE(text.Buffer()[i], 'a');
        EXPECT_LE(text.Buffer()[i], 'c');
    }
    EXPECT_EQ(text.Buffer()[64], '\0');

    clsString secret("password-segreta");
    secret.Wipe();
    EXPECT_EQ(secret.Length(), 0);
    EXPECT_EQ(secret.Capacity(), 0);
    EXPECT_EQ(secret.Buffer(), nullptr);
}

TEST(StringBridgesTest, ReplaceMapInOrder)
{
    clsStrings map;
    map.AddEntry(clsString("nome"), clsString("Mario"));
    map.AddEntry(clsString("MARIO"), clsString("Anna"));
    map.AddEntry(clsString("via"), clsString("Piazza"));
    const clsString text("Gentile NOME, via Roma");
    EXPECT_EQ(Str(text.ReplaceMap(map)), "Gentile Anna, Piazza Roma");
    EXPECT_EQ(Str(text), "Gentile NOME, via Roma");
}

TEST(StringBridgesTest, SplitSectionsAtMarkers)
{
    clsPCollection<clsString> markers(1);
    for (const char* marker : {"[testa]", "[assente]", "[corpo]", "[piede]"})
        markers.Add(new clsString(marker));
    clsStrings sections;
    const clsString text("prima [TESTA]uno '[corpo]' due[corpo]tre[piede]quattro");
    EXPECT_EQ(text.SplitSections(markers, sections), 3);
    EXPECT_EQ(Str(*sections.KeyAt(0)), "[testa]");
    EXPECT_EQ(Str(sections.GetValueAt(0)), "uno '[corpo]' due");
    EXPECT_EQ(Str(sections.GetValueAt(1)), "tre");
    EXPECT_EQ(Str(*sections.KeyAt(2)), "[piede]");
    EXPECT_EQ(Str(sections.GetValueAt(2)), "quattro");
}

TEST(StringBridgesTest, UniqueCodes)
{
    const std::string first = Str(clsString::MakeUniqueCode(clsString("pdf")));
    const std::string second = Str(clsString::MakeUniqueCode(clsString("pdf")));
    ASSERT_EQ(first.size(), 27u);
    EXPECT_EQ(first[14], '_');
    EXPECT_EQ(first.substr(23), ".pdf");
    EXPECT_NE(first.substr(15, 8), second.substr(15, 8));
    const std::string bare = Str(clsString::MakeUniqueCode(clsString()));
    EXPECT_EQ(bare.size(), 23u);
    EXPECT_EQ(bare.find('.'), std::string::npos);
}

} // namespace
