/*
 * Writes and reads the typed items of a TCP packet over the byte string it inherits. Each Pack
 * method appends a code byte and then its payload, and composite items are built from the simpler
 * ones, so a list is its code, an int count and its elements. Each UnPack method mirrors its Pack
 * method from a shared read position, and a code that does not match throws. Lengths are checked
 * against the bytes left, list counts against a limit shared by the whole packet. Nothing on the
 * wire names a field, so both sides must keep the same order.
 */
#include "engine/VornFerrolo/net/TcpPacket.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace vsockets {

namespace {

constexpr int kReservedBytes = 1 << 20;
constexpr std::int32_t kHeaderMark = 97;

// Declared noreturn, so a caller such as UnPack_double may use its value right after the check.
[[noreturn]] void Fail(const char* message)
{
    throw std::runtime_error(message);
}

}  // namespace

// Uses to_chars, which ignores the locale, so both ends agree on the decimal point: 0.1 travels as
// "0.1". The "0" is only for a text that does not fit the buffer, and the longest shortest form of
// a double takes far fewer than 64 characters.
clsString DoubleText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    if (result.ec != std::errc())
        return clsString("0");
    clsString out;
    // to_chars writes no terminating zero, so the length comes from the pointer it returns.
    out.AssignBytes(text, static_cast<int>(result.ptr - text));
    return out;
}

