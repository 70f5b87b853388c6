#include "ArchiveFilesSupport.h"

#include "engine/VornBase/clsFile.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsPlev.h"

using namespace archivetest;
using vornplev::clsPlev;
using vornplev::clsPlevData;
using vornplev::clsPlevRecord;

namespace {

struct Header {
    int flags = 0;
    std::uint64_t size = 0;
    std::uint64_t bodyLength = 0;
    std::uint64_t id = 9;
    std::uint64_t check = 0;
    std::uint64_t value = 4;
    std::uint64_t magic = clsPlev::Magic;
};

// One record in the store's format: "<", mark, Base64 header, ">[", body, "]".
std::string Record(Header header, const std::string& body, char mark = ' ')
{
    if (header.bodyLength == 0) {
        header.bodyLength = body.size();
    }
    clsString bytes;
    bytes.AppendChar(static_cast<unsigned char>(header.flags));
    for (std::uint64_t value : {header.size, header.bodyLength, header.id, header.check, header.value, header.magic}) {
        bytes.AppendVarint64(value);
    }
    bytes.EncodeBase64();
    return std::string("<") + mark + Std(bytes) + ">[" + body + "]";
}

// The file "xxxx" + record; the record at offset 4.
bool ReadAt(const TempFolder& folder, const std::string& record, clsPlevRecord& read, int& position)
{
    WriteBytes(folder.Name("store.plv"), "xxxx" + record + "tail");
    vornbase::clsFile file;
    EXPECT_TRUE(file.Open(folder.Name("store.plv"), "rb"));
    read.offset = 4;
    const bool ok = clsPlev::ReadRecord(read, file, false);
    position = file.GetPosition();
    return ok;
}

} // namespace

TEST(RecordStore, NothingIsIndexedSoNothingIsFoundOrStored)
{
    clsPlev store;
    clsPlevData data;
    data.id = 7;
    data.content = Str("kept");
    EXPECT_FALSE(store.Get(data));
    EXPECT_EQ(Std(data.content), "kept");
    EXPECT_FALSE(store.Put(data));
    store.Clear();
    store.Close();
    ferrolo::clsArchivio archive;
    clsString text("same");
    EXPECT_FALSE(archive.ReadStoreRecord(7, text));
    EXPECT_EQ(Std(text), "same");
    EXPECT_FALSE(archive.WriteStoreRecord(7, text));
}

TEST(RecordStore, RecordsAreReadOrRefusedWithThePositionRestored)
{
    TempFolder folder;
    clsPlevRecord read;
    int position = 0;
    Header plain;
    plain.size = 40;
    const std::string good = Record(plain, "abc");
    ASSERT_LT(good.size(), 40U);
    EXPECT_TRUE(ReadAt(folder, good, read, position));
    EXPECT_EQ(Std(read.content), "abc");
    EXPECT_EQ(read.id, 9U);
    EXPECT_EQ(read.value, 4U);
    EXPECT_EQ(position, 44);

    // An enciphered body checks against the store's key.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    ferrolo::keys::StoreKey(first, second);
    std::string body = "secret";
    Header keyed = plain;
    keyed.flags = 2;
    clsString::CipherWithCheck(body.data(), static_cast<int>(body.size()), first, second, keyed.check);
    EXPECT_TRUE(ReadAt(folder, Record(keyed, body), read, position));
    EXPECT_EQ(Std(read.content), "secret");
    keyed.check ^= 1;
    EXPECT_FALSE(ReadAt(folder, Record(keyed, body), read, position));
    EXPECT_EQ(position, 4);

    struct Case {
        const char* what;
        Header header;
        char mark;
    };
    Header flags8 = plain;
    flags8.flags = 8;
    Header longBody = plain;
    longBody.size = 3;
    Header badMagic = plain;
    badMagic.magic = 19650202;
    Header zeroSize = plain;
    zeroSize.size = 0;
    Header storedCheck = plain;
    storedCheck.check = 5;
    for (const Case& c : {Case{"flags 8", flags8, ' '}, Case{"body not shorter", longBody, ' '},
                          Case{"magic", badMagic, ' '}, Case{"size 0", zeroSize, ' '}, Case{"mark", plain, '!'},
                          Case{"check without cipher", storedCheck, ' '}}) {
        read.content = Str("old");
        EXPECT_FALSE(ReadAt(folder, Record(c.header, "abc", c.mark), read, position)) << c.what;
        EXPECT_EQ(position, 4) << c.what;
        EXPECT_EQ(Std(read.content), "") << c.what;
    }
    // A header that meets the next record's "<" is cut short.
    std::string met = good;
    met.insert(met.find('>'), "<");
    EXPECT_FALSE(ReadAt(folder, met, read, position));
    EXPECT_EQ(position, 4);
    // A number of the header takes all 64 bits.
    Header widest = plain;
    widest.id = UINT64_MAX;
    widest.size = 60;
    EXPECT_TRUE(ReadAt(folder, Record(widest, "abc"), read, position));
    EXPECT_EQ(read.id, UINT64_MAX);
    // A flagged record is neither decoded nor checked.
    EXPECT_TRUE(ReadAt(folder, Record(storedCheck, "abc", '?'), read, position));
    EXPECT_EQ(read.flag, 1);
    // A body running past the end of the file.
    Header cut = plain;
    cut.bodyLength = 30;
    WriteBytes(folder.Name("store.plv"), "xxxx" + Record(cut, "abc").substr(0, 20));
    vornbase::clsFile file;
    ASSERT_TRUE(file.Open(folder.Name("store.plv"), "rb"));
    read.offset = 4;
    EXPECT_FALSE(clsPlev::ReadRecord(read, file, false));
    EXPECT_EQ(file.GetPosition(), 4);
    read.offset = 0;
    EXPECT_FALSE(clsPlev::ReadRecord(read, file, false));
}
