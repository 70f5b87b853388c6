#pragma once
// The packet of the engine's TCP protocol: a byte string of typed items, each a code byte and its payload,
// begun by a two-item header (the int 97 and the date and time it was reset). Writers append, readers read in the
// same order from the read position and check each item's code; a wrong code raises a runtime error.
#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <optional>

namespace vornbase {
class clsCInts;
class clsCStrings;
class clsCurrency;
class clsDateTime;
class clsIntegers;
class clsStrings;
template <class V, class K>
class clsCollection;
}  // namespace vornbase

namespace ferrolo {
class clsMaster;
class clsTableInfo;
}  // namespace ferrolo

namespace vsockets {

using vornbase::clsString;
// Records: lists of texts, sent without their keys.
using clsRecords = vornbase::clsCollection<vornbase::clsStrings, clsString>;

// Item codes.
enum : std::uint8_t {
    itChar = 1,
    itInt = 2,
    itUnsigned = 3,
    itString = 4,
    itStrings = 7,
    itCStrings = 8,
    itMaster = 9,
    itTableInfo = 10,
    itIntegers = 11,
    itCInts = 12,
    itFalse = 14,
    itTrue = 15,
    itCurrency = 16,
    itStringCompare = 17,
    itDouble = 18,
    itDateTime = 19,
    itRecords = 20,
    itU64 = 21,
};

class clsTcpPacket : public clsString {
public:
    // Empty buffer reserved for 1 MiB, then Reset: a new packet holds the header.
    clsTcpPacket();
    clsTcpPacket(const clsTcpPacket&) = delete;
    clsTcpPacket& operator=(const clsTcpPacket&) = delete;
    ~clsTcpPacket() override;

    virtual void ReleaseBuffer();
    // Read position 0, then the bytes of data as they are.
    virtual void SetData(const clsString& data);
    // The same for n bytes.
    void SetBytes(const char* bytes, int n);

    void Reset();
    void Rewind() noexcept { position_ = 0; }
    void SkipHeader();
    int Position() const noexcept { return position_; }

    void PutCode(std::uint8_t code) { AppendChar(code); }
    // 0 at or past the end, the position then kept.
    std::uint8_t GetByte() noexcept;
    // Raises "clsTcpPacket::CheckCode failed!" unless the next byte is the code.
    bool CheckCode(int code);

    void Pack_char(char value);
    void Pack_int(std::int32_t value);
    void Pack_unsigned(std::uint32_t value);
    void Pack_u64(std::uint64_t value);
    void Pack_bool(bool value);
    void Pack_double(double value);
    void Pack_string(const clsString& value);
    void Pack_clsDateTime(const vornbase::clsDateTime& value);
    void Pack_clsCurrency(const vornbase::clsCurrency& value);
    void Pack_clsStrings(const vornbase::clsStrings& value);
    void Pack_clsCStrings(const vornbase::clsCStrings& value);
    void Pack_clsMaster(const ferrolo::clsMaster& value);
    void Pack_clsTableInfo(const ferrolo::clsTableInfo& value);
    void Pack_clsIntegers(const vornbase::clsIntegers& value);
    void Pack_clsCInts(const vornbase::clsCInts& value);
    void Pack_tagStringCompare(std::int32_t mode);
    void Pack_records(const clsRecords& value);

    void UnPack_char(char& value) { value = UnPack_char(); }
    char UnPack_char();
    void UnPack_int(std::int32_t& value) { value = UnPack_int(); }
    std::int32_t UnPack_int();
    void UnPack_unsigned(std::uint32_t& value);
    void UnPack_u64(std::uint64_t& value) { value = UnPack_u64(); }
    std::uint64_t UnPack_u64();
    // Any byte but the two bool codes leaves false and raises "UnPack_bool failed!".
    void UnPack_bool(bool& value);
    void UnPack_double(double& value) { value = UnPack_double(); }
    double UnPack_double();
    // A length beyond the packet, or negative, raises "clsTcpPacket::UnPack_string failed!", the text unchanged.
    void UnPack_string(clsString& value);
    void UnPack_clsDateTime(vornbase::clsDateTime& value);
    void UnPack_clsCurrency(vornbase::clsCurrency& value);
    void UnPack_clsStrings(vornbase::clsStrings& value);
    void UnPack_clsCStrings(vornbase::clsCStrings& value);
    void UnPack_clsMaster(ferrolo::clsMaster& value);
    void UnPack_clsTableInfo(ferrolo::clsTableInfo& value);
    void UnPack_clsIntegers(vornbase::clsIntegers& value);
    void UnPack_clsCInts(vornbase::clsCInts& value);
    void UnPack_tagStringCompare(std::int32_t& mode);
    void UnPack_records(clsRecords& value);

    // Not part of the bytes: the user id of the connection's login, and whether that login gave the server's
    // password.
    std::int32_t UserId = 0;
    bool LoggedIn = false;
    // The peer id of the connection that received the packet, and whether the credentials of the login it carries
    // were checked and found good before the request was evaluated.
    clsString Peer;
    bool Admitted = false;
    // Whether they could not be checked (no memory for it, or the account's turns too far off): the login is answered
    // as by a busy server.
    bool Unchecked = false;
    // Whether the request is being evaluated under the server's shared lock, beside other readers.
    bool Shared = false;
    // Where the owner's journal must be on disk before the reply goes (what the request saw or wrote).
    std::uint64_t Awaits = 0;
    // Whether Awaits is where the request's own record ends: a failed sync then fails the request.
    bool Wrote = false;
    // The most elements the list readers take from one packet, all lists together (0: no limit); beyond it they
    // raise "clsTcpPacket: too many elements". Reset and SetData start the count again.
    std::int64_t MaxElements = 0;

private:
    std::uint64_t ReadNumber();
    // Counts n more elements against MaxElements.
    void TakeElements(std::int64_t n);

    int position_ = 0;
    std::int64_t elements_ = 0;
};

// The text a double travels as: the shortest that reads back to the same value, with a decimal point.
clsString DoubleText(double value);
// The number of such a text after leading blanks and a plus, read whole; none for any other text.
std::optional<double> TextDouble(const clsString& text);

}  // namespace vsockets