std::optional<double> TextDouble(const clsString& text)
{
    const char* begin = text.Text();
    const char* end = begin + text.Length();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    // from_chars takes a minus but no plus, so the plus is stepped over here.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto read = std::from_chars(begin, end, value);
    // " +1.5" gives 1.5. "1.5 " and "1.5x" stop before the end, an empty text has no digits and
    // "1e999" is out of range, so these give none.
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

clsTcpPacket::clsTcpPacket()
{
    Reserve(kReservedBytes, false);
    Reset();
}

clsTcpPacket::~clsTcpPacket() = default;

// Unlike Reset, writes no header and leaves the element count as it stands.
void clsTcpPacket::ReleaseBuffer()
{
    clsString::Clear(true);
    position_ = 0;
}

void clsTcpPacket::SetData(const clsString& data)
{
    position_ = 0;
    elements_ = 0;
    // Given itself, the packet keeps its bytes and is only rewound, with its element count started
    // again.
    if (&data != this)
        AssignString(data);
}

void clsTcpPacket::SetBytes(const char* bytes, int n)
{
    position_ = 0;
    elements_ = 0;
    AssignBytes(bytes, n);
}

// Touches only the bytes, the position and the count. UserId, LoggedIn and MaxElements stay, so a
// connection that reuses its packet keeps its login.
void clsTcpPacket::Reset()
{
    clsString::Clear(false);
    position_ = 0;
    elements_ = 0;
    Pack_int(kHeaderMark);
    vornbase::clsDateTime now;
    now.SetNow();
    Pack_clsDateTime(now);
}

// Reads from the current position, so it belongs right after Rewind or SetData. The types of the
// two header items are checked, their values are not.
void clsTcpPacket::SkipHeader()
{
    UnPack_int();
    vornbase::clsDateTime ignored;
    UnPack_clsDateTime(ignored);
}

std::uint8_t clsTcpPacket::GetByte() noexcept
{
    // The position can stand beyond the end, where UnPack_string puts it after a refused length.
    // The 0 returned there is no item code, so CheckCode fails on an exhausted packet.
    if (position_ < 0 || position_ >= Length())
        return 0;
    return static_cast<std::uint8_t>(Buffer()[position_++]);
}

// The byte is consumed even when it does not match, so a failed read cannot be tried again as
// another type from the same position.
bool clsTcpPacket::CheckCode(int code)
{
    if (GetByte() != code)
        Fail("clsTcpPacket::CheckCode failed!");
    return true;
}

// Called with a list's claimed count before its elements are read, so an excessive claim is
// refused before anything is built. With MaxElements at 100, lists of 60 and 50 pass at 60 and
// raise at 110. A negative count adds nothing, and the readers' loops then take no element.
void clsTcpPacket::TakeElements(std::int64_t n)
{
    elements_ += std::max<std::int64_t>(n, 0);
    if (MaxElements > 0 && elements_ > MaxElements)
        Fail("clsTcpPacket: too many elements");
}

std::uint64_t clsTcpPacket::ReadNumber()
{
    return ReadVarint(position_);
}

void clsTcpPacket::Pack_char(char value)
{
    PutCode(itChar);
    AppendChar(static_cast<unsigned char>(value));
}

void clsTcpPacket::Pack_int(std::int32_t value)
{
    PutCode(itInt);
    // A negative number travels as its unsigned 32-bit pattern: -1 goes as 4294967295, and
    // UnPack_int casts it back.
    AppendVarint(static_cast<std::uint32_t>(value));
}

void clsTcpPacket::Pack_unsigned(std::uint32_t value)
{
    PutCode(itUnsigned);
    AppendVarint(value);
}

void clsTcpPacket::Pack_u64(std::uint64_t value)
{
    PutCode(itU64);
    AppendVarint64(value);
}

void clsTcpPacket::Pack_bool(bool value)
{
    // The code itself is the value; no payload follows.
    PutCode(value ? itTrue : itFalse);
}

// The text goes as a complete string item inside this one: for 0.5 the codes 18, 4 and 2, then the
// length 3 and the characters "0.5".
void clsTcpPacket::Pack_double(double value)
{
    PutCode(itDouble);
    Pack_string(DoubleText(value));
}

void clsTcpPacket::Pack_string(const clsString& value)
{
    PutCode(itString);
    // The length is an int item with its own code, which UnPack_string reads through UnPack_int.
    Pack_int(value.Buffer() ? value.Length() : 0);
    if (value.Length() > 0)
        AppendText(value.Buffer(), value.Length());
}

void clsTcpPacket::Pack_clsDateTime(const vornbase::clsDateTime& value)
{
    PutCode(itDateTime);
    Pack_string(value.ToBytes());
}

void clsTcpPacket::Pack_clsCurrency(const vornbase::clsCurrency& value)
{
    PutCode(itCurrency);
    // The signed amount is sent as its 64-bit pattern and cast back by UnPack_clsCurrency, so
    // negative amounts survive.
    Pack_u64(static_cast<std::uint64_t>(value.Value()));
    Pack_int(value.Decimals());
}

void clsTcpPacket::Pack_clsStrings(const vornbase::clsStrings& value)
{
    PutCode(itStrings);
    Pack_int(value.Count());
    for (int i = 0; i < value.Count(); ++i) {
        const clsString* key = value.KeyAt(i);
        const clsString* item = value.GetAt(i);
        // A missing key or text is sent as an empty one: the reader takes exactly two strings for
        // each counted entry, so none may be skipped. It cannot tell missing from empty.
        Pack_string(key ? *key : clsString::EmptyString());
        Pack_string(item ? *item : clsString::EmptyString());
    }
}

void clsTcpPacket::Pack_clsCStrings(const vornbase::clsCStrings& value)
{
    PutCode(itCStrings);
    Pack_int(value.Count());
    for (int i = 0; i < value.Count(); ++i) {
        const clsString* item = value.GetItem(i);
        Pack_string(item ? *item : clsString::EmptyString());
    }
}

void clsTcpPacket::Pack_clsMaster(const ferrolo::clsMaster& value)
{
    PutCode(itMaster);
    Pack_int(value.MasterQuery);
    Pack_string(value.MasterField);
    Pack_string(value.DetailField);
}

// The order and type of these items are the format, and UnPack_clsTableInfo must change together
// with it. Two neighbouring strings swapped on one side only would pass the code checks and land
// in the wrong fields.
void clsTcpPacket::Pack_clsTableInfo(const ferrolo::clsTableInfo& value)
{
    PutCode(itTableInfo);
    Pack_int(value.RowCount);
    Pack_int(value.FolderId);
    Pack_int(value.AutoIncIndex);
    Pack_int(value.AutoIncValue);
    Pack_int(value.Corrupted);
    Pack_string(value.TableName);
    Pack_string(value.GetFieldNames());
    Pack_string(value.GetTempFields());
    Pack_string(value.FieldTypes);
    Pack_string(value.OrderBy);
    Pack_string(value.PrimaryKey);
    Pack_string(value.Filter);
    Pack_int(value.Filtered);
    // The widths go as a bare count and ints, without the itCInts code, so UnPack_clsCInts cannot
    // read them.
    Pack_int(value.DisplayWidths.Count());
    for (int i = 0; i < value.DisplayWidths.Count(); ++i)
        Pack_int(value.DisplayWidths.GetValue(i));
    Pack_bool(value.UserTable);
    Pack_string(value.ExternalDB);
    Pack_bool(value.OriginalQuery);
    Pack_string(value.GetLinkedFields());
    Pack_string(value.FastGet);
    Pack_string(value.GetFormulas());
}

void clsTcpPacket::Pack_clsIntegers(const vornbase::clsIntegers& value)
{
    PutCode(itIntegers);
    Pack_int(value.Count());
    for (int i = 0; i < value.Count(); ++i) {
        const clsString* key = value.KeyAt(i);
        Pack_string(key ? *key : clsString::EmptyString());
        Pack_int(value.GetValueAt(i));
    }
}

void clsTcpPacket::Pack_clsCInts(const vornbase::clsCInts& value)
{
    PutCode(itCInts);
    Pack_int(value.Count());
    for (int i = 0; i < value.Count(); ++i)
        Pack_int(value.GetValue(i));
}

void clsTcpPacket::Pack_tagStringCompare(std::int32_t mode)
{
    PutCode(itStringCompare);
    Pack_int(mode);
}

// Each record is a whole itStrings item, with the keys of its own entries; only the key a record
// has in the collection is left out. A null record goes as an empty one to keep the count true.
void clsTcpPacket::Pack_records(const clsRecords& value)
{
    PutCode(itRecords);
    Pack_int(value.Count());
    for (int i = 0; i < value.Count(); ++i) {
        const vornbase::clsStrings* record = value.GetAt(i);
        Pack_clsStrings(record ? *record : vornbase::EmptyStringMap());
    }
}

char clsTcpPacket::UnPack_char()
{
    CheckCode(itChar);
    return static_cast<char>(GetByte());
}

std::int32_t clsTcpPacket::UnPack_int()
{
    CheckCode(itInt);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadNumber()));
}

