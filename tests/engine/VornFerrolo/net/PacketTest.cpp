/*
 * Pins down the wire form of packet items and the rules for reading them. A test packs values into
 * its own packet, or writes an item by hand with PutCode followed by ordinary packed parts, then
 * calls SkipHeader and unpacks in the order of packing. Reads that must be refused run inside
 * ErrorOf, which turns the exception into text that can be compared. Lists are also read against
 * MaxElements, a budget that the list readers of one packet share. Targets often start with old
 * content, so that a reader which fails to replace it is caught.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/net/TcpPacket.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;
using vsockets::clsTcpPacket;

namespace {

// Starts at 14, the length of the header that a new packet already carries. The cast to unsigned
// char keeps bytes from 0x80 up positive where char is signed: 0xFD would otherwise come out as -3
// and never match the expected lists.
std::vector<int> BytesAfterHeader(const clsTcpPacket& packet)
{
    std::vector<int> bytes;
    for (int i = 14; i < packet.Length(); ++i)
        bytes.push_back(static_cast<unsigned char>(packet.Buffer()[i]));
    return bytes;
}

// Gives the message of the runtime_error that the read throws, or "no error" when it returns. An
// exception of another type is not caught here, so it fails the test instead of passing for a
// refusal.
std::string ErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

// The date in a new packet's header is not compared, only its length and the two bytes before it.
// The full layout is checked on a second packet, whose header is built by hand from a known date.
TEST(TcpPacket, HeaderIsTheMarkAndThePackedDate)
{
    clsTcpPacket packet;
    ASSERT_EQ(packet.Length(), 14);
    EXPECT_EQ(static_cast<unsigned char>(packet.Buffer()[0]), 0x02);
    EXPECT_EQ(static_cast<unsigned char>(packet.Buffer()[1]), 0x61);
    // Gives Reset something to drop: the length must come back to 14, the header alone, not to 0.
    packet.Pack_int(5);
    packet.Reset();
    EXPECT_EQ(packet.Length(), 14);
    packet.SkipHeader();
    EXPECT_EQ(packet.Position(), 14);

    // The same layout for a fixed date: 05/03/2024 14:07:09.
    clsTcpPacket fixed;
    // Clear takes the header away as well, unlike Reset, so the two items packed next are the
    // whole content.
    fixed.Clear();
    fixed.Pack_int(97);
    fixed.Pack_clsDateTime(vornbase::clsDateTime::InitFromParts(2024, 3, 5, 14, 7, 9000));
    // 0x02 0x61 is the int item 97. The date is code 0x13 around a string item: 0x04, then the
    // length 8 as an int item, then the parts with the high byte first. 0x07E8 is 2024, then month
    // 3, day 5, 14 hours, 7 minutes, and 0x2328 is 9000, the nine seconds in milliseconds. That
    // makes 2 + 4 + 8 = 14 bytes.
    const std::vector<int> expected{0x02, 0x61, 0x13, 0x04, 0x02, 0x08, 0x07, 0xE8,
                                    0x03, 0x05, 0x0E, 0x07, 0x23, 0x28};
    std::vector<int> bytes;
    for (int i = 0; i < fixed.Length(); ++i)
        bytes.push_back(static_cast<unsigned char>(fixed.Buffer()[i]));
    EXPECT_EQ(bytes, expected);
}

TEST(TcpPacket, ItemBytes)
{
    struct Case {
        const char* name;
        std::function<void(clsTcpPacket&)> write;
        std::vector<int> bytes;
    };
    // Integers go seven bits at a time, low bits first, with 0x80 set on all bytes but the last:
    // 300 is 0xAC 0x02, that is 44 + 2 * 128. A negative int is sent as its 32-bit pattern and
    // takes five bytes; the currency's -150 takes ten as a 64-bit one, followed by its decimals as
    // an int item. A bool has no value byte, since its code tells which it is. A change to these
    // bytes breaks peers that still use the old ones.
    const std::vector<Case> cases{
        {"int 0", [](clsTcpPacket& p) { p.Pack_int(0); }, {0x02, 0x00}},
        {"int -3", [](clsTcpPacket& p) { p.Pack_int(-3); }, {0x02, 0xFD, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"unsigned 300", [](clsTcpPacket& p) { p.Pack_unsigned(300); }, {0x03, 0xAC, 0x02}},
        {"empty string", [](clsTcpPacket& p) { p.Pack_string(clsString()); }, {0x04, 0x02, 0x00}},
        {"abc", [](clsTcpPacket& p) { p.Pack_string("abc"); }, {0x04, 0x02, 0x03, 0x61, 0x62, 0x63}},
        {"true", [](clsTcpPacket& p) { p.Pack_bool(true); }, {0x0F}},
        {"false", [](clsTcpPacket& p) { p.Pack_bool(false); }, {0x0E}},
        {"2.5", [](clsTcpPacket& p) { p.Pack_double(2.5); }, {0x12, 0x04, 0x02, 0x03, 0x32, 0x2E, 0x35}},
        {"empty date", [](clsTcpPacket& p) { p.Pack_clsDateTime(vornbase::clsDateTime()); }, {0x13, 0x04, 0x02, 0x00}},
        {"currency -1.50",
         [](clsTcpPacket& p) { p.Pack_clsCurrency(vornbase::clsCurrency::InitFromDouble(-1.5, 2)); },
         {0x10, 0x15, 0xEA, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x02}},
        {"char", [](clsTcpPacket& p) { p.Pack_char('A'); }, {0x01, 0x41}},
        {"compare mode", [](clsTcpPacket& p) { p.Pack_tagStringCompare(3); }, {0x11, 0x02, 0x03}},
    };
    for (const auto& c : cases) {
        clsTcpPacket packet;
        c.write(packet);
        EXPECT_EQ(BytesAfterHeader(packet), c.bytes) << c.name;
    }
}

TEST(TcpPacket, ValuesReadBack)
{
    clsTcpPacket packet;
    packet.Pack_int(-3);
    // The top bit alone needs the longest form, ten bytes after the code; a reader that stopped at
    // nine would lose it.
    packet.Pack_u64(std::uint64_t{1} << 63);
    packet.Pack_unsigned(4000000000u);
    packet.Pack_clsCurrency(vornbase::clsCurrency::InitFromDouble(-1.5, 2));
    packet.Pack_clsDateTime(vornbase::clsDateTime());
    packet.Pack_clsDateTime(vornbase::clsDateTime::InitFromParts(2024, 3, 5, 14, 7, 9000));
    packet.Pack_char('z');
    packet.Pack_bool(true);
    // The terms follow the order of packing. The currency's 14 are its code, eleven bytes of u64
    // item and two of int item; the empty date's 4 are the codes and a zero length, against 12 for
    // a full date.
    EXPECT_EQ(packet.Length(), 14 + 6 + 11 + 6 + 14 + 4 + 12 + 2 + 1);

    // Packing leaves the reading position alone, so Rewind changes nothing on a packet not yet
    // read; it matters once something has been unpacked.
    packet.Rewind();
    packet.SkipHeader();
    EXPECT_EQ(packet.UnPack_int(), -3);
    EXPECT_EQ(packet.UnPack_u64(), std::uint64_t{1} << 63);
    std::uint32_t big = 0;
    packet.UnPack_unsigned(big);
    EXPECT_EQ(big, 4000000000u);
    vornbase::clsCurrency amount;
    packet.UnPack_clsCurrency(amount);
    EXPECT_EQ(amount.Value(), -150);
    EXPECT_EQ(amount.Decimals(), 2);
    // The target starts as a real date, so IsEmpty below holds only if reading an empty date
    // clears it.
    vornbase::clsDateTime date = vornbase::clsDateTime::InitFromParts(2000, 1, 1);
    packet.UnPack_clsDateTime(date);
    EXPECT_TRUE(date.IsEmpty());
    packet.UnPack_clsDateTime(date);
    EXPECT_EQ(date, vornbase::clsDateTime::InitFromParts(2024, 3, 5, 14, 7, 9000));
    EXPECT_EQ(packet.UnPack_char(), 'z');
    bool flag = false;
    packet.UnPack_bool(flag);
    EXPECT_TRUE(flag);
}

TEST(TcpPacket, DoublesTravelAsTheShortestExactText)
{
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases{{2.5, "2.5"},   {1.0, "1"},     {0.0, "0"}, {-0.5, "-0.5"},
                                  {0.1234567891, "0.1234567891"}, {1e-11, "1e-11"}};
    for (const auto& c : cases) {
        EXPECT_EQ(vsockets::DoubleText(c.value).ToStdString(), c.text);
        clsTcpPacket packet;
        packet.Pack_double(c.value);
        packet.SkipHeader();
        // Exact equality is meant: the text must carry enough digits to give back the same double,
        // not a near one.
        EXPECT_EQ(packet.UnPack_double(), c.value) << c.text;
    }
    // Only the round trip is checked here, on values at the edge: a huge one, the smallest normal
    // magnitude, and two that need about sixteen digits.
    for (const double value : {1e300, -2.2250738585072014e-308, 123456789.123456789, 1.0 / 3}) {
        clsTcpPacket packet;
        packet.Pack_double(value);
        packet.SkipHeader();
        EXPECT_EQ(packet.UnPack_double(), value);
    }
    EXPECT_EQ(vsockets::TextDouble(" 2.5"), 2.5);
}

// A number or a date a peer sends is read whole or the request refused: never its start, never 0.
TEST(TcpPacket, ANumberOrADateIsReadWholeOrRefused)
{
    // A blank is refused after the number, though one before it is accepted, and a comma does not
    // stand for the decimal point.
    for (const char* text : {"", "+", "2.5x", "2.5 ", "abc", "1e", "--1", "2,5"}) {
        EXPECT_FALSE(vsockets::TextDouble(text).has_value()) << text;
        clsTcpPacket packet;
        // Pack_double could not produce these texts, so the item is put together by hand: the
        // double's code, then a string item, the same layout that Pack_double writes.
        packet.PutCode(vsockets::itDouble);
        packet.Pack_string(text);
        packet.SkipHeader();
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_double(); }), "clsTcpPacket::UnPack_double failed!") << text;
    }
    const vornbase::clsDateTime day = vornbase::clsDateTime::InitFromParts(2024, 3, 5, 14, 7, 9000);
    const std::string whole = day.ToBytes().ToStdString();
    // Three ways to be wrong: one byte short of the eight, one too many, and the right length with
    // parts no date has, such as month 255.
    for (const std::string& bytes : {whole.substr(0, 7), whole + "x", std::string(8, '\xff')}) {
        clsTcpPacket packet;
        packet.PutCode(vsockets::itDateTime);
        packet.Pack_string(clsString::FromStdString(bytes));
        packet.SkipHeader();
        vornbase::clsDateTime date = vornbase::clsDateTime::InitFromParts(2000, 1, 1);
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_clsDateTime(date); }), "clsTcpPacket::UnPack_clsDateTime failed!")
            << bytes.size();
    }
    // The same hand-made layout with the intact bytes is read, which shows that the refusals above
    // come from the bytes and not from how the item was built.
    clsTcpPacket packet;
    packet.PutCode(vsockets::itDateTime);
    packet.Pack_string(clsString::FromStdString(whole));
    packet.SkipHeader();
    vornbase::clsDateTime date;
    packet.UnPack_clsDateTime(date);
    EXPECT_EQ(date, day);
}

TEST(TcpPacket, ReadingFailures)
{
    {
        clsTcpPacket packet;
        // Code 2 is that of an int, neither of the two a bool can have.
        packet.PutCode(2);
        packet.SkipHeader();
        bool value = true;
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_bool(value); }), "UnPack_bool failed!");
        // A refused bool still writes false into its target. A caller that catches the error
        // cannot count on its old value, as it can with the currency below.
        EXPECT_FALSE(value);
    }
    {
        clsTcpPacket packet;
        packet.Pack_string("x");
        packet.SkipHeader();
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_int(); }), "clsTcpPacket::CheckCode failed!");
    }
    {
        clsTcpPacket packet;
        packet.SkipHeader();
        // Past the last byte there is no code to match, so an item reader throws where GetByte
        // returns 0. That 0 alone does not tell the end from a real zero byte.
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_int(); }), "clsTcpPacket::CheckCode failed!");
        EXPECT_EQ(packet.GetByte(), 0);
        // A read past the end takes nothing.
        EXPECT_EQ(packet.Position(), packet.Length());
    }
    {
        // A currency whose decimals no amount can have is refused, the target left as it was.
        clsTcpPacket packet;
        // Pack_clsCurrency's layout by hand: the code, the amount as a u64 item, then the decimals
        // as an int item, here -1.
        packet.PutCode(vsockets::itCurrency);
        packet.Pack_u64(150);
        packet.Pack_int(-1);
        packet.SkipHeader();
        vornbase::clsCurrency amount = vornbase::clsCurrency::InitFromDouble(2.5, 2);
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_clsCurrency(amount); }), "clsTcpPacket::UnPack_clsCurrency failed!");
        EXPECT_EQ(amount.Value(), 250);
        EXPECT_EQ(amount.Decimals(), 2);
    }
    {
        // The compare mode is an item of its own: a plain int where it should stand does not pass for it.
        clsTcpPacket packet;
        packet.Pack_int(3);
        packet.Pack_tagStringCompare(4);
        packet.SkipHeader();
        std::int32_t mode = 0;
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_tagStringCompare(mode); }), "clsTcpPacket::CheckCode failed!");
        // Starts again from the header, so the second attempt does not depend on how far the
        // refused read went.
        packet.Rewind();
        packet.SkipHeader();
        packet.UnPack_int();
        packet.UnPack_tagStringCompare(mode);
        EXPECT_EQ(mode, 4);
    }
    {
        clsTcpPacket packet;
        // With no bytes at all there is not even a header, and SkipHeader itself throws, so it
        // belongs inside the same error handling as the reads after it.
        packet.SetData(clsString());
        EXPECT_EQ(ErrorOf([&] { packet.SkipHeader(); }), "clsTcpPacket::CheckCode failed!");
    }
}

TEST(TcpPacket, StringLengthsOutsideThePacketRefuseTheRead)
{
    // The bytes after the length are a whole int item: a refused claim leaves nothing of the packet to read.
    struct {
        // The int item 7 takes two bytes, 0x02 0x07, so a claim of 2 just fits and 3 is one too
        // many. The billion and the negative claim must be refused as well.
        std::int32_t claimed;
        bool read;
    } const cases[] = {{1000000000, false}, {3, false}, {-5, false}, {2, true}, {0, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.claimed);
        clsTcpPacket packet;
        packet.PutCode(vsockets::itString);
        packet.Pack_int(each.claimed);
        packet.Pack_int(7);
        packet.SkipHeader();
        clsString text("prima");
        const std::string error = ErrorOf([&] { packet.UnPack_string(text); });
        EXPECT_EQ(error, each.read ? "no error" : "clsTcpPacket::UnPack_string failed!");
        // The expected string is built only for claims that are read, so the negative one never
        // becomes a huge size. A refused read leaves "prima" in place.
        EXPECT_EQ(text.ToStdString(), each.read ? std::string("\x02\x07", static_cast<std::size_t>(each.claimed)) : "prima");
        // A claim of 0 takes no bytes and the int is still there to read. A claim of 2 has
        // swallowed the int item as text, so no code is left, just as after a refusal.
        if (each.claimed == 0) {
            EXPECT_EQ(packet.UnPack_int(), 7);
        } else {
            EXPECT_EQ(ErrorOf([&] { packet.UnPack_int(); }), "clsTcpPacket::CheckCode failed!");
        }
    }
}

TEST(TcpPacket, ListReadersStopAtTheElementsOfAPacket)
{
    // The limit is 5 for both lists together: 3 + 2 and 5 + 0 reach it and are read, 4 + 2 passes
    // it in the second list though neither list does so alone, and 6 + 0 passes it in the first.
    struct {
        int first;
        int second;
        bool read;
    } const cases[] = {{3, 2, true}, {5, 0, true}, {4, 2, false}, {6, 0, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.first) + "+" + std::to_string(each.second));
        clsTcpPacket packet;
        vornbase::clsCInts numbers;
        for (int i = 0; i < each.first; ++i)
            numbers.AddCopies(i, 1);
        vornbase::clsStrings texts;
        for (int i = 0; i < each.second; ++i)
            texts.AddString(clsString("x"));
        packet.Pack_clsCInts(numbers);
        packet.Pack_clsStrings(texts);
        // The packed bytes are gathered in a temporary string first, then loaded into the same
        // packet as if they had been received.
        packet.SetData(clsString(packet));
        packet.MaxElements = 5;
        packet.SkipHeader();
        const std::string error = ErrorOf([&] {
            vornbase::clsCInts first;
            vornbase::clsStrings second;
            packet.UnPack_clsCInts(first);
            packet.UnPack_clsStrings(second);
        });
        EXPECT_EQ(error, each.read ? "no error" : "clsTcpPacket: too many elements");
    }
    // A negative count reads an empty list and gives the packet no elements back.
    clsTcpPacket packet;
    // Five list kinds, each claiming -100 elements. Were these added to the running count, it
    // would stand at -500 and the limit would no longer stop anything.
    for (const int code : {vsockets::itCInts, vsockets::itStrings, vsockets::itCStrings, vsockets::itIntegers,
                           vsockets::itRecords}) {
        packet.PutCode(code);
        packet.Pack_int(-100);
    }
    // Six is one over the limit of 5, so this last list must still be refused after the negative
    // counts.
    vornbase::clsCInts six;
    six.AddCopies(1, 6);
    packet.Pack_clsCInts(six);
    packet.SetData(clsString(packet));
    packet.MaxElements = 5;
    packet.SkipHeader();
    vornbase::clsCInts ints;
    // This target and the four after it begin with entries, so the zero sum below shows that a
    // negative count empties a list rather than leaving it as it was.
    ints.AddCopies(9, 2);
    vornbase::clsStrings strings;
    strings.AddString("vecchia");
    vornbase::clsCStrings texts;
    texts.AddCopies(clsString("vecchio"), 1);
    vornbase::clsIntegers integers;
    integers.AddInt("y", 1);
    vsockets::clsRecords records;
    records.AddValue(new vornbase::clsStrings());
    EXPECT_EQ(ErrorOf([&] {
                  packet.UnPack_clsCInts(ints);
                  packet.UnPack_clsStrings(strings);
                  packet.UnPack_clsCStrings(texts);
                  packet.UnPack_clsIntegers(integers);
                  packet.UnPack_records(records);
              }),
              "no error");
    EXPECT_EQ(ints.Count() + strings.Count() + texts.Count() + integers.Count() + records.Count(), 0);
    vornbase::clsCInts read;
    EXPECT_EQ(ErrorOf([&] { packet.UnPack_clsCInts(read); }), "clsTcpPacket: too many elements");
}

TEST(TcpPacket, ListReadersEndWithTheItemsEntriesOnly)
{
    clsTcpPacket packet;
    vornbase::clsStrings strings;
    // The key "a" comes twice, with an entry without a key between: the list must keep duplicates
    // and order, not merge them as a map would.
    strings.AddEntry("a", "1");
    strings.AddString("senza chiave");
    strings.AddEntry("a", "2");
    packet.Pack_clsStrings(strings);
    vornbase::clsCStrings texts;
    texts.AddCopies(clsString("uno"), 1);
    texts.AddCopies(clsString(), 1);
    packet.Pack_clsCStrings(texts);
    vornbase::clsIntegers integers;
    integers.AddInt("x", -7);
    integers.AddInt("w", 11);
    packet.Pack_clsIntegers(integers);
    vornbase::clsCInts ints;
    ints.AddCopies(4, 1);
    ints.AddCopies(-1, 1);
    packet.Pack_clsCInts(ints);
    vsockets::clsRecords records;
    records.AddValue(new vornbase::clsStrings(strings));
    // A record with no entries must still arrive as a record, so that the count stays 2.
    records.AddValue(new vornbase::clsStrings());
    packet.Pack_records(records);
    // Packed last on purpose: it reads back correctly only if the list readers before it stopped
    // exactly at the end of their items.
    packet.Pack_clsMaster(ferrolo::clsMaster(3, "idPadre", "idFiglio"));

    packet.SkipHeader();
    vornbase::clsStrings readStrings;
    readStrings.AddEntry("vecchia", "voce");
    packet.UnPack_clsStrings(readStrings);
    ASSERT_EQ(readStrings.Count(), 3);
    EXPECT_EQ(readStrings.GetKeyAt(0, clsString()).ToStdString(), "a");
    EXPECT_EQ(readStrings.GetValueAt(1).ToStdString(), "senza chiave");
    EXPECT_EQ(readStrings.GetValueAt(2).ToStdString(), "2");
    vornbase::clsCStrings readTexts;
    readTexts.AddCopies(clsString("vecchio"), 3);
    packet.UnPack_clsCStrings(readTexts);
    ASSERT_EQ(readTexts.Count(), 2);
    EXPECT_EQ(readTexts.GetValue(0).ToStdString(), "uno");
    vornbase::clsIntegers readIntegers;
    readIntegers.AddInt("y", 1);
    readIntegers.AddInt("z", 2);
    packet.UnPack_clsIntegers(readIntegers);
    ASSERT_EQ(readIntegers.Count(), 2);
    EXPECT_EQ(readIntegers.GetValue("x"), -7);
    EXPECT_EQ(readIntegers.GetValue("w"), 11);
    vornbase::clsCInts readInts;
    // Five old numbers against two sent: a reader that only overwrote from the start would leave
    // three behind.
    readInts.AddCopies(9, 5);
    packet.UnPack_clsCInts(readInts);
    ASSERT_EQ(readInts.Count(), 2);
    EXPECT_EQ(readInts.GetValue(1), -1);
    vsockets::clsRecords readRecords;
    readRecords.AddValue(new vornbase::clsStrings());
    packet.UnPack_records(readRecords);
    ASSERT_EQ(readRecords.Count(), 2);
    EXPECT_EQ(readRecords.GetAt(0)->Count(), 3);
    EXPECT_EQ(readRecords.GetAt(1)->Count(), 0);
    ferrolo::clsMaster master;
    packet.UnPack_clsMaster(master);
    EXPECT_EQ(master.MasterQuery, 3);
    EXPECT_EQ(master.MasterField.ToStdString(), "idPadre");
    EXPECT_EQ(master.DetailField.ToStdString(), "idFiglio");
}

// A packet filled again, however, counts the elements of its new content only.
TEST(TcpPacket, APacketFilledAgainCountsItsNewElementsOnly)
{
    // Four elements fit the limit of 5 once. If the count ran on from one filling to the next, the
    // second would reach 8 and be refused.
    vornbase::clsCInts four;
    four.AddCopies(1, 4);
    clsTcpPacket source;
    source.Pack_clsCInts(four);
    const clsString bytes(source);
    clsTcpPacket packet;
    // Set once, before the packet is filled; the limit must serve for the three fillings that
    // follow.
    packet.MaxElements = 5;
    for (const char* how : {"data", "bytes", "reset"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "data") {
            packet.SetData(bytes);
        } else if (std::string(how) == "bytes") {
            packet.SetBytes(bytes.Text(), bytes.Length());
        } else {
            packet.Reset();
            packet.Pack_clsCInts(four);
        }
        packet.SkipHeader();
        vornbase::clsCInts read;
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_clsCInts(read); }), "no error");
        EXPECT_EQ(read.Count(), 4);
    }
}

TEST(TcpPacket, TableInfoRoundTripsItsTwentyMembers)
{
    const int widths[] = {40, 120, 0};
    for (const bool userTable : {true, false}) {
        SCOPED_TRACE(userTable);
        // The numbers differ from one another, and OriginalQuery is the opposite of UserTable, so
        // two members swapped between packing and reading would show.
        ferrolo::clsTableInfo info(nullptr, "Persone", "Nome,Eta,Note", "SIM", "Nome", "Eta", "Eta>3", true, widths,
                                   7, 2, 41, userTable, "odbc1", !userTable, "Tmp1,Tmp2", "Nome=Altra.Nome", "extra",
                                   "Eta=Anni*1\rNote=\"x\"");
        info.RowCount = 12;
        info.Corrupted = 3;
        info.Filtered = 5;
        // Makes sure the source itself holds 2 before the copy is compared with that number.
        ASSERT_EQ(info.AutoIncIndex, 2);

        clsTcpPacket packet;
        packet.Pack_clsTableInfo(info);
        packet.SkipHeader();
        ferrolo::clsTableInfo read;
        read.DisplayWidths.AddCopies(999, 6);
        packet.UnPack_clsTableInfo(read);
        // Nothing may be left over: a member added to the packing but not to the reading stops the
        // test here.
        EXPECT_EQ(packet.Position(), packet.Length());

        EXPECT_EQ(read.RowCount, 12);
        EXPECT_EQ(read.FolderId, 7);
        EXPECT_EQ(read.AutoIncIndex, 2);
        EXPECT_EQ(read.AutoIncValue, 41);
        EXPECT_EQ(read.Corrupted, 3);
        EXPECT_EQ(read.TableName.ToStdString(), "Persone");
        EXPECT_EQ(read.GetFieldNames().ToStdString(), info.GetFieldNames().ToStdString());
        EXPECT_EQ(read.GetTempFields().ToStdString(), info.GetTempFields().ToStdString());
        EXPECT_EQ(read.FieldTypes.ToStdString(), info.FieldTypes.ToStdString());
        EXPECT_EQ(read.OrderBy.ToStdString(), "Eta");
        EXPECT_EQ(read.PrimaryKey.ToStdString(), "Nome");
        EXPECT_EQ(read.Filter.ToStdString(), "Eta>3");
        EXPECT_EQ(read.Filtered, 5);
        ASSERT_EQ(read.DisplayWidths.Count(), info.DisplayWidths.Count());
        for (int i = 0; i < info.DisplayWidths.Count(); ++i)
            EXPECT_EQ(read.DisplayWidths.GetValue(i), info.DisplayWidths.GetValue(i));
        EXPECT_EQ(read.UserTable, userTable);
        EXPECT_EQ(read.ExternalDB.ToStdString(), "odbc1");
        EXPECT_EQ(read.OriginalQuery, !userTable);
        EXPECT_EQ(read.GetLinkedFields().ToStdString(), info.GetLinkedFields().ToStdString());
        EXPECT_EQ(read.FastGet.ToStdString(), "extra");
        EXPECT_EQ(read.GetFormulas().ToStdString(), info.GetFormulas().ToStdString());
        // Two empty texts would compare equal and prove nothing, so the source's formulas, linked
        // fields and temporary fields must have content.
        EXPECT_FALSE(info.GetFormulas().IsEmpty());
        EXPECT_FALSE(info.GetLinkedFields().IsEmpty());
        EXPECT_FALSE(info.GetTempFields().IsEmpty());
    }
}

// A bool reads back as it was packed, from either code; a number's text may begin with blanks and a plus.
TEST(TcpPacket, BoolsAndNumbersReadBackFromEachOfTheirForms)
{
    for (const bool packed : {true, false}) {
        clsTcpPacket packet;
        packet.Pack_bool(packed);
        packet.SkipHeader();
        // Starts as the opposite of what was packed, so a reader that left the target untouched
        // would fail for both values.
        bool value = !packed;
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_bool(value); }), "no error") << packed;
        EXPECT_EQ(value, packed);
    }
    struct {
        const char* text;
        double value;
    } const numbers[] = {{"+2.5", 2.5}, {" \t+7", 7.0}, {"-0.25", -0.25}};
    for (const auto& each : numbers)
        EXPECT_EQ(vsockets::TextDouble(each.text), each.value) << each.text;
}

// A list of records counts each record and each of its entries among the packet's elements.
TEST(TcpPacket, ARecordsListCountsItsRecordsAndTheirEntries)
{
    // A record with one entry counts as two elements: two records make 4, within the limit of 5,
    // and three make 6. Counting the records alone would let the three through.
    struct {
        int records;
        bool read;
    } const cases[] = {{2, true}, {3, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.records);
        vornbase::clsStrings entry;
        entry.AddEntry(clsString("k"), clsString("v"));
        vsockets::clsRecords records;
        for (int i = 0; i < each.records; ++i)
            records.AddValue(new vornbase::clsStrings(entry));
        clsTcpPacket packet;
        packet.Pack_records(records);
        packet.SetData(clsString(packet));
        packet.MaxElements = 5;
        packet.SkipHeader();
        vsockets::clsRecords read;
        EXPECT_EQ(ErrorOf([&] { packet.UnPack_records(read); }),
                  each.read ? "no error" : "clsTcpPacket: too many elements");
        if (each.read) {
            EXPECT_EQ(read.Count(), each.records);
        }
    }
}