void clsTcpPacket::UnPack_unsigned(std::uint32_t& value)
{
    CheckCode(itUnsigned);
    value = static_cast<std::uint32_t>(ReadNumber());
}

std::uint64_t clsTcpPacket::UnPack_u64()
{
    CheckCode(itU64);
    return ReadNumber();
}

void clsTcpPacket::UnPack_bool(bool& value)
{
    // Two codes are valid here, so the byte is tested directly instead of through CheckCode.
    const std::uint8_t code = GetByte();
    value = code == itTrue;
    if (code != itTrue && code != itFalse)
        Fail("UnPack_bool failed!");
}

double clsTcpPacket::UnPack_double()
{
    CheckCode(itDouble);
    clsString text;
    UnPack_string(text);
    const std::optional<double> value = TextDouble(text);
    if (!value)
        Fail("clsTcpPacket::UnPack_double failed!");
    return *value;
}

void clsTcpPacket::UnPack_string(clsString& value)
{
    CheckCode(itString);
    const std::int32_t n = UnPack_int();
    // Measured after the length has been read, so it counts only the bytes that can belong to the
    // text: with 20 bytes and the position at 12, a length of 8 passes and 9 is refused.
    const int left = Length() - position_;
    // A claim the packet cannot hold refuses the whole request, however its items end.
    if (n < 0 || n > left) {
        // Later reads then fail as well, even if the exception is caught, until the position is
        // set back by Rewind, Reset or new data.
        position_ = Length() + 1;
        Fail("clsTcpPacket::UnPack_string failed!");
    }
    value.AssignBytes(Buffer() + position_, n);
    position_ += n;
}

void clsTcpPacket::UnPack_clsDateTime(vornbase::clsDateTime& value)
{
    CheckCode(itDateTime);
    clsString bytes;
    UnPack_string(bytes);
    // An empty date travels as no bytes; any other is its eight bytes, read whole.
    if (bytes.IsEmpty())
        value.Clear();
    else if (bytes.Length() != 8 || !value.FromBytes(bytes))
        Fail("clsTcpPacket::UnPack_clsDateTime failed!");
}

void clsTcpPacket::UnPack_clsCurrency(vornbase::clsCurrency& value)
{
    CheckCode(itCurrency);
    // Undoes the cast of Pack_clsCurrency. SetScaled may still refuse the pair, which fails the
    // read.
    const auto scaled = static_cast<std::int64_t>(UnPack_u64());
    const std::int32_t decimals = UnPack_int();
    if (!value.SetScaled(scaled, decimals))
        Fail("clsTcpPacket::UnPack_clsCurrency failed!");
}

void clsTcpPacket::UnPack_clsStrings(vornbase::clsStrings& value)
{
    // Cleared before the code is checked, so a wrong code leaves the list empty. A failure further
    // on leaves the entries read so far.
    value.Clear();
    CheckCode(itStrings);
    const std::int32_t n = UnPack_int();
    TakeElements(n);
    for (std::int32_t i = 0; i < n; ++i) {
        clsString key;
        clsString item;
        UnPack_string(key);
        UnPack_string(item);
        value.AddEntry(key, item);
    }
}

void clsTcpPacket::UnPack_clsCStrings(vornbase::clsCStrings& value)
{
    value.Clear(true, false);
    CheckCode(itCStrings);
    const std::int32_t n = UnPack_int();
    TakeElements(n);
    for (std::int32_t i = 0; i < n; ++i) {
        clsString item;
        UnPack_string(item);
        value.AddCopies(item, 1);
    }
}

void clsTcpPacket::UnPack_clsMaster(ferrolo::clsMaster& value)
{
    CheckCode(itMaster);
    value.MasterQuery = UnPack_int();
    UnPack_string(value.MasterField);
    UnPack_string(value.DetailField);
}

// Fills the fields as they arrive, so a failure midway leaves the earlier ones new and the later
// ones as they were.
void clsTcpPacket::UnPack_clsTableInfo(ferrolo::clsTableInfo& value)
{
    CheckCode(itTableInfo);
    value.RowCount = UnPack_int();
    value.FolderId = UnPack_int();
    value.AutoIncIndex = UnPack_int();
    value.AutoIncValue = UnPack_int();
    value.Corrupted = UnPack_int();
    UnPack_string(value.TableName);
    // Scratch text for the fields set through a method; each UnPack_string replaces its content.
    clsString text;
    UnPack_string(text);
    value.SetFieldNames(text);
    UnPack_string(text);
    value.SetTempFields(text);
    UnPack_string(value.FieldTypes);
    UnPack_string(value.OrderBy);
    UnPack_string(value.PrimaryKey);
    UnPack_string(value.Filter);
    value.Filtered = UnPack_int();
    value.DisplayWidths.Clear(true, false);
    const std::int32_t widths = UnPack_int();
    // The widths count against the same packet-wide limit as the lists.
    TakeElements(widths);
    for (std::int32_t i = 0; i < widths; ++i)
        value.DisplayWidths.AddCopies(UnPack_int(), 1);
    UnPack_bool(value.UserTable);
    UnPack_string(value.ExternalDB);
    UnPack_bool(value.OriginalQuery);
    UnPack_string(text);
    value.SetLinkedFields(text);
    UnPack_string(value.FastGet);
    UnPack_string(text);
    value.SetFormulas(text);
}

void clsTcpPacket::UnPack_clsIntegers(vornbase::clsIntegers& value)
{
    value.Clear();
    CheckCode(itIntegers);
    const std::int32_t n = UnPack_int();
    TakeElements(n);
    for (std::int32_t i = 0; i < n; ++i) {
        clsString key;
        UnPack_string(key);
        // The key is read in its own statement first, since it precedes the number in the packet.
        value.AddInt(key, UnPack_int());
    }
}

void clsTcpPacket::UnPack_clsCInts(vornbase::clsCInts& value)
{
    value.Clear(true, false);
    CheckCode(itCInts);
    const std::int32_t n = UnPack_int();
    TakeElements(n);
    for (std::int32_t i = 0; i < n; ++i)
        value.AddCopies(UnPack_int(), 1);
}

void clsTcpPacket::UnPack_tagStringCompare(std::int32_t& mode)
{
    CheckCode(itStringCompare);
    mode = UnPack_int();
}

void clsTcpPacket::UnPack_records(clsRecords& value)
{
    // Checked before the clearing, unlike in the other list readers: a wrong code leaves the old
    // records in place.
    CheckCode(itRecords);
    value.Clear();
    const std::int32_t n = UnPack_int();
    // The records count here and their entries again in UnPack_clsStrings: two records of three
    // entries each take 2 + 3 + 3 = 8.
    TakeElements(n);
    for (std::int32_t i = 0; i < n; ++i) {
        auto record = std::make_unique<vornbase::clsStrings>();
        UnPack_clsStrings(*record);
        // The collection owns the record only once AddValue gives an index. Until then the
        // unique_ptr holds it, so a refused record, or one whose reading throws, is freed.
        if (value.AddValue(record.get()) >= 0)
            record.release();
    }
}

}  // namespace vsockets
